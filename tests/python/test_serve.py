"""`vorn3d serve` and Graph.serve(): the page and its socket behind the token, input over the
socket, frames for each page at its size, the graph's events, bad messages."""
import gc
import json
import math
import os
import tempfile
import re
import select
import signal
import shutil
import socket
import struct
import subprocess
import sys
import threading
import time
import unittest
import urllib.error
import urllib.request

import numpy as np

try:
    import websocket
except ImportError:  # python3-websocket
    websocket = None
try:
    import vorn3d
except ImportError:  # run without the module built
    vorn3d = None

from viewer_stub import show_with_viewer

CLI = os.environ.get("VORN3D_CLI")
TIMEOUT = 20
NODE = shutil.which("node")

# Runs the page's script (standard input) under node with a stand-in for the browser, fires the
# events a user makes and prints what the page sent over its socket.
PAGE_HARNESS = r"""
const script = require("fs").readFileSync(0, "utf8");
function element() {
  return { listeners: {}, addEventListener(type, f) { (this.listeners[type] ??= []).push(f); },
           focus() {}, set textContent(v) {}, style: {},
           getBoundingClientRect() { return { left: 10, top: 20, width: 300, height: 200 }; } };
}
const elements = { graph: element(), frame: element(), status: element() };
const sent = [];
globalThis.document = { getElementById: (id) => elements[id] };
globalThis.window = Object.assign(element(), { devicePixelRatio: 2 });
globalThis.location = { protocol: "http:", host: "example:1", search: "?token=t" };
class FakeSocket {
  constructor(url) { sent.push("open " + url); this.readyState = 1; FakeSocket.last = this; }
  send(text) { sent.push(text); }
}
FakeSocket.OPEN = 1;
globalThis.WebSocket = FakeSocket;
globalThis.ResizeObserver = class { observe() {} };
eval(script);
FakeSocket.last.onopen();
const fire = (target, type, fields) => {
  const event = Object.assign({ shiftKey: false, ctrlKey: false, altKey: false,
                                preventDefault() {} }, fields);
  for (const listener of target.listeners[type] || []) listener(event);
};
fire(elements.frame, "mousedown", { button: 0, buttons: 1, clientX: 110, clientY: 120 });
fire(window, "mousemove", { buttons: 1, clientX: 105, clientY: 125 });
fire(window, "mouseup", { button: 0, buttons: 0, clientX: 105, clientY: 125 });
fire(elements.frame, "wheel", { deltaMode: 0, deltaY: -100, buttons: 0, clientX: 60,
                                clientY: 70, altKey: true });
fire(elements.graph, "keydown", { key: "ArrowLeft", shiftKey: true });
fire(elements.graph, "keydown", { key: "Enter" });
fire(elements.graph, "keydown", { key: "\u00e9" });
fire(elements.graph, "keydown", { key: "\u{1F600}" });
fire(elements.graph, "keydown", { key: "Dead" });
fire(elements.graph, "keyup", { key: "a", ctrlKey: true });
console.log(JSON.stringify(sent));
"""


def png_size(data):
    """The width and height of a PNG file's bytes."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError("not a PNG image")
    return struct.unpack(">II", data[16:24])


def read_line(process):
    """The next line that a child process prints; an error when none comes in time."""
    ready, _, _ = select.select([process.stdout], [], [], TIMEOUT)
    if not ready:
        raise AssertionError("the child process printed nothing in time")
    return process.stdout.readline()


def write_grid(path, rows, columns):
    """A smooth surface as a CSV file: z(i, j) = sin(i / 5) + cos(j / 7)."""
    with open(path, "w", encoding="ascii") as out:
        for i in range(rows):
            out.write(",".join(f"{math.sin(i / 5) + math.cos(j / 7):.4f}" for j in range(columns)))
            out.write("\n")


class Page:
    """One socket, read as the page reads it: frames with their descriptions, and the events."""

    def __init__(self, ws):
        self.ws = ws
        self.events = []

    def send(self, text):
        self.ws.send(text)

    def next_frame(self, after=0):
        """The first frame numbered above `after`: its description and its image's bytes."""
        while True:
            message = self.ws.recv()
            if not isinstance(message, str):
                raise AssertionError("an image came without its description")
            header = json.loads(message)
            if header["type"] == "event":
                self.events.append(header)
                continue
            image = self.ws.recv()
            if not isinstance(image, bytes):
                raise AssertionError("a description came without its image")
            if header["frame"] > after:
                return header, image

    def frame_where(self, condition, header=None):
        """Frames until one whose description meets `condition`."""
        header, image = self.next_frame(header["frame"] if header else 0)
        while not condition(header):
            header, image = self.next_frame(header["frame"])
        return header, image

    def next_event(self):
        """The next event that comes, past any frames."""
        while True:
            message = json.loads(self.ws.recv())
            if message["type"] == "event":
                self.events.append(message)
                return message
            self.ws.recv()

    def last_event(self, name):
        named = [event for event in self.events if event["event"] == name]
        return named[-1] if named else None


def end_child(process):
    """Kills a child process that still runs and closes its pipes."""
    if process.poll() is None:
        process.kill()
        process.wait()
    for pipe in (process.stdin, process.stdout, process.stderr):
        if pipe:
            pipe.close()


class ServerProcess:
    """`vorn3d serve` with the given options, stopped when the test ends."""

    def __init__(self, test, *options):
        self.process = subprocess.Popen([CLI, "serve", "--port", "0", *options],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        test.addCleanup(self.stop)
        ready, _, _ = select.select([self.process.stdout], [], [], TIMEOUT)
        test.assertTrue(ready, "the server printed no address")
        self.url = self.process.stdout.readline().strip()
        test.assertRegex(self.url, r"^http://127\.0\.0\.1:\d+/\?token=[0-9a-f]{32}$")
        self.base, self.token = self.url.split("/?token=")
        self.test = test

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()

    def socket_url(self, token=None):
        token = self.token if token is None else token
        return self.base.replace("http://", "ws://") + "/socket?token=" + token

    def connect(self, size=None):
        """A page; with `size` ("320 240" or "200 150 2") it tells its size at once."""
        ws = websocket.create_connection(self.socket_url(), timeout=TIMEOUT)
        self.test.addCleanup(ws.close)
        page = Page(ws)
        if size:
            page.send("size " + size)
        return page


@unittest.skipUnless(CLI and websocket, "VORN3D_CLI names the command line; needs python3-websocket")
class ServeTest(unittest.TestCase):
    def setUp(self):
        self.server = ServerProcess(self)
        self.url, self.base, self.token = self.server.url, self.server.base, self.server.token

    def socket_url(self, token=None):
        return self.server.socket_url(token)

    def connect(self, size=None):
        return self.server.connect(size)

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
        page = self.connect("320 240")
        # The first frame is drawn at the size the page told, not at a default one.
        header, image = page.next_frame()
        self.assertEqual((header["width"], header["height"]), (320, 240))
        self.assertEqual(png_size(image), (320, 240))
        latitude, longitude = header["viewLatitude"], header["viewLongitude"]
        # Down at the centre, three moves of 10 pixels left and down, up where the last one went:
        # to the left raises the longitude, down lowers the latitude, a degree a pixel.
        page.send("down 0 1 - 160 120")
        for step in (1, 2, 3):
            page.send(f"move 1 - {160 - 10 * step} {120 + 10 * step}")
        page.send("up 0 0 - 130 150")
        header, image = page.frame_where(
            lambda h: (h["viewLatitude"], h["viewLongitude"]) == (latitude - 30, longitude + 30)
            and h["encoding"] == "png", header)
        self.assertEqual(png_size(image), (320, 240))
        # Every page hears of the rotation, with the angles the frame shows.
        rotate = page.last_event("Rotate")
        self.assertEqual(rotate["arguments"],
                         {"NewLatitude": latitude - 30, "NewLongitude": longitude + 30})
        # The same drag once more turns the view as far again.
        page.send("down 0 1 - 160 120")
        page.send("move 1 - 130 150")
        page.send("up 0 0 - 130 150")
        header, _ = page.frame_where(lambda h: h["viewLongitude"] == longitude + 60, header)
        self.assertEqual(header["viewLatitude"], latitude - 60)

    def test_frames_are_jpeg_while_the_drag_goes_on_and_png_when_it_ends(self):
        page = self.connect("320 240")
        header, _ = page.next_frame()
        self.assertEqual(header["encoding"], "png")
        page.send("down 0 1 - 160 120")
        page.send("move 1 - 140 120")
        header, image = page.frame_where(lambda h: h["encoding"] == "jpeg", header)
        self.assertEqual(image[:3], b"\xff\xd8\xff")
        self.assertEqual((header["width"], header["height"]), (320, 240))
        # The drag's last view comes once more, without the loss, when the button goes up.
        page.send("up 0 0 - 140 120")
        final, image = page.frame_where(lambda h: h["encoding"] == "png", header)
        self.assertEqual(png_size(image), (320, 240))
        self.assertEqual(final["viewLongitude"], header["viewLongitude"])

    def test_the_pointer_passing_over_a_page_draws_no_frame(self):
        first = self.connect("320 240")
        header, _ = first.next_frame()
        second = self.connect("200 150")
        second.next_frame()
        # The moves change nothing: the next frame is the wheel's, at the first page's size.
        for x in (10, 20, 30):
            first.send(f"move 0 - {x} 10")
        first.send("wheel 120 0 - 30 10")
        after, _ = first.next_frame(header["frame"])
        self.assertAlmostEqual(after["viewDistance"], header["viewDistance"] + 0.06)

    def test_a_page_that_goes_in_the_middle_of_a_drag_ends_it(self):
        leaving = self.connect("320 240")
        staying = self.connect("200 150")
        header, _ = staying.next_frame()
        leaving.send("down 0 1 - 160 120")
        leaving.send("move 1 - 140 120")
        header, _ = staying.frame_where(lambda h: h["encoding"] == "jpeg", header)
        leaving.ws.close()
        # The others get the drag's last view without loss, and the next drag is theirs.
        header, _ = staying.frame_where(lambda h: h["encoding"] == "png", header)
        longitude = header["viewLongitude"]
        staying.send("down 0 1 - 100 75")
        staying.send("move 1 - 90 75")
        staying.send("up 0 0 - 90 75")
        staying.frame_where(lambda h: h["viewLongitude"] == longitude + 10 and
                            h["encoding"] == "png", header)

    def test_the_wheel_zooms_as_in_the_qt_host_unless_shift_is_held(self):
        # A page that tells no size gets its first frame at 640 x 480 all the same.
        page = self.connect()
        header, _ = page.next_frame()
        self.assertEqual((header["width"], header["height"]), (640, 480))
        distance = header["viewDistance"]
        # Shift turns are the container's: nothing changes; a notch away moves 0.06 further.
        page.send("wheel 120 0 s 10 10")
        page.send("wheel 120 0 - 10 10")
        header, _ = page.next_frame(header["frame"])
        self.assertAlmostEqual(header["viewDistance"], distance + 0.06)
        self.assertAlmostEqual(page.last_event("Zoom")["arguments"]["NewDistance"],
                               distance + 0.06)
        # Turns that queue up are summed.
        for _ in range(3):
            page.send("wheel -120 0 - 10 10")
        page.frame_where(lambda h: abs(h["viewDistance"] - (distance - 0.12)) < 1e-9, header)

    def test_pages_of_different_sizes_see_one_drag(self):
        small = self.connect("200 150 2")
        large = self.connect("320 240")
        small_header, image = small.next_frame()
        self.assertEqual((small_header["width"], small_header["height"]), (400, 300))
        self.assertEqual(png_size(image), (400, 300))
        self.assertEqual(small_header["pixelRatio"], 2)
        large_header, _ = large.next_frame()
        longitude = large_header["viewLongitude"]
        large.send("down 0 1 - 160 120")
        large.send("move 1 - 140 120")
        large.send("up 0 0 - 140 120")
        for page, header, size in ((large, large_header, (320, 240)),
                                   (small, small_header, (400, 300))):
            with self.subTest(size=size):
                header, image = page.frame_where(
                    lambda h: h["viewLongitude"] == longitude + 20 and h["encoding"] == "png",
                    header)
                self.assertEqual(png_size(image), size)
                self.assertEqual(page.last_event("Rotate")["arguments"]["NewLongitude"],
                                 longitude + 20)
        # A drag from the other page, at its own size, turns the same graph.
        small.send("down 0 1 - 100 75")
        small.send("move 1 - 100 65")
        small.send("up 0 0 - 100 65")
        large.frame_where(lambda h: h["viewLongitude"] == longitude + 20 and
                          h["viewLatitude"] == large_header["viewLatitude"] + 10, large_header)

    def test_a_page_that_reads_nothing_does_not_hold_up_the_others(self):
        # Large frames into a small receive buffer that nobody reads: the server's sending
        # buffer fills up for that page, while the other page gets each new frame.
        ws = websocket.create_connection(self.socket_url(), timeout=TIMEOUT,
                                         sockopt=((socket.SOL_SOCKET, socket.SO_RCVBUF, 4096),))
        self.addCleanup(ws.close)
        Page(ws).send("size 800 800")
        busy = self.connect("160 120")
        header, _ = busy.next_frame()
        longitude = header["viewLongitude"]
        for step in range(1, 21):
            busy.send("down 0 1 - 80 60")
            busy.send("move 1 - 70 60")
            busy.send("up 0 0 - 70 60")
            header, _ = busy.frame_where(lambda h: h["viewLongitude"] == longitude + 10 * step
                                         and h["encoding"] == "png", header)

    @unittest.skipUnless(NODE, "runs the page's script under node")
    def test_the_page_sends_what_the_server_reads(self):
        _, page_text = self.http_status(self.url)
        script = re.search(r"<script>(.*)</script>", page_text, re.DOTALL).group(1)
        result = subprocess.run([NODE, "-e", PAGE_HARNESS], input=script, capture_output=True,
                                text=True, timeout=TIMEOUT, check=False)
        self.assertEqual(result.returncode, 0, result.stderr)
        sent = json.loads(result.stdout)
        # The page's pixels from the image's corner, and the ratio of 2 with the size; keys the
        # control ignores stay.
        self.assertEqual(sent, [
            "open ws://example:1/socket?token=t", "size 300 200 2", "down 0 1 - 100 100",
            "move 1 - 95 105", "up 0 0 - 95 105", "wheel 120 0 a 50 50",
            "keydown s ArrowLeft", "keydown - \u00e9", "keydown - \U0001F600", "keyup c a"])
        page = self.connect()
        header, _ = page.next_frame()
        latitude, longitude = header["viewLatitude"], header["viewLongitude"]
        for message in sent[1:]:
            page.send(message)
        header, _ = page.frame_where(
            lambda h: (h["width"], h["viewLongitude"]) == (600, longitude + 5), header)
        self.assertEqual(header["viewLatitude"], latitude - 5)

    def test_a_bad_message_closes_only_its_connection(self):
        bad_messages = [
            "", "hello", "move 1 - 10", "move 1 - 10 20 30", "move 8 - 10 20", "move 1 x 10 20",
            "move 1 ss 10 20", "move 1 - 10 99999", "move 1 - 1.5 2", "down 3 1 - 10 20",
            "wheel 40000 0 - 10 20", "size 0 100", "size 5000 100", "size 100", "keydown -",
            "size 100 100 0", "size 3000 100 2", "size 100 100 x",
            "keydown - \x01", "move 1 - 10 20 " + "x" * 300,
        ]
        healthy = self.connect("160 120")
        header, _ = healthy.next_frame()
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
                    ws.shutdown()
        # The other page is still served.
        healthy.send("size 200 150")
        _, image = healthy.frame_where(lambda h: (h["width"], h["height"]) == (200, 150), header)
        self.assertEqual(png_size(image), (200, 150))


@unittest.skipUnless(CLI and websocket, "VORN3D_CLI names the command line; needs python3-websocket")
class ServedEventsTest(unittest.TestCase):
    """The events of the track modes reach the page, with what picking found."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.grid = os.path.join(folder.name, "grid.csv")
        write_grid(self.grid, 30, 30)

    def test_the_pointer_over_the_graph_fires_the_events_of_the_track_mode(self):
        cases = [
            # mode, where (page pixels of a 400 x 300 page), event, arguments to check
            (1, (200, 150), "PlotMouseMove", {"PlotIndex": 1}),
            (1, (8, 8), "PlotAreaMouseMove", {}),
            (0, (200, 150), "PlotAreaMouseMove", {}),
        ]
        for mode, (x, y), name, expected in cases:
            with self.subTest(mode=mode, point=(x, y)):
                server = ServerProcess(self, "--simple", self.grid, "--set", f"TrackMode={mode}")
                page = server.connect("400 300")
                page.next_frame()
                page.send(f"move 0 - {x} {y}")
                event = page.next_event()
                self.assertEqual(event["event"], name)
                for key, value in expected.items():
                    self.assertEqual(event["arguments"][key], value)
                numbers = [v for v in event["arguments"].values() if v is not None]
                self.assertEqual(len(numbers), 8)
                # A press over the graph is a Down event of the same family, Button 1.
                page.send(f"down 0 1 - {x} {y}")
                event = page.next_event()
                self.assertEqual(event["event"], name.replace("Move", "Down"))
                self.assertEqual(event["arguments"]["Button"], 1)
                server.stop()


@unittest.skipUnless(CLI, "VORN3D_CLI names the vorn3d command line")
class ServeArgumentsTest(unittest.TestCase):
    def test_help_describes_the_options(self):
        result = subprocess.run([CLI, "serve", "--help"], capture_output=True, text=True,
                                timeout=TIMEOUT, check=False)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.startswith("usage: vorn3d serve"))
        for option in ("--port N", "--bind ADDR", "--simple Z"):
            self.assertIn("\n  " + option, result.stdout)

    def test_a_stop_signal_at_once_after_the_address_ends_the_server_cleanly(self):
        # A script reads the address and may stop the server before it has served anything.
        for signal_number in (signal.SIGTERM, signal.SIGINT) * 5:
            with self.subTest(signal=signal_number):
                process = subprocess.Popen([CLI, "serve", "--port", "0"], stdout=subprocess.PIPE,
                                           stderr=subprocess.PIPE, text=True)
                try:
                    self.assertRegex(process.stdout.readline(), r"^http://127\.0\.0\.1:")
                    process.send_signal(signal_number)
                    self.assertEqual(process.wait(TIMEOUT), 0, process.stderr.read())
                finally:
                    end_child(process)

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


@unittest.skipUnless(vorn3d and websocket, "needs the vorn3d module and python3-websocket")
class GraphServeTest(unittest.TestCase):
    """Graph.serve(): a script's graph served from a thread of its own while the script uses it."""

    def graph(self):
        graph = vorn3d.Graph()
        i, j = np.mgrid[0:20, 0:20]
        graph.Plot3DSimpleSurface(np.sin(i / 4) + np.cos(j / 5))
        self.addCleanup(graph.stop_serving)
        return graph

    def connect(self, url, size):
        base, token = url.split("/?token=")
        ws = websocket.create_connection(base.replace("http://", "ws://") + "/socket?token=" +
                                         token, timeout=TIMEOUT)
        self.addCleanup(ws.close)
        page = Page(ws)
        page.send("size " + size)
        return page

    def assert_refused(self, url):
        with self.assertRaises(urllib.error.URLError):
            urllib.request.urlopen(url, timeout=TIMEOUT)

    def drag(self, page, dx, dy):
        page.send("down 0 1 - 100 100")
        page.send(f"move 1 - {100 + dx} {100 + dy}")
        page.send(f"up 0 0 - {100 + dx} {100 + dy}")

    def test_serve_gives_the_pages_address_until_stopped(self):
        graph = self.graph()
        url = graph.serve()
        self.assertRegex(url, r"^http://127\.0\.0\.1:\d+/\?token=[0-9a-f]{32}$")
        # Serving already: the same address.
        self.assertEqual(graph.serve(), url)
        with urllib.request.urlopen(url, timeout=TIMEOUT) as response:
            self.assertIn("new WebSocket", response.read().decode())
        page = self.connect(url, "320 240")
        _, image = page.next_frame()
        self.assertEqual(png_size(image), (320, 240))
        graph.stop_serving()
        graph.stop_serving()
        self.assert_refused(url)
        # Served anew, at another address; the graph is the one it was.
        again = graph.serve(port=0, bind="127.0.0.1")
        self.assertNotEqual(again, url)
        page = self.connect(again, "200 150")
        header, _ = page.next_frame()
        self.assertEqual(header["viewLatitude"], graph.ViewLatitude)

    def test_a_drag_in_a_page_turns_the_graph_that_python_sees_and_fires_its_handlers(self):
        graph = self.graph()
        rotations = []
        graph.connect("Rotate", lambda latitude, longitude: rotations.append((latitude,
                                                                              longitude)))
        page = self.connect(graph.serve(), "200 200")
        header, _ = page.next_frame()
        latitude, longitude = graph.ViewLatitude, graph.ViewLongitude
        self.drag(page, -30, 20)
        page.frame_where(lambda h: h["viewLongitude"] == longitude + 30 and
                         h["encoding"] == "png", header)
        self.assertEqual((graph.ViewLatitude, graph.ViewLongitude),
                         (latitude - 20, longitude + 30))
        self.assertEqual(rotations[-1], (latitude - 20, longitude + 30))

    def test_a_handler_that_gives_up_the_interpreter_keeps_the_script_out_of_the_pass(self):
        # The handler sleeps, so Python hands the GIL to the script's thread; the script's call
        # on the graph must wait until the server's pass is over.
        graph = self.graph()
        inside = threading.Event()
        left = threading.Event()

        def on_rotate(latitude, longitude):
            if not left.is_set():
                inside.set()
                time.sleep(0.3)
                left.set()

        graph.connect("Rotate", on_rotate)
        page = self.connect(graph.serve(), "200 200")
        page.next_frame()
        self.drag(page, -10, 0)
        self.assertTrue(inside.wait(TIMEOUT), "the drag fired no Rotate")
        graph.Caption = "set while a page drags"
        self.assertTrue(left.is_set(), "the script's call ran inside the server's pass")
        self.assertEqual(graph.Caption, "set while a page drags")

    def test_show_copies_a_served_graph_between_passes_and_the_page_is_served_meanwhile(self):
        # The handler sleeps inside the server's pass, then changes the caption: a copy made
        # in the middle of the pass would still have the old one.
        graph = self.graph()
        inside = threading.Event()

        def on_rotate(latitude, longitude):
            if not inside.is_set():
                inside.set()
                time.sleep(0.3)
                graph.Caption = "after the pass"

        graph.connect("Rotate", on_rotate)
        page = self.connect(graph.serve(), "200 200")
        header, _ = page.next_frame()
        self.drag(page, -10, 0)
        self.assertTrue(inside.wait(TIMEOUT), "the drag fired no Rotate")
        with tempfile.TemporaryDirectory() as folder:
            copy = os.path.join(folder, "copy.vorn")
            opened = os.path.join(folder, "opened")
            closing = os.path.join(folder, "closing")
            # The window stays open until the test has seen a frame drawn meanwhile.
            script = (f'cp "$1" {copy}; touch {opened}\n'
                      f'while [ ! -e {closing} ]; do sleep 0.05; done\n')
            shown = threading.Thread(target=show_with_viewer, args=(graph, script, folder))
            shown.start()
            try:
                deadline = time.monotonic() + TIMEOUT
                while not os.path.exists(opened) and time.monotonic() < deadline:
                    time.sleep(0.02)
                self.assertTrue(os.path.exists(opened), "the viewer was not started")
                self.drag(page, 20, 0)
                longitude = graph.ViewLongitude
                page.frame_where(lambda h: h["viewLongitude"] == longitude, header)
            finally:
                open(closing, "w").close()
                shown.join(TIMEOUT)
            copied = vorn3d.Graph()
            copied.load(copy)
            self.assertEqual(copied.Caption, "after the pass")

    def test_a_key_that_types_a_character_fires_key_press_with_it_as_in_the_qt_host(self):
        graph = self.graph()
        typed = []
        all_typed = threading.Event()

        def pressed(character):
            typed.append(character)
            if len(typed) == 4:
                all_typed.set()

        graph.connect("KeyPress", pressed)
        page = self.connect(graph.serve(), "100 100")
        page.next_frame()
        # The first UTF-16 unit of each, as the Qt host passes it; the name of a key that types
        # nothing fires none.
        for key in ["a", "Enter", "\u00e9", "\u20ac", "\U0001F600"]:
            page.send("keydown - " + key)
        self.assertTrue(all_typed.wait(TIMEOUT), typed)
        self.assertEqual([c & 0xFFFF for c in typed], [0x61, 0xE9, 0x20AC, 0xD83D])

    def test_a_handler_of_a_pages_event_cannot_stop_the_serving_it_runs_in(self):
        graph = self.graph()
        refusals = []

        def stop(*values):
            try:
                graph.stop_serving()
            except RuntimeError as error:
                refusals.append(str(error))

        graph.connect("Zoom", stop)
        url = graph.serve()
        page = self.connect(url, "100 100")
        header, _ = page.next_frame()
        page.send("wheel 120 0 - 10 10")
        page.next_frame(header["frame"])
        self.assertEqual(len(refusals), 1)
        self.assertIn("from a handler of an event that a page fired", refusals[0])
        # The script's own thread may; the graph still serves until then.
        self.assertEqual(graph.serve(), url)
        graph.stop_serving()
        self.assert_refused(url)

    def test_python_changes_reach_the_pages_and_python_draws_while_pages_drag(self):
        graph = self.graph()
        page = self.connect(graph.serve(), "160 120")
        header, _ = page.next_frame()
        graph.ViewLatitude = 10
        header, _ = page.frame_where(lambda h: h["viewLatitude"] == 10, header)
        longitude = graph.ViewLongitude
        # Drags from the page and pictures drawn by the script at another size, at the same
        # time: each picture is whole and of its own size, and every drag counts.
        for _ in range(5):
            self.drag(page, -10, 0)
            pixels = graph.image(100, 80, antialias=1)
            self.assertEqual(pixels.shape, (80, 100, 4))
            self.assertGreater(len(np.unique(pixels.reshape(-1, 4), axis=0)), 10)
        _, image = page.frame_where(lambda h: h["viewLongitude"] == longitude + 50 and
                                    h["encoding"] == "png", header)
        self.assertEqual(png_size(image), (160, 120))
        self.assertEqual(graph.ViewLongitude, longitude + 50)

    def test_the_script_and_the_pages_draw_in_turn_at_one_size(self):
        # At one size the graph keeps its GL contexts: each thread must leave them to the other.
        graph = self.graph()
        graph.image(200, 150, antialias=1)
        page = self.connect(graph.serve(), "200 150")
        header, image = page.next_frame()
        self.assertEqual(png_size(image), (200, 150))
        longitude = graph.ViewLongitude
        for turn in range(1, 3):
            pixels = graph.image(200, 150, antialias=1)
            self.assertGreater(len(np.unique(pixels.reshape(-1, 4), axis=0)), 10)
            self.drag(page, -10, 0)
            header, _ = page.frame_where(lambda h: h["viewLongitude"] == longitude + 10 * turn and
                                         h["encoding"] == "png", header)

    def test_a_notebook_shows_the_live_page_while_serving_and_the_picture_otherwise(self):
        graph = self.graph()
        self.assertIsNone(graph._repr_html_())
        self.assertEqual(graph._repr_png_()[:8], b"\x89PNG\r\n\x1a\n")
        url = graph.serve()
        html = graph._repr_html_()
        self.assertIn(f'<iframe src="{url}"', html)
        # The frame holds the graph at the size last drawn, and the page's status line below.
        self.assertIn('width="640" height="501"', html)
        graph.image(300, 200, antialias=1)
        self.assertIn('width="300" height="221"', graph._repr_html_())
        # The page lets a notebook frame it; it still needs the token.
        with urllib.request.urlopen(url, timeout=TIMEOUT) as response:
            self.assertIn("frame-ancestors *", response.headers["Content-Security-Policy"])
        graph.stop_serving()
        self.assertIsNone(graph._repr_html_())

    def test_unusable_arguments_are_refused(self):
        graph = self.graph()
        taken = graph.serve()
        port = int(taken.split(":")[2].split("/")[0])
        other = self.graph()
        cases = [
            ({"port": 70000}, ValueError, "port"),
            ({"port": -1}, ValueError, "port"),
            ({"bind": "nowhere"}, ValueError, "not an IP address: nowhere"),
            ({"port": port}, RuntimeError, "cannot listen"),
        ]
        for arguments, error, message in cases:
            with self.subTest(arguments=arguments):
                with self.assertRaisesRegex(error, message):
                    other.serve(**arguments)
                self.assertIsNone(other._repr_html_())

    def test_a_graph_that_goes_away_stops_serving(self):
        graph = vorn3d.Graph()
        url = graph.serve()
        page = self.connect(url, "100 100")
        page.next_frame()
        del graph
        gc.collect()
        self.assert_refused(url)

    def test_a_handler_that_lets_its_graph_go_stops_the_serving_safely(self):
        # The graph goes on the server's own thread, in a page's event handler: by the last
        # reference dropped, or by a collection of the garbage cycle that holds it. A child
        # interpreter, so that a process that aborts fails this test alone.
        drops = {
            "the last reference": "holder.clear()",
            "a garbage cycle collected": "holder.append(holder); holder = None",
        }
        script = ("import gc, sys, vorn3d\n"
                  "holder = [vorn3d.Graph()]\n"
                  "print(holder[0].serve(), flush=True)\n"
                  "def rotated(*values):\n"
                  "    global holder\n"
                  "    {drop}\n"
                  "    gc.collect()\n"
                  "    print('dropped', flush=True)\n"
                  "holder[0].connect('Rotate', rotated)\n"
                  "sys.stdin.readline()\n"
                  "gc.collect()\n"
                  "print('done', flush=True)\n")
        for name, drop in drops.items():
            with self.subTest(drop=name):
                process = subprocess.Popen([sys.executable, "-c", script.format(drop=drop)],
                                           stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                           text=True)
                try:
                    url = read_line(process).strip()
                    page = self.connect(url, "200 200")
                    page.next_frame()
                    self.drag(page, -10, 0)
                    self.assertEqual(read_line(process), "dropped\n")
                    # A collected graph stops serving: the page is closed, not left waiting.
                    closed = (websocket.WebSocketConnectionClosedException, ConnectionError)
                    with self.assertRaises(closed):
                        while True:
                            page.next_frame()
                    self.assert_refused(url)
                    process.stdin.write("\n")
                    process.stdin.flush()
                    self.assertEqual(read_line(process), "done\n")
                    self.assertEqual(process.wait(TIMEOUT), 0)
                finally:
                    end_child(process)

    def test_the_interpreter_exits_while_serving_with_a_page_connected(self):
        script = ("import sys, vorn3d\n"
                  "graph = vorn3d.Graph()\n"
                  "print(graph.serve(), flush=True)\n"
                  "sys.stdin.readline()\n")
        process = subprocess.Popen([sys.executable, "-c", script], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, text=True)
        try:
            url = process.stdout.readline().strip()
            page = self.connect(url, "100 100")
            page.next_frame()
            process.stdin.write("\n")
            process.stdin.flush()
            self.assertEqual(process.wait(TIMEOUT), 0)
        finally:
            end_child(process)


if __name__ == "__main__":
    unittest.main()
