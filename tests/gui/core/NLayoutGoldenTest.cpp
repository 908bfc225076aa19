// Laid-out fixture windows as a person checks them: the structure dump of each equals its
// committed golden dump byte for byte and reads in ElementTree, the boxes land where the
// layout rules put them, and the headless picture equals both PIL's drawing of the dump
// and the golden picture.
//
// Regenerate the golden dumps and pictures after a reviewed change of the layouts:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R LayoutGolden
// which rewrites tests/gui/core/dumps/ControlStructure_*.xml and
// tests/gui/core/pictures/layout_*.png; read the diffs and look at the pictures first.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "gui/windows/NWindowSystemCocoa.h"
#include "system/files/NFile.h"
#include "tests/gui/core/NLayoutFixtures.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
std::string Source(std::string const& relative)
{
    return zntest::SourceDir() + "/" + relative;
}

std::string ReadAll(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool Updating()
{
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

// Where the boxes go by the layout rules, worked out by hand: x, y, width, height in the
// window. The client area is {6, 6} to {w - 7, h - 7}; the gap is 4 (3 in the grid).
struct Expected
{
    char const* fixture;
    char const* lines;
};
Expected const kExpected[] = {
    // Margins of 4: {10, 10} to {249, 169}. The title takes the width, the column the widest
    // of its three, the right strip the height that is left, the status boxes share
    // 178 - 4 as 100 : 300, and the client control fills what remains.
    {"SideStrips", "Title 10 10 240 14\n"
                   "Left1 10 28 30 20\nLeft2 10 52 30 20\nLeft3 10 76 30 20\n"
                   "Right 226 28 24 142\n"
                   "Status1 44 158 43 12\nStatus2 91 158 131 12\n"
                   "Client 44 28 178 126\n"},
    // Only the shown page is placed, below the tab strip.
    {"Switch", "Tabs 6 6 148 16\nPage2 6 26 148 78\n"},
    // Columns as wide as their widest box (30, 40, 16) 3 apart, rows as high as their
    // highest (16, 24, 20) 4 apart; the wide box keeps its width in its two cells, the
    // others take their row's height; the window is exactly as large as the grid needs.
    {"Grid", "A 6 6 30 16\nWide 39 6 50 16\nB 6 26 20 24\nC 39 26 40 24\nD 82 26 16 24\n"
             "E 6 54 24 20\nF 39 54 30 20\n"},
    // The corners reserve 20 on the left (the tools' 16 and the strip's gap of 4 give the
    // same) and 12 on top (the ruler's 8 and the gap beat the logo's 10); a strip keeps a
    // gap from a corner it meets and runs to the edge where there is none.
    {"Corner", "Logo 6 6 20 12\nGrip 162 112 12 12\nTools 6 22 20 90\nRuler 30 6 132 12\n"
               "Canvas 30 22 128 86\n"},
};

class LayoutGolden : public ::testing::TestWithParam<layoutfixture::Fixture>
{
};

TEST_P(LayoutGolden, TheDumpAndThePictureEqualTheGoldenOnesAndTheLayoutRules)
{
    layoutfixture::Fixture const& f = GetParam();
    guitest::ScriptedWindowManager wm(true);
    layoutfixture::Scene scene(f);
    ASSERT_TRUE(scene.window->HasA(NControl::kFirstInitialized));
    scene.Paint();

    // The dump goes to the log folder, which the dump tests keep in a sandbox of theirs.
    std::string const name = std::string("ControlStructure_") + f.id + ".xml";
    std::string const written = Utf8(NFile::GetLogPath(NStringT<60>(name.c_str())));
    std::remove(written.c_str());
    scene.window->GenerateControlStructure();
    std::string const dump = ReadAll(written);
    ASSERT_FALSE(dump.empty()) << written;
    std::string const goldenDump = Source("tests/gui/core/dumps/" + name);
    if (Updating())
        tooltest::WriteText(goldenDump, dump);
    EXPECT_EQ(dump, ReadAll(goldenDump)) << "the dump differs from " << goldenDump;

    tooltest::TempFolder folder("zn_layout_golden");
    std::string const picture = folder.path + "/ours.png";
    NCocoaWindowDescriptor* const d = NWindowSystemCocoa::Find(*scene.window);
    ASSERT_TRUE(d != nullptr && d->view != nullptr);
    d->view->surface.SavePNG(NStringT<60>(picture.c_str()));
    std::vector<std::string> argv{"/usr/bin/python3",
                                  Source("tests/gui/core/layout_golden_check.py"),
                                  written,
                                  picture,
                                  Source(std::string("tests/gui/core/pictures/layout_") + f.id + ".png"),
                                  Updating() ? "1" : "0"};
    for (Expected const& e : kExpected)
        if (std::string(e.fixture) == f.id)
        {
            std::string const expected = folder.path + "/expected.txt";
            tooltest::WriteText(expected, e.lines);
            argv.push_back(expected);
        }
    tooltest::ToolResult const check = tooltest::CaptureTool(argv);
    EXPECT_EQ(check.status, 0) << check.output;
    std::remove(written.c_str());
}

// Regression: a control a layout places has its position in the parent's coordinates, as
// the client-layout control has; adding the client corner again moved it by the window's
// border, and clipping it to the client rectangle the layouts left cut it away.
TEST(LayoutGoldenCorner, ALayoutPlacedControlIsNeitherShiftedNorClippedByTheClientCorner)
{
    guitest::ScriptedWindowManager wm(true);
    layoutfixture::Scene scene(layoutfixture::kFixtures[0]);
    for (int i = 0; i < scene.window->GetSubControlCount(); ++i)
    {
        NControl& c = *scene.window->GetSubControl(i);
        SCOPED_TRACE(Utf8(c.id));
        ASSERT_TRUE(c.HasA(NControl::kClientLayoutChild));
        EXPECT_EQ(c.GetCorner(), c.position);
        EXPECT_EQ(c.originInWindow, c.position);
        EXPECT_EQ(c.hitRect, NRectT<int>(0, 0, c.size.x - 1, c.size.y - 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LayoutGolden, ::testing::ValuesIn(layoutfixture::kFixtures),
                         [](auto const& p) { return std::string(p.param.id); });
} // namespace
