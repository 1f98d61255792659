"""The graph drawn headless from Python: into an array, a PNG file or a vector document."""
import os
import tempfile
import unittest

import numpy as np

import vorn3d


class RenderTest(unittest.TestCase):
    def setUp(self):
        self.graph = vorn3d.Graph()
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)

    def path(self, name):
        return os.path.join(self.directory.name, name)

    def test_image_is_rgba_rows_top_first(self):
        # Without the graph frame the caption band (back colour) is on top and the plot area
        # (plot-area colour) fills the rest down to the bottom row.
        self.graph.BackColor = 0x00FF00
        self.graph.PlotAreaColor = 0xFF0000
        self.graph.GraphFrameVisible = False
        self.graph.Caption = "Title"
        image = self.graph.image(200, 100)
        self.assertEqual(image.shape, (100, 200, 4))
        self.assertEqual(image.dtype, np.uint8)
        np.testing.assert_array_equal(image[1, 5], [0, 255, 0, 255])
        np.testing.assert_array_equal(image[98, 5], [0, 0, 255, 255])

    def test_data_plotted_from_numpy_show_in_the_image(self):
        empty = self.graph.image(160, 120)
        x = np.linspace(-1, 1, 20)
        self.graph.Plots(1).Style = vorn3d.vornSurface
        self.graph.Plots(1).ColorMapStyle = vorn3d.vornColorSpectrum
        self.graph.Plot3DSurface(x, x, np.outer(x, x))
        plotted = self.graph.image(160, 120)
        coloured = (plotted[..., 0] != plotted[..., 1]) | (plotted[..., 1] != plotted[..., 2])
        self.assertFalse(((empty[..., 0] != empty[..., 1]) | (empty[..., 1] != empty[..., 2])).any())
        self.assertGreater(coloured.sum(), 1000)

    def test_render_writes_png_and_pdf(self):
        self.graph.render(self.path("graph.png"), 300, 200)
        self.graph.render(self.path("graph.pdf"))
        with open(self.path("graph.png"), "rb") as png:
            header = png.read(24)
        self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(int.from_bytes(header[16:20], "big"), 300)
        self.assertEqual(int.from_bytes(header[20:24], "big"), 200)
        with open(self.path("graph.pdf"), "rb") as pdf:
            self.assertEqual(pdf.read(5), b"%PDF-")

    def test_every_output_takes_its_format_from_the_extension(self):
        starts = {"g.png": b"\x89PNG", "g.PDF": b"%PDF-", "g.svg": b"<?xml",
                  "g.eps": b"%!PS-Adobe-3.0 EPSF-3.0"}
        self.graph.Plot3DSimpleSurface(np.outer(np.sin(np.linspace(0, 3, 12)), np.ones(12)))
        for name, start in starts.items():
            with self.subTest(name=name):
                self.graph.render(self.path(name), 200, 150)
                with open(self.path(name), "rb") as file:
                    content = file.read()
                self.assertTrue(content.startswith(start))
                self.assertNotIn(b"/Subtype /Image", content)
        self.graph.render(self.path("printed.pdf"), 200, 150, print=True)
        with open(self.path("printed.pdf"), "rb") as file:
            self.assertIn(b"/Subtype /Image", file.read())

    def test_unsupported_extensions_are_refused_before_drawing(self):
        for name in ["graph.jpg", "graph", "graph.png.old"]:
            with self.subTest(name=name):
                with self.assertRaisesRegex(ValueError, r"must end in \.png, \.pdf, \.svg or \.eps"):
                    self.graph.render(self.path(name))
                self.assertFalse(os.path.exists(self.path(name)))
        with self.assertRaisesRegex(ValueError, "PDF only"):
            self.graph.render(self.path("graph.svg"), print=True)

    def test_antialias_is_refused_where_there_are_no_pixels_to_sample(self):
        for name, print_ in [("graph.svg", False), ("graph.pdf", False), ("graph.eps", False),
                             ("page.pdf", True)]:
            with self.subTest(name=name, print=print_):
                with self.assertRaisesRegex(ValueError, "of a PNG image only"):
                    self.graph.render(self.path(name), 100, 80, antialias=2, print=print_)
                self.assertFalse(os.path.exists(self.path(name)))
        self.graph.render(self.path("graph.png"), 100, 80, antialias=2)
        self.assertTrue(os.path.exists(self.path("graph.png")))

    def test_images_are_antialiased_unless_one_sample_is_asked_for(self):
        x = np.linspace(-1, 1, 16)
        self.graph.Plot3DSurface(x, x, np.outer(x, x))
        exact = self.graph.image(200, 150, antialias=1)
        smooth = self.graph.image(200, 150)
        np.testing.assert_array_equal(self.graph.image(200, 150), smooth)
        self.assertGreater((exact != smooth).any(axis=2).sum(), 100)
        colours = lambda image: len(np.unique(image.reshape(-1, 4), axis=0))
        self.assertGreater(colours(smooth), colours(exact))
        np.testing.assert_array_equal(self.graph.image(200, 150, antialias=1), exact)
        # The saved and reloaded graph draws the same pixels.
        self.graph.save(self.path("graph.vorn"))
        reloaded = vorn3d.Graph()
        reloaded.load(self.path("graph.vorn"))
        np.testing.assert_array_equal(reloaded.image(200, 150), smooth)
        for samples in [0, 3, 16]:
            with self.subTest(samples=samples), self.assertRaisesRegex(ValueError, "1, 2, 4 or 8"):
                self.graph.image(100, 100, antialias=samples)

    def test_control_image_is_a_picture_that_saves_as_a_windows_metafile(self):
        self.graph.image(400, 300)
        picture = self.graph.ControlImage()
        self.assertEqual((picture.Type, picture.Width, picture.Height), (2, 10557, 7911))
        picture.SaveAs(self.path("graph.wmf"))
        with open(self.path("graph.wmf"), "rb") as wmf:
            header = wmf.read(22)
        self.assertEqual(header[:4], b"\xd7\xcd\xc6\x9a")
        self.assertEqual(int.from_bytes(header[10:12], "little"), 5985)  # width in twips
        with self.assertRaises(vorn3d.AutomationError) as raised:
            picture.SaveAs(self.path("graph.gif"))
        self.assertEqual(raised.exception.scode, 0x800A0005)

    def test_bad_sizes_and_paths_are_refused(self):
        for width, height in [(0, 10), (10, -1), (20000, 10)]:
            with self.subTest(width=width, height=height), self.assertRaises(ValueError):
                self.graph.image(width, height)
        with self.assertRaisesRegex(RuntimeError, "cannot write"):
            self.graph.render(self.path("missing/graph.png"))


if __name__ == "__main__":
    unittest.main()
