// Help in the product editor: every command button says what it does and every control of
// a macro control shows that macro control's help, asked for as a user asks (F1 with the
// pointer over the control, or the "Help" row of a command button's right-click menu) and
// shown in the window module's "Help" window; "ShowHelp" 0 leaves a control without help.
// The editor's sections in the manual are read back with Python's HTML parser.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "gui/core/NControlHooks.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/custom/NCustomEditor.h"
#include "gui/custom/NCustomEditorControls.h"
#include "gui/custom/NCustomMenu.h"
#include "gui/custom/NCustomSlider.h"
#include "gui/custom/NCustomSwitch.h"
#include "gui/custom/NCustomUnitDisplay.h"
#include "gui/custom/NCustomXYPad.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/styles/documentation/NDocumentationGenerator.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/gui/custom/NCustomEditorListFixture.h"
#include "tests/gui/custom/NCustomTestSkins.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace customeditorhelptest
{
using E = NSystemEventParams;

// What a "Help" window showed: its caption and the document built for the control that
// the help was asked for, one entry per window.
struct Shown
{
    std::string caption;
    std::string document;
};

class HelpTest : public customeditorlist::EditorListTest
{
protected:
    void SetUp() override
    {
        customeditorlist::EditorListTest::SetUp();
        customskins::Register(NGetBitmapRepository(), "xypad_handle48");
        customskins::Register(NGetBitmapRepository(), "knob_button");
        system.modalBody = [this](NControl& m) {
            Shown s;
            s.caption = Utf8(m.GetCaptionText());
            s.document = lastDocument;
            shown.push_back(s);
            m.EndModal(NModalValue::kOk);
        };
        savedPopup = NControlHooks::runPopupMenu;
    }
    void TearDown() override
    {
        NControlHooks::runPopupMenu = savedPopup;
        customeditorlist::EditorListTest::TearDown();
    }

    NControl& Placed(size_t i) { return *editor->placements[i].control; }
    NVector2DT<int> Centre(NControl& c)
    {
        return NVector2DT<int>(c.originInWindow.x + c.size.x / 2, c.originInWindow.y + c.size.y / 2);
    }
    // The document the window module builds for the control under the point, as F1 asks
    // for it: remembered so the modal body can report it.
    std::string DocumentAt(NVector2DT<int> at)
    {
        NControl* const target = window->ControlDirectlyAtPos(at, 0);
        NControl* helpControl = nullptr;
        return target != nullptr ? Utf8(module.GetHelpDocument(0, *target, helpControl)) : std::string();
    }
    // F1 pressed with the pointer at the point.
    void F1(NVector2DT<int> at)
    {
        lastDocument = DocumentAt(at);
        NSystemEventParams e;
        e.control = window;
        e.type = E::kKeyDown;
        e.key = 300;
        e.x = at.x;
        e.y = at.y;
        window->EventDispatcher(e);
    }

    std::vector<Shown> shown;
    std::string lastDocument;
    bool (*savedPopup)(NControl&, NVector2DT<int>, NControlMenuItem const&) = nullptr;
};

// Knobs, switches, sliders, XY pads, menus and unit displays of a macro control show its
// help under F1; with "ShowHelp" 0 the same control has none and F1 opens nothing.
TEST_F(HelpTest, BoundControlsShowTheirMacroControlsHelpUnlessShowHelpIsZero)
{
    MP(1).Info = Text("Drive sets how hard the input is pushed.");
    MP(2).Info = Text("Tone tilts the sound.\nTurn left for darker.");
    MP(3).Info = Text("Mix blends the <b>wet</b> sound in.");
    MP(4).Info = Text("Width spreads the sound.");
    struct Case
    {
        char const* kind;
        char const* item;
        int macro; // 1-based; 0: no help wanted
        char const* help;
    };
    // Each kind twice: with help, then with "ShowHelp" 0, side by side in a row of its own.
    Case const cases[] = {
        {"knob", R"(<control target="1" pos="0,0" size="40,40"/>)", 1,
         "Drive sets how hard the input is pushed."},
        {"knob", R"(<control target="1" pos="50,0" size="40,40" ShowHelp="0"/>)", 0, nullptr},
        {"switch", R"(<control type="switch" target="2" pos="0,50" size="40,40" image="knob_button"/>)", 2,
         "Tone tilts the sound.<p>Turn left for darker."},
        {"switch", R"(<control type="switch" target="2" pos="50,50" size="40,40" image="knob_button" ShowHelp="0"/>)",
         0, nullptr},
        {"slider", R"(<control type="slider" target="3" pos="0,100" size="100,20"/>)", 3,
         "Mix blends the <b>wet</b> sound in."},
        {"slider", R"(<control type="slider" target="3" pos="110,100" size="100,20" ShowHelp="0"/>)", 0, nullptr},
        {"xypad", R"(<control type="xypad" target="4" target2="1" pos="0,150" size="100,100" image="xypad_handle48"/>)",
         4, "Width spreads the sound."},
        {"xypad",
         R"(<control type="xypad" target="4" target2="1" pos="110,150" size="100,100" image="xypad_handle48" ShowHelp="0"/>)",
         0, nullptr},
        {"menu", R"(<control type="menu" target="2" pos="0,300" size="60,20"/>)", 2,
         "Tone tilts the sound.<p>Turn left for darker."},
        {"menu", R"(<control type="menu" target="2" pos="70,300" size="60,20" ShowHelp="0"/>)", 0, nullptr},
        {"units", R"(<control type="units" target="1" pos="0,350" size="60,20"/>)", 1,
         "Drive sets how hard the input is pushed."},
        {"units", R"(<control type="units" target="1" pos="70,350" size="60,20" ShowHelp="0"/>)", 0, nullptr},
    };
    std::string items;
    for (Case const& c : cases)
        items += c.item;
    Load(items);
    ASSERT_EQ(editor->placements.size(), std::size(cases));
    PlaceAtScaleOne();
    EXPECT_NE(dynamic_cast<NCustomSwitch*>(&Placed(2)), nullptr);
    EXPECT_NE(dynamic_cast<NCustomSlider*>(&Placed(4)), nullptr);
    EXPECT_NE(dynamic_cast<NCustomXYPad*>(&Placed(6)), nullptr);
    EXPECT_NE(dynamic_cast<NCustomMenu*>(&Placed(8)), nullptr);
    EXPECT_NE(dynamic_cast<NCustomUnitDisplay*>(&Placed(10)), nullptr);

    for (size_t i = 0; i < std::size(cases); ++i)
    {
        Case const& c = cases[i];
        SCOPED_TRACE(std::string(c.kind) + (c.macro != 0 ? " with help" : " with ShowHelp 0"));
        NControl& control = Placed(i);
        ASSERT_EQ(window->ControlDirectlyAtPos(Centre(control), 0), &control) << "F1 asks about this control";
        shown.clear();
        F1(Centre(control));
        if (c.macro == 0)
        {
            EXPECT_TRUE(control.helpMessage.IsEmpty());
            EXPECT_FALSE(NShowsMacroControlHelp(control));
            EXPECT_TRUE(shown.empty()) << "no help, no window";
            continue;
        }
        EXPECT_EQ(Utf8(control.helpMessage), Utf8(MP(c.macro).GetHelpMessage()));
        EXPECT_EQ(Utf8(control.helpMessage), c.help) << "line feeds become paragraphs, mark-up stays";
        EXPECT_TRUE(NShowsMacroControlHelp(control));
        ASSERT_EQ(shown.size(), 1u) << "F1 opens one window";
        EXPECT_EQ(shown[0].caption, "Help");
        std::string const& document = shown[0].document;
        EXPECT_EQ(document.rfind(Utf8(NControl::HelpInfoTemplate), 0), 0u) << document;
        EXPECT_NE(document.find(std::string("<p><s/>") + c.help), std::string::npos) << document;
    }
}

// The documentation mark of a bound control follows its macro control's "GenerateDoc";
// controls without help keep the framework's mark.
TEST_F(HelpTest, TheDocumentationMarkFollowsGenerateDoc)
{
    MP(1).Info = Text("Shown.");
    MP(2).Info = Text("Left out.");
    MP(2).GenerateDoc = false;
    Load(R"(<control target="1" size="40,40"/><control target="2" size="40,40"/>
            <control target="2" size="40,40" ShowHelp="0"/><control type="text" target="2" size="40,20"/>)");
    ASSERT_EQ(editor->placements.size(), 4u);
    EXPECT_TRUE(Placed(0).HasA(NControl::kDocumented));
    EXPECT_FALSE(Placed(1).HasA(NControl::kDocumented)) << "GenerateDoc off";
    EXPECT_FALSE(NGetCustomDocumentationMark(Placed(1)));
    EXPECT_TRUE(Placed(2).HasA(NControl::kDocumented)) << "no help given, the mark is not touched";
    EXPECT_TRUE(Placed(3).HasA(NControl::kDocumented));
    EXPECT_FALSE(editor->HasA(NControl::kDocumentSubControls)) << "the editor documents its controls itself";
}

// Every command word makes a button whose help names it; F1 over it and the "Help" row of
// its right-click menu both open the "Help" window with that text. A word the editor does
// not know has no help, and neither F1 nor a right click shows anything.
TEST_F(HelpTest, CommandButtonsSayWhatTheyDo)
{
    struct Case
    {
        char const* word;
        char const* title; // empty: no help
        // A right click offers the "Help" row; a button with a value (bypass here: this
        // plug-in has no A/B or oversampling values) steps its value back instead.
        bool menu;
    } const cases[] = {
        {"A", "A", true},
        {"b", "B", true},
        {"CopyAB", "Copy", true},
        {"Undo", "Undo", true},
        {"REDO", "Redo", true},
        {"www", "Web site", true},
        {"Help", "Documentation", true},
        {"email", "Contact support", true},
        {"Random", "Random", true},
        {"presets", "Preset", true},
        {"PresetPrev", "Previous preset", true},
        {"presetnext", "Next preset", true},
        {"panic", "Reset", true},
        {"Menu", "Menu", true},
        {"bypass", "Bypass", false},
        {"OverSampling", "Oversampling", true},
        {"gui", "Layout", true},
        {"randoms", "", false},
    };
    std::string items;
    int column = 0;
    for (Case const& c : cases)
        items += "<control target=\"" + std::string(c.word) + "\" pos=\"" + std::to_string(column++ * 50) +
                 ",10\" size=\"40,40\" image=\"knob_button\"/>";
    Load(items);
    ASSERT_EQ(editor->placements.size(), std::size(cases));
    PlaceAtScaleOne();

    static std::vector<std::string> offered;
    offered.clear();
    NControlHooks::runPopupMenu = [](NControl&, NVector2DT<int>, NControlMenuItem const& item) {
        offered.push_back(Utf8(item.text));
        return true;
    };
    std::vector<std::string> texts;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        Case const& c = cases[i];
        SCOPED_TRACE(c.word);
        NControl& button = Placed(i);
        EXPECT_TRUE(NIsCustomCommandControl(button));
        std::string const help = Utf8(button.helpMessage);
        NVector2DT<int> const at = Centre(button);
        shown.clear();
        offered.clear();
        F1(at);
        Mouse(E::kRightDown, at.x, at.y);
        Mouse(E::kRightUp, at.x, at.y);
        if (*c.title == 0)
        {
            EXPECT_EQ(help, "");
            EXPECT_TRUE(shown.empty());
            EXPECT_TRUE(offered.empty()) << "no help row without help";
            continue;
        }
        std::string const tag = std::string("<name>") + c.title + "</name> ";
        EXPECT_EQ(help.rfind(tag, 0), 0u) << help;
        EXPECT_GT(help.size(), tag.size() + 20) << "more than a name";
        texts.push_back(help);
        EXPECT_EQ(offered, c.menu ? std::vector<std::string>{"Help"} : std::vector<std::string>())
            << "the right-click menu offers help";
        ASSERT_EQ(shown.size(), c.menu ? 2u : 1u) << "F1, then the menu's Help row";
        for (Shown const& s : shown)
        {
            EXPECT_EQ(s.caption, "Help");
            EXPECT_NE(s.document.find("<p><s/>" + help), std::string::npos) << s.document;
        }
    }
    // Each command has a text of its own; A and B differ only in their names.
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t k = i + 1; k < texts.size(); ++k)
            EXPECT_NE(texts[i], texts[k]);
}

// ---- the manual ----

// The editor's part of the manual as Python's HTML parser reads it: one line per section
// ("section TITLE"), per entry ("entry TITLE | HELP TEXT | PICTURE") and per picture
// ("picture FILE W H"), the texts with their white space folded.
char const* const kReadManual = R"(import sys, os
from html.parser import HTMLParser
from PIL import Image
folder = sys.argv[1]
class Page(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.out, self.stack, self.tag, self.text, self.img = [], [], None, '', None
    def handle_starttag(self, tag, attrs):
        if tag == 'img':
            if self.tag == 'h6':
                self.img = dict(attrs).get('src')
            return
        if tag in ('br', 'meta', 'link', 'hr', 'input'):
            return
        self.stack.append(tag)
        if tag in ('h2', 'h6', 'p'):
            self.tag, self.text = tag, ''
    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.out.append(['unbalanced', tag])
            return
        self.stack.pop()
        text = ' '.join(self.text.split())
        if tag == 'h2':
            self.out.append(['section', text])
        elif tag == 'h6':
            self.out.append(['entry', text, '', self.img])
            self.img = None
        elif tag == 'p' and self.out and self.out[-1][0] == 'entry':
            self.out[-1][2] = text
        if tag == self.tag:
            self.tag = None
    def handle_data(self, data):
        if self.tag:
            self.text += data
page = Page()
with open(os.path.join(folder, 'index.html'), encoding='utf-8') as f:
    page.feed(f.read())
page.close()
if page.stack:
    print('unclosed ' + ' '.join(page.stack))
for line in page.out:
    if line[0] != 'entry':
        print(' '.join(line))
        continue
    print('entry %s | %s | %s' % (line[1], line[2], 'picture' if line[3] else 'none'))
    if line[3]:
        im = Image.open(os.path.join(folder, line[3]))
        print('picture %s %d %d' % (os.path.basename(line[3]), im.size[0], im.size[1]))
)";

// The product over a graph whose macro controls carry names, groups, help and the
// documentation switch, with the editor the test's definition lays out.
class ManualTest : public customfixture::EditorFixture
{
protected:
    bool OpenWith(std::string const& gui, std::string const& macros)
    {
        std::string definition = customfixture::ProductDefinitionText();
        size_t const from = definition.find("<GUI0 ");
        size_t const to = definition.find("</GUI0>");
        if (from == std::string::npos || to == std::string::npos)
            return (error = "the product's definition has no GUI0"), false;
        definition.replace(from, to + 7 - from, gui);
        customfixture::Options o;
        o.definition = definition;
        o.graph = std::string(R"(<Zentravesettings><Plugins>
<Plugin X="0" Y="0" Name="Delay" FullName="Delay 1"/>
<Plugin X="0" Y="1" Name="Limiter" FullName="Limiter 1"/>
</Plugins><MultiParameters>)") + macros + "</MultiParameters></Zentravesettings>";
        o.skins = {"frame_bg_a", "knob_button", "xypad_handle48"};
        return Open(o);
    }
    NControl* Named(std::string const& id)
    {
        for (NControlPlacement const& p : Editor()->placements)
            if (Utf8(p.control->id) == id)
                return p.control;
        return nullptr;
    }
};

// The manual lists the command buttons, then the macro controls' controls by group in the
// order the layout first shows each group (ungrouped ones under "Controls"), each with its
// picture cut out of the window's, its macro control's name and help; a macro control with
// "GenerateDoc" off, a control with "ShowHelp" 0, texts and unknown words are left out.
TEST_F(ManualTest, TheEditorsSectionsListEachControlWithItsNameAndHelp)
{
    std::string const macros = R"(
<MultiParameter0 Name="Drive" Group="Input" Info="Drive pushes the input."/>
<MultiParameter1 Name="Tone" Group="Colour" Info="Tone tilts the sound."/>
<MultiParameter2 Name="Hidden" Group="Input" Info="Not in the manual." GenerateDoc="0"/>
<MultiParameter3 Name="Level &amp; pan" Info="Sets the &lt;b&gt;level&lt;/b&gt;."/>
<MultiParameter4 Name="Character" Group="Colour"/>
<MultiParameter5 Name="Depth" Group="Colour" Info="Depth of the character."/>)";
    std::string const gui = R"(<GUI0 Background="frame_bg_a">
<control target="undo" pos="0,0" size="40,40" image="knob_button"/>
<control target="presetz" pos="50,0" size="40,40" image="knob_button"/>
<control target="panic" pos="100,0" size="40,40" image="knob_button"/>
<control target="1" pos="0,60" size="40,40"/>
<control type="units" target="1" pos="50,60" size="60,20"/>
<control target="2" pos="0,110" size="40,40"/>
<control target="3" pos="50,110" size="40,40"/>
<control target="2" pos="100,110" size="40,40" ShowHelp="0"/>
<control type="text" target="1" pos="150,110" size="40,20"/>
<control target="4" pos="0,160" size="40,40"/>
<control type="xypad" target="5" target2="6" pos="50,160" size="80,80" image="xypad_handle48"/>
</GUI0>)";
    ASSERT_TRUE(OpenWith(gui, macros)) << error;
    NAudioPlugin::NCustomEditor& editor = *Editor();
    tooltest::TempFolder folder("zn_custom_manual");
    NDocumentationGenerator::WriteManual(editor, Text(folder.path));
    tooltest::ToolResult const read = tooltest::RunPython(kReadManual, {folder.path});
    ASSERT_EQ(read.status, 0) << read.output;

    // The cut-out's size is the control's, by its place in the layout.
    auto picture = [&](size_t placed) {
        if (placed >= editor.placements.size())
            return std::string("missing");
        NVector2DT<int> const s = editor.placements[placed].control->GetEffectiveSize();
        return std::to_string(s.x) + " " + std::to_string(s.y);
    };
    std::string const undo = Utf8(Named("undo")->helpMessage);
    std::string const panic = Utf8(Named("panic")->helpMessage);
    auto plain = [](std::string text) {
        // The help as the page shows it: the name tag's span gone, the words kept.
        for (char const* tag : {"<name>", "</name>"})
            for (size_t at; (at = text.find(tag)) != std::string::npos;)
                text.erase(at, std::string(tag).size());
        return text;
    };
    std::vector<std::string> const expected = {
        "section Commands",
        "entry Undo | " + plain(undo) + " | picture",
        "picture Zentrave_undo.png " + picture(0),
        "entry Reset | " + plain(panic) + " | picture",
        "picture Zentrave_panic.png " + picture(2),
        "section Input",
        "entry Drive | Drive pushes the input. | picture",
        "picture Zentrave_1.png " + picture(3),
        "entry Drive | Drive pushes the input. | picture",
        "picture Zentrave_10.png " + picture(4),
        "section Colour",
        "entry Tone | Tone tilts the sound. | picture",
        "picture Zentrave_2.png " + picture(5),
        "entry Character / Depth |  | picture",
        "picture Zentrave_5.png " + picture(10),
        "section Controls",
        "entry Level & pan | Sets the level. | picture",
        "picture Zentrave_4.png " + picture(9),
    };
    std::vector<std::string> lines;
    std::istringstream in(read.output);
    bool inEditor = false;
    for (std::string l; std::getline(in, l);)
    {
        inEditor = inEditor || l == "section Commands";
        if (inEditor)
            lines.push_back(l);
    }
    EXPECT_EQ(lines, expected) << read.output;
}
} // namespace customeditorhelptest
