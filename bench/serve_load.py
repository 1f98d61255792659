"""Load on `vorn3d serve`: several pages drag one graph at once on the loopback and each measures
its frame latency (a mouse move sent to the first frame received that shows it) and the frames
per second it receives.

usage: bench/serve_load.py VORN3D [--clients N] [--seconds S] [--size WxH]

The clients are WebSocket connections speaking the page's protocol (the messages its script
sends), not browsers: eight headless chromiums would measure their own JPEG/PNG decoding and
the machine's load more than the server. Every client presses the left button at the same
point, then moves along one row, one move at a time: it sends the next move when a frame shows
its last one. A drag turns the view a degree a pixel, so a frame's longitude names the last
move the server applied: the moves' x positions run through 300 values given out in sending
order, and a frame that shows a move sent at or after a client's own shows the client's too."""
import argparse
import itertools
import json
import math
import os
import select
import statistics
import subprocess
import tempfile
import threading
import time

import websocket  # python3-websocket

TIMEOUT = 20
LANES = 300  # distinct x positions; fewer than the 360 degrees a longitude tells apart


class Moves:
    """The moves of all clients in sending order: each gets the next number and the time it
    was sent, and its x position is the number's lane."""

    def __init__(self, x0):
        self.x0 = x0
        self.lock = threading.Lock()
        self.numbers = itertools.count()
        self.sent_at = {}
        self.last = -1

    def send(self, ws, y):
        with self.lock:
            number = next(self.numbers)
            ws.send(f"move 1 - {self.x0 + 1 + number % LANES} {y}")
            self.sent_at[number] = time.perf_counter()
            self.last = number
            return number

    def shown(self, longitude_turned):
        """The number of the newest move whose lane gives this turn of the longitude (the
        longitude at the press minus the frame's), or None."""
        lane = round(longitude_turned) % 360 - 1
        if not 0 <= lane < LANES:
            return None
        with self.lock:
            newest = self.last
        number = newest - (newest - lane) % LANES
        return number if number >= 0 else None


def frames(ws):
    """The headers of the frames arriving on ws, each once its image has arrived too."""
    header = None
    while True:
        message = ws.recv()
        if isinstance(message, bytes):
            if header is not None:
                yield header
            header = None
        elif message:
            decoded = json.loads(message)
            header = decoded if "frame" in decoded else header
        else:
            raise RuntimeError("the server closed the connection")


class Client(threading.Thread):
    def __init__(self, url, size, moves, start, stop):
        super().__init__(daemon=True)
        self.ws = websocket.create_connection(url, timeout=TIMEOUT)
        self.size, self.moves, self.start_drag, self.stop = size, moves, start, stop
        self.latencies = []
        self.frame_times = []
        self.error = None

    def run(self):
        try:
            self.drag()
        except Exception as error:  # reported by main
            self.error = error
        finally:
            self.ws.close()

    def drag(self):
        width, height = self.size
        self.ws.send(f"size {width} {height}")
        incoming = frames(self.ws)
        pressed_longitude = next(h for h in incoming
                                 if (h["width"], h["height"]) == self.size)["viewLongitude"]
        y = height // 2
        self.ws.send(f"down 0 1 - {self.moves.x0} {y}")
        self.start_drag.wait()
        while not self.stop.is_set():
            mine = self.moves.send(self.ws, y)
            for header in incoming:
                self.frame_times.append(time.perf_counter())
                shown = self.moves.shown(pressed_longitude - header["viewLongitude"])
                if shown is not None and shown >= mine:
                    self.latencies.append(self.frame_times[-1] - self.moves.sent_at[mine])
                    break
        self.ws.send(f"up 0 0 - {self.moves.x0} {y}")


def write_data(folder):
    path = os.path.join(folder, "z100.csv")
    with open(path, "w", encoding="ascii") as out:
        for i in range(100):
            out.write(",".join(f"{0.5 + 0.4 * math.sin(i * 0.12) * math.cos(j * 0.18):.6f}"
                               for j in range(100)) + "\n")
    return path


def start_server(vorn3d, data):
    environment = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    # The default address, 127.0.0.1: the load stays on this machine.
    server = subprocess.Popen([vorn3d, "serve", "--simple", data, "--port", "0"],
                              stdout=subprocess.PIPE, text=True, env=environment)
    ready, _, _ = select.select([server.stdout], [], [], TIMEOUT)
    url = server.stdout.readline().strip() if ready else ""
    if not url.startswith("http://127.0.0.1:"):
        server.kill()
        raise SystemExit(f"the server printed no loopback address: {url!r}")
    base, token = url.split("/?token=")
    return server, base.replace("http://", "ws://") + "/socket?token=" + token


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def latency_line(name, latencies):
    ms = [v * 1e3 for v in latencies]
    return (f"{name}: {len(ms)} moves shown, latency p50 {percentile(ms, 0.5):.0f} ms, "
            f"p90 {percentile(ms, 0.9):.0f} ms, p99 {percentile(ms, 0.99):.0f} ms")


def load_average():
    return "/".join(f"{v:.1f}" for v in os.getloadavg())


def measure(vorn3d, count, seconds, size):
    load_before = load_average()
    with tempfile.TemporaryDirectory() as folder:
        server, url = start_server(vorn3d, write_data(folder))
        try:
            moves = Moves(x0=size[0] // 4)
            start, stop = threading.Event(), threading.Event()
            clients = [Client(url, size, moves, start, stop) for _ in range(count)]
            for client in clients:
                client.start()
            # Every press has reached the server before the first move: a press restarts the
            # drag where it is.
            time.sleep(1)
            start.set()
            began = time.perf_counter()
            time.sleep(seconds)
            stop.set()
            for client in clients:
                client.join(TIMEOUT)
            elapsed = time.perf_counter() - began
        finally:
            server.terminate()
            server.wait(TIMEOUT)
    failed = [c.error for c in clients if c.error or c.is_alive()]
    if failed:
        raise SystemExit(f"{len(failed)} clients failed: {failed[0]}")
    print(f"serve load: {count} clients dragging for {seconds} s at {size[0]}x{size[1]}, "
          f"100x100 surface; load average {load_before} before, {load_average()} after "
          f"on {os.cpu_count()} cores")
    for index, client in enumerate(clients):
        print(f"  {latency_line(f'client {index + 1}', client.latencies)}, "
              f"{len(client.frame_times) / elapsed:.1f} frames/s")
    print("  " + latency_line("all", [v for c in clients for v in c.latencies]))
    print(f"  frames/s per client: median "
          f"{statistics.median(len(c.frame_times) / elapsed for c in clients):.1f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("vorn3d")
    parser.add_argument("--clients", type=int, default=8, choices=range(1, 17),
                        metavar="N (1-16)")
    parser.add_argument("--seconds", type=int, default=30, choices=range(1, 121),
                        metavar="S (1-120)")
    parser.add_argument("--size", default="640x480")
    arguments = parser.parse_args()
    size = tuple(int(v) for v in arguments.size.split("x"))
    measure(arguments.vorn3d, arguments.clients, arguments.seconds, size)


if __name__ == "__main__":
    main()
