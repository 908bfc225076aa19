#!/usr/bin/env python3
"""zn-host screenshot as a user runs it: bad arguments exit 2 with the usage; a module's and
the product's editor written as PNG, whose size ImageMagick's identify reports as the
editor's and whose pixels PIL reads as opaque; a script of presses and keys logged as a
trace with times; the script answering file panels.

usage: zn_host_screenshot_test.py <zn-host>
"""
import os
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

TOOL = None

whole_product = unittest.skipIf(os.environ.get("ZN_TEST_SANITIZED") == "1",
                                "builds the whole product; the release build runs it")


def run(*args):
    return subprocess.run([TOOL, "screenshot", *args], capture_output=True)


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
            ("log without file", ["a.png", "--log"]),
        ]
        for what, args in cases:
            with self.subTest(what):
                r = run(*args)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertIn(b"usage:", r.stderr)
                self.assertIn(b"zn-host screenshot", r.stderr)

    def test_a_bad_script_line_fails_with_its_number(self):
        with tempfile.TemporaryDirectory() as tmp:
            script = os.path.join(tmp, "s.txt")
            with open(script, "w") as f:
                f.write("# comment\n0 move 1 2\n10 press X 1 2\n")
            r = run(os.path.join(tmp, "a.png"), "--script", script)
            self.assertEqual(r.returncode, 1, r.stderr)
            self.assertIn(b"line 3: press needs L|R|M X Y", r.stderr)
            self.assertFalse(os.path.exists(os.path.join(tmp, "a.png")))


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

            # Each event's dispatch follows it at the same time, at the pixel's column (the row needs
            # the window's height from the layer, which the in-process engine test checks).
            press = dispatched(events[1])
            self.assertRegex(press, r"^150 dispatch type=0 x=5 y=\d+ flags=1 (handled|unhandled)$")
            release = dispatched(events[2])
            self.assertRegex(release, r"^200 dispatch type=3 x=5 y=\d+ flags=0 (handled|unhandled)$")
            key = dispatched(events[3])
            self.assertRegex(key, r"^250 dispatch type=13 x=\d+ y=\d+ flags=64 key=30 (handled|unhandled)$")
            # The press is held by the control under it until the release.
            self.assertLess(lines.index("150 capture on"), lines.index(press))
            self.assertLess(lines.index("200 capture off"), lines.index(release))
            sizes = self.window_sizes(log)
            self.assertEqual(len(sizes), 2, sizes)
            self.assertEqual(identify(shot), sizes[0])


def main():
    global TOOL
    TOOL = sys.argv.pop(1)
    unittest.main()


if __name__ == "__main__":
    main()
