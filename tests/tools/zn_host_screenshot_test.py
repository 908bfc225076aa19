#!/usr/bin/env python3
"""zn-host screenshot as a user runs it: bad arguments exit 2 with the usage; a module's and
the product's editor written as PNG, whose size ImageMagick's identify reports as the
editor's and whose pixels PIL reads as opaque; a script of presses and keys logged as a
trace with times and exact pixels; typed characters, dropped paths with blanks and panel
answers; headless even with DISPLAY set (no connection to a display, no window left, the
same picture).

usage: zn_host_screenshot_test.py <zn-host>
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import unittest

import zn_private_data  # noqa: F401 (sets the private data folder)

from PIL import Image, ImageChops

TOOL = None

# Under the thread sanitizer one product instance takes gigabytes and most of a minute: only
# the module cases run there.
whole_product = unittest.skipIf(os.environ.get("ZN_TEST_THREAD_SANITIZED") == "1",
                                "builds the whole product; the other builds run it")
# A module kind; no module has an editor of its own yet.
MODULE = "Delay"


def no_display():
    e = dict(os.environ)
    e.pop("DISPLAY", None)
    return e


def run(*args, env=None):
    return subprocess.run([TOOL, "screenshot", *args], capture_output=True,
                          env=no_display() if env is None else env)


def same_pixels(a, b):
    first = Image.open(a).convert("RGBA")
    second = Image.open(b).convert("RGBA")
    if first.size != second.size:
        return "sizes %s and %s" % (first.size, second.size)
    box = ImageChops.difference(first, second).getbbox()
    return None if box is None else "pixels differ in %s" % (box,)


def identify(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, check=True).stdout
    w, h = out.decode().split()
    return int(w), int(h)


class BadArguments(unittest.TestCase):
    def test_bad_arguments_exit_2_with_the_usage(self):
        cases = [
            ("no output", []),
            ("two outputs", ["a.png", "b.png"]),
            ("unknown option", ["a.png", "--frobnicate"]),
            ("size without value", ["a.png", "--size"]),
            ("size not WxH", ["a.png", "--size", "640"]),
            ("size zero", ["a.png", "--size", "0x10"]),
            ("size too large", ["a.png", "--size", "20000x10"]),
            ("size with junk", ["a.png", "--size", "10x10y"]),
            ("scale not a number", ["a.png", "--scale", "big"]),
            ("scale too small", ["a.png", "--scale", "0.1"]),
            ("module and vst3", ["a.png", "--module", "Delay", "--vst3", "x.vst3"]),
            ("vst3 and vst2", ["a.png", "--vst3", "x.vst3", "--vst2", "x.so"]),
            ("script without file", ["a.png", "--script"]),
            ("module without kind", ["a.png", "--module"]),
            ("log without file", ["a.png", "--log"]),
            ("screen without value", ["a.png", "--screen"]),
            ("screen not WxH", ["a.png", "--screen", "1280"]),
            ("screen scale too large", ["a.png", "--screen", "1280x800@5"]),
            ("screen scale junk", ["a.png", "--screen", "1280x800@2x"]),
            ("screen and scale", ["a.png", "--screen", "1280x800@2", "--scale", "2"]),
        ]
        for what, args in cases:
            with self.subTest(what):
                r = run(*args)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertIn(b"usage:", r.stderr)
                self.assertIn(b"zn-host screenshot", r.stderr)

    def test_host_settings_with_a_library_are_refused(self):
        # A loaded library keeps its own screen scale and GPU setting: asking for them fails.
        for what, args, text in [("scale", ["--scale", "2"], b"--scale is for the headless editor"),
                                 ("screen", ["--screen", "1280x800@2"], b"--screen is for the headless editor"),
                                 ("gpu", ["--gpu"], b"--gpu is for the headless editor")]:
            with self.subTest(what), tempfile.TemporaryDirectory() as tmp:
                r = run(os.path.join(tmp, "a.png"), "--vst2", os.path.join(tmp, "none.so"), *args)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn(text, r.stderr)

    def test_a_bad_script_line_fails_with_its_number(self):
        with tempfile.TemporaryDirectory() as tmp:
            script = os.path.join(tmp, "s.txt")
            with open(script, "w") as f:
                f.write("# comment\n0 move 1 2\n10 press X 1 2\n")
            r = run(os.path.join(tmp, "a.png"), "--script", script)
            self.assertEqual(r.returncode, 1, r.stderr)
            self.assertIn(b"line 3: press needs L|R|M X Y", r.stderr)
            self.assertFalse(os.path.exists(os.path.join(tmp, "a.png")))

    def test_bad_type_and_drop_arguments_fail_with_their_line(self):
        cases = [
            ("a cut UTF-8 sequence", b"0 type ab\xc3\n", b"line 1: type: bad UTF-8 at byte 3 of the text"),
            ("an overlong form", b"# x\n5 type \xc0\xaf\n", b"line 2: type: bad UTF-8 at byte 1 of the text"),
            ("an open quote", b"0 drop 1 2 \"/tmp/a b.wav\n", b"line 1: drop: a quoted path has no closing quote"),
        ]
        for what, text, message in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as tmp:
                script = os.path.join(tmp, "s.txt")
                with open(script, "wb") as f:
                    f.write(text)
                r = run(os.path.join(tmp, "a.png"), "--module", MODULE, "--script", script)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn(message, r.stderr)

    def test_an_unknown_module_fails(self):
        with tempfile.TemporaryDirectory() as tmp:
            r = run(os.path.join(tmp, "a.png"), "--module", "NoSuchKind")
            self.assertEqual(r.returncode, 1, r.stderr)
            self.assertIn(b"unknown module kind NoSuchKind", r.stderr)


class Pictures(unittest.TestCase):
    def shoot(self, tmp, *args):
        out = os.path.join(tmp, "shot.png")
        r = run(out, *args)
        self.assertEqual(r.returncode, 0, r.stderr)
        return out

    def check_opaque(self, path):
        image = Image.open(path)
        self.assertEqual(image.mode, "RGBA")
        alpha = image.getchannel("A")
        self.assertEqual(alpha.getextrema(), (255, 255))

    def window_sizes(self, log):
        """The window's sizes the window system reported as it took each picture."""
        with open(log) as f:
            return [tuple(map(int, line.split()[-1].split("x"))) for line in f.read().splitlines()
                    if " screenshot window " in line]

    @whole_product
    def test_the_product_editor_is_written_at_the_window_size(self):
        with tempfile.TemporaryDirectory() as tmp:
            log = os.path.join(tmp, "trace.txt")
            out = self.shoot(tmp, "--log", log)
            sizes = self.window_sizes(log)
            self.assertEqual(len(sizes), 1, sizes)
            self.assertEqual(identify(out), sizes[0])
            self.check_opaque(out)

    @whole_product
    def test_a_script_of_presses_and_keys_is_traced_with_times(self):
        with tempfile.TemporaryDirectory() as tmp:
            script = os.path.join(tmp, "s.txt")
            shot = os.path.join(tmp, "mid.png")
            with open(script, "w") as f:
                f.write("# presses, keys and a shot in between\n"
                        "100 move 5 6\n"
                        "150 press L 5 6\n"
                        "200 release L 5 6\n"
                        "250 key up +shift\n"
                        "260 keyup up\n"
                        "300 shot %s\n" % shot)
            log = os.path.join(tmp, "trace.txt")
            self.shoot(tmp, "--script", script, "--log", log)
            with open(log) as f:
                lines = f.read().splitlines()
            times = [int(line.split()[0]) for line in lines]
            self.assertEqual(times, sorted(times), "times never go back")
            events = [line for line in lines if " event " in line]
            self.assertEqual([e.split(" ", 1)[1] for e in events],
                             ["event move (line 2)", "event press (line 3)", "event release (line 4)",
                              "event key (line 5)", "event keyup (line 6)", "event shot (line 7)"])
            self.assertEqual([int(e.split()[0]) for e in events], [100, 150, 200, 250, 260, 300])

            def dispatched(after):
                at = lines.index(after)
                rest = lines[at + 1:]
                return next(line for line in rest if " dispatch " in line or " event " in line)

            # Each event's dispatch follows it at the same time, at the pixel the script names
            # (rows count from the window's top) and keys where the pointer last was.
            press = dispatched(events[1])
            self.assertRegex(press, r"^150 dispatch type=0 x=5 y=6 flags=1 (handled|unhandled)$")
            release = dispatched(events[2])
            self.assertRegex(release, r"^200 dispatch type=3 x=5 y=6 flags=0 (handled|unhandled)$")
            key = dispatched(events[3])
            self.assertRegex(key, r"^250 dispatch type=13 x=5 y=6 flags=64 key=30 (handled|unhandled)$")
            # The press is held by the control under it until the release.
            self.assertLess(lines.index("150 capture on"), lines.index(press))
            self.assertLess(lines.index("200 capture off"), lines.index(release))
            sizes = self.window_sizes(log)
            self.assertEqual(len(sizes), 2, sizes)
            self.assertEqual(identify(shot), sizes[0])

    @whole_product
    def test_a_forced_screen_holds_the_editor(self):
        # The headless screen is exactly the pixels asked for: the editor opens on it, fitted
        # inside it with room for a host's caption (the fit's margin of 50 rows).
        with tempfile.TemporaryDirectory() as tmp:
            log = os.path.join(tmp, "trace.txt")
            out = self.shoot(tmp, "--screen", "1280x800@2", "--log", log)
            w, h = identify(out)
            self.assertEqual((w, h), self.window_sizes(log)[0])
            self.assertLessEqual(w, 1280)
            self.assertLessEqual(h + 50, 800)
            self.check_opaque(out)

    def test_a_module_without_an_editor_fails_and_writes_nothing(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "shot.png")
            r = run(out, "--module", MODULE)
            self.assertEqual(r.returncode, 1, r.stderr)
            self.assertIn(b"the editor could not be opened", r.stderr)
            self.assertFalse(os.path.exists(out))

    @whole_product
    def test_the_log_opens_at_the_size_of_the_picture(self):
        with tempfile.TemporaryDirectory() as tmp:
            log = os.path.join(tmp, "trace.txt")
            out = self.shoot(tmp, "--log", log)
            with open(log) as f:
                opened = [line for line in f.read().splitlines() if " open " in line]
            self.assertEqual(opened, ["0 open %dx%d" % identify(out)])

    @whole_product
    def test_typed_characters_dropped_paths_and_panel_answers(self):
        with tempfile.TemporaryDirectory() as tmp:
            script = os.path.join(tmp, "s.txt")
            with open(script, "w", encoding="utf-8") as f:
                f.write("0 move 2 3\n"
                        "10 type a\u00e9\u20ac\n"
                        "20 drop 4 5 \"%s\" %s\n"
                        "30 answer %s\n"
                        "40 answer\n" % (os.path.join(tmp, "my songs", "a b.wav"), os.path.join(tmp, "c.wav"),
                                          os.path.join(tmp, "caf\u00e9.xml")))
            log = os.path.join(tmp, "trace.txt")
            self.shoot(tmp, "--script", script, "--log", log)
            with open(log, encoding="utf-8") as f:
                lines = f.read().splitlines()
            at = lines.index("10 event type (line 2)")
            rest = lines[at + 1:lines.index("20 event drop (line 3)")]
            # Three characters, one key down and up each: the character records (type 15)
            # come one per character, not one per UTF-8 byte.
            downs = [line for line in rest if " dispatch type=15 " in line]
            self.assertEqual(len(downs), 3, rest)
            self.assertTrue(all(" x=2 y=3 " in line for line in downs), downs)
            # The editor takes no files yet: both paths reach it and it refuses them.
            self.assertIn("20 drop 2 files at 4 5 refused", lines)
            self.assertIn("30 event answer (line 4)", lines)
            self.assertIn("40 event answer (line 5)", lines)


def x_server():
    """A private Xvfb on a number it picks itself: its process and its display name."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "800x600x24", "-nolisten", "tcp",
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
        server.wait()
        raise AssertionError("Xvfb did not start")
    return server, ":" + number.decode().strip()


class Listener:
    """Something listening where DISPLAY=127.0.0.1:N points, counting who connects."""

    def __init__(self):
        self.sock = None
        for number in range(60, 200):
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            try:
                s.bind(("127.0.0.1", 6000 + number))
            except OSError:
                s.close()
                continue
            self.sock, self.display = s, "127.0.0.1:%d" % number
            break
        if self.sock is None:
            raise AssertionError("no free display number for the listener")
        self.sock.listen(8)
        self.connections = 0
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            self.connections += 1
            conn.close()

    def close(self):
        self.sock.close()


class HeadlessWithADisplay(unittest.TestCase):
    """DISPLAY set changes nothing: the headless run never talks to the display."""

    @whole_product
    def test_no_connection_to_the_display_named(self):
        listener = Listener()
        try:
            with tempfile.TemporaryDirectory() as tmp:
                env = dict(os.environ)
                env["DISPLAY"] = listener.display
                r = run(os.path.join(tmp, "a.png"), env=env)
                self.assertEqual(r.returncode, 0, r.stderr)
        finally:
            listener.close()
        self.assertEqual(listener.connections, 0, "zn-host connected to the display")

    @whole_product
    def test_no_window_is_left_and_the_picture_is_the_same(self):
        for tool in ("Xvfb", "xwininfo"):
            self.assertIsNotNone(shutil.which(tool), "%s is missing: install it (scripts/install-deps.sh)" % tool)
        server, display = x_server()
        try:
            env = dict(os.environ)
            env["DISPLAY"] = display

            def tree():
                r = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, env=env)
                self.assertEqual(r.returncode, 0, r.stderr)
                return [line for line in r.stdout.decode().splitlines() if line.strip().startswith("0x")]

            before = tree()
            with tempfile.TemporaryDirectory() as tmp:
                script = os.path.join(tmp, "s.txt")
                with open(script, "w") as f:
                    f.write("0 move 1 1\n100 press L 2 2\n150 release L 2 2\n")
                with_display = os.path.join(tmp, "display.png")
                without = os.path.join(tmp, "none.png")
                r = run(with_display, "--script", script, env=env)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(tree(), before)
                r = run(without, "--script", script)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertIsNone(same_pixels(with_display, without))
        finally:
            server.kill()
            server.wait()


def main():
    global TOOL
    TOOL = sys.argv.pop(1)
    unittest.main()


if __name__ == "__main__":
    main()
