"""Drawing the same graph again: images, PNG files and PDF pages in any order and on several
graphs in one process give the same pixels each time; only a real OpenGL failure is an error."""
import itertools
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np
from PIL import Image

import vorn3d

SIZE = (320, 240)


def make_graph(frequency):
    graph = vorn3d.Graph()
    x = np.linspace(-1, 1, 12)
    graph.Plots(1).ColorMapStyle = vorn3d.vornColorSpectrum
    graph.Plot3DSurface(x, x, np.sin(frequency * np.outer(x, x)))
    return graph


class RepeatedRenderTest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)
        self.files = 0

    def path(self, extension):
        self.files += 1
        return os.path.join(self.directory.name, f"out{self.files}.{extension}")

    # Each way of drawing, as the pixels it gives.
    def image(self, graph):
        return graph.image(*SIZE)

    def png(self, graph):
        path = self.path("png")
        graph.render(path, *SIZE)
        return np.asarray(Image.open(path).convert("RGBA"))

    def pdf(self, graph):
        path = self.path("pdf")
        graph.render(path, *SIZE)
        prefix = path[:-4]
        subprocess.run(["pdftoppm", "-png", "-r", "72", "-singlefile", path, prefix], check=True)
        return np.asarray(Image.open(prefix + ".png").convert("RGBA"))

    def calls(self):
        return {"image": self.image, "png": self.png, "pdf": self.pdf}

    def references(self, frequency):
        return {name: call(make_graph(frequency)) for name, call in self.calls().items()}

    def test_every_pair_of_calls_on_one_graph_gives_the_same_pixels(self):
        expected = self.references(3.0)
        np.testing.assert_array_equal(expected["png"], expected["image"])
        for first, second in itertools.product(self.calls(), repeat=2):
            with self.subTest(first=first, second=second):
                graph = make_graph(3.0)
                np.testing.assert_array_equal(self.calls()[first](graph), expected[first])
                np.testing.assert_array_equal(self.calls()[second](graph), expected[second])

    def test_interleaved_graphs_each_give_their_own_pixels(self):
        frequencies = (1.0, 4.0)
        expected = [self.references(f) for f in frequencies]
        self.assertFalse(np.array_equal(expected[0]["image"], expected[1]["image"]))
        graphs = [make_graph(f) for f in frequencies]
        for round_, name in itertools.product(range(2), self.calls()):
            for index, graph in enumerate(graphs):
                with self.subTest(round=round_, call=name, graph=index):
                    np.testing.assert_array_equal(self.calls()[name](graph),
                                                  expected[index][name])

    def test_images_too_small_for_the_plot_area_are_drawn_without_an_error(self):
        graph = make_graph(3)
        for width, height in [(1, 1), (8, 8), (2, 200), (200, 2)]:
            for _ in range(2):
                self.assertEqual(graph.image(width, height).shape, (height, width, 4))
        self.assertEqual(graph.image(*SIZE).tolist(), make_graph(3).image(*SIZE).tolist())

    def test_a_changed_graph_is_drawn_anew_after_a_kept_image(self):
        graph = make_graph(3.0)
        before = self.image(graph)
        self.image(graph)
        graph.ViewLatitude = 10
        self.assertFalse(np.array_equal(self.image(graph), before))


class ContextFailureTest(unittest.TestCase):
    # Without a usable OpenGL driver every drawing call fails with the reason, each time.
    SCRIPT = """
import sys, tempfile, os, vorn3d
graph = vorn3d.Graph()
directory = tempfile.mkdtemp()
calls = [lambda: graph.image(64, 48), lambda: graph.image(64, 48),
         lambda: graph.render(os.path.join(directory, "a.png"), 64, 48),
         lambda: graph.render(os.path.join(directory, "a.pdf"), 64, 48)]
for call in calls:
    try:
        call()
        print("drawn")
    except RuntimeError as error:
        print(error)
"""

    def test_every_call_reports_the_missing_context(self):
        environment = dict(os.environ, GALLIUM_DRIVER="nonexistent")
        result = subprocess.run([sys.executable, "-c", self.SCRIPT], env=environment,
                                capture_output=True, text=True, check=True)
        # EGL's own reason follows, the same for every call.
        lines = result.stdout.splitlines()
        self.assertEqual(len(lines), 4)
        self.assertEqual(len(set(lines)), 1)
        self.assertRegex(lines[0], r"^the 3D scene could not be rendered \(no OpenGL context: "
                                   r"eglInitialize failed \(EGL_\w+\)\)$")

    # A forked copy of a process that has drawn cannot draw (Mesa's threads stay behind): the
    # child's drawing fails at once with the reason instead of waiting for ever, the parent
    # goes on drawing, and a child started afresh draws.
    FORK_SCRIPT = """
import multiprocessing, vorn3d
def draw(_):
    try:
        return vorn3d.Graph().image(64, 48).shape
    except RuntimeError as error:
        return str(error)
if __name__ == "__main__":
    graph = vorn3d.Graph()
    graph.image(64, 48)
    for method in ("fork", "spawn"):
        with multiprocessing.get_context(method).Pool(1) as pool:
            print(method, pool.map(draw, [0])[0])
    print("parent", graph.image(64, 48).shape)
"""

    def test_a_forked_process_is_refused_and_a_spawned_one_draws(self):
        # A file, not -c: a spawned child imports the function it runs from the main module.
        with tempfile.TemporaryDirectory() as directory:
            script = os.path.join(directory, "fork_and_spawn.py")
            with open(script, "w") as out:
                out.write(self.FORK_SCRIPT)
            result = subprocess.run([sys.executable, script], capture_output=True, text=True,
                                    timeout=120, check=True)
        fork, spawn, parent = result.stdout.splitlines()
        self.assertEqual(fork, "fork the 3D scene could not be rendered (no OpenGL context: the "
                               "EGL display was opened before this process was forked, and Mesa "
                               "cannot draw in a forked copy of it (start worker processes with "
                               "\"spawn\", not \"fork\"))")
        self.assertEqual(spawn, "spawn (48, 64, 4)")
        self.assertEqual(parent, "parent (48, 64, 4)")


if __name__ == "__main__":
    unittest.main()
