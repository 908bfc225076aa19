#!/usr/bin/env python3
"""The wobbler through zn-host as a user runs it: a fresh module is the scipy low-pass
cascade, the LFO sweep changes the sound and stays finite, and a saved state loads and
saves again to the same bytes.

usage: zn_host_wobbler_test.py <zn-host>
"""
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np
from scipy import signal

TOOL = None
RATE = 48000


def read_f32(path, out):
    subprocess.run(["sox", "-V1", path, "-t", "f32", out], check=True)
    return np.fromfile(out, np.float32).reshape(-1, 2)


class ZnHostWobblerTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.d = self.dir.name
        self.inp = os.path.join(self.d, "in.wav")
        subprocess.run(["sox", "-V1", "-n", "-r", str(RATE), "-c", "2", "-b", "32", "-e", "float", self.inp, "synth",
                        "0.5", "pinknoise", "vol", "0.5"], check=True)

    def tearDown(self):
        self.dir.cleanup()

    def render(self, name, kind, script="", extra=()):
        out = os.path.join(self.d, name + ".wav")
        path = os.path.join(self.d, name + ".txt")
        with open(path, "w") as f:
            f.write(script)
        r = subprocess.run([TOOL, "render", self.inp, out, "--module", kind, "--blocks", "64,513,1024",
                            "--script", path] + list(extra), capture_output=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        return read_f32(out, os.path.join(self.d, name + ".f32"))

    def test_fresh_module_is_the_low_pass_cascade(self):
        x = read_f32(self.inp, os.path.join(self.d, "in.f32")).astype(np.float64)
        w0 = 2 * np.pi * 800 / RATE
        q = 0.05 + 99.95 * 0.4 ** 4
        al, c = np.sin(w0) / (2 * q), np.cos(w0)
        lp = np.array([[(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al]])
        lp[0] /= lp[0, 3]
        hp = signal.butter(2, 10, "highpass", fs=RATE, output="sos")
        ref = signal.sosfilt(np.vstack([lp, hp, hp]), x, axis=0)
        for kind in ("Wobbler", "WobblerEx"):
            with self.subTest(kind=kind):
                y = self.render(kind, kind)
                self.assertLess(np.max(np.abs(y - ref)) / np.max(np.abs(ref)), 1e-4)

    def test_sweep_is_finite_and_moves(self):
        static = self.render("static", "WobblerEx")
        swept = self.render("swept", "WobblerEx", "0 set FRange1 1\n0 set LFOPhaseDiff 0.625\n0 text Quality1 Ultra\n")
        self.assertTrue(np.isfinite(swept).all())
        self.assertGreater(np.max(np.abs(swept - static)), 1e-2)
        self.assertGreater(np.max(np.abs(swept[:, 0] - swept[:, 1])), 1e-3)

    def test_state_round_trip(self):
        first = os.path.join(self.d, "first.state")
        second = os.path.join(self.d, "second.state")
        self.render("a", "WobblerEx", "0 set FRange1 0.8\n0 set FollowerEnabled 1\n0 set Q2 0.7\n",
                    ["--state-out", first])
        self.render("b", "WobblerEx", "", ["--state-in", first, "--state-out", second])
        with open(first, "rb") as f, open(second, "rb") as g:
            self.assertEqual(f.read(), g.read())


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
