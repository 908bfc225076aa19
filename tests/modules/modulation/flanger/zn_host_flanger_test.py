#!/usr/bin/env python3
"""The flanger modules through zn-host as a user runs them: the held sweep is
an impulse plus its copy 2 x Range later, typed depths read back as their
texts, the state chunk survives a save and load byte for byte, and the
multiband form renders.

usage: zn_host_flanger_test.py <zn-host>
"""
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np

TOOL = None
RATE = 48000


class ZnHostFlangerTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.d = self.dir.name

    def tearDown(self):
        self.dir.cleanup()

    def path(self, name):
        return os.path.join(self.d, name)

    def write(self, name, samples):
        raw = self.path(name + ".f32")
        np.asarray(samples, np.float32).tofile(raw)
        wav = self.path(name + ".wav")
        subprocess.run(["sox", "-t", "f32", "-r", str(RATE), "-c", "2", raw, wav], check=True)
        return wav

    def read(self, wav):
        raw = wav + ".f32"
        subprocess.run(["sox", wav, "-t", "f32", raw], check=True)
        return np.fromfile(raw, np.float32).reshape(-1, 2)

    def render(self, kind, inp, script, *extra):
        out = self.path(kind + "-out.wav")
        with open(self.path("script.txt"), "w") as f:
            f.write(script)
        r = subprocess.run([TOOL, "render", inp, out, "--module", kind, "--blocks", "64,513,1024",
                            "--script", self.path("script.txt")] + list(extra), capture_output=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        return self.read(out)

    def test_held_sweep_adds_a_copy_two_ranges_later(self):
        # The impulse after the settings' first-block ramps have passed.
        at = 2048
        x = np.zeros((4096 + at, 2), np.float32)
        x[at, :] = 1.0
        inp = self.write("impulse", x)
        # Range 1 ms (48 samples), the override at both ends; Min frequency at its Off end.
        base = "0 text Range2 1\n0 text MinFreq 20\n0 text Feedback 0\n"
        low = self.render("Flanger", inp, base + "0 set LFOOverride 0.04761904761904767\n")
        high = self.render("Flanger", inp, base + "0 set LFOOverride 1\n")
        low, high = low[at:], high[at:]
        for y in (low, high):
            self.assertEqual(y[0, 0], 1.0)
        wet_low = np.nonzero(low[1:, 0])[0] + 1
        wet_high = np.nonzero(high[1:, 0])[0] + 1
        self.assertEqual(wet_high[0], 4)
        self.assertEqual(wet_low[0] - wet_high[0], 96)
        np.testing.assert_array_equal(low[100:1000, 0], high[4:904, 0])
        np.testing.assert_array_equal(low[:, 0], low[:, 1])

    def test_typed_depth_and_state_round_trip(self):
        rng = np.random.default_rng(3)
        inp = self.write("noise", rng.uniform(-0.5, 0.5, (9600, 2)))
        state1 = self.path("state1.bin")
        state2 = self.path("state2.bin")
        self.render("Flanger", inp, "0 text Depth -125\n0 text phasediff -90\n0 set TremoloDepth 0.9\n",
                    "--state-out", state1)
        self.render("Flanger", inp, "", "--state-in", state1, "--state-out", state2)
        with open(state1, "rb") as a, open(state2, "rb") as b:
            self.assertEqual(a.read(), b.read())
        r = subprocess.run([TOOL, "params", "--module", "Flanger"], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("100% wet, 100% dry", r.stdout)

    def test_multiband_form_renders(self):
        rng = np.random.default_rng(4)
        inp = self.write("noise", rng.uniform(-0.5, 0.5, (9600, 2)))
        y = self.render("FlangerMB", inp, "")
        self.assertTrue(np.isfinite(y).all())
        self.assertGreater(float(np.sum(y.astype(np.float64) ** 2)), 1.0)


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
