#pragma once

// A small style for GUI-core tests: Roboto at fixed sizes (every standard font the
// regular face unless LoadAllFonts gives bold, italic, small and large faces of their
// own), a table of standard colours, a solid 10 x 8 icon, fixed metrics and unit
// conversions that tests may scale. Counts font requests, which tell whether a caller
// measured itself.

#include <string>

#include "base/core/NColor.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "graphics/NFont.h"
#include "graphics/NStyleLookup.h"
#include "tests/graphics/NTextTestSupport.h"

namespace guitest
{
inline std::string const kRobotoFolder = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/";
inline std::string const kRoboto = kRobotoFolder + "Roboto-Regular.ttf";
constexpr double kFontSize = 14;

class TestStyle : public NStyleLookup
{
public:
    TestStyle()
    {
        NFont::Init();
        texttest::LoadFont(fonts[0], kRoboto, kFontSize);
        icon.Create(NVector2DT<int>(10, 8));
        icon.Fill(255);
        icon.SetFlag(NBaseBitmap::ScaleToDisplay, false);
    }
    ~TestStyle() override
    {
        for (NFont& f : fonts)
            f.Clear();
        NFont::Close();
    }
    TestStyle(TestStyle const&) = delete;
    TestStyle& operator=(TestStyle const&) = delete;

    // Bold and italic at the normal size, small 11, large 16, 18, 20 and 22.
    void LoadAllFonts()
    {
        texttest::LoadFont(fonts[NStdFont::kBold], kRobotoFolder + "Roboto-Bold.ttf", kFontSize);
        texttest::LoadFont(fonts[NStdFont::kItalic], kRobotoFolder + "Roboto-Italic.ttf", kFontSize);
        texttest::LoadFont(fonts[NStdFont::kSmall], kRoboto, 11);
        for (int k = 0; k < 4; ++k)
            texttest::LoadFont(fonts[NStdFont::kLarge1 + k], kRoboto, 16 + 2 * k);
        allFonts = true;
    }

    NAlphaMask& GetIcon(NStdIcon::Enum, NControl*, NControlState::Set) override { return icon; }
    NBitmap& GetBitmap(NStdBitmap::Enum, NControl*, NControlState::Set) override { return bitmap; }
    NFont& GetFont(NStdFont::Enum f, NControl*, NControlState::Set) override
    {
        ++fontRequests;
        return allFonts && f >= 0 && f < NStdFont::KeywordCount ? fonts[f] : fonts[0];
    }
    NColor GetColor(NStdColor::Enum c, NControl*, NControlState::Set) override
    {
        return c >= 0 && c < NStdColor::KeywordCount ? colors[c] : colors[NStdColor::kShape];
    }
    NColor AdjustColor(NColor c, NControl*, NControlState::Set) override { return c; }
    int GetMetrics(NStyleMetrics::Enum m) override
    {
        switch (m)
        {
        case NStyleMetrics::kXSpaceInNContent: return xSpace;
        case NStyleMetrics::kYSpaceInNContent: return ySpace;
        case NStyleMetrics::kXBorderInNContent: return xBorder;
        case NStyleMetrics::kYBorderInNContent: return yBorder;
        default: return otherMetrics;
        }
    }
    int ConvertStandardX(int v) override { return v * scaleX; }
    int ConvertStandardY(int v) override { return v * scaleY; }
    NControlState::Set GetControlState(NControl&) override { return 0; }
    NStdFont::Enum GetControlFont(NControl&) override { return NStdFont::kNormal; }
    uint8_t GetTextShadowAlpha(NControl&) override { return 0; }

    NFont fonts[NStdFont::KeywordCount];
    bool allFonts = false;
    NAlphaMask icon;
    NBitmap bitmap;
    // text, shape, red, green, blue
    NColor colors[NStdColor::KeywordCount] = {NColor(200, 10, 10, 255), NColor(10, 10, 200, 255),
                                              NColor(255, 0, 0, 255), NColor(0, 255, 0, 255),
                                              NColor(0, 0, 255, 255)};
    int xSpace = 4, ySpace = 3, xBorder = 0, yBorder = 0, otherMetrics = 0;
    int scaleX = 1, scaleY = 1;
    int fontRequests = 0;
};

// A bitmap with a style drawer over it, cleared to opaque black.
struct Canvas
{
    Canvas(TestStyle& style, int w, int h) : bitmap(NVector2DT<int>(w, h)), drawer(nullptr, &style, &bitmap)
    {
        bitmap.Fill(NColor(0, 0, 0, 255));
    }
    NBitmap bitmap;
    NDrawerUsingStyle<NDrawerToNBitmap> drawer;
};
} // namespace guitest
