// The control tree: construction under a desktop, identifiers, sorting, visibility,
// enabling, collapsing, container types, partial destruction, style changes, copies and
// the order in which a tree is taken apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "base/events/NEventProcessor.h"
#include "gui/core/NControl.h"
#include "gui/core/NLayout.h"
#include "gui/core/NStyle.h"
#include "tests/base/core/NCoreTestUtil.h"
#include "tests/gui/core/NBothWindowSystems.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/core/NStubStyle.h"
#include "gui/core/NWindowManager.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
// Identifiers and texts are passed as NStringT<60> throughout the tests, so this saves spelling
// the type out at each call.
NStringT<60> S(char const* text)
{
    return NStringT<60>(text);
}

// Writes the controls whose OnDestroy ran into a trace.
struct DestroyListener : NEventTarget
{
    // The trace pointer is read without a null test, so a test must set it before the first event
    // reaches this listener.
    void On(NOnNotifyParams& p) { trace->push_back("OnDestroy " + Narrow(p.GetControl()->id)); }
    std::vector<std::string>* trace = nullptr;
};

// A control that writes its focus changes and BeforeDestruction into a shared trace.
class Traced : public NControl
{
public:
    // The trace and the listener are only pointed at, and tearing a tree down still writes through
    // both. Tests therefore declare them before the root control, so that they are destroyed after
    // it. Without a listener the control writes no OnDestroy line.
    Traced(NControl& parent_, char const* name, std::vector<std::string>* trace_, DestroyListener* listener = nullptr)
        : NControl(parent_, S(name)), trace(trace_)
    {
        if (listener != nullptr)
            OnDestroy.Add(listener, &DestroyListener::On);
    }
    // The parent's teardown calls this for its direct children while they are still complete
    // objects, so the override is reached. A control that is deleted directly gets no such call:
    // DestructionOrder expects "before a" but no "before t".
    void BeforeDestruction() override
    {
        if (trace != nullptr)
            trace->push_back("before " + Narrow(id));
    }
    // Only focus and hidden events leave a line; every event, traced or not, is answered with 0.
    int Event(NSystemEventParams const& e) override
    {
        if (trace != nullptr &&
            (e.type == NSystemEventParams::kFocusReceived || e.type == NSystemEventParams::kFocusLost))
            trace->push_back((e.type == NSystemEventParams::kFocusReceived ? "focus " : "blur ") + Narrow(id));
        if (trace != nullptr && e.type == NSystemEventParams::kHidden)
            trace->push_back("hidden " + Narrow(id));
        return 0;
    }

    std::vector<std::string>* trace;
};

// A style that counts what the tree tells it.
class CountingStyle : public guitest::StubStyle
{
public:
    // Called once for each control that leaves the style, so the counter equals the size of the
    // subtree that changed style.
    void DestroyControl(NControl&) override { ++destroyed; }
    int destroyed = 0;
};

// Hands a test's style to every window that has none of its own. With defaultStyle left null such
// a window has no style at all.
class ModuleWithStyle : public NWindowsModuleCore
{
public:
    NStyle* GetDefaultStyle() override { return defaultStyle; }
    NStyle* defaultStyle = nullptr;
};

// A root marked as the desktop. Controls constructed under it become windows with a null parent
// and are not listed as its sub-controls, so the desktop does not delete them: a test deletes its
// heap windows itself.
struct Desktop
{
    Desktop() { desktop.SetA(NControl::kDesktop, true); }
    NControl desktop;
};

TEST(ControlTree, FlagDefaults)
{
    NControl c;
    // The whole of word A is compared, so a change to any default bit shows up here. In word B the
    // bit for closing modal windows is masked out on both sides, because its value comes from a
    // process-wide setting and not from a fixed default.
    EXPECT_EQ(c.flagsA, 0x016A2301C0C0120EULL);
    EXPECT_EQ(c.flagsB & ~(1u << NControl::kCloseModalOnDeactivation), 0x0F51F803U & ~(1u << 19));
    EXPECT_EQ(Narrow(c.id), "IDNotDefined");
    EXPECT_EQ(c.maximalSize, NVector2DT<int>(0x7FFFFFFF, 0x7FFFFFFF));
    EXPECT_EQ(c.layoutRatio, NVector2DT<int>(100, 100));
    EXPECT_EQ(c.resizingBorder, 24);
    EXPECT_EQ(c.controlType, NControlType::kControl);
    EXPECT_EQ(c.standardCaptionButtons, 0x1F);
}

TEST(ControlTree, TheGlobalSettingGivesWordBBit19)
{
    // The setting is a static shared by all tests, so its value is kept and put back.
    bool const saved = NControl::CloseModalWindowsOnDeactivation;
    NControl::CloseModalWindowsOnDeactivation = false;
    NControl off;
    NControl::CloseModalWindowsOnDeactivation = true;
    NControl on;
    // Each control took the setting over when it was constructed, so restoring it here changes
    // neither off nor on.
    NControl::CloseModalWindowsOnDeactivation = saved;
    EXPECT_FALSE(off.HasB(NControl::kCloseModalOnDeactivation));
    EXPECT_TRUE(on.HasB(NControl::kCloseModalOnDeactivation));
}

TEST(ControlTree, UnderTheDesktopAControlIsItsOwnWindow)
{
    Desktop d;
    auto* const window = new NControl(d.desktop, S("w"));
    EXPECT_TRUE(window->IsTopLevel());
    // The desktop was passed as the parent, yet the window reports none: being top level and
    // having a parent exclude each other.
    EXPECT_EQ(window->GetParent(), nullptr);
    EXPECT_EQ(d.desktop.GetSubControlCount(), 0);
    NControl* const child = new NControl(*window, S("c"));
    EXPECT_EQ(child->GetTopLevel(), window);
    EXPECT_EQ(window->GetSubControlCount(), 1);
    // The child is owned by the window and goes with it, so it needs no delete of its own.
    delete window;
    EXPECT_EQ(d.desktop.GetSubControlCount(), 0);
}

TEST(ControlTree, CompoundIDsSkipUnnamedControlsAndCutEachPart)
{
    NControl a;
    a.id = S("a");
    // An empty identifier adds neither a part nor a separator, so "a", "", "b", "c" gives "a_b_c"
    // and not "a__b_c".
    NControl* const panel = new NControl(a, S(""));
    NControl* const b = new NControl(*panel, S("b"));
    NControl* const c = new NControl(*b, S("c"));
    EXPECT_EQ(Narrow(c->GetCompoundID(56)), "a_b_c");
    std::string const longName(70, 'x');
    NControl* const d = new NControl(*c, NStringT<60>(longName.c_str()));
    // The limit of 56 applies to each part and not to the whole: "a_b_c_" has 6 characters and the
    // cut name 56, which makes 62 in all.
    EXPECT_EQ(Narrow(d->GetCompoundID(56)), "a_b_c_" + std::string(56, 'x'));
    // The total counts all levels below a (panel, b, c and d) but not a itself.
    EXPECT_EQ(a.GetSubControlTotalCount(), 4);
}

TEST(ControlTree, SortingIsStable)
{
    NControl parent;
    // Two children share the index 3, which is what tests stability. The sorted order is -1, 0, 3,
    // 3, so children 1 and 3 come first, then 0 before 2 as they were created. Negative indices
    // sort before the default ones.
    int8_t const indices[4] = {3, -1, 3, 0};
    NControl* children[4];
    for (int i = 0; i < 4; ++i)
    {
        children[i] = new NControl(parent, S("c"));
        children[i]->sortIndex = indices[i];
    }
    parent.SortBySortIndex();
    NControl* const expected[4] = {children[1], children[3], children[0], children[2]};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(parent.GetSubControl(i), expected[i]) << i;
}

TEST(ControlTree, TheChainIsAPreOrderRing)
{
    NControl top;
    NControl* const a = new NControl(top, S("a"));
    NControl* const a1 = new NControl(*a, S("a1"));
    NControl* const b = new NControl(top, S("b"));
    // The links are checked only after this explicit rebuild, which walks the tree parent first:
    // top, a, a1, b.
    top.ActualiseControlChain();
    NControl* const order[4] = {&top, a, a1, b};
    for (int i = 0; i < 4; ++i)
    {
        // The modulo closes the ring: for i = 3 the successor is order[0], so b leads back to top
        // and top's predecessor is b.
        EXPECT_EQ(order[i]->chainNext, order[(i + 1) % 4]) << i;
        EXPECT_EQ(order[(i + 1) % 4]->chainPrevious, order[i]) << i;
    }
}

TEST(ControlTree, SetVisible)
{
    NControl top;
    // A control without extent does not count as visible, so the last check with IsVisible needs a
    // size.
    top.size = NVector2DT<int>(10, 10);
    // The result tells whether the call changed anything, so asking for the present state gives
    // false.
    EXPECT_FALSE(top.SetVisible(1)) << "already visible";
    EXPECT_TRUE(top.SetVisible(0));
    EXPECT_FALSE(top.IsVisibleButMayBeEmpty());
    // This bit vetoes showing. The refused call returns false and leaves the visible bit clear, so
    // permitting it again does not show the control by itself; that takes another SetVisible.
    top.SetA(NControl::kMayBeShown, false);
    EXPECT_FALSE(top.SetVisible(1)) << "may not be shown";
    EXPECT_FALSE(top.HasA(NControl::kVisible));
    top.SetA(NControl::kMayBeShown, true);
    EXPECT_TRUE(top.SetVisible(1));
    EXPECT_TRUE(top.IsVisible());
}

// Hiding an ancestor of the focused control moves the focus on along the chain; with no
// focusable control left it stays.
TEST(ControlTree, HidingTheFocusedSubtreeMovesTheFocus)
{
    // Declared before top, so it is still alive when the destruction of top makes the Traced
    // controls write their last lines.
    std::vector<std::string> trace;
    NControl top;
    top.size = NVector2DT<int>(100, 100);
    auto* const panel = new Traced(top, "panel", &trace);
    auto* const inner = new Traced(*panel, "inner", &trace);
    auto* const other = new Traced(top, "other", &trace);
    for (NControl* c : {static_cast<NControl*>(panel), static_cast<NControl*>(inner), static_cast<NControl*>(other)})
        c->size = NVector2DT<int>(10, 10);
    top.FirstInitialize();
    inner->SetFocus();
    ASSERT_EQ(top.focusedControl, inner);
    // Each level points to its own child on the way to the focus: top to panel, panel to inner.
    // The window's focusedControl names the end of that path directly.
    EXPECT_EQ(top.focusPath, panel);
    EXPECT_EQ(panel->focusPath, inner);

    // The panel itself does not hold the focus, but the focused control lies below it, so the
    // focus has to leave the whole subtree. The next candidate along the chain outside it is
    // other.
    EXPECT_TRUE(panel->SetVisible(0));
    EXPECT_EQ(top.focusedControl, other);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"focus inner", "hidden panel", "hidden inner", "blur inner", "focus other"}))
        << "told of the hiding before the focus moves on";

    // A window without a system window counts hidden controls as focusable: take the
    // others out of the Tab order to leave nothing to move to.
    for (NControl* c : {&top, static_cast<NControl*>(panel), static_cast<NControl*>(inner)})
        c->SetA(NControl::kTabStop, false);
    // Disabling the focused control looks for a successor too. With no Tab stop left elsewhere
    // there is none, and the focus stays on a disabled control rather than becoming null.
    other->SetEnabled(0);
    EXPECT_EQ(top.focusedControl, other) << "nothing else is focusable";
}

TEST(ControlTree, EnablingFollowsTheParents)
{
    NControl top;
    NControl* const parent = new NControl(top, S("p"));
    NControl* const plain = new NControl(*parent, S("plain"));
    NControl* const stays = new NControl(*parent, S("stays"));
    NControl* const frame = new NControl(*parent, S("frame"));
    stays->SetB(NControl::kStaysEnabled, true);
    frame->SetA(NControl::kFrameControl, true);
    // This switches off the children without disabling the parent itself. Controls marked as
    // staying enabled and frame controls are exempt, so of the three only plain is affected.
    parent->SetB(NControl::kSubControlsEnabled, false);
    EXPECT_FALSE(plain->IsEnabled());
    EXPECT_TRUE(stays->IsEnabled());
    EXPECT_TRUE(frame->IsEnabled());
    // Bit 0 of the control state stands for enabled, and it follows the effective state, including
    // what the parents impose.
    EXPECT_EQ(plain->GetControlState() & 1, 0);
    // Now the parent's own state is off, and the exemption that held a moment ago no longer helps.
    parent->SetEnabled(0);
    EXPECT_FALSE(stays->IsEnabled()) << "a disabled parent disables everything below";

    // The list only refers to the controls; they stay owned by parent.
    NControlList list;
    list.Add(plain);
    list.Add(stays);
    list.SetEnabled(0);
    // HasA reads the control's own bit. IsEnabled would prove nothing here, since the disabled
    // parent already makes it false.
    EXPECT_FALSE(plain->HasA(NControl::kEnabled));
    EXPECT_FALSE(stays->HasA(NControl::kEnabled));
}

TEST(ControlTree, ACollapsedControlTakesItsCollapsedHeight)
{
    NControl c;
    c.size = NVector2DT<int>(100, 50);
    // Constructed from a char, the storage holds a value of its own; constructed from a pointer,
    // as further down, it follows the variable pointed at.
    c.SetCollapsed(NTypeStorage<char, char>(char(1)));
    // A collapsed width of 0 means that the expanded width is kept, while the height is taken as
    // it is: 100 x 50 becomes 100 x 0. With no height left the control no longer counts as
    // visible.
    EXPECT_EQ(c.GetEffectiveSize(), NVector2DT<int>(100, 0));
    EXPECT_FALSE(c.IsVisible());
    c.collapsedSize = NVector2DT<int>(120, 8);
    // A collapsed width other than 0 replaces the expanded one, even where it is larger: 120
    // instead of 100.
    EXPECT_EQ(c.GetEffectiveSize(), NVector2DT<int>(120, 8));
    EXPECT_TRUE(c.IsVisible());

    // Bound to an outside variable, a collapse group follows it.
    char outside = 0;
    NControl* const a = new NControl(c, S("a"));
    NControl* const b = new NControl(c, S("b"));
    // A group is a ring of pointers, here of two controls. Setting the state of one member passes
    // it on to the others.
    a->collapseGroup = b;
    b->collapseGroup = a;
    // Bound while the variable is still 0. The later write to the variable alone switches both
    // controls, so b must have taken over the binding and not just the value; the variable has to
    // outlive both uses.
    a->SetCollapsed(NTypeStorage<char, char>(&outside));
    outside = 1;
    EXPECT_TRUE(a->IsCollapsed());
    EXPECT_TRUE(b->IsCollapsed());
}

TEST(ControlTree, ContainerTypes)
{
    NControl top;
    top.controlType = NControlType::kStatic;
    NControl* const panel = new NControl(top, S("panel"));
    panel->controlType = NControlType::kPanel;
    NControl* const button = new NControl(*panel, S("button"));
    button->controlType = NControlType::kButton;
    NControl* const inner = new NControl(*button, S("inner"));
    // The search goes upwards and passes over the button, which is no container.
    EXPECT_EQ(inner->GetContainerType(), NControlType::kPanel);
    // The search starts at the parent: panel is a panel itself but does not answer for itself. Its
    // parent is a static control, so the walk runs out and falls back to the window type.
    EXPECT_EQ(panel->GetContainerType(), NControlType::kWindow) << "no container above";
}

TEST(ControlTree, DestroyControlsFromAnIndexKeepsMarkedControls)
{
    NControl top;
    NControl* const first = new NControl(top, S("first"));
    // Not kept in a variable because top owns it; the expected list shows that it is gone.
    new NControl(top, S("second"));
    NControl* const kept = new NControl(top, S("kept"));
    kept->SetA(NControl::kKeptByDestroyControls, true);
    NControl* const fourth = new NControl(top, S("fourth"));
    new NControl(*fourth, S("grandchild"));
    top.FirstInitialize();
    fourth->SetFocus();
    // Index 0 lies before the start and is spared, kept is spared by its mark, and second and
    // fourth go, the latter with its grandchild. The survivors close up, so kept moves from index
    // 2 to 1.
    EXPECT_TRUE(top.DestroyControls(1));
    ASSERT_EQ(top.GetSubControlCount(), 2);
    EXPECT_EQ(top.GetSubControl(0), first);
    EXPECT_EQ(top.GetSubControl(1), kept);
    // The focus was on a destroyed control. It is dropped and not handed to first, although that
    // one is still there.
    EXPECT_EQ(top.focusedControl, nullptr);
    // From index 0 the mark gives no protection: kept goes as well and the list ends up empty.
    EXPECT_FALSE(top.DestroyControls(0));
    EXPECT_EQ(top.GetSubControlCount(), 0);
}

TEST(ControlTree, SettingTheStyleInUseDoesNothing)
{
    // The styles and the module are declared before the control tree that points at them, so they
    // are destroyed after it.
    CountingStyle a, b;
    ModuleWithStyle module;
    module.defaultStyle = &a;
    NControl top;
    top.windowsModule = &module;
    NControl* const child = new NControl(top, S("child"));
    top.FirstInitialize();
    ASSERT_TRUE(child->HasA(NControl::kStyleInitialized));
    EXPECT_EQ(child->GetWindowStyle(), &a) << "the module's default serves a window without a style";
    // An arbitrary size that a re-initialisation would overwrite, so it reveals whether one took
    // place.
    top.size = NVector2DT<int>(30, 20);

    // The style is in use only as the module's default and was never set on top. Setting it
    // explicitly still counts as no change.
    top.SetStyle(&a);
    EXPECT_EQ(a.destroyed, 0);
    EXPECT_TRUE(child->HasA(NControl::kStyleInitialized));
    EXPECT_EQ(top.size, NVector2DT<int>(30, 20)) << "no re-initialisation";

    // Every control of the subtree leaves the old style, top and child once each. The tree is then
    // measured again, and with nothing asking for room the size comes out as 0 x 0.
    top.SetStyle(&b);
    EXPECT_EQ(a.destroyed, 2) << "both controls left the old style";
    EXPECT_EQ(child->GetWindowStyle(), &b);
    EXPECT_EQ(top.size, NVector2DT<int>(0, 0)) << "the size follows the detected size";
}

// A copy owns nothing of the original's: destroying both frees each child once.
TEST(ControlTree, ACopyStartsWithoutTheOriginalsTree)
{
    NControl original;
    NControl* const child = new NControl(original, S("child"));
    NControl* const owned = new NControl(original, S("owned"));
    original.ownedWindows.Add(owned);
    owned->ownerWindow = &original;
    // The copy has to drop this list as well: its entries point at the original's children, which
    // the copy does not own.
    original.modalButtons.Add(child);
    original.tags.slots[0].tag = 7;
    original.tags.slots[0].kind = 0;
    // A slot with a plain value can be duplicated freely, so the copy is expected to hold tag 7
    // with 42.
    original.tags.slots[0].value = 42;
    original.tags.slots[1].tag = 8;
    original.tags.slots[1].kind = 2;
    // This slot holds an object that belongs to the original. Copying the pointer would let two
    // controls free it, so the copy's slot comes out unused, with tag -1.
    original.tags.slots[1].object = new NTagObject;
    original.layouts.Add(new NLayout);
    original.id = S("orig");
    original.size = NVector2DT<int>(5, 6);

    // Held by a pointer so that the copy can be destroyed while the original is still alive.
    auto copy = std::make_unique<NControl>(original);
    EXPECT_EQ(copy->GetSubControlCount(), 0);
    EXPECT_EQ(copy->ownedWindows.GetCount(), 0);
    EXPECT_EQ(copy->modalButtons.GetCount(), 0);
    EXPECT_EQ(copy->renderer, nullptr);
    EXPECT_TRUE(copy->IsTopLevel());
    EXPECT_EQ(copy->tags.slots[0].tag, 7);
    EXPECT_EQ(copy->tags.slots[0].value, 42);
    EXPECT_EQ(copy->tags.slots[1].tag, -1) << "an owned object stays with the original";
    EXPECT_EQ(copy->layouts.GetCount(), 1);
    EXPECT_EQ(Narrow(copy->id), "orig");
    EXPECT_EQ(copy->size, NVector2DT<int>(5, 6));
    // If the copy had taken over any child pointer, this would delete it, and the checks on the
    // original's tree below would fail.
    copy.reset();
    EXPECT_EQ(original.GetSubControlCount(), 2);
    EXPECT_EQ(child->GetParent(), &original);
}

// A destroyed button leaves its window's modal buttons, so nothing later reaches it.
TEST(ControlTree, ADestroyedButtonLeavesTheModalButtons)
{
    NControl window;
    NControl* const ok = new NControl(window, S("ok"));
    NControl* const cancel = new NControl(window, S("cancel"));
    window.modalButtons.Add(ok);
    window.modalButtons.Add(cancel);
    // Deleting the child directly makes it take itself out of its window's list; the remaining
    // entry moves up to index 0.
    delete ok;
    ASSERT_EQ(window.modalButtons.GetCount(), 1);
    EXPECT_EQ(window.modalButtons[0], cancel);
}

TEST(ControlTree, SetParentMovesASubtree)
{
    NControl one, two;
    NControl* const c = new NControl(one, S("c"));
    NControl* const gc = new NControl(*c, S("gc"));
    gc->SetB(NControl::kAcceptsFiles, true);
    // The move updates both lists of sub-controls and the top-level window of everything below c,
    // not only of c.
    c->SetParent(&two);
    EXPECT_EQ(one.GetSubControlCount(), 0);
    EXPECT_EQ(two.GetSubControl(0), c);
    EXPECT_EQ(gc->GetTopLevel(), &two);
    // The grandchild accepts files, so the window it now belongs to is marked as accepting them
    // too, although c itself carries no mark.
    EXPECT_TRUE(two.HasB(NControl::kAcceptsFiles));
    // With a null parent the control becomes a window of its own, and from here on nobody else
    // owns it. Hence the delete at the end.
    c->SetParent(nullptr);
    EXPECT_TRUE(c->IsTopLevel());
    EXPECT_EQ(gc->GetTopLevel(), c);
    delete c;
}

// Hiding a panel tells every descendant that is shown by its own bit, however deep.
TEST(ControlTree, HidingTellsEveryShownDescendant)
{
    std::vector<std::string> trace;
    NControl top;
    top.size = NVector2DT<int>(100, 100);
    auto* const panel = new Traced(top, "panel", &trace);
    auto* const inner = new Traced(*panel, "inner", &trace);
    new Traced(*inner, "deep", &trace);
    auto* const off = new Traced(*panel, "off", &trace);
    // Only panel is a direct child of top; the deeper controls are sized in the next loop.
    for (NControl* c : top.subControls)
        c->size = NVector2DT<int>(10, 10);
    for (NControl* c : {static_cast<NControl*>(inner), inner->subControls[0], static_cast<NControl*>(off)})
        c->size = NVector2DT<int>(10, 10);
    // Hidden by its own bit before the panel is, so hiding the panel changes nothing for it and it
    // is missing from the expected trace.
    off->SetVisible(0);
    top.FirstInitialize();
    // Drops whatever the set-up wrote, so that the comparison covers just the one call.
    trace.clear();
    EXPECT_TRUE(panel->SetVisible(0));
    EXPECT_EQ(trace, (std::vector<std::string>{"hidden panel", "hidden inner", "hidden deep"}));
    trace.clear();
    EXPECT_TRUE(panel->SetVisible(1));
    EXPECT_TRUE(trace.empty()) << "showing sends nothing";
}

// Moving a control out of a window takes the window's links into it along: its focus,
// hover, capture and default buttons; the desktop as the new parent makes a window.
TEST(ControlTree, MovingASubtreeLeavesNoLinkInTheOldWindow)
{
    Desktop d;
    auto* const one = new NControl(d.desktop, S("one"));
    auto* const two = new NControl(d.desktop, S("two"));
    auto* const panel = new NControl(*one, S("panel"));
    auto* const field = new NControl(*panel, S("field"));
    auto* const stay = new NControl(*one, S("stay"));
    // The links are set by hand, which puts the window into the wanted state without any input
    // events. They cover a direct child (panel) as well as a control further down (field).
    one->focusedControl = field;
    one->focusPath = panel;
    panel->focusPath = field;
    one->mouseOverChild = panel;
    one->captureChild = panel;
    one->modalButtons.Add(stay);
    one->modalButtons.Add(field);

    // Every link from the old window into the moved subtree has to go, including those to field,
    // which is only carried along. Of the two buttons only stay is still below the window and
    // remains listed.
    panel->SetParent(two);
    EXPECT_EQ(one->focusedControl, nullptr);
    EXPECT_EQ(one->focusPath, nullptr);
    EXPECT_EQ(one->mouseOverChild, nullptr);
    EXPECT_EQ(one->captureChild, nullptr);
    ASSERT_EQ(one->modalButtons.GetCount(), 1);
    EXPECT_EQ(one->modalButtons[0], stay);
    // Now the former targets no longer exist, so a link left behind in the old window would point
    // at freed memory.
    delete panel;
    // The old window's key path no longer leads to freed controls (the sanitizer run).
    NSystemEventParams key;
    key.type = NSystemEventParams::kKeyDown;
    key.key = 65;
    key.control = one;
    one->EventDispatcher(key);

    auto* const moved = new NControl(*two, S("moved"));
    // The desktop is treated here as in the constructor: the control becomes a window with a null
    // parent and is not listed by the desktop.
    moved->SetParent(&d.desktop);
    EXPECT_TRUE(moved->IsTopLevel());
    EXPECT_EQ(moved->GetParent(), nullptr);
    EXPECT_EQ(d.desktop.GetSubControlCount(), 0);
    // It left the sub-controls of two with the move, so deleting two would not free it.
    delete moved;
    delete two;
    delete one;
}

// A destroyed control leaves nothing pointing at it: the drag it started, a label
// link, its collapse ring, and the window module's popup and active window.
TEST(ControlTree, ADestroyedControlLeavesNoLinkBehind)
{
    guitest::ScriptedWindowManager wm;
    ModuleWithStyle module;
    Desktop d;
    d.desktop.windowsModule = &module;
    auto* const window = new NControl(d.desktop, S("w"));
    auto* const source = new NControl(*window, S("source"));
    auto* const labelled = new NControl(*window, S("labelled"));
    auto* const label = new NControl(*window, S("label"));
    // A one-way link between siblings: labelled does not own its label, so the label's destruction
    // has to find and clear it.
    labelled->label = label;
    NControl* ring[3];
    for (int i = 0; i < 3; ++i)
        ring[i] = new NControl(*window, S("ring"));
    // Closes the ring: 0 to 1, 1 to 2 and 2 back to 0.
    for (int i = 0; i < 3; ++i)
        ring[i]->collapseGroup = ring[(i + 1) % 3];
    auto* const group = new NControl(*window, S("group"));
    auto* const grouped = new NControl(*group, S("grouped"));
    labelled->collapseGroup = grouped; // a chain into a sub-tree that goes
    module.currentPopup = source;
    module.windowToStayActive = source;

    wm.dragSource = source;
    // Three places outside the tree still name this control: the window manager's drag source and
    // two pointers in the module. Each must be null afterwards.
    delete source;
    EXPECT_EQ(wm.dragSource, nullptr) << "a drag started by a destroyed control ends";
    EXPECT_EQ(module.currentPopup, nullptr);
    EXPECT_EQ(module.windowToStayActive, nullptr);

    delete label;
    EXPECT_EQ(labelled->label, nullptr);
    // The predecessor takes over the successor: 0 to 1 to 2 becomes 0 to 2, and 2 still leads to
    // 0.
    delete ring[1];
    EXPECT_EQ(ring[0]->collapseGroup, ring[2]) << "the ring closes over the gap";
    EXPECT_EQ(ring[2]->collapseGroup, ring[0]);
    // Closing the gap here would make ring[0] point at itself, so its link is cleared instead.
    delete ring[2];
    EXPECT_EQ(ring[0]->collapseGroup, nullptr) << "a ring of one is no ring";
    // The target of the link is not the deleted control but a child that goes with it, so the
    // whole subtree has to be unlinked.
    delete group;
    EXPECT_EQ(labelled->collapseGroup, nullptr);
    delete window;
}

// The shown size follows a scale change whether or not the control is collapsed, and
// the expanded size scales with it.
TEST(ControlTree, ADPIChangeScalesTheShownSize)
{
    NControl top;
    auto* const c = new NControl(top, S("c"));
    c->size = NVector2DT<int>(101, 51);
    // The collapsed width of 0 keeps the expanded width, so the shown size mixes one part of each:
    // 101 and 21.
    c->collapsedSize = NVector2DT<int>(0, 21);
    NTypeStorage<char, char> on(char(1));
    c->SetCollapsed(on);
    ASSERT_EQ(c->GetEffectiveSize(), NVector2DT<int>(101, 21));
    // A factor of 1.5 turns 101 into 151.5 and 21 into 31.5, shown as 151 and 31. The odd sizes
    // are chosen so that rounding would give a different result.
    c->DPIChanged(1.0, 1.5);
    EXPECT_EQ(c->GetEffectiveSize(), NVector2DT<int>(151, 31)) << "truncated towards zero";
    NTypeStorage<char, char> off(char(0));
    c->SetCollapsed(off);
    // The expanded height was scaled while it was not shown: 51 times 1.5 is 76.5, cut to 76.
    EXPECT_EQ(c->GetEffectiveSize(), NVector2DT<int>(151, 76));
}

// Window scenarios run on the scripted window system and on the headless one.
class ControlWindows : public guitest::BothWindowSystems
{
};
// Cases written with TEST_P run only once their suite is instantiated with parameters.
ZN_ON_BOTH_WINDOW_SYSTEMS(ControlWindows);

// Collapsing a window after its first initialisation gives the system window the
// window's new shown size.
TEST_P(ControlWindows, CollapsingAWindowResizesItsSystemWindow)
{
    guitest::ScriptedWindowManager wm;
    Desktop d;
    auto* const window = new NControl(d.desktop, S("w"));
    // Gives the control a system window; without one there would be no placement to compare.
    wm.system.MakeWindow(*window, NVector2DT<int>(200, 120));
    window->position = NVector2DT<int>(30, 40);
    window->collapsedSize = NVector2DT<int>(0, 20);
    window->FirstInitialize();
    NTypeStorage<char, char> on(char(1));
    window->SetCollapsed(on);
    // The rectangle's right and bottom edges are inclusive: 30 + 200 - 1 = 229 and 40 + 20 - 1 =
    // 59. The width stays 200 because the collapsed width is 0.
    EXPECT_EQ(wm.system.Get(*window).placement, NRectT<int>(30, 40, 229, 59));
    delete window;
}

// A modal window: the popup is set aside while it runs, the loop's result comes back,
// and the window is hidden and its owner activated after; without a system window
// "cancel" at once. Showing modally without a loop leaves it open.
TEST_P(ControlWindows, ModalWindowsRunTheSystemLoopAndGiveItsResult)
{
    guitest::ScriptedWindowManager wm;
    ModuleWithStyle module;
    Desktop d;
    d.desktop.windowsModule = &module;
    // This window may live on the stack, since the desktop does not own the windows made under it.
    NControl lone(d.desktop, S("lone"));
    EXPECT_EQ(lone.DoModal(), NModalValue::kCancel);

    auto* const owner = new NControl(d.desktop, S("owner"));
    auto* const dialog = new NControl(d.desktop, S("dialog"));
    wm.system.MakeWindow(*owner, NVector2DT<int>(100, 100));
    wm.system.MakeWindow(*dialog, NVector2DT<int>(50, 40));
    dialog->ownerWindow = owner;
    NControl popup(d.desktop, S("popup"));
    module.currentPopup = &popup;
    // Starts as the popup, so the later check for null can hold only if the loop's body ran and
    // saw the popup set aside.
    NControl* popupSeen = &popup;
    bool closeSeen = true;
    // Runs in place of the system's modal loop, from inside DoModal. It looks at the state as seen
    // during the loop and sets modalResult, which DoModal then returns.
    wm.system.modalBody = [&](NControl& c) {
        popupSeen = module.currentPopup;
        closeSeen = c.HasB(NControl::kCloseModalOnDeactivation);
        EXPECT_TRUE(c.HasA(NControl::kModal));
        c.modalResult = NModalValue::kYes;
    };
    dialog->SetB(NControl::kCloseModalOnDeactivation, true);
    // Lines from the set-up would confuse the search for first occurrences below.
    wm.system.trace.clear();
    EXPECT_EQ(dialog->DoModal(), NModalValue::kYes);
    EXPECT_EQ(popupSeen, nullptr) << "no popup while the loop runs";
    EXPECT_TRUE(closeSeen) << "restored once shown";
    // The popup was only set aside: the same pointer is back once the loop has ended.
    EXPECT_EQ(module.currentPopup, &popup);
    EXPECT_FALSE(dialog->HasA(NControl::kModal));
    auto const& t = wm.system.trace;
    // Gives the index of the first such line, or the size of the trace when there is none. The
    // trace is held by reference, so it is read as it stands at the call.
    auto const at = [&](std::string const& line) { return std::find(t.begin(), t.end(), line) - t.begin(); };
    // A missing line has the highest possible index and can never be less than another. Together
    // with the last check against the size, the chain proves that all four lines exist as well as
    // their order.
    ASSERT_LT(at("show dialog"), at("domodal dialog"));
    ASSERT_LT(at("domodal dialog"), at("hide dialog"));
    EXPECT_LT(at("hide dialog"), at("activate owner"));
    EXPECT_LT(at("activate owner"), std::ptrdiff_t(t.size()));

    // The body refers to locals of this test and is not needed for the second half, which runs no
    // loop.
    wm.system.modalBody = nullptr;
    dialog->ShowModal();
    EXPECT_TRUE(dialog->HasA(NControl::kModal));
    EXPECT_TRUE(dialog->HasB(NControl::kShownModally));
    // The result of the earlier run, yes, has been reset, so a caller cannot mistake it for a new
    // answer.
    EXPECT_EQ(dialog->modalResult, NModalValue::kNone);
    dialog->EndModal(NModalValue::kOk);
    EXPECT_EQ(dialog->modalResult, NModalValue::kOk) << "no loop: the result is kept and the window closed";
    // The dialog points at its owner, so it goes first.
    delete dialog;
    delete owner;
}

TEST(ControlTree, HelpInfoAndDefaultState)
{
    struct Resetting : NControl
    {
        using NControl::NControl;
        // Counts the visit and then calls the base, which carries the reset on to the
        // sub-controls. Without that call inner would not be reached through saved.
        void SetDefaultState() override
        {
            ++resets;
            NControl::SetDefaultState();
        }
        int resets = 0;
    };
    NControl top;
    auto* const saved = new Resetting(top, S("saved"));
    auto* const inner = new Resetting(*saved, S("inner"));
    auto* const unnamed = new Resetting(top, S(""));
    auto* const off = new Resetting(top, S("off"));
    for (NControl* c : {static_cast<NControl*>(saved), static_cast<NControl*>(inner), static_cast<NControl*>(unnamed)})
        c->SetB(NControl::kEnableSaveState, true);
    // A named control that does not save its state is left out too: both the identifier and the
    // bit are needed.
    off->SetB(NControl::kEnableSaveState, false);
    top.SetDefaultState();
    EXPECT_EQ(saved->resets, 1);
    EXPECT_EQ(inner->resets, 1) << "down the tree";
    EXPECT_EQ(unnamed->resets, 0) << "a control without an ID keeps no state";
    EXPECT_EQ(off->resets, 0);

    NXmlItem item;
    // Without a help message no attribute is written, so reading it gives the default passed in,
    // "none".
    top.GetHelpInfo(item);
    EXPECT_EQ(Narrow(item.GetAttribute(NStringAndHashT<24>(S("info")), S("none"))), "none");
    top.helpMessage = S("Turns the rate");
    top.GetHelpInfo(item);
    EXPECT_EQ(Narrow(item.GetAttribute(NStringAndHashT<24>(S("info")), S("none"))), "Turns the rate");
    // The message set above does not count here: a plain control still answers no.
    EXPECT_FALSE(top.HasHelpInfo());
}

TEST(ControlTree, FontAndColourComeFromTheWindowStyleInTheControlsState)
{
    struct StateStyle : guitest::StubStyle
    {
        // Packs the arguments into the colour, the colour's number as red and the state as green,
        // so a test can read from the result what the style was asked.
        NColor GetColor(NStdColor::Enum color, NControl*, NControlState::Set state) override
        {
            return NColor(uint8_t(color), uint8_t(state), 0, 255);
        }
        NFont& GetFont(NStdFont::Enum f, NControl*, NControlState::Set) override
        {
            // Remembers the font asked for, since the one returned is the same for every request.
            asked = f;
            return font;
        }
        NStdFont::Enum asked = NStdFont::kNormal;
    } style;
    ModuleWithStyle module;
    module.defaultStyle = &style;
    Desktop d;
    d.desktop.windowsModule = &module;
    auto* const window = new NControl(d.desktop, S("w"));
    auto* const c = new NControl(*window, S("c"));
    c->font = NStdFont::kLarge2;
    EXPECT_EQ(&c->GetFontObject(), &style.font);
    EXPECT_EQ(style.asked, NStdFont::kLarge2);
    // The number 3 has no meaning of its own here; it only has to come back as the red part.
    NColor const enabled = c->GetColor(NStdColor::Enum(3));
    EXPECT_EQ(enabled.r, 3);
    EXPECT_EQ(enabled.g, uint8_t(c->GetControlState()));
    // Disabling clears bit 0 of the state, so the green part goes from 1 to 0 for the same colour.
    c->SetEnabled(0);
    EXPECT_NE(c->GetColor(NStdColor::Enum(3)).g, enabled.g) << "the state goes with the question";
    delete window;

    // Neither the control nor a module offers a style, so there is nobody to ask and the result is
    // fully transparent.
    NControl lone;
    EXPECT_EQ(lone.GetColor(NStdColor::Enum(3)).a, 0) << "no style: colour 0";
}

// Taking a tree of 1000 controls apart: OnDestroy first, then the children's
// BeforeDestruction, then the children first to last, each with its own subtree.
TEST(ControlTree, DestructionOrder)
{
    std::vector<std::string> trace;
    DestroyListener listener;
    listener.trace = &trace;
    NControl root;
    auto* const top = new Traced(root, "t", &trace, &listener);
    auto* const a = new Traced(*top, "a", &trace, &listener);
    new Traced(*a, "a1", &trace, &listener);
    new Traced(*top, "b", &trace, &listener);
    // Counts the four traced controls t, a, a1 and b made above.
    int made = 4;
    while (made < 1000)
    {
        auto* const group = new NControl(root, S("g"));
        ++made;
        // Both loops stop at exactly 1000: starting from 4, ninety-nine groups of ten reach 994,
        // and the last group gets five children.
        for (int k = 0; k < 9 && made < 1000; ++k, ++made)
            new NControl(*group, S("x"));
    }
    EXPECT_EQ(root.GetSubControlTotalCount(), 1000);
    // Deleting t takes a, a1 and b along, so 1000 - 4 = 996 controls are left below root.
    delete top;
    // The children of t are all warned before the first of them goes. The same pattern then
    // repeats within a: its OnDestroy, the warning to a1, then a1 itself, and only after that b.
    EXPECT_EQ(trace, (std::vector<std::string>{"OnDestroy t", "before a", "before b", "OnDestroy a", "before a1",
                                               "OnDestroy a1", "OnDestroy b"}));
    EXPECT_EQ(root.GetSubControlTotalCount(), 996);
}
// Closing a window closes every window it owns first, and each is hidden once.
TEST_P(ControlWindows, CloseClosesEveryOwnedWindow)
{
    guitest::ScriptedWindowManager wm;
    NControl owner, first, second;
    owner.id = S("owner");
    first.id = S("first");
    second.id = S("second");
    for (NControl* w : {&owner, &first, &second})
    {
        wm.system.MakeWindow(*w, NVector2DT<int>(50, 40));
        // Set by hand because the windows were never shown, and only a visible window has
        // something to hide.
        wm.system.Get(*w).visible = true;
    }
    for (NControl* w : {&first, &second})
    {
        w->ownerWindow = &owner;
        owner.ownedWindows.Add(w);
    }
    owner.Close();
    std::vector<std::string> hidden;
    for (std::string const& line : wm.system.trace)
        if (line.rfind("hide ", 0) == 0)
            hidden.push_back(line);
    // The owned windows are closed from the last to the first, then the owner itself.
    EXPECT_EQ(hidden, (std::vector<std::string>{"hide second", "hide first", "hide owner"}));
    EXPECT_EQ(owner.ownedWindows.GetCount(), 2) << "closed windows stay owned";
}
// A window system whose position answer can fail, and which notes whether the window's
// first-initialisation bit was held clear while it was asked.
class PositionProbe : public guitest::ScriptedWindowSystem
{
public:
    // The bit is noted before the failure is raised, so a failing request is recorded too. It is
    // read from the top-level window, whichever control was asked about.
    NRectT<int> GetPositionAndSize(NControl& c) override
    {
        askedWithFirstBit.push_back(c.GetTopLevel()->HasA(NControl::kFirstInitialized));
        if (fail)
            throw NException(NStringT<60>("probe"), NStringT<60>("no position"), 0);
        return ScriptedWindowSystem::GetPositionAndSize(c);
    }
    bool fail = false;
    // One entry for each request, in call order; index 0 is the first request after the last
    // clear.
    std::vector<bool> askedWithFirstBit;
};

// Makes the probe the current window system for the lifetime of this object and then brings back
// the manager that was registered before, so such objects can be nested in scopes.
class ProbeManager : public NWindowManager
{
public:
    // The present manager is read in the initialiser, before this object registers itself; the
    // other way round it would remember itself as the previous one.
    ProbeManager() : previous(NWindowManager::Get()) { NWindowManager::Register(this); }
    ~ProbeManager() override { NWindowManager::Register(previous); }
    // The destructor re-registers the previous manager, so a copy would do that too early, while
    // the first object is still in use.
    ProbeManager(ProbeManager const&) = delete;
    ProbeManager& operator=(ProbeManager const&) = delete;
    NWindowSystem* GetWindowSystem() override { return &system; }
    PositionProbe system;

private:
    NWindowManager* previous;
};

// Show takes the position with the first-initialisation bit clear, focuses the first
// focusable control from the window on, reshows marked owned windows and activates last.
TEST(ControlTree, ShowPositionsFocusesAndShowsOwnedWindows)
{
    struct Case
    {
        char const* name;
        // Uses the same indices as the controls array below, and so does the expected focus.
        bool tabStops[4]; // window, a, b, c
        int focused;      // index, -1 none
    };
    Case const cases[] = {
        {"the window itself first", {true, true, true, true}, 0},
        {"first focusable after it", {false, false, true, true}, 2},
        {"only the last", {false, false, false, true}, 3},
        {"none: the predecessor refuses it", {false, false, false, false}, -1},
    };
    for (Case const& k : cases)
    {
        // A new manager for each case, so trace and requests start empty.
        ProbeManager wm;
        NControl window;
        window.id = S("w");
        wm.system.MakeWindow(window, NVector2DT<int>(200, 120));
        NControl* const controls[4] = {&window, new NControl(window, S("a")), new NControl(window, S("b")),
                                       new NControl(window, S("c"))};
        for (int i = 0; i < 4; ++i)
        {
            controls[i]->size = NVector2DT<int>(10, 10);
            controls[i]->SetA(NControl::kTabStop, k.tabStops[i]);
        }
        window.size = NVector2DT<int>(200, 120);
        NControl again, stays;
        again.id = S("again");
        stays.id = S("stays");
        for (NControl* o : {&again, &stays})
        {
            wm.system.MakeWindow(*o, NVector2DT<int>(20, 20));
            o->ownerWindow = &window;
            window.ownedWindows.Add(o);
        }
        // Only this owned window is marked; stays is there to show that an unmarked one is left
        // alone.
        again.SetB(NControl::kToBeShown, true);
        window.FirstInitialize();
        // Clears the bit directly and not through SetVisible, so no events or focus changes take
        // place before Show.
        window.SetA(NControl::kVisible, false);
        // The system moved the window meanwhile.
        wm.system.Get(window).placement = NRectT<int>(30, 40, 229, 159);

        // The first initialisation may already have asked for the position; only requests made by
        // Show count.
        wm.system.askedWithFirstBit.clear();
        window.Show();
        // Handing the rectangles over afterwards asks again, with the bit set.
        ASSERT_GE(wm.system.askedWithFirstBit.size(), 2u) << k.name << ": the window and the owned one";
        EXPECT_FALSE(wm.system.askedWithFirstBit[0]) << k.name << ": held clear while asked";
        EXPECT_TRUE(window.HasA(NControl::kFirstInitialized)) << k.name;
        EXPECT_TRUE(window.HasA(NControl::kVisible) && window.HasB(NControl::kToBeShown)) << k.name;
        // Show takes the position from the system's rectangle, whose left and top are 30 and 40,
        // and not from what the control held before.
        EXPECT_EQ(window.position, NVector2DT<int>(30, 40)) << k.name;
        EXPECT_EQ(window.focusedControl, k.focused < 0 ? nullptr : controls[k.focused]) << k.name;
        std::vector<std::string> shown;
        for (std::string const& line : wm.system.trace)
            if (line.rfind("show ", 0) == 0)
                shown.push_back(line);
        EXPECT_EQ(shown, (std::vector<std::string>{"show w", "show again"}))
            << k.name << ": only owned windows marked to be shown";
        EXPECT_EQ(wm.system.trace.back(), "activate w") << k.name << ": activated last";
        // Cuts both sides of the ownership by hand, so the destructors at the end of the pass do
        // not close or unlink windows through it.
        window.ownedWindows.Clear();
        again.ownerWindow = stays.ownerWindow = nullptr;
    }

    // A failing position request leaves the bit as it was, set or clear.
    for (bool before : {true, false})
    {
        // Both starting values are tried: code that simply set the bit again after a failure would
        // pass for true and fail for false.
        ProbeManager wm;
        NControl window;
        wm.system.MakeWindow(window, NVector2DT<int>(50, 50));
        window.SetA(NControl::kFirstInitialized, before);
        wm.system.fail = true;
        EXPECT_THROW(window.Show(), NException);
        EXPECT_EQ(window.HasA(NControl::kFirstInitialized), before);
    }

    NControl plain; // no system window: nothing happens
    plain.SetA(NControl::kVisible, false);
    plain.Show();
    EXPECT_FALSE(plain.HasA(NControl::kVisible));
    EXPECT_FALSE(plain.HasB(NControl::kToBeShown));
}

// A window that grows to what the test says it needs whenever it is laid out, and a
// style that notes the windows whose minimal size it set after a collapse.
class GrowingWindow : public NControl
{
public:
    // Grows each direction to the needed size if that is larger and never shrinks: 200 x 120 with
    // a need of 200 x 150 becomes 200 x 150. It reports 0 x 0 as its own demand, so the result
    // depends on size alone, and it counts the call as one layout.
    void GetMinimalClientAreaSize(int& width, int& height) override
    {
        ++layouts;
        size.x = size.x > need.x ? size.x : need.x;
        size.y = size.y > need.y ? size.y : need.y;
        width = 0;
        height = 0;
    }
    // Resizable both ways, so measuring keeps the size it grew to.
    int DetectResizability() override { return 3; }
    NVector2DT<int> need;
    int layouts = 0;
};

class Collapsing : public NControl
{
public:
    using NControl::NControl;
    // Counts real changes of state; a call that changes nothing must leave the counter alone.
    void OnCollapsedChanged() override { ++changes; }
    int changes = 0;
};

class CollapseStyle : public guitest::StubStyle
{
public:
    // Remembers the window it was called for, which shows both that the call happened and that it
    // named the window and not the collapsed child.
    void SetMinimalSizeAfterCollapse(NControl& c) override { minimalSet.push_back(&c); }
    std::vector<NControl*> minimalSet;
};

TEST(ControlTree, CollapsingInALaidOutWindow)
{
    // Collapsing saves the child 100 - 30 = 70 in width and 60 - 10 = 50 in height. The window
    // gives back only the directions noted as grown: 200 - 70 = 130 wide, 120 - 50 = 70 high.
    struct Case
    {
        char const* name;
        bool grewX, grewY, minimalAfter;
        NVector2DT<int> collapsedWindow;
    };
    // The child is 100 x 60 and 30 x 10 collapsed; the window 200 x 120.
    Case const cases[] = {
        {"no growth noted", false, false, false, {200, 120}},
        {"grew wider", true, false, false, {130, 120}},
        {"grew higher", false, true, false, {200, 70}},
        {"both, with the style's minimal size", true, true, true, {130, 70}},
    };
    for (Case const& k : cases)
    {
        CollapseStyle style;
        ModuleWithStyle module;
        module.defaultStyle = &style;
        GrowingWindow window;
        window.windowsModule = &module;
        auto* const c = new Collapsing(window, S("c"));
        c->size = NVector2DT<int>(100, 60);
        c->collapsedSize = NVector2DT<int>(30, 10);
        // The growth is noted on the child, not on the window, and is set by hand here in place of
        // an earlier expansion.
        c->SetA(NControl::kGrewHorizontally, k.grewX);
        c->SetA(NControl::kGrewVertically, k.grewY);
        c->SetA(NControl::kMinimalSizeAfterCollapse, k.minimalAfter);
        window.size = NVector2DT<int>(200, 120);
        // Set beforehand so that it can be seen to go: taking the style's minimal size also stops
        // the window's size from being saved.
        window.SetB(NControl::kSaveWindowSize, true);
        window.FirstInitialize();

        c->SetCollapsed(NTypeStorage<char, char>(char(1)));
        EXPECT_EQ(window.size, k.collapsedWindow) << k.name;
        EXPECT_EQ(style.minimalSet, k.minimalAfter ? std::vector<NControl*>{&window} : std::vector<NControl*>{})
            << k.name;
        EXPECT_EQ(window.HasB(NControl::kSaveWindowSize), !k.minimalAfter) << k.name;
        EXPECT_EQ(c->changes, 1) << k.name;

        // Expanding notes the directions in which the window grew.
        window.need = NVector2DT<int>(window.size.x, 150);
        c->SetCollapsed(NTypeStorage<char, char>(char(0)));
        EXPECT_FALSE(c->HasA(NControl::kGrewHorizontally)) << k.name;
        EXPECT_TRUE(c->HasA(NControl::kGrewVertically)) << k.name;
        c->SetCollapsed(NTypeStorage<char, char>(char(1)));
        // Read after collapsing: five more in width and the present height. This swaps the
        // directions, so the vertical note from the step before must be cleared.
        window.need = NVector2DT<int>(window.size.x + 5, window.size.y);
        c->SetCollapsed(NTypeStorage<char, char>(char(0)));
        EXPECT_TRUE(c->HasA(NControl::kGrewHorizontally)) << k.name;
        EXPECT_FALSE(c->HasA(NControl::kGrewVertically)) << k.name;
    }

    // The same own value, or the same outside variable, changes nothing.
    char outside = 1;
    GrowingWindow window;
    auto* const c = new Collapsing(window, S("c"));
    c->size = NVector2DT<int>(10, 10);
    window.FirstInitialize();
    // Layouts are compared with earlier counts, not with fixed numbers, since one change may lay
    // the window out more than once.
    int const laidOut = window.layouts;
    // The control is expanded already, and the value 0 says the same.
    c->SetCollapsed(NTypeStorage<char, char>(char(0)));
    EXPECT_EQ(c->changes, 0);
    // The variable holds 1, so binding to it collapses the control at once and lays the window
    // out.
    c->SetCollapsed(NTypeStorage<char, char>(&outside));
    EXPECT_EQ(c->changes, 1);
    int const afterBinding = window.layouts;
    EXPECT_GT(afterBinding, laidOut);
    c->SetCollapsed(NTypeStorage<char, char>(&outside));
    EXPECT_EQ(c->changes, 1);
    EXPECT_EQ(window.layouts, afterBinding);

    // Before the first initialisation the state changes but nothing is laid out.
    GrowingWindow fresh;
    auto* const d = new Collapsing(fresh, S("d"));
    d->size = NVector2DT<int>(100, 60);
    // In a laid-out window this note would make it 60 lower; here the window must stay at 120.
    d->SetA(NControl::kGrewVertically, true);
    fresh.size = NVector2DT<int>(200, 120);
    d->SetCollapsed(NTypeStorage<char, char>(char(1)));
    EXPECT_TRUE(d->IsCollapsed());
    EXPECT_EQ(d->changes, 1);
    EXPECT_EQ(fresh.layouts, 0);
    EXPECT_EQ(fresh.size, NVector2DT<int>(200, 120));
}

class SizeNoting : public NControl
{
public:
    using NControl::NControl;
    void AfterChangeSize(NVector2DT<int> oldSize, NVector2DT<int> newSize) override
    {
        // Keeps every pair of sizes in call order, so a test can look at the last change alone.
        changes.emplace_back(oldSize, newSize);
    }
    std::vector<std::pair<NVector2DT<int>, NVector2DT<int>>> changes;
};

TEST_P(ControlWindows, ADPIChangeOfAWindow)
{
    guitest::ScriptedWindowManager wm;
    SizeNoting window;
    window.id = S("w");
    wm.system.MakeWindow(window, NVector2DT<int>(200, 120));
    auto* const field = new NControl(window, S("field"));
    field->size = NVector2DT<int>(10, 10);
    window.FirstInitialize();
    // The system moved and resized the window meanwhile.
    wm.system.Get(window).placement = NRectT<int>(70, 80, 469, 319);
    field->SetFocus();
    ASSERT_EQ(window.focusedControl, field);
    // The hover is set up by hand on both sides, the window's pointer and the child's bit, because
    // the change has to undo both.
    window.mouseOverChild = field;
    field->SetB(NControl::kMouseInside, true);

    // Handing the size to the system window notes it too; the DPI change comes last.
    window.changes.clear();
    // The system's rectangle is already 400 x 240 (469 - 70 + 1 by 319 - 80 + 1), while the window
    // still holds 200 x 120. The change scales the window's own size by 2, which leads to the same
    // result.
    window.DPIChanged(1.0, 2.0);
    ASSERT_FALSE(window.changes.empty());
    EXPECT_EQ(window.changes.back().first, NVector2DT<int>(200, 120));
    EXPECT_EQ(window.changes.back().second, NVector2DT<int>(400, 240));
    EXPECT_EQ(window.focusedControl, nullptr);
    EXPECT_EQ(window.focusPath, nullptr);
    EXPECT_EQ(window.mouseOverChild, nullptr);
    EXPECT_FALSE(field->HasB(NControl::kMouseInside));
    // A position is not scaled: 70 and 80 are taken over as they are and do not become 140 and
    // 160.
    EXPECT_EQ(window.position, NVector2DT<int>(70, 80)) << "taken from the window system";
}

// A style that notes which controls left it.
class LeavingStyle : public guitest::StubStyle
{
public:
    // Keeps the identifiers in call order, which shows the way through the tree as well as the
    // number of controls.
    void DestroyControl(NControl& c) override { left.push_back(Narrow(c.id)); }
    std::vector<std::string> left;
};

TEST(ControlTree, AStyleChangeAcrossTheSubtree)
{
    LeavingStyle a, b;
    ModuleWithStyle module;
    module.defaultStyle = &a;
    NControl top;
    top.id = S("top");
    top.windowsModule = &module;
    auto* const child = new NControl(top, S("child"));
    new NControl(*child, S("grandchild"));
    top.FirstInitialize();
    top.size = NVector2DT<int>(30, 20);

    top.SetStyle(&b);
    // Parents leave before their children, down to the last level.
    EXPECT_EQ(a.left, (std::vector<std::string>{"top", "child", "grandchild"}));
    EXPECT_TRUE(b.left.empty());
    EXPECT_TRUE(child->subControls[0]->HasA(NControl::kStyleInitialized)) << "laid out again";
    EXPECT_EQ(top.size, NVector2DT<int>(0, 0));

    // Same style pointer or no source: nothing.
    NControl sameSource;
    // Another control serves as the source, but it has the style that top already uses, so nothing
    // leaves it.
    sameSource.style = &b;
    top.SetStyle(&sameSource);
    top.SetStyle(static_cast<NControl*>(nullptr));
    EXPECT_TRUE(b.left.empty());
    NControl otherSource;
    otherSource.windowsModule = &module;
    otherSource.style = &a;
    // Has no style of its own, so passing it must lead to the style of its window, otherSource.
    auto* const inside = new NControl(otherSource, S("inside"));
    top.SetStyle(inside);
    EXPECT_EQ(b.left.size(), 3u) << "a sub-control gives its window's style";
    EXPECT_EQ(top.style, &a);

    // Before the first initialisation only the minimal size is detected; a size that
    // does not follow the detected one stays.
    NControl fresh;
    fresh.windowsModule = &module;
    auto* const freshChild = new NControl(fresh, S("fc"));
    // Without this bit the style change would reset the size, as it did for top above.
    fresh.SetA(NControl::kSizeFollowsDetected, false);
    fresh.size = NVector2DT<int>(40, 30);
    fresh.SetStyle(&b);
    EXPECT_EQ(fresh.size, NVector2DT<int>(40, 30));
    EXPECT_FALSE(freshChild->HasA(NControl::kStyleInitialized));
    EXPECT_FALSE(fresh.HasA(NControl::kInitialized));

    // Preparing a structural change lets go of focus and hover; a style change also
    // leaves the style and resets the size.
    for (bool styleChange : {false, true})
    {
        // Both passes use this style as the module's default, and it still holds names from the
        // steps before.
        a.left.clear();
        NControl window;
        window.windowsModule = &module;
        window.id = S("w");
        auto* const field = new NControl(window, S("field"));
        field->size = NVector2DT<int>(10, 10);
        window.FirstInitialize();
        field->SetFocus();
        window.mouseOverChild = field;
        field->SetB(NControl::kMouseInside, true);
        // A size other than the detected one, so that a reset can be told from a size left alone.
        window.size = NVector2DT<int>(60, 50);
        if (styleChange)
            window.PrepareChangeStyle();
        else
            window.PrepareStructuralChange();
        EXPECT_EQ(window.focusedControl, nullptr) << styleChange;
        EXPECT_EQ(window.mouseOverChild, nullptr) << styleChange;
        EXPECT_FALSE(field->HasB(NControl::kMouseInside)) << styleChange;
        EXPECT_EQ(field->HasA(NControl::kStyleInitialized), !styleChange);
        // The window and its field leave the style, two in all, but only for a style change.
        EXPECT_EQ(a.left.size(), styleChange ? 2u : 0u);
        EXPECT_EQ(window.size, styleChange ? NVector2DT<int>() : NVector2DT<int>(60, 50));
        EXPECT_EQ(window.HasA(NControl::kMinimalSizeDetected), !styleChange);
    }
}

TEST(ControlTree, SetParentOfAControlItsParentDoesNotList)
{
    NControl listing, target;
    auto* const c = new NControl;
    // Sets the link on one side only: c names a parent whose list does not contain it. The move
    // has to look up its place in that list and must fail instead of removing some other control.
    c->parent = &listing;
    ExpectInsideException([&] { c->SetParent(&target); }, "Index out of range.");
    // The one-sided link is taken back, so the destructor does not try to leave a list that c was
    // never in.
    c->parent = nullptr;
    delete c;

    struct Case
    {
        char const* name;
        int marked; // 0 the child, 1 the grandchild, -1 none
    };
    // The mark is tried at both depths. The unmarked control behind the marked one shows that a
    // hit is not overwritten by a later sibling.
    for (Case const& k : {Case{"child", 0}, Case{"grandchild", 1}, Case{"none", -1}})
    {
        NControl top;
        auto* const child = new NControl(top, S("child"));
        auto* const grandchild = new NControl(*child, S("gc"));
        new NControl(top, S("after"));
        if (k.marked == 0)
            child->SetB(NControl::kAcceptsFiles, true);
        if (k.marked == 1)
            grandchild->SetB(NControl::kAcceptsFiles, true);
        // The answer is returned and also stored in the window's own bit, so both are checked.
        EXPECT_EQ(top.DetectAcceptFiles(), k.marked >= 0) << k.name;
        EXPECT_EQ(top.HasB(NControl::kAcceptsFiles), k.marked >= 0) << k.name;
    }
}

TEST(ControlTree, ColorizeValuePerTypeClass)
{
    struct Case
    {
        NControlType::Enum type;
        bool controls, panels;
        uint8_t alpha;
    };
    // Editors and empty controls follow the switch for panels, static controls the one for
    // controls. The two rows for each of editor and static set one switch at a time, so mixing
    // them up would show.
    Case const cases[] = {
        {NControlType::kEmpty, false, true, 200}, {NControlType::kEditor, false, true, 200},
        {NControlType::kEditor, true, false, 0},  {NControlType::kStatic, true, false, 200},
        {NControlType::kStatic, false, true, 0},  {NControlType::kButton, true, true, 200},
        {NControlType::kPanel, false, false, 0},
    };
    // Both switches are shared by the whole process and have to be put back after the loop.
    bool const savedControls = NWindowSwitches::ColorizeControls;
    bool const savedPanels = NWindowSwitches::ColorizePanels;
    for (Case const& k : cases)
    {
        NWindowSwitches::ColorizeControls = k.controls;
        NWindowSwitches::ColorizePanels = k.panels;
        NControl c;
        c.controlType = k.type;
        c.colorize = NColor(10, 20, 30, 200);
        // A switch that is off clears only the alpha, here from 200 to 0; red and blue come
        // through unchanged.
        NColor const v = c.GetColorizeValue();
        EXPECT_EQ(v.a, k.alpha) << int(k.type) << " " << k.controls << k.panels;
        EXPECT_EQ(v.r, 10);
        EXPECT_EQ(v.b, 30);
    }
    NWindowSwitches::ColorizeControls = savedControls;
    NWindowSwitches::ColorizePanels = savedPanels;
}

TEST(ControlTree, ControlState)
{
    struct Case
    {
        bool enabled, focused, mouseInside, showsHover, showsPressed, leftPressed;
        int state;
    };
    // The state is a sum: 1 enabled, 2 focused, 4 hovered, 8 pressed. Hover needs both the mouse
    // inside and showsHover, so that row gives 1 + 4 = 5; pressed needs both showsPressed and
    // leftPressed, 1 + 8 = 9. Disabling removes only the 1: with all the others set it is 2 + 4 +
    // 8 = 14.
    Case const cases[] = {
        {true, false, false, false, false, false, 1}, {true, true, false, false, false, false, 3},
        {true, false, true, false, false, false, 1},  {true, false, false, true, false, false, 1},
        {true, false, true, true, false, false, 5},   {true, false, false, false, true, false, 1},
        {true, false, false, false, false, true, 1},  {true, false, false, false, true, true, 9},
        {false, true, true, true, true, true, 14},    {false, false, false, false, false, false, 0},
    };
    for (Case const& k : cases)
    {
        NControl top;
        auto* const c = new NControl(top, S("c"));
        c->size = NVector2DT<int>(10, 10);
        c->SetA(NControl::kEnabled, k.enabled);
        // The focus is read from the window's pointer, so setting that is enough and no focus
        // events are needed.
        if (k.focused)
            top.focusedControl = c;
        c->SetB(NControl::kMouseInside, k.mouseInside);
        c->SetA(NControl::kShowsHover, k.showsHover);
        c->SetA(NControl::kShowsPressed, k.showsPressed);
        c->SetA(NControl::kLeftPressed, k.leftPressed);
        EXPECT_EQ(int(c->GetControlState()), k.state)
            << k.enabled << k.focused << k.mouseInside << k.showsHover << k.showsPressed << k.leftPressed;
    }
}

struct CloseListener : NEventTarget
{
    // Records the controls in the order in which the queued events are delivered, not the order of
    // the calls.
    void On(NOnNotifyParams& p) { closed.push_back(p.GetControl()); }
    std::vector<NControl*> closed;
};

TEST_P(ControlWindows, ClosingAndDestroyingWindows)
{
    for (bool endLoop : {false, true})
    {
        guitest::ScriptedWindowManager wm;
        wm.endLoopWithLastWindow = endLoop;
        NControl owner, child;
        owner.id = S("owner");
        child.id = S("child");
        for (NControl* w : {&owner, &child})
        {
            wm.system.MakeWindow(*w, NVector2DT<int>(50, 40));
            wm.system.Get(*w).visible = true;
            // The manager's list is what tells whether a visible window is left and what
            // DestroySystemWindow later removes the window from.
            wm.windows.Add(w);
        }
        child.ownerWindow = &owner;
        owner.ownedWindows.Add(&child);
        CloseListener listener;
        child.OnClose.Add(&listener, &CloseListener::On);
        owner.OnClose.Add(&listener, &CloseListener::On);

        child.CloseWindow();
        // A copy, so the checks see the trace as it was before the owner is closed.
        std::vector<std::string> const afterChild = wm.system.trace;
        EXPECT_NE(std::find(afterChild.begin(), afterChild.end(), "activate owner"), afterChild.end());
        EXPECT_EQ(std::find(afterChild.begin(), afterChild.end(), "endwindows"), afterChild.end())
            << "a window is still visible";
        EXPECT_TRUE(listener.closed.empty()) << "OnClose is queued";
        // Delivers the waiting OnClose; until then the listener knows nothing of the closing.
        NEventProcessor::Global.ExecuteEvents();
        EXPECT_EQ(listener.closed, std::vector<NControl*>{&child});

        owner.CloseWindow();
        NEventProcessor::Global.ExecuteEvents();
        EXPECT_EQ(listener.closed, (std::vector<NControl*>{&child, &owner}));
        // With the owner closed no visible window is left. The end of the loop is asked for only
        // if the manager is set to do so, and then just once.
        EXPECT_EQ(std::count(wm.system.trace.begin(), wm.system.trace.end(), "endwindows"), endLoop ? 1 : 0);

        // Besides the system window this removes the child from its owner's list and from the
        // manager's, so neither still names it.
        child.DestroySystemWindow();
        EXPECT_FALSE(child.HasA(NControl::kHasSystemWindow));
        EXPECT_EQ(owner.ownedWindows.GetCount(), 0);
        EXPECT_EQ(wm.windows.GetCount(), 1);
        EXPECT_EQ(wm.windows[0], &owner);
        EXPECT_EQ(wm.system.trace.back(), "destroy child");
        std::size_t const lines = wm.system.trace.size();
        // The second call finds no system window and returns without a trace line, so calling it
        // again is harmless.
        child.DestroySystemWindow();
        EXPECT_EQ(wm.system.trace.size(), lines) << "only with a system window";
        owner.DestroySystemWindow();
    }

    // The destructor closes a visible window and the windows it owns.
    guitest::ScriptedWindowManager wm;
    // Made on the heap so that its destructor runs at a chosen point, while owned is still alive.
    auto* const window = new NControl;
    window->id = S("w");
    NControl owned;
    owned.id = S("owned");
    for (NControl* w : {window, &owned})
    {
        wm.system.MakeWindow(*w, NVector2DT<int>(50, 40));
        wm.system.Get(*w).visible = true;
        wm.windows.Add(w);
    }
    owned.ownerWindow = window;
    window->ownedWindows.Add(&owned);
    delete window;
    std::vector<std::string> closing;
    for (std::string const& line : wm.system.trace)
        if (line.rfind("hide ", 0) == 0 || line.rfind("destroy ", 0) == 0)
            closing.push_back(line);
    // The owned window is hidden before its owner but not destroyed: there is no "destroy owned",
    // since it is a control of its own that outlives the owner.
    EXPECT_EQ(closing, (std::vector<std::string>{"hide owned", "hide w", "destroy w"}));
    // The owner is gone, so the link to it has to be cleared.
    EXPECT_EQ(owned.ownerWindow, nullptr);
    EXPECT_FALSE(wm.system.IsVisible(owned));
    // Closing queues events in the global processor; they are run here so that none are left over
    // for the next test.
    NEventProcessor::Global.ExecuteEvents();
}
} // namespace
