#!/usr/bin/env python3
"""zn-doc driven as a user would: every form out and back, checked with Python's zlib,
base64 and xml.etree, and the errors a user meets.

usage: zn_doc_test.py <zn-doc> <sample.xml>
"""
import base64
import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zlib

TOOL = None
SAMPLE = None
FORMS = ["nbx", "nbx-z", "xml", "xml-z", "base64"]


def run(*args):
    # An argument list, never a shell.
    return subprocess.run([TOOL, *args], capture_output=True)


def tree_of(xml_bytes):
    def walk(e):
        return (e.tag, sorted(e.attrib.items()), " ".join((e.text or "").split()), [walk(c) for c in e])
    return walk(ET.fromstring(xml_bytes))


class ZnDoc(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="zn_doc_")
        self.dir = self.folder.name

    def tearDown(self):
        self.folder.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def convert(self, source, form, name=None):
        out = self.path(name or "out." + form)
        result = run("convert", source, out, "--to", form)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        with open(out, "rb") as f:
            return out, f.read()

    def dump(self, source):
        result = run("dump", source)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        return result.stdout

    def test_every_form_has_its_bytes_and_dumps_the_same_tree(self):
        reference = self.dump(SAMPLE)
        self.assertTrue(reference.startswith(b"<?xml"))
        # Python's own parser reads our dump to what it reads from the source.
        with open(SAMPLE, "rb") as f:
            self.assertEqual(tree_of(reference), tree_of(f.read()))
        outputs = {form: self.convert(SAMPLE, form) for form in FORMS}
        plain_nbx = outputs["nbx"][1]
        self.assertEqual(plain_nbx[:4], b"\x00NBX")
        compressed = outputs["nbx-z"][1]
        self.assertEqual(compressed[:2], b"\x78\xda")
        self.assertEqual(zlib.decompress(compressed), plain_nbx)
        self.assertTrue(outputs["xml"][1].startswith(b"<?xml"))
        self.assertEqual(outputs["xml-z"][1][:2], b"\x78\xda")
        self.assertTrue(zlib.decompress(outputs["xml-z"][1]).startswith(b"<?xml"))
        line = outputs["base64"][1].rstrip(b"\n")
        self.assertEqual(line[:1], b"$")
        self.assertEqual(base64.b64decode(line[1:], altchars=b"+-"), compressed)
        for form, (path, _) in outputs.items():
            with self.subTest(form=form):
                self.assertEqual(self.dump(path), reference)
                # and onward from that form into every other
                for target in FORMS:
                    again, _ = self.convert(path, target, "again." + target)
                    self.assertEqual(self.dump(again), reference, f"{form} -> {target}")

    def test_reads_what_python_deflates_at_any_level(self):
        reference = self.dump(SAMPLE)
        plain_nbx = self.convert(SAMPLE, "nbx")[1]
        with open(SAMPLE, "rb") as f:
            text = f.read()
        for level in range(10):
            for kind, data in (("nbx", plain_nbx), ("xml", text)):
                path = self.path(f"{kind}{level}.z")
                with open(path, "wb") as f:
                    f.write(zlib.compress(data, level))
                with self.subTest(kind=kind, level=level):
                    self.assertEqual(self.dump(path), reference)

    def test_paths_are_never_interpreted(self):
        odd = self.path("a b;$(touch pwned)'\".xml")
        result = run("convert", SAMPLE, odd, "--to", "xml")
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertTrue(os.path.exists(odd))
        self.assertFalse(os.path.exists("pwned") or os.path.exists(self.path("pwned")))
        self.assertEqual(self.dump(odd), self.dump(SAMPLE))

    def test_bad_input_fails_clearly(self):
        garbage = self.path("garbage.bin")
        with open(garbage, "wb") as f:
            f.write(bytes(range(7, 256)) * 3)
        empty = self.path("empty.xml")
        open(empty, "wb").close()
        broken = self.path("broken.xml")
        with open(broken, "wb") as f:
            f.write(b"<a><b></a>")
        cases = [
            ("missing input", ["dump", self.path("absent.xml")], 1, "could not be opened"),
            ("no form", ["dump", garbage], 1, "Invalid file contents."),
            ("empty file", ["dump", empty], 1, "Could not read the required data from stream."),
            ("broken xml", ["dump", broken], 1, "Invalid file contents."),
            ("unknown form", ["convert", SAMPLE, self.path("x"), "--to", "yaml"], 2, "unknown form"),
            ("missing --to", ["convert", SAMPLE, self.path("x")], 2, "needs --to"),
            ("unknown command", ["frobnicate"], 2, "unknown command"),
            ("no command", [], 2, "no command"),
            ("dump extra", ["dump", SAMPLE, SAMPLE], 2, "dump takes IN only"),
            ("output folder missing", ["convert", SAMPLE, self.path("no/such/out.nbx"), "--to", "nbx-z"], 1,
             "could not be created"),
        ]
        for name, args, code, message in cases:
            with self.subTest(case=name):
                result = run(*args)
                self.assertEqual(result.returncode, code, result.stderr.decode())
                self.assertIn(message, result.stderr.decode())
                self.assertEqual(result.stdout, b"")
        self.assertFalse(os.path.exists(self.path("x")))
        self.assertFalse(os.path.exists(self.path("no")))

    def test_failed_conversion_keeps_the_previous_output(self):
        out, before = self.convert(SAMPLE, "nbx-z", "kept.nbx")
        garbage = self.path("garbage.bin")
        with open(garbage, "wb") as f:
            f.write(b"\x01\x02 not a document")
        result = run("convert", garbage, out, "--to", "nbx-z")
        self.assertEqual(result.returncode, 1)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), before)


    def test_every_form_replaces_its_output_whole_and_keeps_its_mode(self):
        # The output is a hard link to another file and has a mode of its own:
        # a save writes a new file and renames it, so the other name keeps its
        # bytes, and the output keeps its mode.
        for form in FORMS:
            with self.subTest(form=form):
                other, out = self.path("other." + form), self.path("linked." + form)
                with open(other, "wb") as f:
                    f.write(b"old bytes")
                os.link(other, out)
                os.chmod(out, 0o640)
                _, written = self.convert(SAMPLE, form, "linked." + form)
                self.assertNotEqual(written, b"old bytes")
                with open(other, "rb") as f:
                    self.assertEqual(f.read(), b"old bytes")
                self.assertEqual(os.stat(out).st_mode & 0o7777, 0o640)
                self.assertEqual(self.dump(out), self.dump(SAMPLE))
        self.assertEqual(sorted(n for n in os.listdir(self.dir) if not n.startswith(("other.", "linked."))), [])

if __name__ == "__main__":
    TOOL, SAMPLE = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]], verbosity=2)
