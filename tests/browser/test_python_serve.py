"""A graph that a Python script serves (`Graph.serve`) in a real browser: the page turns the
script's own graph and fires its events, the script's changes reach the page, and a notebook's
output cell (`_repr_html_`, on a page of another origin) shows the live view."""
import http.server
import os
import threading

import pytest

import browser

try:
    import numpy as np
    import vorn3d
except ImportError:
    vorn3d = None

browser.require(browser.missing_browser() or
                (None if vorn3d else "needs the vorn3d module (PYTHONPATH=build/python)"))

from selenium.webdriver.common.by import By  # noqa: E402

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hill.csv")


@pytest.fixture
def graph():
    served = vorn3d.Graph()
    served.Plot3DSimpleSurface(np.loadtxt(DATA, delimiter=","))
    yield served
    served.stop_serving()


@pytest.fixture
def page():
    pages = []

    def open_one(url):
        pages.append(browser.Page(url))
        return pages[-1]

    yield open_one
    for opened in pages:
        opened.close()


def status_at(latitude, longitude):
    return lambda text: text.startswith("frame ") and \
        f": latitude {latitude:g}, longitude {longitude:g}," in text


def test_a_drag_in_the_page_turns_the_scripts_graph_and_the_script_turns_the_page(graph, page):
    rotations = []
    graph.connect("Rotate", lambda latitude, longitude: rotations.append((latitude, longitude)))
    shown = page(graph.serve())
    shown.wait_until_shown()
    latitude, longitude = graph.ViewLatitude, graph.ViewLongitude
    shown.drag([(-10, 10)] * 3)
    shown.wait_for_latest(lambda h: h["viewLongitude"] == longitude + 30, "the dragged frame")
    assert (graph.ViewLatitude, graph.ViewLongitude) == (latitude - 30, longitude + 30)
    assert rotations[-1] == (latitude - 30, longitude + 30)
    # The script's own change is drawn for the page.
    graph.ViewLatitude = 10
    shown.wait_for_latest(lambda h: h["viewLatitude"] == 10, "the frame the script asked for")
    browser.wait_until(lambda: status_at(10, longitude + 30)(shown.status()),
                       "the status line of the script's view")


class NotebookPage(http.server.BaseHTTPRequestHandler):
    """Answers every request with `html`, as a notebook server sends its page."""

    html = ""

    def do_GET(self):
        body = self.html.encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


@pytest.fixture
def notebook():
    """A page server on another port, as Jupyter's is: its page has another origin."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), NotebookPage)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    yield server
    server.shutdown()
    server.server_close()


def test_a_notebook_cell_shows_the_live_view(graph, page, notebook):
    assert graph._repr_html_() is None
    # The cell's frame shows the graph at the size the script drew it.
    graph.image(500, 300, antialias=1)
    graph.serve()
    NotebookPage.html = ("<!DOCTYPE html><html><body><p>Out[1]:</p>" + graph._repr_html_() +
                         "</body></html>")
    cell = page(f"http://127.0.0.1:{notebook.server_address[1]}/notebooks/graph.ipynb")
    cell.driver.switch_to.frame(cell.driver.find_element(By.TAG_NAME, "iframe"))
    latitude, longitude = graph.ViewLatitude, graph.ViewLongitude
    browser.wait_until(lambda: status_at(latitude, longitude)(cell.status()),
                       "the embedded page's first frame")
    cell.read_log()
    assert (cell.headers[-1]["width"], cell.headers[-1]["height"]) == (500, 300)
    cell.drag([(-10, 10)] * 3)
    browser.wait_until(lambda: graph.ViewLongitude == longitude + 30, "the drag in the cell")
    browser.wait_until(lambda: status_at(latitude - 30, longitude + 30)(cell.status()),
                       "the cell's status line after the drag")
