// The base style's pictures on one contact sheet, drawn by the software drawer as the
// base style over the built-in package hands them out: the 139 icons of both sets in the
// text colour, the 16 cursors on grey with their hot spots marked in red, the five message
// bitmaps, and a sample line in each of the eight fonts. Each picture is checked for its
// size on the way; the sheet must equal the golden picture.
//
// Regenerate the golden picture after a reviewed change of the pictures or the fonts:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R NStyleContactSheet
// which rewrites tests/gui/styles/pictures/style_contact_sheet.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "base/keywords/NControlKeywords.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NFont.h"
#include "gui/core/NCursor.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/gui/styles/NStyleResourcesTest.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
constexpr int kMargin = 8;
constexpr int kColumns = 23;
constexpr int kWidth = kMargin * 2 + kColumns * 34;

NColor const kPaper(255, 255, 255, 255);
NColor const kInk(28, 30, 38, 255);
NColor const kCursorGround(186, 190, 198, 255);
NColor const kHotSpot(230, 20, 20, 255);

// With update the picture becomes the golden one, otherwise it must equal it.
char const* const kCompare = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
im = Image.open(ours).convert('RGBA')
if update:
    im.save(golden)
    sys.exit(0)
ref = Image.open(golden).convert('RGBA')
if ref.size != im.size:
    sys.exit('size %s, golden %s' % (im.size, ref.size))
diff = [i for i, (a, b) in enumerate(zip(im.getdata(), ref.getdata())) if a != b]
if diff:
    sys.exit('%d pixels differ from the golden picture, the first at %d, %d'
             % (len(diff), diff[0] % im.size[0], diff[0] // im.size[0]))
)";

// Every icon of the style's current set in rows of kColumns, each in a cell of `cell`
// pixels, after checking it is a drawing of the style's icon size; the next free y.
int DrawIcons(NDrawer& drawer, NBaseStyle& style, int size, int cell, int top)
{
    for (int i = 0; i < NStdIcon::KeywordCount; ++i)
    {
        NAlphaMask& mask = style.GetIcon(NStdIcon::Enum(i), nullptr, 0);
        EXPECT_EQ(mask.GetWidth(), size) << NStdIcon::Names[i];
        EXPECT_EQ(mask.GetHeight(), size) << NStdIcon::Names[i];
        int covered = 0;
        for (int p = 0; p < mask.GetWidth() * mask.GetHeight(); ++p)
            covered += mask.GetCoverage()[p] != 0;
        EXPECT_GT(covered, 0) << NStdIcon::Names[i] << " at " << size;
        int const x = kMargin + (i % kColumns) * cell + (cell - size) / 2;
        int const y = top + (i / kColumns) * cell + (cell - size) / 2;
        drawer.AlphaMask(NRectT<int>(x, y, x + size - 1, y + size - 1), mask, NVector2DT<int>(0, 0), kInk,
                         NColorOp::AlphaBlend);
    }
    return top + (NStdIcon::KeywordCount + kColumns - 1) / kColumns * cell + kMargin;
}

// Eight cursors a row on grey, each with a red cross whose gap is the hot spot pixel,
// after checking each is a 64 x 64 picture drawn at twice its size.
int DrawCursors(NDrawer& drawer, NBaseStyle& style, int top)
{
    int const cell = 72;
    for (int i = 0; i < 16; ++i)
    {
        NCursor& cursor = style.GetCursor(NStdCursor::Enum(i), nullptr, 0);
        if (cursor.image == nullptr)
        {
            ADD_FAILURE() << "cursor " << i << " has no image";
            continue;
        }
        EXPECT_EQ(cursor.image->GetSize(), NVector2DT<int>(64, 64)) << i;
        EXPECT_EQ(cursor.image->resolutionFactor, 2) << i;
        EXPECT_EQ(cursor.hotSpotX, styletest::kHotSpots[i][0]) << i;
        EXPECT_EQ(cursor.hotSpotY, styletest::kHotSpots[i][1]) << i;
        int const x = kMargin + (i % 8) * (cell + kMargin);
        int const y = top + (i / 8) * (cell + kMargin);
        drawer.FillRectangle(NRectT<int>(x, y, x + cell - 1, y + cell - 1), kCursorGround, NColorOp::Copy);
        int const ox = x + 4, oy = y + 4;
        drawer.BitBlt(NRectT<int>(ox, oy, ox + 63, oy + 63), *cursor.image, NVector2DT<int>(0, 0), 255,
                      NColorOp::AlphaBlend);
        int const hx = ox + cursor.hotSpotX, hy = oy + cursor.hotSpotY;
        for (int d = 2; d <= 4; ++d)
        {
            drawer.SetPixel(NVector2DT<int>(hx - d, hy), kHotSpot);
            drawer.SetPixel(NVector2DT<int>(hx + d, hy), kHotSpot);
            drawer.SetPixel(NVector2DT<int>(hx, hy - d), kHotSpot);
            drawer.SetPixel(NVector2DT<int>(hx, hy + d), kHotSpot);
        }
    }
    return top + 2 * (cell + kMargin);
}

int DrawBitmaps(NDrawer& drawer, NBaseStyle& style, int top)
{
    for (int i = 0; i < NStdBitmap::KeywordCount; ++i)
    {
        NBitmap& bitmap = style.GetBitmap(NStdBitmap::Enum(i), nullptr, 0);
        EXPECT_EQ(bitmap.GetSize(), NVector2DT<int>(48, 48)) << NStdBitmap::Names[i];
        int const x = kMargin + i * (48 + kMargin);
        drawer.BitBlt(NRectT<int>(x, top, x + 47, top + 47), bitmap, NVector2DT<int>(0, 0), 255, NColorOp::AlphaBlend);
    }
    return top + 48 + kMargin;
}

// A sample line in each of the style's eight fonts, one line apart.
int DrawFonts(NDrawer& drawer, NBaseStyle& style, int top)
{
    for (int i = 0; i < NStdFont::KeywordCount; ++i)
    {
        NFont& font = style.GetFont(NStdFont::Enum(i), nullptr, 0);
        EXPECT_NE(font.processor, nullptr) << NStdFont::Names[i];
        if (font.processor == nullptr)
            continue;
        NStringT<60> line(NStdFont::Names[i]);
        line << NStringT<60>(": The quick brown fox jumps over the lazy dog, 0123456789");
        int const height = font.GetTextSize(line).y + 4;
        drawer.AlignedTextOut(font, NRectT<int>(kMargin, top, kWidth - kMargin - 1, top + height - 1), line,
                              NSet<char>(), kInk, NColorOp::AlphaBlend);
        top += height;
    }
    return top + kMargin;
}

// The base style over the built-in package at a main-screen DPI factor.
struct BuiltInStyle
{
    explicit BuiltInStyle(double dpi) : screen(dpi)
    {
        NInstallBuiltInStylePackage();
        style.Initialize(module);
    }
    styletest::MainDpi screen;
    NTexturedStyle style;
    NWindowsModule module;
};
} // namespace

TEST(NStyleContactSheet, IconsCursorsBitmapsAndFontsOnOneSheetEqualTheGoldenPicture)
{
    // At factor 1 the style serves the 13-pixel set and the fonts at their document sizes;
    // at factor 2 the 26-pixel set.
    BuiltInStyle standard(1.0);
    BuiltInStyle doubled(2.0);

    // Drawn twice: once to learn the height, then on a sheet of exactly that size.
    int height = 2000;
    NBitmap sheet;
    for (int pass = 0; pass < 2; ++pass)
    {
        sheet.Create(NVector2DT<int>(kWidth, height));
        sheet.Fill(kPaper);
        NDrawerToNBitmap drawer(&sheet);
        int y = kMargin;
        y = DrawIcons(drawer, standard.style, 13, 20, y);
        y = DrawIcons(drawer, doubled.style, 26, 34, y);
        y = DrawCursors(drawer, standard.style, y);
        y = DrawBitmaps(drawer, standard.style, y);
        y = DrawFonts(drawer, standard.style, y);
        height = y;
    }

    tooltest::TempFolder folder("zn_style_sheet");
    std::string const picture = folder.path + "/sheet.png";
    sheet.SavePNG(NStringT<60>(picture.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    tooltest::ToolResult const check = tooltest::RunPython(
        kCompare, {picture, zntest::SourceDir() + "/tests/gui/styles/pictures/style_contact_sheet.png",
                   update != nullptr && std::string(update) == "1" ? "1" : "0"});
    EXPECT_EQ(check.status, 0) << check.output;
}
