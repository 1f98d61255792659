"""Graph.show() with a display named and the viewer program replaced by a shell script."""
import os


def show_with_viewer(graph, viewer_script, folder):
    """Writes `viewer_script` as the viewer in `folder` and shows `graph` with it."""
    viewer = os.path.join(folder, "viewer")
    with open(viewer, "w") as out:
        out.write("#!/bin/sh\n" + viewer_script)
    os.chmod(viewer, 0o700)
    saved = {name: os.environ.get(name) for name in ("DISPLAY", "VORN3D_VIEW")}
    os.environ.update(DISPLAY=":99", VORN3D_VIEW=viewer)
    try:
        graph.show()
    finally:
        for name, value in saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
