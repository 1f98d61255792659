"""Damaged state and style files from disk, loaded from Python and from the command line."""
import os
import subprocess
import unittest

import vorn3d

DATA = os.path.join(os.path.dirname(__file__), "..", "data", "hostile")
CLI = os.environ.get("VORN3D_CLI")
STATES = ["contour-data-refers-to-plots.bin", "plot-refers-to-its-graph.bin",
          "stock-font-size-zero.json"]
STYLES = ["contour-data-refers-to-plots.vornx", "plot-refers-to-its-graph.vornx"]


class DamagedFilesTest(unittest.TestCase):
    def test_python_load_refuses_each_file_twice_and_keeps_the_graph(self):
        graph = vorn3d.Graph()
        graph.Plots.Add()
        graph.ViewLatitude = 40
        for name in STATES:
            path = os.path.join(DATA, name)
            for _ in range(2):
                with self.subTest(name=name), self.assertRaises(Exception) as raised:
                    graph.load(path)
                self.assertIn(name, str(raised.exception))
                self.assertEqual(graph.Plots.Count, 2)
                self.assertEqual(graph.ViewLatitude, 40)

    def test_a_name_with_a_nul_character_is_refused_not_cut(self):
        graph = vorn3d.Graph()
        path = os.path.join(DATA, "stock-font-size-zero.json") + "\0.ignored"
        with self.assertRaises(Exception) as raised:
            graph.load(path)
        self.assertIn("NUL character", str(raised.exception))

    @unittest.skipUnless(CLI, "VORN3D_CLI names the vorn3d command line")
    def test_the_command_line_refuses_each_file_with_its_name(self):
        runs = [("--load", name) for name in STATES] + [("--import-style", name) for name in STYLES]
        for option, name in runs:
            with self.subTest(option=option, name=name):
                result = subprocess.run(
                    [CLI, "--set", "ViewLatitude=40", option, os.path.join(DATA, name),
                     "get", "ViewLatitude"], capture_output=True, text=True, check=False)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(name, result.stderr)
                self.assertIn("the graph is unchanged", result.stderr)


if __name__ == "__main__":
    unittest.main()
