#!/usr/bin/env python3
"""zn-host screenshot --gpu of the product's editor, headless through Mesa's software
rasteriser, against the software drawer's screenshot of the same editor: within the OpenGL
drawer's tolerances as scripts/compare-renderings.py checks them (2 per channel, 4 where an
image is resampled) and as ImageMagick's compare counts them; with EGL giving no driver
--gpu draws the same picture through OSMesa.

usage: zn_host_gpu_screenshot_test.py <zn-host> <compare-renderings.py>
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import zn_private_data  # noqa: F401 (sets the private data folder)

from PIL import Image, ImageChops

TOOL = COMPARE = None

# The largest difference a resampled pixel may show, and the share of the picture (ImageMagick
# at a fuzz of 1%: beyond 2.55) such pixels may take: the editor measures 0.006 % at factor 1
# and 0.007 % at factor 2.
RESAMPLED = 4
RESAMPLED_SHARE = 0.0005

# Thin lines are OpenGL lines, smoothed by the GL implementation, where the software drawer
# steps along the pixels: the XY pads' lines and circles may differ by this much, in the
# pads' rectangles only. The OpenGL drawer widens a triangle's corners by half a pixel to
# cover the corner pixels the software drawer fills, so the sharp tip of a menu's arrow may
# gain a pixel: in the menus' arrow zones a pixel may differ by up to the arrow's colour.
LINES = 64
TIPS = 160
DEFINITION = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "definition.xml")


def line_regions(scale):
    """The pads and the menus' arrow zones in the picture's pixels at the scale (the
    definition's pixels are drawn for factor 2), as inclusive rectangles with their
    tolerance."""
    k = float(scale) / 2.0
    regions = []
    for attributes in re.findall(r'<control ([^>]*type="(?:xypad|menu)"[^>]*)/>', open(DEFINITION).read()):
        a = dict(re.findall(r'(\w+)="([^"]*)"', attributes))
        x, y = (int(v) for v in a["pos"].split(","))
        w, h = (int(v) for v in a["size"].split(","))
        if a["type"] == "xypad":
            zones, tolerance = [(x, w)], LINES
        else:
            zone = int(a["arrowwidth"])
            zones, tolerance = [(x, zone), (x + w - zone, zone)], TIPS
        for left, width in zones:
            regions.append((int(left * k) - 1, int(y * k) - 1, int((left + width) * k) + 1, int((y + h) * k) + 1,
                            tolerance))
    return regions


# Under the thread sanitizer one product instance takes gigabytes and most of a minute.
whole_product = unittest.skipIf(os.environ.get("ZN_TEST_THREAD_SANITIZED") == "1",
                                "builds the whole product; the other builds run it")


def headless(**extra):
    """No display (the run must not need one), never a hardware driver."""
    e = dict(os.environ)
    e.pop("DISPLAY", None)
    e["LIBGL_ALWAYS_SOFTWARE"] = "1"
    e.update(extra)
    return e


def shoot(out, *args, env=None):
    """The picture zn-host writes, and whether the window system took it from the software
    back buffer (its trace names the window it copied only then)."""
    log = out + ".log"
    r = subprocess.run([TOOL, "screenshot", out, "--log", log, *args], capture_output=True, env=env or headless())
    if r.returncode != 0:
        raise AssertionError("zn-host screenshot %s: %s" % (" ".join(args), r.stderr.decode()))
    with open(log) as f:
        software = any(" screenshot window " in line for line in f)
    return Image.open(out).convert("RGB"), software


def image_magick_count(a, b):
    """Pixels ImageMagick's compare counts as different at a fuzz of 1%."""
    r = subprocess.run(["compare", "-metric", "AE", "-fuzz", "1%", a, b, "null:"], capture_output=True)
    if r.returncode not in (0, 1):
        raise AssertionError("compare failed: %s" % r.stderr.decode())
    return float(r.stderr.decode().split()[0])


def uniform(picture, colour):
    return picture.getcolors() == [(picture.width * picture.height, colour)]


@whole_product
class ProductEditor(unittest.TestCase):
    # The headless screen's backing scales the editor opens on.
    SCALES = ("1", "2")

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="zn_gpu_shot_")
        cls.shots = {}
        for scale in cls.SCALES:
            for kind, extra in (("software", []), ("gpu", ["--gpu"])):
                path = os.path.join(cls.tmp, "%s-%s.png" % (kind, scale))
                cls.shots[kind, scale] = (path,) + shoot(path, "--scale", scale, *extra)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, True)

    def test_the_gpu_picture_is_the_software_one_within_the_tolerances(self):
        for scale in self.SCALES:
            with self.subTest(scale=scale):
                software, software_picture, _ = self.shots["software", scale]
                gpu, gpu_picture, _ = self.shots["gpu", scale]
                self.assertEqual(gpu_picture.size, software_picture.size)
                if uniform(software_picture, (255, 255, 255)):
                    # The least form of the editor paints no pixel: the software picture is the
                    # back buffer as made (white), the OpenGL one the frame's clear (opaque
                    # black). Which of the two an unpainted window shows is not the drawers'.
                    self.assertTrue(uniform(gpu_picture, (0, 0, 0)), gpu_picture.getcolors(4))
                    self.skipTest("the product's editor paints nothing yet (%dx%d)" % software_picture.size)
                # The software drawer is the reference; every row counts (no shape rows exempt).
                # Stretched and rotated images go through the texture unit's filter, whose
                # precision is the GL implementation's: the software filter's 8-bit weights
                # truncate per pass and then in the blend, so a resampled pixel may read up
                # to 4 darker. Anything else beyond 2 is a handful of pixels, not a region.
                regions = line_regions(scale)
                self.assertEqual(len(regions), 5 + 2 * 5)
                r = subprocess.run(["/usr/bin/python3", COMPARE, software, gpu, "--tolerance", str(RESAMPLED)] +
                                   ["--region=%d,%d,%d,%d,%d" % region for region in regions],
                                   capture_output=True)
                self.assertEqual(r.returncode, 0, r.stdout.decode() + r.stderr.decode())
                self.assertIn("exact rows: 0 out of tolerance", r.stdout.decode())
                # ImageMagick counts the rest: the line regions as the software drew them.
                masked = gpu_picture.copy()
                for left, top, right, bottom, _ in regions:
                    box = (left, top, right + 1, bottom + 1)
                    masked.paste(software_picture.crop(box), box)
                masked_path = gpu + ".masked.png"
                masked.save(masked_path)
                pixels = software_picture.width * software_picture.height
                self.assertLessEqual(image_magick_count(software, masked_path), pixels * RESAMPLED_SHARE)

    def test_the_gpu_picture_is_drawn_through_opengl(self):
        # Without this the comparison above could pass by a silent fallback.
        for scale in self.SCALES:
            with self.subTest(scale=scale):
                self.assertTrue(self.shots["software", scale][2])
                self.assertFalse(self.shots["gpu", scale][2], "--gpu fell back to the software back buffer")

    def test_without_egl_the_gpu_run_is_drawn_by_osmesa(self):
        # A vendor file that does not exist: the EGL loader finds no driver, so the frame is
        # drawn by OSMesa, still through OpenGL and the same picture. (With every context
        # refused the window paints its software back buffer: the window tests check that.)
        out = os.path.join(self.tmp, "osmesa.png")
        picture, software = shoot(out, "--gpu",
                                  env=headless(__EGL_VENDOR_LIBRARY_FILENAMES=os.path.join(self.tmp, "none.json"),
                                               LSAN_OPTIONS="suppressions=" + OSMESA_LEAKS))
        self.assertFalse(software, "OSMesa drew nothing: the software back buffer was taken")
        expected = self.shots["gpu", "1"][1]
        self.assertEqual(picture.size, expected.size)
        self.assertIsNone(ImageChops.difference(picture, expected).getbbox())

# Leaks of Mesa's OSMesa itself, which a sanitized zn-host would otherwise report at exit.
OSMESA_LEAKS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "osmesa-leaks.supp")


def main():
    global TOOL, COMPARE
    TOOL, COMPARE = sys.argv[1:3]
    del sys.argv[1:3]
    if shutil.which("compare") is None:
        print("ImageMagick's compare is missing: install it (scripts/install-deps.sh)", file=sys.stderr)
        sys.exit(1)
    unittest.main()


if __name__ == "__main__":
    main()
