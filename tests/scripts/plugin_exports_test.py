#!/usr/bin/env python3
"""The plug-in library exports its entry points and nothing else of ours, and holds
none of the test host.

    plugin_exports_test.py [--map EXPORTS.map] [--entries-in OBJECT ...] [--absent ARCHIVE_OR_OBJECT ...]
                           LIBRARY.so ...

Reads each library's dynamic symbol table with `nm -D --defined-only`; every defined
symbol must be one of the entry points, and every entry point must be there. With
--map, the version script's global list must be those entry points too. With --entries-in,
those objects (the composition root's) define every entry point, each as a strong global
symbol, so that no exported name is a face's own. Every symbol of
the library (`nm -C`, local ones included) is then checked against the test host: no
name of it (NTestHost...), and none of the global symbols the archives or objects after
--absent define (the test host library, zn-host's own object).
"""
import os
import re
import subprocess
import sys

# VST2's entry also under its old name, main.
ENTRIES = {"GetPluginFactory", "ModuleEntry", "ModuleExit", "VSTPluginMain", "main",
           "NVST3DispatchCreateInstance", "NVST2DispatchCreateInstance"}
# The Audio Unit face.
ENTRIES |= {"NAudioPluginAUAdapterEntry", "NAudioPluginAUAdapterFactory", "NAUDispatchGetFactory",
            "NAUDispatchComponentDispatch", "NAUDispatchCreateInstance", "NAUDispatchDestroyInstance",
            "NAUDispatchCreateCocoaGUI"}
# The AAX face's entry points.
ENTRIES |= {"GetEffectDescriptions", "NAAXDispatchCreateInstance", "NAAXDispatchGetPluginInformation",
            "NAAXDispatchCreateGUI"}

# Strong definitions: text, data, bss, read-only, small data. Weak ones (inline functions,
# template instances) may be shared with the faces and are left out.
STRONG = set("TDBRGS")


def nm(args):
    return subprocess.run(["nm"] + args, capture_output=True, text=True, check=True).stdout


def symbols(listing):
    """(type, name) of each line of an nm listing; names may hold spaces once demangled."""
    out = []
    for line in listing.splitlines():
        match = re.match(r"^(?:[0-9a-fA-F]+)?\s+([A-Za-z?-])\s+(.+)$", line)
        if match:
            out.append((match.group(1), match.group(2)))
    return out


def map_globals(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    block = re.search(r"global:(.*?)local:", text, re.S)
    if not block:
        return None
    return {name.strip() for name in block.group(1).split(";") if name.strip()}


def test_host_names(paths):
    names = set()
    for path in paths:
        for kind, name in symbols(nm(["--defined-only", "-C", path])):
            if kind in STRONG:
                names.add(name)
    return names


def check_library(path, absent):
    problems = []
    exported = {name for _, name in symbols(nm(["-D", "--defined-only", path]))}
    for name in sorted(exported - ENTRIES):
        problems.append(f"{path}: exported but not an entry point: {name}")
    for name in sorted(ENTRIES - exported):
        problems.append(f"{path}: entry point missing: {name}")
    every = {name for _, name in symbols(nm(["-C", path]))}
    # A stripped library would pass the checks below without showing anything.
    if not ENTRIES <= every:
        problems.append(f"{path}: the full symbol table is missing or lacks the entry points")
    for name in sorted(n for n in every if "NTestHost" in n):
        problems.append(f"{path}: holds the test host's {name}")
    for name in sorted((every & absent) - ENTRIES):
        if "NTestHost" not in name:
            problems.append(f"{path}: holds the test host's {name}")
    return problems


def main(argv):
    args = argv[1:]
    exports_map = None
    absent_paths = []
    entry_paths = []
    libraries = []
    mode = None
    for arg in args:
        if arg == "--map":
            mode = "map"
        elif arg == "--absent":
            mode = "absent"
        elif arg == "--entries-in":
            mode = "entries"
        elif mode == "map":
            exports_map, mode = arg, None
        elif mode == "absent" and not arg.endswith(".so"):
            absent_paths.append(arg)
        elif mode == "entries" and not arg.endswith(".so"):
            entry_paths.append(arg)
        else:
            mode = None
            libraries.append(arg)
    if not libraries or mode == "map":
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems = [f"{path}: not built" for path in libraries + absent_paths + entry_paths if not os.path.exists(path)]
    if problems:
        for problem in problems:
            print(problem, file=sys.stderr)
        return 1
    if exports_map is not None:
        listed = map_globals(exports_map)
        if listed is None:
            problems.append(f"{exports_map}: no global/local lists")
        else:
            for name in sorted(listed ^ ENTRIES):
                problems.append(f"{exports_map}: {name} " + ("is not an entry point" if name in listed
                                                            else "is not exported"))
    if entry_paths:
        defined = set()
        for path in entry_paths:
            defined |= {name for kind, name in symbols(nm(["--defined-only", "--extern-only", path]))
                        if kind in STRONG}
        for name in sorted(ENTRIES - defined):
            problems.append(f"{name} is not defined by the entry objects")
    absent = test_host_names(absent_paths)
    if absent_paths and not absent:
        problems.append("the test host's archives and objects define nothing: wrong paths?")
    for library in libraries:
        problems += check_library(library, absent)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
