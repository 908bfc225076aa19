// Help documents: which controls' help texts a window's help collects, in which order and
// with which mark-up, the help keys, and the walk to the window module.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NControl.h"
#include "gui/core/NSTML.h"
#include "gui/core/NWindowManager.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
NStringT<60> S(char const* text)
{
    return NStringT<60>(text);
}

// Expected start of every non-empty document in the cases below.
// TheHelpKeysAreTheNamesWidgetsWrite compares the same text with NControl::HelpInfoTemplate, so a
// change to the template has to be made here too.
std::string const kTemplate = "<tagset name=\"name\"><l1><cred></tagset>"
                              "<tagset name=\"shortcut\"><p><cgreen></tagset>"
                              "<tagset name=\"shortcutnop\"><cgreen></tagset>"
                              "<tagset name=\"control\"><cgreen></tagset>"
                              "<tagset name=\"value\"><cgreen></tagset>"
                              "<tagset name=\"reference\"><cred><i></tagset>"
                              "<tagset name=\"symbol\"><cgreen></tagset>"
                              "<tagset name=\"example\"><i></tagset>"
                              "<tagset name=\"range\"><cgreen></tagset>"
                              "<tagset name=\"module\"><b><cred></tagset>";
// Expected end of a document, but only when at least one sub-control or caption button text was
// listed. A control's own message alone does not bring it.
std::string const kHint = "<p/><p><i><cgreen>Move mouse cursor on a control and press F1 to get detailed info about "
                          "it. If the F1 key is captured by another application, try using Ctrl+F1 or "
                          "Ctrl+H.</cgreen></i>";

// A desktop with one window, under which each case hangs its own controls. The desktop carries the
// module that the test asks for the document.
struct HelpTree
{
    HelpTree()
    {
        desktop.SetA(NControl::kDesktop, true);
        desktop.windowsModule = &module;
        window = new NControl(desktop, S("window"));
    }
    // The destructor body runs before the members are destroyed, so the window goes while its
    // parent desktop still exists. Controls made by Add get no delete of their own here; the tree
    // counts on the window's deletion.
    ~HelpTree() { delete window; }
    // The text goes through SetHelpMessage, and a non-empty one clears kUseParentHelp. A case that
    // wants borrowing must therefore set that attribute after calling Add.
    NControl* Add(NControl& parent, char const* id, char const* help)
    {
        auto* const c = new NControl(parent, S(id));
        c->SetHelpMessage(S(help));
        return c;
    }

    // Declared before the desktop, so it is destroyed after it and the desktop's pointer to it
    // never dangles.
    NWindowsModuleCore module;
    NControl desktop;
    NControl* window = nullptr;
};

struct HelpCase
{
    char const* name;
    // Builds the tree and returns the control help is asked for.
    std::function<NControl*(HelpTree&)> build;
    // The complete expected text; an empty string means that no document is made.
    std::string document;
    // The id of the control that GetHelpDocument reports back, which differs from the one asked
    // about when help is borrowed.
    char const* helpControl;
};

class ControlHelp : public ::testing::TestWithParam<HelpCase>
{
};

// The control's own message is expected as "<p><s/>text", and each listed sub-control as
// "<p><s/><left>text" in the order the controls were added. Texts P, K1 and K2 thus give P, K1, K2
// and then the hint.
std::vector<HelpCase> const kHelpCases = {
    {"APanelWithTwoKnobsListsTheirHelpAfterItsOwnAndAddsTheHint",
     [](HelpTree& t) {
         NControl* const panel = t.Add(*t.window, "panel", "P");
         t.Add(*panel, "k1", "K1");
         t.Add(*panel, "k2", "K2");
         return panel;
     },
     kTemplate + "<p><s/>P<p><s/><left>K1<p><s/><left>K2" + kHint, "panel"},
    {"WithoutSubControlHelpThereIsNoHint", [](HelpTree& t) { return t.Add(*t.window, "panel", "P"); },
     kTemplate + "<p><s/>P", "panel"},
    {"NoHelpAnywhereGivesNoDocument",
     [](HelpTree& t) {
         // Even without a document the panel is still reported as the help control.
         NControl* const panel = t.Add(*t.window, "panel", "");
         t.Add(*panel, "k1", "");
         return panel;
     },
     "", "panel"},
    {"AHiddenKnobIsLeftOut",
     [](HelpTree& t) {
         NControl* const panel = t.Add(*t.window, "panel", "P");
         t.Add(*panel, "k1", "K1")->SetA(NControl::kVisible, false);
         t.Add(*panel, "k2", "K2");
         return panel;
     },
     kTemplate + "<p><s/>P<p><s/><left>K2" + kHint, "panel"},
    {"AKnobInASubPanelCountsOnlyThroughAHelpRoot",
     [](HelpTree& t) {
         NControl* const panel = t.Add(*t.window, "panel", "P");
         NControl* const sub = t.Add(*panel, "sub", "S");
         // The sub-panel is not a help root, so its own S is listed and K1 below it is not.
         t.Add(*sub, "k1", "K1");
         return panel;
     },
     kTemplate + "<p><s/>P<p><s/><left>S" + kHint, "panel"},
    {"AHelpRootGivesItsSubControlsInsteadOfItsOwnMessage",
     [](HelpTree& t) {
         NControl* const panel = t.Add(*t.window, "panel", "P");
         NControl* const sub = t.Add(*panel, "sub", "S");
         // As a help root the sub-panel drops S and puts K1 in its place, ahead of K2, which was
         // added to the panel later.
         sub->SetA(NControl::kHelpRoot, true);
         t.Add(*sub, "k1", "K1");
         t.Add(*panel, "k2", "K2");
         return panel;
     },
     kTemplate + "<p><s/>P<p><s/><left>K1<p><s/><left>K2" + kHint, "panel"},
    {"AHiddenHelpRootHidesItsDescendants",
     [](HelpTree& t) {
         NControl* const panel = t.Add(*t.window, "panel", "P");
         NControl* const sub = t.Add(*panel, "sub", "");
         sub->SetA(NControl::kHelpRoot, true);
         sub->SetA(NControl::kVisible, false);
         // This knob is not hidden itself; its hidden parent keeps it out, and with nothing listed
         // the hint is missing too.
         t.Add(*sub, "k1", "K1");
         return panel;
     },
     kTemplate + "<p><s/>P", "panel"},
    {"SubControlHelpOffLeavesOnlyTheOwnMessage",
     [](HelpTree& t) {
         NControl* const panel = t.Add(*t.window, "panel", "P");
         panel->SetA(NControl::kSubControlHelp, false);
         t.Add(*panel, "k1", "K1");
         return panel;
     },
     kTemplate + "<p><s/>P", "panel"},
    {"SubControlHelpAloneStillMakesADocument",
     [](HelpTree& t) {
         // With an empty own message there is no opening "<p><s/>" paragraph; the listed K1
         // follows the template directly.
         NControl* const panel = t.Add(*t.window, "panel", "");
         t.Add(*panel, "k1", "K1");
         return panel;
     },
     kTemplate + "<p><s/><left>K1" + kHint, "panel"},
    {"AButtonBorrowingHelpShowsTheParentsMessage",
     [](HelpTree& t) {
         NControl* const panel = t.Add(*t.window, "panel", "X");
         // Keeps the panel's sub-controls, here the button itself, out of the document, so that X
         // stands alone.
         panel->SetA(NControl::kSubControlHelp, false);
         NControl* const button = t.Add(*panel, "button", "B");
         button->SetA(NControl::kUseParentHelp, true);
         return button;
     },
     kTemplate + "<p><s/>X", "panel"},
    {"ABorrowingButtonKeepsItsOwnWhenTheParentHasNone",
     [](HelpTree& t) {
         // With nothing to borrow the text falls back to the button's B, yet the reported help
         // control is still the panel.
         NControl* const panel = t.Add(*t.window, "panel", "");
         panel->SetA(NControl::kSubControlHelp, false);
         NControl* const button = t.Add(*panel, "button", "B");
         button->SetA(NControl::kUseParentHelp, true);
         return button;
     },
     kTemplate + "<p><s/>B", "panel"},
    {"BorrowingStopsAtTheWindow",
     [](HelpTree& t) {
         t.window->SetHelpMessage(S("W"));
         // The window is told to borrow as well, but its parent is the desktop, so the walk ends
         // here with W.
         t.window->SetA(NControl::kUseParentHelp, true);
         t.window->SetA(NControl::kSubControlHelp, false);
         NControl* const button = t.Add(*t.window, "button", "");
         button->SetA(NControl::kUseParentHelp, true);
         return button;
     },
     kTemplate + "<p><s/>W", "window"},
    {"CaptionButtonsComeFirstWhenTheyTakePart",
     [](HelpTree& t) {
         NControl* const panel = t.Add(*t.window, "panel", "P");
         // C1 and C4 are listed. C2 lacks the flag and the third button has no text, so both are
         // left out. The u suffixes matter: the braced list needs every pair to have the same
         // type.
         for (auto [help, flags] : {std::pair{"C1", NCaptionButton::kInHelp}, std::pair{"C2", 0u},
                                    std::pair{"", NCaptionButton::kInHelp}, std::pair{"C4", 3u}})
         {
             auto* const b = new NCaptionButton;
             b->help = S(help);
             b->flags = flags;
             panel->captionButtons.Add(b);
         }
         t.Add(*panel, "k1", "K1");
         return panel;
     },
     kTemplate + "<p><s/>P<p><s/><left>C1<p><s/><left>C4<p><s/><left>K1" + kHint, "panel"},
};

TEST_P(ControlHelp, TheDocumentCollectsTheHelpTexts)
{
    HelpTree tree;
    NControl* const asked = GetParam().build(tree);
    // Starts as null so that the assertion below shows the call has set it, even when the document
    // is empty.
    NControl* helpControl = nullptr;
    NStringT<60> const document = tree.module.GetHelpDocument(0, *asked, helpControl);
    EXPECT_EQ(Utf8(document), GetParam().document);
    // An ASSERT rather than an EXPECT, because the next line dereferences the pointer.
    ASSERT_NE(helpControl, nullptr);
    EXPECT_EQ(Utf8(helpControl->id), GetParam().helpControl);
    // The rich-text reader takes every document whole.
    if (document.GetLength() > 0)
    {
        NSTML stml;
        EXPECT_NO_THROW(stml.Load(document));
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, ControlHelp, ::testing::ValuesIn(kHelpCases),
                         [](auto const& p) { return std::string(p.param.name); });

// A help message: a non-empty one clears borrowing and adds the help caption button
// (8); an empty one leaves both.
TEST(ControlHelpMessage, SettingAMessageClearsBorrowingAndAddsTheHelpButton)
{
    NControl desktop;
    desktop.SetA(NControl::kDesktop, true);
    NControl c(desktop, S("c"));
    // 0x17 is 1 + 2 + 4 + 16, so the help button's bit 8 is missing; adding it gives the 0x1F
    // expected below.
    c.standardCaptionButtons = 0x17;
    c.SetA(NControl::kUseParentHelp, true);
    c.SetHelpMessage(S(""));
    EXPECT_TRUE(c.HasA(NControl::kUseParentHelp));
    EXPECT_EQ(c.standardCaptionButtons, 0x17);
    c.SetHelpMessage(S("About"));
    EXPECT_FALSE(c.HasA(NControl::kUseParentHelp));
    EXPECT_EQ(c.standardCaptionButtons, 0x1F);
    EXPECT_EQ(Utf8(c.helpMessage), "About");

    NXmlItem item;
    c.GetHelpInfo(item);
    // The "-" differs from the message, so getting it back would fail the check.
    EXPECT_EQ(Utf8(item.GetAttribute(NControl::HelpInfoInstanceAttribute, S("-"))), "About");
}

// The help keys of a help-information item, as the widgets write them.
TEST(ControlHelpMessage, TheHelpKeysAreTheNamesWidgetsWrite)
{
    // Compared with plain literals on purpose of the check: a renamed key fails here instead of
    // silently no longer matching what widgets write.
    EXPECT_EQ(Utf8(NControl::HelpInfoInstanceAttribute.GetString()), "info");
    EXPECT_EQ(Utf8(NControl::HelpInfoControlName.GetString()), "controlname");
    EXPECT_EQ(Utf8(NControl::HelpInfoControlAttribute.GetString()), "control");
    EXPECT_EQ(Utf8(NControl::HelpInfoControlItemElement), "controlitem");
    EXPECT_EQ(Utf8(NControl::HelpInfoTemplate), kTemplate);
}

// DoHelp goes to the outermost window's module, for the control asked about; a null
// control asks nothing.
TEST(ControlHelpMessage, DoHelpAsksTheOutermostWindowsModule)
{
    // Logs each request as id and reason, such as "knob 0", instead of showing help.
    struct Recorder : NWindowsModuleCore
    {
        void DoHelp(NControl& c, int reason) override { asked.push_back(Utf8(c.id) + " " + std::to_string(reason)); }
        std::vector<std::string> asked;
    };
    Recorder module;
    Recorder other;
    NControl desktop;
    desktop.SetA(NControl::kDesktop, true);
    // Only the desktop is given this module directly; the request must still arrive here.
    desktop.windowsModule = &module;
    auto* const window = new NControl(desktop, S("window"));
    auto* const knob = new NControl(*window, S("knob"));
    // A module set on the knob itself must be passed over, which is why its log has to stay empty.
    knob->windowsModule = &other;
    knob->DoHelp(0, knob);
    // Leaves no entry, so the log still holds just the one from the call before.
    knob->DoHelp(0, nullptr);
    EXPECT_EQ(module.asked, std::vector<std::string>{"knob 0"});
    EXPECT_TRUE(other.asked.empty());
    delete window;
}
} // namespace
