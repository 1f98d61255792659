"""`vorn3d serve` in a real browser: headless chromium opens the page, drags and turns the wheel
with the mouse as a user does, and the graph turns and zooms as it does in the Qt host."""
import io
import os

import pytest

import browser

CLI = os.environ.get("VORN3D_CLI")
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hill.csv")

missing = browser.missing_browser() or (None if CLI else "VORN3D_CLI names vorn3d")
if missing:
    # CI installs the browser: there a missing one is a fault, not a reason to skip.
    if os.environ.get("CI", "").lower() not in ("", "0", "false"):
        pytest.fail(f"the browser tests cannot run: {missing}", pytrace=False)
    pytest.skip(missing, allow_module_level=True)

from PIL import Image, ImageChops  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402


@pytest.fixture
def server():
    running = browser.Server(CLI, "--simple", DATA)
    yield running
    running.close()


@pytest.fixture
def open_page(server):
    """Opens the server's page in a chromium of its own and waits for its first frame."""
    pages = []

    def open_one(width=640, height=480):
        page = browser.Page(server.url, width, height)
        pages.append(page)
        page.wait_until_shown()
        return page

    yield open_one
    for page in pages:
        page.close()


def changed_fraction(before, after):
    """The fraction of pixels that differ by more than 16 in a channel between two PNGs."""
    a = Image.open(io.BytesIO(before)).convert("RGB")
    b = Image.open(io.BytesIO(after)).convert("RGB")
    assert a.size == b.size
    difference = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v > 16 else 0)
    return difference.histogram()[255] / (a.size[0] * a.size[1])


def view(header):
    return header["viewLatitude"], header["viewLongitude"], header["viewDistance"]


def drag(page, steps, modifier=None):
    """A left-button drag from the image's centre through `steps` (offsets from the last
    point), with a modifier key held throughout."""
    actions = ActionChains(page.driver, duration=0)
    if modifier:
        actions.key_down(modifier)
    actions.move_to_element(page.image()).click_and_hold()
    for dx, dy in steps:
        actions.move_by_offset(dx, dy)
    actions.release()
    if modifier:
        actions.key_up(modifier)
    actions.perform()


def wait_for_view(page, latitude, longitude, distance):
    """The newest frame once it is at this view and the page shows it."""
    return page.wait_for_latest(
        lambda h: h["viewLatitude"] == latitude and h["viewLongitude"] == longitude and
        abs(h["viewDistance"] - distance) < 1e-9, f"a frame at {latitude}, {longitude}, {distance}")


def wait_for_new_image(page, before):
    """Waits until the page's image differs from the screenshot `before` in a visible part."""
    browser.wait_until(lambda: changed_fraction(before, page.screenshot()) > 0.02,
                       "the image to change")


# What a drag does in the Qt host's tests: a degree a pixel (to the left raises the longitude,
# down lowers the latitude), Alt moves the eye one unit away for 24 pixels up, Shift pans.
DRAGS = [
    ("rotate", None, [(-10, 10)] * 3, (-30, 30, 0)),
    ("zoom", Keys.ALT, [(0, -8)] * 3, (0, 0, 1)),
    ("pan", Keys.SHIFT, [(10, 0)] * 3, (0, 0, 0)),
]


@pytest.mark.parametrize("kind, modifier, steps, change", DRAGS, ids=[d[0] for d in DRAGS])
def test_a_drag_changes_the_view_as_in_the_qt_host_and_the_image(open_page, kind, modifier,
                                                                 steps, change):
    page = open_page()
    latitude, longitude, distance = view(page.headers[-1])
    # The same drag twice goes twice as far.
    for times in (1, 2):
        before = page.screenshot()
        drag(page, steps, modifier)
        wait_for_new_image(page, before)
        header = wait_for_view(page, latitude + times * change[0], longitude + times * change[1],
                               distance + times * change[2])
        assert (header["width"], header["height"]) == page.image_size()


def test_the_wheel_zooms_as_in_the_qt_host_unless_shift_is_held(open_page):
    page = open_page()
    latitude, longitude, distance = view(page.headers[-1])
    before = page.screenshot()
    origin = ScrollOrigin.from_element(page.image())
    # A notch away from the user is 0.06 further; Shift turns belong to the container.
    ActionChains(page.driver).key_down(Keys.SHIFT).scroll_from_origin(origin, 0, -100) \
        .key_up(Keys.SHIFT).scroll_from_origin(origin, 0, -100).perform()
    wait_for_view(page, latitude, longitude, distance + 0.06)
    ActionChains(page.driver).scroll_from_origin(origin, 0, 300).perform()
    wait_for_view(page, latitude, longitude, distance - 0.12)
    assert any(m.startswith("wheel 120 0 s ") for m in page.sent)
    assert not any(abs(h["viewDistance"] - distance - 0.12) < 1e-9 for h in page.headers)
    assert changed_fraction(before, page.screenshot()) > 0.02


def test_two_pages_see_one_drag(open_page):
    first, second = open_page(), open_page()
    latitude, longitude, distance = view(second.headers[-1])
    before = second.screenshot()
    drag(first, [(-10, 10)] * 3)
    for page in (first, second):
        wait_for_view(page, latitude - 30, longitude + 30, distance)
    assert changed_fraction(before, second.screenshot()) > 0.02


@pytest.mark.parametrize("token", ["", "0" * 32, "truncated"])
def test_a_wrong_token_shows_no_graph(server, token):
    token = server.token[:-1] if token == "truncated" else token
    page = browser.Page(f"{server.base}/?token={token}")
    try:
        page.read_log()
        assert page.statuses == [403]
        assert page.driver.find_elements(By.ID, "frame") == []
        assert "a valid token is needed" in page.driver.find_element(By.TAG_NAME, "body").text
    finally:
        page.close()


# Opens a socket of its own from the page, sends one message and reports how it ended: "open"
# if the socket stayed open 2 s after sending, else the close code.
RAW_SOCKET = """
const [search, message, binary, done] = arguments;
const socket = new WebSocket("ws://" + location.host + "/socket" + search);
let opened = false;
socket.onopen = () => {
  opened = true;
  socket.send(binary ? new Uint8Array([0, 1, 2]) : message);
  setTimeout(() => done("open"), 2000);
};
socket.onclose = (event) => done(opened ? event.code : "refused");
"""


def raw_socket(page, message, search=None, binary=False):
    search = page.driver.execute_script("return location.search") if search is None else search
    return page.driver.execute_async_script(RAW_SOCKET, search, message, binary)


def test_a_socket_with_a_wrong_token_is_refused(server, open_page):
    page = open_page()
    for token in ("", "0" * 32, server.token + "0"):
        assert raw_socket(page, "size 10 10", f"?token={token}") == "refused", token


@pytest.mark.parametrize("message, binary, code", [
    ("hello", False, 1008),
    ("move 1 - 10 99999", False, 1008),
    ("size 0 100", False, 1008),
    ("move 1 - 10 20 " + "x" * 300, False, 1009),
    ("", True, 1008),
])
def test_a_malformed_message_closes_only_its_own_socket(open_page, message, binary, code):
    page, other = open_page(), open_page()
    assert raw_socket(page, message, binary=binary) == code
    # The page's own socket and the other page's go on: a drag in one turns both.
    latitude, longitude, distance = view(other.headers[-1])
    drag(page, [(-10, 10)] * 3)
    for shown in (page, other):
        wait_for_view(shown, latitude - 30, longitude + 30, distance)
        assert shown.status().startswith("frame ")
