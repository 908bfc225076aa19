#!/usr/bin/env python3
"""The plug-in library exports its entry points and nothing else of ours.

    plugin_exports_test.py LIBRARY.so

Reads the dynamic symbol table with `nm -D --defined-only`; every defined
symbol must be one of the entry points, and every entry point must be there.
"""
import subprocess
import sys

ENTRIES = {"GetPluginFactory", "ModuleEntry", "ModuleExit", "VSTPluginMain",
           "NVST3DispatchCreateInstance", "NVST2DispatchCreateInstance"}
# The Audio Unit face.
ENTRIES |= {"NAudioPluginAUAdapterEntry", "NAudioPluginAUAdapterFactory", "NAUDispatchGetFactory",
            "NAUDispatchComponentDispatch", "NAUDispatchCreateInstance", "NAUDispatchDestroyInstance",
            "NAUDispatchCreateCocoaGUI"}
# The AAX face's entry points.
ENTRIES |= {"GetEffectDescriptions", "NAAXDispatchCreateInstance", "NAAXDispatchGetPluginInformation",
            "NAAXDispatchCreateGUI", "NAAXProcessCallback"}


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = subprocess.run(["nm", "-D", "--defined-only", argv[1]], capture_output=True, text=True, check=True).stdout
    names = {line.split()[-1] for line in out.splitlines() if line.strip()}
    extra = sorted(names - ENTRIES)
    missing = sorted(ENTRIES - names)
    for name in extra:
        print(f"exported but not an entry point: {name}", file=sys.stderr)
    for name in missing:
        print(f"entry point missing: {name}", file=sys.stderr)
    return 1 if extra or missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
