"""Object arrays that hold themselves or nest deeply, passed from Python: a clear error, and the
interpreter and the graph carry on."""
import unittest

import numpy as np

import vorn3d


def self_holding_array():
    array = np.empty(2, dtype=object)
    array[0] = array
    array[1] = 1.0
    return array


def nested_arrays(depth):
    array = np.array([1.0, 2.0])
    for _ in range(depth):
        outer = np.empty(1, dtype=object)
        outer[0] = array
        array = outer
    return array


class NestedArraysTest(unittest.TestCase):
    def test_arrays_holding_themselves_or_nested_too_deep_are_refused(self):
        graph = vorn3d.Graph()
        for name, value in [("self", self_holding_array()), ("deep", nested_arrays(1000))]:
            for _ in range(2):
                with self.subTest(name=name), self.assertRaises(ValueError) as raised:
                    graph.Plot3DSimpleSurface(value)
                self.assertIn("nested", str(raised.exception))
        graph.Plot3DSimpleSurface(np.array([[1.0, 2.0], [3.0, 4.0]]))
        self.assertEqual(graph.Plots.Count, 1)

    def test_shallow_nesting_still_reaches_the_member(self):
        graph = vorn3d.Graph()
        # Nested object arrays are no grid: the member refuses them with its own error.
        with self.assertRaises(vorn3d.AutomationError):
            graph.Plot3DSimpleSurface(nested_arrays(3))


if __name__ == "__main__":
    unittest.main()
