#!/usr/bin/env python3
"""scripts/install-plugin.sh as a user runs it, into temporary prefixes.

    install_plugin_test.py SOURCE_DIR BUILD_DIR [scan]

An install then an uninstall leaves the prefix as it was, byte for byte, with
the user's own files and plug-ins in it untouched; the installed copies are
the built ones; a second install replaces the first whole (a file added to the
old bundle and a changed library are gone) and leaves no temporary name; a
missing build is refused with exit 1 and a message, and changes nothing.

With "scan": Ardour's scanners load the installed copies and find the plug-in
with the attributes the build's own scan test expects (exit 77, a skip, when
Ardour is absent).
"""
import atexit
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import plugin_scan_test  # noqa: E402

SOURCE = None
BUILD = None
SKIP = 77
SHARED_DATA = None


def install(*args, env=None):
    # The styles' colour schemes go to a shared data folder of the test's own, never the machine's.
    env = dict(os.environ if env is None else env)
    if "TESSARYN_SHARED_DATA" not in env:
        global SHARED_DATA
        if SHARED_DATA is None:
            SHARED_DATA = tempfile.mkdtemp(prefix="zn-install-shared-")
            atexit.register(shutil.rmtree, SHARED_DATA, True)
        env["TESSARYN_SHARED_DATA"] = SHARED_DATA
    return subprocess.run(["bash", os.path.join(SOURCE, "scripts", "install-plugin.sh"), *args],
                          capture_output=True, text=True, env=env, timeout=120)


def tree(root):
    """Every entry under root: its kind and, for a file, its bytes' digest."""
    entries = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs:
            entries[os.path.relpath(os.path.join(folder, name), root)] = "folder"
        for name in files:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                entries[os.path.relpath(path, root)] = hashlib.sha256(f.read()).hexdigest()
    return entries


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


BUNDLE_LIBRARY = os.path.join("Zentrave.vst3", "Contents", "x86_64-linux", "Zentrave.so")


class InstallPlugin(unittest.TestCase):
    # What the prefix holds before the install: the user's own things.
    LAYOUTS = [
        ("a file of the user's", {"notes.txt": b"mine\n"}),
        ("folders holding other plug-ins", {"notes.txt": b"mine\n",
                                            "vst3/Other.vst3/Contents/x86_64-linux/Other.so": b"\x7fELF other",
                                            "vst/other.so": b"\x7fELF other 2"}),
        ("empty plug-in folders of the user's", {"vst3/": None, "vst/": None}),
    ]

    def fill(self, root, files):
        for name, data in files.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            if data is not None:
                with open(path, "wb") as f:
                    f.write(data)

    def test_install_replace_uninstall(self):
        for label, files in self.LAYOUTS:
            with self.subTest(label), tempfile.TemporaryDirectory() as prefix:
                self.fill(prefix, files)
                before = tree(prefix)
                bundle = os.path.join(prefix, "vst3", "Zentrave.vst3")
                library = os.path.join(prefix, "vst", "Zentrave.so")

                r = install("--prefix", prefix, "--build", BUILD)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertIn(bundle, r.stdout)
                self.assertIn(library, r.stdout)
                self.assertEqual(digest(os.path.join(prefix, "vst3", BUNDLE_LIBRARY)),
                                 digest(os.path.join(BUILD, BUNDLE_LIBRARY)))
                self.assertEqual(digest(library), digest(os.path.join(BUILD, "Zentrave.so")))
                for name, data in files.items():
                    if data is not None:
                        with open(os.path.join(prefix, name), "rb") as f:
                            self.assertEqual(f.read(), data, name)

                # A second install replaces the first whole.
                with open(os.path.join(bundle, "marker"), "w") as f:
                    f.write("left by the old copy\n")
                with open(library, "ab") as f:
                    f.write(b"changed")
                r = install("--prefix", prefix, "--build", BUILD)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertFalse(os.path.exists(os.path.join(bundle, "marker")), "the old bundle's file stayed")
                self.assertEqual(digest(library), digest(os.path.join(BUILD, "Zentrave.so")))
                leftovers = [n for d in ("vst3", "vst") for n in os.listdir(os.path.join(prefix, d))
                             if n.startswith(".Zentrave") and n != ".Zentrave.install"]
                self.assertEqual(leftovers, [])

                r = install("--uninstall", "--prefix", prefix)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(tree(prefix), before)
                # Again: nothing left to remove, and it says so.
                r = install("--uninstall", "--prefix", prefix)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertIn("nothing was installed", r.stdout)
                self.assertEqual(tree(prefix), before)

    def test_missing_build_is_refused(self):
        with tempfile.TemporaryDirectory() as prefix, tempfile.TemporaryDirectory() as empty:
            with open(os.path.join(prefix, "notes.txt"), "w") as f:
                f.write("mine\n")
            before = tree(prefix)
            r = install("--prefix", prefix, "--build", empty)
            self.assertEqual(r.returncode, 1)
            self.assertIn("not built", r.stderr)
            self.assertIn(empty, r.stderr)
            self.assertEqual(tree(prefix), before)

    def test_bad_arguments(self):
        with tempfile.TemporaryDirectory() as prefix:
            cases = [(["--frobnicate"], 2, "usage"),
                     (["--prefix"], 2, "usage"),
                     (["--prefix", os.path.join(prefix, "absent"), "--build", BUILD], 1, "is no folder")]
            for args, code, text in cases:
                with self.subTest(args=args):
                    r = install(*args)
                    self.assertEqual(r.returncode, code, r.stderr)
                    self.assertIn(text, r.stderr)
            self.assertEqual(os.listdir(prefix), [])


def scan_installed():
    scanners = [os.path.join(plugin_scan_test.ARDOUR, plugin_scan_test.EXPECTED[f]["scanner"])
                for f in ("vst3", "vst2")]
    missing = [s for s in scanners if not os.access(s, os.X_OK)]
    if missing:
        print(f"skipped: {', '.join(missing)} missing (Debian's ardour package has them)")
        return SKIP
    with tempfile.TemporaryDirectory() as prefix:
        r = install("--prefix", prefix, "--build", BUILD)
        if r.returncode != 0:
            print(r.stdout + r.stderr, file=sys.stderr)
            return 1
        found = [plugin_scan_test.scan(BUILD, "vst3", [], os.path.join(prefix, "vst3", "Zentrave.vst3")),
                 plugin_scan_test.scan(BUILD, "vst2", [], os.path.join(prefix, "vst", "Zentrave.so"))]
        install("--uninstall", "--prefix", prefix)
    return 0 if all(found) else 1


if __name__ == "__main__":
    if len(sys.argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    SOURCE, BUILD = sys.argv[1], os.path.abspath(sys.argv[2])
    if sys.argv[3:] == ["scan"]:
        sys.exit(scan_installed())
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
