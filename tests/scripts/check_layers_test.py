#!/usr/bin/env python3
"""The layer check on small fixture trees: each upward include is named, and a
tree whose includes all point down passes."""
import os
import subprocess
import sys
import tempfile

SCRIPT = sys.argv[1]

CASES = [
    # (name, files {path: includes}, expected exit code, text that must appear)
    ("downward only", {"base/a.h": [], "system/b.cpp": ["base/a.h"], "dsp/c.cpp": ["system/b.h"],
                       "gui/d.cpp": ["plugin/e.h", "graphics/f.h"], "tests/t.cpp": ["gui/d.h", "tests/u.h"]}, 0, ""),
    ("base reaches system", {"base/a.cpp": ["system/module/NGlobals.h"]}, 1, "base/a.cpp:1: base includes system/module/NGlobals.h"),
    ("engine reaches gui", {"plugin/p.cpp": ["base/x.h", "gui/core/NControl.h"]}, 1, "plugin/p.cpp:2: plugin includes gui/core/NControl.h"),
    ("dsp reaches audio", {"dsp/d.cpp": ["audio/NAudioBuffer.h"]}, 1, "dsp includes audio/NAudioBuffer.h"),
    ("graphics reaches params", {"graphics/g.cpp": ["params/values/NValue.h"]}, 1, "graphics includes params"),
    ("modules reach hosts", {"modules/delay/m.cpp": ["hosts/vst3/h.h"]}, 1, "modules includes hosts/vst3/h.h"),
    ("benchmark reaches tests", {"bench/b.cpp": ["tests/support/NTestData.h"]}, 1, "bench includes tests/support"),
    ("test host drives the faces", {"testhost/t.cpp": ["hosts/vst3/f.h", "modules/delay/d.h"],
                                    "tools/zn-host/m.cpp": ["testhost/t.h"]}, 0, ""),
    ("face reaches the test host", {"hosts/vst3/f.cpp": ["hosts/vst2/g.h", "testhost/NTestHost.h"]}, 1,
     "hosts/vst3/f.cpp:2: hosts includes testhost/NTestHost.h (testhost)"),
    ("plugin parts over the core", {"plugin/modulators/m.cpp": ["plugin/core/NAudioPlugin.h"],
                                    "plugin/multiband/b.cpp": ["plugin/modulators/NLFO.h", "plugin/core/c.h"],
                                    "modules/delay/d.cpp": ["plugin/modulators/NLFO.h"]}, 0, ""),
    ("plugin core reaches the modulators", {"plugin/core/c.cpp": ["plugin/core/a.h", "plugin/modulators/NLFO.h"]}, 1,
     "plugin/core/c.cpp:2: plugin/core includes plugin/modulators/NLFO.h (plugin/modulators)"),
    ("gui areas in order", {"gui/windows/w.cpp": ["gui/core/NControl.h", "graphics/g.h", "plugin/p.h"],
                            "gui/widgets/b.cpp": ["gui/windows/w.h", "gui/core/c.h", "gui/menus/m.h"],
                            "gui/styles/s.cpp": ["gui/widgets/b.h", "gui/windows/w.h"]}, 0, ""),
    ("each gui area over those below it", {"gui/menus/m.cpp": ["gui/basics/NListBox.h", "gui/windows/w.h"],
                                           "gui/widgets/e.cpp": ["gui/menus/NMenu.h", "gui/basics/NButton.h"],
                                           "gui/lists/l.cpp": ["gui/widgets/NEdit.h", "gui/menus/NMenu.h"],
                                           "gui/presets/p.cpp": ["gui/lists/NTreeControl.h"],
                                           "gui/styles/s.cpp": ["gui/presets/p.h", "gui/menus/NMessageWindows.h"],
                                           "gui/graphs/envelopes/g.cpp": ["gui/styles/NWindows.h", "gui/lists/NFileDialog.h"],
                                           "gui/loader/v.cpp": ["gui/graphs/g.h", "gui/lists/NFileSelector.h"],
                                           "gui/analysis/a.cpp": ["gui/graphs/g.h", "gui/styles/s.h"],
                                           "gui/custom/c.cpp": ["gui/analysis/a.h", "gui/loader/v.h"]}, 0, ""),
    ("gui core reaches the window system", {"gui/core/c.cpp": ["gui/core/a.h", "gui/windows/NWindowSystemCocoa.h"]}, 1,
     "gui/core/c.cpp:2: gui/core includes gui/windows/NWindowSystemCocoa.h (gui/windows)"),
    ("gui core reaches the widgets", {"gui/core/c.cpp": ["gui/widgets/NButton.h"]}, 1,
     "gui/core/c.cpp:1: gui/core includes gui/widgets/NButton.h (gui/widgets)"),
    ("gui areas reach up", {"gui/basics/b.cpp": ["gui/menus/NMenu.h"], "gui/menus/m.cpp": ["gui/widgets/NEdit.h"],
                            "gui/widgets/NSelector.cpp": ["gui/lists/NListBox.h"],
                            "gui/lists/NFileSelector.h": ["gui/loader/NControlXmlLoader.h"],
                            "gui/styles/base/c.cpp": ["gui/graphs/NBarMeter.h"],
                            "gui/graphs/g.cpp": ["gui/loader/NControlXmlLoader.h"],
                            "gui/analysis/a.cpp": ["gui/custom/NCustomEditor.h"]}, 1,
     "gui/analysis/a.cpp:1: gui/analysis includes gui/custom/NCustomEditor.h (gui/custom)\n"
     "gui/basics/b.cpp:1: gui/basics includes gui/menus/NMenu.h (gui/menus)\n"
     "gui/graphs/g.cpp:1: gui/graphs includes gui/loader/NControlXmlLoader.h (gui/loader)\n"
     "gui/lists/NFileSelector.h:1: gui/lists includes gui/loader/NControlXmlLoader.h (gui/loader)\n"
     "gui/menus/m.cpp:1: gui/menus includes gui/widgets/NEdit.h (gui/widgets)\n"
     "gui/styles/base/c.cpp:1: gui/styles includes gui/graphs/NBarMeter.h (gui/graphs)\n"
     "gui/widgets/NSelector.cpp:1: gui/widgets includes gui/lists/NListBox.h (gui/lists)"),
    ("window system reaches the styles", {"gui/windows/w.cpp": ["gui/core/c.h", "gui/styles/NWindows.h"]}, 1,
     "gui/windows/w.cpp:2: gui/windows includes gui/styles/NWindows.h (gui/styles)"),
    ("old macOS folder", {"gui/widgets/b.cpp": ["platform/macos/NWindowSystemCocoa.h"],
                          "platform/macos/m.cpp": ["base/a.h"]}, 1,
     "gui/widgets/b.cpp:1: gui/widgets includes platform/macos/NWindowSystemCocoa.h (platform/macos is no layer)"),
    ("library over every layer", {"library/e.cpp": ["hosts/vst3/f.h", "gui/windows/w.h", "gui/custom/c.h", "plugin/p.h"],
                                  "tests/library/t.cpp": ["library/e.h"], "tools/zn-host/m.cpp": ["library/NStartLibrary.h"]}, 0, ""),
    ("face reaches the library", {"hosts/vst3/f.cpp": ["library/NStartLibrary.h"]}, 1,
     "hosts/vst3/f.cpp:1: hosts includes library/NStartLibrary.h (library)"),
    ("gui reaches the library", {"gui/custom/c.cpp": ["gui/core/a.h", "library/NStartLibrary.h"]}, 1,
     "gui/custom/c.cpp:2: gui/custom includes library/NStartLibrary.h (library)"),
    ("test host reaches the library", {"testhost/t.cpp": ["library/NStartLibrary.h"]}, 1,
     "testhost/t.cpp:1: testhost includes library/NStartLibrary.h (library)"),
    ("library reaches the test host", {"library/e.cpp": ["testhost/NTestHost.h"]}, 1,
     "library/e.cpp:1: library includes testhost/NTestHost.h (testhost)"),
    ("platform layer reaches base", {"platform/layers/vdsp/v.cpp": ["base/core/NException.h"]}, 1, "platform/layers includes"),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, includes in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write("".join(f'#include "{i}"\n' for i in includes))
        result = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr


failed = 0
for name, files, code, text in CASES:
    got, out = run(files)
    if got != code or text not in out:
        failed += 1
        print(f"FAIL {name}: exit {got} (want {code})\n{out}")
print(f"{len(CASES) - failed} passed, {failed} failed")
sys.exit(1 if failed else 0)
