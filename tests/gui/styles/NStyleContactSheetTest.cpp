// The base style's pictures on one contact sheet, drawn by the software drawer as the
// style hands them out: the 138 icons of both sets in the text colour, the 16 cursors on
// grey with their hot spots marked in red, the five message bitmaps of the built-in
// package, and a sample line in each of the package's eight fonts. The sheet must equal
// the golden picture.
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
#include "system/module/NGlobals.h"
#include "system/resource_libraries/NResourceLibrary.h"
#include "tests/gui/styles/NStyleResourcesTest.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"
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

// The icons of one set in rows of kColumns, each in a cell of `cell` pixels; the next free y.
int DrawIcons(NDrawer& drawer, NStyleIconEntry const* table, int size, int cell, int top)
{
    for (int i = 0; i < NStdIcon::KeywordCount; ++i)
    {
        NAlphaMask mask;
        styletest::DecodeIcon(table[i], mask);
        int const x = kMargin + (i % kColumns) * cell + (cell - size) / 2;
        int const y = top + (i / kColumns) * cell + (cell - size) / 2;
        drawer.AlphaMask(NRectT<int>(x, y, x + size - 1, y + size - 1), mask, NVector2DT<int>(0, 0), kInk,
                         NColorOp::AlphaBlend);
    }
    return top + (NStdIcon::KeywordCount + kColumns - 1) / kColumns * cell + kMargin;
}

// Eight cursors a row on grey, each with a red cross whose gap is the hot spot pixel.
int DrawCursors(NDrawer& drawer, int top)
{
    int const cell = 72;
    for (int i = 0; i < 16; ++i)
    {
        NStyleCursorEntry const& entry = NStyleCursorTable[i];
        NBitmap image;
        styletest::DecodeCursor(entry, image);
        int const x = kMargin + (i % 8) * (cell + kMargin);
        int const y = top + (i / 8) * (cell + kMargin);
        drawer.FillRectangle(NRectT<int>(x, y, x + cell - 1, y + cell - 1), kCursorGround, NColorOp::Copy);
        int const ox = x + 4, oy = y + 4;
        drawer.BitBlt(NRectT<int>(ox, oy, ox + 63, oy + 63), image, NVector2DT<int>(0, 0), 255, NColorOp::AlphaBlend);
        int const hx = ox + entry.hotSpotX, hy = oy + entry.hotSpotY;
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

int DrawBitmaps(NDrawer& drawer, NResourceLibrary& package, int top)
{
    for (int i = 0; i < NStdBitmap::KeywordCount; ++i)
    {
        NStringT<60> name("bitmap");
        name << NStringT<60>(NStdBitmap::Names[i]);
        NBitmap bitmap;
        bitmap.LoadTGA(package.Get(name).GetStream(), 0);
        int const x = kMargin + i * (48 + kMargin);
        drawer.BitBlt(NRectT<int>(x, top, x + 47, top + 47), bitmap, NVector2DT<int>(0, 0), 255, NColorOp::AlphaBlend);
    }
    return top + 48 + kMargin;
}

// A sample line in each font of the package's "fonts" item, loaded as its first face says.
int DrawFonts(NDrawer& drawer, NResourceLibrary& package, int top)
{
    NXmlItem* const fonts = package.GetExistingSubItemOrException(NStringT<60>("fonts"));
    for (char const* name : NStdFont::Names)
    {
        NXmlItem* const item = fonts->GetExistingSubItemOrException(NStringT<60>(name));
        NXmlItem* const face = item->GetExistingSubItemOrException(NStringT<60>("face"));
        auto flag = [](NXmlItem* on, char const* key) {
            return Utf8(on->GetAttribute(NStringAndHashT<24>(NStringT<60>(key)), NStringT<60>("0"))) != "0";
        };
        NFontStyle style;
        style.faceName = face->GetAttribute(NStringAndHashT<24>(NStringT<60>("name")), NStringT<60>());
        style.bold = flag(face, "bold");
        style.italic = flag(face, "italic");
        style.anyStyle = true;
        style.size = std::atof(
            Utf8(item->GetAttribute(NStringAndHashT<24>(NStringT<60>("height")), NStringT<60>("12"))).c_str());
        NFont font;
        font.Load(style);
        EXPECT_NE(font.processor, nullptr) << name;
        NStringT<60> line(name);
        line << NStringT<60>(": The quick brown fox jumps over the lazy dog, 0123456789");
        int const height = int(style.size) + 10;
        drawer.AlignedTextOut(font, NRectT<int>(kMargin, top, kWidth - kMargin - 1, top + height - 1), line,
                              NSet<char>(), kInk, NColorOp::AlphaBlend);
        font.Clear();
        top += height;
    }
    return top + kMargin;
}
} // namespace

TEST(NStyleContactSheet, IconsCursorsBitmapsAndFontsOnOneSheetEqualTheGoldenPicture)
{
    NInstallBuiltInStylePackage();
    NResourceLibrary package;
    package.Load(NGetGlobals().resourceLibrary.Get(NStringT<60>("nstyle")).GetStream());

    NFont::Init();
    // Drawn twice: once to learn the height, then on a sheet of exactly that size.
    int height = 2000;
    NBitmap sheet;
    for (int pass = 0; pass < 2; ++pass)
    {
        sheet.Create(NVector2DT<int>(kWidth, height));
        sheet.Fill(kPaper);
        NDrawerToNBitmap drawer(&sheet);
        int y = kMargin;
        y = DrawIcons(drawer, NStyleIconTable13, 13, 20, y);
        y = DrawIcons(drawer, NStyleIconTable26, 26, 34, y);
        y = DrawCursors(drawer, y);
        y = DrawBitmaps(drawer, package, y);
        y = DrawFonts(drawer, package, y);
        height = y;
    }
    NFont::Close();

    tooltest::TempFolder folder("zn_style_sheet");
    std::string const picture = folder.path + "/sheet.png";
    sheet.SavePNG(NStringT<60>(picture.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    tooltest::ToolResult const check = tooltest::RunPython(
        kCompare, {picture, zntest::SourceDir() + "/tests/gui/styles/pictures/style_contact_sheet.png",
                   update != nullptr && std::string(update) == "1" ? "1" : "0"});
    EXPECT_EQ(check.status, 0) << check.output;
}
