// Controls turned into windows: what MakeWindow keeps and rounds, saving the state when a
// window hides, minimising windows embedded in a host, placing a window over a control
// and a menu at a point, the caption's tools and modal loops with and without a system
// window.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowMenu.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "system/files/NFile.h"
#include "system/module/NModule.h"
#include "tests/gui/core/NBothWindowSystems.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using V = NVector2DT<int>;

// Sizes are joined with an "x" and positions with a comma, so a combined text such as "10,10
// 320x240" stays unambiguous and a failed comparison shows every value at once.
std::string Str(V v)
{
    return std::to_string(v.x) + "x" + std::to_string(v.y);
}

std::string At(V v)
{
    return std::to_string(v.x) + "," + std::to_string(v.y);
}

// Counts how often the window's state is gathered for its file.
class Saving : public NControl
{
public:
    Saving(NControl& parent_, char const* name) : NControl(parent_, NStringT<60>(name)) {}
    // Counting does not replace the work: the base class still gathers the state, so hiding runs
    // its normal path.
    bool SaveState(NXmlItem& item) override
    {
        ++saves;
        return NControl::SaveState(item);
    }
    int saves = 0;
};

// Fixture for the whole suite. Each TEST_P body runs once per window system supplied by the base
// class, so an expectation has to hold for all of them. The desktop keeps a raw pointer to the
// module, which is declared first and therefore destroyed last.
class Windows : public guitest::BothWindowSystems
{
protected:
    Windows()
    {
        desktop.SetA(NControl::kDesktop, true);
        desktop.windowsModule = &module;
    }
    ~Windows() override
    {
        // Queued events run while the controls they may refer to still exist. The controls are
        // then destroyed before the scripted window manager and the desktop, which are still alive
        // during this body.
        NEventProcessor::Global.ExecuteEvents();
        controls.clear();
    }
    // The vector owns the controls through pointers, so a returned reference stays valid when
    // later calls make the vector grow. Controls created in a loop live on until the fixture ends,
    // even when they share a name.
    Saving& Control(char const* name)
    {
        controls.push_back(std::make_unique<Saving>(desktop, name));
        return *controls.back();
    }

    NWindowsModuleCore module;
    NControl desktop;
    guitest::ScriptedWindowManager wm;
    std::vector<std::unique_ptr<Saving>> controls;
};

TEST_P(Windows, MakeWindowKeepsOrTakesThePlaceAndRoundsTheSize)
{
    struct Case
    {
        char const* name;
        // The first two are the control's own values before the call; "at" and "wanted" are the
        // arguments given to MakeWindow. In the first case the wanted 500x500 is ignored along
        // with the zero position, and 30,40 200x100 remains.
        V position, size, at, wanted;
        NCaptionType::Enum caption;
        char const* expected;
    };
    Case const cases[] = {
        {"at (0, 0): position and size stay", V(30, 40), V(200, 100), V(0, 0), V(500, 500), NCaptionType::kSmall,
         "30,40 200x100 caption 1"},
        {"at (10, 10) with (1, 1): the size stays", V(30, 40), V(200, 100), V(10, 10), V(1, 1), NCaptionType::kNone,
         "10,10 200x100 caption 3"},
        {"a width above 1 gives the size", V(30, 40), V(200, 100), V(10, 10), V(320, 240), NCaptionType::kNormal,
         "10,10 320x240 caption 2"},
        {"10 x 10 becomes 16 x 16", V(30, 40), V(10, 10), V(0, 0), V(0, 0), NCaptionType::kNone,
         "30,40 16x16 caption 3"},
    };
    for (Case const& c : cases)
    {
        // A fresh control for each case, because the previous one is a window already and carries
        // its changed place and size.
        Saving& w = Control("w");
        w.position = c.position;
        w.size = c.size;
        w.captionType = c.caption;
        w.MakeWindow(nullptr, NStringT<60>("Mixer"), 0, c.at, c.wanted, 0);
        EXPECT_EQ(At(w.position) + " " + Str(w.size) + " caption " + std::to_string(int(w.captionType)), c.expected)
            << c.name;
        EXPECT_TRUE(w.HasA(NControl::kHasSystemWindow)) << c.name;
        EXPECT_FALSE(w.HasA(NControl::kVisible)) << c.name << ": a new window starts hidden";
        EXPECT_EQ(int(w.controlType), int(NControlType::kWindow)) << c.name;
    }
}

TEST_P(Windows, HidingSavesTheStateUnlessOnlyAnAcceptedWindowSaves)
{
    struct Case
    {
        bool onlyWhenAccepted;
        NModalValue::Enum result;
        int saves;
    };
    // With the flag set, kOk and kNone save while kCancel and kNo do not. With it clear, even
    // kCancel saves.
    Case const cases[] = {
        {true, NModalValue::kCancel, 0}, {false, NModalValue::kCancel, 1}, {true, NModalValue::kOk, 1},
        {true, NModalValue::kNone, 1},   {true, NModalValue::kNo, 0},
    };
    for (Case const& c : cases)
    {
        // A new control starts with a count of zero, so the expected number belongs to this case
        // alone.
        Saving& w = Control("state");
        w.MakeWindow(nullptr, NStringT<60>(), 0, V(0, 0), V(0, 0), 0);
        // Only this flag is set here; the counts of 1 rely on kAutoSaveState being on already
        // after MakeWindow.
        w.SetB(NControl::kSaveStateOnlyWhenAccepted, c.onlyWhenAccepted);
        // Shown modally without a loop, EndModal stores the result and closes the window.
        w.ShowModal();
        w.EndModal(c.result);
        EXPECT_EQ(w.modalResult, c.result);
        EXPECT_EQ(w.saves, c.saves) << c.onlyWhenAccepted << " " << int(c.result);
        // The count is compared with the same number again, so it must stay where EndModal left
        // it.
        w.SetB(NControl::kAutoSaveState, false);
        w.Hide();
        EXPECT_EQ(w.saves, c.saves) << "without \"autosavestate\" nothing is saved";
    }
}

TEST_P(Windows, AModalWindowOfAnEmbeddedEditorIsNotMinimised)
{
    Saving& editor = Control("editor");
    editor.MakeWindow(nullptr, NStringT<60>(), 0, V(0, 0), V(0, 0), 0);
    Saving& dialog = Control("dialog");
    dialog.MakeWindow(&editor, NStringT<60>(), 0, V(0, 0), V(0, 0), 0);
    // The cases below depend on this ownership, so the test stops here if it is missing.
    ASSERT_EQ(dialog.ownerWindow, &editor);
    struct Case
    {
        bool embedded, modal;
        bool minimizable;
    };
    // Being hosted or being modal alone leaves the dialog minimizable; only both together forbid
    // it.
    Case const cases[] = {{true, true, false}, {false, true, true}, {true, false, true}, {false, false, true}};
    for (Case const& c : cases)
    {
        editor.SetB(NControl::kHostedInSystemParent, c.embedded);
        dialog.SetA(NControl::kModal, c.modal);
        EXPECT_EQ(dialog.IsMinimizable(), c.minimizable) << c.embedded << c.modal;
    }
    // The last case of the loop left both flags off, so the forbidden combination is set again
    // before the handler is tried.
    editor.SetB(NControl::kHostedInSystemParent, true);
    dialog.SetA(NControl::kModal, true);
    NOnNotifyParams p;
    dialog.Show();
    // The handler is called directly, as a click would reach it. Neither the dialog nor the editor
    // that owns it may end up minimised.
    dialog.OnMinimizeHandler(p);
    NWindowSystem* const system = NWindowManager::System();
    EXPECT_FALSE(system->IsMinimized(dialog));
    EXPECT_FALSE(system->IsMinimized(editor));
}

TEST_P(Windows, AWindowOverAControlNearTheRightEdgeStaysOnTheScreen)
{
    Saving& main = Control("main");
    // 1700 + 220 - 1 = 1919, so the window ends exactly at the last column of the screen.
    main.MakeWindow(nullptr, NStringT<60>(), 0, V(1700, 100), V(220, 200), 0);
    main.Show();
    auto* target = new NControl(main, NStringT<60>("t"));
    // On the screen the target starts at (1700 + 150, 100 + 20) = (1850, 120) and its lower edge
    // leads to y = 150.
    target->originInWindow = V(150, 20);
    target->size = V(60, 30);
    // The pointer at (50, 60) in the window, which sits at (1700, 100).
    wm.system.windowMouse = V(50, 60);
    wm.system.screenMouse = V(1750, 160);
    struct Case
    {
        // 0 aligns the popup's top with the target's top, y = 120; 1 puts it under the target, y =
        // 120 + 30 = 150. The 40 wide popup is centred at 1850 + 30 - 20 = 1860 and ends at 1899,
        // so it is not shifted.
        char below;
        V size;
        char const* expected;
    };
    // Centred over the target: 1700 + 150 + 30 - 150 = 1730, whose right edge 2029 passes
    // the screen's 1919 by 110.
    Case const cases[] = {
        {0, V(300, 100), "1620,120 300x100"}, {1, V(300, 100), "1620,150 300x100"}, {1, V(40, 100), "1860,150 40x100"}};
    for (Case const& c : cases)
    {
        Saving& popup = Control("popup");
        // Automatic sizing is switched off here and below so that the popup is placed with the
        // size of the case and not one worked out from its empty content.
        popup.SetB(NControl::kDetectResizability, false);
        popup.MakeWindow(nullptr, NStringT<60>(), 0, V(0, 0), V(0, 0), 0);
        popup.SetA(NControl::kAutoDetectMinimalSizeX, false);
        popup.SetA(NControl::kAutoDetectMinimalSizeY, false);
        popup.minimalSize = c.size;
        popup.size = c.size;
        popup.PlaceWindowOverControl(*target, c.below);
        NRectT<int> const r = NWindowManager::System()->GetPositionAndSize(popup);
        // The right and bottom edges are inclusive, hence the + 1 to get width and height.
        EXPECT_EQ(At(V(r.left, r.top)) + " " + Str(V(r.right - r.left + 1, r.bottom - r.top + 1)), c.expected)
            << int(c.below);
        EXPECT_FALSE(popup.HasB(NControl::kMoveToScreenCenter));
    }
}

TEST_P(Windows, AMenuAtAPointIsMovedOntoItsScreen)
{
    Saving& menu = Control("menu");
    menu.MakeWindow(nullptr, NStringT<60>(), 0, V(0, 0), V(0, 0), 0);
    menu.size = V(200, 300);
    struct Case
    {
        V point;
        char const* expected;
    };
    // The 200x300 menu fits at (100, 100). At (1800, 900) it is moved to 1920 - 200 = 1720 and
    // 1080 - 300 = 780, and negative coordinates become 0. Each call sets an absolute place, so
    // one menu serves all cases.
    Case const cases[] = {{V(100, 100), "100,100"}, {V(1800, 900), "1720,780"}, {V(-50, -20), "0,0"}};
    for (Case const& c : cases)
    {
        menu.SetMenuPosition(c.point);
        NRectT<int> const r = NWindowManager::System()->GetPositionAndSize(menu);
        // The control's own position and the system window's rectangle are checked separately,
        // since they could drift apart.
        EXPECT_EQ(At(menu.position), c.expected);
        EXPECT_EQ(At(V(r.left, r.top)), c.expected);
    }
}

TEST_P(Windows, ARightClickOnTheCaptionWithCommandAndShiftTakesAPicture)
{
    Saving& w = Control("w");
    w.MakeWindow(nullptr, NStringT<60>(), 0, V(10, 10), V(300, 200), 0);
    w.SetB(NControl::kAutoSaveState, false);
    // Without automatic minimal sizes the window keeps its 300x200, which the size of the saved
    // picture is compared with.
    w.SetA(NControl::kAutoDetectMinimalSizeX, false);
    w.SetA(NControl::kAutoDetectMinimalSizeY, false);
    // A window that was never shown has no picture.
    w.Show();
    // Without a data module the pictures lie in "SCREENSHOTS" itself; the test binary keeps
    // the per-user data folder and the log folder in temporary folders.
    std::string const shots = Utf8(NModule::GetDataPath_File_User_RootLevel(NStringT<60>("SCREENSHOTS"), 0));
    // Numbering starts at 00 only in an empty folder.
    std::filesystem::remove_all(shots);
    std::string const dump = Utf8(NFile::GetLogPath(NStringT<60>("ControlStructure_w.xml")));
    struct Case
    {
        int held;
        char const* expected;
    };
    // Command 16, Option 32, Shift 64.
    Case const cases[] = {{16 | 64, "00.png 300x200"},
                          {16 | 64, "01.png 300x200"},
                          {16 | 32 | 64, "dump"},
                          {16, ""},
                          {64 | 32, ""},
                          {0, ""}};
    for (Case const& c : cases)
    {
        // The dump has a fixed name, so an old one must go before its existence can tell anything
        // about this case.
        std::remove(dump.c_str());
        // Pictures pile up over the cases; only names absent from this set count as made by the
        // current one.
        std::set<std::string> before;
        if (std::filesystem::is_directory(shots))
            for (auto const& e : std::filesystem::directory_iterator(shots))
                before.insert(e.path().filename().string());
        wm.system.buttons = c.held;
        NOnNotifyParams p(&w, 0);
        w.OnControlCaptionRHandler(p);
        std::vector<std::string> made;
        if (std::FILE* const f = std::fopen(dump.c_str(), "rb"))
        {
            made.push_back("dump");
            std::fclose(f);
        }
        if (std::filesystem::is_directory(shots))
            for (auto const& e : std::filesystem::directory_iterator(shots))
                if (before.count(e.path().filename().string()) == 0)
                {
                    // Reading the file back shows that it is a loadable PNG of the window's size,
                    // not merely that a file appeared.
                    NBitmap picture;
                    picture.LoadPNG(NStringT<60>(e.path().string().c_str()));
                    made.push_back(e.path().filename().string() + " " + Str(picture.GetSize()));
                }
        EXPECT_EQ(made.empty() ? std::string() : made.front(), c.expected) << c.held;
        // Looking at the first entry alone would miss a case that makes both a dump and a picture.
        EXPECT_LE(made.size(), 1u) << c.held;
    }
    std::filesystem::remove_all(shots);
}

TEST_P(Windows, ModalLoopsReturnTheirOwnResults)
{
    Saving& plain = Control("plain");
    EXPECT_EQ(plain.DoModal(), NModalValue::kCancel) << "no system window";

    Saving& outer = Control("outer");
    outer.MakeWindow(nullptr, NStringT<60>(), 0, V(10, 10), V(300, 200), 0);
    Saving& inner = Control("inner");
    inner.MakeWindow(&outer, NStringT<60>(), 0, V(20, 20), V(200, 100), 0);
    NModalValue::Enum innerResult = NModalValue::kNone;
    // One body for both loops: the inner one ends with "yes", the outer one runs the inner
    // loop and then ends with "ok".
    wm.system.modalBody = [&](NControl& c) {
        // The scripted loop keeps no result of its own: the body stores it as a loop would.
        if (&c == &inner)
        {
            c.modalResult = NModalValue::kYes;
            c.EndModal(NModalValue::kYes);
            return;
        }
        // This call re-enters the same body with the inner window while the outer loop is still
        // running, so the two results must not overwrite each other.
        innerResult = inner.DoModal();
        EXPECT_EQ(outer.GetTopLevelModalChild(), &outer) << "the inner loop is over";
        c.modalResult = NModalValue::kOk;
        c.EndModal(NModalValue::kOk);
    };
    EXPECT_EQ(outer.DoModal(), NModalValue::kOk);
    EXPECT_EQ(innerResult, NModalValue::kYes);
    EXPECT_FALSE(outer.HasA(NControl::kModal));
    EXPECT_FALSE(inner.HasA(NControl::kModal));
    EXPECT_EQ(outer.GetTopLevelModalChild(), nullptr);

    // A loop that fails leaves no modal window and the popup it found.
    NControl* const popup = &Control("popup");
    // A popup is planted as the current one so that its return after the exception can be checked.
    module.currentPopup = popup;
    wm.system.modalBody = [](NControl&) { throw NException(NStringT<60>(), NStringT<60>("loop failed"), 7); };
    EXPECT_THROW(inner.DoModal(), NException);
    EXPECT_FALSE(inner.HasA(NControl::kModal));
    EXPECT_FALSE(inner.IsWindowVisible());
    EXPECT_EQ(module.currentPopup, popup);
    // The module outlives the controls, so it must not keep a pointer to this popup.
    module.currentPopup = nullptr;
    wm.system.modalBody = nullptr;
}

TEST_P(Windows, AWindowMenuOpensAtThePointerOnTheScreenAndRunsModally)
{
    Saving& main = Control("main");
    main.MakeWindow(nullptr, NStringT<60>(), 0, V(100, 100), V(400, 300), 0);
    NWindowMenu menu(main, NStringT<60>("menu"));
    auto* const item = new NControl(menu, NStringT<60>("item"));
    // The test gives the menu no size; its expected 100x50 comes from this single item.
    item->size = V(100, 50);
    EXPECT_EQ(menu.ownerWindow, &main);
    EXPECT_EQ(int(menu.captionType), int(NCaptionType::kNone));
    EXPECT_EQ(int(menu.controlType), int(NControlType::kMenu));
    EXPECT_FALSE(menu.HasB(NControl::kMoveToScreenCenter));
    EXPECT_FALSE(menu.HasB(NControl::kAutoSaveState));
    // The pointer near the bottom-right corner: the 100 x 50 menu moves up and left onto
    // the screen {0, 0, 1919, 1079}.
    wm.system.screenMouse = V(1900, 1070);
    wm.system.modalBody = [](NControl& c) {
        c.modalResult = NModalValue::kOk;
        c.EndModal(NModalValue::kOk);
    };
    EXPECT_EQ(menu.ExecuteModal(), NModalValue::kOk);
    // 1920 - 100 = 1820 and 1080 - 50 = 1030: the menu is moved just far enough to fit.
    EXPECT_EQ(At(menu.position), "1820,1030");
    EXPECT_EQ(Str(menu.size), "100x50");
    menu.DestroySystemWindow();
}

// Supplies the parameters for the TEST_P bodies above; without an instantiation they would not
// run.
ZN_ON_BOTH_WINDOW_SYSTEMS(Windows);
} // namespace
