"""A plot's contours as a Python script and the command line reach them."""
import os
import subprocess
import unittest

import numpy as np

import vorn3d

ILLEGAL_CALL = 0x800A0005
CLI = os.environ.get("VORN3D_CLI")


class ContoursTest(unittest.TestCase):
    def setUp(self):
        self.graph = vorn3d.Graph()
        self.plot = self.graph.Plots(1)
        # Data from 0 to 10: the five default levels are 10/6 apart.
        self.plot.Plot3DSimpleSurface(np.array([[0.0, 10.0], [0.0, 10.0]]))
        self.contours = self.plot.Contours

    def assertRaisesAutomation(self, message, action):
        with self.assertRaises(vorn3d.AutomationError) as raised:
            action()
        self.assertEqual(raised.exception.message, message)
        self.assertEqual(raised.exception.scode, ILLEGAL_CALL)

    def test_the_levels_follow_the_settings(self):
        self.assertEqual(self.contours.Count, 5)
        self.assertAlmostEqual(self.contours.Interval, 10 / 6)
        self.contours.Interval = 2
        self.assertEqual(self.contours.Levels, 5)
        self.assertEqual([c.Level for c in self.contours], [1.0, 3.0, 5.0, 7.0, 9.0])
        self.contours.LevelList = [0.5, 4.0]
        self.assertEqual(list(self.contours.LevelList), [0.5, 4.0])
        self.assertEqual(self.contours.Item(2).Level, 4.0)

    def test_iteration_gives_each_contour_once_and_the_same_objects_as_item(self):
        found = list(self.plot.Contours)
        self.assertEqual(len(found), 5)
        self.assertIs(found[0], self.contours(1))
        self.assertEqual(vorn3d.interface(found[0])["name"], "VornContour")

    def test_settings_for_every_contour_and_for_one(self):
        self.contours.SetLineColor(0x0000FF)
        self.contours.SetLabelFormat("0.0")
        self.contours(3).LineStyle = vorn3d.vornLine3DDash
        self.assertEqual({c.LineColor for c in self.contours}, {0x0000FF})
        self.assertEqual([c.LineStyle for c in self.contours], [1, 1, 4, 1, 1])
        self.assertEqual(self.contours(5).LabelFormat, "0.0")

    def test_label_fonts_are_font_objects_of_each_contour(self):
        first = self.contours(1).LabelFont
        self.assertEqual(first.Name, self.graph.Font.Name)
        first.Size = 14
        self.assertEqual(self.contours(1).LabelFont.Size, 14.0)
        self.assertNotEqual(self.contours(2).LabelFont.Size, 14.0)
        self.contours(2).LabelFont = first
        self.assertEqual(self.contours(2).LabelFont.Size, 14.0)
        self.contours.SetLabelFont(self.graph.Font)
        self.assertEqual({c.LabelFont.Size for c in self.contours}, {self.graph.Font.Size})
        first.Bold = True
        self.assertFalse(self.contours(2).LabelFont.Bold, "each contour has a font of its own")
        self.graph.Font.Size = 9
        self.assertEqual({c.LabelFont.Size for c in self.contours}, {9.0},
                         "a new control font resets the label fonts")
        with self.assertRaises(vorn3d.AutomationError) as raised:
            self.contours.SetLabelFont(self.graph.Plots)
        self.assertEqual(raised.exception.scode, 0x800A017C)

    def test_add_remove_and_errors(self):
        self.contours.Add(4.5)
        self.assertEqual(self.contours(6).Level, 4.5)
        self.assertRaisesAutomation("Can't have two contours with the same level",
                                    lambda: self.contours.Add(4.5))
        self.assertRaisesAutomation("Value out of range.",
                                    lambda: self.contours.SetLineWidth(150))
        kept = self.contours(1)
        self.contours.Remove(1)
        self.assertEqual(self.contours.Count, 5)
        self.assertRaisesAutomation("Can't access item", lambda: kept.Level)
        self.contours.RemoveAll()
        self.assertEqual(self.contours.Count, 0)
        self.assertRaisesAutomation("Invalid index", lambda: self.contours.Item(1))


@unittest.skipUnless(CLI, "VORN3D_CLI names the vorn3d command line")
class ContoursCommandLineTest(unittest.TestCase):
    def test_contour_settings_are_reached_through_the_plot(self):
        result = subprocess.run(
            [CLI, "--set", "Plots(1).Contours.Levels=3", "--set", "Plots(1).Contours.Basis=vornZ",
             "get", "Plots(1).Contours.Count", "Plots(1).Contours.Levels",
             "Plots(1).Contours.Basis"],
            capture_output=True, text=True, check=False)
        self.assertEqual(result.returncode, 0, result.stderr)
        # Without data there are no contours; the settings stay for when data arrive.
        self.assertEqual(result.stdout.splitlines(), ["0", "3", "0"])
        result = subprocess.run([CLI, "--set", "Plots(1).Contours.Interval=0"],
                                capture_output=True, text=True, check=False)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.strip(), "error 0x800A0005: Value out of range.")


if __name__ == "__main__":
    unittest.main()
