"""The automation objects as Python objects: sequences, enumerations, signatures, display."""
import ast
import inspect
import os
import re
import struct
import tempfile
import unittest
import warnings

import numpy as np

import vorn3d
from viewer_stub import show_with_viewer


class CollectionSequenceTest(unittest.TestCase):
    def setUp(self):
        self.graph = vorn3d.Graph()
        self.graph.Plots.Add()
        self.graph.Plots[1].Name = "second"

    def test_len_and_indices_count_from_zero_and_from_the_end(self):
        cases = [("Plots", 2), ("Axes", 3), ("Lights", 4)]
        for name, count in cases:
            with self.subTest(collection=name):
                collection = getattr(self.graph, name)
                self.assertEqual(len(collection), count)
                for index in range(count):
                    self.assertIs(collection[index], collection.Item(index + 1))
                    self.assertIs(collection[index - count], collection(index + 1))
                for outside in (count, -count - 1, 10**12):
                    with self.assertRaises(IndexError):
                        collection[outside]
                self.assertEqual(list(collection), [collection[i] for i in range(count)])

    def test_slices_give_lists_and_names_reach_item(self):
        axes = self.graph.Axes
        self.assertEqual(axes[1:], [axes.Item(2), axes.Item(3)])
        self.assertEqual(axes[::-1], [axes(3), axes(2), axes(1)])
        self.assertEqual(axes[5:], [])
        self.assertIs(self.graph.Plots["second"], self.graph.Plots.Item(2))

    def test_length_follows_adding_and_removing(self):
        plots = self.graph.Plots
        plots.Add()
        self.assertEqual(len(plots), 3)
        plots.Remove(1)
        self.assertEqual(plots[0].Name, "second")
        plots.RemoveAll()
        self.assertEqual(len(plots), 0)
        self.assertTrue(plots, "an empty collection is still an object")
        with self.assertRaises(IndexError):
            plots[0]
        with self.assertRaises(IndexError):
            plots[-1]

    def test_contours_after_a_save_and_reload(self):
        self.graph.Plots[0].Plot3DSimpleSurface([[0, 1], [1, 0]])
        levels = [contour.Level for contour in self.graph.Plots[0].Contours]
        self.assertGreater(len(levels), 1)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "graph.vorn")
            self.graph.save(path)
            loaded = vorn3d.Graph()
            loaded.load(path)
        contours = loaded.Plots[0].Contours
        self.assertEqual(len(contours), len(levels))
        self.assertEqual(contours[-1].Level, levels[-1])
        self.assertEqual(contours[0].Level, levels[0])
        self.assertEqual(loaded.Plots[-1].Name, "second")

    def test_objects_that_are_not_collections_have_no_len_or_index(self):
        plot = self.graph.Plots[0]
        with self.assertRaises(TypeError):
            len(plot)
        with self.assertRaises(TypeError):
            plot[0]
        self.assertTrue(plot)


class EnumerationTest(unittest.TestCase):
    def test_enumeration_properties_read_back_as_members(self):
        graph = vorn3d.Graph()
        cases = [
            (graph.Plots[0], "Style", vorn3d.VornPlot3DStyles, "vornSurface"),
            (graph.Plots[0], "ColorMapStyle", vorn3d.VornColorMapStyles, None),
            (graph, "ViewMode", vorn3d.VornGraph3DViewModes, None),
            (graph, "ProjectionStyle", vorn3d.VornGraph3DProjectionStyles, None),
        ]
        for target, name, enumeration, expected in cases:
            with self.subTest(property=name):
                value = getattr(target, name)
                self.assertIs(type(value), enumeration)
                self.assertEqual(value, int(value))
                if expected:
                    self.assertIs(value, enumeration[expected])

    def test_members_and_ints_set_alike_and_survive_a_reload(self):
        graph = vorn3d.Graph()
        plot = graph.Plots[0]
        plot.Style = vorn3d.VornPlot3DStyles.vornLine
        self.assertIs(plot.Style, vorn3d.VornPlot3DStyles.vornLine)
        plot.Style = int(vorn3d.VornPlot3DStyles.vornSurfaceLine)
        self.assertIs(plot.Style, vorn3d.VornPlot3DStyles.vornSurfaceLine)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "graph.json")
            graph.save(path)
            loaded = vorn3d.Graph()
            loaded.load(path)
        self.assertIs(loaded.Plots[0].Style, vorn3d.VornPlot3DStyles.vornSurfaceLine)


class SignatureTest(unittest.TestCase):
    def test_methods_carry_the_parameters_of_the_type_library(self):
        graph = vorn3d.Graph()
        objects = [graph, graph.Plots, graph.Plots[0], graph.Axes, graph.Axes[0],
                   graph.Axes[0].Ticks, graph.Axes[0].Labels, graph.Axes[0].ValuePairs,
                   graph.Lights, graph.Lights[0], graph.Plots[0].Contours]
        for target in objects:
            interface = vorn3d.interface(target)
            for member in interface["members"]:
                if member["kind"] != "method" or member["name"].startswith("_"):
                    continue
                with self.subTest(member=interface["name"] + "." + member["name"]):
                    method = getattr(target, member["name"])
                    signature = inspect.signature(method)
                    self.assertEqual(list(signature.parameters),
                                     [p["name"] for p in member["parameters"]])
                    optional = [p.default is None for p in signature.parameters.values()]
                    self.assertEqual(optional, [p["optional"] for p in member["parameters"]])
                    self.assertIn(member["help"], method.__doc__)

    def test_signature_annotations_and_object_docstrings(self):
        graph = vorn3d.Graph()
        self.assertEqual(str(inspect.signature(graph.Plots[0].Contours.Item)),
                         "(Item: Any) -> 'VornContour'")
        self.assertEqual(str(inspect.signature(graph.Plot3DCurve)),
                         "(xVector: Any, yVector: Any, zVector: Any, wVector: Any = None) -> None")
        doc = graph.Plots[0].__doc__
        self.assertTrue(doc.startswith("VornPlot3D: Defines the plot for the VornGraph3D."))
        self.assertIn("Name [property, text]: Specifies the name of the plot.", doc)
        self.assertIn("Plot3DSimpleSurface(zMatrix, wMatrix=None) [method, none]", doc)

    def test_keywords_follow_the_signature(self):
        graph = vorn3d.Graph()
        signature = inspect.signature(graph.Plot3DSurface)
        arguments = signature.bind(xVector=[0, 1], yVector=[0, 1], zMatrix=[[0, 1], [1, 0]])
        graph.Plot3DSurface(*arguments.args, **arguments.kwargs)
        self.assertEqual(graph.Plots[0].Style, vorn3d.VornPlot3DStyles.vornSurface)


class StubTest(unittest.TestCase):
    def test_the_stub_beside_the_module_declares_every_member_with_its_help(self):
        path = os.path.join(os.path.dirname(vorn3d.__file__), "vorn3d.pyi")
        with open(path, encoding="utf-8") as stub:
            tree = ast.parse(stub.read())
        classes = {node.name: node for node in tree.body if isinstance(node, ast.ClassDef)}
        self.assertEqual([base.id for base in classes["Graph"].bases], ["_DVornGraph3D"])
        for name, interface in vorn3d.type_library().items():
            if name == "_DVornGraph3DEvents":
                continue
            functions = {}
            for node in classes[name].body:
                if isinstance(node, ast.FunctionDef):
                    functions.setdefault(node.name, node)
            for member in interface["members"]:
                if member["kind"] == "default member" or member["name"].startswith("_"):
                    continue
                with self.subTest(member=name + "." + member["name"]):
                    function = functions[member["name"]]
                    self.assertEqual(ast.get_docstring(function) or "", member["help"])
                    is_property = any(getattr(d, "id", "") == "property"
                                      for d in function.decorator_list)
                    self.assertEqual(is_property, member["kind"] != "method")
        style = next(node for node in classes["VornPlot3D"].body
                     if isinstance(node, ast.FunctionDef) and node.name == "Style")
        self.assertEqual(ast.unparse(style.returns), "VornPlot3DStyles")


    def test_the_stub_gives_each_graph_method_the_parameters_it_takes(self):
        path = os.path.join(os.path.dirname(vorn3d.__file__), "vorn3d.pyi")
        with open(path, encoding="utf-8") as stub:
            tree = ast.parse(stub.read())
        graph = next(node for node in tree.body
                     if isinstance(node, ast.ClassDef) and node.name == "Graph")
        for function in graph.body:
            if not isinstance(function, ast.FunctionDef) or function.name == "__init__":
                continue
            with self.subTest(method=function.name):
                # pybind11 puts the signature on the first line of the docstring.
                signature = getattr(vorn3d.Graph, function.name).__doc__.splitlines()[0]
                parameters = signature[signature.index("(") + 1:signature.rindex(") ->")]
                taken = re.findall(r"(?:^|, )\*?(\w+)", parameters)
                declared = [argument.arg for argument in function.args.args]
                if function.args.vararg:
                    declared.append(function.args.vararg.arg)
                self.assertEqual(declared, taken, signature)


def png_size(data):
    """Width and height from a PNG's IHDR chunk."""
    return struct.unpack(">II", data[16:24])


class DisplayTest(unittest.TestCase):
    def test_repr_png_draws_the_graph_at_the_size_asked(self):
        graph = vorn3d.Graph()
        first = graph._repr_png_()
        self.assertEqual(first[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(png_size(first), (640, 480))
        self.assertEqual(graph._repr_png_(), first)
        self.assertEqual(png_size(graph._repr_png_(200, 100)), (200, 100))
        graph.ViewLatitude = 80
        self.assertNotEqual(graph._repr_png_(), first)
        with self.assertRaises(ValueError):
            graph._repr_png_(0, 10)

    def test_show_without_a_display_says_so(self):
        saved = {name: os.environ.pop(name, None) for name in ("DISPLAY", "WAYLAND_DISPLAY")}
        try:
            with self.assertRaisesRegex(RuntimeError, "needs a display"):
                vorn3d.Graph().show()
        finally:
            os.environ.update({k: v for k, v in saved.items() if v is not None})

    def run_show(self, viewer_script):
        """show() with a display named and the viewer replaced by a script."""
        with tempfile.TemporaryDirectory() as folder:
            graph = vorn3d.Graph()
            graph.Caption = "shown"
            show_with_viewer(graph, viewer_script.replace("FOLDER", folder), folder)
            return folder, [os.path.join(folder, f) for f in os.listdir(folder)]

    def test_show_hands_the_viewer_the_graph_as_it_is(self):
        with tempfile.TemporaryDirectory() as kept:
            copy = os.path.join(kept, "copy.vorn")
            self.run_show(f'cp "$1" {copy}\n')
            shown = vorn3d.Graph()
            shown.load(copy)
            self.assertEqual(shown.Caption, "shown")

    def test_show_reports_a_viewer_that_fails_or_is_missing(self):
        with self.assertRaisesRegex(RuntimeError, "failed"):
            self.run_show("exit 3\n")
        with self.assertRaisesRegex(RuntimeError, "cannot start the viewer"):
            saved = os.environ.get("VORN3D_VIEW")
            os.environ.update(DISPLAY=":99", VORN3D_VIEW="/nonexistent/vorn3d-view")
            try:
                vorn3d.Graph().show()
            finally:
                os.environ["DISPLAY"] = ""
                if saved is None:
                    os.environ.pop("VORN3D_VIEW")


class DataSizeWarningTest(unittest.TestCase):
    def test_data_cut_short_are_named(self):
        x, y = np.arange(5.0), np.arange(4.0)
        cases = [
            ("Plot3DSurface", (x, y, np.zeros((4, 4))), "x has 5 values but z has 4 rows"),
            ("Plot3DSurface", (x, y, np.zeros((5, 3))), "y has 4 values but z has 3 columns"),
            ("Plot3DSurface", (x, y, np.zeros((4, 4)).T), "x has 5 values but z has 4 rows"),
            ("Plot3DSurface", (x, y, np.zeros((5, 4)), np.zeros((4, 4))),
             "wMatrix is 4x4 but zMatrix is 5x4"),
            ("Plot3DCurve", (x, x, y), "(xVector 5, yVector 5, zVector 4); only the first 4 points"),
            ("Plot3DCurve", (x, x, x, y), "wVector is 4 but zVector is 5"),
            ("Plot3DParametricSurface", (np.zeros((2, 3)), np.zeros((2, 3)), np.zeros((3, 2))),
             "only the first 2x2 nodes"),
            ("Plot3DSimpleSurface", (np.zeros((3, 3)), np.zeros((3, 2))),
             "wMatrix is 3x2 but zMatrix is 3x3"),
        ]
        for method, arguments, expected in cases:
            for owner in ("graph", "plot"):
                with self.subTest(method=method, expected=expected, owner=owner):
                    graph = vorn3d.Graph()
                    target = graph if owner == "graph" else graph.Plots[0]
                    with warnings.catch_warnings(record=True) as caught:
                        warnings.simplefilter("always")
                        getattr(target, method)(*arguments)
                    self.assertEqual(len(caught), 1)
                    self.assertIs(caught[0].category, UserWarning)
                    self.assertIn(method + ": ", str(caught[0].message))
                    self.assertIn(expected, str(caught[0].message))
                    self.assertEqual(caught[0].filename, __file__)

    def test_matching_data_and_refused_calls_do_not_warn(self):
        x, y = np.arange(5.0), np.arange(4.0)
        graph = vorn3d.Graph()
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            graph.Plot3DSurface(x, y, np.outer(x, y))
            graph.Plot3DSurface(x, y, np.outer(x, y), np.ones((5, 4)))
            graph.Plot3DSurface(x.tolist(), y.tolist(), np.outer(x, y).tolist())
            graph.Plot3DCurve(x, x, x)
            graph.Plot3DParametricSurface(*np.meshgrid(y, x), np.ones((5, 4)))
            graph.Plot3DParametricSurface(np.ones((2, 2)), np.ones((2, 2)), np.ones((2, 2)))
            graph.Plot3DSimpleSurface(np.ones((3, 3)))
            with self.assertRaises(vorn3d.AutomationError):
                graph.Plot3DSurface(x, y, np.arange(4.0), np.ones((2, 2)))

    def test_warnings_as_errors_stop_the_script(self):
        graph = vorn3d.Graph()
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            with self.assertRaises(UserWarning):
                graph.Plot3DCurve([1, 2, 3], [1, 2, 3], [1, 2])


class RepresentationTest(unittest.TestCase):
    def test_every_object_names_its_kind_and_name(self):
        graph = vorn3d.Graph()
        graph.Plots.Add()
        axis = graph.Axes[0]
        axis.Name = "time"
        cases = [
            (graph, "<Graph>"),
            (graph.Plots, "<VornPlots3D, 2 items>"),
            (graph.Plots[0], "<VornPlot3D 'Plot-1'>"),
            (graph.Axes, "<VornAxes3D, 3 items>"),
            (axis, "<VornAxis3D 'time'>"),
            (axis.Ticks, "<VornTicks3D>"),
            (axis.Labels, "<VornLabels3D>"),
            (axis.ValuePairs, "<VornValuePairs, 0 items>"),
            (graph.Lights, "<VornLights, 4 items>"),
            (graph.Lights[0], "<VornLight>"),
            (graph.Plots[0].Contours, "<VornContours, 0 items>"),
            (graph.Plot3DCurve, "<method _DVornGraph3D.Plot3DCurve(xVector, yVector, zVector, "
                                "[wVector])>"),
        ]
        for target, expected in cases:
            with self.subTest(expected=expected):
                self.assertEqual(repr(target), expected)
        graph.Caption = "Sales 'n' costs"
        self.assertEqual(repr(graph), "<Graph \"Sales 'n' costs\">")
        self.assertTrue(repr(graph.Font).startswith("<Font '"))

    def test_objects_out_of_reach_say_why(self):
        graph = vorn3d.Graph()
        plot, plots = graph.Plots[0], graph.Plots
        plots.Remove(1)
        self.assertEqual(repr(plot), "<VornPlot3D (Can't access item)>")
        del graph
        self.assertEqual(repr(plots), "<VornPlots3D (Can't access item)>")


if __name__ == "__main__":
    unittest.main()
