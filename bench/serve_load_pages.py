"""Load on `vorn3d serve` from real pages: several headless chromiums open the served page on the
loopback and drag one graph at once, as fast as chromedriver moves their mice. Each page records
with the wall clock when its script sent each move and when each frame had arrived whole. The
latency of a move runs from sending it to the first frame its page received that shows it.

usage: bench/serve_load_pages.py VORN3D [--pages N] [--seconds S]

Every page presses the left button at the same point and then moves through positions numbered
in one sequence for all pages (offsets right of and above or below the press, all different).
A drag turns the view a degree a pixel, so a frame's angles name the last move the server
applied, and a frame that shows a move sent at or after a page's own shows that one too."""
import argparse
import bisect
import itertools
import os
import statistics
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "browser"))
import browser  # noqa: E402
from serve_load import latency_line, load_average, write_data  # noqa: E402

X_LANES, Y_LANES = 300, 60
BATCH = 20  # moves per chromedriver call

# Records, in the page, the press and the moves its script sends and the frames it receives.
RECORDER = """
window.loadRecord = { press: null, moves: [], frames: [] };
const NativeSocket = window.WebSocket;
const clock = () => performance.timeOrigin + performance.now();
window.WebSocket = class extends NativeSocket {
  constructor(...args) {
    super(...args);
    let header = null;
    this.addEventListener("message", (message) => {
      if (typeof message.data === "string") {
        const parsed = JSON.parse(message.data);
        if (parsed.type === "frame") header = parsed;
      } else if (header) {
        loadRecord.frames.push([clock(), header.viewLatitude, header.viewLongitude]);
        header = null;
      }
    });
  }
  send(text) {
    const fields = text.split(" ");
    if (fields[0] === "down")
      loadRecord.press = [Number(fields[4]), Number(fields[5])];
    else if (fields[0] === "move" && fields[1] === "1")
      loadRecord.moves.push([clock(), Number(fields[3]), Number(fields[4])]);
    super.send(text);
  }
};
"""


def offset(number):
    """Where move `number` goes from the press: right, and up or down."""
    return 1 + number % X_LANES, (number // X_LANES) % Y_LANES - Y_LANES // 2


class PageDragger(threading.Thread):
    def __init__(self, url, numbers, pressed, go, stop):
        super().__init__(daemon=True)
        self.page = browser.Page(url, first_script=RECORDER, network_log=False)
        browser.wait_until(lambda: self.page.status().startswith("frame "), "the first frame")
        self.numbers, self.pressed, self.go, self.stop = numbers, pressed, go, stop
        self.record = None
        self.error = None

    def run(self):
        try:
            self.drag()
            self.record = self.page.driver.execute_script("return loadRecord")
        except Exception as error:  # reported by measure
            self.error = error
        finally:
            self.page.close()
            # A page that failed before its press must not keep the others waiting.
            self.pressed.release()

    def drag(self):
        image = self.page.image()
        start = -image.size["width"] // 4
        actions = browser.ActionChains(self.page.driver, duration=0)
        actions.move_to_element_with_offset(image, start, 0).click_and_hold().perform()
        self.pressed.release()
        self.go.wait()
        while not self.stop.is_set():
            actions = browser.ActionChains(self.page.driver, duration=0)
            for number in itertools.islice(self.numbers, BATCH):
                dx, dy = offset(number)
                actions.move_to_element_with_offset(image, start + dx, dy)
            actions.perform()
        browser.ActionChains(self.page.driver, duration=0).release().perform()


def page_latencies(records):
    """Per page, the latency in seconds of each move of its that a frame showed."""
    press = records[0]["press"]
    # The first frames come before any move, at the view of the press.
    _, latitude, longitude = records[0]["frames"][0]
    sent = {}  # a move's offset from the press -> the times pages sent a move there
    for record in records:
        assert record["press"] == press, "the pages pressed at different points"
        for at, x, y in record["moves"]:
            sent.setdefault((x - press[0], y - press[1]), []).append(at)
    for times in sent.values():
        times.sort()
    result = []
    for record in records:
        # Each frame with the sending time of the newest move it shows.
        frames = []
        for at, frame_latitude, frame_longitude in record["frames"]:
            key = (round(longitude - frame_longitude) % 360, round(latitude - frame_latitude))
            times = sent.get(key, [])
            index = bisect.bisect_right(times, at)
            if index:
                frames.append((at, times[index - 1]))
        arrivals = [at for at, _ in frames]
        shown = []
        for at, _, _ in record["moves"]:
            first = next((arrived for arrived, move in frames[bisect.bisect_left(arrivals, at):]
                          if move >= at), None)
            if first is not None:
                shown.append((first - at) / 1e3)
        result.append(shown)
    return result


def measure(vorn3d, count, seconds):
    load_before = load_average()
    with tempfile.TemporaryDirectory() as folder:
        server = browser.Server(vorn3d, "--simple", write_data(folder))
        try:
            numbers = itertools.count()
            pressed, go, stop = threading.Semaphore(0), threading.Event(), threading.Event()
            draggers = [PageDragger(server.url, numbers, pressed, go, stop)
                        for _ in range(count)]
            for dragger in draggers:
                dragger.start()
            for _ in draggers:
                pressed.acquire(timeout=browser.TIMEOUT)
            # Every press has reached the server before the first move: a press restarts the
            # drag where it is.
            time.sleep(1)
            go.set()
            began = time.time() * 1e3
            time.sleep(seconds)
            stop.set()
            ended = time.time() * 1e3
            for dragger in draggers:
                dragger.join(2 * browser.TIMEOUT)
        finally:
            server.close()
    failed = [d.error for d in draggers if d.error or d.record is None]
    if failed:
        raise SystemExit(f"{len(failed)} pages failed: {failed[0]}")
    records = [d.record for d in draggers]
    latencies = page_latencies(records)
    print(f"serve load from pages: {count} headless chromiums dragging for {seconds} s at "
          f"640x480, 100x100 surface; load average {load_before} before, {load_average()} "
          f"after on {os.cpu_count()} cores")
    rates = []
    for index, (record, shown) in enumerate(zip(records, latencies)):
        frames = sum(began <= at <= ended for at, _, _ in record["frames"])
        rates.append(frames * 1e3 / (ended - began))
        print(f"  {latency_line(f'page {index + 1}', shown)} of {len(record['moves'])} sent, "
              f"{rates[-1]:.1f} frames/s")
    print("  " + latency_line("all", [v for shown in latencies for v in shown]))
    print(f"  frames/s per page: median {statistics.median(rates):.1f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("vorn3d")
    parser.add_argument("--pages", type=int, default=8, choices=range(1, 9), metavar="N (1-8)")
    parser.add_argument("--seconds", type=int, default=30, choices=range(1, 61),
                        metavar="S (1-60)")
    arguments = parser.parse_args()
    missing = browser.missing_browser()
    if missing:
        raise SystemExit(f"serve_load_pages: {missing}")
    measure(arguments.vorn3d, arguments.pages, arguments.seconds)


if __name__ == "__main__":
    main()
