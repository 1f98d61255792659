"""The vorn3d command line plotting data files that NumPy and a user's editor write."""
import io
import json
import os
import subprocess
import tempfile
import unittest

import numpy

CLI = os.environ.get("VORN3D_CLI")


@unittest.skipUnless(CLI, "VORN3D_CLI names the vorn3d command line")
class DataFileCommandLineTest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)
        rows, cols = numpy.mgrid[0:12, 0:15]
        self.z = numpy.sin(rows / 3.0) * numpy.cos(cols / 4.0)

    def path(self, name):
        return os.path.join(self.directory.name, name)

    def run_cli(self, *arguments, stdin=None):
        return subprocess.run([CLI, *arguments], capture_output=True, check=False, input=stdin)

    def render(self, *data):
        output = self.path("out.png")
        if os.path.exists(output):
            os.remove(output)
        result = self.run_cli("render", *data, "--size", "200x150", "-o", output)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(output, "rb") as file:
            return file.read()

    def test_numpy_files_draw_what_their_text_draws(self):
        numpy.savetxt(self.path("z.csv"), self.z, delimiter=",", header="a header line")
        big_endian = self.path("big.npy")
        numpy.save(big_endian, self.z.astype(">f8"))
        numpy.save(self.path("f.npy"), numpy.asfortranarray(self.z.astype(numpy.float32)))
        numpy.savez(self.path("stored.npz"), other=numpy.zeros(3), z=self.z)
        numpy.savez_compressed(self.path("packed.npz"), z=self.z)
        expected = self.render("--simple", self.path("z.csv"))
        for name in ["big.npy", "f.npy", "stored.npz:z", "packed.npz:z", "packed.npz"]:
            with self.subTest(name=name):
                self.assertEqual(self.render("--simple", self.path(name)), expected)
        with open(self.path("z.csv"), "rb") as file:
            blank_separated = file.read().replace(b",", b" ")
        piped = self.run_cli("render", "--simple", "-", "--size", "200x150",
                             "-o", self.path("piped.png"), stdin=blank_separated)
        self.assertEqual(piped.returncode, 0, piped.stderr)
        with open(self.path("piped.png"), "rb") as file:
            self.assertEqual(file.read(), expected)

    def test_a_file_named_without_an_option_is_opened_as_the_viewer_opens_it(self):
        numpy.savetxt(self.path("z.csv"), self.z, delimiter=",")
        simple = self.render("--simple", self.path("z.csv"))
        self.assertEqual(self.render(self.path("z.csv")), simple)
        saved = self.path("graph.json")
        result = self.run_cli("--simple", self.path("z.csv"), "--save", saved)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.render(saved), simple)
        # The standard input is blank-separated text.
        blanks = io.StringIO()
        numpy.savetxt(blanks, self.z)
        piped = subprocess.run([CLI, "render", "-", "--size", "200x150", "-o",
                                self.path("piped.png")], input=blanks.getvalue().encode(),
                               capture_output=True, check=False)
        self.assertEqual(piped.returncode, 0, piped.stderr)
        with open(self.path("piped.png"), "rb") as file:
            self.assertEqual(file.read(), simple)

    def test_unsupported_arrays_and_bad_text_stop_with_one_line(self):
        numpy.save(self.path("cube.npy"), numpy.zeros((2, 2, 2)))
        numpy.save(self.path("records.npy"), numpy.zeros(3, dtype=[("a", "f8"), ("b", "i4")]))
        numpy.save(self.path("objects.npy"), numpy.array([1, "two"], dtype=object))
        numpy.savez(self.path("pair.npz"), x=numpy.zeros(2), y=numpy.zeros(2))
        with open(self.path("z.csv"), "w") as file:
            file.write("1,2,3\n4,five,6\n")
        cases = [
            ("cube.npy", ": 3-dimensional arrays are not supported (1 or 2 dimensions)"),
            ("records.npy", ": structured arrays are not supported"),
            ("objects.npy", ": object arrays are not supported"),
            ("pair.npz:z", ": no array \"z\""),
            ("z.csv", ":2:2: not a number: \"five\""),
        ]
        for name, message in cases:
            with self.subTest(name=name):
                output = self.path("never.png")
                result = self.run_cli("render", "--simple", self.path(name), "-o", output)
                self.assertEqual(result.returncode, 2)
                archive = self.path(name.split(":")[0])
                self.assertEqual(result.stderr.decode(), "error: " + archive + message + "\n")
                self.assertFalse(os.path.exists(output))

    def test_contours_as_json_name_levels_and_points(self):
        numpy.save(self.path("z.npy"), numpy.array([[0.0, 10.0], [20.0, 30.0]]))
        result = self.run_cli("contours", "--simple", self.path("z.npy"),
                              "--set", "Plots(1).Contours.Levels=3", "--format", "json")
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = json.loads(result.stdout)
        self.assertEqual([(line["index"], line["level"]) for line in lines],
                         [(1, 7.5), (2, 15.0), (3, 22.5)])
        self.assertEqual(sorted(map(tuple, lines[0]["points"])),
                         [(0.0, 0.75, 7.5), (0.375, 0.0, 7.5)])
        text = self.run_cli("contours", "--simple", self.path("z.npy"),
                            "--set", "Plots(1).Contours.Levels=3")
        self.assertEqual(text.stdout.decode().splitlines()[1].split()[:2], ["2", "15"])

    def test_data_options_apply_in_order_with_the_settings(self):
        numpy.savetxt(self.path("c.txt"), numpy.column_stack([numpy.arange(5.0)] * 4))
        numpy.savetxt(self.path("z.txt"), self.z)
        # The first plot takes the curve; with MultiPlot off it no longer takes data, so the
        # surface goes to a second plot.
        result = self.run_cli("--curve", self.path("c.txt"), "--set", "Plots(1).MultiPlot=False",
                              "--simple", self.path("z.txt"), "--save", self.path("g.json"),
                              "get", "Plots.Count")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.decode().split(), ["2"])
        reloaded = self.run_cli("--load", self.path("g.json"), "get", "Plots.Count")
        self.assertEqual(reloaded.stdout.decode().split(), ["2"])
        together = self.run_cli("--curve", self.path("c.txt"), "--simple", self.path("z.txt"),
                                "get", "Plots.Count")
        self.assertEqual(together.stdout.decode().split(), ["1"])

if __name__ == "__main__":
    unittest.main()
