// A help page of rich text painted over black, and in inverse video over grey, each checked
// three ways: against its golden picture, against stml_shapes_reference.py (frames, fills,
// gradients, the rule and the indicator drawn with PIL from the layout rules, glyphs placed
// by text_oracle.py), and shown on a private X server.
//
// Regenerate the golden pictures after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R STMLPicture.*MatchesTheGoldenPicture
// which rewrites tests/gui/core/pictures/stml_help*.png; look at the new pictures before
// committing them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <vector>
#include <string>
#include <sys/wait.h>

#include "gui/core/NSTML.h"
#include "tests/gui/core/NGuiTestStyle.h"
#include "tests/gui/core/NSTMLDump.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// The mark-up has no blanks between elements: a line break there would start an empty
// paragraph one line high.
char const kHelpPage[] = "<tagset name=hue><c color=00FA7D></tagset>"
                         "<center><l3>Delay time</l3></center>"
                         "<left>Sets how long the echo waits before it repeats. <hue>Longer</hue> times give a "
                         "wider room.</left>"
                         "<tr border=1 padding=2 cellspaces=4>"
                         "<td autosize=1 border=1 valign=center fill=2850A0><b>Range</b></td>"
                         "<td width=64 fillalpha=40>1 ms to 2 s in sample steps</td>"
                         "<td border=1 borderalpha=80 valign=bottom>Hold Shift while dragging for fine steps</td>"
                         "</tr>"
                         "<li>Drag up or down to change</li>"
                         "<li size=1>Double-click to reset</li>"
                         "<indicator width=100% height=14 value=0.7 middle=0.25 color=E0A838 bordercolor=F0F0F0>"
                         "<hline size=2 color=green hspace=10>"
                         "<p fill=006060><s>Right-click for <ci>more</ci> <alpha value=128>choices</alpha></s></p>";

// What stml_shapes_reference.py builds its page from: the picture, the page's rectangle in
// it and the style's text colour (channels whose pillow shade divides exactly; inverted, the
// shade truncates).
constexpr int kWidth = 320, kHeight = 240;
NRectT<int> const kPage(4, 4, 315, 235);
NColor const kTextColor(240, 225, 210, 255);

std::string Source(std::string const& file)
{
    return zntest::SourceDir() + "/" + file;
}

std::string const kReference = Source("tests/gui/core/stml_shapes_reference.py");

struct Page
{
    char const* name;
    char inverse;
    NColor background;
    char const* golden; // under tests/gui/core/pictures/
};

void PrintTo(Page const& p, std::ostream* os)
{
    *os << p.name;
}

Page const kPages[] = {
    {"over_black", 0, NColor(0, 0, 0, 255), "stml_help.png"},
    {"inverse_over_grey", 1, NColor(200, 200, 200, 255), "stml_help_inverse.png"},
};

class STMLPicture : public ::testing::TestWithParam<Page>
{
protected:
    STMLPicture()
    {
        style.LoadAllFonts();
        style.colors[NStdColor::kText] = kTextColor;
    }

    // The page as a help window paints it: its own font and colour (-1 and none).
    std::string PaintPage()
    {
        guitest::Canvas canvas(style, kWidth, kHeight);
        canvas.bitmap.Fill(GetParam().background);
        NSTML document;
        document.Load(NStringT<60>(kHelpPage));
        document.Paint(canvas.drawer, kPage, GetParam().inverse, NStdFont::Enum(-1), NColor(0, 0, 0, 0));
        std::string const path = folder.File("drawn.rgba");
        tooltest::WriteFile(path, canvas.bitmap.pixels, size_t(kWidth) * kHeight * 4);
        return path;
    }

    std::string Golden() const { return Source(std::string("tests/gui/core/pictures/") + GetParam().golden); }

    // The reference's options for this page.
    std::vector<std::string> PageOptions() const
    {
        NColor const b = GetParam().background;
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X%02X%02X", b.r, b.g, b.b);
        std::vector<std::string> out{"--background", hex};
        if (GetParam().inverse != 0)
            out.emplace_back("--inverse");
        return out;
    }

    static int Run(std::vector<std::string> const& argv, std::string& output)
    {
        tooltest::ToolResult const r = tooltest::CaptureTool(argv);
        output = r.output;
        return WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1;
    }

    guitest::TestStyle style;
    tooltest::TempFolder folder{"zn_stml_picture"};
};

// The reference script describes this tree item by item; a change of the mark-up or of
// the parse that it does not follow shows here first.
TEST(STMLPicturePage, ParsesIntoTheTreeTheReferenceDraws)
{
    NSTML document;
    document.Load(NStringT<60>(kHelpPage));
    EXPECT_EQ(stmltest::Dump(document),
              "<stml><p flags=\"1\"><w font=\"6\">Delay time</w><w/></p>"
              "<p><w>Sets how long the echo waits before it repeats. </w>"
              "<w stdcolor=\"0\" color=\"00FA7DFF\">Longer</w><w> times give a wider room.</w></p>"
              "<tr padding=\"2\" border=\"1\" cellspaces=\"4\">"
              "<td border=\"1\" valign=\"1\" autosize=\"1\" fill=\"2850A0FF\"><p><w font=\"1\">Range</w><w/></p></td>"
              "<td width=\"64\" fillalpha=\"64\"><p><w>1 ms to 2 s in sample steps</w></p></td>"
              "<td borderalpha=\"128\" border=\"1\" valign=\"2\"><p><w>Hold Shift while dragging for fine steps</w></p>"
              "</td></tr>"
              "<tr><td valign=\"1\" autosize=\"1\"><img kind=\"1\" value=\"90\"/></td>"
              "<td><p><w>Drag up or down to change</w></p></td></tr>"
              "<tr><td valign=\"1\" autosize=\"1\"><img kind=\"1\" value=\"89\"/></td>"
              "<td><p><w>Double-click to reset</w></p></td></tr>"
              "<indicator width=\"100%\" height=\"14\" color=\"E0A838FF\" bordercolor=\"F0F0F0FF\" value=\"0.7\" "
              "min=\"0\" max=\"1\" middle=\"0.25\"/>"
              "<hline size=\"2\" color=\"3\" hspace=\"10\"/>"
              "<p fill=\"006060FF\"><w font=\"3\">Right-click for </w><w font=\"3\" inverse=\"1\">more</w>"
              "<w font=\"3\"> </w><w font=\"3\" alpha=\"128\">choices</w><w/></p></stml>");
}

TEST_P(STMLPicture, MatchesTheGoldenPicture)
{
    std::string const drawn = PaintPage();
    std::vector<std::string> argv{tooltest::kPython,       kReference, "golden",   drawn, std::to_string(kWidth),
                                  std::to_string(kHeight), Golden(),   folder.path};
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1")
        argv.push_back("--update");
    std::string output;
    int const status = Run(argv, output);
    if (status == 77)
        GTEST_SKIP() << output;
    EXPECT_EQ(status, 0) << output;
}

TEST_P(STMLPicture, MatchesTheShapesAndGlyphsOfTheLayoutRules)
{
    std::string const drawn = PaintPage();
    std::vector<std::string> argv{tooltest::kPython,       kReference, "check", drawn, std::to_string(kWidth),
                                  std::to_string(kHeight), folder.path};
    for (std::string const& o : PageOptions())
        argv.push_back(o);
    std::string output;
    int const status = Run(argv, output);
    if (status == 77)
        GTEST_SKIP() << output;
    EXPECT_EQ(status, 0) << output;
}

TEST_P(STMLPicture, TheServerShowsThePage)
{
    std::string const drawn = PaintPage();
    std::vector<std::string> argv{tooltest::kPython,
                                  Source("tests/gui/core/stml_display_check.py"),
                                  drawn,
                                  std::to_string(kWidth),
                                  std::to_string(kHeight),
                                  Golden(),
                                  folder.path};
    for (std::string const& o : PageOptions())
        argv.push_back(o);
    std::string output;
    int const status = Run(argv, output);
    if (status == 77)
        GTEST_SKIP() << output;
    EXPECT_EQ(status, 0) << output;
}

INSTANTIATE_TEST_SUITE_P(Pages, STMLPicture, ::testing::ValuesIn(kPages),
                         [](auto const& p) { return std::string(p.param.name); });
} // namespace
