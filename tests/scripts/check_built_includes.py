#!/usr/bin/env python3
"""No object of the engine layers was compiled with a graphics/ or gui/ header:
reads ninja's dependency data of the build folder.

    check_built_includes.py SOURCE_DIR BUILD_DIR
"""
import os
import subprocess
import sys

ENGINE = ("base", "system", "dsp", "audio", "params", "plugin", "modules", "hosts")
ABOVE = ("graphics", "gui")


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source = os.path.realpath(argv[1])
    build = argv[2]
    deps = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True)
    if deps.returncode != 0:
        print(deps.stderr, file=sys.stderr)
        return 1
    bad = []
    objects = 0
    current = None
    for line in deps.stdout.splitlines():
        if line and not line[0].isspace():
            target = line.split(":")[0]
            current = target if any(f"{area}/CMakeFiles/zn_{area}.dir/" in target for area in ENGINE) else None
            objects += current is not None
        elif current is not None:
            header = os.path.realpath(line.strip())
            if header.startswith(source + "/"):
                relative = header[len(source) + 1:]
                if relative.startswith(tuple(a + "/" for a in ABOVE)):
                    bad.append(f"{current}: {relative}")
    for entry in bad:
        print(entry)
    if objects == 0:
        print("no engine objects found in the dependency data: build first", file=sys.stderr)
        return 1
    print(f"{objects} engine objects, {len(bad)} built with a graphics or editor header")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
