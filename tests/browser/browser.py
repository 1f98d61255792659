"""Runs `vorn3d serve` and opens its page in headless chromium driven by Selenium, for the
browser tests and the guide's screenshot. A page reads the frame headers that its socket
received from the browser's own network log, so nothing is added to the page."""
import json
import os
import select
import shutil
import subprocess
import tempfile
import time

TIMEOUT = 20
CHROMIUM = shutil.which("chromium")
CHROMEDRIVER = shutil.which("chromedriver")

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
except ImportError:  # python3-selenium
    webdriver = None


def missing_browser():
    """Why the browser tests cannot run here, or None when they can."""
    missing = [name for name, found in (("chromium", CHROMIUM), ("chromedriver", CHROMEDRIVER),
                                        ("python3-selenium", webdriver)) if not found]
    return "needs " + ", ".join(missing) + " (scripts/install-deps)" if missing else None


def require(missing):
    """Skips the calling test module for the reason `missing`, unless it is None; under CI,
    which installs everything the tests need, fails it instead."""
    if not missing:
        return
    import pytest

    if os.environ.get("CI", "").lower() not in ("", "0", "false"):
        pytest.fail(f"the browser tests cannot run: {missing}", pytrace=False)
    pytest.skip(missing, allow_module_level=True)


def wait_until(condition, what, timeout=TIMEOUT):
    """The first true value of condition(), polled until `timeout` seconds have passed."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"waited {timeout} s for {what}")
        time.sleep(0.05)


class Server:
    """`vorn3d serve ARGUMENTS --port 0` on 127.0.0.1, stopped by close()."""

    def __init__(self, cli, *arguments):
        self.errors = tempfile.TemporaryFile(mode="w+")
        # Off-screen OpenGL needs no display; leaving DISPLAY out keeps EGL off any X server.
        environment = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        self.process = subprocess.Popen([cli, "serve", *arguments, "--port", "0"],
                                        stdout=subprocess.PIPE, stderr=self.errors, text=True,
                                        env=environment)
        ready, _, _ = select.select([self.process.stdout], [], [], TIMEOUT)
        self.url = self.process.stdout.readline().strip() if ready else ""
        if not self.url.startswith("http://127.0.0.1:"):
            self.close()
            raise AssertionError(f"the server printed no address: {self.url!r} {self.stderr()}")
        self.base, self.token = self.url.split("/?token=")

    def stderr(self):
        self.errors.seek(0)
        return self.errors.read()

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()
        self.errors.close()


def start_chromium(width, height, ratio=1, network_log=True):
    """Headless chromium whose window's page area is `width` x `height` CSS pixels, with
    `ratio` device pixels to a CSS pixel."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    options.add_argument("--headless=new")
    options.add_argument(f"--window-size={width},{height}")
    options.add_argument(f"--force-device-scale-factor={ratio}")
    # As root (CI) chromium runs only without its sandbox; /dev/shm of a container is small.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_argument("--disable-dev-shm-usage")
    # The network log carries the socket's messages, both ways.
    if network_log:
        options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.set_page_load_timeout(TIMEOUT)
    driver.set_script_timeout(TIMEOUT)
    # The window's frame takes some of --window-size: make the page area the size asked for.
    inner = driver.execute_script("return [window.innerWidth, window.innerHeight]")
    outer = driver.get_window_size()
    driver.set_window_size(outer["width"] + width - inner[0], outer["height"] + height - inner[1])
    return driver


class Page:
    """The server's page in one chromium window: its image, its status line, the frames it
    received (their JSON headers, oldest first) and the graph's events."""

    def __init__(self, url, width=640, height=480, ratio=1, first_script=None, network_log=True):
        """`first_script` runs in the page before the page's own script. Without the network
        log (which holds every image the page receives) nothing is collected."""
        self.driver = start_chromium(width, height, ratio, network_log)
        self.headers = []
        self.events = []
        self.sent = []
        # The HTTP status of every document loaded, by its address.
        self.statuses = {}
        try:
            if first_script:
                self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                            {"source": first_script})
            self.driver.get(url)
        except Exception:
            self.close()
            raise

    def close(self):
        self.driver.quit()

    def read_log(self):
        """Collects the socket messages and document statuses logged since the last call."""
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            method, params = message["method"], message["params"]
            if method == "Network.responseReceived" and params["type"] == "Document":
                response = params["response"]
                self.statuses[response["url"]] = response["status"]
            elif method.startswith("Network.webSocketFrame"):
                frame = params["response"]
                if frame["opcode"] != 1:
                    continue
                if method == "Network.webSocketFrameReceived":
                    received = json.loads(frame["payloadData"])
                    # The graph's events come between the frames.
                    if received.get("type") == "event":
                        self.events.append(received)
                    else:
                        self.headers.append(received)
                elif method == "Network.webSocketFrameSent":
                    self.sent.append(frame["payloadData"])

    def wait_for_latest(self, condition, what):
        """Waits until the newest frame received satisfies condition and the page shows it;
        returns its header."""

        def shown():
            self.read_log()
            header = self.headers[-1] if self.headers else None
            return header if header and condition(header) and self.shows(header) else None

        return wait_until(shown, what)

    def image(self):
        return self.driver.find_element(By.ID, "frame")

    def status(self):
        return self.driver.find_element(By.ID, "status").text

    def image_size(self):
        """The image's size in device pixels, as the page asks the server for it."""
        return tuple(self.driver.execute_script(
            "const box = document.getElementById('frame').getBoundingClientRect();"
            "const ratio = window.devicePixelRatio || 1;"
            "return [Math.round(box.width * ratio), Math.round(box.height * ratio)];"))

    def wait_until_shown(self):
        """Waits until the page shows a frame drawn at its size and returns its header."""
        size = self.image_size()
        return self.wait_for_latest(lambda h: (h["width"], h["height"]) == size,
                                    f"a frame of {size}")

    def shows(self, header):
        """Whether the status line names the frame of `header` and the image has loaded."""
        expected = (f"frame {header['frame']}: latitude {header['viewLatitude']:g}, "
                    f"longitude {header['viewLongitude']:g}")
        return self.status().startswith(expected) and self.driver.execute_script(
            "const f = document.getElementById('frame'); return f.complete && f.naturalWidth > 0")

    def wait_for_event(self, name):
        """The first event `name` not yet collected when called."""
        start = len(self.events)

        def arrived():
            self.read_log()
            return next((e for e in self.events[start:] if e["event"] == name), None)

        return wait_until(arrived, f"the event {name}")

    def shown_events(self):
        """The lines of the page's list of the last events, newest first."""
        return [line.text for line in self.driver.find_elements(By.CSS_SELECTOR, "#events li")]

    def drag(self, steps, modifier=None):
        """A left-button drag from the image's centre through `steps` (offsets from the last
        point, in CSS pixels), with a modifier key held throughout."""
        actions = ActionChains(self.driver, duration=0)
        if modifier:
            actions.key_down(modifier)
        image = self.image()
        actions.move_to_element(image).click_and_hold()
        # Each point from the image's centre: chromedriver moves by an offset from the last point
        # wrongly inside a frame (by the frame's own offset).
        x = y = 0
        for dx, dy in steps:
            x, y = x + dx, y + dy
            actions.move_to_element_with_offset(image, x, y)
        actions.release()
        if modifier:
            actions.key_up(modifier)
        actions.perform()

    def screenshot(self):
        """The image element's pixels as PNG bytes."""
        return self.image().screenshot_as_png
