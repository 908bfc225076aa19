#!/usr/bin/env python3
"""zn-host driven as a user would: a file sox made, rendered with several block
patterns through an empty grid (a pass-through) and compared with what sox
reads back, and through the product, which gives the same output for every
block pattern; state out and in; exit codes of bad arguments and failures.

usage: zn_host_test.py <zn-host> [<Zentrave.vst3> <Zentrave.so>]
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import unittest

import zn_private_data  # noqa: F401 (sets the private data folder)

TOOL = None
BUNDLE = None
LIBRARY = None


# Sanitizer builds run many times slower; the tests that build the whole product again and
# again run in the release build only (the faces run in-process under the sanitizers too).
product_heavy = unittest.skipIf(os.environ.get("ZN_TEST_SANITIZED") == "1",
                                "builds the product many times; the release build runs it")
# Under the thread sanitizer one product instance takes gigabytes and most of a minute: only
# the module cases run there.
whole_product = unittest.skipIf(os.environ.get("ZN_TEST_THREAD_SANITIZED") == "1",
                                "builds the whole product; the other builds run it")


def run(*args):
    return subprocess.run([TOOL, *args], capture_output=True)


def raw_f32(path, out):
    subprocess.run(["sox", path, "-t", "f32", out], check=True)
    with open(out, "rb") as f:
        return f.read()


def float_wav(path):
    """(channels, samples) of a float WAV as zn-host writes it, checking its chunks on the way:
    an 18-byte IEEE-float format chunk, a fact chunk with the frame count, then the data."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE", "not a WAV file"
    assert struct.unpack_from("<I", data, 4)[0] == len(data) - 8, "RIFF size"
    chunks, at = {}, 12
    while at + 8 <= len(data):
        name, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        chunks[name] = data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    fmt = chunks[b"fmt "]
    assert len(fmt) == 18, "format chunk of %d bytes" % len(fmt)
    tag, channels, _, _, align, bits, extension = struct.unpack("<HHIIHHH", fmt)
    assert (tag, align, bits, extension) == (3, 4 * channels, 32, 0), (tag, align, bits, extension)
    samples = struct.unpack("<%df" % (len(chunks[b"data"]) // 4), chunks[b"data"])
    assert struct.unpack("<I", chunks[b"fact"])[0] == len(samples) // channels, "fact chunk"
    return channels, samples


class ZnHostTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.d = self.dir.name
        self.inp = os.path.join(self.d, "in.wav")
        subprocess.run(["sox", "-n", "-r", "48000", "-c", "2", "-b", "24", self.inp, "synth", "0.3",
                        "pinknoise"], check=True)

    def tearDown(self):
        self.dir.cleanup()

    def test_pass_through_equals_sox_for_every_block_pattern(self):
        expected = raw_f32(self.inp, os.path.join(self.d, "in.f32"))
        for blocks in (["--block", "1"], ["--block", "4096"], ["--blocks", "1,7,64,513"]):
            out = os.path.join(self.d, "out.wav")
            r = run("render", self.inp, out, "--module", "Modular", *blocks)
            self.assertEqual(r.returncode, 0, r.stderr)
            info = subprocess.run(["soxi", out], capture_output=True, text=True).stdout
            self.assertIn("32-bit Floating Point PCM", info)
            self.assertIn("48000", info)
            self.assertEqual(raw_f32(out, os.path.join(self.d, "out.f32")), expected, blocks)

    @product_heavy
    def test_product_is_the_same_for_every_block_pattern(self):
        outputs = []
        for blocks in (["--block", "128"], ["--blocks", "1,7,64,513"]):
            out = os.path.join(self.d, "out.wav")
            r = run("render", self.inp, out, *blocks)
            self.assertEqual(r.returncode, 0, r.stderr)
            outputs.append(raw_f32(out, os.path.join(self.d, "out.f32")))
        self.assertEqual(outputs[0], outputs[1])
        self.assertNotEqual(outputs[0], raw_f32(self.inp, os.path.join(self.d, "in.f32")), "the product echoes")

    @whole_product
    def test_tail_state_and_log(self):
        out = os.path.join(self.d, "out.wav")
        state = os.path.join(self.d, "state.bin")
        log = os.path.join(self.d, "log.txt")
        r = run("render", self.inp, out, "--tail", "0.1", "--state-out", state, "--log", log, "--offline")
        self.assertEqual(r.returncode, 0, r.stderr)
        frames = subprocess.run(["soxi", "-s", out], capture_output=True, text=True).stdout.strip()
        self.assertEqual(int(frames), 14400 + 4800)
        with open(state, "rb") as f:
            self.assertEqual(f.read(2), b"\x78\xda")
        r = run("render", self.inp, out, "--state-in", state)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(log) as f:
            self.assertTrue(f.read().startswith("0 latency 0"))

    def samples(self, path):
        raw = raw_f32(path, os.path.join(self.d, "samples.f32"))
        return struct.unpack("<%df" % (len(raw) // 4), raw)

    @whole_product
    def test_product_state_round_trip_is_byte_identical(self):
        out = os.path.join(self.d, "out.wav")
        first, second = os.path.join(self.d, "first.bin"), os.path.join(self.d, "second.bin")
        script = os.path.join(self.d, "script.txt")
        with open(script, "w") as f:
            f.write("0 set #20 0.3\n0 set #34 0.9\n")
        r = run("render", self.inp, out, "--script", script, "--state-out", first)
        self.assertEqual(r.returncode, 0, r.stderr)
        r = run("render", self.inp, out, "--state-in", first, "--state-out", second)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(first, "rb") as a, open(second, "rb") as b:
            self.assertEqual(a.read(), b.read())
        dump = subprocess.run([os.path.join(os.path.dirname(TOOL), "zn-doc"), "dump", first], capture_output=True,
                              text=True)
        self.assertEqual(dump.returncode, 0, dump.stderr)
        self.assertIn("<Zentravesettings", dump.stdout.splitlines()[1])

    @product_heavy
    def test_automating_a_public_macro_control_moves_its_target(self):
        # Macro control 35 sets the echo level of the delay that is on at
        # defaults: at 0 the echo 100 ms after a click is gone, and a state
        # saved after the automation plays the same.
        click = os.path.join(self.d, "click.wav")
        subprocess.run(["sox", "-n", "-r", "48000", "-c", "2", click, "synth", "0.005", "sine", "1000", "pad", "0",
                        "0.4"], check=True)
        plain, automated, restored = (os.path.join(self.d, n + ".wav") for n in ("plain", "automated", "restored"))
        state = os.path.join(self.d, "state.bin")
        script = os.path.join(self.d, "script.txt")
        with open(script, "w") as f:
            f.write("0 set #34 0\n")
        self.assertEqual(run("render", click, plain).returncode, 0)
        self.assertEqual(run("render", click, automated, "--script", script, "--state-out", state).returncode, 0)
        self.assertEqual(run("render", click, restored, "--state-in", state).returncode, 0)

        def echo(path):
            s = self.samples(path)
            return sum(v * v for v in s[2 * int(0.09 * 48000):2 * int(0.2 * 48000)])
        self.assertGreater(echo(plain), 1.0)
        self.assertLess(echo(automated), echo(plain) / 100)
        self.assertLess(echo(restored), 1e-6)

    @whole_product
    def test_ceiling_of_the_limiter_bounds_the_output(self):
        loud = os.path.join(self.d, "loud.wav")
        subprocess.run(["sox", "-R", "-n", "-r", "48000", "-c", "2", loud, "synth", "0.5", "pinknoise", "gain", "-n", "-0.1"],
                       check=True)
        out, state = os.path.join(self.d, "out.wav"), os.path.join(self.d, "state.bin")
        script = os.path.join(self.d, "script.txt")
        # Macro control 19 spans the ceiling from -24 dB to 0 dB: 0.75 is -6 dB.
        with open(script, "w") as f:
            f.write("0 set #18 0.75\n")
        self.assertEqual(run("render", loud, out, "--script", script, "--state-out", state).returncode, 0)
        r = run("render", loud, out, "--state-in", state, "--blocks", "1,64,511")
        self.assertEqual(r.returncode, 0, r.stderr)
        peak = max(abs(v) for v in self.samples(out))
        self.assertLessEqual(peak, 0.5011872 + 1e-7)
        # Loud enough to show the limiter works at the ceiling rather than muting.
        self.assertGreater(peak, 0.3)

    @whole_product
    def test_params_lists_the_table(self):
        r = run("params")
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.decode().splitlines()
        self.assertEqual(lines[0], "latency\t0")
        # The bus layout: one stereo bus each way.
        self.assertEqual(lines[2:4], ["bus\tinput\t0\tIn\t2", "bus\toutput\t0\tOut\t2"])
        self.assertEqual(lines[4], "index\tidentifier\tname\tvalue\thost")
        # The product offers its public macro controls and nothing else.
        self.assertEqual(sum(1 for l in lines[5:] if l.endswith("\t1")), 135)
        self.assertTrue(lines[5].startswith("0\t"), lines[5])

    @whole_product
    def test_exit_codes(self):
        out = os.path.join(self.d, "out.wav")
        script = os.path.join(self.d, "bad.txt")
        with open(script, "w") as f:
            f.write("10 set Nothing 0.5\n")
        usage = [[], ["render"], ["render", self.inp], ["render", self.inp, out, "--block", "0"],
                 ["render", self.inp, out, "--blocks", "1,,2"], ["render", self.inp, out, "--tail", "x"],
                 ["render", self.inp, out, "--bogus"], ["frobnicate"], ["params", "x.wav"]]
        for args in usage:
            r = run(*args)
            self.assertEqual(r.returncode, 2, args)
            self.assertIn(b"usage: zn-host", r.stderr)
        failures = [(["render", os.path.join(self.d, "missing.wav"), out], b"cannot read"),
                    (["render", self.inp, out, "--module", "NoSuchKind"], b"unknown module kind NoSuchKind"),
                    (["render", self.inp, out, "--script", script], b"unknown parameter Nothing"),
                    (["render", self.inp, out, "--state-in", script], b"Error loading plugin settings")]
        for args, message in failures:
            r = run(*args)
            self.assertEqual(r.returncode, 1, args)
            self.assertIn(message, r.stderr)

    def test_module_kinds_and_a_nested_graph_document(self):
        graph = os.path.join(self.d, "graph.xml")
        with open(graph, "w") as f:
            f.write("""<?xml version="1.0" encoding="utf-8"?>
<NZentraveModularsettings>
  <Plugins>
    <Plugin X="0" Y="0" Name="Modular16"><PluginSettings><Plugins>
      <Plugin X="0" Y="3" Name="ModularEx"><PluginSettings><Plugins/></PluginSettings></Plugin>
    </Plugins></PluginSettings></Plugin>
    <Plugin X="0" Y="1" Name="modular"><PluginSettings><Plugins/></PluginSettings></Plugin>
  </Plugins>
</NZentraveModularsettings>
""")
        expected = raw_f32(self.inp, os.path.join(self.d, "in.f32"))
        out = os.path.join(self.d, "out.wav")
        state = os.path.join(self.d, "state.bin")
        r = run("render", self.inp, out, "--module", "Modular", "--state-in", graph, "--state-out", state,
                "--blocks", "1,100,64")
        self.assertEqual(r.returncode, 0, r.stderr)
        # Grids of grids without effect modules pass the signal unchanged.
        self.assertEqual(raw_f32(out, os.path.join(self.d, "out.f32")), expected)
        r = run("render", self.inp, out, "--module", "Modular", "--state-in", state)
        self.assertEqual(r.returncode, 0, r.stderr)
        # A module that cannot be made is reported once, after the load, and the rest plays.
        broken = os.path.join(self.d, "broken.xml")
        with open(broken, "w") as f:
            f.write("""<?xml version="1.0" encoding="utf-8"?>
<NZentraveModularsettings><Plugins>
  <Plugin X="1" Y="0" Name="Reverb"/>
  <Plugin X="0" Y="0" Name="Modular"><PluginSettings><Plugins/></PluginSettings></Plugin>
</Plugins></NZentraveModularsettings>
""")
        r = run("render", self.inp, out, "--module", "Modular", "--state-in", broken)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr.count(b"Module not found: Reverb"), 1, r.stderr)
        self.assertEqual(raw_f32(out, os.path.join(self.d, "out.f32")), expected)
        for kind in ("Modular16", "Modular32", "ModularEx"):
            r = run("render", self.inp, out, "--module", kind)
            self.assertEqual(r.returncode, 0, (kind, r.stderr))
        for kind in ("Delay", "Chorus"):
            r = run("render", self.inp, out, "--module", kind)
            self.assertEqual(r.returncode, 0, (kind, r.stderr))

    def test_every_bus_from_the_command_line(self):
        side = os.path.join(self.d, "side.wav")
        subprocess.run(["sox", "-n", "-r", "48000", "-c", "2", "-b", "24", side, "synth", "0.3", "sine", "300",
                        "vol", "0.5"], check=True)
        x, s = self.samples(self.inp), self.samples(side)
        out = os.path.join(self.d, "out.wav")

        def worst(y, law):
            return max(abs(y[i] - law(i)) for i in range(len(y)))
        # A mixer's second input adds at unity; a ratio's side-chain blends at constant power.
        r = run("render", self.inp, out, "--module", "Mixer", "--input2", side)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertLess(worst(float_wav(out)[1], lambda i: x[i] + s[i]), 1e-6)
        r = run("render", self.inp, out, "--module", "Ratio", "--sidechain", side)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertLess(worst(float_wav(out)[1], lambda i: math.sqrt(0.5) * (x[i] + s[i])), 1e-6)
        # Three panorama bands, bus b channel c at 2b + c, sum to the input once the type has
        # glided in (one block); sox reads the file without a warning.
        script = os.path.join(self.d, "script.txt")
        with open(script, "w") as f:
            f.write("0 text Crossover Panorama\n")
        r = run("render", self.inp, out, "--module", "Cross", "--outputs", "3", "--script", script)
        self.assertEqual(r.returncode, 0, r.stderr)
        info = subprocess.run(["sox", "--i", out], capture_output=True, text=True)
        self.assertRegex(info.stdout, r"Channels\s*: 6")
        self.assertNotIn("WARN", info.stderr)
        channels, y = float_wav(out)
        self.assertEqual(channels, 6)
        frames = len(y) // 6
        self.assertEqual(frames, len(x) // 2)
        self.assertLess(max(abs(sum(y[6 * i + 2 * b + c] for b in range(3)) - x[2 * i + c])
                            for i in range(512, frames) for c in range(2)), 1e-6)
        # params shows the buses a kind takes.
        r = run("params", "--module", "Mixer")
        self.assertIn(b"bus\tinput\t1\tSidechain\t2\n", r.stdout)
        r = run("params", "--module", "Cross", "--outputs", "3")
        self.assertEqual(r.stdout.count(b"bus\toutput\t"), 3, r.stdout)
        self.assertIn(b"bus\toutput\t2\tOut\t2\n", r.stdout)
        # What the buses cannot take fails (exit 1), bad arguments are usage errors (exit 2).
        other = os.path.join(self.d, "other.wav")
        subprocess.run(["sox", side, "-r", "44100", other], check=True)
        failures = [(["--module", "VolPan", "--input2", side], b"the plug-in has no second input bus"),
                    (["--module", "Ratio", "--outputs", "2"], b"the plug-in has 1 output bus, not 2"),
                    (["--module", "Mixer", "--input2", other], b"does not match the input"),
                    (["--module", "Mixer", "--sidechain", os.path.join(self.d, "none.wav")], b"cannot read")]
        for args, message in failures:
            r = run("render", self.inp, out, *args)
            self.assertEqual(r.returncode, 1, args)
            self.assertIn(message, r.stderr, args)
        for args in (["render", self.inp, out, "--outputs", "7"], ["render", self.inp, out, "--outputs", "0"],
                     ["render", self.inp, out, "--input2"], ["params", "--sidechain", side]):
            r = run(*args)
            self.assertEqual(r.returncode, 2, args)
            self.assertIn(b"usage: zn-host", r.stderr)

    @product_heavy
    def test_faces_of_the_built_library(self):
        if BUNDLE is None:
            self.skipTest("no library given")
        script = os.path.join(self.d, "script.txt")
        with open(script, "w") as f:
            f.write("0 tempo 100\n0 play on\n2000 midi 90 40 64\n3000 midi 80 40 00\n")
        out = os.path.join(self.d, "out.wav")
        r = run("render", self.inp, out, "--blocks", "1,64,511", "--script", script)
        self.assertEqual(r.returncode, 0, r.stderr)
        expected = raw_f32(out, os.path.join(self.d, "out.f32"))
        announced = {}
        for face, path in (("--vst3", BUNDLE), ("--vst2", LIBRARY)):
            out = os.path.join(self.d, "out.wav")
            log = os.path.join(self.d, "log.txt")
            r = run("render", self.inp, out, face, path, "--blocks", "1,64,511", "--script", script, "--log", log)
            self.assertEqual(r.returncode, 0, (face, r.stderr))
            # The product through either face plays as the plug-in object does.
            self.assertEqual(raw_f32(out, os.path.join(self.d, "out.f32")), expected, face)
            self.assertTrue(os.path.exists(log))
            r = run("params", face, path)
            self.assertEqual(r.returncode, 0, (face, r.stderr))
            announced[face] = dict(l.split("\t", 1) for l in r.stdout.decode().splitlines())
        vst3, vst2 = announced["--vst3"], announced["--vst2"]
        for key, value in (("name", "Zentrave"), ("vendor", "Tessaryn"), ("category", "Fx"), ("version", "1.8"),
                           ("sdk", "VST 3.6.5"), ("inputs", "2"), ("outputs", "2")):
            self.assertEqual(vst3[key], value, key)
        for key, value in (("name", "Zentrave"), ("vendor", "Tessaryn"), ("id", "1516596852"), ("category", "Effect"),
                           ("version", "67584"), ("inputs", "2"), ("outputs", "2"), ("editor", "1")):
            self.assertEqual(vst2[key], value, key)
        self.assertEqual(int(vst3["parameters"]), int(vst2["parameters"]) + 131)
        for face, path in (("--vst3", os.path.join(self.d, "none.vst3")), ("--vst2", self.inp)):
            r = run("params", face, path)
            self.assertEqual(r.returncode, 1, face)
            self.assertIn(b"cannot load", r.stderr)
        r = run("params", "--vst3", BUNDLE, "--vst2", LIBRARY)
        self.assertEqual(r.returncode, 2)

    @product_heavy
    def test_audio_unit_face_of_the_built_library(self):
        if BUNDLE is None:
            self.skipTest("no library given")
        expected = raw_f32(self.inp, os.path.join(self.d, "in.f32"))
        script = os.path.join(self.d, "script.txt")
        with open(script, "w") as f:
            f.write("0 tempo 100\n0 play on\n2000 midi 90 40 64\n3000 midi 80 40 00\n4000 set #1 0\n")
        # The face renders what the product renders directly, automation at its offset included.
        direct = os.path.join(self.d, "direct.wav")
        r = run("render", self.inp, direct, "--blocks", "1,64,511", "--script", script)
        self.assertEqual(r.returncode, 0, r.stderr)
        expected = raw_f32(direct, os.path.join(self.d, "direct.f32"))
        state = os.path.join(self.d, "state.bin")
        for way in ("factory", "manager"):
            out = os.path.join(self.d, "out.wav")
            log = os.path.join(self.d, "log.txt")
            r = run("render", self.inp, out, "--au", LIBRARY, "--au-open", way, "--blocks", "1,64,511",
                    "--script", script, "--log", log, "--state-out", state)
            self.assertEqual(r.returncode, 0, (way, r.stderr))
            self.assertEqual(raw_f32(out, os.path.join(self.d, "out.f32")), expected, way)
            with open(log) as f:
                self.assertIn("open " + ("factory" if way == "factory" else "component-manager"), f.read())
            r = run("params", "--au", LIBRARY, "--au-open", way)
            self.assertEqual(r.returncode, 0, r.stderr)
            announced = dict(l.split("\t", 1) for l in r.stdout.decode().splitlines())
            for key, value in (("version", "67584"), ("type", "1635085670"), ("subtype", "1516596852"),
                               ("manufacturer", "1416853870"), ("configurations", "1/1 1/2 2/2"),
                               ("view-class", "ZentraveCocoaView")):
                self.assertEqual(announced[key], value, key)
        # The "data" entry loads through another face.
        r = run("render", self.inp, os.path.join(self.d, "again.wav"), "--vst2", LIBRARY, "--state-in", state)
        self.assertEqual(r.returncode, 0, r.stderr)
        # In-process around a module: the same as the module rendered directly.
        a, b = os.path.join(self.d, "a.wav"), os.path.join(self.d, "b.wav")
        self.assertEqual(run("render", self.inp, a, "--module", "Limiter", "--block", "64").returncode, 0)
        r = run("render", self.inp, b, "--au", "-", "--module", "Limiter", "--block", "64")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(raw_f32(a, os.path.join(self.d, "a.f32")), raw_f32(b, os.path.join(self.d, "b.f32")))
        with open(script, "w") as f:
            f.write("10 text #1 5\n")
        r = run("render", self.inp, b, "--au", LIBRARY, "--script", script)
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"text has no AU host call", r.stderr)

    @product_heavy
    def test_aax_face_of_the_built_library(self):
        if BUNDLE is None:
            self.skipTest("no library given")
        expected = raw_f32(self.inp, os.path.join(self.d, "in.f32"))
        script = os.path.join(self.d, "script.txt")
        state = os.path.join(self.d, "state.bin")
        # Without automation (which this face applies at the block's end) the face renders what the
        # product renders directly.
        plain = os.path.join(self.d, "plain.txt")
        with open(plain, "w") as f:
            f.write("0 tempo 100\n0 play on\n2000 midi 90 40 64\n")
        direct = os.path.join(self.d, "direct.wav")
        r = run("render", self.inp, direct, "--blocks", "1,64,511", "--script", plain)
        self.assertEqual(r.returncode, 0, r.stderr)
        expected = raw_f32(direct, os.path.join(self.d, "direct.f32"))
        out = os.path.join(self.d, "out.wav")
        for instances in ("1", "3"):
            r = run("render", self.inp, out, "--aax", LIBRARY, "--instances", instances, "--blocks", "1,64,511",
                    "--script", plain)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(raw_f32(out, os.path.join(self.d, "out.f32")), expected, instances)
        with open(script, "w") as f:
            f.write("0 tempo 100\n0 play on\n2000 midi 90 40 64\n4000 set #1 0\n5000 save " + state + "\n")
        log = os.path.join(self.d, "log.txt")
        for instances in ("1", "3"):
            r = run("render", self.inp, out, "--aax", LIBRARY, "--instances", instances, "--blocks", "1,64,511",
                    "--script", script, "--log", log)
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(log) as f:
                lines = f.read().splitlines()
            self.assertEqual(lines[0], "0 GetEffectDescriptions 0")
            self.assertEqual(lines.count("0 EffectInit 0"), int(instances))
        # The state saved as the `Quel` chunk loads through the VST2 face.
        r = run("render", self.inp, out, "--vst2", LIBRARY, "--state-in", state)
        self.assertEqual(r.returncode, 0, r.stderr)
        r = run("params", "--aax", LIBRARY)
        self.assertEqual(r.returncode, 0, r.stderr)
        announced = dict(l.split("\t", 1) for l in r.stdout.decode().splitlines() if "\t" in l)
        for key, value in (("name", "Zentrave"), ("manufacturer", "Tessaryn"), ("version", "0x10800"),
                           ("inputs", "2"), ("outputs", "2"), ("chunks", "2")):
            self.assertEqual(announced[key], value, key)
        r = run("params", "--aax", self.inp)
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"cannot load", r.stderr)
        r = run("render", self.inp, out, "--instances", "2")
        self.assertEqual(r.returncode, 2)
        r = run("render", self.inp, out, "--aax", LIBRARY, "--script", self.text_script())
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"text has no AAX host call", r.stderr)

    def text_script(self):
        path = os.path.join(self.d, "text.txt")
        with open(path, "w") as f:
            f.write("10 text #0 5\n")
        return path


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    if len(sys.argv) >= 3 and not sys.argv[1].startswith("-"):
        BUNDLE = sys.argv.pop(1)
        LIBRARY = sys.argv.pop(1)
    unittest.main()
