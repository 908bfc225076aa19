// The page around a run's sections: its head and style sheet, the kinds of control it met,
// and the manual of a shown window written into a folder, as Python's HTML parser reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/styles/documentation/NDocumentationGenerator.h"
#include "tests/gui/windows/NWindowsTestSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace documentation_manual_test
{
// Takes the length from the stream rather than from a terminator, so the text holds exactly the
// bytes written so far. The tests call it after EndManual, once the closing tags are in.
std::string PageText(NMemoryStream const& page)
{
    return std::string(reinterpret_cast<char const*>(page.GetData()), size_t(page.GetSize()));
}

// Parses the page; prints the problems: tags closed out of order or left open, text or
// tags outside the body, images whose file is missing or not a PNG. Argument: the page,
// then its folder.
char const* const kPageCheck = R"(import sys, os, struct, zlib
from html.parser import HTMLParser
VOID = {'img', 'br', 'meta', 'link', 'hr', 'input'}
class Check(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.problems, self.images, self.inbody, self.after = [], [], [], False, False
    def handle_starttag(self, tag, attrs):
        if self.after:
            self.problems.append('<%s> after the body' % tag)
        if tag == 'img':
            self.images.append(dict(attrs).get('src'))
        if tag == 'body':
            self.inbody = True
        if tag not in VOID:
            self.stack.append(tag)
    def handle_startendtag(self, tag, attrs):
        if tag == 'img':
            self.images.append(dict(attrs).get('src'))
    def handle_endtag(self, tag):
        if tag == 'body':
            self.after = True
        if not self.stack or self.stack[-1] != tag:
            self.problems.append('</%s> closes %s' % (tag, self.stack[-1:] or 'nothing'))
        else:
            self.stack.pop()
    def handle_data(self, data):
        if data.strip() and not self.inbody and (not self.stack or self.stack[-1] not in ('title', 'style')):
            self.problems.append('text outside the body: %r' % data.strip()[:40])
page, folder = sys.argv[1], sys.argv[2]
c = Check()
c.feed(open(page, encoding='utf-8').read())
c.close()
if c.stack:
    c.problems.append('left open: %s' % c.stack)
for src in c.images:
    if not src or not src.startswith('images/'):
        c.problems.append('image outside images/: %r' % src)
        continue
    data = open(os.path.join(folder, src), 'rb').read() if os.path.isfile(os.path.join(folder, src)) else b''
    if data[:8] != b'\x89PNG\r\n\x1a\n' or data[12:16] != b'IHDR' or struct.unpack('>I', data[29:33])[0] != zlib.crc32(data[12:29]):
        c.problems.append('not a PNG: %s' % src)
        continue
    w, h = struct.unpack('>II', data[16:24])
    if w < 1 or h < 1:
        c.problems.append('empty picture: %s' % src)
print('%d images' % len(c.images))
for p in c.problems:
    print(p)
sys.exit(1 if c.problems else 0)
)";

// Returns the script's own output, which starts with the image count, so a clean page without
// pictures gives exactly "0 images\n". When the script exits with a problem, "failed: " goes in
// front. Callers therefore compare the whole string or test how it begins.
std::string CheckPage(std::string const& page, std::string const& folder)
{
    // The image sources are relative, so the script joins them to the folder passed second. For a
    // picture it recomputes the checksum over bytes 12 to 28, the chunk type and the 13 header
    // bytes, and compares it with bytes 29 to 32. A file with only the right signature still
    // fails.
    tooltest::ToolResult const r = tooltest::RunPython(kPageCheck, {page, folder});
    return (r.status == 0 ? "" : "failed: ") + r.output;
}

// A control with help that names its kind, as the widgets do.
class Kind : public windowstest::Filled
{
public:
    Kind(NControl& parent_, char const* name, char const* kind_, char const* about_)
        : Filled(parent_, NColor(40, 90, 160, 255), name), kind(kind_), about(about_)
    {
    }
    void GetHelpInfo(NXmlItem& item) override
    {
        // The base class fills the item first, and the kind's attributes and line are then added
        // to the same item.
        NControl::GetHelpInfo(item);
        item.SetAttribute(HelpInfoControlName, NStringT<60>(kind));
        item.SetAttribute(HelpInfoControlAttribute, NStringT<60>(about));
        // The line carries mark-up of its own, so the manual test can see that such lines are
        // converted too: it looks for the value span inside a list item.
        AddHelpInfoLine(item, "Drag to change the <value>value</value>.");
    }
    // Both are bare pointers that are read again at each GetHelpInfo call, so the strings must
    // outlive the control. The literals passed by Mixer do.
    char const* kind;
    char const* about;
};

// A shown window "Mixer" with a caption and three controls with help, two of them of a
// named kind.
struct Mixer
{
    // The controls already exist when this body runs, since they are members. It gives them their
    // places and help, then makes the window, shows it and lays it out.
    Mixer()
    {
        top.windowsModule = &module;
        top.id = NStringT<60>("Mixer");
        // The caption is the text the tests expect both as the page title and as the level-1
        // heading.
        top.captionText = NStringT<60>("Mixer");
        top.SetHelpMessage(NStringT<60>("The <control>mixer</control> sets the levels."));
        Place(slider, 10, 10, 100, 30, "<name>Gain</name> sets the <value>level</value> in dB.");
        // The icon tag has no src, so if it reached the page as written, CheckPage would report an
        // image outside images/.
        Place(button, 120, 10, 60, 30, "<name>Mute</name> <img icon=x> silences the channel.");
        // The lowest of the three ends at x 180 and y 90, so all of them lie inside the 200 by 100
        // window.
        Place(plain, 10, 50, 170, 40, "The meter shows the level.");
        windowstest::MakeWindow(wm.system, top, 200, 100);
        // The manual is taken from a visible window; with this flag off, WriteManual ends in an
        // error, which the failure test uses.
        top.SetA(NControl::kVisible, true);
        windowstest::LayOut(top);
    }
    void Place(NControl& c, int x, int y, int w, int h, char const* help)
    {
        c.position = NVector2DT<int>(x, y);
        c.size = NVector2DT<int>(w, h);
        c.SetHelpMessage(NStringT<60>(help));
    }

    // Member order matters: the controls below take top as their parent, so top must be built
    // before them. Destruction runs in reverse, so the controls go first and the window system
    // last.
    windowstest::Headless wm;
    windowstest::Module module;
    NControl top;
    Kind slider{top, "gain", "Slider", "A slider moves along a track."};
    Kind button{top, "mute", "Button", "A button switches something on or off."};
    // This control names no kind, so its help appears in the window's section while the tests
    // expect only Button and Slider under Controls.
    windowstest::Filled plain{top, NColor(200, 60, 60, 255), "meter"};
};

// A missing text gives npos, the largest size_t. In a chain such as a < b, b < c, a missing b
// therefore fails at the second link, where it stands on the left.
size_t Find(std::string const& text, std::string const& what)
{
    return text.find(what);
}
} // namespace documentation_manual_test

using namespace documentation_manual_test;

TEST(NDocumentationManualTest, ThePageHasItsHeadAStyleForEveryClassAndTheSectionsInItsBody)
{
    NMemoryStream page;
    NDocumentationGenerator run;
    run.stream = &page;
    // Starts at a value other than 1, so the check below shows that BeginManual sets the depth
    // itself.
    run.depth = 3;
    // The name holds the characters HTML reserves, and the title must show them escaped as &amp;,
    // &lt; and &gt;.
    run.BeginManual(NStringT<60>("Mixer & <Co>"));
    EXPECT_EQ(run.depth, 1) << "the first section is a level-1 heading";
    page.WriteText(NStringT<60>("\n<h1>Section</h1>\n"));
    run.EndManual();
    std::string const text = PageText(page);

    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix: the page may have nothing before its doctype.
    EXPECT_EQ(text.rfind("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\" />\n", 0), 0u) << text;
    EXPECT_NE(Find(text, "<title>Mixer &amp; &lt;Co&gt;</title>"), std::string::npos);
    size_t const styleStart = Find(text, "<style>");
    size_t const styleEnd = Find(text, "</style>");
    // Stops the test here, because substr below throws if the style sheet's start was not found.
    ASSERT_LT(styleStart, styleEnd);
    std::string const style = text.substr(styleStart, styleEnd - styleStart);
    // The " {" after each name keeps the match exact: "span.shortcut {" is not satisfied by the
    // rule for span.shortcutnop. The span classes are the ones the help mark-up's tags turn into.
    for (char const* c :
         {"div.container1 {",   "div.container2 {",     "div.container3 {",      "div.container4 {", "div.container5 {",
          "div.subwindow {",    "img.mainscreenshot {", "div.controltypeinfo {", "span.name {",      "span.shortcut {",
          "span.shortcutnop {", "span.control {",       "span.value {",          "span.range {",     "span.reference {",
          "span.symbol {",      "span.example {",       "span.cred {",           "span.cblue {",     "span.cgreen {",
          "span.module {"})
        EXPECT_NE(Find(style, c), std::string::npos) << c;
    size_t const body = Find(text, "</head>\n<body>\n");
    size_t const section = Find(text, "<h1>Section</h1>");
    size_t const bodyEnd = Find(text, "</body>\n</html>\n");
    EXPECT_LT(styleEnd, body);
    EXPECT_LT(body, section);
    EXPECT_LT(section, bodyEnd);
    // The first closing pair found must also be the end of the text, so nothing is written after
    // it and it is not written twice.
    EXPECT_EQ(bodyEnd + std::string("</body>\n</html>\n").size(), text.size());
    EXPECT_EQ(Find(text, "Controls"), std::string::npos) << "no kinds met, no section of them";

    tooltest::TempFolder folder("zn_manual_page");
    tooltest::WriteText(folder.File("index.html"), text);
    EXPECT_EQ(CheckPage(folder.File("index.html"), folder.path), "0 images\n");
}

TEST(NDocumentationManualTest, TheKindsOfControlFollowTheSectionsSortedByName)
{
    NMemoryStream page;
    NDocumentationGenerator run;
    run.stream = &page;
    run.BeginManual(NStringT<60>("Mixer"));
    // Added out of order on purpose. By plain bytes the order would be Knob, button, slider, Édit,
    // because capitals come before small letters and É starts with byte 303 octal. The page must
    // give button, Édit, Knob, slider.
    for (std::string const name : {"slider", "Knob", "button", "\303\211dit"})
    {
        NStringT<60> html = Text("<h3>" + name + "</h3>");
        run.controlTypes.Add(Text(name), &html);
    }
    run.EndManual();
    std::string const text = PageText(page);
    size_t const controls = Find(text, "\n\n\n<div class=\"container1\">\n<h1>Controls</h1>\n");
    ASSERT_NE(controls, std::string::npos) << text;
    size_t const button = Find(text, "\n<h3>button</h3>\n");
    size_t const edit = Find(text, "\n<h3>\303\211dit</h3>\n");
    size_t const knob = Find(text, "\n<h3>Knob</h3>\n");
    size_t const slider = Find(text, "\n<h3>slider</h3>\n");
    EXPECT_LT(controls, button);
    EXPECT_LT(button, edit) << "letter case and diacritics do not count";
    EXPECT_LT(edit, knob);
    EXPECT_LT(knob, slider);
    // The section's closing div stands directly before the end of the body, so no kind can follow
    // it.
    EXPECT_LT(slider, Find(text, "</div>\n\n</body>"));
}

TEST(NDocumentationManualTest, AShownWindowsManualIsAPageWithItsPicturesBesideIt)
{
    Mixer m;
    tooltest::TempFolder temp("zn_manual_window");
    // The manual goes two folder levels below the temporary one, and the test makes neither
    // itself.
    std::string const folder = temp.File("out/manual");
    NDocumentationGenerator::WriteManual(m.top, Text(folder));

    std::string const page = folder + "/index.html";
    std::string const text = tooltest::ReadText(page);
    std::string const checked = CheckPage(page, folder);
    EXPECT_EQ(checked.rfind("failed", 0), std::string::npos) << checked;
    // The count is compared at the start of the output, so "10 images" would not be mistaken for
    // "0 images".
    EXPECT_EQ(checked.rfind("0 images", 0), std::string::npos) << "the sections show their pictures";

    EXPECT_NE(Find(text, "<title>Mixer</title>"), std::string::npos);
    size_t const body = Find(text, "<body>\n");
    // The window's picture must come straight after its heading; the two spaces before src are
    // part of the expected text.
    size_t const section = Find(text, "\n\n\n<div class=\"container1\">\n<h1>Mixer</h1>\n"
                                      "<div align=\"center\"><img class=\"mainscreenshot\"  src=\"images/");
    size_t const gain = Find(text, "<span class=\"name\">Gain</span> sets the <span class=\"value\">level</span>");
    size_t const meter = Find(text, "\n<p>\nThe meter shows the level.\n</p>");
    size_t const controls = Find(text, "<div class=\"container1\">\n<h1>Controls</h1>\n");
    // A kind's entry has a picture of its own, with a file name starting with CONTROLS_, between
    // its heading and its description.
    size_t const button = Find(text, "\n<h3>Button</h3>\n\n<div align=\"center\"><img src=\"images/CONTROLS_");
    size_t const slider = Find(text, "\n<h3>Slider</h3>\n\n");
    size_t const end = Find(text, "</body>");
    EXPECT_LT(body, section) << text;
    EXPECT_LT(section, gain) << text;
    EXPECT_LT(gain, meter) << text;
    EXPECT_LT(meter, controls) << text;
    EXPECT_LT(controls, button) << text;
    EXPECT_LT(button, slider) << "sorted by name, not in the order met";
    EXPECT_LT(slider, end) << text;
    EXPECT_NE(Find(text, "<div class=\"controltypeinfo\">A button switches something on or off.</div>"),
              std::string::npos);
    EXPECT_NE(Find(text, "<li>Drag to change the <span class=\"value\">value</span>.</li>"), std::string::npos);

    // Nothing but the page and its pictures is left in the folder.
    std::vector<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no set order, so the names are sorted before they
    // are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"images", "index.html"}));
}

TEST(NDocumentationManualTest, AFailedRunKeepsTheEarlierPage)
{
    Mixer m;
    tooltest::TempFolder folder("zn_manual_failed");
    std::string const page = folder.File("index.html");
    // Reads the folder anew at each call, so the same check serves after both failed runs and
    // after the good one.
    auto entries = [&] {
        std::vector<std::string> names;
        for (auto const& entry : std::filesystem::directory_iterator(folder.path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };

    // The pictures' folder cannot be made: a file stands in its place.
    tooltest::WriteText(page, "earlier");
    tooltest::WriteText(folder.File("images"), "a file");
    EXPECT_THROW(NDocumentationGenerator::WriteManual(m.top, Text(folder.path)), NException);
    EXPECT_EQ(tooltest::ReadText(page), "earlier");
    // Here "images" is still the blocking file. The equal list also shows that the failed run left
    // no half-written page under another name.
    EXPECT_EQ(entries(), (std::vector<std::string>{"images", "index.html"}));

    // The window closes before its picture is taken: the walk's error reaches the caller.
    std::filesystem::remove(folder.File("images"));
    // With the blocking file removed, the run gets past making the folder, so this time the
    // failure comes from the walk over the hidden window.
    m.top.SetA(NControl::kVisible, false);
    tooltest::ExpectError([&] { NDocumentationGenerator::WriteManual(m.top, Text(folder.path)); },
                          "Window has been unexpectedly closed.", 0);
    EXPECT_EQ(tooltest::ReadText(page), "earlier");
    // Now "images" is a folder made by the failed run, as the test removed the file of that name.
    // Only the page has to stay untouched.
    EXPECT_EQ(entries(), (std::vector<std::string>{"images", "index.html"}));

    // Shown again, the manual replaces the page.
    m.top.SetA(NControl::kVisible, true);
    // Uses the same window and folder as the two failed runs, so neither failure may leave
    // something behind that blocks a later manual.
    NDocumentationGenerator::WriteManual(m.top, Text(folder.path));
    EXPECT_NE(Find(tooltest::ReadText(page), "<h1>Mixer</h1>"), std::string::npos);
    EXPECT_EQ(entries(), (std::vector<std::string>{"images", "index.html"}));
}
