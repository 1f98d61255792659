"""A graph saved to a file from Python and loaded back."""
import os
import pathlib
import tempfile
import unittest

import numpy as np

import vorn3d


class PersistenceTest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)

    def path(self, name):
        return os.path.join(self.directory.name, name)

    def configured_graph(self):
        graph = vorn3d.Graph()
        graph.Plot3DSimpleSurface(np.array([[1.0, 2.0, 3.0], [4.0, np.nan, 6.0]]))
        graph.Caption = "Saved"
        graph.ViewLatitude = 25
        graph.Plots(1).Style = 4
        graph.Plots.Add().Name = "Second"
        axis = graph.Axes(1)
        axis.Caption = "Time"
        pair = axis.ValuePairs.Add()
        pair.Name = "mid"
        pair.Value = 2.5
        return graph

    def test_a_graph_survives_save_and_load_in_both_forms(self):
        saved = self.configured_graph()
        for name in ("graph.json", "graph.vorn"):
            with self.subTest(name=name):
                saved.save(self.path(name))
                graph = vorn3d.Graph()
                graph.load(self.path(name))
                self.assertEqual(graph.Caption, "Saved")
                self.assertEqual(graph.ViewLatitude, 25)
                self.assertEqual(graph.Plots(1).Style, 4)
                self.assertEqual(graph.Plots.Count, 2)
                self.assertEqual(graph.Plots(2).Name, "Second")
                self.assertEqual(graph.Axes(1).Caption, "Time")
                self.assertEqual(graph.Axes(1).ValuePairs(1).Name, "mid")
                self.assertEqual(graph.Axes(1).ValuePairs(1).Value, 2.5)
                # Both plots still share the first X axis.
                self.assertEqual(graph.Plots(1).XAxis, graph.Plots(2).XAxis)

    def test_file_names_may_be_path_objects(self):
        saved = self.configured_graph()
        folder = pathlib.Path(self.directory.name)
        saved.save(folder / "graph.json")
        saved.ExportStyle(folder / "look.vornx")
        saved.render(folder / "graph.png", 64, 48)
        graph = vorn3d.Graph()
        graph.load(folder / "graph.json")
        self.assertEqual(graph.Caption, "Saved")
        styled = vorn3d.Graph()
        styled.ImportStyle(folder / "look.vornx")
        self.assertEqual(styled.Plots(1).Style, 4)
        self.assertTrue((folder / "graph.png").is_file())
        with self.assertRaises(RuntimeError):
            graph.load(folder / "missing.vorn")

    def test_the_named_form_is_a_json_object(self):
        self.configured_graph().save(self.path("graph.json"))
        with open(self.path("graph.json"), encoding="utf-8") as file:
            text = file.read()
        self.assertTrue(text.startswith('{\n  "_Version": 131072,'), text[:40])

    def test_a_damaged_file_is_refused_and_the_graph_is_unchanged(self):
        self.configured_graph().save(self.path("graph.vorn"))
        with open(self.path("graph.vorn"), "rb") as file:
            data = file.read()
        with open(self.path("short.vorn"), "wb") as file:
            file.write(data[: len(data) // 2])
        graph = vorn3d.Graph()
        graph.ViewLatitude = 40
        with self.assertRaisesRegex(RuntimeError, "damaged or incomplete"):
            graph.load(self.path("short.vorn"))
        with self.assertRaisesRegex(RuntimeError, "cannot open"):
            graph.load(self.path("missing.vorn"))
        self.assertEqual(graph.ViewLatitude, 40)
        self.assertEqual(graph.Plots.Count, 1)


if __name__ == "__main__":
    unittest.main()
