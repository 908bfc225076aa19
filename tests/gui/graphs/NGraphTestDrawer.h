#pragma once

// What the graph tests share: an editor under a root control of its own, and a software
// drawer over a bitmap that answers the shape colour, a real font and the style metrics.

#include <cstdlib>
#include <map>
#include <string>

#include "base/keywords/NStyleKeywords.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NFont.h"
#include "gui/core/NControl.h"
#include "gui/graphs/NGraphEditor.h"
#include "tests/graphics/NTextTestSupport.h"
#include "tests/support/NToolTestSupport.h"

namespace graphtest
{
inline std::string const kRoboto = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";

struct EditorRig
{
    EditorRig() { root.SetA(NControl::kDesktop, true); }
    ~EditorRig() { delete &editor; }
    NControl root;
    NGraphEditor& editor = *new NGraphEditor(root, NStringT<60>("editor"));
};

// Standard colours: shape as set, every other one `other`; metrics from the map (0 when
// missing); standard sizes times `scale`.
class TestDrawer : public NDrawerToNBitmap
{
public:
    explicit TestDrawer(NBitmap* picture, bool withFont = false) : NDrawerToNBitmap(picture), hasFont(withFont)
    {
        if (hasFont)
        {
            NFont::Init();
            texttest::LoadFont(font, kRoboto, 14);
        }
    }
    ~TestDrawer() override
    {
        if (hasFont)
        {
            font.Clear();
            NFont::Close();
        }
    }
    NColor GetColor(NStdColor::Enum c) override { return c == NStdColor::kShape ? shape : other; }
    NFont& GetFont(NStdFont::Enum) override { return font; }
    int GetMetrics(NStyleMetrics::Enum m) override
    {
        auto const it = metrics.find(int(m));
        return it != metrics.end() ? it->second : 0;
    }
    int ConvertStandardX(int v) override { return v * scale; }
    int ConvertStandardY(int v) override { return v * scale; }

    bool hasFont;
    NFont font;
    NColor shape{10, 10, 200, 255};
    NColor other{0, 200, 0, 255};
    std::map<int, int> metrics;
    int scale = 1;
};
// ZN_KEEP_PICTURES=<folder> writes the picture there as <name>.png for a look.
inline void KeepPicture(NBitmap& picture, std::string const& name)
{
    char const* const folder = std::getenv("ZN_KEEP_PICTURES");
    if (folder == nullptr)
        return;
    std::string const raw = std::string(folder) + "/" + name + ".raw";
    auto const* const bytes = reinterpret_cast<unsigned char const*>(picture.GetPixels());
    tooltest::WriteFile(raw, tooltest::Bytes(bytes, bytes + picture.GetWidth() * picture.GetHeight() * 4));
    tooltest::RunPython("import sys\nfrom PIL import Image\n"
                        "Image.frombytes('RGBA', (int(sys.argv[2]), int(sys.argv[3])), open(sys.argv[1], 'rb').read())"
                        ".save(sys.argv[1][:-4] + '.png')\n",
                        {raw, std::to_string(picture.GetWidth()), std::to_string(picture.GetHeight())});
}
} // namespace graphtest
