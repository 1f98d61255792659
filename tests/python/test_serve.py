"""`vorn3d serve`: the page and its socket behind the token, input over the socket, bad messages."""
import json
import os
import select
import struct
import subprocess
import unittest
import urllib.error
import urllib.request

try:
    import websocket
except ImportError:  # python3-websocket
    websocket = None

CLI = os.environ.get("VORN3D_CLI")
TIMEOUT = 20


def png_size(data):
    """The width and height of a PNG file's bytes."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError("not a PNG image")
    return struct.unpack(">II", data[16:24])


@unittest.skipUnless(CLI and websocket, "VORN3D_CLI names the command line; needs python3-websocket")
class ServeTest(unittest.TestCase):
    def setUp(self):
        self.server = subprocess.Popen([CLI, "serve", "--port", "0"], stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True)
        self.addCleanup(self.stop_server)
        ready, _, _ = select.select([self.server.stdout], [], [], TIMEOUT)
        self.assertTrue(ready, "the server printed no address")
        self.url = self.server.stdout.readline().strip()
        self.assertRegex(self.url, r"^http://127\.0\.0\.1:\d+/\?token=[0-9a-f]{32}$")
        self.base, self.token = self.url.split("/?token=")

    def stop_server(self):
        self.server.terminate()
        try:
            self.server.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()
        self.server.stdout.close()
        self.server.stderr.close()

    def socket_url(self, token=None):
        token = self.token if token is None else token
        return self.base.replace("http://", "ws://") + "/socket?token=" + token

    def connect(self):
        ws = websocket.create_connection(self.socket_url(), timeout=TIMEOUT)
        self.addCleanup(ws.close)
        return ws

    def next_frame(self, ws, after=0):
        """The first frame numbered above `after`: its description and its PNG bytes."""
        while True:
            header = json.loads(ws.recv())
            image = ws.recv()
            self.assertIsInstance(image, bytes)
            if header["frame"] > after:
                return header, image

    def http_status(self, url):
        try:
            with urllib.request.urlopen(url, timeout=TIMEOUT) as response:
                return response.status, response.read().decode()
        except urllib.error.HTTPError as error:
            return error.code, ""

    def test_the_page_and_the_socket_need_the_token(self):
        status, page = self.http_status(self.url)
        self.assertEqual(status, 200)
        self.assertIn("new WebSocket", page)
        for url in (self.base + "/", self.base + "/?token=", self.base + "/?token=" + "0" * 32,
                    self.base + "/?token=" + self.token[:-1], self.base + "/socket?token=" +
                    self.token, self.base + "/other?token=" + self.token):
            with self.subTest(url=url):
                self.assertIn(self.http_status(url)[0], (400, 403, 404))
        for token in ("", "0" * 32, self.token + "0"):
            with self.subTest(token=token):
                with self.assertRaises(websocket.WebSocketBadStatusException) as refused:
                    websocket.create_connection(self.socket_url(token), timeout=TIMEOUT)
                self.assertEqual(refused.exception.status_code, 403)

    def test_a_drag_rotates_the_view_as_in_the_qt_host_and_a_new_frame_arrives(self):
        ws = self.connect()
        ws.send("size 320 240")
        header, image = self.next_frame(ws)
        while (header["width"], header["height"]) != (320, 240):
            header, image = self.next_frame(ws, header["frame"])
        self.assertEqual(png_size(image), (320, 240))
        latitude, longitude = header["viewLatitude"], header["viewLongitude"]
        # Down at the centre, three moves of 10 pixels left and down, up where the last one went:
        # to the left raises the longitude, down lowers the latitude, a degree a pixel.
        ws.send("down 0 1 - 160 120")
        for step in (1, 2, 3):
            ws.send(f"move 1 - {160 - 10 * step} {120 + 10 * step}")
        ws.send("up 0 0 - 130 150")
        while (header["viewLatitude"], header["viewLongitude"]) != (latitude - 30, longitude + 30):
            header, image = self.next_frame(ws, header["frame"])
        self.assertEqual(png_size(image), (320, 240))
        # The same drag once more turns the view as far again.
        ws.send("down 0 1 - 160 120")
        ws.send("move 1 - 130 150")
        ws.send("up 0 0 - 130 150")
        while header["viewLongitude"] != longitude + 60:
            header, image = self.next_frame(ws, header["frame"])
        self.assertEqual(header["viewLatitude"], latitude - 60)

    def test_the_wheel_zooms_as_in_the_qt_host_unless_shift_is_held(self):
        ws = self.connect()
        header, _ = self.next_frame(ws)
        distance = header["viewDistance"]
        # Shift turns are the container's: nothing changes; a notch away moves 0.06 further.
        ws.send("wheel 120 0 s 10 10")
        ws.send("wheel 120 0 - 10 10")
        header, _ = self.next_frame(ws, header["frame"])
        self.assertAlmostEqual(header["viewDistance"], distance + 0.06)
        # Turns that queue up are summed.
        for _ in range(3):
            ws.send("wheel -120 0 - 10 10")
        while abs(header["viewDistance"] - (distance - 0.12)) > 1e-9:
            header, _ = self.next_frame(ws, header["frame"])

    def test_a_bad_message_closes_only_its_connection(self):
        bad_messages = [
            "", "hello", "move 1 - 10", "move 1 - 10 20 30", "move 8 - 10 20", "move 1 x 10 20",
            "move 1 ss 10 20", "move 1 - 10 99999", "move 1 - 1.5 2", "down 3 1 - 10 20",
            "wheel 40000 0 - 10 20", "size 0 100", "size 5000 100", "size 100", "keydown -",
            "keydown - \x01", "move 1 - 10 20 " + "x" * 300,
        ]
        healthy = self.connect()
        self.next_frame(healthy)
        for message in bad_messages + [b"\x00\x01binary"]:
            with self.subTest(message=message[:40]):
                ws = websocket.create_connection(self.socket_url(), timeout=TIMEOUT)
                try:
                    if isinstance(message, bytes):
                        ws.send_binary(message)
                    else:
                        ws.send(message)
                    # Frames may still come before the close.
                    with self.assertRaises(websocket.WebSocketConnectionClosedException):
                        while True:
                            if ws.recv() == "":
                                raise websocket.WebSocketConnectionClosedException()
                finally:
                    ws.close()
        # The other page is still served.
        header, _ = self.next_frame(healthy)
        healthy.send("size 200 150")
        while (header["width"], header["height"]) != (200, 150):
            header, image = self.next_frame(healthy, header["frame"])
        self.assertEqual(png_size(image), (200, 150))


@unittest.skipUnless(CLI, "VORN3D_CLI names the vorn3d command line")
class ServeArgumentsTest(unittest.TestCase):
    def test_help_describes_the_options(self):
        result = subprocess.run([CLI, "serve", "--help"], capture_output=True, text=True,
                                timeout=TIMEOUT, check=False)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.startswith("usage: vorn3d serve"))
        for option in ("--port N", "--bind ADDR", "--simple Z"):
            self.assertIn("\n  " + option, result.stdout)

    def test_unusable_arguments_are_refused(self):
        cases = [
            (["--port", "70000"], 2, "--port takes a number from 0"),
            (["--port", "x"], 2, "--port takes a number from 0"),
            (["--port"], 2, "--port"),
            (["--colour", "red"], 2, "--colour"),
            (["--bind", "nowhere"], 1, "not an IP address: nowhere"),
        ]
        for arguments, status, message in cases:
            with self.subTest(arguments=arguments):
                result = subprocess.run([CLI, "serve", *arguments], capture_output=True,
                                        text=True, timeout=TIMEOUT, check=False)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    unittest.main()
