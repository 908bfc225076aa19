#!/usr/bin/env python3
"""The limiter modules through zn-host as a user runs them: the ceiling holds on
a loud sox-made file, a look-ahead change reports its latency, and the
multiband limiter offers its saturation stage's ceiling.

usage: zn_host_dynamics_test.py <zn-host>
"""
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np

TOOL = None


def read_f32(path, out):
    subprocess.run(["sox", path, "-t", "f32", out], check=True)
    return np.fromfile(out, np.float32).reshape(-1, 2)


class ZnHostDynamicsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.d = self.dir.name
        self.inp = os.path.join(self.d, "in.wav")
        # Pink noise about +30 dB over full scale.
        subprocess.run(["sox", "-V1", "-n", "-r", "48000", "-c", "2", "-b", "32", "-e", "float", self.inp, "synth",
                        "0.5", "pinknoise", "vol", "30"], check=True)

    def tearDown(self):
        self.dir.cleanup()

    def render(self, kind, script):
        out = os.path.join(self.d, kind + ".wav")
        path = os.path.join(self.d, kind + ".txt")
        log = os.path.join(self.d, kind + ".log")
        with open(path, "w") as f:
            f.write(script)
        r = subprocess.run([TOOL, "render", self.inp, out, "--module", kind, "--blocks", "64,513,1024",
                            "--script", path, "--log", log], capture_output=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(log) as f:
            return read_f32(out, os.path.join(self.d, kind + ".f32")), f.read()

    def test_ceiling_holds(self):
        for ceiling in (0.0, -3.0, -24.0):
            for kind in ("Limiter", "LimiterEx"):
                with self.subTest(kind=kind, ceiling=ceiling):
                    y, _ = self.render(kind, "0 text ceiling %g\n0 text attack 5\n" % ceiling)
                    self.assertTrue(np.isfinite(y).all())
                    # The typed text reaches the parameter through a 0..1 ratio: allow its rounding.
                    self.assertLessEqual(np.max(np.abs(y)), 10 ** (ceiling / 20) * (1 + 1e-6))

    def test_look_ahead_reports_latency(self):
        _, log = self.render("LimiterEx", "0 text attack 100\n0 text peakhold 50\n0 text LookAheadRatio 400\n")
        self.assertIn("latency 19200", log)

    def test_multiband_limiter_lists_its_stage_and_renders(self):
        r = subprocess.run([TOOL, "params", "--module", "LimiterMB"], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        rows = [line.split("\t") for line in r.stdout.splitlines()]
        ceiling = [row[0] for row in rows if len(row) > 2 and row[2] == "Saturation - Ceiling"]
        self.assertEqual(len(ceiling), 1)
        y, _ = self.render("LimiterMB", "0 text #%s -6\n" % ceiling[0])
        self.assertTrue(np.isfinite(y).all())


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
