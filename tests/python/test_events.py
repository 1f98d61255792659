"""Events of the graph reaching Python callables."""
import sys
import unittest

import vorn3d


class EventTest(unittest.TestCase):
    def setUp(self):
        self.graph = vorn3d.Graph()
        self.rotations = []

    def test_connected_handlers_receive_the_event_values(self):
        self.graph.connect("Rotate", lambda lat, lon: self.rotations.append((lat, lon)))
        self.graph.fire_event("Rotate", 30.0, 45.0)
        self.assertEqual(self.rotations, [(30.0, 45.0)])
        moves = []
        self.graph.connect("plotmousemove", lambda *values: moves.append(values))
        self.graph.fire_event("PlotMouseMove", 1, 0, 0.5, 0.25, 2.0, 3, 4, 5)
        self.assertEqual(moves, [(1, 0, 0.5, 0.25, 2.0, 3, 4, 5)])

    def test_disabled_or_disconnected_graphs_fire_nothing(self):
        handler = lambda lat, lon: self.rotations.append(lat)
        self.graph.connect("Rotate", handler)
        self.graph.Enabled = False
        self.graph.fire_event("Rotate", 1.0, 2.0)
        self.graph.Enabled = True
        self.graph.disconnect("Rotate", handler)
        self.graph.fire_event("Rotate", 3.0, 4.0)
        self.assertEqual(self.rotations, [])

    def test_a_failing_handler_does_not_stop_the_others(self):
        def failing(lat, lon):
            raise RuntimeError("handler failed")

        reported = []
        previous_hook = sys.unraisablehook
        sys.unraisablehook = reported.append
        try:
            self.graph.connect("Rotate", failing)
            self.graph.connect("Rotate", lambda lat, lon: self.rotations.append(lat))
            self.graph.fire_event("Rotate", 5.0, 6.0)
        finally:
            sys.unraisablehook = previous_hook
        self.assertEqual(self.rotations, [5.0])
        self.assertEqual([type(r.exc_value) for r in reported], [RuntimeError])

    def test_unknown_events_are_refused(self):
        with self.assertRaises(ValueError):
            self.graph.connect("Spin", print)
        with self.assertRaises(TypeError):
            self.graph.connect("Rotate", 3)


if __name__ == "__main__":
    unittest.main()
