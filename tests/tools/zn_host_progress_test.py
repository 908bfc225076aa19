#!/usr/bin/env python3
"""zn-host render's progress line: on a terminal for inputs longer than 10 s, never elsewhere.

    zn_host_progress_test.py <zn-host> [<Zentrave.so>]

Under `script` (stderr a terminal) an 11 s input shows the line: rewritten in
place with carriage returns, a percentage and a real-time factor, ending at
100 % and a newline; through the plug-in object and, with the library given,
through the VST2 face. A 9 s input on the terminal and the 11 s input with
stderr a pipe show nothing. The line never changes what is rendered.
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile
import time
import unittest
import wave

TOOL = None
LIBRARY = None
RATE = 48000
# A light module: the line belongs to the renderer, not to what it renders.
MODULE = ["--module", "VolPan"]
# A line: "\rzn-host:  42% rendered,     37.5x real time".
LINE = re.compile(r"\rzn-host: +(\d+)% rendered(?:, +(\d+\.\d)x real time)?")


def write_noise(path, seconds):
    """Stereo 16-bit noise from a fixed seed."""
    state = 12345
    frames = bytearray()
    for _ in range(int(seconds * RATE)):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        sample = ((state >> 8) & 0x3FFF) - 0x2000
        frames += sample.to_bytes(2, "little", signed=True) * 2
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def on_terminal(args):
    """zn-host under script(1): its stderr (and stdout) a terminal; the exit code, what the
    terminal showed and the seconds it took."""
    command = " ".join(shlex.quote(a) for a in [TOOL, *args])
    start = time.monotonic()
    done = subprocess.run(["script", "-qec", command, "/dev/null"], capture_output=True, timeout=600,
                          stdin=subprocess.DEVNULL)
    return done.returncode, done.stdout.decode(errors="replace"), time.monotonic() - start


class Progress(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.long = os.path.join(cls.dir.name, "long.wav")
        cls.short = os.path.join(cls.dir.name, "short.wav")
        write_noise(cls.long, 11.0)
        write_noise(cls.short, 9.0)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def out(self, name):
        return os.path.join(self.dir.name, name)

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def test_line_on_a_terminal(self):
        faces = [("plug-in object", MODULE)]
        if LIBRARY:
            faces.append(("VST2 face", ["--vst2", LIBRARY]))
        for label, face in faces:
            with self.subTest(label):
                code, shown, seconds = on_terminal(["render", self.long, self.out("terminal.wav"), *face])
                self.assertEqual(code, 0, shown)
                lines = LINE.findall(shown)
                self.assertTrue(lines, f"no progress line in {shown!r}")
                # A few updates a second and the last one, never one a block (over a thousand here).
                self.assertLessEqual(len(lines), 4 * seconds + 2, f"{len(lines)} updates in {seconds:.2f} s")
                percents = [int(p) for p, _ in lines]
                self.assertEqual(percents, sorted(percents), "the percentage went back")
                self.assertEqual(percents[-1], 100)
                self.assertTrue(all(f and float(f) > 0.0 for _, f in lines), lines)
                # One line rewritten in place: no newline before the last update, one after it
                # (the terminal shows it as CR LF).
                last = shown.rindex("\rzn-host:")
                self.assertNotIn("\n", shown[shown.index("\rzn-host:"):last])
                self.assertRegex(shown[last:], r"^\rzn-host:[^\r\n]*\r?\n$")
                # The same render without a terminal gives the same file.
                piped = subprocess.run([TOOL, "render", self.long, self.out("piped.wav"), *face],
                                       capture_output=True)
                self.assertEqual(piped.returncode, 0, piped.stderr)
                self.assertEqual(self.read(self.out("terminal.wav")), self.read(self.out("piped.wav")))

    def test_no_line(self):
        # A pipe, even for a long input; a short input, even on a terminal.
        piped = subprocess.run([TOOL, "render", self.long, self.out("piped.wav"), *MODULE], capture_output=True)
        self.assertEqual(piped.returncode, 0, piped.stderr)
        self.assertEqual(piped.stderr, b"")
        code, shown, _ = on_terminal(["render", self.short, self.out("short-out.wav"), *MODULE])
        self.assertEqual(code, 0, shown)
        self.assertEqual(shown, "")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    TOOL = sys.argv[1]
    LIBRARY = sys.argv[2] if len(sys.argv) > 2 else None
    if os.environ.get("ZN_TEST_THREAD_SANITIZED") == "1":
        LIBRARY = None  # the whole product under the thread sanitizer takes gigabytes
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
