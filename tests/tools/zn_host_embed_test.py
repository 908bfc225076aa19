#!/usr/bin/env python3
"""zn-host screenshot through the built plug-in under a private Xvfb, as a host runs it: the
editor embedded in zn-host's window through the VST3 face ("X11EmbedWindowID") and the VST2
face (effEditOpen); the window ImageMagick's import grabs equals the headless picture pixel
for pixel; clicks of the script and of xdotool reach the editor (the library's trace in the
log); nothing of ours is left once the editor closes (xwininfo -tree).

usage: zn_host_embed_test.py <zn-host> <Zentrave.vst3> <Zentrave.so>
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import zn_private_data  # noqa: F401 (sets the private data folder)

from PIL import Image, ImageChops

TOOL = BUNDLE = LIBRARY = None
DISPLAY = None

whole_product = unittest.skipIf(os.environ.get("ZN_TEST_SANITIZED") == "1",
                                "builds the whole product; the release build runs it")


def start_xvfb():
    """A private server on a number it picks itself; its process and its display name."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
                               "-noreset"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    with os.fdopen(read, "rb") as f:
        while not number.endswith(b"\n"):
            c = f.read(1)
            if not c:
                break
            number += c
    if not number.strip():
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number.decode().strip()


def env(gl=True):
    e = dict(os.environ)
    e["DISPLAY"] = DISPLAY
    # The same rasteriser for the embedded editor and the headless picture it must equal.
    e["LIBGL_ALWAYS_SOFTWARE"] = "1"
    # The editor passes over a software rasteriser unless told to draw through it.
    if gl:
        e["ZN_GL"] = "force"
    else:
        e.pop("ZN_GL", None)
    return e


def x_tool(*args):
    return subprocess.run(list(args), capture_output=True, env=env())


def read_log(path):
    try:
        with open(path) as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def wait_for(path, pattern, process):
    """The first log line matching the pattern, once zn-host has written it."""
    for _ in range(3000):
        for line in read_log(path):
            m = re.search(pattern, line)
            if m:
                return m
        if process.poll() is not None:
            break
        time.sleep(0.01)
    raise AssertionError("no %r in the log: %s" % (pattern, "\n".join(read_log(path))))


def window_size(window):
    """A window's width and height as xwininfo reads them from the server."""
    r = x_tool("xwininfo", "-id", window)
    if r.returncode != 0:
        raise AssertionError(r.stderr.decode())
    fields = dict(line.strip().split(": ", 1) for line in r.stdout.decode().splitlines() if ": " in line)
    return int(fields["Width"]), int(fields["Height"])


def same_pixels(a, b):
    first = Image.open(a).convert("RGB")
    second = Image.open(b).convert("RGB")
    if first.size != second.size:
        return "sizes %s and %s" % (first.size, second.size)
    box = ImageChops.difference(first, second).getbbox()
    return None if box is None else "pixels differ in %s" % (box,)


@whole_product
class Embedded(unittest.TestCase):
    def face(self, flag, path, tmp, script, gl):
        """Runs zn-host in the background; while the script waits, grabs the parent window with
        import and clicks into the editor with xdotool. The log's lines and the grab's path."""
        log = os.path.join(tmp, flag + ".log")
        out = os.path.join(tmp, flag + ".png")
        script_path = os.path.join(tmp, flag + ".txt")
        with open(script_path, "w") as f:
            f.write(script)
        process = subprocess.Popen([TOOL, "screenshot", out, flag, path, "--script", script_path, "--log", log],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env(gl))
        try:
            parent = wait_for(log, r" parent (0x[0-9a-f]+)$", process).group(1)
            size = wait_for(log, r" open (\d+)x(\d+)$", process)
            editor = wait_for(log, r" embedded (0x[0-9a-f]+) ", process).group(1)
            # The grab waits for the script's first move (the editor has painted by then) and
            # comes before any press, which would change the picture.
            wait_for(log, r" dispatch type=9 ", process)
            grab = os.path.join(tmp, flag + "-import.png")
            r = x_tool("import", "-window", parent, grab)
            self.assertEqual(r.returncode, 0, r.stderr)
            tree = x_tool("xwininfo", "-tree", "-id", parent).stdout.decode()
            self.assertIn("1 child:", tree)
            self.assertIn(editor, tree)
            # The sizes as the server holds them: the editor's window and the host's around it.
            server_sizes = (window_size(editor), window_size(parent))
            # The click after zn-host's own grab, which must show no press either.
            wait_for(log, r" shot \S+-mid\.png ", process)
            r = x_tool("xdotool", "mousemove", "--window", editor, "7", "9", "click", "1")
            self.assertEqual(r.returncode, 0, r.stderr)
            _, err = process.communicate(timeout=120)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        self.assertEqual(process.returncode, 0, err)
        tree = x_tool("xwininfo", "-root", "-tree").stdout.decode()
        self.assertNotIn(parent, tree)
        self.assertNotIn(editor, tree)
        return read_log(log), out, grab, (int(size.group(1)), int(size.group(2))), server_sizes

    def check_face(self, flag, path, gl=True):
        with tempfile.TemporaryDirectory() as tmp:
            headless = os.path.join(tmp, "headless.png")
            # The built plug-in's GPU setting is on at start: told to, its editor is drawn
            # through OpenGL and the picture it must equal is zn-host's headless OpenGL
            # rendering; left to itself it passes over Mesa's software rasteriser and draws
            # as zn-host's headless software run does.
            headless_env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1")
            headless_env.pop("DISPLAY", None)
            headless_env.pop("ZN_GL", None)
            r = subprocess.run([TOOL, "screenshot", headless] + (["--gpu"] if gl else []), capture_output=True,
                               env=headless_env)
            self.assertEqual(r.returncode, 0, r.stderr)
            mid = os.path.join(tmp, flag + "-mid.png")
            # Long waits: the test grabs and clicks in between.
            lines, out, grab, size, (editor_size, parent_size) = self.face(flag, path, tmp,
                                               "300 move 3 4\n"
                                               "400 shot %s\n"
                                               "2500 press L 5 6\n"
                                               "2600 release L 5 6\n"
                                               "4000 move 3 4\n" % mid, gl)
            # The server's size of the embedded editor is the independent answer: zn-host's
            # log, its pictures, the grab and the headless picture all have it.
            self.assertEqual(parent_size, editor_size, "the host's window fits the editor")
            self.assertEqual(size, editor_size, "the size zn-host logged")
            self.assertEqual(Image.open(out).size, editor_size)
            self.assertEqual(Image.open(grab).size, editor_size)
            self.assertEqual(Image.open(headless).size, editor_size, "the editor opens at its own size")
            self.assertIsNone(same_pixels(grab, headless), "import -window of the host's window")
            self.assertIsNone(same_pixels(mid, headless), "zn-host's own grab")
            r = x_tool("compare", "-metric", "AE", grab, headless, "null:")
            self.assertEqual(r.returncode, 0, r.stderr)

            text = "\n".join(lines)
            # The script's press and the xdotool click, as the editor dispatched them.
            self.assertRegex(text, r"\n\d+ dispatch type=0 x=5 y=6 flags=1 (handled|unhandled)\n")
            self.assertRegex(text, r"\n\d+ dispatch type=0 x=7 y=9 flags=1 (handled|unhandled)\n")
            times = [int(line.split()[0]) for line in lines]
            self.assertEqual(times, sorted(times), "times never go back")
            self.assertIn("closed, 0 windows left", [line.split(" ", 1)[1] for line in lines])
            if flag == "--vst3":
                # The plug-in's calls on its host, as the VST3 test host records them.
                self.assertIn("host ModuleEntry", [line.split(" ", 1)[1] for line in lines])
            pumped = re.search(r" pumped descriptors (\d+) timers (\d+) idle (\d+)$", lines[-1])
            self.assertIsNotNone(pumped, lines[-1])
            return [int(n) for n in pumped.groups()]

    def test_vst3_embeds_through_the_run_loop(self):
        descriptors, timers, idle = self.check_face("--vst3", BUNDLE)
        self.assertGreater(descriptors, 0, "the display connection is watched by the host's loop")
        self.assertGreater(timers, 0)
        self.assertEqual(idle, 0)

    def test_vst2_embeds_through_edit_idle(self):
        descriptors, timers, idle = self.check_face("--vst2", LIBRARY)
        self.assertEqual((descriptors, timers), (0, 0))
        self.assertGreater(idle, 0)


    def test_on_a_software_rasteriser_both_faces_draw_as_the_software_drawer(self):
        for flag, path in (("--vst3", BUNDLE), ("--vst2", LIBRARY)):
            with self.subTest(flag):
                self.check_face(flag, path, gl=False)


class Refusals(unittest.TestCase):
    def test_what_a_built_plug_in_cannot_take(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "a.png")
            no_display = dict(os.environ)
            no_display.pop("DISPLAY", None)
            r = subprocess.run([TOOL, "screenshot", out, "--vst3", BUNDLE], capture_output=True, env=no_display)
            self.assertEqual(r.returncode, 1, r.stderr)
            self.assertIn(b"need a display", r.stderr)
            r = subprocess.run([TOOL, "screenshot", out, "--vst3", BUNDLE, "--scale", "2"], capture_output=True,
                               env=env())
            self.assertEqual(r.returncode, 1, r.stderr)
            self.assertIn(b"--scale", r.stderr)
            self.assertFalse(os.path.exists(out))


def main():
    global TOOL, BUNDLE, LIBRARY, DISPLAY
    TOOL, BUNDLE, LIBRARY = sys.argv[1:4]
    del sys.argv[1:4]
    for tool in ("Xvfb", "import", "compare", "xdotool", "xwininfo"):
        if shutil.which(tool) is None:
            print("%s is missing: install it (scripts/install-deps.sh)" % tool, file=sys.stderr)
            sys.exit(1)
    server, DISPLAY = start_xvfb()
    try:
        unittest.main()
    finally:
        server.kill()
        server.wait()


if __name__ == "__main__":
    main()
