#!/usr/bin/env python3
"""The phaser through zn-host as a user runs it: with the sweep held at its bottom by
"LFO override", no feedback and half wet, a sox-made sine at the first notch of
0.5 (1 + H^4) all but vanishes while one away from the notches passes; the module's
state saved by one run gives a second run the same output.

usage: zn_host_phaser_test.py <zn-host>
"""
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np
from scipy.optimize import brentq

TOOL = None
RATE = 48000.0


def first_notch():
    """The lowest frequency where the phase of four stages of (z^-1 - a)/(1 - a z^-1) is -pi."""
    w = 2 * 400 / RATE
    a = (1 - w) / (1 + w)

    def phase(f):
        z = np.exp(-2j * np.pi * f / RATE)
        return 4 * np.angle((z - a) / (1 - a * z)) + np.pi

    return brentq(phase, 20.0, 300.0)


class ZnHostPhaserTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.d = self.dir.name

    def tearDown(self):
        self.dir.cleanup()

    def sine(self, hz):
        path = os.path.join(self.d, "sine%g.wav" % hz)
        subprocess.run(["sox", "-V1", "-n", "-r", "48000", "-c", "2", "-b", "32", "-e", "float", path, "synth", "1",
                        "sine", "%.6f" % hz, "vol", "0.5"], check=True)
        return path

    def render(self, inp, script, *extra):
        out = os.path.join(self.d, "out.wav")
        path = os.path.join(self.d, "script.txt")
        with open(path, "w") as f:
            f.write(script)
        r = subprocess.run([TOOL, "render", inp, out, "--module", "Phaser", "--blocks", "64,513,1024", "--script",
                            path, *extra], capture_output=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        raw = os.path.join(self.d, "out.f32")
        subprocess.run(["sox", out, "-t", "f32", raw], check=True)
        return np.fromfile(raw, np.float32).reshape(-1, 2)

    HELD = "0 text LFOOverride -100 %\n0 set feedback 0\n0 text Depth 50 %\n"

    def test_held_sweep_notch(self):
        notch = first_notch()
        self.assertAlmostEqual(notch, 105.5, delta=0.1)
        for hz, lowest, highest in ((notch, None, -40.0), (1000.0, -12.0, None)):
            with self.subTest(hz=hz):
                y = self.render(self.sine(hz), self.HELD)
                level = 20 * np.log10(np.sqrt(np.mean(y[24000:] ** 2)) / (0.5 / np.sqrt(2)))
                if highest is not None:
                    self.assertLess(level, highest)
                if lowest is not None:
                    self.assertGreater(level, lowest)

    def test_state_round_trip(self):
        inp = self.sine(440.0)
        state = os.path.join(self.d, "state.bin")
        moved = "0 text delays 12\n0 text phasediff 45\n0 text ShapeMode Squared\n0 text Saturation 30 %\n"
        first = self.render(inp, moved, "--state-out", state)
        second = self.render(inp, "", "--state-in", state)
        # Typed values ramp over the first block; a loaded state plays from its first sample.
        np.testing.assert_array_equal(first[64:], second[64:])


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
