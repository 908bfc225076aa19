#!/usr/bin/env python3
"""Fails when an include of our own code points up the layer order.

    scripts/check-layers.py [ROOT]

Every `#include "..."` of a .h/.cpp file under the library folders is mapped,
on both ends, to the layer its path starts with (LAYERS below). An include is
allowed when the target's layer is one the source's layer may use. Tests,
benchmarks and tools may include any library layer, and only their own folder
besides. Prints every upward edge and exits 1 if there is any; the only
exceptions are the pairs in ALLOWED.
"""
import os
import re
import sys

# Layer -> the layers it may include (itself always). Bottom to top:
# platform/layers, base, system, dsp, audio, params, plugin, modules, hosts, testhost;
# graphics above system and audio; gui above graphics, params and plugin; library on top. Inside gui the core
# comes first, then the window system, the basic controls, the menus, the widgets that open them, the lists,
# presets, styles, graphs, the definition loader, the analysers and the product's custom editor (GUI below).
ENGINE = ["platform/layers", "base", "system", "dsp", "audio", "params", "plugin", "modules", "hosts"]
LAYERS = {}
for i, name in enumerate(ENGINE):
    LAYERS[name] = set(ENGINE[: i + 1])
LAYERS["graphics"] = {"platform/layers", "base", "system", "dsp", "audio", "graphics"}
LAYERS["gui/core"] = LAYERS["graphics"] | {"params", "plugin", "gui/core"}
# The gui areas above the core, bottom to top: each may include those before it.
GUI = ["gui/windows", "gui/basics", "gui/menus", "gui/widgets", "gui/lists", "gui/presets", "gui/styles",
       "gui/graphs", "gui/loader", "gui/analysis", "gui/custom"]
for i, name in enumerate(GUI):
    LAYERS[name] = LAYERS["gui/core"] | set(GUI[: i + 1])
# A file directly in gui/ belongs to no area and may use them all.
LAYERS["gui"] = LAYERS["gui/custom"] | {"gui"}
# The test host sits above the faces it drives and is never part of the shipped library, so no
# face may include it.
LAYERS["testhost"] = LAYERS["hosts"] | {"testhost"}
# The composition root: the exported entry points and the start function that registers the
# editor layers. It may include every layer but the test host; only tests and tools include it.
LAYERS["library"] = (set(LAYERS) - {"testhost"}) | {"library"}
# Within plugin the core sits below the modulators: it reaches them only through its own
# interface, while the modulators (and whatever uses plugin) may include both.
for allowed in LAYERS.values():
    if "plugin" in allowed:
        allowed |= {"plugin/core", "plugin/modulators"}
LAYERS["plugin/core"] = LAYERS["plugin"] - {"plugin/modulators"}
LAYERS["plugin/modulators"] = set(LAYERS["plugin"])
# The OpenGL entry points sit at the bottom beside the other platform layers and include
# nothing of ours; everything above the platform layers may use them.
for name, allowed in list(LAYERS.items()):
    if name != "platform/layers" and "platform/layers" in allowed:
        allowed.add("platform/layers/opengl")
LAYERS["platform/layers/opengl"] = {"platform/layers/opengl"}
LIBRARY = set(LAYERS)
# Folders outside the library: each may include the library and itself.
OUTSIDE = ["tests", "bench", "tools"]
# (source, target) pairs outside the rule. Each widget gallery is one window shared by its
# picture tests and its paint benchmarks, so both measure the same tree; the graph paint rig
# (editor, style and canvas) likewise serves the function graphs' tests and benchmark.
ALLOWED = [
    ("bench/gui_widgets_gallery.cpp", "tests/gui/widgets/NWidgetGallery.h"),
    ("bench/gui_textured_style.cpp", "tests/gui/styles/NTexturedGallery.h"),
    ("bench/gui_function_graphs.cpp", "tests/gui/graphs/NGraphPaintRig.h"),
    ("bench/gui_areas_graph.cpp", "tests/gui/graphs/NGraphPaintRig.h"),
    ("bench/gui_bar_graph.cpp", "tests/gui/graphs/NGraphPaintRig.h"),
    ("bench/gui_saturator_graph.cpp", "tests/gui/graphs/NGraphPaintRig.h"),
]
# Folders that are no layer at all: the window system lives in gui/windows, so any include of
# these is an error wherever it comes from.
FORBIDDEN = ["platform/macos"]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def layer_of(path):
    best = None
    for name in list(LAYERS) + OUTSIDE:
        if path == name or path.startswith(name + "/"):
            if best is None or len(name) > len(best):
                best = name
    return best


def check(root):
    edges = []
    seen = set()  # nested layers (plugin/core in plugin) are walked once
    for top in sorted(LIBRARY | set(OUTSIDE)):
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for folder, dirs, files in os.walk(base):
            dirs[:] = sorted(d for d in dirs if d not in ("corpus", "data"))
            for name in sorted(files):
                if not name.endswith((".h", ".hpp", ".cpp", ".cc", ".inc")):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                if path in seen:
                    continue
                seen.add(path)
                source = layer_of(path)
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for match in INCLUDE.finditer(text):
                    target_path = match.group(1)
                    gone = [f for f in FORBIDDEN if target_path.startswith(f + "/")]
                    if gone:
                        line = text.count("\n", 0, match.start()) + 1
                        edges.append(f"{path}:{line}: {source} includes {target_path} ({gone[0]} is no layer)")
                        continue
                    target = layer_of(target_path)
                    if target is None:
                        continue  # generated headers and local includes
                    if source in OUTSIDE:
                        ok = target in LIBRARY or target == source
                    else:
                        ok = target in LAYERS[source]
                    if not ok and (path, target_path) not in ALLOWED:
                        line = text.count("\n", 0, match.start()) + 1
                        edges.append(f"{path}:{line}: {source} includes {target_path} ({target})")
    return edges


def main(argv):
    if len(argv) > 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = argv[1] if len(argv) == 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    edges = check(root)
    for edge in edges:
        print(edge)
    if edges:
        print(f"{len(edges)} include(s) point up the layer order", file=sys.stderr)
        return 1
    print("layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
