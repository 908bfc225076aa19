#!/usr/bin/env python3
"""zn-host manual as a user runs it: bad arguments exit 2 with the usage; the editor that
zn-host screenshot shows (the product's; a module kind without an editor fails as there) written as OUTDIR/index.html,
which Python's HTML parser reads with every tag closed in order, its head holding the title
and the style of every class the sections use, and every picture it refers to a PNG in
OUTDIR/images (signature, IHDR and its CRC read with struct and zlib).

usage: zn_host_manual_test.py <zn-host>
"""
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib
from html.parser import HTMLParser

import zn_private_data  # noqa: F401 (sets the private data folder)

TOOL = None

whole_product = unittest.skipIf(os.environ.get("ZN_TEST_THREAD_SANITIZED") == "1",
                                "builds the whole product; the other builds run it")
MODULE = "Delay"
VOID = {"img", "br", "meta", "link", "hr", "input"}
CLASSES = ["div.container%d" % i for i in range(1, 6)] + [
    "div.subwindow", "img.mainscreenshot", "div.controltypeinfo"] + [
    "span." + c for c in ("name", "shortcut", "shortcutnop", "control", "value", "range", "reference",
                          "symbol", "example", "cred", "cblue", "cgreen", "module")]


def run(*args):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    return subprocess.run([TOOL, "manual", *args], capture_output=True, env=env)


class Page(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.problems, self.images = [], [], []
        self.title, self.style, self.inside = "", "", None

    def handle_starttag(self, tag, attrs):
        if tag == "img":
            self.images.append(dict(attrs).get("src"))
        if tag not in VOID:
            self.stack.append(tag)
        self.inside = tag

    def handle_startendtag(self, tag, attrs):
        if tag == "img":
            self.images.append(dict(attrs).get("src"))

    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.problems.append("</%s> closes %s" % (tag, self.stack[-1:] or "nothing"))
        else:
            self.stack.pop()
        self.inside = self.stack[-1] if self.stack else None

    def handle_data(self, data):
        if self.inside == "title":
            self.title += data
        elif self.inside == "style":
            self.style += data


def png_size(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    if struct.unpack(">I", data[29:33])[0] != zlib.crc32(data[12:29]):
        return None
    return struct.unpack(">II", data[16:24])


class BadArguments(unittest.TestCase):
    def test_bad_arguments_exit_2_with_the_usage(self):
        cases = [
            ("no folder", []),
            ("two folders", ["a", "b"]),
            ("unknown option", ["a", "--frobnicate"]),
            ("module without kind", ["a", "--module"]),
            ("empty module", ["a", "--module", ""]),
        ]
        for what, args in cases:
            with self.subTest(what):
                r = run(*args)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertIn(b"usage:", r.stderr)
                self.assertIn(b"zn-host manual OUTDIR", r.stderr)

    def test_the_main_usage_names_the_command(self):
        r = subprocess.run([TOOL], capture_output=True)
        self.assertEqual(r.returncode, 2, r.stderr)
        self.assertIn(b"zn-host manual OUTDIR", r.stderr)

    def test_an_unknown_module_fails(self):
        with tempfile.TemporaryDirectory() as tmp:
            r = run(os.path.join(tmp, "out"), "--module", "NoSuchKind")
            self.assertEqual(r.returncode, 1, r.stderr)
            self.assertIn(b"unknown module kind NoSuchKind", r.stderr)
            self.assertFalse(os.path.exists(os.path.join(tmp, "out")))

    def test_a_module_without_an_editor_fails_and_writes_nothing(self):
        # No module kind has an editor of its own yet: as the screenshot command, it fails.
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "out")
            r = run(out, "--module", MODULE)
            self.assertEqual(r.returncode, 1, r.stderr)
            self.assertIn(b"the editor could not be opened", r.stderr)
            self.assertFalse(os.path.exists(out))

    @whole_product
    def test_a_folder_that_cannot_be_made_fails(self):
        with tempfile.TemporaryDirectory() as tmp:
            blocker = os.path.join(tmp, "file")
            with open(blocker, "w") as f:
                f.write("not a folder")
            r = run(os.path.join(blocker, "out"))
            self.assertEqual(r.returncode, 1, r.stderr)
            self.assertIn(b"Could not create path", r.stderr)


class Manual(unittest.TestCase):
    def write(self, out, *args):
        r = run(out, *args)
        self.assertEqual(r.returncode, 0, r.stderr)
        return self.check(out)

    def check(self, out):
        with open(os.path.join(out, "index.html"), encoding="utf-8") as f:
            text = f.read()
        page = Page()
        page.feed(text)
        page.close()
        self.assertEqual(page.problems, [])
        self.assertEqual(page.stack, [], "every tag is closed")
        self.assertTrue(text.startswith("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\" />"))
        self.assertTrue(text.endswith("</body>\n</html>\n"))
        self.assertNotEqual(page.title.strip(), "")
        for c in CLASSES:
            self.assertIn(c + " {", page.style)
        self.assertTrue(os.path.isdir(os.path.join(out, "images")))
        for src in page.images:
            with self.subTest(src):
                self.assertTrue(src is not None and src.startswith("images/"), src)
                path = os.path.join(out, src)
                self.assertTrue(os.path.isfile(path), src)
                size = png_size(path)
                self.assertIsNotNone(size, src + " is not a PNG")
                self.assertGreater(min(size), 0)
        # Nothing but the page and its pictures: no temporary page, no screenshot.
        self.assertEqual(sorted(os.listdir(out)), ["images", "index.html"])
        return text, page

    @whole_product
    def test_the_product_editor_is_documented_with_its_pictures(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "manual")
            text, page = self.write(out)
            self.assertIn("<img class=\"mainscreenshot\"", text)
            self.assertGreater(len(page.images), 0)
            # Every picture written is one the page shows.
            shown = {src[len("images/"):] for src in page.images}
            self.assertEqual(set(os.listdir(os.path.join(out, "images"))), shown)

            # Again into the same folder: the page is replaced and refers to pictures that
            # exist, the earlier ones kept under their names.
            before = set(os.listdir(os.path.join(out, "images")))
            text, page = self.write(out)
            self.assertTrue(before <= set(os.listdir(os.path.join(out, "images"))))


def main():
    global TOOL
    TOOL = sys.argv.pop(1)
    unittest.main()


if __name__ == "__main__":
    main()
