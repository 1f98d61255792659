"""A graph saved and loaded again draws exactly as the saved one, whether it was saved before or
after its first drawing, in the named and the sequential form."""
import itertools
import os
import tempfile
import unittest

import numpy as np

import vorn3d

SIZE = (320, 240)


def plotted_graph():
    # Data well outside the default axis ranges of 0 to 10, so that stale axes show.
    graph = vorn3d.Graph()
    x = np.linspace(-40.0, 25.0, 9)
    y = np.linspace(100.0, 160.0, 7)
    graph.Plot3DSurface(x, y, np.outer(np.sin(x / 10.0), np.cos(y / 20.0)) * 300.0)
    return graph


def axis_ranges(graph):
    return [(graph.Axes(i).Minimum, graph.Axes(i).Maximum) for i in (1, 2, 3)]


class ReloadDrawsTheSameTest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)

    def test_reloaded_graph_has_the_ranges_and_pixels_of_the_original(self):
        expected_graph = plotted_graph()
        expected_image = expected_graph.image(*SIZE)
        expected_ranges = axis_ranges(expected_graph)
        self.assertNotEqual(expected_ranges[0], (0.0, 10.0))
        for extension, drawn_first in itertools.product(("json", "bin"), (False, True)):
            with self.subTest(form=extension, drawn_before_saving=drawn_first):
                original = plotted_graph()
                if drawn_first:
                    original.image(*SIZE)
                path = os.path.join(self.directory.name, f"graph.{extension}")
                original.save(path)
                loaded = vorn3d.Graph()
                loaded.load(path)
                self.assertEqual(axis_ranges(loaded), expected_ranges)
                np.testing.assert_array_equal(loaded.image(*SIZE), expected_image)
                # The original draws as before its save.
                self.assertEqual(axis_ranges(original), expected_ranges)
                np.testing.assert_array_equal(original.image(*SIZE), expected_image)


if __name__ == "__main__":
    unittest.main()
