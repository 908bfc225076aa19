#!/usr/bin/env python3
"""The building-block modules through zn-host as a user runs them: each kind
lists its parameters and renders a sox-made file; a VolPan pan and a BandPass
high-pass are checked against numpy on the rendered file.

usage: zn_host_modules_test.py <zn-host>
"""
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np

TOOL = None
KINDS = ["BandPass", "Comb", "CombMB", "Cross", "Feedback", "Mixer", "Ratio", "RatioMB", "RatioMulti", "AGC", "VolPan"]


def read_f32(path, out, channels=2):
    subprocess.run(["sox", path, "-t", "f32", out], check=True)
    return np.fromfile(out, np.float32).reshape(-1, channels)


class ZnHostModulesTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.d = self.dir.name
        self.inp = os.path.join(self.d, "in.wav")
        subprocess.run(["sox", "-n", "-r", "48000", "-c", "2", "-b", "32", "-e", "float", self.inp, "synth", "0.5",
                        "pinknoise", "vol", "0.5"], check=True)

    def tearDown(self):
        self.dir.cleanup()

    def render(self, kind, script="", extra=(), channels=2):
        out = os.path.join(self.d, kind + ".wav")
        path = os.path.join(self.d, kind + ".txt")
        with open(path, "w") as f:
            f.write(script)
        r = subprocess.run([TOOL, "render", self.inp, out, "--module", kind, "--blocks", "64,513,1024",
                            "--script", path, *extra], capture_output=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        return read_f32(out, os.path.join(self.d, kind + ".f32"), channels)

    def test_every_kind_lists_parameters_and_renders(self):
        x = read_f32(self.inp, os.path.join(self.d, "in.f32"))
        for kind in KINDS:
            with self.subTest(kind):
                r = subprocess.run([TOOL, "params", "--module", kind], capture_output=True, text=True)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertIn("latency\t0", r.stdout)
                y = self.render(kind)
                self.assertEqual(y.shape, x.shape)
                self.assertTrue(np.isfinite(y).all())

    def test_volpan_pan_law_and_bandpass_against_numpy(self):
        x = read_f32(self.inp, os.path.join(self.d, "in.f32")).astype(np.float64)
        y = self.render("VolPan", "0 set Panorama 1\n0 set PanoramaLaw 0.5\n")
        tail = slice(4096, None)
        self.assertLess(np.abs(y[tail, 0]).max(), 1e-7)
        self.assertLess(np.abs(y[tail, 1] - 10 ** (-6 / 20) * (x[tail, 0] + x[tail, 1])).max(), 1e-5)
        from scipy.signal import butter, sosfilt
        y = self.render("BandPass", "0 set HPEnable 1\n0 text HPF 200\n")
        want = sosfilt(butter(2, 200.0, "highpass", fs=48000.0, output="sos"), x[:, 0])
        self.assertLess(np.abs(y[tail, 0] - want[tail]).max(), 1e-4)

    def test_crossover_with_two_outputs_writes_both_bands(self):
        from scipy.signal import butter, sosfilt
        x = read_f32(self.inp, os.path.join(self.d, "in.f32")).astype(np.float64)
        # Two stereo buses: low band in channels 0-1, high band in 2-3.
        y = self.render("Cross", "", ("--outputs", "2"), channels=4)
        # Default first limit: 10^(log10(20) + 3/6) Hz; "Analog" 24 dB/oct is low-pass squared
        # and high-pass squared.
        fc = 10 ** (np.log10(20.0) + 0.5)
        for channel, kind in ((1, "lowpass"), (3, "highpass")):
            sos = butter(2, fc, kind, fs=48000.0, output="sos")
            want = sosfilt(sos, sosfilt(sos, x[:, channel % 2]))
            self.assertLess(np.abs(y[:, channel] - want).max(), 1e-4, kind)


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
