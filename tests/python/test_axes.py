"""Axes, their ticks, labels, fonts and value pairs as a Python script uses them."""
import unittest

import vorn3d

ILLEGAL_CALL = 0x800A0005


class AxesTest(unittest.TestCase):
    def setUp(self):
        self.graph = vorn3d.Graph()
        self.axis = self.graph.Axes(1)

    def assertRaisesAutomation(self, message, action, scode=ILLEGAL_CALL):
        with self.assertRaises(vorn3d.AutomationError) as raised:
            action()
        self.assertEqual(raised.exception.message, message)
        self.assertEqual(raised.exception.scode, scode)

    def test_value_pairs_are_added_named_and_iterated_in_order(self):
        pairs = self.axis.ValuePairs
        for name, value in [("Low", 1), ("Mid", 2.5), ("High", "9")]:
            pair = pairs.Add()
            pair.Name = name
            pair.Value = value
        self.assertEqual(pairs.Count, 3)
        self.assertEqual([(p.Name, p.Value) for p in pairs],
                         [("Low", 1), ("Mid", 2.5), ("High", "9")])
        self.assertIs(pairs("Mid"), pairs.Item(2))
        pairs.Swap(1, 3)
        self.assertEqual([p.Name for p in pairs], ["High", "Mid", "Low"])
        self.assertRaisesAutomation("Invalid index", lambda: pairs.Swap(0, 1))

    def test_a_pair_kept_after_remove_all_cannot_be_accessed(self):
        pairs = self.axis.ValuePairs
        kept = pairs.Add()
        pairs.LabelType = vorn3d.vornVPLabelValue
        pairs.RemoveAll()
        self.assertEqual(pairs.Count, 0)
        self.assertRaisesAutomation("Can't access item", lambda: kept.Name)
        self.assertEqual(pairs.LabelType, vorn3d.vornVPLabelValue)

    def test_divisions_refuse_counts_out_of_range_but_keep_count_mode(self):
        ticks = self.axis.Ticks
        self.assertTrue(ticks.AutoDivisions)
        self.assertRaisesAutomation("Value out of range.",
                                    lambda: setattr(ticks, "MajorDivisions", 101))
        self.assertFalse(ticks.AutoDivisions)
        ticks.MajorDivisions = 4
        self.assertEqual(ticks.MajorDivisions, 4)

    def test_axis_fonts_are_font_objects_that_change_the_axis(self):
        caption = self.axis.CaptionFont
        self.assertEqual(caption.Name, self.graph.Font.Name)
        caption.Size = 14
        caption.Bold = True
        self.assertEqual(self.axis.CaptionFont.Size, 14.0)
        self.assertEqual(self.axis.CaptionFont.Weight, 700)
        self.assertNotEqual(self.axis.Labels.Font.Size, 14.0)
        self.axis.Labels.Font = caption
        self.assertTrue(self.axis.Labels.Font.Bold)
        self.graph.Font.Size = 9
        self.assertEqual(caption.Size, 9.0, "a new control font resets the axis fonts")
        self.assertEqual(self.axis.Labels.Font.Size, 9.0)

    def test_range_and_scale_settings(self):
        self.axis.SetMinMax(5, 5)
        self.assertEqual((self.axis.Minimum, self.axis.Maximum), (4.0, 6.0))
        self.assertFalse(self.axis.AutoScale)
        self.axis.Log = True
        self.axis.Caption = "Depth"
        self.assertTrue(self.axis.Log)
        self.assertEqual(self.axis.Caption, "Depth")


if __name__ == "__main__":
    unittest.main()
