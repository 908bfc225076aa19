#!/usr/bin/env python3
"""zn-host loading VST3 plug-ins made elsewhere, as Debian ships them: every bundle of
the zam-plugins package (each with an edit controller of its own class) lists each of
its parameters and renders a short noise file without a crash; one with a side-chain
bus renders with --sidechain too.

usage: zn_host_foreign_vst3_test.py <zn-host>
Exits 77 (skipped) with a message when zam-plugins is not installed
(scripts/install-deps.sh --tests installs it).
"""
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest

TOOL = None
SKIPPED = 77


def bundles():
    listed = subprocess.run(["dpkg-query", "-L", "zam-plugins"], capture_output=True, text=True)
    if listed.returncode != 0:
        return []
    return sorted(p for p in listed.stdout.splitlines() if p.endswith(".vst3") and os.path.isdir(p))


def float_samples(path):
    """(channels, samples) of a 32-bit float WAV: the chunks walked with the standard library."""
    with open(path, "rb") as f:
        data = f.read()
    chunks, at = {}, 12
    while at + 8 <= len(data):
        size = struct.unpack_from("<I", data, at + 4)[0]
        chunks[data[at:at + 4]] = data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    tag, channels = struct.unpack_from("<HH", chunks[b"fmt "])
    assert tag == 3, "format tag %d" % tag
    return channels, struct.unpack("<%df" % (len(chunks[b"data"]) // 4), chunks[b"data"])


class ForeignVst3Test(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.inp = os.path.join(cls.dir.name, "noise.wav")
        subprocess.run(["sox", "-R", "-n", "-r", "48000", "-c", "2", "-b", "24", cls.inp, "synth", "0.25",
                        "whitenoise", "vol", "0.5"], check=True)
        cls.side = os.path.join(cls.dir.name, "side.wav")
        subprocess.run(["sox", "-n", "-r", "48000", "-c", "2", "-b", "24", cls.side, "synth", "0.25", "sine", "100"],
                       check=True)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def run_tool(self, *args):
        r = subprocess.run([TOOL, *args], capture_output=True)
        # A signal (a crash) shows as a negative code.
        self.assertGreaterEqual(r.returncode, 0, (args, r.stderr[-2000:]))
        return r

    def test_the_package_ships_seventeen_bundles(self):
        self.assertEqual(len(bundles()), 17, bundles())

    def test_every_bundle_lists_each_parameter(self):
        for bundle in bundles():
            with self.subTest(os.path.basename(bundle)):
                r = self.run_tool("params", "--vst3", bundle)
                self.assertEqual(r.returncode, 0, r.stderr)
                lines = r.stdout.decode().splitlines()
                fields = dict(l.split("\t", 1) for l in lines if not l.startswith(("parameter\t", "bus\t")))
                self.assertEqual(fields["vendor"], "Damien Zammit")
                rows = [l.split("\t") for l in lines if l.startswith("parameter\t")]
                self.assertGreater(len(rows), 0)
                self.assertEqual(len(rows), int(fields["parameters"]))
                ids = set()
                for i, row in enumerate(rows):
                    self.assertEqual(len(row), 6, row)
                    _, index, pid, title, default, flags = row
                    self.assertEqual(int(index), i)
                    ids.add(int(pid))
                    self.assertTrue(title, row)
                    self.assertTrue(0.0 <= float(default) <= 1.0, row)
                    self.assertRegex(flags, r"^(-|[a-z-]+(,[a-z-]+)*)$", row)
                self.assertEqual(len(ids), len(rows), "parameter IDs are unique")
                # The bus layout: a main bus each way, channels each.
                self.assertRegex(r.stdout.decode(), r"bus\tinput\t0\t[^\t]*\t[12]\tmain\n")
                self.assertRegex(r.stdout.decode(), r"bus\toutput\t0\t[^\t]*\t[12]\tmain\n")

    def test_every_bundle_renders_noise(self):
        frames = int(subprocess.run(["soxi", "-s", self.inp], capture_output=True, text=True).stdout)
        for bundle in bundles():
            name = os.path.basename(bundle)
            with self.subTest(name):
                out = os.path.join(self.dir.name, name + ".wav")
                log = os.path.join(self.dir.name, name + ".log")
                r = self.run_tool("render", self.inp, out, "--vst3", bundle, "--blocks", "1,64,511", "--log", log)
                self.assertEqual(r.returncode, 0, r.stderr)
                channels, y = float_samples(out)
                self.assertIn(channels, (1, 2))
                self.assertEqual(len(y), frames * channels)
                self.assertTrue(all(math.isfinite(v) for v in y))
                with open(log) as f:
                    calls = f.read().splitlines()
                # The controller is a class of its own, joined to the component.
                self.assertIn("controller initialize 0", calls)
                self.assertIn("connect", calls)
                side = re.search(r"bus\tinput\t1\t", self.run_tool("params", "--vst3", bundle).stdout.decode())
                if side:
                    r = self.run_tool("render", self.inp, out, "--vst3", bundle, "--sidechain", self.side)
                    self.assertEqual(r.returncode, 0, r.stderr)
                    self.assertEqual(len(float_samples(out)[1]), frames * channels)
                else:
                    r = self.run_tool("render", self.inp, out, "--vst3", bundle, "--sidechain", self.side)
                    self.assertEqual(r.returncode, 1)
                    self.assertIn(b"no second input bus", r.stderr)


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    if not bundles():
        print("zam-plugins is not installed: no foreign VST3 bundles to load "
              "(scripts/install-deps.sh --tests installs it)")
        sys.exit(SKIPPED)
    unittest.main()
