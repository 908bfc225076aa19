// The textured style's own configuration key and its plain painting: fills by type,
// rows and checks, disabled rows in the inactive text colour.

#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "base/streams/NMemoryStream.h"
#include "gui/core/NControl.h"
#include "gui/styles/NTexturedStyle.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
struct Fill
{
    NRectT<int> rect;
    NColor color;
    bool outline;
};

// Records what the style draws.
class Recorder : public NDrawer
{
public:
    void Rectangle(NRectT<int> r, NColor color, NColorOp::Enum) override { fills.push_back({r, color, true}); }
    void FillRectangle(NRectT<int> r, NColor color, NColorOp::Enum) override { fills.push_back({r, color, false}); }
    std::vector<Fill> fills;
};

struct Rows : ::testing::Test
{
    Rows()
    {
        style.colorTable[NStdColor::kText] = NColor(10, 20, 30, 200);
        style.stateAlpha[0] = 0.5f;
        list.controlType = NControlType::kMenu;
    }
    NTexturedStyle style;
    NControl list;
    Recorder drawer;
};
} // namespace

TEST_F(Rows, DisabledRowsUseTheInactiveTextColour)
{
    NColor const enabled = style.GetColor(NStdColor::kText, &list, NControlState::Enabled);
    NColor const disabled = style.GetColor(NStdColor::kText, &list, 0);
    ASSERT_EQ(enabled.a, 200);
    ASSERT_EQ(disabled.a, 100);
    NRectT<int> const row(0, 0, 49, 13);
    style.PaintControlItem(list, drawer, row, NListItemState::Selected | NListItemState::Enabled, 0);
    style.PaintControlItem(list, drawer, row, NListItemState::Selected, 0);
    ASSERT_EQ(drawer.fills.size(), 2u);
    // The selection is the row's text colour at a quarter of its alpha.
    EXPECT_EQ(drawer.fills[0].color.a, (200 * 64 + 127) / 255);
    EXPECT_EQ(drawer.fills[1].color.a, (100 * 64 + 127) / 255);
    EXPECT_EQ(drawer.fills[1].color.r, 10);

    drawer.fills.clear();
    style.PaintControlCheck(list, drawer, 1, NRectT<int>(0, 0, 9, 9));
    ASSERT_EQ(drawer.fills.size(), 2u);
    EXPECT_TRUE(drawer.fills[0].outline);
    EXPECT_EQ(drawer.fills[0].color.a, 100) << "a check of a disabled row";
    EXPECT_EQ(drawer.fills[1].rect, NRectT<int>(2, 2, 7, 7));
    drawer.fills.clear();
    style.PaintControlCheck(list, drawer, NListItemState::Enabled, NRectT<int>(0, 0, 9, 9));
    ASSERT_EQ(drawer.fills.size(), 1u) << "unchecked: the box only";
    EXPECT_EQ(drawer.fills[0].color.a, 200);

    drawer.fills.clear();
    style.PaintMenuBarItem(list, drawer, row, 1, 0);
    ASSERT_EQ(drawer.fills.size(), 1u);
    EXPECT_EQ(drawer.fills[0].color.a, (100 * 64 + 127) / 255);
}

TEST(NTexturedStyleConfiguration, StyleKeyDefaultsToVarnel)
{
    styletest::Package package;
    NTexturedStyle style;
    style.SetResourceLibrary(*package.Finish());
    NXmlItem config;
    config.SetAttribute(NStringT<60>("Style"), NVariant("Dark"));
    style.LoadConfiguration(config);
    EXPECT_EQ(Utf8(style.styleName), "Dark");
    NXmlItem saved;
    style.SaveConfiguration(saved);
    EXPECT_EQ(Utf8(saved.GetAttribute(NStringT<60>("Style"), NStringT<60>())), "Dark");
    EXPECT_TRUE(style.IsSameConfiguration(saved));
    NXmlItem none;
    style.LoadConfiguration(none);
    EXPECT_EQ(Utf8(style.styleName), "Varnel");
    EXPECT_FALSE(style.IsSameConfiguration(none)) << "settings naming no package differ from Varnel";
    NXmlItem varnel;
    varnel.SetAttribute(NStringT<60>("Style"), NVariant("VARNEL"));
    EXPECT_TRUE(style.IsSameConfiguration(varnel)) << "names compare ignoring case";
}

// Without a package handed in, the settings choose one from the style folder: the named
// package, else Varnel, else the folder's first; an empty folder has none to give.
TEST(NTexturedStyleConfiguration, SettingsChooseThePackageFromTheStyleFolder)
{
    struct Case
    {
        std::vector<std::string> files;
        char const* wanted;
        char const* chosen; // null: no style available
    };
    Case const cases[] = {
        {{"Varnel.nstyle", "Dark.nstyle"}, "Dark", "Dark"},
        {{"Varnel.nstyle", "Dark.nstyle"}, "Missing", "Varnel"},
        {{"Varnel.nstyle", "Dark.nstyle"}, "", "Varnel"},
        {{"Dark.nstyle", "Bright.nstyle"}, "Missing", "Bright"},
        {{"Zed.nrf", "Alpha.nrf"}, "Missing", "Alpha"},
        {{"broken.nstyle"}, "broken", nullptr},
        {{}, "Dark", nullptr},
    };
    for (Case const& c : cases)
    {
        tooltest::TempFolder folder("zn_textured_packages");
        for (std::string const& name : c.files)
        {
            styletest::Package package;
            package.Root().SetAttribute(NStringT<60>("PackageName"), NVariant(name.c_str()));
            styletest::Bytes const blob = package.Blob();
            std::ofstream out(folder.path + "/" + name, std::ios::binary);
            if (name != "broken.nstyle")
                out.write(reinterpret_cast<char const*>(blob.data()), std::streamsize(blob.size()));
            else
                out << "not a package";
        }
        NTexturedStyle style;
        style.resourcePath = NStringT<60>(folder.path.c_str());
        NXmlItem config;
        if (c.wanted[0] != 0)
            config.SetAttribute(NStringT<60>("Style"), NVariant(c.wanted));
        if (c.chosen == nullptr)
        {
            try
            {
                style.LoadConfiguration(config);
                ADD_FAILURE() << c.wanted << ": a style was made";
            }
            catch (NException const& e)
            {
                // A damaged package raises its own error.
                if (c.files.empty())
                {
                    EXPECT_EQ(Utf8(e.message), "No styles are available. Please reinstall the software.");
                }
            }
            continue;
        }
        style.LoadConfiguration(config);
        EXPECT_EQ(Utf8(style.styleName), c.chosen) << c.wanted;
        std::string file(c.chosen);
        file += c.files[0].ends_with(".nrf") ? ".nrf" : ".nstyle";
        EXPECT_EQ(Utf8(style.GetResources().GetAttribute(NStringT<60>("PackageName"), NStringT<60>())), file)
            << c.wanted;
    }
}

// The fuzz seed is a package written by Python's struct with a text document: it loads
// and initialises, and what it says arrives.
TEST(NTexturedStyleConfiguration, PackageWrittenByPythonLoadsAndInitialises)
{
    char const* const root = std::getenv("ZN_SOURCE_DIR");
    ASSERT_NE(root, nullptr) << "ZN_SOURCE_DIR names the source tree";
    std::ifstream file(std::string(root) + "/tests/fuzz/corpus/zn_fuzz_base_style/plain.nstyle", std::ios::binary);
    ASSERT_TRUE(file.good());
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 13u);
    NMemoryStream in;
    in.Attach(bytes.data() + 1, (long long)bytes.size() - 1);
    styletest::MainDpi screen(1.0);
    styletest::Style style;
    style.Load(in);
    NXmlItem config;
    style.LoadConfiguration(config);
    NWindowsModule module;
    style.Initialize(module);
    EXPECT_EQ(style.GetMetrics(NStyleMetrics::kXSpaceInNContent), 5);
    EXPECT_TRUE(style.mainColors[0] == NColor(0xC8, 0x64, 0x32, 0xFF));
    EXPECT_TRUE(style.colorTable[NStdColor::kRed] == NColor(255, 0, 0, 255));
    EXPECT_EQ(style.textShadowAlpha[NControlType::kButton], 90);
    NBitmap& yes = style.GetBitmap(NStdBitmap::Enum(0), nullptr, 0);
    ASSERT_EQ(yes.GetSize(), NVector2DT<int>(2, 2));
    EXPECT_TRUE(yes.Pixel(1, 1) == NColor(10, 200, 30, 255));
    EXPECT_EQ(Utf8(style.GetFont(NStdFont::kLarge4, nullptr, 0).style.faceName), "Roboto");
}
