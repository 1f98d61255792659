"""The mouse driving a graph the way a user does, with the events reaching Python."""
import unittest

import numpy as np

import vorn3d


class InteractionTest(unittest.TestCase):
    def setUp(self):
        self.graph = vorn3d.Graph()
        self.graph.image(200, 160)  # lays the graph out at that size
        self.events = []

    def record(self, name):
        self.graph.connect(name, lambda *values: self.events.append((name,) + values))

    def test_a_drag_rotates_the_view_and_fires_rotate(self):
        self.record("Rotate")
        self.graph.mouse_down(100, 80)
        self.graph.mouse_move(70, 70, buttons=1)
        self.graph.mouse_up(70, 70)
        self.assertEqual(self.graph.ViewLongitude, 75.0)
        self.assertEqual(self.graph.ViewLatitude, 55.0)
        self.assertEqual(self.events, [("Rotate", 55.0, 75.0)])

    def test_alt_drag_and_wheel_zoom(self):
        self.record("Zoom")
        self.graph.mouse_down(100, 80, keys=4)
        self.graph.mouse_move(100, 32, buttons=1, keys=4)
        self.graph.mouse_up(100, 32, keys=4)
        self.assertAlmostEqual(self.graph.ViewDistance, 3.1)
        self.assertFalse(self.graph.ViewAutoDistance)
        self.assertTrue(self.graph.mouse_wheel(-120))
        self.assertFalse(self.graph.mouse_wheel(120, keys=1))
        self.assertEqual([name for name, *_ in self.events], ["Zoom", "Zoom"])
        self.assertAlmostEqual(self.events[-1][1], 3.04)

    def test_plot_area_events_report_the_ray_in_track_mode_0(self):
        self.record("PlotAreaMouseMove")
        self.graph.TrackMode = 0
        self.graph.mouse_move(100, 80, keys=2)
        self.assertEqual(len(self.events), 1)
        name, button, shift, *ray = self.events[0]
        self.assertEqual((button, shift), (0, 2))
        self.assertEqual(len(ray), 6)
        self.assertNotEqual(ray[:3], ray[3:])
        self.assertEqual(self.graph.ViewLongitude, 45.0)

    def test_track_mode_1_reports_the_plot_under_the_mouse(self):
        self.record("PlotMouseMove")
        self.record("PlotAreaMouseMove")
        self.graph.TrackMode = 1
        self.graph.Plot3DSimpleSurface(np.full((5, 5), 2.0))
        self.graph.image(200, 160)
        self.graph.mouse_move(100, 80)  # over the middle of the flat surface
        self.graph.mouse_move(6, 6)  # a corner of the plot area
        names = [event[0] for event in self.events]
        self.assertEqual(names, ["PlotMouseMove", "PlotAreaMouseMove"])
        _, button, shift, x, y, z, plot_index, i, j = self.events[0]
        self.assertEqual((plot_index, z), (1, 2.0))
        self.assertEqual((x, y), (i, j))  # a simple surface's nodes sit at their indices

    def test_bad_buttons_are_refused(self):
        with self.assertRaises(ValueError):
            self.graph.mouse_down(1, 1, button=3)
        with self.assertRaises(ValueError):
            self.graph.mouse_move(1, 1, keys=8)


if __name__ == "__main__":
    unittest.main()
