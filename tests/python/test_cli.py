"""The vorn3d command line's --set and get."""
import os
import subprocess
import tempfile
import unittest

CLI = os.environ.get("VORN3D_CLI")


@unittest.skipUnless(CLI, "VORN3D_CLI names the vorn3d command line")
class CommandLineTest(unittest.TestCase):
    def run_cli(self, *arguments):
        return subprocess.run([CLI, *arguments], capture_output=True, text=True, check=False)

    def test_styles_are_exported_and_imported_in_order_with_the_settings(self):
        with tempfile.TemporaryDirectory() as directory:
            style = os.path.join(directory, "look.vornx")
            exported = self.run_cli("--set", "ViewLatitude=30", "--export-style", style,
                                    "--set", "ViewLatitude=50", "get", "ViewLatitude")
            self.assertEqual(exported.returncode, 0, exported.stderr)
            self.assertEqual(exported.stdout.splitlines(), ["50"])
            imported = self.run_cli("--import-style", style, "get", "ViewLatitude")
            self.assertEqual(imported.returncode, 0, imported.stderr)
            self.assertEqual(imported.stdout.splitlines(), ["30"])
            with open(style, "r+b") as file:
                file.truncate(os.path.getsize(style) - 40)
            cut = self.run_cli("--import-style", style)
            self.assertEqual(cut.returncode, 2)
            self.assertIn("damaged or incomplete; the graph is unchanged", cut.stderr)
            missing = self.run_cli("--import-style", os.path.join(directory, "none.vornx"))
            self.assertEqual(missing.returncode, 2)
            self.assertEqual(missing.stderr,
                             "error 0x800A0005: Unable to load control style - file not found.\n")

    def test_settings_are_applied_in_order_and_read_back(self):
        result = self.run_cli("--set", "ViewLatitude=30", "--set", "Plots(1).Style=4",
                              "--set", "Plots(1).Style=vornSurfaceLine", "--set", "Caption=Time",
                              "get", "ViewLatitude", "Plots(1).Style", "Caption", "Plots(1)")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.splitlines(), ["30", "6", "Time", "Plot-1"])

    def test_automation_errors_are_printed_with_their_scode(self):
        result = self.run_cli("--set", "TrackMode=2")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.splitlines(), [
            "error 0x800A0005: Value not in enumeration.",
            "The names of VornGraph3DTrackModes: vornG3DTrackPlotAreaEvents (0), "
            "vornG3DTrackAllEvents (1), vornG3DTrackZoomPanRotate (20)"])
        result = self.run_cli("--set", "Axes(1).Ticks.MajorDivisions=0")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.strip(), "error 0x800A0005: Value out of range.")
        result = self.run_cli("--set", "Plots(1).Contours.LevelList=abc")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.strip(), "error 0x80020005: Type mismatch.")

    def test_axis_ticks_and_value_pairs_are_reached_by_path(self):
        result = self.run_cli("--set", "Axes(1).Ticks.MajorDivisions=4", "--set", "Axes(2).Log=True",
                              "--set", "Axes(1).ValuePairs.Add.Name=Mid",
                              "--set", "Axes(1).ValuePairs(1).Value=2.5",
                              "get", "Axes(1).Ticks.MajorDivisions", "Axes(1).Ticks.AutoDivisions",
                              "Axes(2).Log", "Axes(1).ValuePairs(1).Name", "Axes(1).ValuePairs(1)",
                              "Axes(1).ValuePairs.Count")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.splitlines(), ["4", "False", "True", "Mid", "2.5", "1"])

    def test_a_misspelt_word_is_named_with_the_word_it_likely_stands_for(self):
        cases = [
            (["render", "--sze", "64x48", "-o", "x.png"],
             "error: unknown option --sze; did you mean --size?"),
            (["render", "--desing", "-o", "x.png"],
             "error: unknown option --desing; did you mean --design?"),
            (["render", "--lod", "g.json", "-o", "x.png"],
             "error: unknown option --lod; did you mean --load?"),
            (["render", "--surfce", "x.csv", "y.csv", "z.csv", "-o", "x.png"],
             "error: unknown option --surfce; did you mean --surface?"),
            (["render", "--colour", "red", "-o", "x.png"], "error: unknown option --colour"),
            (["render", "graph.png"],
             'error: "graph.png" is an image, not data or a saved graph: to write it, -o graph.png'),
            (["render", "z.csv", "w.csv", "-o", "x.png"], 'error: unexpected argument "w.csv"'),
            (["render", "-o"], "error: -o needs a value"),
            (["rendr", "-o", "x.png"], "error: unknown command rendr; did you mean render?"),
            (["--sett", "Caption=A"], "error: unknown option --sett; did you mean --set?"),
            (["--set", "Caption=A", "--sav", "g.json"],
             "error: unknown option --sav; did you mean --save?"),
            (["--set", "Caption=A", "get"], "error: get needs a PATH"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                result = self.run_cli(*arguments)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.splitlines()[0], message)
                self.assertEqual(result.stdout, "")
                self.assertFalse(os.path.exists("x.png"))

    def test_a_first_word_without_usable_values_is_named_with_what_it_takes(self):
        cases = [
            (["--w", "z.csv"], "error: --w takes the file W after a data option"),
            (["--w"], "error: --w takes the file W after a data option"),
            (["--simple"], "error: --simple takes the file Z"),
            (["--set"], "error: --set needs a value"),
            (["format"], "error: wrong arguments for format"),
            (["register", "now"], "error: wrong arguments for register"),
            (["unregister", "now"], "error: wrong arguments for unregister"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                result = self.run_cli(*arguments)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.splitlines()[0], message)
                self.assertEqual(result.stdout, "")

    def test_a_word_that_is_no_name_of_the_enumeration_lists_the_names(self):
        result = self.run_cli("--set", "Plots(1).Style=vornSurfaceLin")
        self.assertEqual(result.returncode, 2)
        lines = result.stderr.splitlines()
        self.assertEqual(lines[0], "error 0x800A000D: Type mismatch: VornPlot3D.Style takes "
                                   "VornPlot3DStyles (enumeration)")
        self.assertEqual(lines[1], "unknown name vornSurfaceLin; did you mean vornSurfaceLine?")
        self.assertTrue(lines[2].startswith("The names of VornPlot3DStyles: vornLine (1), "
                                            "vornPoint (2),"), lines[2])
        self.assertIn("vornSurfaceContour (9)", lines[2])
        # A setting that is no enumeration keeps its plain message.
        result = self.run_cli("--set", "ViewLatitude=north")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)

    def test_malformed_settings_are_refused(self):
        result = self.run_cli("--set", "Plots(1.Style=4")
        self.assertEqual(result.returncode, 2)
        self.assertTrue(result.stderr.startswith("error: invalid path"), result.stderr)

    def test_a_saved_graph_loads_back_in_either_form(self):
        with tempfile.TemporaryDirectory() as folder:
            for name in ("graph.json", "graph.vorn"):
                path = os.path.join(folder, name)
                result = self.run_cli("--set", "ViewLatitude=30", "--set", "Plots(1).Style=4",
                                      "--set", "Axes(1).Caption=Time", "--save", path)
                self.assertEqual(result.returncode, 0, result.stderr)
                result = self.run_cli("--load", path, "--set", "ViewLongitude=10",
                                      "get", "ViewLatitude", "Plots(1).Style", "Axes(1).Caption",
                                      "ViewLongitude")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout.splitlines(), ["30", "4", "Time", "10"])
            image = os.path.join(folder, "loaded.png")
            result = self.run_cli("render", "--load", path, "--size", "64x48", "-o", image)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertTrue(os.path.getsize(image) > 0)

    def test_a_file_that_cannot_be_loaded_is_reported(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "broken.json")
            with open(path, "w", encoding="utf-8") as file:
                file.write('{"_Version": 131072, "Reset_0": false, "Graph3D_0": 9}')
            result = self.run_cli("--set", "ViewLatitude=30", "--load", path, "get", "ViewLatitude")
            self.assertEqual(result.returncode, 2)
            self.assertIn("its data are damaged or incomplete; the graph is unchanged",
                          result.stderr)
            result = self.run_cli("--load", os.path.join(folder, "missing.vorn"))
            self.assertEqual(result.returncode, 2)
            self.assertIn("cannot open", result.stderr)


    def test_register_and_unregister_keep_the_component_registry_of_the_data_home(self):
        with tempfile.TemporaryDirectory() as data_home:
            environment = dict(os.environ, XDG_DATA_HOME=data_home)
            registry = os.path.join(data_home, "vorn3d", "registry.ini")
            result = subprocess.run([CLI, "register"], capture_output=True, text=True,
                                    env=environment, check=False)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout.strip(),
                             f"Registered Vorn3DGraphLib 1.2 and 24 classes in {registry}")
            with open(registry, encoding="utf-8") as text:
                content = text.read()
            self.assertIn("[Vorn3DGraphLib.VornGraph3D.1]", content)
            self.assertIn("ThreadingModel=Apartment", content)
            result = subprocess.run([CLI, "unregister"], capture_output=True, text=True,
                                    env=environment, check=False)
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(registry, encoding="utf-8") as text:
                content = text.read()
            self.assertNotIn("[Vorn3DGraphLib.VornGraph3D.1]", content)
            self.assertIn("Implemented Categories", content)


if __name__ == "__main__":
    unittest.main()
