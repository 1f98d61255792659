"""`vorn3d render` ends its process as soon as the file is committed: what it leaves behind."""
import os
import struct
import subprocess
import tempfile
import unittest
import zlib

CLI = os.environ.get("VORN3D_CLI")


def png_rows(content):
    """The width, height and the inflated image data of a PNG file, checking every chunk."""
    if not content.startswith(b"\x89PNG\r\n\x1a\n"):
        raise ValueError("no PNG signature")
    position, data, header, ended = 8, b"", None, False
    while position < len(content):
        length, kind = struct.unpack(">I4s", content[position:position + 8])
        body = content[position + 8:position + 8 + length]
        crc = content[position + 8 + length:position + 12 + length]
        if len(body) != length or len(crc) != 4:
            raise ValueError(f"the {kind!r} chunk is cut short")
        if struct.unpack(">I", crc)[0] != zlib.crc32(kind + body):
            raise ValueError(f"the {kind!r} chunk fails its CRC")
        if kind == b"IHDR":
            header = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            data += body
        elif kind == b"IEND":
            ended = True
        position += 12 + length
    if not header or not ended:
        raise ValueError("no IHDR or no IEND")
    return header, zlib.decompress(data)


@unittest.skipUnless(CLI, "VORN3D_CLI names the vorn3d command line")
class RenderProcessTest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)
        self.data = self.path("z.csv")
        with open(self.data, "w", encoding="ascii") as file:
            for i in range(30):
                file.write(",".join(f"{(i * j) % 7 / 7:.3f}" for j in range(40)) + "\n")

    def path(self, name):
        return os.path.join(self.directory.name, name)

    def render(self, *arguments):
        return subprocess.run([CLI, "render", *arguments], capture_output=True, check=False)

    def test_the_image_is_whole_and_its_name_printed_when_the_process_has_ended(self):
        output = self.path("graph.png")
        images = []
        for _ in range(2):
            result = self.render("--simple", self.data, "--size", "320x200", "-o", output)
            self.assertEqual(result.returncode, 0, result.stderr)
            # Both streams are pipes here: what the process wrote before it ended reached them.
            self.assertEqual(result.stdout, output.encode() + b"\n")
            self.assertEqual(result.stderr, b"")
            with open(output, "rb") as file:
                images.append(file.read())
            (width, height, depth, colour), rows = png_rows(images[-1])
            channels = {2: 3, 6: 4}[colour]
            self.assertEqual((width, height, depth), (320, 200, 8))
            self.assertEqual(len(rows), height * (1 + width * channels))
            # No temporary file is left beside the committed one.
            self.assertEqual(sorted(os.listdir(self.directory.name)), ["graph.png", "z.csv"])
        self.assertEqual(images[0], images[1])

    def test_a_failed_render_still_reports_its_error_and_status(self):
        cases = [
            (["--simple", self.data, "-o", self.path("missing/graph.png")], 1,
             f'error: cannot write "{self.path("missing/graph.png")}"\n'),
            (["--simple", self.data, "--set", "ViewMode=9", "-o", self.path("graph.png")], 2,
             "error 0x800A0005: Value not in enumeration.\n"),
            (["--simple", self.path("none.csv"), "-o", self.path("graph.png")], 2,
             f"error: {self.path('none.csv')}: cannot open: No such file or directory\n"),
        ]
        for arguments, status, message in cases:
            with self.subTest(arguments=arguments):
                result = self.render(*arguments)
                self.assertEqual(result.returncode, status)
                self.assertTrue(result.stderr.decode().startswith(message), result.stderr)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(os.listdir(self.directory.name), ["z.csv"])


if __name__ == "__main__":
    unittest.main()
