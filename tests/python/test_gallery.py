"""The gallery in docs/gallery is what scripts/make-gallery makes: the same pictures, listed with
the same code, each picture drawn."""
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
GALLERY = os.path.join(ROOT, "docs", "gallery")


def png_size(path):
    with open(path, "rb") as image:
        header = image.read(24)
    return struct.unpack(">II", header[16:24])


class GalleryTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        env = dict(os.environ)
        # The module under test, wherever the build put it.
        env["VORN_BUILD_DIR"] = os.path.dirname(os.path.dirname(os.path.abspath(
            __import__("vorn3d").__file__)))
        subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "make-gallery"),
                        cls.folder.name], check=True, env=env, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def read_index(self, folder):
        with open(os.path.join(folder, "README.md"), encoding="utf-8") as index:
            return index.read()

    def test_the_checked_in_index_is_current(self):
        self.assertEqual(self.read_index(GALLERY), self.read_index(self.folder.name),
                         "docs/gallery is stale: run scripts/make-gallery")

    def test_every_listed_picture_is_there_and_drawn(self):
        names = re.findall(r"!\[[^\]]*\]\(([^)]+\.png)\)", self.read_index(GALLERY))
        self.assertEqual(len(names), len(set(names)))
        self.assertEqual(sorted(names),
                         sorted(f for f in os.listdir(GALLERY) if f.endswith(".png")))
        for name in names:
            with self.subTest(picture=name):
                self.assertEqual(png_size(os.path.join(GALLERY, name)), (320, 240))
                made = os.path.join(self.folder.name, name)
                self.assertEqual(png_size(made), (320, 240))

    def test_pictures_of_one_kind_differ(self):
        # Two identical pictures in a section mean that a setting had no effect.
        names = [f for f in os.listdir(self.folder.name) if f.endswith(".png")]
        for kind in {name.split("-")[0] for name in names}:
            with self.subTest(kind=kind):
                pictures = {}
                for name in (n for n in names if n.split("-")[0] == kind):
                    with open(os.path.join(self.folder.name, name), "rb") as image:
                        pictures.setdefault(image.read(), []).append(name)
                self.assertEqual([n for n in pictures.values() if len(n) > 1], [])


if __name__ == "__main__":
    unittest.main()
