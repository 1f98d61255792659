"""Events of the graph reaching Python callables."""
import os
import sys
import tempfile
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

    def record(self, *names):
        """Connects a recorder to each event; returns the list of (name, values...)."""
        heard = []
        for name in names:
            self.graph.connect(name, lambda *values, name=name: heard.append((name, *values)))
        return heard

    def test_the_error_event_tells_a_script_of_a_damaged_style_and_a_failed_load(self):
        heard = self.record("Error")
        errors_loading = (321, "Errors loading control.  The default settings for the control "
                               "will be used.", -2146827967, "", "vorn3dgrph.hlp", 0, False)
        with tempfile.TemporaryDirectory() as folder:
            style = os.path.join(folder, "look.vornx")
            self.graph.ExportStyle(style)
            with open(style, "r+b") as file:
                file.truncate(os.path.getsize(style) - 40)
            self.graph.ImportStyle(style)
            self.assertEqual(heard, [("Error", *errors_loading)])
            broken = os.path.join(folder, "broken.json")
            with open(broken, "w", encoding="utf-8") as file:
                file.write('{"_Version": 131072, "Reset_0": false, "Graph3D_0": 9}')
            with self.assertRaises(RuntimeError):
                self.graph.load(broken)
            self.assertEqual(heard, [("Error", *errors_loading)] * 2)

    def test_the_stock_events_follow_the_mouse_and_the_keys(self):
        heard = self.record("Click", "DblClick", "MouseDown", "MouseMove", "MouseUp", "KeyDown",
                            "KeyPress", "KeyUp")
        self.graph.image(200, 160)
        self.graph.mouse_down(10, 12, button=2, keys=1)
        self.graph.mouse_move(11, 12, buttons=2, keys=1)
        self.graph.mouse_up(11, 12, button=2, keys=1)
        self.assertTrue(self.graph.key_down(65, keys=2))
        self.assertTrue(self.graph.key_press("a"))
        self.assertTrue(self.graph.key_up(65, keys=2))
        self.assertEqual(heard, [("MouseDown", 2, 1, 10, 12), ("MouseMove", 2, 1, 11, 12),
                                 ("MouseUp", 2, 1, 11, 12), ("Click",), ("KeyDown", 65, 2),
                                 ("KeyPress", 97), ("KeyUp", 65, 2)])

    def test_keyboard_mode_decides_whether_the_arrow_keys_reach_the_key_events(self):
        heard = self.record("KeyDown", "KeyUp")
        for mode, taken in ((1, True), (0, False), (1, True)):
            with self.subTest(mode=mode):
                heard.clear()
                self.graph.KeyboardMode = mode
                self.assertEqual(self.graph.key_down(37), taken)
                self.assertEqual(self.graph.key_up(37), taken)
                self.assertEqual(heard, [("KeyDown", 37, 0), ("KeyUp", 37, 0)] if taken else [])

    def test_a_load_makes_the_graph_loading_then_complete(self):
        self.assertEqual(self.graph.ReadyState, 4)
        with tempfile.TemporaryDirectory() as folder:
            saved = os.path.join(folder, "graph.json")
            self.graph.save(saved)
            heard = self.record("ReadyStateChange")
            for _ in range(2):
                self.graph.load(saved)
            self.assertEqual(heard, [("ReadyStateChange", 1), ("ReadyStateChange", 4)] * 2)
        self.assertEqual(self.graph.ReadyState, 4)

    def test_unknown_events_are_refused(self):
        with self.assertRaises(ValueError):
            self.graph.connect("Spin", print)
        with self.assertRaises(TypeError):
            self.graph.connect("Rotate", 3)


if __name__ == "__main__":
    unittest.main()
