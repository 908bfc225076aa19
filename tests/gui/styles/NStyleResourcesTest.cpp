// The base style's compiled-in cursors and icons, and the built-in style package the
// product embeds: every picture decodes to its stated size, the hot spots are where the
// pictures point, both names of the package are one stored copy, and the package holds
// what the base style reads from it. The committed streams are read again by Python's
// zlib and struct (style_resources_check.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/keywords/NControlKeywords.h"
#include "base/keywords/NStyleKeywords.h"
#include "base/xml/NXmlItem.h"
#include "system/module/NGlobals.h"
#include "system/resource_libraries/NResourceLibrary.h"
#include "tests/gui/styles/NStyleResourcesTest.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
int Coverage(NAlphaMask const& mask)
{
    int count = 0;
    for (int i = 0; i < mask.GetWidth() * mask.GetHeight(); ++i)
        count += mask.GetCoverage()[i] != 0;
    return count;
}

std::unique_ptr<NResourceLibrary> LoadBuiltInPackage()
{
    NInstallBuiltInStylePackage();
    auto package = std::make_unique<NResourceLibrary>();
    package->Load(NGetGlobals().resourceLibrary.Get(NStringT<60>("nstyle")).GetStream());
    return package;
}
} // namespace

TEST(NStyleResourceData, EveryIconOfBothSetsIsADrawingOfItsSetsSize)
{
    struct Set
    {
        NStyleIconEntry const* table;
        int size;
    };
    for (Set const set : {Set{NStyleIconTable13, 13}, Set{NStyleIconTable26, 26}})
        for (int i = 0; i < NStdIcon::KeywordCount; ++i)
        {
            SCOPED_TRACE(std::string(NStdIcon::Names[i]) + " at " + std::to_string(set.size));
            NAlphaMask mask;
            ASSERT_NO_THROW(styletest::DecodeIcon(set.table[i], mask));
            EXPECT_EQ(mask.GetWidth(), set.size);
            EXPECT_EQ(mask.GetHeight(), set.size);
            // Neither blank nor a filled square.
            int const covered = Coverage(mask);
            EXPECT_GT(covered, set.size);
            EXPECT_LT(covered, set.size * set.size);
        }
}

TEST(NStyleResourceData, EveryCursorIsA64By64PictureDrawnAtItsHotSpot)
{
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(i);
        NStyleCursorEntry const& entry = NStyleCursorTable[i];
        EXPECT_EQ(entry.hotSpotX, styletest::kHotSpots[i][0]);
        EXPECT_EQ(entry.hotSpotY, styletest::kHotSpots[i][1]);
        NBitmap image;
        ASSERT_NO_THROW(styletest::DecodeCursor(entry, image));
        ASSERT_EQ(image.GetWidth(), 64);
        ASSERT_EQ(image.GetHeight(), 64);
        // The hot spot is on the picture (or its rim), not on empty space beside it.
        int strongest = 0;
        for (int y = entry.hotSpotY - 2; y <= entry.hotSpotY + 2; ++y)
            for (int x = entry.hotSpotX - 2; x <= entry.hotSpotX + 2; ++x)
                if (x >= 0 && y >= 0 && x < 64 && y < 64)
                    strongest = std::max(strongest, int(image.Pixel(x, y).a));
        EXPECT_GE(strongest, 128);
        // Drawn at twice the nominal size, a cursor stays within its 64 x 64 frame with
        // room to spare: the outermost rows and columns stay clear except near the hot spot.
        EXPECT_EQ(image.Pixel(63, 63).a, 0);
    }
    // The two unnamed cursors are the arrow, from the same bytes.
    EXPECT_EQ(NStyleCursorTable[14].data, NStyleCursorTable[0].data);
    EXPECT_EQ(NStyleCursorTable[15].data, NStyleCursorTable[0].data);
}

TEST(NStyleResourceData, PythonReadsTheSameStreamsAndTheDocumentsFontsNameRoboto)
{
    tooltest::ToolResult const r = tooltest::CaptureTool(
        {tooltest::kPython, zntest::SourceDir() + "/tests/gui/styles/style_resources_check.py", zntest::SourceDir()});
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST(NBuiltInStylePackage, BothNamesInTheCompiledInLibraryAreOneStoredCopy)
{
    NInstallBuiltInStylePackage();
    NResourceLibrary& library = NGetGlobals().resourceLibrary;
    ASSERT_TRUE(library.Exists(NStringT<60>("nstyle")));
    ASSERT_TRUE(library.Exists(NStringT<60>("smstyle")));
    NResourceLibrary::Item& a = library.Get(NStringT<60>("nstyle"));
    NResourceLibrary::Item& b = library.Get(NStringT<60>("smstyle"));
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.bytes.GetData(), b.bytes.GetData());
    EXPECT_EQ(a.GetStoredSize(), b.GetStoredSize());
    // Installing again keeps the library read in place.
    NInstallBuiltInStylePackage();
    EXPECT_EQ(library.Get(NStringT<60>("nstyle")).bytes.GetData(), a.bytes.GetData());
}

TEST(NBuiltInStylePackage, TheRootCarriesTheStyleDocumentAndTheEntriesTheBitmaps)
{
    std::unique_ptr<NResourceLibrary> const package = LoadBuiltInPackage();
    NResourceLibrary& root = *package;
    for (char const* metric : NStyleMetrics::Names)
        EXPECT_TRUE(root.HasAttribute(NStringAndHashT<24>(NStringT<60>(metric)))) << metric;
    EXPECT_EQ(Utf8(root.GetAttribute(NStringAndHashT<24>(NStringT<60>("Resize")), NStringT<60>())), "1");

    NXmlItem* const fonts = root.GetExistingSubItem(NStringT<60>("fonts"));
    ASSERT_NE(fonts, nullptr);
    for (char const* name : NStdFont::Names)
    {
        SCOPED_TRACE(name);
        NXmlItem* const font = fonts->GetExistingSubItem(NStringT<60>(name));
        ASSERT_NE(font, nullptr);
        EXPECT_GE(
            std::atof(Utf8(font->GetAttribute(NStringAndHashT<24>(NStringT<60>("height")), NStringT<60>("0"))).c_str()),
            8.0);
        NXmlItem* const face = font->GetExistingSubItem(NStringT<60>("face"));
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(Utf8(face->GetAttribute(NStringAndHashT<24>(NStringT<60>("name")), NStringT<60>())), "Roboto");
    }

    NXmlItem* const colors = root.GetExistingSubItem(NStringT<60>("colors"));
    ASSERT_NE(colors, nullptr);
    for (char const* key :
         {"red", "green", "blue", "disabledalpha", "focusedalpha", "highlightedalpha", "clickedalpha"})
        EXPECT_TRUE(colors->HasAttribute(NStringAndHashT<24>(NStringT<60>(key)))) << key;

    NXmlItem* const rendering = root.GetExistingSubItem(NStringT<60>("contentrendering"));
    ASSERT_NE(rendering, nullptr);
    for (char const* type : NControlType::Names)
    {
        NXmlItem* const item = rendering->GetExistingSubItem(NStringT<60>(type));
        ASSERT_NE(item, nullptr) << type;
        EXPECT_TRUE(item->HasAttribute(NStringAndHashT<24>(NStringT<60>("textshadowalpha")))) << type;
    }

    for (char const* name : NStdBitmap::Names)
    {
        SCOPED_TRACE(name);
        NStringT<60> entry("bitmap");
        entry << NStringT<60>(name);
        ASSERT_TRUE(package->Exists(entry));
        NBitmap bitmap;
        ASSERT_NO_THROW(bitmap.LoadTGA(package->Get(entry).GetStream(), 0));
        EXPECT_EQ(bitmap.GetWidth(), 48);
        EXPECT_EQ(bitmap.GetHeight(), 48);
    }
}
