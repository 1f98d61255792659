"""Style files exported from one graph and imported into another from Python."""
import os
import tempfile
import unittest

import vorn3d


class StyleTest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)

    def path(self, name):
        return os.path.join(self.directory.name, name)

    def exported(self):
        graph = vorn3d.Graph()
        graph.Caption = "Styled"
        graph.Lighting = True
        graph.ViewLatitude = 25
        graph.Plots(1).Style = 4
        graph.Axes(1).Caption = "Time"
        graph.ExportStyle(self.path("look.vornx"))
        return self.path("look.vornx")

    def test_a_style_carries_the_look_to_another_graph(self):
        path = self.exported()
        with open(path, "rb") as file:
            self.assertTrue(file.read().startswith(b"Vorn Saved Style\r\nThis file can be"))
        graph = vorn3d.Graph()
        graph.ImportStyle(path)
        self.assertEqual(graph.Caption, "Styled")
        self.assertTrue(graph.Lighting)
        self.assertEqual(graph.ViewLatitude, 25)
        self.assertEqual(graph.Plots(1).Style, 4)
        self.assertEqual(graph.Axes(1).Caption, "Time")

    def test_files_that_are_no_style_raise_and_change_nothing(self):
        with open(self.path("notes.vornx"), "w", encoding="utf-8") as file:
            file.write("not a style\n")
        cases = [
            (self.path("notes.vornx"), "Unable to load control style - unrecognized file type."),
            (self.path("missing.vornx"), "Unable to load control style - file not found."),
        ]
        graph = vorn3d.Graph()
        graph.ViewLatitude = 40
        for path, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(vorn3d.AutomationError) as raised:
                    graph.ImportStyle(path)
                self.assertEqual(raised.exception.scode, 0x800A0005)
                self.assertEqual(raised.exception.message, message)
                self.assertEqual(raised.exception.help_context, 500)
                self.assertEqual(graph.ViewLatitude, 40)

    def test_a_truncated_style_is_not_raised_and_keeps_the_graph(self):
        # The control reports the unreadable body through its Error event only.
        with open(self.exported(), "rb") as file:
            data = file.read()
        with open(self.path("cut.vornx"), "wb") as file:
            file.write(data[:-40])
        graph = vorn3d.Graph()
        graph.ViewLatitude = 40
        graph.ImportStyle(self.path("cut.vornx"))
        self.assertEqual(graph.ViewLatitude, 40)
        self.assertFalse(graph.Lighting)

if __name__ == "__main__":
    unittest.main()
