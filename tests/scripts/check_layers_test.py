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
                            "gui/widgets/b.cpp": ["gui/windows/w.h", "gui/core/c.h", "gui/lists/l.h"],
                            "gui/styles/s.cpp": ["gui/widgets/b.h", "gui/windows/w.h"]}, 0, ""),
    ("gui core reaches the window system", {"gui/core/c.cpp": ["gui/core/a.h", "gui/windows/NWindowSystemCocoa.h"]}, 1,
     "gui/core/c.cpp:2: gui/core includes gui/windows/NWindowSystemCocoa.h (gui/windows)"),
    ("gui core reaches the widgets", {"gui/core/c.cpp": ["gui/widgets/NButton.h"]}, 1,
     "gui/core/c.cpp:1: gui/core includes gui/widgets/NButton.h (gui)"),
    ("window system reaches the styles", {"gui/windows/w.cpp": ["gui/core/c.h", "gui/styles/NWindows.h"]}, 1,
     "gui/windows/w.cpp:2: gui/windows includes gui/styles/NWindows.h (gui)"),
    ("old macOS folder", {"gui/widgets/b.cpp": ["platform/macos/NWindowSystemCocoa.h"],
                          "platform/macos/m.cpp": ["base/a.h"]}, 1,
     "gui/widgets/b.cpp:1: gui includes platform/macos/NWindowSystemCocoa.h (platform/macos is no layer)"),
    ("library over every layer", {"library/e.cpp": ["hosts/vst3/f.h", "gui/windows/w.h", "gui/custom/c.h", "plugin/p.h"],
                                  "tests/library/t.cpp": ["library/e.h"], "tools/zn-host/m.cpp": ["library/NStartLibrary.h"]}, 0, ""),
    ("face reaches the library", {"hosts/vst3/f.cpp": ["library/NStartLibrary.h"]}, 1,
     "hosts/vst3/f.cpp:1: hosts includes library/NStartLibrary.h (library)"),
    ("gui reaches the library", {"gui/custom/c.cpp": ["gui/core/a.h", "library/NStartLibrary.h"]}, 1,
     "gui/custom/c.cpp:2: gui includes library/NStartLibrary.h (library)"),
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
