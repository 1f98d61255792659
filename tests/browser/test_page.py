"""`vorn3d serve` in a real browser: headless chromium opens the page, drags and turns the wheel
with the mouse as a user does, and the graph turns and zooms as it does in the Qt host; a click
picks a node, two pages share one drag, a wrong token shows nothing and a malformed message
closes only its own socket."""
import io
import os

import pytest

import browser

CLI = os.environ.get("VORN3D_CLI")
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hill.csv")

browser.require(browser.missing_browser() or (None if CLI else "VORN3D_CLI names vorn3d"))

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
    """Opens a server's page (by default the `server` fixture's) in a chromium of its own and
    waits for its first frame."""
    pages = []

    def open_one(width=640, height=480, ratio=1, on=server):
        page = browser.Page(on.url, width, height, ratio)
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


def wait_for_view(page, latitude, longitude, distance):
    """The newest frame once it is at this view, lossless as frames at rest are, and the page
    shows it."""
    return page.wait_for_latest(
        lambda h: h["viewLatitude"] == latitude and h["viewLongitude"] == longitude and
        abs(h["viewDistance"] - distance) < 1e-9 and h["encoding"] == "png",
        f"a PNG frame at {latitude}, {longitude}, {distance}")


def wait_for_new_image(page, before):
    """Waits until the page's image differs from the screenshot `before` in a visible part."""
    browser.wait_until(lambda: changed_fraction(before, page.screenshot()) > 0.02,
                       "the image to change")


# What a drag does in the Qt host's tests, and the event it fires: a degree a pixel (to the
# left raises the longitude, down lowers the latitude), Alt moves the eye one unit away for 24
# pixels up, Shift pans.
DRAGS = [
    ("rotate", None, [(-10, 10)] * 3, (-30, 30, 0), "Rotate"),
    ("zoom", Keys.ALT, [(0, -8)] * 3, (0, 0, 1), "Zoom"),
    ("pan", Keys.SHIFT, [(10, 0)] * 3, (0, 0, 0), "Pan"),
]


def event_arguments(header):
    """The arguments of the event that brought the view to `header`'s."""
    return {"Rotate": {"NewLatitude": header["viewLatitude"],
                       "NewLongitude": header["viewLongitude"]},
            "Zoom": {"NewDistance": pytest.approx(header["viewDistance"])}}


@pytest.mark.parametrize("kind, modifier, steps, change, event", DRAGS, ids=[d[0] for d in DRAGS])
def test_a_drag_changes_the_view_as_in_the_qt_host_and_the_image(open_page, kind, modifier,
                                                                 steps, change, event):
    page = open_page()
    latitude, longitude, distance = view(page.headers[-1])
    # The same drag twice goes twice as far.
    for times in (1, 2):
        before = page.screenshot()
        seen = len(page.headers)
        page.drag(steps, modifier)
        wait_for_new_image(page, before)
        header = wait_for_view(page, latitude + times * change[0], longitude + times * change[1],
                               distance + times * change[2])
        assert (header["width"], header["height"]) == page.image_size()
        # JPEG while the drag goes on, then PNG.
        assert "jpeg" in [h["encoding"] for h in page.headers[seen:]]
        fired = [e for e in page.events if e["event"] == event]
        assert fired, f"no {event} event reached the page"
        if event in event_arguments(header):
            assert fired[-1]["arguments"] == event_arguments(header)[event]
        assert any(line.startswith(event + " ") for line in page.shown_events())


def test_a_page_at_twice_the_pixels_gets_frames_as_dense_and_turns_as_far(open_page):
    # As the Qt host counts its widget's pixels at every device pixel ratio.
    page = open_page(400, 300, ratio=2)
    latitude, longitude, distance = view(page.headers[-1])
    assert page.headers[-1]["width"] == 2 * page.image().size["width"]
    page.drag([(-10, 10)] * 3)
    header = wait_for_view(page, latitude - 30, longitude + 30, distance)
    assert (header["width"], header["height"], header["pixelRatio"]) == (*page.image_size(), 2)


@pytest.mark.parametrize("ratio", [1.5, 3])
def test_a_frame_fills_its_image_box_to_the_device_pixel_at_any_ratio(open_page, ratio):
    # The box's height is no whole number of CSS pixels (the status line is 1.6em below it), nor
    # is its width times 1.5: a page that rounds before it scales gets a frame a device pixel
    # off the box, which the browser stretches.
    page = open_page(641, 480, ratio=ratio)
    header = page.headers[-1]
    box = page.driver.execute_script(
        "const f = document.getElementById('frame'); const box = f.getBoundingClientRect();"
        "return [box.width * devicePixelRatio, box.height * devicePixelRatio,"
        "        f.naturalWidth, f.naturalHeight];")
    assert box[2:] == [header["width"], header["height"]]
    assert box[0] == pytest.approx(header["width"], abs=0.05)
    assert box[1] == pytest.approx(header["height"], abs=0.05)


def test_a_key_that_types_a_character_other_than_ascii_reaches_the_server(open_page):
    # Keys as a keyboard with these characters on it sends them (chromedriver's own typing
    # sends an empty key for characters beyond its US layout).
    page = open_page()
    latitude, longitude, distance = view(page.headers[-1])
    page.image().click()
    characters = ["\u00e9", "\u20ac", "\U0001F600"]
    for character in characters:
        for kind in ("keyDown", "keyUp"):
            page.driver.execute_cdp_cmd("Input.dispatchKeyEvent",
                                        {"type": kind, "key": character, "text": character})
    # The server took them: the same socket still turns the view.
    ActionChains(page.driver).scroll_from_origin(ScrollOrigin.from_element(page.image()), 0,
                                                 -100).perform()
    wait_for_view(page, latitude, longitude, distance + 0.06)
    for character in characters:
        assert f"keydown - {character}" in page.sent
        assert f"keyup - {character}" in page.sent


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


def test_two_pages_see_one_drag_each_at_its_own_size(open_page):
    first, second = open_page(640, 480), open_page(480, 360)
    latitude, longitude, distance = view(second.headers[-1])
    before = second.screenshot()
    first.drag([(-10, 10)] * 3)
    for page in (first, second):
        header = wait_for_view(page, latitude - 30, longitude + 30, distance)
        assert (header["width"], header["height"]) == page.image_size()
    assert first.image_size() != second.image_size()
    assert changed_fraction(before, second.screenshot()) > 0.02


@pytest.fixture
def picking_server(tmp_path):
    """A server of a flat surface at z = 2 whose mouse events report what lies under the mouse."""
    flat = tmp_path / "flat.csv"
    flat.write_text("2,2,2,2,2\n" * 5)
    running = browser.Server(CLI, "--simple", str(flat), "--set",
                             "TrackMode=vornG3DTrackAllEvents")
    yield running
    running.close()


def test_a_click_picks_the_node_under_the_mouse(open_page, picking_server):
    page = open_page(on=picking_server)
    ActionChains(page.driver, duration=0).move_to_element(page.image()).click().perform()
    picked = page.wait_for_event("PlotMouseDown")["arguments"]
    assert (picked["Button"], picked["PlotIndex"], picked["ZData"]) == (1, 1, 2)
    # A simple surface's nodes sit at their indices.
    assert (picked["XData"], picked["YData"]) == (picked["PointI"], picked["PointJ"])
    browser.wait_until(lambda: any(line.startswith("PlotMouseDown ")
                                   for line in page.shown_events()), "the page to list the pick")
    # Beside the plot the mouse reports the plot area's ray instead.
    ActionChains(page.driver, duration=0).move_to_element_with_offset(
        page.image(), -page.image().size["width"] // 2 + 6,
        -page.image().size["height"] // 2 + 6).perform()
    ray = page.wait_for_event("PlotAreaMouseMove")["arguments"]
    assert (ray["XNear"], ray["YNear"], ray["ZNear"]) != (ray["XFar"], ray["YFar"], ray["ZFar"])


@pytest.mark.parametrize("token", ["", "0" * 32, "truncated"])
def test_a_wrong_token_shows_no_graph(server, token):
    token = server.token[:-1] if token == "truncated" else token
    url = f"{server.base}/?token={token}"
    page = browser.Page(url)
    try:
        page.read_log()
        assert page.statuses[url] == 403
        assert page.driver.find_elements(By.ID, "frame") == []
        assert "a valid token is needed" in page.driver.find_element(By.TAG_NAME, "body").text
    finally:
        page.close()


def test_the_page_says_when_the_server_has_stopped(server, open_page):
    page = open_page()
    server.close()
    browser.wait_until(lambda: page.status() == "disconnected", "the status line to say so")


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
], ids=["unknown", "out of range", "no size", "too long", "binary"])
def test_a_malformed_message_closes_only_its_own_socket(open_page, message, binary, code):
    page, other = open_page(), open_page()
    assert raw_socket(page, message, binary=binary) == code
    # The page's own socket and the other page's go on: a drag in one turns both.
    latitude, longitude, distance = view(other.headers[-1])
    page.drag([(-10, 10)] * 3)
    for shown in (page, other):
        wait_for_view(shown, latitude - 30, longitude + 30, distance)
        assert shown.status().startswith("frame ")
