#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "gui/styles/documentation/NDocumentationMarkup.h"
#include "tests/support/NStringTestUtil.h"

namespace documentation_markup_test
{
std::string Markup(std::string const& text)
{
    return Utf8(ProcessDocumentationString(Text(text)));
}

std::string WithThis(std::string const& text)
{
    NStringT<60> edited = Text(text);
    ReplaceImgWithThis(edited);
    return Utf8(edited);
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Every letter at an odd place in capitals.
std::string Mixed(std::string text)
{
    for (size_t i = 1; i < text.size(); i += 2)
        text[i] = char(std::toupper(static_cast<unsigned char>(text[i])));
    return text;
}

struct Row
{
    char const* tag;
    char const* html;
};

// The help mark-up's tags and the HTML each becomes.
Row const kRows[] = {
    {"<name>", "<span class=\"name\">"},
    {"</name>", "</span>"},
    {"<shortcut>", "<span class=\"shortcut\">"},
    {"</shortcut>", "</span>"},
    {"<shortcutnop>", "<span class=\"shortcutnop\">"},
    {"</shortcutnop>", "</span>"},
    {"<control>", "<span class=\"control\">"},
    {"</control>", "</span>"},
    {"<value>", "<span class=\"value\">"},
    {"</value>", "</span>"},
    {"<range>", "<span class=\"range\">"},
    {"</range>", "</span>"},
    {"<reference>", "<span class=\"reference\">"},
    {"</reference>", "</span>"},
    {"<symbol>", "<span class=\"symbol\">"},
    {"</symbol>", "</span>"},
    {"<example>", "<span class=\"example\">"},
    {"</example>", "</span>"},
    {"<cred>", "<span class=\"cred\">"},
    {"</cred>", "</span>"},
    {"<cblue>", "<span class=\"cblue\">"},
    {"</cblue>", "</span>"},
    {"<cgreen>", "<span class=\"cgreen\">"},
    {"</cgreen>", "</span>"},
    {"<module>", "<span class=\"module\">"},
    {"</module>", "</span>"},
    {"<p>", "<br />"},
    {"</p>", ""},
    {"<l1>", "<h3>"},
    {"</l1>", "</h3>"},
    {"<l2>", "<h2>"},
    {"</l2>", "</h2>"},
    {"<l3>", "<h2>"},
    {"</l3>", "</h2>"},
    {"<header1>", "<h3>"},
    {"</header1>", "</h3>"},
    {"<header2>", "<h2>"},
    {"</header2>", "</h2>"},
};
} // namespace documentation_markup_test

using namespace documentation_markup_test;

// Each tag alone, in three letter cases, several times, with text around it that must stay.
TEST(NDocumentationMarkupTest, EveryTagOfTheTableBecomesItsHtmlInAnyCase)
{
    ASSERT_EQ(std::size(kRows), 38u);
    for (Row const& row : kRows)
    {
        SCOPED_TRACE(row.tag);
        std::string const tag = row.tag;
        std::string const html = row.html;
        EXPECT_EQ(Markup(tag), html);
        EXPECT_EQ(Markup("a " + tag + "b" + Upper(tag) + Mixed(tag) + " c"), "a " + html + "b" + html + html + " c");
        EXPECT_EQ(Markup(tag + tag), html + html);
    }
}

TEST(NDocumentationMarkupTest, TextsOfSeveralTagsComeOutAsAPersonWouldReadThem)
{
    struct Case
    {
        char const* in;
        char const* out;
    };
    Case const cases[] = {
        {"", ""},
        {"Turns the gain up and down.", "Turns the gain up and down."},
        // Tags outside the table, and a tag with attributes, pass through.
        {"<b>bold</b> <i>x</i> <img icon=save> <name id=1>", "<b>bold</b> <i>x</i> <img icon=save> <name id=1>"},
        {"<NAME>Gain</nAmE> sets <value>dB</value>",
         "<span class=\"name\">Gain</span> sets <span class=\"value\">dB</span>"},
        {"<p>First</p><p>Second</p>", "<br />First<br />Second"},
        // Rows run in their order: a "<p>" that the removed "</p>" leaves behind stays.
        {"<</p>p>", "<p>"},
        {"<l3>A</l3><header2>B</header2><l1>C</l1><header1>D</header1>", "<h2>A</h2><h2>B</h2><h3>C</h3><h3>D</h3>"},
        // The longer tag is not eaten by the shorter one sharing its start.
        {"<shortcutnop>x</shortcutnop><shortcut>y</shortcut>",
         "<span class=\"shortcutnop\">x</span><span class=\"shortcut\">y</span>"},
        // Broken tags stay as written.
        {"<name <p <l1 name>", "<name <p <l1 name>"},
        // Non-ASCII text around tags is kept unit for unit.
        {"Fr\xC3\xA9quence <range>20\342\200\22320000</range>",
         "Fr\xC3\xA9quence <span class=\"range\">20\342\200\22320000</span>"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Markup(c.in), c.out) << c.in;
}

// A help text as a module documents itself, every kind of tag in it, against the page a reader
// gets: spans named after their tag, paragraphs broken by a line break, headings of the manual.
TEST(NDocumentationMarkupTest, ADocumentedModuleReadsAsItsManualPage)
{
    std::string const help =
        "<header1>Delay</header1>\n"
        "<p>The <module>Delay</module> repeats its input after <name>Time</name>.</p>\n"
        "<header2>Time</header2>\n"
        "<p><control>Drag the knob</control> or press <shortcut>Ctrl+T</shortcut> (<shortcutnop>T</shortcutnop> "
        "alone) to type a <value>time</value> in <range>1 ms to 5 s</range>; see <reference>Sync</reference>.</p>\n"
        "<l1>Feedback</l1>\n"
        "<p>Shown as <symbol>FB</symbol>, for example <example>40 %</example>: <cred>red</cred> clips, "
        "<cblue>blue</cblue> follows the host, <cgreen>green</cgreen> is safe.</p>\n"
        "<l2>Filter</l2>\n"
        "<l3>Freeze</l3>\n";
    std::string const page =
        "<h3>Delay</h3>\n"
        "<br />The <span class=\"module\">Delay</span> repeats its input after <span class=\"name\">Time</span>.\n"
        "<h2>Time</h2>\n"
        "<br /><span class=\"control\">Drag the knob</span> or press <span class=\"shortcut\">Ctrl+T</span> "
        "(<span class=\"shortcutnop\">T</span> alone) to type a <span class=\"value\">time</span> in "
        "<span class=\"range\">1 ms to 5 s</span>; see <span class=\"reference\">Sync</span>.\n"
        "<h3>Feedback</h3>\n"
        "<br />Shown as <span class=\"symbol\">FB</span>, for example <span class=\"example\">40 %</span>: "
        "<span class=\"cred\">red</span> clips, <span class=\"cblue\">blue</span> follows the host, "
        "<span class=\"cgreen\">green</span> is safe.\n"
        "<h2>Filter</h2>\n"
        "<h2>Freeze</h2>\n";
    EXPECT_EQ(Markup(help), page);
}

TEST(NDocumentationMarkupTest, IconTagsBecomeThisWhereTheSentenceGoesOn)
{
    struct Case
    {
        char const* in;
        char const* out;
    };
    Case const cases[] = {
        {"<img icon=x> lets you", "This lets you"},
        {"<img icon=x> Edit", " Edit"},
        {"Press <img icon=x>", "Press This"},
        {"<img icon=x>", "This"},
        {"<img icon=x>   7 steps", "   7 steps"},
        {"<img icon=x>\t\n7", "\t\n7"},
        {"<IMG ICON=save> saves, <Img Icon=load> Loads", "This saves,  Loads"},
        {"<img icon=a><img icon=b>Z", "ThisZ"},
        {"<img icon=a><img icon=b>z", "ThisThisz"},
        {"(<img icon=x>)", "(This)"},
        {"no icons here <img src=x>", "no icons here <img src=x>"},
        {"", ""},
        // A tag removed from inside another's start can join a new tag, which goes too.
        {"<img<img icon=in> icon=out> x", "<imgThis icon=out> x"},
        {"<img <img icon=in>Icon=out> y", "This y"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(WithThis(c.in), c.out) << c.in;
}

// An icon tag that is never closed would otherwise be found again and again.
TEST(NDocumentationMarkupTest, AnUnclosedIconTagEndsTheReplacingAndKeepsTheRest)
{
    EXPECT_EQ(WithThis("<img icon=x"), "<img icon=x");
    EXPECT_EQ(WithThis("<img icon=a> lets you <img icon=b and\nmore text"), "This lets you <img icon=b and\nmore text");
    EXPECT_EQ(WithThis("Tail <IMG ICON"), "Tail <IMG ICON");
}
