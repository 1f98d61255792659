"""The graph's automation interface as a Python script uses it."""
import unittest

import numpy as np

import vorn3d

ILLEGAL_CALL = 0x800A0005


class AutomationTest(unittest.TestCase):
    def setUp(self):
        self.graph = vorn3d.Graph()

    def assertRaisesAutomation(self, message, action, scode=ILLEGAL_CALL):
        with self.assertRaises(vorn3d.AutomationError) as raised:
            action()
        self.assertEqual(raised.exception.message, message)
        self.assertEqual(raised.exception.scode, scode)
        return raised.exception

    def test_a_plot_read_twice_is_one_object(self):
        first = self.graph.Plots.Item(1)
        self.assertIs(first, self.graph.Plots.Item(1))
        self.assertIs(first, self.graph.Plots(1))
        self.assertIs(first, self.graph.plots.item("Plot-1"))

    def test_an_axis_its_ticks_and_its_labels_are_three_objects(self):
        axis = self.graph.Axes.Item(1)
        ticks, labels = axis.Ticks, axis.Labels
        self.assertEqual(len({id(axis), id(ticks), id(labels)}), 3)
        self.assertIsNot(axis, ticks)
        self.assertIs(ticks, axis.Ticks)
        self.assertEqual(vorn3d.interface(ticks)["name"], "VornTicks3D")
        self.assertEqual(vorn3d.interface(labels)["name"], "VornLabels3D")

    def test_item_zero_is_an_invalid_index(self):
        error = self.assertRaisesAutomation("Invalid index", lambda: self.graph.Plots.Item(0))
        self.assertEqual(error.help_context, 8014)
        self.assertEqual(error.help_file, "vorn3dgrph.hlp")
        self.assertRaisesAutomation("Invalid index", lambda: self.graph.Plots.Item(2))

    def test_fixed_collections_refuse_removal(self):
        self.assertRaisesAutomation("Remove not uspported", lambda: self.graph.Axes.Remove(1))
        self.assertRaisesAutomation("Remove not uspported", lambda: self.graph.Lights.RemoveAll())
        self.assertEqual(self.graph.Axes.Count, 3)
        self.assertEqual(self.graph.Lights.Count, 4)

    def test_a_plot_kept_after_its_removal_cannot_be_accessed(self):
        kept = self.graph.Plots.Item(1)
        self.graph.Plots.Remove(1)
        self.assertEqual(self.graph.Plots.Count, 0)
        error = self.assertRaisesAutomation("Can't access item", lambda: kept.Name)
        self.assertEqual(error.help_context, 8019)

    def test_wrappers_kept_after_the_graph_is_gone_cannot_be_accessed(self):
        plot = self.graph.Plots.Item(1)
        light = self.graph.Lights(2)
        del self.graph
        self.assertRaisesAutomation("Can't access item", lambda: plot.Style)
        self.assertRaisesAutomation("Can't access item", lambda: setattr(light, "Enabled", True))

    def test_enumeration_continues_after_the_current_plot_is_removed(self):
        for _ in range(2):
            self.graph.Plots.Add()
        names = []
        for plot in self.graph.Plots:
            names.append(plot.Name)
            if plot.Name == "Plot-1":
                self.graph.Plots.Remove(plot)
                self.graph.Plots.Add().Name = "Late"
        self.assertEqual(names, ["Plot-1", "Plot-2", "Plot-3", "Late"])
        self.assertEqual([p.Name for p in self.graph.Plots], ["Plot-2", "Plot-3", "Late"])

    def test_simple_surface_from_numpy_plots_into_the_chosen_plot(self):
        self.graph.Plots(1).MultiPlot = False
        z = np.arange(12.0).reshape(3, 4)
        self.graph.Plot3DSimpleSurface(z)
        self.assertEqual(self.graph.Plots.Count, 2, "a plot for the plot methods was added")
        target = self.graph.Plots(2)
        self.assertTrue(target.MultiPlot)
        self.assertEqual(target.ColorMapStyle, vorn3d.vornShaded, "a surface, not a curve")
        self.graph.Plot3DSimpleSurface(z, None)
        self.assertEqual(self.graph.Plots.Count, 2, "the same plot takes the next data")
        # One row is a curve along it: the plot becomes a line plot without a colour map.
        self.graph.Plot3DSimpleSurface(np.arange(5.0).reshape(1, 5))
        self.assertEqual(target.ColorMapStyle, vorn3d.vornNone)
        self.assertRaisesAutomation(
            "Array dimension mismatch.", lambda: self.graph.Plot3DSimpleSurface(np.arange(5.0)))

    def test_track_mode_two_is_not_in_the_enumeration(self):
        error = self.assertRaisesAutomation("Value not in enumeration.",
                                            lambda: setattr(self.graph, "TrackMode", 2))
        self.assertEqual(error.help_context, 8001)
        self.assertEqual(self.graph.TrackMode, vorn3d.vornG3DTrackZoomPanRotate)
        self.graph.TrackMode = vorn3d.VornGraph3DTrackModes.vornG3DTrackAllEvents
        self.assertEqual(self.graph.trackmode, 1)

    def test_properties_by_name_in_any_case(self):
        self.graph.Plots.Item(1).Style = 4
        self.graph.Lights.Item(3).Enabled = True
        self.graph.viewlatitude = 30.9
        self.graph.Caption = "Heat"
        self.assertEqual(self.graph.Plots(1).STYLE, vorn3d.vornHiddenLine)
        self.assertIs(self.graph.Lights(3).Enabled, True)
        self.assertEqual(self.graph.ViewLatitude, 30.0)
        self.assertEqual(self.graph.ViewMode, 3)
        self.assertEqual(self.graph.Caption, "Heat")
        self.assertEqual(self.graph.GraphFrameColor, 0x8000000F)
        self.graph.PlotAreaColor = 0xFF0000
        self.assertEqual(self.graph.PlotAreaColor, 0xFF0000)
        self.graph.Font.Size = 12
        self.assertEqual(self.graph.Font.Size, 12.0)

    def test_bad_calls_name_the_member(self):
        with self.assertRaises(vorn3d.UnknownMemberError) as raised:
            self.graph.NoSuchMember
        self.assertIn("_DVornGraph3D.NoSuchMember", raised.exception.message)
        self.assertFalse(hasattr(self.graph, "NoSuchMember"))
        with self.assertRaises(AttributeError):
            self.graph.Plots(1).Nope = 3
        self.assertRaisesAutomation(
            "Wrong number of arguments: _DVornGraph3D.Plot3DCurve takes 3 to 4 arguments, 1 given",
            lambda: self.graph.Plot3DCurve([1, 2]), scode=0x800A01C2)
        self.assertRaisesAutomation("Type mismatch: VornPlot3D.LineWidth takes double",
                                    lambda: setattr(self.graph.Plots(1), "LineWidth", "wide"),
                                    scode=0x800A000D)
        self.assertRaisesAutomation("Set not supported: _DVornGraph3D.Plots is a read-only property",
                                    lambda: setattr(self.graph, "Plots", 1), scode=0x800A017F)

    def test_a_plot_argument_given_as_none_is_missing(self):
        vector, matrix = [1.0, 2.0], np.ones((2, 2))
        cases = [
            ("Plot3DSimpleSurface", (None,), "2D Array required."),
            ("Plot3DSurface", (None, vector, matrix), "Single value or 1D array required."),
            ("Plot3DSurface", (vector, vector, None), "2D Array required."),
            ("Plot3DParametricSurface", (matrix, None, matrix), "2D Array required."),
            ("Plot3DCurve", (vector, vector, None), "Single value or 1D array required."),
        ]
        for target in (self.graph, self.graph.Plots(1)):
            for method, arguments, message in cases:
                with self.subTest(target=target, method=method, arguments=arguments):
                    self.assertRaisesAutomation(
                        message, lambda: getattr(target, method)(*arguments))
        # Keyword arguments leave out the ones before them.
        self.assertRaisesAutomation("Single value or 1D array required.",
                                    lambda: self.graph.Plot3DSurface(yVector=vector, zMatrix=matrix))
        self.assertEqual(self.graph.Plots.Count, 1)
        # The same call with every argument draws.
        self.graph.Plot3DSurface(vector, vector, matrix)
        self.assertEqual(self.graph.image(64, 48).shape, (48, 64, 4))

    def test_about_box_without_a_window_does_nothing(self):
        self.assertIsNone(self.graph.AboutBox())
        self.assertIsNone(self.graph.AboutBox())

    def test_keyword_arguments_go_to_their_parameters(self):
        self.graph.Plots(1).Plot3DSimpleSurface(zMatrix=np.ones((2, 2)), wmatrix=np.ones((2, 2)))
        with self.assertRaises(TypeError):
            self.graph.Plot3DSimpleSurface(np.ones((2, 2)), zMatrix=np.ones((2, 2)))

    def test_introspection_lists_members_and_enumerations(self):
        members = {m["name"]: m for m in vorn3d.interface(self.graph.Plots(1))["members"]}
        self.assertEqual(members["Style"]["dispid"], 5)
        self.assertEqual(members["Style"]["type"], "VornPlot3DStyles (enumeration)")
        self.assertEqual(members["XAxis"]["kind"], "read-only property")
        self.assertIn("Plot3DCurve", dir(self.graph))
        self.assertEqual(vorn3d.type_library()["VornLights"]["help_context"], 11037)
        self.assertEqual(vorn3d.VornPlot3DStyles.vornSurfaceContour, 9)
        self.assertEqual(vorn3d.type_library_name, "Vorn3DGraphLib")


if __name__ == "__main__":
    unittest.main()
