"""zn-embed driven as the build drives it, with what it writes compiled by the
system C++ compiler and read back, and its failures checked: bad arguments
exit 2, input and output failures exit 1 and leave an existing target as it was.

usage: python3 zn_embed_test.py ZN_EMBED
"""

import os
import random
import shutil
import subprocess
import sys
import tempfile

failures = []
passed = 0


def check(condition, what):
    global passed
    if condition:
        passed += 1
    else:
        failures.append(what)
        print("FAILED: " + what, file=sys.stderr)


def run(*args):
    return subprocess.run([TOOL, *args], capture_output=True)


def embedded_bytes(folder, data, symbol="Blob"):
    """Embeds data, compiles the pair with a reader and returns what the reader prints."""
    source = os.path.join(folder, "in.bin")
    with open(source, "wb") as f:
        f.write(data)
    cpp, header = os.path.join(folder, symbol + ".cpp"), os.path.join(folder, symbol + ".h")
    result = run(source, cpp, header, symbol)
    if result.returncode != 0:
        return None, result.stderr.decode()
    main = os.path.join(folder, "main.cpp")
    with open(main, "w") as f:
        f.write('#include <cstdio>\n#include "%s.h"\n'
                "int main() { std::fwrite(%s, 1, size_t(%sSize), stdout); }\n" % (symbol, symbol, symbol))
    program = os.path.join(folder, "reader")
    compiled = subprocess.run([COMPILER, "-std=c++20", "-Wall", "-Wextra", "-Werror", "-I", folder, main, cpp,
                               "-o", program], capture_output=True, text=True)
    if compiled.returncode != 0:
        return None, compiled.stderr
    return subprocess.run([program], capture_output=True).stdout, ""


TOOL = sys.argv[1]
COMPILER = shutil.which("c++") or shutil.which("g++") or shutil.which("clang++")
if not COMPILER:
    raise SystemExit("no C++ compiler on PATH")

with tempfile.TemporaryDirectory() as folder:
    # Every byte value, quotes, backslashes, zeros and digits right after escapes,
    # at lengths around the 32-byte line.
    rng = random.Random(7)
    cases = {
        "one byte": b"\x00",
        "all values": bytes(range(256)),
        "escape traps": b'"\\?\x00' + b"0123456789abcdefABCDEF" + b"??=??/",
        "line minus one": bytes(rng.randrange(256) for _ in range(31)),
        "line plus one": bytes(rng.randrange(256) for _ in range(33)),
        "random": bytes(rng.randrange(256) for _ in range(100003)),
    }
    for name, data in cases.items():
        got, error = embedded_bytes(folder, data)
        check(got == data, "%s: bytes read back differ %s" % (name, error))

    # Argument errors: exit 2 with the usage.
    blob = os.path.join(folder, "in.bin")
    for args, what in [((), "no arguments"),
                       ((blob, "a.cpp", "a.h"), "three arguments"),
                       ((blob, "a.cpp", "a.h", "1st"), "symbol starting with a digit"),
                       ((blob, "a.cpp", "a.h", "a-b"), "symbol with a dash"),
                       ((blob, "", "a.h", "A"), "empty path")]:
        result = run(*args)
        check(result.returncode == 2 and b"usage:" in result.stderr, what + ": expected exit 2 with usage")

    # Input and output failures: exit 1 with a message; an existing target stays whole.
    target = os.path.join(folder, "Kept.cpp")
    header = os.path.join(folder, "Kept.h")
    for path in (target, header):
        with open(path, "w") as f:
            f.write("previous")
    empty = os.path.join(folder, "empty.bin")
    open(empty, "wb").close()
    for args, what in [((os.path.join(folder, "missing.bin"), target, header, "Kept"), "missing input"),
                       ((empty, target, header, "Kept"), "empty input"),
                       ((folder, target, header, "Kept"), "folder as input"),
                       ((blob, target, os.path.join(folder, "no", "such", "Kept.h"), "Kept"), "header folder missing")]:
        result = run(*args)
        check(result.returncode == 1 and result.stderr.startswith(b"zn-embed: "), what + ": expected exit 1")
        for path in (target, header):
            with open(path) as f:
                check(f.read() == "previous", what + ": " + os.path.basename(path) + " was touched")
        leftovers = [n for n in os.listdir(folder) if n.endswith(".tmp")]
        check(not leftovers, what + ": temporary files left behind: %s" % leftovers)

print("%d checks passed, %d failed" % (passed, len(failures)))
sys.exit(1 if failures else 0)
