// The control tree: construction under a desktop, identifiers, sorting, visibility,
// enabling, collapsing, container types, partial destruction, style changes, copies and
// the order in which a tree is taken apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "gui/core/NControl.h"
#include "gui/core/NLayout.h"
#include "gui/core/NStyle.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/core/NStubStyle.h"
#include "gui/core/NWindowManager.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
NStringT<60> S(char const* text)
{
    return NStringT<60>(text);
}

// Writes the controls whose OnDestroy ran into a trace.
struct DestroyListener : NEventTarget
{
    void On(NOnNotifyParams& p) { trace->push_back("OnDestroy " + Narrow(p.GetControl()->id)); }
    std::vector<std::string>* trace = nullptr;
};

// A control that writes its focus changes and BeforeDestruction into a shared trace.
class Traced : public NControl
{
public:
    Traced(NControl& parent_, char const* name, std::vector<std::string>* trace_, DestroyListener* listener = nullptr)
        : NControl(parent_, S(name)), trace(trace_)
    {
        if (listener != nullptr)
            OnDestroy.Add(listener, &DestroyListener::On);
    }
    void BeforeDestruction() override
    {
        if (trace != nullptr)
            trace->push_back("before " + Narrow(id));
    }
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
    void DestroyControl(NControl&) override { ++destroyed; }
    int destroyed = 0;
};

class ModuleWithStyle : public NWindowsModuleCore
{
public:
    NStyle* GetDefaultStyle() override { return defaultStyle; }
    NStyle* defaultStyle = nullptr;
};

struct Desktop
{
    Desktop() { desktop.SetA(NControl::kDesktop, true); }
    NControl desktop;
};

TEST(ControlTree, FlagDefaults)
{
    NControl c;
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
    bool const saved = NControl::CloseModalWindowsOnDeactivation;
    NControl::CloseModalWindowsOnDeactivation = false;
    NControl off;
    NControl::CloseModalWindowsOnDeactivation = true;
    NControl on;
    NControl::CloseModalWindowsOnDeactivation = saved;
    EXPECT_FALSE(off.HasB(NControl::kCloseModalOnDeactivation));
    EXPECT_TRUE(on.HasB(NControl::kCloseModalOnDeactivation));
}

TEST(ControlTree, UnderTheDesktopAControlIsItsOwnWindow)
{
    Desktop d;
    auto* const window = new NControl(d.desktop, S("w"));
    EXPECT_TRUE(window->IsTopLevel());
    EXPECT_EQ(window->GetParent(), nullptr);
    EXPECT_EQ(d.desktop.GetSubControlCount(), 0);
    NControl* const child = new NControl(*window, S("c"));
    EXPECT_EQ(child->GetTopLevel(), window);
    EXPECT_EQ(window->GetSubControlCount(), 1);
    delete window;
    EXPECT_EQ(d.desktop.GetSubControlCount(), 0);
}

TEST(ControlTree, CompoundIDsSkipUnnamedControlsAndCutEachPart)
{
    NControl a;
    a.id = S("a");
    NControl* const panel = new NControl(a, S(""));
    NControl* const b = new NControl(*panel, S("b"));
    NControl* const c = new NControl(*b, S("c"));
    EXPECT_EQ(Narrow(c->GetCompoundID(56)), "a_b_c");
    std::string const longName(70, 'x');
    NControl* const d = new NControl(*c, NStringT<60>(longName.c_str()));
    EXPECT_EQ(Narrow(d->GetCompoundID(56)), "a_b_c_" + std::string(56, 'x'));
    EXPECT_EQ(a.GetSubControlTotalCount(), 4);
}

TEST(ControlTree, SortingIsStable)
{
    NControl parent;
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
    top.ActualiseControlChain();
    NControl* const order[4] = {&top, a, a1, b};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(order[i]->chainNext, order[(i + 1) % 4]) << i;
        EXPECT_EQ(order[(i + 1) % 4]->chainPrevious, order[i]) << i;
    }
}

TEST(ControlTree, SetVisible)
{
    NControl top;
    top.size = NVector2DT<int>(10, 10);
    EXPECT_FALSE(top.SetVisible(1)) << "already visible";
    EXPECT_TRUE(top.SetVisible(0));
    EXPECT_FALSE(top.IsVisibleButMayBeEmpty());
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
    EXPECT_EQ(top.focusPath, panel);
    EXPECT_EQ(panel->focusPath, inner);

    EXPECT_TRUE(panel->SetVisible(0));
    EXPECT_EQ(top.focusedControl, other);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"focus inner", "hidden panel", "hidden inner", "blur inner", "focus other"}))
        << "told of the hiding before the focus moves on";

    // A window without a system window counts hidden controls as focusable: take the
    // others out of the Tab order to leave nothing to move to.
    for (NControl* c : {&top, static_cast<NControl*>(panel), static_cast<NControl*>(inner)})
        c->SetA(NControl::kTabStop, false);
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
    parent->SetB(NControl::kSubControlsEnabled, false);
    EXPECT_FALSE(plain->IsEnabled());
    EXPECT_TRUE(stays->IsEnabled());
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_EQ(plain->GetControlState() & 1, 0);
    parent->SetEnabled(0);
    EXPECT_FALSE(stays->IsEnabled()) << "a disabled parent disables everything below";

    NControlList list;
    list.Add(plain);
    list.Add(stays);
    list.SetEnabled(0);
    EXPECT_FALSE(plain->HasA(NControl::kEnabled));
    EXPECT_FALSE(stays->HasA(NControl::kEnabled));
}

TEST(ControlTree, ACollapsedControlTakesItsCollapsedHeight)
{
    NControl c;
    c.size = NVector2DT<int>(100, 50);
    c.SetCollapsed(NTypeStorage<char, char>(char(1)));
    EXPECT_EQ(c.GetEffectiveSize(), NVector2DT<int>(100, 0));
    EXPECT_FALSE(c.IsVisible());
    c.collapsedSize = NVector2DT<int>(120, 8);
    EXPECT_EQ(c.GetEffectiveSize(), NVector2DT<int>(120, 8));
    EXPECT_TRUE(c.IsVisible());

    // Bound to an outside variable, a collapse group follows it.
    char outside = 0;
    NControl* const a = new NControl(c, S("a"));
    NControl* const b = new NControl(c, S("b"));
    a->collapseGroup = b;
    b->collapseGroup = a;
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
    EXPECT_EQ(inner->GetContainerType(), NControlType::kPanel);
    EXPECT_EQ(panel->GetContainerType(), NControlType::kWindow) << "no container above";
}

TEST(ControlTree, DestroyControlsFromAnIndexKeepsMarkedControls)
{
    NControl top;
    NControl* const first = new NControl(top, S("first"));
    new NControl(top, S("second"));
    NControl* const kept = new NControl(top, S("kept"));
    kept->SetA(NControl::kKeptByDestroyControls, true);
    NControl* const fourth = new NControl(top, S("fourth"));
    new NControl(*fourth, S("grandchild"));
    top.FirstInitialize();
    fourth->SetFocus();
    EXPECT_TRUE(top.DestroyControls(1));
    ASSERT_EQ(top.GetSubControlCount(), 2);
    EXPECT_EQ(top.GetSubControl(0), first);
    EXPECT_EQ(top.GetSubControl(1), kept);
    EXPECT_EQ(top.focusedControl, nullptr);
    EXPECT_FALSE(top.DestroyControls(0));
    EXPECT_EQ(top.GetSubControlCount(), 0);
}

TEST(ControlTree, SettingTheStyleInUseDoesNothing)
{
    CountingStyle a, b;
    ModuleWithStyle module;
    module.defaultStyle = &a;
    NControl top;
    top.windowsModule = &module;
    NControl* const child = new NControl(top, S("child"));
    top.FirstInitialize();
    ASSERT_TRUE(child->HasA(NControl::kStyleInitialized));
    EXPECT_EQ(child->GetWindowStyle(), &a) << "the module's default serves a window without a style";
    top.size = NVector2DT<int>(30, 20);

    top.SetStyle(&a);
    EXPECT_EQ(a.destroyed, 0);
    EXPECT_TRUE(child->HasA(NControl::kStyleInitialized));
    EXPECT_EQ(top.size, NVector2DT<int>(30, 20)) << "no re-initialisation";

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
    original.modalButtons.Add(child);
    original.tags.slots[0].tag = 7;
    original.tags.slots[0].kind = 0;
    original.tags.slots[0].value = 42;
    original.tags.slots[1].tag = 8;
    original.tags.slots[1].kind = 2;
    original.tags.slots[1].object = new NTagObject;
    original.layouts.Add(new NLayout);
    original.id = S("orig");
    original.size = NVector2DT<int>(5, 6);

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
    c->SetParent(&two);
    EXPECT_EQ(one.GetSubControlCount(), 0);
    EXPECT_EQ(two.GetSubControl(0), c);
    EXPECT_EQ(gc->GetTopLevel(), &two);
    EXPECT_TRUE(two.HasB(NControl::kAcceptsFiles));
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
    for (NControl* c : top.subControls)
        c->size = NVector2DT<int>(10, 10);
    for (NControl* c : {static_cast<NControl*>(inner), inner->subControls[0], static_cast<NControl*>(off)})
        c->size = NVector2DT<int>(10, 10);
    off->SetVisible(0);
    top.FirstInitialize();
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
    one->focusedControl = field;
    one->focusPath = panel;
    panel->focusPath = field;
    one->mouseOverChild = panel;
    one->captureChild = panel;
    one->modalButtons.Add(stay);
    one->modalButtons.Add(field);

    panel->SetParent(two);
    EXPECT_EQ(one->focusedControl, nullptr);
    EXPECT_EQ(one->focusPath, nullptr);
    EXPECT_EQ(one->mouseOverChild, nullptr);
    EXPECT_EQ(one->captureChild, nullptr);
    ASSERT_EQ(one->modalButtons.GetCount(), 1);
    EXPECT_EQ(one->modalButtons[0], stay);
    delete panel;
    // The old window's key path no longer leads to freed controls (the sanitizer run).
    NSystemEventParams key;
    key.type = NSystemEventParams::kKeyDown;
    key.key = 65;
    key.control = one;
    one->EventDispatcher(key);

    auto* const moved = new NControl(*two, S("moved"));
    moved->SetParent(&d.desktop);
    EXPECT_TRUE(moved->IsTopLevel());
    EXPECT_EQ(moved->GetParent(), nullptr);
    EXPECT_EQ(d.desktop.GetSubControlCount(), 0);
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
    labelled->label = label;
    NControl* ring[3];
    for (int i = 0; i < 3; ++i)
        ring[i] = new NControl(*window, S("ring"));
    for (int i = 0; i < 3; ++i)
        ring[i]->collapseGroup = ring[(i + 1) % 3];
    auto* const group = new NControl(*window, S("group"));
    auto* const grouped = new NControl(*group, S("grouped"));
    labelled->collapseGroup = grouped; // a chain into a sub-tree that goes
    module.currentPopup = source;
    module.windowToStayActive = source;

    wm.dragSource = source;
    delete source;
    EXPECT_EQ(wm.dragSource, nullptr) << "a drag started by a destroyed control ends";
    EXPECT_EQ(module.currentPopup, nullptr);
    EXPECT_EQ(module.windowToStayActive, nullptr);

    delete label;
    EXPECT_EQ(labelled->label, nullptr);
    delete ring[1];
    EXPECT_EQ(ring[0]->collapseGroup, ring[2]) << "the ring closes over the gap";
    EXPECT_EQ(ring[2]->collapseGroup, ring[0]);
    delete ring[2];
    EXPECT_EQ(ring[0]->collapseGroup, nullptr) << "a ring of one is no ring";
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
    c->collapsedSize = NVector2DT<int>(0, 21);
    NTypeStorage<char, char> on(char(1));
    c->SetCollapsed(on);
    ASSERT_EQ(c->GetEffectiveSize(), NVector2DT<int>(101, 21));
    c->DPIChanged(1.0, 1.5);
    EXPECT_EQ(c->GetEffectiveSize(), NVector2DT<int>(151, 31)) << "truncated towards zero";
    NTypeStorage<char, char> off(char(0));
    c->SetCollapsed(off);
    EXPECT_EQ(c->GetEffectiveSize(), NVector2DT<int>(151, 76));
}

// Collapsing a window after its first initialisation gives the system window the
// window's new shown size.
TEST(ControlTree, CollapsingAWindowResizesItsSystemWindow)
{
    guitest::ScriptedWindowManager wm;
    Desktop d;
    auto* const window = new NControl(d.desktop, S("w"));
    wm.system.MakeWindow(*window, NVector2DT<int>(200, 120));
    window->position = NVector2DT<int>(30, 40);
    window->collapsedSize = NVector2DT<int>(0, 20);
    window->FirstInitialize();
    NTypeStorage<char, char> on(char(1));
    window->SetCollapsed(on);
    EXPECT_EQ(wm.system.Get(*window).placement, NRectT<int>(30, 40, 229, 59));
    delete window;
}

TEST(ControlTree, FontAndColourComeFromTheWindowStyleInTheControlsState)
{
    struct StateStyle : guitest::StubStyle
    {
        NColor GetColor(NStdColor::Enum color, NControl*, NControlState::Set state) override
        {
            return NColor(uint8_t(color), uint8_t(state), 0, 255);
        }
        NFont& GetFont(NStdFont::Enum f, NControl*, NControlState::Set) override
        {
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
    NColor const enabled = c->GetColor(NStdColor::Enum(3));
    EXPECT_EQ(enabled.r, 3);
    EXPECT_EQ(enabled.g, uint8_t(c->GetControlState()));
    c->SetEnabled(0);
    EXPECT_NE(c->GetColor(NStdColor::Enum(3)).g, enabled.g) << "the state goes with the question";
    delete window;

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
    int made = 4;
    while (made < 1000)
    {
        auto* const group = new NControl(root, S("g"));
        ++made;
        for (int k = 0; k < 9 && made < 1000; ++k, ++made)
            new NControl(*group, S("x"));
    }
    EXPECT_EQ(root.GetSubControlTotalCount(), 1000);
    delete top;
    EXPECT_EQ(trace, (std::vector<std::string>{"OnDestroy t", "before a", "before b", "OnDestroy a", "before a1",
                                               "OnDestroy a1", "OnDestroy b"}));
    EXPECT_EQ(root.GetSubControlTotalCount(), 996);
}
// Closing a window closes every window it owns first, and each is hidden once.
TEST(ControlTree, CloseClosesEveryOwnedWindow)
{
    guitest::ScriptedWindowManager wm;
    NControl owner, first, second;
    owner.id = S("owner");
    first.id = S("first");
    second.id = S("second");
    for (NControl* w : {&owner, &first, &second})
    {
        wm.system.MakeWindow(*w, NVector2DT<int>(50, 40));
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
    EXPECT_EQ(hidden, (std::vector<std::string>{"hide second", "hide first", "hide owner"}));
    EXPECT_EQ(owner.ownedWindows.GetCount(), 2) << "closed windows stay owned";
}
} // namespace
