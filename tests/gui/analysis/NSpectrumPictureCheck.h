#pragma once

// The analyser pictures against their goldens, with a stated tolerance: the curves go through
// decibel conversion and interpolation in float, so a pixel may differ slightly; a lost
// label, strip or curve differs in hundreds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "graphics/NBitmap.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace spectrumtest
{
// Pixels whose channels differ by more than 32 may make up at most 0.05 % of the picture.
// ZN_UPDATE_GOLDEN=1 rewrites tests/gui/analysis/pictures/<name>.
inline void CheckGolden(NBitmap& picture, std::string const& name)
{
    tooltest::TempFolder folder("zn_spectrum_pictures");
    std::string const path = folder.File(name);
    picture.SavePNG(NStringT<60>(const_cast<char*>(path.c_str())));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::string const script = R"(import sys
import numpy as np
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
im = Image.open(ours).convert('RGBA')
if update:
    im.save(golden)
    sys.exit(0)
ref = Image.open(golden).convert('RGBA')
if ref.size != im.size:
    print('size %s, golden %s' % (im.size, ref.size))
    sys.exit(1)
d = np.abs(np.asarray(im, dtype=np.int32) - np.asarray(ref, dtype=np.int32)).max(axis=2)
bad = int((d > 32).sum())
if bad > d.size * 0.0005:
    y, x = np.argwhere(d > 32)[0]
    print('%d pixels differ by more than 32 from the golden picture, the first at %d, %d' % (bad, x, y))
    sys.exit(1)
)";
    tooltest::ToolResult const check =
        tooltest::RunPython(script, {path, zntest::SourceDir() + "/tests/gui/analysis/pictures/" + name,
                                     update != nullptr && std::string(update) == "1" ? "1" : "0"});
    EXPECT_EQ(check.status, 0) << name << ": " << check.output;
}
} // namespace spectrumtest
