// Controls made windows on the headless backend (sizes, positions, flags and owners),
// the window manager's start of the Linux window system, the globals' release of the
// backend's per-process state, and panels made and destroyed over and over.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "gui/core/NControl.h"
#include "gui/core/NRenderer.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "platform/layers/appkit/ZnNativeEvent.h"
#include "system/module/NGlobals.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/windows/NWindowsTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
// Builds the library's string type from a literal, so the tests can write captions and exception
// texts in place.
NStringT<60> S(char const* text)
{
    return NStringT<60>(text);
}

// One screen of the given backing scale; the backend's defaults come back afterwards.
struct Backend
{
    // Reset comes first so nothing an earlier test left behind is carried over, and the screen is
    // set after it because Reset restores the backend's defaults. The frame is in points: at scale
    // 2 the 1440 x 900 screen covers 2880 x 1800 pixels.
    explicit Backend(double scale = 1.0)
    {
        NHeadlessBackend& b = NHeadlessBackend::Get();
        b.Reset();
        b.screens = {NHeadlessScreen::Make(NPointFrame{0, 0, 1440, 900}, scale)};
    }
    // The tests declare their Backend before the manager and the controls, so this runs after
    // those are destroyed. Declared later, it would reset the backend while controls still had
    // panels and views in it.
    ~Backend()
    {
        NHeadlessBackend::Get().Reset();
        zn::appkit::ZnMainEventQueue().Clear();
    }
    // A copy would run the destructor a second time and reset the shared backend in the middle of
    // a test.
    Backend(Backend const&) = delete;
    Backend& operator=(Backend const&) = delete;
};

// Standard units twice as wide and three times as high as pixels.
class WideStyle : public guitest::StubStyle
{
public:
    // The two factors differ so that swapped axes show up: 50 x 20 must become 100 x 60, not 150 x
    // 40.
    int ConvertStandardX(int v) override { return 2 * v; }
    int ConvertStandardY(int v) override { return 3 * v; }
};

using windowstest::Module;

// Each case makes one window and checks the size three ways: on the control, through the window
// system's rectangle and on the panel in points. The order of the steps shows in the numbers: 3 x
// 5 standard units become 6 x 15 pixels, and both are then raised to the minimum of 16.
TEST(HeadlessMakeWindow, SizesAndPositions)
{
    struct Case
    {
        char const* name;
        double scale;          // the window manager's size step follows it
        bool styled;           // standard units through WideStyle
        NVector2DT<int> start; // the control's size before; it stands at (30, 40)
        NVector2DT<int> at;
        NVector2DT<int> wanted;
        NVector2DT<int> position; // the control's afterwards
        NVector2DT<int> size;
    };
    NVector2DT<int> const usual(200, 100);
    // Sizes below 16 are raised to 16 and then rounded up to a multiple of the factor, so 15 x 40
    // at factor 2 gives 16 x 40 and 17 gives 18. The wanted position and size count once x or y is
    // above 0; otherwise the control keeps (30, 40) and its start size. The styled rows expect
    // position (10, 10) unchanged: the style converts sizes, not positions.
    Case const cases[] = {
        {"15 x 40 at factor 2", 2, false, usual, {10, 10}, {15, 40}, {10, 10}, {16, 40}},
        {"17 x 17 at factor 2", 2, false, usual, {10, 10}, {17, 17}, {10, 10}, {18, 18}},
        {"10 x 10 at factor 1", 1, false, usual, {10, 10}, {10, 10}, {10, 10}, {16, 16}},
        {"17 x 17 at factor 1", 1, false, usual, {10, 10}, {17, 17}, {10, 10}, {17, 17}},
        {"101 x 33 at factor 1", 1, false, usual, {10, 10}, {101, 33}, {10, 10}, {101, 33}},
        {"no coordinate above 0 keeps position and size", 1, false, usual, {0, 0}, {300, 300}, {30, 40}, {200, 100}},
        {"x below 0 and y 0 keep them too", 1, false, usual, {-5, 0}, {300, 300}, {30, 40}, {200, 100}},
        {"y above 0 takes the position", 1, false, usual, {0, 10}, {300, 150}, {0, 10}, {300, 150}},
        {"width 1 keeps the size", 1, false, usual, {10, 10}, {1, 1}, {10, 10}, {200, 100}},
        {"a kept size is raised and rounded too", 2, false, {201, 7}, {0, 0}, {1, 1}, {30, 40}, {202, 16}},
        {"standard units converted by the style", 1, true, usual, {10, 10}, {50, 20}, {10, 10}, {100, 60}},
        {"converted, then raised and rounded", 2, true, usual, {10, 10}, {3, 5}, {10, 10}, {16, 16}},
    };
    for (Case const& k : cases)
    {
        // The screen has to be in place before the manager starts, because Initialize takes
        // windowSizeStep from its scale.
        Backend backend(k.scale);
        NWindows windows;
        windows.Initialize();
        // The expected sizes below depend on this step, so a wrong one ends the test here instead
        // of causing a string of misleading size failures.
        ASSERT_EQ(windows.windowSizeStep, int(k.scale)) << k.name;
        // Style and module are declared before the control, which points at them, so they outlive
        // it.
        WideStyle style;
        Module module;
        module.style = &style;
        NControl c;
        if (k.styled)
            c.windowsModule = &module;
        c.position = NVector2DT<int>(30, 40);
        c.size = k.start;
        c.MakeWindow(nullptr, S("caption"), 0, k.at, k.wanted, 0);
        EXPECT_EQ(c.position, k.position) << k.name;
        EXPECT_EQ(c.size, k.size) << k.name;
        // A size that is a multiple of the factor comes back from the panel unchanged.
        NRectT<int> const r = windows.GetWindowSystem()->GetPositionAndSize(c);
        // Right and bottom are the last pixels inside the window, hence the + 1: a width of 16
        // starting at 10 ends at 25.
        EXPECT_EQ(NVector2DT<int>(r.right - r.left + 1, r.bottom - r.top + 1), k.size) << k.name;
        NHeadlessPanel const* panel = NWindowSystemCocoa::Find(c)->window;
        ASSERT_NE(panel, nullptr) << k.name;
        // The panel's frame is in points and the control's size in pixels. At factor 2 a control
        // 16 wide at x 10 has a panel 8 wide at x 5.
        EXPECT_DOUBLE_EQ(panel->frame.width * k.scale, k.size.x) << k.name;
        EXPECT_DOUBLE_EQ(panel->frame.x, k.position.x / k.scale) << k.name;
        c.DestroySystemWindow();
    }
    // The managers of the loop are gone here, so there is no step to round to and just the minimum
    // applies, to zero and negative sizes alike.
    EXPECT_EQ(NControl::WindowSizeFor(NVector2DT<int>(0, -3)), NVector2DT<int>(16, 16)) << "no manager: no step";
    {
        Backend backend(2.0);
        NWindows windows;
        windows.Initialize();
        // With step 2, kNoLimit - 2 goes up to kNoLimit - 1, the last multiple of 2 in range.
        // Rounding kNoLimit itself up would pass the end of int, so it must come back as it is.
        EXPECT_EQ(NControl::WindowSizeFor(NVector2DT<int>(NControl::kNoLimit, NControl::kNoLimit - 2)),
                  NVector2DT<int>(NControl::kNoLimit, NControl::kNoLimit - 1))
            << "no overflow at the top of the range";
        EXPECT_EQ(NControl::WindowSizeFor(NVector2DT<int>(33, NControl::kNoLimit - 1)),
                  NVector2DT<int>(34, NControl::kNoLimit - 1));
    }
}

// Checks what MakeWindow changes on the control. The control and the button turn into kWindow
// while empty, nobackground and menu keep their type, and a caption of kNone becomes kLarge while
// other captions stay. Flags are set beforehand to the opposite of what is expected, so a flag
// that MakeWindow leaves alone fails the test.
TEST(HeadlessMakeWindow, FlagsTypesAndTheWindowList)
{
    struct Case
    {
        char const* name;
        NControlType::Enum type;
        NCaptionType::Enum caption;
        bool detectResizability;
        bool ownRenderer; // a renderer before the window is made
        char viewOnly;
        NControlType::Enum typeAfter;
        NCaptionType::Enum captionAfter;
    };
    Case const cases[] = {
        {"a control", NControlType::kControl, NCaptionType::kNone, true, false, 0, NControlType::kWindow,
         NCaptionType::kLarge},
        {"empty stays empty", NControlType::kEmpty, NCaptionType::kSmall, true, false, 0, NControlType::kEmpty,
         NCaptionType::kSmall},
        {"nobackground stays", NControlType::kNobackground, NCaptionType::kNormal, false, false, 0,
         NControlType::kNobackground, NCaptionType::kNormal},
        {"a menu stays a menu", NControlType::kMenu, NCaptionType::kNone, false, true, 0, NControlType::kMenu,
         NCaptionType::kLarge},
        {"a button, view only", NControlType::kButton, NCaptionType::kLarge, true, true, 1, NControlType::kWindow,
         NCaptionType::kLarge},
    };
    for (Case const& k : cases)
    {
        Backend backend;
        NWindows windows;
        windows.Initialize();
        NControl c;
        c.controlType = k.type;
        c.captionType = k.caption;
        c.size = NVector2DT<int>(120, 80);
        c.SetA(NControl::kTabStop, true);
        c.SetA(NControl::kModal, true);
        c.SetA(NControl::kVisible, true);
        c.SetA(NControl::kFullRepaint, false);
        c.SetB(NControl::kDetectResizability, k.detectResizability);
        // The resizable flags start as the opposite of kDetectResizability. MakeWindow must
        // therefore write them in both directions: set them when detection is on and clear them
        // when it is off.
        c.SetB(NControl::kResizableX, !k.detectResizability);
        c.SetB(NControl::kResizableY, !k.detectResizability);
        NRenderer_ToWindow* const before = k.ownRenderer ? new NRenderer_ToWindow : nullptr;
        c.renderer = before;
        // Position and size are both zero, so the control keeps its own 120 x 80.
        c.MakeWindow(nullptr, S("Title"), 1, NVector2DT<int>(), NVector2DT<int>(), k.viewOnly);
        EXPECT_EQ(c.controlType, k.typeAfter) << k.name;
        EXPECT_EQ(c.captionType, k.captionAfter) << k.name;
        EXPECT_FALSE(c.HasA(NControl::kTabStop)) << k.name;
        EXPECT_FALSE(c.HasA(NControl::kModal)) << k.name;
        EXPECT_EQ(c.HasB(NControl::kResizableX), k.detectResizability) << k.name;
        EXPECT_EQ(c.HasB(NControl::kResizableY), k.detectResizability) << k.name;
        EXPECT_TRUE(c.HasA(NControl::kHasSystemWindow)) << k.name;
        EXPECT_FALSE(c.HasA(NControl::kVisible)) << k.name << ": a new window starts hidden";
        EXPECT_EQ(c.HasB(NControl::kWindowOption), k.viewOnly != 0) << k.name;
        ASSERT_NE(c.renderer, nullptr) << k.name;
        if (k.ownRenderer)
        {
            EXPECT_EQ(c.renderer, before) << k.name;
        }
        // Only a renderer made with the window starts on a surface without a last frame.
        EXPECT_EQ(c.HasA(NControl::kFullRepaint), !k.ownRenderer) << k.name;
        EXPECT_EQ(Narrow(c.GetCaptionText()), "Title") << k.name;
        EXPECT_TRUE(windows.IsValidWindow(c)) << k.name;
        NCocoaWindowDescriptor const* d = NWindowSystemCocoa::Find(c);
        ASSERT_NE(d, nullptr) << k.name;
        // A view only window still has a descriptor and a view, so code that reaches for the panel
        // must check the window pointer first, as the title check below does.
        EXPECT_EQ(d->window == nullptr, k.viewOnly != 0) << k.name << ": a view only has no panel";
        ASSERT_NE(d->view, nullptr) << k.name;
        if (d->window != nullptr)
        {
            EXPECT_EQ(Narrow(d->window->title), "Title") << k.name;
        }
        EXPECT_FALSE(windows.GetWindowSystem()->IsVisible(c)) << k.name;
        // Destroyed by hand while the control still lives, so the manager can be asked about it
        // afterwards.
        c.DestroySystemWindow();
        EXPECT_FALSE(windows.IsValidWindow(c)) << k.name;
    }
}

TEST(HeadlessMakeWindow, OwnersAndStyles)
{
    Backend backend;
    NWindows windows;
    windows.Initialize();
    guitest::StubStyle ownerStyle;
    NControl owner;
    owner.style = &ownerStyle;
    owner.size = NVector2DT<int>(400, 300);
    owner.MakeWindow(nullptr, S("owner"), 0, NVector2DT<int>(50, 50), NVector2DT<int>(400, 300), 0);
    // A plain child of the owner without a window of its own, used below as the owner handed to
    // MakeWindow. It is also the one sub control still counted after the other child has left the
    // tree.
    NControl* const inside = new NControl(owner, S("inside"));
    {
        // A control of the owner's window stands for that window.
        NControl dialog;
        dialog.size = NVector2DT<int>(100, 80);
        dialog.MakeWindow(inside, S("dialog"), 0, NVector2DT<int>(), NVector2DT<int>(), 0);
        EXPECT_EQ(dialog.ownerWindow, &owner);
        ASSERT_EQ(owner.ownedWindows.GetCount(), 1);
        EXPECT_EQ(owner.ownedWindows[0], &dialog);
        EXPECT_EQ(dialog.style, &ownerStyle) << "the owner's style for its window";
        // The link has two ends, the dialog's ownerWindow and the owner's ownedWindows, and both
        // must change together. It is joined again below so that the end of the scope tests the
        // dialog's destructor on a linked window.
        dialog.SetParentWindow(nullptr);
        EXPECT_EQ(dialog.ownerWindow, nullptr);
        EXPECT_EQ(owner.ownedWindows.GetCount(), 0);
        dialog.SetParentWindow(&owner);
        EXPECT_EQ(owner.ownedWindows.GetCount(), 1);
    }
    EXPECT_EQ(owner.ownedWindows.GetCount(), 0) << "a destroyed dialog leaves its owner's list";
    {
        // An owner without a system window owns nothing.
        NControl loose;
        NControl dialog;
        dialog.MakeWindow(&loose, S("dialog"), 0, NVector2DT<int>(), NVector2DT<int>(), 0);
        EXPECT_EQ(dialog.ownerWindow, nullptr);
        EXPECT_EQ(dialog.style, nullptr);
    }
    {
        // A control inside a tree becomes a window of its own.
        auto* child = new NControl(owner, S("child"));
        child->size = NVector2DT<int>(60, 60);
        child->MakeWindow(nullptr, S("child"), 0, NVector2DT<int>(), NVector2DT<int>(), 0);
        EXPECT_TRUE(child->IsTopLevel());
        EXPECT_EQ(child->GetParent(), nullptr);
        EXPECT_EQ(owner.GetSubControlCount(), 1);
        // Having left the owner's tree, the child no longer has a parent, and the test deletes it
        // itself.
        delete child;
    }
    // The dialogs and the child took their panels with them; what remains is the owner's.
    EXPECT_EQ(NHeadlessBackend::Get().panels.size(), 1u);
}

// A scale change reaches the control, which lets its focus go; an unchanged scale does not.
TEST(HeadlessMakeWindow, AnUnchangedScaleLeavesTheControlAlone)
{
    struct Case
    {
        char const* name;
        double panelOn; // the panel's x in points: the first screen has scale 2, the second 1
        bool called;
        NVector2DT<int> size;
    };
    // The window is 200 x 100 pixels at scale 2, which is 100 x 50 points. A move keeps the size
    // in points, so on the scale 1 screen it is 100 x 50 pixels. The second screen begins at x
    // 1440, so 100 lies on the first and 1500 on the second.
    Case const cases[] = {
        {"the same screen", 100, false, {200, 100}},
        {"moved to the scale 1 screen", 1500, true, {100, 50}},
    };
    for (Case const& k : cases)
    {
        Backend backend(2.0);
        NHeadlessBackend::Get().screens.push_back(NHeadlessScreen::Make(NPointFrame{1440, 0, 1000, 800}, 1.0));
        NWindows windows;
        windows.Initialize();
        NControl c;
        c.MakeWindow(nullptr, S("w"), 0, NVector2DT<int>(10, 10), NVector2DT<int>(200, 100), 0);
        // A window of the size and place given: measuring its empty child would shrink it,
        // and a first initialisation would centre it.
        c.SetA(NControl::kAutoDetectMinimalSizeX, false);
        c.SetA(NControl::kAutoDetectMinimalSizeY, false);
        c.SetB(NControl::kMoveToScreenCenter, false);
        NControl* const child = new NControl(c, S("child"));
        // The focus is set directly and serves as the witness: it is cleared if UpdateDPIFactor
        // reaches the control and survives if the call stops early.
        c.focusedControl = child;
        // Within both screens' heights, so only x decides which screen holds the panel.
        NPointFrame& frame = NWindowSystemCocoa::Find(c)->window->frame;
        frame.x = k.panelOn;
        frame.y = 100;
        windows.GetWindowSystem()->UpdateDPIFactor(c);
        EXPECT_EQ(c.focusedControl == nullptr, k.called) << k.name;
        EXPECT_EQ(c.size, k.size) << k.name;
    }
}

// --- the window manager's start of the window system ---

class CountingSystem : public NWindowSystem
{
public:
    // Counts before it throws, so a failed start is counted as well.
    void Initialize(NWindowManager& m) override
    {
        ++initialized;
        manager = &m;
        if (fails)
            throw NException(S("test"), S("no display"), 3);
    }
    int initialized = 0;
    NWindowManager* manager = nullptr;
    bool fails = false;
};

// Each scope covers one way for the manager to get its window system: made by default, given to
// Initialize, given but failing, and given at construction. The systems passed in live on the
// stack, so the manager must not delete them, and those it keeps are declared before it so that
// they outlive it.
TEST(HeadlessWindowsInitialize, TakesMakesAndKeepsTheWindowSystem)
{
    Backend backend(2.0);
    {
        NWindows windows;
        windows.Initialize();
        NWindowSystem* const made = windows.GetWindowSystem();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Narrow(made->GetInfo()), "Mac OS X native cocoa window-system");
        EXPECT_EQ(windows.windowSizeStep, 2) << "initialised with the manager";
        CountingSystem other;
        windows.Initialize(&other);
        EXPECT_EQ(windows.GetWindowSystem(), made) << "one it has is kept";
        EXPECT_EQ(other.initialized, 0);
    }
    {
        CountingSystem given;
        NWindows windows;
        windows.Initialize(&given);
        windows.Initialize();
        EXPECT_EQ(windows.GetWindowSystem(), &given);
        EXPECT_EQ(given.initialized, 1) << "a started window system is not started again";
        EXPECT_EQ(given.manager, &windows);
    }
    {
        CountingSystem failing;
        failing.fails = true;
        NWindows windows;
        EXPECT_THROW(windows.Initialize(&failing), NException);
        EXPECT_EQ(windows.GetWindowSystem(), nullptr) << "a failed start keeps no window system";
        // After the failure the manager must be usable again: with nothing kept, this call makes
        // and starts the default system.
        windows.Initialize();
        ASSERT_NE(windows.GetWindowSystem(), nullptr);
        EXPECT_EQ(Narrow(windows.GetWindowSystem()->GetInfo()), "Mac OS X native cocoa window-system");
    }
    {
        // Made at construction: Initialize initialises that one.
        CountingSystem given;
        NWindows windows(&given);
        windows.Initialize();
        EXPECT_EQ(given.initialized, 1);
    }
}

// --- the globals' release of the window system's state ---

std::vector<std::string>* hookTrace = nullptr;
// Hooks are plain functions without arguments, so they record through the global hookTrace. It
// must point at a live vector whenever Destroy can call them.
void WindowsHook()
{
    hookTrace->push_back("windows");
}
void AfterModulesHook()
{
    hookTrace->push_back("after modules");
}
void FailingHook()
{
    hookTrace->push_back("failing");
    // Destroy must catch this and go on: the test expects it to return normally with the later
    // hooks run.
    throw std::runtime_error("broken release");
}

// Distinct functions, so no two are folded into one address.
template <int N>
void Nop()
{
    // The counter is volatile and the step depends on N, which keeps the bodies from being merged.
    // The list keeps an address once yet still answers true when it is added again, so merged
    // functions would be counted without taking a slot.
    static int volatile calls = 0;
    calls = calls + N;
}

TEST(HeadlessGlobalsRelease, HooksRunInDestroysOrder)
{
    std::vector<std::string> trace;
    hookTrace = &trace;
    NGlobals& g = NGetGlobals();
    // The flag true puts a hook after the modules. This one is registered first and still has to
    // run last, while the hooks with false run among themselves in the order they were added.
    ASSERT_TRUE(g.AddWindowReleaseHook(&AfterModulesHook, true));
    ASSERT_TRUE(g.AddWindowReleaseHook(&FailingHook, false));
    ASSERT_TRUE(g.AddWindowReleaseHook(&WindowsHook, false));
    ASSERT_TRUE(g.AddWindowReleaseHook(&WindowsHook, false)) << "kept once";
    EXPECT_FALSE(g.AddWindowReleaseHook(nullptr, false));
    g.Destroy();
    EXPECT_EQ(trace, (std::vector<std::string>{"failing", "windows", "after modules"}));
    EXPECT_TRUE(g.RemoveWindowReleaseHook(&FailingHook));
    EXPECT_FALSE(g.RemoveWindowReleaseHook(&FailingHook));
    trace.clear();
    g.Destroy();
    EXPECT_EQ(trace, (std::vector<std::string>{"windows", "after modules"})) << "registered for every Destroy";
    // Hooks stay registered across Destroy and the globals outlive this test, so they have to go
    // before hookTrace is set to null; a later Destroy would otherwise write through that null
    // pointer.
    g.RemoveWindowReleaseHook(&WindowsHook);
    g.RemoveWindowReleaseHook(&AfterModulesHook);
    // A full list refuses more.
    void (*const hooks[])() = {&Nop<0>, &Nop<1>, &Nop<2>, &Nop<3>, &Nop<4>, &Nop<5>, &Nop<6>, &Nop<7>, &Nop<8>};
    int added = 0;
    for (auto* h : hooks)
        added += g.AddWindowReleaseHook(h, true) ? 1 : 0;
    EXPECT_EQ(added, NGlobals::kReleaseHookCount);
    // Goes over the refused hooks too; removing one that is not in the list just returns false.
    for (auto* h : hooks)
        g.RemoveWindowReleaseHook(h);
    hookTrace = nullptr;
}

TEST(HeadlessGlobalsRelease, DestroyEmptiesTheBackendsLists)
{
    Backend backend(2.0);
    NHeadlessBackend& b = NHeadlessBackend::Get();
    {
        NWindows windows;
        windows.Initialize();
        NControl a;
        NControl c;
        a.MakeWindow(nullptr, S("a"), 0, NVector2DT<int>(10, 10), NVector2DT<int>(100, 100), 0);
        // The last argument makes this one view only, hence two views but a single panel.
        c.MakeWindow(nullptr, S("c"), 0, NVector2DT<int>(10, 10), NVector2DT<int>(100, 100), 1);
        EXPECT_EQ(b.views.size(), 2u);
        EXPECT_EQ(b.panels.size(), 1u);
    }
    // Destroying the windows empties the lists but keeps their storage. This makes sure there is
    // something to free, since the checks on capacity after Destroy would otherwise prove nothing.
    EXPECT_GT(b.views.capacity(), 0u);
    zn::appkit::ZnNativeEvent e;
    for (int i = 0; i < 5; ++i)
        zn::appkit::ZnMainEventQueue().Push(e);
    b.pointer = NVector2DT<double>(3, 4);
    NGetGlobals().Destroy();
    EXPECT_EQ(b.views.capacity(), 0u);
    EXPECT_EQ(b.panels.capacity(), 0u);
    EXPECT_EQ(zn::appkit::ZnMainEventQueue().Count(), 0u);
    ASSERT_EQ(b.screens.size(), 1u);
    EXPECT_DOUBLE_EQ(b.screens[0].backingScale, 1.0) << "the backend back at its start";
    // The middle of a 1440 x 900 screen, not the (3, 4) set above.
    EXPECT_EQ(b.pointer, NVector2DT<double>(720, 450));
}

// --- panels made and destroyed over and over ---

TEST(HeadlessPanelCycles, TwentyPanelsComeAndGoWithoutATrace)
{
    Backend backend(2.0);
    NWindows windows;
    windows.Initialize();
    NWindowsModule module;
    NHeadlessBackend& b = NHeadlessBackend::Get();
    for (int i = 0; i < 20; ++i)
    {
        // Starts as a child of the desktop, and MakeWindow takes it out of that tree, so each
        // round also covers the change from child to window.
        auto* panel = new NControl(*module.desktop, S("panel"));
        panel->MakeWindow(nullptr, S("Panel"), 0, NVector2DT<int>(100, 100), NVector2DT<int>(300, 200), 0);
        new NControl(*panel, S("child"));
        panel->Show();
        ASSERT_TRUE(windows.GetWindowSystem()->IsVisible(*panel)) << i;
        // Invalidate marks the panel and Update paints it right away, so the surface can be
        // checked without running an event loop. The surface is in pixels: 300 x 200, although the
        // panel measures 150 x 100 points.
        panel->Invalidate();
        panel->Update();
        NCocoaWindowDescriptor const* d = NWindowSystemCocoa::Find(*panel);
        ASSERT_NE(d, nullptr) << i;
        EXPECT_EQ(d->view->surface.GetSize(), panel->size) << i << ": presented";
        // Exactly one, so a view or panel left over from an earlier round shows up in the next.
        ASSERT_EQ(b.views.size(), 1u) << i;
        ASSERT_EQ(b.panels.size(), 1u) << i;
        // Deleted while visible and without DestroySystemWindow: the destructor alone must release
        // the view and the panel and take the window off the manager's list.
        delete panel;
        EXPECT_TRUE(b.views.empty()) << i;
        EXPECT_TRUE(b.panels.empty()) << i;
        EXPECT_EQ(windows.windows.GetCount(), 0) << i;
    }
}
} // namespace
