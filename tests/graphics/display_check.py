#!/usr/bin/python3
"""Shows a gallery picture on a private X server and reads back what the server shows.

    display_check.py RGBA W H FOLDER

RGBA holds the drawer's W x H gallery. It goes over black into FOLDER/shown.png, which
ImageMagick's display puts on the root window of an Xvfb started here (the server picks a
free display number itself; no other display is touched). import reads the root window
back into FOLDER/captured.png until two reads in a row agree and differ from the empty
screen. The capture must equal the shown picture and the reference's own gallery over black,
byte for byte. Exit 0 when they do, 1 when not, 77 when a tool is missing.

require_tools and show_and_capture serve the other display checks (text_display_check.py).
"""
import importlib.util
import os
import select
import shutil
import subprocess
import sys
import time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

SKIP = 77
DEADLINE = 8.0  # seconds for the server to start and the picture to settle


def skip(why):
    print("display check skipped: " + why)
    sys.exit(SKIP)


def first_difference(ours, theirs, what):
    if ours.shape != theirs.shape:
        return f"{what}: size {ours.shape} against {theirs.shape}"
    where = np.argwhere(ours != theirs)
    if len(where) == 0:
        return None
    y, x, _ = where[0]
    return f"{what}: pixel ({x}, {y}) is {tuple(ours[y, x])}, expected {tuple(theirs[y, x])}; {len(where)} bytes differ"


def start_server(width, height):
    """Xvfb on a display number it chose and wrote to our pipe; (process, ":N")."""
    read_end, write_end = os.pipe()
    try:
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp",
             # without it the server resets, and clears the root window, when display leaves
             "-noreset"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    finally:
        os.close(write_end)
    text = b""
    stop = time.monotonic() + DEADLINE
    try:
        while not text.endswith(b"\n"):
            left = stop - time.monotonic()
            ready, _, _ = select.select([read_end], [], [], max(left, 0))
            if not ready:
                break
            chunk = os.read(read_end, 64)
            if not chunk:
                break
            text += chunk
    finally:
        os.close(read_end)
    if not text.strip().isdigit():
        return server, None
    return server, ":" + text.strip().decode()


def capture(env, width, height, path):
    subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+0+0", "+repage", path], env=env,
                   check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=DEADLINE)
    from PIL import Image

    with Image.open(path) as im:
        return np.array(im.convert("RGB"))


def stop(process):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=2)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class DisplayFault(Exception):
    """The server or the viewer did not show a picture."""


def require_tools():
    """Exits with SKIP, saying why, when a tool the check needs is missing."""
    for tool in ("Xvfb", "display", "import"):
        if shutil.which(tool) is None:
            skip(f"'{tool}' is not installed (xvfb and imagemagick; see scripts/install-deps.sh)")
    if importlib.util.find_spec("PIL") is None:
        skip("Python's PIL is not installed (python3-pil)")


def show_and_capture(shown, folder):
    """Shows an RGB picture on the root window of a private Xvfb; what the server then shows."""
    from PIL import Image

    height, width = shown.shape[:2]
    shown_path = os.path.join(folder, "shown.png")
    captured_path = os.path.join(folder, "captured.png")
    Image.fromarray(shown, "RGB").save(shown_path)
    server = viewer = None
    try:
        server, name = start_server(width + 64, height + 48)
        if name is None:
            raise DisplayFault("Xvfb did not report a display number")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY")}
        env["DISPLAY"] = name
        empty = capture(env, width, height, captured_path)
        viewer = subprocess.Popen(["display", "-window", "root", shown_path], env=env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # settled: a picture read twice alike once display has left, or four times alike
        previous, got, alike = None, None, 0
        stop_at = time.monotonic() + DEADLINE
        while time.monotonic() < stop_at:
            got = capture(env, width, height, captured_path)
            same = previous is not None and np.array_equal(got, previous) and not np.array_equal(got, empty)
            alike = alike + 1 if same else 1
            if alike >= (2 if viewer.poll() is not None else 4):
                return got
            previous = got
            time.sleep(0.05)
        raise DisplayFault(f"the root window did not settle on a picture within {DEADLINE} s")
    finally:
        stop(viewer)
        stop(server)


def main():
    source, width, height, folder = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    require_tools()
    import graphs_oracle

    with open(source, "rb") as f:
        drawn = np.frombuffer(f.read(), dtype=np.uint8).reshape(height, width, 4)
    shown = graphs_oracle.over_black(drawn)
    reference = graphs_oracle.over_black(graphs_oracle.draw(graphs_oracle.gallery()))
    try:
        got = show_and_capture(shown, folder)
    except DisplayFault as fault:
        print(fault)
        return 1
    faults = [d for d in (first_difference(got, shown, "capture against the drawer's picture"),
                          first_difference(got, reference, "capture against the reference")) if d]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
