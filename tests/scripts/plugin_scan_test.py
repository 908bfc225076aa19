#!/usr/bin/env python3
"""Runs a real host's plug-in scanners on the built library and checks what they found.

    plugin_scan_test.py BUILD_DIR FORMAT... [--preload LIB...]

FORMAT is vst3 (scans BUILD_DIR/Zentrave.vst3) or vst2 (scans BUILD_DIR/Zentrave.so).
The scanners come from Debian's `ardour` package; they need neither display nor
audio device. Each run gets its own HOME and cache folder; the scanner must print
its "Found Plugin" line and leave a cache entry with the expected attributes.
"""
import glob
import os
import subprocess
import sys
import time
import tempfile
import xml.etree.ElementTree as ET

ARDOUR = "/usr/lib/ardour7"

EXPECTED = {
    "vst3": {
        "scanner": "ardour-vst3-scanner",
        "target": "Zentrave.vst3",
        "found": "Found Plugin: Zentrave",
        "pattern": "*.v3i",
        "tag": "VST3Info",
        "attributes": {
            "uid": "5473796E6170726F5A656E745A656E74",
            "name": "Zentrave",
            "vendor": "Tessaryn",
            "category": "Fx",
            "version": "1.8",
            "sdk-version": "VST 3.6.5",
            "n_inputs": "2",
            "n_outputs": "2",
            "n_aux_inputs": "0",
            "n_aux_outputs": "0",
            "n_midi_inputs": "0",
            "n_midi_outputs": "0",
        },
    },
    "vst2": {
        "scanner": "ardour-vst-scanner",
        "target": "Zentrave.so",
        "found": "Found Plugin: 'tneZ' Zentrave",
        "pattern": "*.v2i",
        "tag": "VST2Info",
        "attributes": {
            "id": "1516596852",
            "name": "Zentrave",
            "creator": "Tessaryn",
            "category": "Effect",
            "n_inputs": "2",
            "n_outputs": "2",
            "is_instrument": "0",
            "can_process_replace": "1",
            "has_editor": "1",
        },
    },
}


def scan(build, fmt, preload, target=None):
    """Scans BUILD's copy, or the one at target (an installed copy)."""
    spec = EXPECTED[fmt]
    scanner = os.path.join(ARDOUR, spec["scanner"])
    if not os.access(scanner, os.X_OK):
        print(f"{scanner} is missing: scripts/install-deps.sh installs the ardour package", file=sys.stderr)
        return False
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ)
        env.update(HOME=home, XDG_CACHE_HOME=os.path.join(home, "cache"), LD_LIBRARY_PATH=ARDOUR)
        if preload:
            env["LD_PRELOAD"] = " ".join(preload)
            env["ASAN_OPTIONS"] = "detect_leaks=0"
        # With the sanitizer runtimes preloaded the scanners hang in their exit
        # handlers (a lock in the C library's locale code, taken by another
        # library's destructor) even for an empty sanitized library; there the
        # scan counts when its line and cache entry are there.
        command = [scanner, "-f", target or os.path.join(build, spec["target"])]
        returncode = None
        if not preload:
            run = subprocess.run(command, env=env, capture_output=True, text=True, timeout=120)
            output = run.stdout + run.stderr
            returncode = run.returncode
        else:
            # Building the product under a sanitizer takes long: wait until the scan's line and
            # cache entry are there (or the scanner ends), then stop a scanner hung at exit.
            log_path = os.path.join(home, "scan.log")
            cache_glob = os.path.join(home, "cache", "ardour7", "vst", spec["pattern"])
            with open(log_path, "w") as log:
                child = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT)
                deadline = time.monotonic() + 160
                while time.monotonic() < deadline and child.poll() is None:
                    with open(log_path, errors="replace") as f:
                        if spec["found"] in f.read() and glob.glob(cache_glob):
                            time.sleep(2)  # the cache file is written whole before the scanner exits
                            break
                    time.sleep(0.5)
                if child.poll() is None:
                    child.kill()
                    child.wait()
                else:
                    returncode = child.returncode
            with open(log_path, errors="replace") as f:
                output = f.read()
        ok = True
        if returncode not in (0, None):
            print(f"{fmt}: scanner exited with {returncode}", file=sys.stderr)
            ok = False
        if spec["found"] not in output:
            print(f"{fmt}: no '{spec['found']}' line", file=sys.stderr)
            ok = False
        caches = glob.glob(os.path.join(home, "cache", "ardour7", "vst", spec["pattern"]))
        if len(caches) != 1:
            print(f"{fmt}: expected one cache entry, found {caches}", file=sys.stderr)
            print(output, file=sys.stderr)
            return False
        infos = ET.parse(caches[0]).getroot().findall(spec["tag"])
        if len(infos) != 1:
            print(f"{fmt}: expected one {spec['tag']}, found {len(infos)}", file=sys.stderr)
            return False
        for key, want in spec["attributes"].items():
            got = infos[0].get(key)
            if got != want:
                print(f"{fmt}: {key} is {got!r}, expected {want!r}", file=sys.stderr)
                ok = False
        if not ok:
            print(output, file=sys.stderr)
        else:
            print(f"{fmt}: {spec['found']}")
        return ok


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = argv[1]
    rest = argv[2:]
    preload = []
    if "--preload" in rest:
        at = rest.index("--preload")
        preload = [p for p in rest[at + 1:] if p]
        rest = rest[:at]
    results = [scan(build, fmt, preload) for fmt in rest]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
