#!/usr/bin/env python3
"""A multiband module's analyser settings through zn-host as a user's session keeps them: a
state saved by zn-host, its analyser item rewritten in the text form zn-doc gives, loaded and
saved again, then loaded and saved once more. The two last states are byte-identical, every
changed setting is in them as written (the comparison spectrum read back with struct), stored
sizes are limited, and a state without analyser settings loads the defaults.

usage: zn_host_analyzer_state_test.py <zn-host>   (zn-doc lies beside it)
"""
import base64
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest

import zn_private_data  # noqa: F401 (sets the private data folder)

TOOL = None
KINDS = ["CombMB", "RatioMB"]

SPECTRUM = [1.0 / (i + 1) for i in range(1024)]


def doc(*args):
    return subprocess.run([os.path.join(os.path.dirname(TOOL), "zn-doc"), *args], capture_output=True, text=True)


def analyzer_element(text):
    """The analyser's item of a state in text form, as one string."""
    m = re.search(r"\t<CrossoverAnalyzer2\b[^>]*?(?:/>|>.*?</CrossoverAnalyzer2>)\n", text, re.S)
    return m.group(0) if m else None


def attributes(element):
    head = re.match(r"\s*<\w+([^>]*?)/?>", element).group(1)
    return dict(re.findall(r'([\w#]+)="([^"]*)"', head))


def sub_element(element, name):
    m = re.search(r"<%s\b[^>]*?(?:/>|>.*?</%s>)" % (name, name), element, re.S)
    return m.group(0) if m else None


def value_bytes(element):
    """An item's value as text XML writes it: "$" and Base64 (with "-" for "/"), or
    hexadecimal digits."""
    text = "".join(re.search(r">(.*)</", element, re.S).group(1).split())
    if text.startswith("$"):
        return base64.b64decode(text[1:].replace("-", "/"), validate=True)
    return bytes.fromhex(text)


# Every setting off its missing value, with what the saved state holds for it.
CHANGED_TOP = {
    "Enabled": ("0", "0"), "Source": ("1", "1"), "Slope": ("4.5", "4.5"), "Gain": ("-6", "-6"),
    "Deharmonize": ("0.25", "0.25"), "Decay": ("0.5", "0.5"), "AnalyzerChannelMode": ("Left and right",
                                                                                        "Left and right"),
    "Normalize": ("0", "0"), "NormalizeAbove0": ("0", "0"), "Freeze": ("1", "1"), "SuperResolution": ("1", "1"),
    "ViewType": ("2", "2"), "Alpha": ("0.5", "0.5"), "AverageLength": ("1.5", "1.5"),
    "Smoothness": ("0.25", "0.25"), "MinSmoothness": ("0.5", "0.5"), "TimeResolution": ("0.25", "0.25"),
    "PeakDetection": ("0.5", "0.5"), "PeakDetectionThreshold": ("-30", "-30"), "MaximizedSmoothing": ("1", "1"),
    "LogAveraging": ("0", "0"), "EnableWhenHidden": ("1", "1"), "UsePeakMax": ("0", "0"),
    "RainbowEnabled": ("1", "1"), "RainbowAlpha": ("0.25", "0.25"), "ResolutiondB": ("-90", "-90"),
    "FFTSizePow": ("13", "13"), "OverlapPow": ("3", "3"), "WindowType": ("blackman", "Blackman"),
    "AxisColor": ("11223344", "11223344"), "GridColor": ("55667788", "55667788"), "ComparisonEnable": ("1", "1"),
}


def changed_element():
    head = " ".join('%s="%s"' % (k, v[0]) for k, v in CHANGED_TOP.items())
    values = struct.pack("<1024f", *SPECTRUM).hex().upper()
    return ("\t<CrossoverAnalyzer2 %s>\n"
            "\t\t<SmoothnessEnv ENVPRESET=\"2\"/>\n"
            "\t\t<Zoom MinX=\"0.25\" MaxX=\"0.75\"/>\n"
            "\t\t<Prefiltering Depth=\"0.5\">\n"
            "\t\t\t<Point x=\"1.3010299956639813\" y=\"10\" FlagsB=\"-115\"/>\n"
            "\t\t\t<Point x=\"4.301029995663981\" y=\"-5\" FlagsB=\"-115\"/>\n"
            "\t\t</Prefiltering>\n"
            "\t\t<AP1 Enabled=\"1\" Fill=\"0.5\" LineWidth=\"3\" Color0=\"01020304\"/>\n"
            "\t\t<AP2 Enabled=\"1\" Peaks=\"1\"/>\n"
            "\t\t<Comparison Fill=\"0.5\">%s</Comparison>\n"
            "\t\t<Sonogram Enabled=\"1\" Alpha=\"0.5\"/>\n"
            "\t\t<Colors Color0=\"00000000\" Color1=\"FF0000FF\" Color2=\"00FF00FF\" Color3=\"0000FFFF\""
            " Color4=\"FFFFFFFF\"/>\n"
            "\t</CrossoverAnalyzer2>\n") % (head, values)


class AnalyzerStateTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.d = self.dir.name
        self.inp = os.path.join(self.d, "in.wav")
        subprocess.run(["sox", "-n", "-r", "48000", "-c", "2", "-b", "24", self.inp, "synth", "0.2", "pinknoise"],
                       check=True)

    def tearDown(self):
        self.dir.cleanup()

    def path(self, name):
        return os.path.join(self.d, name)

    def render(self, kind, *args):
        r = subprocess.run([TOOL, "render", self.inp, self.path("out.wav"), "--module", kind, *args],
                           capture_output=True)
        self.assertEqual(r.returncode, 0, r.stderr)

    def text(self, state):
        r = doc("dump", state)
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout

    def rewritten(self, kind, element):
        """A state of the kind whose analyser item is element (None: no item at all), and the
        state that loading and saving it gives twice, checked byte-identical."""
        self.render(kind, "--state-out", self.path("fresh.bin"))
        xml = self.path("fresh.xml")
        r = doc("convert", self.path("fresh.bin"), xml, "--to", "xml")
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(xml, encoding="utf-8") as f:
            text = f.read()
        old = analyzer_element(text)
        self.assertIsNotNone(old, text[:2000])
        text = text.replace(old, element if element is not None else "")
        with open(xml, "w", encoding="utf-8") as f:
            f.write(text)
        r = doc("convert", xml, self.path("edited.bin"), "--to", "nbx-z")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.render(kind, "--state-in", self.path("edited.bin"), "--state-out", self.path("first.bin"))
        self.render(kind, "--state-in", self.path("first.bin"), "--state-out", self.path("second.bin"))
        with open(self.path("first.bin"), "rb") as a, open(self.path("second.bin"), "rb") as b:
            self.assertEqual(a.read(), b.read(), "a state saved again after loading differs")
        saved = analyzer_element(self.text(self.path("second.bin")))
        self.assertIsNotNone(saved)
        return saved

    def test_changed_settings_round_trip_byte_identically(self):
        for kind in KINDS:
            with self.subTest(kind=kind):
                saved = self.rewritten(kind, changed_element())
                top = attributes(saved)
                for key, (_, expected) in CHANGED_TOP.items():
                    self.assertEqual(top.get(key), expected, key)
                self.assertIn('MinX="0.25"', sub_element(saved, "Zoom"))
                self.assertIn('Depth="0.5"', sub_element(saved, "Prefiltering"))
                self.assertIn('y="10"', sub_element(saved, "Prefiltering"))
                ap1 = attributes(sub_element(saved, "AP1"))
                self.assertEqual((ap1.get("Enabled"), ap1.get("Fill"), ap1.get("LineWidth"), ap1.get("Color0")),
                                 ("1", "0.5", "3", "01020304"))
                self.assertEqual(attributes(sub_element(saved, "AP2")).get("Peaks"), "1")
                self.assertIsNone(sub_element(saved, "AP3"))
                self.assertEqual(attributes(sub_element(saved, "Sonogram")), {"Enabled": "1", "Alpha": "0.5"})
                self.assertEqual(attributes(sub_element(saved, "Colors")).get("Color1"), "FF0000FF")
                # The colour map follows the sonogram's item.
                self.assertLess(saved.index("<Sonogram"), saved.index("<Colors"))
                comparison = sub_element(saved, "Comparison")
                self.assertEqual(attributes(comparison).get("Fill"), "0.5")
                data = value_bytes(comparison)
                self.assertEqual(len(data), 4096)
                self.assertEqual(struct.unpack("<1024f", data), struct.unpack("<1024f", struct.pack("<1024f",
                                                                                                     *SPECTRUM)))

    def test_stored_sizes_are_limited_and_legacy_keys_read(self):
        cases = [
            ('FFTSizePow="30" OverlapPow="20"', {"FFTSizePow": "15", "OverlapPow": "4"}),
            ('FFTSize="8192" FFTSizePow="10" Overlap="2"', {"FFTSizePow": "13", "OverlapPow": "1"}),
            ('FFTSize="1"', {"FFTSizePow": "8"}),
            ('ShowComparison="1"', {"ComparisonEnable": "1"}),
        ]
        for stored, expected in cases:
            with self.subTest(stored=stored):
                saved = self.rewritten("CombMB", "\t<CrossoverAnalyzer2 %s/>\n" % stored)
                top = attributes(saved)
                for key, value in expected.items():
                    self.assertEqual(top.get(key), value, key)
                for legacy in ("FFTSize", "Overlap", "ShowComparison"):
                    self.assertNotIn(legacy, top)

    def test_a_state_without_analyser_settings_loads_the_defaults(self):
        for element in ["\t<CrossoverAnalyzer2/>\n", None]:
            with self.subTest(element=element):
                saved = self.rewritten("CombMB", element)
                self.assertEqual(attributes(saved),
                                 {"WindowType": "Hann", "AxisColor": "00000000", "GridColor": "00000000"})
                children = re.findall(r"\n\t\t<(\w+)", saved)
                self.assertEqual(children, ["SmoothnessEnv", "Zoom", "Prefiltering"])


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
