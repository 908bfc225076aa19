#!/usr/bin/env python3
"""The chorus modules through zn-host as a user runs them: the chorus as a plain delay (one
impulse at 722 samples, 10^-0.03 times the -6 dB output gain), and the state of "Chorus" and
"ChorusMB" written by --state-out loads back through --state-in into the same bytes.

usage: zn_host_chorus_test.py <zn-host>
"""
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np

TOOL = None


class ZnHostChorusTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.d = self.dir.name

    def tearDown(self):
        self.dir.cleanup()

    def path(self, name):
        return os.path.join(self.d, name)

    def write_f32(self, name, x, channels):
        raw = self.path(name + ".f32")
        x.astype(np.float32).tofile(raw)
        wav = self.path(name + ".wav")
        subprocess.run(["sox", "-V1", "-t", "f32", "-r", "48000", "-c", str(channels), raw, "-b", "32", "-e",
                        "float", wav], check=True)
        return wav

    def read_f32(self, wav, channels):
        raw = self.path(os.path.basename(wav) + ".out.f32")
        subprocess.run(["sox", "-V1", wav, "-t", "f32", raw], check=True)
        return np.fromfile(raw, np.float32).reshape(-1, channels)

    def run_tool(self, *args):
        r = subprocess.run([TOOL, *args], capture_output=True)
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_impulse_as_a_delay(self):
        # A settled stretch first: the script's values ramp over the first block.
        x = np.zeros(8192)
        x[4096] = 1.0
        inp = self.write_f32("impulse", x, 1)
        script = self.path("delay.txt")
        with open(script, "w") as f:
            f.write("0 text Voices 1\n0 text Depth 200\n0 text LFOOverride 0 %\n0 text Delay 5 ms\n"
                    "0 text Range 10 ms\n0 text Saturation 0 %\n")
        out = self.path("delayed.wav")
        self.run_tool("render", inp, out, "--module", "Chorus", "--script", script, "--blocks", "64,513,1024")
        y = self.read_f32(out, 1)[:, 0]
        hits = np.nonzero(np.abs(y[4096:]) > 1e-6)[0]
        self.assertEqual(list(hits), [722])
        self.assertAlmostEqual(float(y[4096 + 722]), 10 ** -0.03 * 10 ** (-6 / 20), places=6)

    def test_state_round_trip(self):
        x = np.random.default_rng(4).uniform(-0.5, 0.5, (4800, 2))
        inp = self.write_f32("noise", x.reshape(-1), 2)
        for kind, script in (("Chorus", "0 text Voices 40\n0 text Feedback -35 %\n0 text spreadmode Haas (4 ms)\n"),
                             ("ChorusMB", "")):
            with self.subTest(kind=kind):
                path = self.path(kind + ".txt")
                with open(path, "w") as f:
                    f.write(script)
                first, second = self.path(kind + "1.state"), self.path(kind + "2.state")
                self.run_tool("render", inp, self.path(kind + "1.wav"), "--module", kind, "--script", path,
                              "--state-out", first)
                self.run_tool("render", inp, self.path(kind + "2.wav"), "--module", kind, "--state-in", first,
                              "--state-out", second)
                with open(first, "rb") as a, open(second, "rb") as b:
                    self.assertEqual(a.read(), b.read())


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
