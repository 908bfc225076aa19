// The common definition reader: its 39 attributes read from text documents in their
// order, the re-initialisation rule it drives, the client-layout and font setters, and a
// window read from a document, painted by the plain style and shown on an X server.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/core/NControl.h"
#include "gui/styles/NPlainStyle.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/loader/NLoaderTestSupport.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

using loadertest::ParseXml;
using loadertest::ScopedTestLoader;
using loadertest::TestPanel;
using loadertest::Utf8;

namespace
{
// A window with one sub-control "c", neither initialised.
struct Tree
{
    // The desktop flag is set before the window is built on it. The sub-control then gets the
    // window as its parent, and Tree keeps only a plain pointer to it.
    Tree()
    {
        desktop.SetA(NControl::kDesktop, true);
        window = std::make_unique<TestPanel>(desktop, NStringT<60>("w"));
        control = new TestPanel(*window, NStringT<60>("c"));
    }
    // Members are destroyed in reverse order, so the desktop, declared first, outlives the window
    // that has it as its parent.
    NControl desktop;
    std::unique_ptr<TestPanel> window;
    TestPanel* control;
};

// One character per flag lets the table join several flags into one string, where a wrong flag
// shows by its position.
std::string Bit(bool on)
{
    return on ? "1" : "0";
}
// The channels are written in decimal as red, green, blue, alpha, so "FF000080" is expected as
// "255 0 0 128".
std::string Color(NColor c)
{
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " + std::to_string(c.a);
}

// One row of the table: prepare the control, load an element with the given attributes, turn the
// resulting state into text and compare that with the expected text.
struct AttributeCase
{
    char const* name;
    // This text is pasted into the element as it stands, so it has to be well-formed XML
    // attributes with their quotes. An empty one gives an element without attributes.
    char const* attributes;
    // Runs before the load. Rows use it to move the control away from the expected result, so that
    // a reader which ignores the attribute cannot pass by luck.
    std::function<void(TestPanel&)> before;
    std::function<std::string(TestPanel&)> read;
    char const* expected;
};

// Stands in for rows that need no preparation. An empty std::function would throw when the test
// calls it.
void Nothing(TestPanel&)
{
}

using C = NControl;
// Many rows come in pairs that separate an absent attribute from an unreadable one: without
// controltype the control keeps 4, while the unknown "dial" gives 2. For tabstop, 3 counts as on
// and both 2 and "true" as off. In colorize the digits end at the first character that is not
// hexadecimal, so "#FF0000" yields no digits and gives opaque black.
AttributeCase const kAttributes[] = {
    {"IdAbsentKeepsTheID", "", Nothing, [](TestPanel& c) { return Utf8(c.id); }, "c"},
    {"Id", R"(id="knob1")", Nothing, [](TestPanel& c) { return Utf8(c.id); }, "knob1"},
    {"VisibleZeroHides", R"(visible="0")", Nothing, [](TestPanel& c) { return Bit(c.HasA(C::kVisible)); }, "0"},
    {"ControlTypeAbsentKeepsControl", "", Nothing, [](TestPanel& c) { return std::to_string(c.controlType); }, "4"},
    {"ControlTypeEmptyGivesWindow", R"(controltype="")", Nothing,
     [](TestPanel& c) { return std::to_string(c.controlType); }, "2"},
    {"ControlTypeUnknownGivesWindow", R"(controltype="dial")", Nothing,
     [](TestPanel& c) { return std::to_string(c.controlType); }, "2"},
    {"ControlTypeIgnoresCase", R"(controltype="WINDOW")", Nothing,
     [](TestPanel& c) { return std::to_string(c.controlType); }, "2"},
    {"ControlTypeKnob", R"(controltype="Knob")", Nothing, [](TestPanel& c) { return std::to_string(c.controlType); },
     "14"},
    {"EnabledZeroDisables", R"(enabled="0")", Nothing, [](TestPanel& c) { return Bit(c.HasA(C::kEnabled)); }, "0"},
    {"TabStopTwoIsFalse", R"(tabstop="2")", Nothing, [](TestPanel& c) { return Bit(c.HasA(C::kTabStop)); }, "0"},
    {"TabStopTextIsFalse", R"(tabstop="true")", Nothing, [](TestPanel& c) { return Bit(c.HasA(C::kTabStop)); }, "0"},
    {"TabStopThreeIsTrue", R"(tabstop="3")", [](TestPanel& c) { c.SetA(C::kTabStop, false); },
     [](TestPanel& c) { return Bit(c.HasA(C::kTabStop)); }, "1"},
    {"FontIgnoresCase", R"(font="BOLD")", Nothing, [](TestPanel& c) { return std::to_string(c.font); }, "1"},
    {"FontUnknownGivesNormal", R"(font="huge")", [](TestPanel& c) { c.font = NStdFont::kSmall; },
     [](TestPanel& c) { return std::to_string(c.font); }, "0"},
    {"ColorizeSixDigitsIsOpaque", R"(colorize="FF0000")", Nothing, [](TestPanel& c) { return Color(c.colorize); },
     "255 0 0 255"},
    {"ColorizeEightDigitsCarryAlpha", R"(colorize="FF000080")", Nothing, [](TestPanel& c) { return Color(c.colorize); },
     "255 0 0 128"},
    {"ColorizeNumberSignStopsTheDigits", R"(colorize="#FF0000")", Nothing,
     [](TestPanel& c) { return Color(c.colorize); }, "0 0 0 255"},
    {"PositionStopsAtTheFirstNonDigit", R"(posx="-12abc" posy="7")", Nothing,
     [](TestPanel& c) { return std::to_string(c.position.x) + " " + std::to_string(c.position.y); }, "-12 7"},
    {"SizeOfLettersIsZero", R"(sizex="abc" sizey="30")", [](TestPanel& c) { c.size = NVector2DT<int>(5, 5); },
     [](TestPanel& c) { return std::to_string(c.size.x) + " " + std::to_string(c.size.y); }, "0 30"},
    {"MinimalClientSize", R"(minclientsizex="11" minclientsizey="12")", Nothing,
     [](TestPanel& c) { return std::to_string(c.minimalClientSize.x) + " " + std::to_string(c.minimalClientSize.y); },
     "11 12"},
    {"AutoDetectSetsBothDirections", R"(autodetectminimalsize="0")", Nothing,
     [](TestPanel& c) { return Bit(c.HasA(C::kAutoDetectMinimalSizeX)) + Bit(c.HasA(C::kAutoDetectMinimalSizeY)); },
     "00"},
    {"OverlayPlasticCollapsable", R"(overlaycontrol="1" plastic="1" plasticadaptsize="1" collapsable="1")", Nothing,
     [](TestPanel& c) {
         // Each attribute drives one flag, and the flags are joined in the order of the
         // attributes: a result of 1101 would mean that kPlasticAdaptSize stayed off.
         return Bit(c.HasA(C::kOverlayControl)) + Bit(c.HasA(C::kPlastic)) + Bit(c.HasA(C::kPlasticAdaptSize)) +
                Bit(c.HasA(C::kCollapsable));
     },
     "1111"},
    {"CollapsedChangesTheState", R"(collapsed="1")", Nothing,
     [](TestPanel& c) { return Bit(c.IsCollapsed()) + std::to_string(c.collapsedChanges); }, "11"},
    {"CollapsedEqualToTheStateChangesNothing", R"(collapsed="0")", Nothing,
     [](TestPanel& c) { return Bit(c.IsCollapsed()) + std::to_string(c.collapsedChanges); }, "00"},
    {"LayoutRatiosAndBorders", R"(layoutratiox="0" layoutratioy="50" layoutborderx="3" layoutbordery="4")", Nothing,
     [](TestPanel& c) {
         // A ratio of 0 is stored as a value of its own and not treated as an absent attribute.
         return std::to_string(c.layoutRatio.x) + " " + std::to_string(c.layoutRatio.y) + " " +
                std::to_string(c.layoutBorder.x) + " " + std::to_string(c.layoutBorder.y);
     },
     "0 50 3 4"},
    {"ClientLayoutOneMakesItTheParentsClient", R"(clientlayout="1")", Nothing,
     [](TestPanel& c) { return Bit(c.GetParent()->clientLayoutChild == &c) + Bit(c.HasA(C::kClientLayoutChild)); },
     "11"},
    {"ClientLayoutZeroDoesNothing", R"(clientlayout="0")", Nothing,
     [](TestPanel& c) { return Bit(c.GetParent()->clientLayoutChild == &c); }, "0"},
    {"PlacementAbsentKeepsLeftCenter", "", Nothing, [](TestPanel& c) { return std::to_string(c.layoutPlacement); },
     "1"},
    {"PlacementUnknownGivesCenterCenter", R"(layoutplacement="middle")", Nothing,
     [](TestPanel& c) { return std::to_string(c.layoutPlacement); }, "0"},
    {"PlacementRightBottom", R"(layoutplacement="Right,Bottom")", Nothing,
     [](TestPanel& c) { return std::to_string(c.layoutPlacement); }, "10"},
    {"SaveRatios", R"(layoutsaveratiox="1" layoutsaveratioy="1")", Nothing,
     [](TestPanel& c) { return Bit(c.HasA(C::kLayoutSaveRatioX)) + Bit(c.HasA(C::kLayoutSaveRatioY)); }, "11"},
    {"CaptionIsNormal", R"(caption="Hello")", Nothing,
     [](TestPanel& c) { return Utf8(c.captionText) + " " + std::to_string(c.captionType); }, "Hello 2"},
    {"CaptionTypeAfterCaption", R"(caption="Hello" captiontype="LARGE")", Nothing,
     [](TestPanel& c) { return std::to_string(c.captionType); }, "3"},
    {"CaptionTypeUnknownGivesNone", R"(captiontype="huge")", [](TestPanel& c) { c.captionType = NCaptionType::kSmall; },
     [](TestPanel& c) { return std::to_string(c.captionType); }, "0"},
    {"ShowHelpAbsentAddsTheHelpButton", "", [](TestPanel& c) { c.standardCaptionButtons = 0x17; },
     [](TestPanel& c) { return std::to_string(c.standardCaptionButtons); }, "31"},
    {"ShowHelpZeroLeavesTheSetWithout", R"(showhelp="0")", [](TestPanel& c) { c.standardCaptionButtons = 0x17; },
     [](TestPanel& c) { return std::to_string(c.standardCaptionButtons); }, "23"},
    {"ShowHelpZeroLeavesTheButtonThere", R"(showhelp="0")", Nothing,
     [](TestPanel& c) { return std::to_string(c.standardCaptionButtons); }, "31"},
    {"EmptyHelpChangesNeitherFlagNorSet", R"(showhelp="0" help="")",
     [](TestPanel& c) {
         // The help button is the bit 0x08. The value 0x17 lacks it, so 23 in the result means it
         // was not added and 31 means it was. This row also needs showhelp="0", because an absent
         // showhelp adds the button by itself.
         c.standardCaptionButtons = 0x17;
         // The old message is there to be replaced: the empty brackets in the expected text show
         // that the message is still assigned.
         c.helpMessage = NStringT<60>("old");
         c.SetA(C::kUseParentHelp, true);
     },
     [](TestPanel& c) {
         // The brackets keep an empty message visible in the joined text.
         return "[" + Utf8(c.helpMessage) + "] " + Bit(c.HasA(C::kUseParentHelp)) + " " +
                std::to_string(c.standardCaptionButtons);
     },
     "[] 1 23"},
    {"HelpClearsUseParentHelpAndAddsTheButton", R"(showhelp="0" help="Turn it")",
     [](TestPanel& c) {
         // With showhelp="0" in the attributes and the bit missing here, the button in the result
         // can only come from the help text.
         c.standardCaptionButtons = 0x17;
         // The flag starts on so that its clearing by a help text can be seen. The next row sets
         // it again through useparenthelp, which works only if that attribute is read after help.
         c.SetA(C::kUseParentHelp, true);
     },
     [](TestPanel& c) {
         return Utf8(c.helpMessage) + " " + Bit(c.HasA(C::kUseParentHelp)) + " " +
                std::to_string(c.standardCaptionButtons);
     },
     "Turn it 0 31"},
    {"UseParentHelpIsReadAfterHelp", R"(help="Turn it" useparenthelp="1")", Nothing,
     [](TestPanel& c) { return Bit(c.HasA(C::kUseParentHelp)); }, "1"},
    {"WindowFlagsOff",
     R"(closeonescape="0" movetoscreencenter="0" autosavestate="0" savewindowpos="0" savewindowsize="0" enablesavestate="0" savesubcontrolstate="0")",
     Nothing,
     [](TestPanel& c) {
         // The close-on-escape flag is kept in the first flag word and the other six in the
         // second, hence the mix of HasA and HasB. The order follows the attributes in the row.
         return Bit(c.HasA(C::kCloseOnEscape)) + Bit(c.HasB(C::kMoveToScreenCenter)) + Bit(c.HasB(C::kAutoSaveState)) +
                Bit(c.HasB(C::kSaveWindowPos)) + Bit(c.HasB(C::kSaveWindowSize)) + Bit(c.HasB(C::kEnableSaveState)) +
                Bit(c.HasB(C::kSaveSubControlState));
     },
     "0000000"},
    {"WindowFlagsOn",
     R"(closeonescape="1" movetoscreencenter="1" autosavestate="1" savewindowpos="1" savewindowsize="1" enablesavestate="1" savesubcontrolstate="1")",
     [](TestPanel& c) {
         // Clearing the whole second word and then the one flag in the first makes sure that each
         // 1 in the result was set by its attribute.
         c.flagsB = 0;
         c.SetA(C::kCloseOnEscape, false);
     },
     [](TestPanel& c) {
         return Bit(c.HasA(C::kCloseOnEscape)) + Bit(c.HasB(C::kMoveToScreenCenter)) + Bit(c.HasB(C::kAutoSaveState)) +
                Bit(c.HasB(C::kSaveWindowPos)) + Bit(c.HasB(C::kSaveWindowSize)) + Bit(c.HasB(C::kEnableSaveState)) +
                Bit(c.HasB(C::kSaveSubControlState));
     },
     "1111111"},
};

// The fixture holds no state. The test body builds a new loader and a new tree for each row, so no
// row can influence another.
class NControlDefinitionAttributes : public ::testing::TestWithParam<AttributeCase>
{
};

TEST_P(NControlDefinitionAttributes, ReadsTheAttributeIntoTheControl)
{
    // Declared first and therefore destroyed last, so the test loader is in place for the whole
    // life of the tree.
    ScopedTestLoader scoped;
    Tree t;
    // Preparation has to come before the load; run after it, it would overwrite what the
    // attributes had set.
    GetParam().before(*t.control);
    // The blank after the element name separates it from the attributes and is harmless when there
    // are none.
    std::unique_ptr<NXmlItem> const item = ParseXml(std::string("<control ") + GetParam().attributes + "/>");
    t.control->LoadDefinition(*item);
    // The left side is a std::string, so this compares the characters and not two pointers.
    EXPECT_EQ(GetParam().read(*t.control), GetParam().expected);
}
// The row's name becomes part of the test name. GoogleTest requires such names to be unique and
// made of letters, digits and underscores, which a new row has to respect.
INSTANTIATE_TEST_SUITE_P(Table, NControlDefinitionAttributes, ::testing::ValuesIn(kAttributes),
                         [](auto const& p) { return std::string(p.param.name); });

TEST(NControlDefinitionTest, AnElementWithoutAttributesOnlyAddsTheHelpButton)
{
    ScopedTestLoader scoped;
    Tree t;
    TestPanel& c = *t.control;
    // The set starts without the 0x08 bit, so the one change this element makes is visible.
    c.standardCaptionButtons = 0x17;
    // The flags are recorded just before the load and compared as whole words, so a change to any
    // flag is caught, including flags this test does not name.
    uint64_t const a = c.flagsA;
    uint32_t const b = c.flagsB;
    NColor const colorize = c.colorize;
    // The parsed item is a temporary that lives until the end of this statement, long enough for
    // the whole load.
    c.LoadDefinition(*ParseXml("<control/>"));
    EXPECT_EQ(c.flagsA, a);
    EXPECT_EQ(c.flagsB, b);
    // 0x17 with the help bit 0x08 added is 0x1F, because an absent showhelp counts as on.
    EXPECT_EQ(c.standardCaptionButtons, 0x1F);
    EXPECT_EQ(Utf8(c.id), "c");
    EXPECT_EQ(c.controlType, NControlType::kControl);
    EXPECT_EQ(c.font, NStdFont::kNormal);
    EXPECT_EQ(Color(c.colorize), Color(colorize));
    EXPECT_EQ(c.layoutPlacement, 1);
    EXPECT_EQ(c.layoutRatio.x + c.layoutRatio.y, 200);
    EXPECT_EQ(c.captionType, NCaptionType::kNone);
    EXPECT_EQ(c.helpMessage.GetLength(), 0);
    EXPECT_EQ(t.window->clientLayoutChild, nullptr);
    EXPECT_EQ(c.GetSubControlCount(), 0);
}

// "captiontype" runs Initialize: nothing before the window's first initialisation; then
// the window initialises again (and repaints whole), and another control is repainted and re-initialised
// only while visible.
TEST(NControlDefinitionTest, CaptionTypeReinitialisesByTheWindowsState)
{
    // Each row combines three conditions with the number of calls they should cause. The measuring
    // count is read from the window and the other two from the control that was loaded, which in
    // the window rows is the same object.
    struct Case
    {
        char const* name;
        bool windowUp, onWindow, visible;
        int measured, invalidated, initialized;
    };
    Case const cases[] = {
        {"BeforeFirstInitialisation", false, false, true, 0, 0, 0},
        {"WindowBeforeFirstInitialisation", false, true, true, 0, 0, 0},
        {"WindowAfter", true, true, true, 1, 1, 1},
        {"VisibleControlAfter", true, false, true, 0, 1, 1},
        {"HiddenControlAfter", true, false, false, 0, 0, 0},
    };
    ScopedTestLoader scoped;
    for (Case const& k : cases)
    {
        SCOPED_TRACE(k.name);
        Tree t;
        // The flag is set by hand, so the state after a first initialisation can be tested without
        // a window system.
        t.window->SetA(NControl::kFirstInitialized, k.windowUp);
        // The reference selects which control gets the attribute; the window's own flag set above
        // decides whether anything may run.
        TestPanel& target = k.onWindow ? *t.window : *t.control;
        // Visibility is set in every row, and the last two rows differ only in it: the visible
        // control is repainted and initialised once, the hidden one not at all.
        target.SetA(NControl::kVisible, k.visible);
        target.SetA(NControl::kStyleInitialized, false);
        target.LoadDefinition(*ParseXml(R"(<control captiontype="small"/>)"));
        // The type itself is stored in each case, including those where nothing is measured,
        // repainted or initialised.
        EXPECT_EQ(target.captionType, NCaptionType::kSmall);
        EXPECT_EQ(t.window->measured, k.measured);
        EXPECT_EQ(target.invalidated, k.invalidated);
        EXPECT_EQ(target.initialized, k.initialized);
    }
}

TEST(NControlDefinitionTest, FontNeitherRepaintsNorRelaysOut)
{
    ScopedTestLoader scoped;
    Tree t;
    // In this window state a new caption type makes a visible control repaint and initialise, as
    // the test above shows. The font must not do so.
    t.window->SetA(NControl::kFirstInitialized, true);
    t.control->SetA(NControl::kStyleInitialized, false);
    t.control->LoadDefinition(*ParseXml(R"(<control font="large2"/>)"));
    EXPECT_EQ(t.control->font, NStdFont::kLarge2);
    // The same rule is checked on both ways to the font, the attribute and the setter.
    t.control->SetFont(NStdFont::kItalic);
    EXPECT_EQ(t.control->font, NStdFont::kItalic);
    // The counters only count up from 0, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(t.control->invalidated + t.control->initialized + t.window->measured, 0);
}

TEST(NControlDefinitionTest, ClientLayoutMovesTheMarkAndNullOnlyClears)
{
    Tree t;
    NControl* second = new TestPanel(*t.window, NStringT<60>("d"));
    NControl& w = *t.window;
    // The relation is kept in two places, the parent's pointer and the child's flag, and the steps
    // below check that they move together.
    w.SetClientLayout(t.control);
    EXPECT_TRUE(t.control->HasA(NControl::kClientLayoutChild));
    w.SetClientLayout(second);
    EXPECT_FALSE(t.control->HasA(NControl::kClientLayoutChild)) << "the first loses its mark";
    EXPECT_TRUE(second->HasA(NControl::kClientLayoutChild));
    // Setting the same child again is the case where order matters: a setter that marks the new
    // child and then clears the previous one would remove the mark it had just set.
    w.SetClientLayout(second);
    EXPECT_EQ(w.clientLayoutChild, second);
    EXPECT_TRUE(second->HasA(NControl::kClientLayoutChild)) << "the current one again changes nothing";
    // Null leaves the parent without a client child and takes the mark from the previous one, so
    // no flag is left behind without a pointer.
    w.SetClientLayout(nullptr);
    EXPECT_EQ(w.clientLayoutChild, nullptr);
    EXPECT_FALSE(second->HasA(NControl::kClientLayoutChild));
}

// ---- what a person sees ----

constexpr int kW = 120, kH = 80;

// The text starts with the XML declaration directly after the opening bracket, since nothing may
// come before it in a document. Panel "a" covers columns 10 to 49 and rows 8 to 37, and "b" covers
// columns 60 to 109 and rows 20 to 64. The hidden panel overlaps neither, so painting it by
// mistake would show on the window's fill.
char const* const kWindowDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<window controltype="window">
  <panel id="a" posx="10" posy="8" sizex="40" sizey="30" colorize="C03020"/>
  <panel id="b" posx="60" posy="20" sizex="50" sizey="45" colorize="2080E0"/>
  <panel id="hidden" visible="0" posx="30" posy="40" sizex="30" sizey="20" colorize="30D040"/>
</window>
)";

// The rectangles those attributes give, inclusive, over the plain style's window fill.
std::vector<std::string> ExpectedRectangles()
{
    // The fill is taken from the style's own table, so changing that colour does not break the
    // test.
    NColor const w = NPlainStyle::Fills[NControlType::kWindow];
    // Each rectangle takes eight numbers: left, top, right, bottom, then red, green, blue and
    // alpha. They go from back to front, the window before its panels. The hidden panel is left
    // out on purpose, so the expected picture has only the fill in its place.
    std::vector<int> const v = {0,    0,    kW - 1, kH - 1, w.r, w.g, w.b, 255, 10,   8,    49,   37,
                                0xC0, 0x30, 0x20,   255,    60,  20,  109, 64,  0x20, 0x80, 0xE0, 255};
    std::vector<std::string> out;
    // The numbers travel as command-line arguments, so 0xC0 is passed as "192".
    for (int x : v)
        out.push_back(std::to_string(x));
    return out;
}

// The document is loaded into a window, painted into the back buffer of a scripted window system
// and saved as raw pixels. A Python script then receives the pixels and the expected rectangles,
// and its exit status decides the test.
TEST(NControlDefinitionTest, TheServerShowsAWindowReadFromADocument)
{
    ScopedTestLoader scoped;
    guitest::ScriptedWindowSystem system;
    // The window list is given the address of the system, so the system is declared first and
    // destroyed after it.
    NWindows windows(&system);
    NWindowsModule module;
    auto window = std::make_unique<NControl>(*module.desktop, NStringT<60>("w"));
    window->LoadDefinition(*ParseXml(kWindowDocument));
    // The hidden panel is a sub-control too, so it counts among the three; visibility affects
    // painting, not creation.
    ASSERT_EQ(window->GetSubControlCount(), 3);
    window->hitRect = NRectT<int>(0, 0, kW - 1, kH - 1);
    system.MakeWindow(*window, NVector2DT<int>(kW, kH), true);
    // Set by hand after the window exists, in place of the first initialisation that would
    // normally set it.
    window->SetA(NControl::kFirstInitialized, true);
    // No layout runs yet: each control sits where its attributes put it.
    for (int i = 0; i < window->GetSubControlCount(); ++i)
    {
        NControl& c = *window->GetSubControl(i);
        // The position can serve as the origin in the window only because these panels are direct
        // children of it; a deeper control would need its parent's origin added.
        c.originInWindow = c.position;
        // The rectangle is relative to the control and inclusive, so a size of 40 x 30 becomes 0
        // to 39 and 0 to 29.
        c.hitRect = NRectT<int>(0, 0, c.size.x - 1, c.size.y - 1);
    }
    window->PerformPaintDispatch();
    // This refers to the buffer held by the window system and is not a copy, so it has to be used
    // before the window is reported as destroyed below.
    NBitmap& back = system.Get(*window).backBuffer;
    // The width is checked before the write, which takes kW x kH x 4 = 38400 bytes straight from
    // the pixels.
    ASSERT_EQ(back.width, kW);
    tooltest::TempFolder folder("zn_definition_display");
    std::string const rgba = folder.path + "/painted.rgba";
    // The file is bare pixels, four bytes each and without a header, which is why the width and
    // height are also passed to the script.
    tooltest::WriteFile(rgba, back.GetPixels(), size_t(kW * kH * 4));
    // The script reads its arguments by position: pixel file, width, height, working folder and
    // then eight numbers per rectangle. A change in this order has to be made on both sides.
    std::vector<std::string> argv = {tooltest::kPython,
                                     zntest::SourceDir() + "/tests/gui/styles/plain_display_check.py",
                                     rgba,
                                     std::to_string(kW),
                                     std::to_string(kH),
                                     folder.path};
    for (std::string const& v : ExpectedRectangles())
        argv.push_back(v);
    tooltest::ToolResult const r = tooltest::CaptureTool(argv);
    // The window is reported as destroyed before the result is checked, because a failing ASSERT
    // returns from the test at once and would skip this call.
    windows.NotifyDestroyControl(*window);
    // Exit code 77 is how the script says that its tools are missing. It gets its own message and
    // fails the test, so a machine without them does not pass unnoticed. The exit code has meaning
    // only after a normal exit, hence the WIFEXITED check first.
    ASSERT_FALSE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 77) << "Xvfb and ImageMagick are needed: " << r.output;
    // This is the raw wait status: 0 means a normal exit with code 0, so a script ended by a
    // signal fails here as well.
    EXPECT_EQ(r.status, 0) << r.output;
}
} // namespace
