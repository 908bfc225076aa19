// The rich-text document: what the mark-up parses into.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "base/core/NException.h"
#include "gui/core/NSTML.h"
#include "tests/gui/core/NSTMLDump.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Mark-up is loaded into an NSTML document, and the resulting tree is compared as one string with
// the text that stmltest::Dump writes for it. The table-driven suites go through Parsed, which
// starts with a fresh document per text and turns a thrown NException into an "error: " string, so
// a parse failure shows up as a mismatch. The other tests keep the document themselves, because
// they look at its stacks, load into it several times, copy it or inspect the exception. The last
// test hands a dump to a Python script and compares the script's summary.
std::string Parsed(char const* text)
{
    NSTML document;
    try
    {
        document.Load(NStringT<60>(text));
    }
    catch (NException const& e)
    {
        return "error: " + Narrow(e.message);
    }
    return stmltest::Dump(document);
}

// One row of a table, shared by the regular and the mended cases.
struct ParseCase
{
    // Becomes the test's name through CaseName, so two names in one table must differ in more than
    // blanks and punctuation.
    char const* name;
    char const* text;
    // Compared as a whole string, so the order of the attributes and the empty w elements count
    // too.
    char const* dump;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase.
void PrintTo(ParseCase const& c, std::ostream* os)
{
    *os << c.text;
}

// Fonts: 1 bold, 4 large1, 5 large2; standard colours: 0 text, 2 red, 3 green.
ParseCase const kParseCases[] = {
    {"empty text", "", "<stml/>"},
    {"two p in a row", "a<p><p>b", "<stml><p><w>a</w></p><p><w/></p><p><w>b</w></p></stml>"},
    {"header inside a text", "a<header1>H</header1>b",
     "<stml><p><w>a</w></p><p><w/></p><p><w font=\"4\">H</w><w/></p><p><w/></p><p><w>b</w></p></stml>"},
    {"header at the start", "<header2>H</header2>b",
     "<stml><p><w font=\"5\">H</w><w/></p><p><w/></p><p><w>b</w></p></stml>"},
    {"leading blanks dropped, kept after a style change", " a<b> b</b><p> <b> c",
     "<stml><p><w>a</w><w font=\"1\"> b</w><w/></p><p><w font=\"1\">c</w></p></stml>"},
    {"spacer first adds nothing", "<p><spacer>a<spacer>b", "<stml><p><w>a b</w></p></stml>"},
    {"extra b end tags", "<b>x</b></b></b>y", "<stml><p><w font=\"1\">x</w><w>y</w></p></stml>"},
    {"center persists", "<center>a</center>b<p>c<left>d",
     "<stml><p flags=\"1\"><w>a</w></p><p flags=\"1\"><w>b</w></p><p flags=\"1\"><w>c</w></p>"
     "<p><w>d</w></p></stml>"},
    {"justify and single line", "<justify singleline=1 invert=2>a",
     "<stml><p flags=\"19\" invert=\"1\"><w>a</w></p></stml>"},
    {"fillalpha 50 gives 80", "<p fillalpha=50 fill=00FF00>a",
     "<stml><p fillalpha=\"80\" fill=\"00FF00FF\"><w>a</w></p></stml>"},
    {"cell numbers keep their low bits",
     "<tr cellspaces=65538 borderalpha=1A0><td borderalpha=FF autosize=257 padding=65537 border=-1 valign=bottom "
     "fillalpha=100>x",
     "<stml><tr borderalpha=\"160\" cellspaces=\"2\"><td padding=\"1\" border=\"-1\" valign=\"2\" autosize=\"1\">"
     "<p><w>x</w></p></td></tr></stml>"},
    {"size texts",
     "<hline width=50% height=12><hline width=MaxStdIconSizeX height=\"\"><hline width=nosuchmetric height=7px%>",
     "<stml><hline width=\"50%\" height=\"12\"/><hline width=\"MaxStdIconSizeX\"/>"
     "<hline width=\"XSpaceInNContent\" height=\"7%\"/></stml>"},
    {"li bullets", "<li size=1>a</li><li>b</li><li size=7>c</li>",
     "<stml><tr><td valign=\"1\" autosize=\"1\"><img kind=\"1\" value=\"89\"/></td><td><p><w>a</w></p></td></tr>"
     "<tr><td valign=\"1\" autosize=\"1\"><img kind=\"1\" value=\"90\"/></td><td><p><w>b</w></p></td></tr>"
     "<tr><td valign=\"1\" autosize=\"1\"><img kind=\"1\" value=\"91\"/></td><td><p><w>c</w></p></td></tr></stml>"},
    {"tag set defined twice", "<tagset name=x><b></tagset><tagset name=X><cred></tagset><x>y</x>z",
     "<stml><p><w font=\"1\" stdcolor=\"2\">y</w><w>z</w></p></stml>"},
    {"tag set from p and cgreen", "<tagset name=shortcut><p><cgreen></tagset>a<shortcut>b</shortcut>c",
     "<stml><p><w>a</w></p><p><w stdcolor=\"3\">b</w><w/></p><p><w>c</w></p></stml>"},
    {"c end tag in the text pops nothing", "<c color=FF000080>a</c>b",
     "<stml><p><w stdcolor=\"0\" color=\"FF000080\">ab</w></p></stml>"},
    {"c end tag in a tag set pops", "<tagset name=k><c color=00FF00></tagset><k>a</k>b",
     "<stml><p><w stdcolor=\"0\" color=\"00FF00FF\">a</w><w>b</w></p></stml>"},
    {"ci depth below zero", "<ci>a</ci></ci>b<ci><ci>c",
     "<stml><p><w inverse=\"1\">a</w><w>b</w><w inverse=\"1\">c</w></p></stml>"},
    {"alpha takes the first value", "<alpha value=128 value=7>a</alpha><alpha>b",
     "<stml><p><w alpha=\"128\">a</w><w>b</w></p></stml>"},
    {"unknown tags and attributes", "<nosuch a=1>a</nosuch><p what=1>b", "<stml><p><w>a</w></p><p><w>b</w></p></stml>"},
    {"inline image between words", "a<img icon=help align=right>b<img bitmap=question><img number=7><img id=AB>",
     "<stml><p><w>a</w><w> <img kind=\"1\" value=\"30\" align=\"2\"/></w><w>b</w>"
     "<w> <img kind=\"2\" value=\"3\"/></w><w> <img kind=\"0\" value=\"7\"/></w>"
     "<w> <img kind=\"0\" value=\"16961\"/></w><w/></p></stml>"},
    {"rectangle keeps the paragraph, hline ends it",
     "a<rectangle color=00FF00 bordercolor=0000FF80>b<hline size=2 color=red alpha=300 hspace=1 vspace=2>c",
     "<stml><p><w>ab</w></p><rectangle color=\"00FF00FF\" bordercolor=\"0000FF80\"/>"
     "<hline size=\"2\" color=\"2\" alpha=\"44\" hspace=\"1\" vspace=\"2\"/><p><w>c</w></p></stml>"},
    {"indicator values", "<indicator value=0.5 min=-1 max=2.5 middle=0.25 width=40 height=MaxStdIconSizeY valign=top>",
     "<stml><indicator width=\"40\" height=\"MaxStdIconSizeY\" valign=\"0\" color=\"FF0000FF\" "
     "bordercolor=\"000000FF\" value=\"0.5\" min=\"-1\" max=\"2.5\" middle=\"0.25\"/></stml>"},
    {"text between a row and its cell is dropped", "<tr height=100%>lost<td width=30%>a</td>lost<td>b</tr>c",
     "<stml><tr height=\"100%\"><td width=\"30%\"><p><w>a</w></p></td><td><p><w>b</w></p></td></tr>"
     "<p><w>c</w></p></stml>"},
    {"nested rows return to the outer cell", "<tr><td>a<tr><td>b</tr>c</tr>d",
     "<stml><tr><td><p><w>a</w></p><tr><td><p><w>b</w></p></td></tr><p><w>c</w></p></td></tr>"
     "<p><w>d</w></p></stml>"},
    {"td outside any row", "<td>a", "<stml><p><w>a</w></p></stml>"},
    {"elements with no container are dropped", "<tr><img><hline><rectangle><indicator><p>x<td>y",
     "<stml><tr><td><p><w>y</w></p></td></tr></stml>"},
    {"last of a repeated attribute wins, unknown names fall back",
     "<hline size=1 size=3 color=purple align=nowhere valign=\"\"><img icon=nosuch><img bitmap=\"\"><img icon=ok "
     "number=5>",
     "<stml><hline align=\"1\" size=\"3\"/><p><w> <img kind=\"1\" value=\"0\"/></w>"
     "<w> <img kind=\"2\" value=\"0\"/></w><w> <img kind=\"0\" value=\"5\"/></w><w/></p></stml>"},
    {"entities", "a &amp; b &lt;c&gt;", "<stml><p><w>a &amp; b &lt;c&gt;</w></p></stml>"},
    {"the last standard icon", "<img icon=ControlItem><img icon=stepsequencer>",
     "<stml><p><w> <img kind=\"1\" value=\"138\"/></w><w> <img kind=\"1\" value=\"137\"/></w><w/></p></stml>"},
};

// GoogleTest accepts just ASCII letters, digits and underscores in a parameter name, and the names
// must be unique within a suite. "two p in a row" becomes two_p_in_a_row.
std::string CaseName(testing::TestParamInfo<ParseCase> const& param)
{
    std::string name;
    // The cast matters because isalnum is undefined for negative char values.
    for (char const* c = param.param.name; *c != 0; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

class NSTMLParse : public testing::TestWithParam<ParseCase>
{
};

// Numbers in the table are cut to the width of their field: cellspaces=65538 is 65536 + 2 and
// gives 2, autosize=257 gives 1, alpha=300 gives 300 - 256 = 44. fillalpha and borderalpha are
// read as hexadecimal, so 50 gives 80, and 1A0 is 416, whose low byte is 160. An img id packs its
// characters low byte first: AB is 65 + 66 * 256 = 16961.
TEST_P(NSTMLParse, GivesTheDocument)
{
    // The mark-up is added to the message because the test's name carries just the case name.
    EXPECT_EQ(Parsed(GetParam().text), GetParam().dump) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, NSTMLParse, testing::ValuesIn(kParseCases), CaseName);

// Faults mended: each of these either recursed, had no defined result or lost the text.
ParseCase const kMendedCases[] = {
    // A set that replays itself stops at 16 nested replays.
    {"self replay", "<tagset name=x><alpha value=1><x></tagset><x>y", "<stml><p><w alpha=\"1\">y</w></p></stml>"},
    {"mutual replay", "<tagset name=x><b><y></tagset><tagset name=y><x></tagset><x>a</x>b",
     "<stml><p><w font=\"1\">a</w><w>b</w></p></stml>"},
    // tr or li where no container is current are ignored.
    {"tr and li directly after tr", "<tr><tr><li>a<td>b</td><li>c</li><td>d",
     "<stml><tr><td><p><w>b</w></p></td></tr><p><w>d</w></p></stml>"},
    // A stray li end tag is ignored like other misplaced end tags.
    {"stray li end", "a</li>b</tr></td>c", "<stml><p><w>abc</w></p></stml>"},
};

// A fixture of its own gives these cases a separate suite name, so they can be filtered apart and
// may reuse a name from the other table.
class NSTMLMended : public testing::TestWithParam<ParseCase>
{
};

TEST_P(NSTMLMended, GivesTheDocument)
{
    EXPECT_EQ(Parsed(GetParam().text), GetParam().dump) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Faults, NSTMLMended, testing::ValuesIn(kMendedCases), CaseName);

// Each replay of x opens one b, and each b pushes a font, so the height of the font stack counts
// the replays. The 1 added to the limit is the entry that does not come from a replay.
TEST(NSTMLMendedFaults, SelfReplayStopsAtSixteenLevels)
{
    NSTML document;
    document.Load(NStringT<60>("<tagset name=x><b><x></tagset><x>"));
    EXPECT_EQ(document.fontStack.GetCount(), 1 + NSTML::kMaxReplayDepth);
}

// The depth limit alone does not bound the work when a set refers to itself twice, so a second
// limit counts the replayed tags.
TEST(NSTMLMendedFaults, BranchingReplaysStopAtTheTagBudget)
{
    // Two self references per level would replay 2^16 sets of three tags.
    NSTML document;
    // The p comes after both self references, so it is reached on the way back out of the nested
    // replays; each p that is replayed can add a paragraph to the items.
    document.Load(NStringT<60>("<tagset name=x><x><x><p></tagset><x>"));
    EXPECT_LE(document.items.GetCount(), NSTML::kMaxReplayedTags);
    // The lower bound keeps the check above from passing on a document that hardly replayed
    // anything.
    EXPECT_GT(document.items.GetCount(), 1000);
}

// Deeply nested rows overflowed the stack when the document was destroyed.
TEST(NSTMLMendedFaults, RowsNestAtMostSixtyFourDeep)
{
    std::string text;
    // Both forms open a row: li builds a tr with a bullet cell and a text cell. That makes 100
    // nested openings against a limit of 64.
    for (int i = 0; i < 100; ++i)
        text += i % 2 == 0 ? "<tr><td>" : "<li>";
    text += "deep";
    NSTML document;
    document.Load(NStringT<60>(text.c_str()));
    // Openings beyond the limit are not stacked, so the count stays at the limit.
    EXPECT_EQ(document.rowStack.GetCount(), NSTML::kMaxRowDepth);
    NSTMLItem const* item = &document;
    int depth = 0;
    // Walks down from the document until it meets an item that is not a container. Cells are
    // containers as well, so they are stepped through but not counted.
    while (auto const* c = dynamic_cast<NSTMLContainer const*>(item))
    {
        // An empty container has no last item; stopping here makes the paragraph check below fail
        // instead of indexing at -1.
        if (c->items.GetCount() == 0)
            break;
        // The last item is the one to follow, since the first cell of an li row holds the bullet
        // and not the nested content.
        item = c->items[c->items.GetCount() - 1];
        if (dynamic_cast<NSTMLTableRow const*>(item) != nullptr)
            ++depth;
    }
    EXPECT_EQ(depth, NSTML::kMaxRowDepth);
    auto const* paragraph = dynamic_cast<NSTMLParagraph const*>(item);
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(paragraph, nullptr);
    // The text written after the ignored openings still lands at the bottom of the nesting and is
    // not lost.
    EXPECT_EQ(Narrow(paragraph->words[0]->text), "deep");
}

TEST(NSTMLDocument, LoadAppendsAndKeepsOpenRows)
{
    NSTML document;
    // Leaves the b, the row and the cell open at the end of the text.
    document.Load(NStringT<60>("<b>a<tr><td>b"));
    document.Load(NStringT<60>("c"));
    // The second text starts in the default style, in the document, with the row still stacked.
    EXPECT_EQ(stmltest::Dump(document),
              "<stml><p><w font=\"1\">a</w></p><tr><td><p><w font=\"1\">b</w></p></td></tr><p><w>c</w></p></stml>");
    EXPECT_EQ(document.rowStack.GetCount(), 1);
    // This end tag closes the row opened by the first Load, which works because the row stack
    // outlives each call.
    document.Load(NStringT<60>("</tr>d"));
    EXPECT_EQ(document.rowStack.GetCount(), 0);
}

TEST(NSTMLDocument, SingleLineSettingMarksEveryParagraph)
{
    NSTML document;
    document.singleLine = 1;
    document.Load(NStringT<60>("<right>a<p singleline=0>b"));
    // The single-line flag is 16 and right alignment is 2. The first paragraph gets 16 + 2 = 18
    // from the document's setting; the second has singleline=0, which overrides the setting and
    // leaves 2.
    EXPECT_EQ(stmltest::Dump(document), "<stml><p flags=\"18\"><w>a</w></p><p flags=\"2\"><w>b</w></p></stml>");
}

// Plain means that the copy of an NSTML is a bare container with the same items, not another
// NSTML.
TEST(NSTMLDocument, DuplicateIsDeepAndPlain)
{
    NSTML document;
    // Holds paragraphs, an inline image, rows, cells, a rule, a rectangle and an indicator, so the
    // copying of each of these kinds is exercised.
    document.Load(NStringT<60>("<tagset name=z><b></tagset><p fill=102030>a<img icon=ok><li>b<td>x</li>"
                               "<hline><rectangle><indicator value=0.5>"));
    // The caller owns the result of Duplicate.
    std::unique_ptr<NSTMLItem> copy(document.Duplicate());
    ASSERT_NE(copy, nullptr);
    auto* plain = dynamic_cast<NSTMLContainer*>(copy.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<NSTML*>(copy.get()), nullptr);
    // Taken before the original is changed, as it is also what the copy must still give at the
    // end.
    std::string const before = stmltest::Dump(document);
    EXPECT_EQ(stmltest::Dump(*plain), before);

    // The cast holds because the mark-up's first item is the filled p, whose words are the text a
    // and then the image.
    auto* firstParagraph = static_cast<NSTMLParagraph*>(document.items[0]);
    auto* copiedParagraph = static_cast<NSTMLParagraph*>(plain->items[0]);
    // Equal dumps cannot tell a shared image from a copied one, so the pointers are compared.
    EXPECT_NE(firstParagraph->words[1]->object, copiedParagraph->words[1]->object);
    // Changing the original leaves the copy.
    document.Load(NStringT<60>("more"));
    firstParagraph->words[0]->text = NStringT<60>("changed");
    static_cast<NSTMLImage*>(firstParagraph->words[1]->object)->value = 0;
    EXPECT_EQ(stmltest::Dump(*plain), before);
}

// Catches the exception itself instead of calling Parsed, which would drop the error code.
TEST(NSTMLDocument, MalformedMarkupRaises)
{
    NSTML document;
    try
    {
        // The quote opened before 1 is never closed, so the tag has no end.
        document.Load(NStringT<60>("a<b x=\"1>c"));
        // Reached when Load does not throw; FAIL returns from the test.
        FAIL() << "expected the parser's error";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(e.code, 256);
        // With a start position of 0, rfind can match just at the beginning, so this tests the
        // prefix and leaves the rest of the message free.
        EXPECT_EQ(Narrow(e.message).rfind("Invalid file contents.", 0), 0u) << Narrow(e.message);
    }
}

TEST(NSTMLDocument, ParsesTagAndAttributeNamesWithoutCase)
{
    // The b pair closes although its cases differ. The Td stands outside any row and therefore
    // adds nothing.
    EXPECT_EQ(Parsed("<B>a</b><HLINE SIZE=3><Td>"), "<stml><p><w font=\"1\">a</w><w/></p><hline size=\"3\"/></stml>");
}

// Digits give an absolute size, and a percent sign anywhere after them a percentage, so "3 px %"
// is 3 percent. Other text is looked up as a metric name without regard to case; an unknown name,
// and also "-5", falls back to kXSpaceInNContent.
TEST(NSTMLSize, ParsesTheThreeKinds)
{
    struct Case
    {
        char const* text;
        int kind;
        int value;
        // Checked for the metric kind alone; in the other rows it is a filler.
        NStyleMetrics::Enum metric;
    } const cases[] = {
        {"", NSTMLSize::kAbsolute, 0, NStyleMetrics::kXSpaceInNContent},
        {"25", NSTMLSize::kAbsolute, 25, NStyleMetrics::kXSpaceInNContent},
        {"25%", NSTMLSize::kPercent, 25, NStyleMetrics::kXSpaceInNContent},
        {"3 px %", NSTMLSize::kPercent, 3, NStyleMetrics::kXSpaceInNContent},
        {"maxstdiconsizey", NSTMLSize::kMetric, 0, NStyleMetrics::kMaxStdIconSizeY},
        {"UnitColorizeTracker", NSTMLSize::kMetric, 0, NStyleMetrics::kUnitColorizeTracker},
        {"wide", NSTMLSize::kMetric, 0, NStyleMetrics::kXSpaceInNContent},
        {"-5", NSTMLSize::kMetric, 0, NStyleMetrics::kXSpaceInNContent},
    };
    for (Case const& c : cases)
    {
        NSTMLSize size;
        // A kind that ParseString failed to set would stay 9 and fail the comparison.
        size.kind = 9;
        size.ParseString(NStringT<60>(c.text));
        EXPECT_EQ(size.kind, c.kind) << c.text;
        EXPECT_EQ(size.value, c.value) << c.text;
        if (c.kind == NSTMLSize::kMetric)
        {
            EXPECT_EQ(size.metric, c.metric) << c.text;
        }
    }
}

// The dump is XML that Python's own reader takes: the structure and the texts
// come back as the document holds them.
TEST(NSTMLDump, ReadsBackInPython)
{
    NSTML document;
    // The title contains an ampersand, angle brackets and quotes, the characters that the dump has
    // to escape to remain XML.
    document.Load(NStringT<60>("<header1>Title &amp; &lt;more&gt; \"q\"</header1><li>one<img icon=help></li>"
                               "<tr><td width=50%><cred>r</td><td fill=FF0000>s</td></tr><hline><indicator>"));
    std::string const dump = stmltest::Dump(document);
    std::string const script = zntest::SourceDir() + "/tests/gui/core/stml_dump_check.py";
    std::string const folder = tooltest::MakeTempFolder("zn_stml");
    tooltest::WriteText(folder + "/dump.xml", dump);
    tooltest::ToolResult const result = tooltest::CaptureTool({tooltest::kPython, script, folder + "/dump.xml"});
    // Removed before the checks, so that a failing assertion does not leave the folder behind.
    tooltest::RemoveTree(folder);
    // Fatal, since the summary means nothing when the script failed; its output then explains the
    // failure.
    ASSERT_EQ(result.status, 0) << result.output;
    // The 7 items are three paragraphs (the title and two blank ones after the header), two rows,
    // the rule and the indicator. The cells with text add three more paragraphs, which makes 6.
    // The images are the bullet and the help icon, and the lone blank among the texts is the word
    // that carries the help icon.
    EXPECT_EQ(result.output, "items 7\n"
                             "p 6\n"
                             "tr 2\n"
                             "td 4\n"
                             "img 2\n"
                             "texts Title & <more> \"q\"|one| |r|s\n");
}
} // namespace
