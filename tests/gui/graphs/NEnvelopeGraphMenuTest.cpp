// The envelope graph's context window: its caption, which rows and buttons it builds for
// the listed points and in which state, the grid-units menu, the results that close it,
// the settings handlers, and its pictures.
//
// Regenerate the golden pictures after a reviewed change of the window or the style:
//   ZN_UPDATE_GOLDEN=1 ZN_SOURCE_DIR=$PWD build/release/tests/gui/zn_gui_tests
//       --gtest_filter='EnvelopeGraphMenuPicture.*'
// which rewrites tests/gui/graphs/pictures/envelope_menu_{0,1,2,5}.png; look at them first.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/core/NCaptionButton.h"
#include "gui/graphs/NEnvelopeExpressionEvaluator.h"
#include "gui/graphs/NSampleLevelAnalyzer.h"
#include "gui/lists/NMenu.h"
#include "gui/widgets/NCheckBoxWithInfo.h"
#include "gui/widgets/NSelector.h"
#include "tests/gui/graphs/NEnvelopeGraphMenuTestDesk.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using envelopemenutest::Desk;
using envelopemenutest::Find;
using envelopemenutest::FindButton;
using envelopemenutest::Point;

// Each constant keeps the default flags and adds one, so a case that uses it varies only the lock
// or the fixed X and leaves the point's other settings at their defaults.
constexpr uint8_t kLocked = NEnvelopeItem::kDefaultFlags | NEnvelopeItem::kLocked;
constexpr uint8_t kFixedX = NEnvelopeItem::kDefaultFlags | NEnvelopeItem::kFixedX;

// The X values rise from 0 to 1 and the Y values all differ. Callers get a vector of their own,
// which the caption test cuts short with resize.
std::vector<Point> Five()
{
    return {{0.0, 0.1}, {0.2, 0.5}, {0.4, 0.3}, {0.7, 0.9}, {1.0, 0.2}};
}

// Takes the result of Find as it is: a null pointer or a control of another type reads as
// unchecked. An EXPECT_FALSE on it therefore cannot tell an unchecked box from a missing one, and
// the presence of the box needs a check of its own.
bool IsChecked(NControl* box)
{
    auto* const b = dynamic_cast<NCheckBoxWithInfo*>(box);
    return b != nullptr && b->GetCheck() != 0;
}
} // namespace

TEST(EnvelopeGraphMenu, TheCaptionNamesAllPointsOnePointOrHowMany)
{
    struct Case
    {
        char const* name;
        int points;
        std::vector<int> listed; // empty: all
        char const* caption;
    };
    // Listing the whole envelope wins over the count. One point out of one gets the caption for
    // all points, one out of five gets the singular, and four of five, one short of all, still
    // gets the number.
    Case const cases[] = {
        {"single point, listed whole", 1, {}, "Properties of all points"},
        {"five, none selected", 5, {}, "Properties of all points"},
        {"one of five", 5, {2}, "Point properties"},
        {"two of five", 5, {1, 3}, "Properties of 2 points"},
        {"four of five", 5, {0, 1, 2, 3}, "Properties of 4 points"},
    };
    for (Case const& c : cases)
    {
        Desk desk;
        std::vector<Point> points = Five();
        // Keeps the leading points only: with points = 1 just {0.0, 0.1} is left, and ListAll then
        // lists the whole envelope with a single point.
        points.resize(size_t(c.points));
        desk.SetPoints(points);
        if (c.listed.empty())
            desk.ListAll();
        else
            desk.List(c.listed);
        NEnvelopeGraphMenu& menu = desk.Open();
        EXPECT_EQ(Utf8(menu.GetCaptionText()), c.caption) << c.name;
        EXPECT_EQ(menu.controlType, NControlType::kWindow) << c.name;
        EXPECT_EQ(Utf8(menu.id), "EnvelopeMenu") << c.name;
    }
}

TEST(EnvelopeGraphMenu, TheRowsFollowTheListedPointsAndTheGraphsLimits)
{
    struct Case
    {
        char const* name;
        std::vector<Point> points;
        std::vector<int> listed; // empty: all
        int minPoints, maxPoints;
        // Passed to Open. 0 leaves the insert row out altogether, while 1 shows it even when
        // maxPoints disables it.
        char insert;
        // The "shown" flags and distribute, pointButtons and panels are about presence.
        // insertEnabled and clearEnabled are compared only when their button exists, so their
        // value in a row without that button has no effect.
        bool insertShown, insertEnabled, clearShown, clearEnabled, distribute, pointButtons, panels, lockedOn;
    };
    // The limits disable a button but do not remove it: three points with maxPoints 3 give a
    // disabled insert, and three with minPoints 3 a disabled clear. Distribute needs three listed
    // points. The locked box is on when no listed point is unlocked, which includes the empty
    // envelope; one free point among locked ones turns it off.
    Case const cases[] = {
        {"empty envelope", {}, {}, 0, 100, 1, true, true, false, false, false, false, false, true},
        {"two listed", {{0, 0}, {1, 1}}, {}, 0, 100, 1, true, true, true, true, false, true, true, false},
        {"three listed", {{0, 0}, {0.5, 1}, {1, 1}}, {}, 0, 100, 1, true, true, true, true, true, true, true, false},
        {"at maxPoints", {{0, 0}, {0.5, 1}, {1, 1}}, {}, 0, 3, 1, true, false, true, true, true, true, true, false},
        {"at minPoints", {{0, 0}, {0.5, 1}, {1, 1}}, {}, 3, 100, 1, true, true, true, false, true, true, true, false},
        {"below minPoints", {{0, 0}, {1, 1}}, {}, 3, 100, 1, true, true, true, false, false, true, true, false},
        {"without insert", {{0, 0}, {1, 1}}, {}, 0, 100, 0, false, false, true, true, false, true, true, false},
        {"all listed locked",
         {{0, 0, kLocked}, {1, 1, kLocked}},
         {},
         0,
         100,
         1,
         true,
         true,
         true,
         true,
         false,
         true,
         true,
         true},
        {"mixed locking",
         {{0, 0, kLocked}, {0.5, 1}, {1, 1, kLocked}},
         {},
         0,
         100,
         1,
         true,
         true,
         true,
         true,
         true,
         true,
         true,
         false},
        {"the locked one listed",
         {{0, 0, kLocked}, {0.5, 1}, {1, 1}},
         {0},
         0,
         100,
         1,
         true,
         true,
         true,
         true,
         false,
         true,
         true,
         true},
    };
    for (Case const& c : cases)
    {
        Desk desk;
        desk.SetPoints(c.points);
        if (c.listed.empty())
            desk.ListAll();
        else
            desk.List(c.listed);
        // The limits go into the graph before Open, because the rows and their enabled states are
        // read straight after it, without running the window.
        desk.graph.minPoints = c.minPoints;
        desk.graph.maxPoints = c.maxPoints;
        NEnvelopeGraphMenu& menu = desk.Open(c.insert);
        NButton* const insert = FindButton(menu, "Insert points");
        // A failed ASSERT leaves the whole test, so later cases do not run either. The null check
        // that follows is for the cases that rightly have no button.
        ASSERT_EQ(insert != nullptr, c.insertShown) << c.name;
        if (insert != nullptr)
        {
            EXPECT_EQ(insert->IsEnabled(), c.insertEnabled) << c.name;
            // Insert carries 10 and clear carries 12. The two have to stay different for the
            // result of the window to tell which button closed it.
            EXPECT_EQ(int(insert->modalValue), 10) << c.name;
            EXPECT_EQ(Utf8(insert->id), "Insert") << c.name;
        }
        NButton* const clear = FindButton(menu, "Clear points");
        ASSERT_EQ(clear != nullptr, c.clearShown) << c.name;
        if (clear != nullptr)
        {
            EXPECT_EQ(clear->IsEnabled(), c.clearEnabled) << c.name;
            EXPECT_EQ(int(clear->modalValue), 12) << c.name;
        }
        EXPECT_EQ(FindButton(menu, "Distribute points") != nullptr, c.distribute) << c.name;
        for (char const* text : {"Randomize", "Mirror X", "Mirror Y"})
            EXPECT_EQ(FindButton(menu, text) != nullptr, c.pointButtons) << c.name << ": " << text;
        // These five are expected in every case, even for the empty envelope, where the buttons
        // that work on listed points are gone.
        for (char const* text : {"Step sequencer", "Export CSV", "Import CSV", "Expression evaluator", "Analyse audio"})
            EXPECT_NE(FindButton(menu, text), nullptr) << c.name << ": " << text;
        EXPECT_EQ(Find(menu, "Curvature") != nullptr, c.panels) << c.name;
        EXPECT_EQ(Find(menu, "Smoothing") != nullptr, c.panels) << c.name;
        // The member has to agree with the rows: it stays null when the panels are not built, so
        // code that uses curvatureSelector must allow for null.
        EXPECT_EQ(menu.curvatureSelector != nullptr, c.panels) << c.name;
        // The empty case expects true here, so the box is present and on without any point. The
        // loop over the four box names covers the cases where IsChecked would give false for a
        // missing box.
        EXPECT_EQ(IsChecked(Find(menu, "Locked")), c.lockedOn) << c.name;
        for (char const* box : {"DrawingMode", "Locked", "SnaptogridX", "SnaptogridY"})
            EXPECT_NE(dynamic_cast<NCheckBoxWithInfo*>(Find(menu, box)), nullptr) << c.name << ": " << box;
    }
}

TEST(EnvelopeGraphMenu, TheBoxesShowTheEnvelopesSettingsAndTheSnapButtonsCarryTheirAxis)
{
    Desk desk;
    desk.SetPoints(Five());
    desk.ListAll();
    desk.Envelope().DrawingMode = 1;
    // The two snap settings get opposite values, so boxes wired to the wrong axis would show up.
    desk.Envelope().SnapToGridX = 0;
    desk.Envelope().SnapToGridY = 1;
    NEnvelopeGraphMenu& menu = desk.Open();
    EXPECT_TRUE(IsChecked(menu.drawingModeBox));
    EXPECT_FALSE(IsChecked(menu.snapXBox));
    EXPECT_TRUE(IsChecked(menu.snapYBox));
    // The search starts at the axis's own box, so a snap button placed in the other box would not
    // be found.
    NControl* const snapX = Find(*menu.snapXBox, "SnapX");
    NControl* const snapY = Find(*menu.snapYBox, "SnapY");
    ASSERT_NE(snapX, nullptr);
    ASSERT_NE(snapY, nullptr);
    // Both buttons reach OnUnitsOverride as the sender of the event, and the tag is what sets them
    // apart: 0 for X, 1 for Y.
    EXPECT_EQ(snapX->tags.GetValue(0, -1), 0);
    EXPECT_EQ(snapY->tags.GetValue(0, -1), 1);

    // The boxes write back without the lock and announce nothing.
    menu.drawingModeBox->SetCheck(NTypeStorage<char, char>(char(0)));
    menu.snapXBox->SetCheck(NTypeStorage<char, char>(char(1)));
    NOnNotifyParams p;
    // One call carries all three boxes over. DrawingMode goes from 1 to 0 and SnapToGridX from 0
    // to 1, while the untouched Y box writes its 1 again, so the handler copies the states and
    // does not flip them.
    menu.OnGlobalChange(p);
    EXPECT_EQ(desk.Envelope().DrawingMode, 0);
    EXPECT_EQ(desk.Envelope().SnapToGridX, 1);
    EXPECT_EQ(desk.Envelope().SnapToGridY, 1);
    EXPECT_EQ(desk.lock.exclusive, 0);
    EXPECT_EQ(desk.listener.count, 0);
}

TEST(EnvelopeGraphMenu, TheGridUnitsMenuMarksTheCurrentUnitsAndStoresTheChoice)
{
    struct Case
    {
        char const* name;
        int axis;
        int32_t current;
        char const* marked; // "" for none
        char const* choose;
        int32_t stored;
    };
    // 20 is a value the menu does not offer, so no row is marked, yet the menu still works and
    // "Disable" stores 0. The last case picks the units already set and expects 16 to stay, not to
    // be switched off.
    Case const cases[] = {
        {"5 on X", 0, 5, "5", "16", 16},
        {"disabled on X", 0, 0, "Disable", "3", 3},
        {"20 from elsewhere on Y", 1, 20, "", "Disable", 0},
        {"16 on Y", 1, 16, "16", "16", 16},
    };
    for (Case const& c : cases)
    {
        Desk desk;
        desk.SetPoints(Five());
        desk.ListAll();
        (c.axis == 0 ? desk.Envelope().OverrideUnitsX : desk.Envelope().OverrideUnitsY) = c.current;
        // No case uses 7 as its current value or its choice, so marking or storing on the wrong
        // axis cannot go unnoticed.
        int32_t const other = 7;
        (c.axis == 0 ? desk.Envelope().OverrideUnitsY : desk.Envelope().OverrideUnitsX) = other;
        NEnvelopeGraphMenu& menu = desk.Open();
        std::vector<std::string> texts, marked;
        std::vector<int64_t> ids;
        bool ran = false;
        // The scripted window system calls this body while a window is modal, which lets the test
        // read the popup and answer it before OnUnitsOverride returns. It must be in place before
        // the handler is called.
        desk.wm.system.modalBody = [&](NControl& m) {
            auto* const popup = dynamic_cast<NMenu*>(&m);
            if (popup == nullptr)
                return;
            ran = true;
            int chosen = -1;
            for (int i = 0; i < popup->GetList().GetCount(); ++i)
            {
                NMenuItem& item = *popup->GetList()[i];
                std::string dump;
                std::string const text = filedialogtest::Words(item.content, dump);
                texts.push_back(text);
                ids.push_back(item.id);
                // The standard icons stand in the row by number.
                std::string const on = "value=\"" + std::to_string(int(NStdIcon::kCheckboxon)) + "\"";
                std::string const off = "value=\"" + std::to_string(int(NStdIcon::kCheckboxoff)) + "\"";
                // A row without the "on" icon must show the "off" icon, so a row with neither
                // fails instead of passing as unmarked.
                if (dump.find(on) != std::string::npos)
                    marked.push_back(text);
                else
                    EXPECT_NE(dump.find(off), std::string::npos) << c.name << ": " << dump;
                if (text == c.choose)
                    chosen = i;
            }
            // Inside a lambda ASSERT returns from the lambda only. It keeps -1 from becoming the
            // selected index, but the test itself goes on with the checks after the handler.
            ASSERT_GE(chosen, 0) << c.name;
            // This is the row's position, not the units: "16" stands in row 14 and has the id 16,
            // so a handler that stored the index would fail.
            popup->selectedIndex = chosen;
            popup->ExecuteSelected();
        };
        NControl* const button = Find(c.axis == 0 ? *menu.snapXBox : *menu.snapYBox, c.axis == 0 ? "SnapX" : "SnapY");
        ASSERT_NE(button, nullptr) << c.name;
        NOnNotifyParams p(button, 0);
        menu.OnUnitsOverride(p);
        // ran is set only when a popup came up. Without one the test stops here and does not go on
        // to compare empty lists.
        ASSERT_TRUE(ran) << c.name;
        std::vector<std::string> expectedTexts{"Disable"};
        std::vector<int64_t> expectedIds{0};
        // With "Disable" in front this makes 15 rows. Each id equals the number shown, and the
        // number n stands in row n - 2, since 1 and 2 are not offered.
        for (int n = 3; n <= 16; ++n)
        {
            expectedTexts.push_back(std::to_string(n));
            expectedIds.push_back(n);
        }
        EXPECT_EQ(texts, expectedTexts) << c.name;
        EXPECT_EQ(ids, expectedIds) << c.name;
        // The first character decides: an empty string becomes an empty list, not a list with one
        // empty text, which would never equal the marks collected.
        std::vector<std::string> const expectedMarked =
            *c.marked == 0 ? std::vector<std::string>{} : std::vector<std::string>{c.marked};
        EXPECT_EQ(marked, expectedMarked) << c.name;
        EXPECT_EQ(c.axis == 0 ? desk.Envelope().OverrideUnitsX : desk.Envelope().OverrideUnitsY, c.stored) << c.name;
        EXPECT_EQ(c.axis == 0 ? desk.Envelope().OverrideUnitsY : desk.Envelope().OverrideUnitsX, other) << c.name;
        EXPECT_EQ(desk.listener.count, 0) << c.name;
    }
}

TEST(EnvelopeGraphMenu, DismissingTheGridUnitsMenuKeepsTheUnits)
{
    Desk desk;
    desk.SetPoints(Five());
    desk.ListAll();
    desk.Envelope().OverrideUnitsX = 5;
    NEnvelopeGraphMenu& menu = desk.Open();
    // Closes the popup without choosing a row. The stored 5 must survive, in particular not turn
    // into the 0 of "Disable".
    desk.wm.system.modalBody = [](NControl& m) {
        if (auto* popup = dynamic_cast<NMenu*>(&m))
            popup->CloseMenuWindows(NModalValue::kCancel);
    };
    NOnNotifyParams p(Find(*menu.snapXBox, "SnapX"), 0);
    menu.OnUnitsOverride(p);
    EXPECT_EQ(desk.Envelope().OverrideUnitsX, 5);
}

// "Clear points" used to delete locked points and to go below the graph's minimum, down
// to an empty envelope; fixed points always stayed.
TEST(EnvelopeGraphMenu, ClearPointsSkipsFixedAndLockedPointsAndStopsAtMinPoints)
{
    struct Case
    {
        char const* name;
        std::vector<Point> points;
        std::vector<int> listed; // empty: all
        int minPoints;
        // The X values within a case all differ, so they identify the points that stay, in the
        // envelope's order.
        std::vector<double> remainingX;
    };
    uint8_t const fixedY = NEnvelopeItem::kDefaultFlags | NEnvelopeItem::kFixedY;
    // With minPoints 2 and four free points the removal starts at the front: 0 and 0.3 go, two
    // points are left, and 0.6 and 1 stay although they are listed and free. Fixed and locked
    // points stay even when minPoints is 0, and so do unlisted ones.
    Case const cases[] = {
        {"all free", {{0, 0}, {0.5, 1}, {1, 1}}, {}, 0, {}},
        {"fixed ends stay", {{0, 0, kFixedX}, {0.3, 1}, {0.6, 1}, {1, 1, kFixedX}}, {}, 0, {0, 1}},
        {"Y fixed stays", {{0, 0, fixedY}, {0.3, 1}, {1, 1}}, {}, 0, {0}},
        {"locked stays", {{0, 0}, {0.3, 1, kLocked}, {0.6, 1}, {1, 1}}, {}, 0, {0.3}},
        {"stops at minPoints", {{0, 0}, {0.3, 1}, {0.6, 1}, {1, 1}}, {}, 2, {0.6, 1}},
        {"only the listed", {{0, 0}, {0.3, 1}, {0.6, 1}, {1, 1}}, {1, 2}, 0, {0, 1}},
    };
    for (Case const& c : cases)
    {
        Desk desk;
        desk.SetPoints(c.points);
        if (c.listed.empty())
            desk.ListAll();
        else
            desk.List(c.listed);
        desk.graph.minPoints = c.minPoints;
        NEnvelopeGraphMenu& menu = desk.Open();
        NButton* const clear = FindButton(menu, "Clear points");
        ASSERT_NE(clear, nullptr) << c.name;
        // The click happens inside ExecuteMenu, while the menu is modal, and the envelope is read
        // only after that call has returned. Comparing the address leaves any other modal window
        // alone.
        desk.wm.system.modalBody = [&](NControl& m) {
            if (&m == &menu)
                clear->Click(NVector2DT<int>(1, 1));
        };
        menu.ExecuteMenu();
        std::vector<double> xs;
        for (auto const& p : desk.Points())
            xs.push_back(p.first);
        EXPECT_EQ(xs, c.remainingX) << c.name;
        // The whole removal is one change: "all free" deletes three points and still takes the
        // lock once and sends one notice. That notice carries -1 instead of a point's index and
        // goes out after the lock has been released.
        EXPECT_EQ(desk.lock.exclusive, 1) << c.name;
        EXPECT_EQ(desk.listener.count, 1) << c.name;
        EXPECT_EQ(desk.listener.lastItem, -1) << c.name;
        EXPECT_EQ(desk.listener.raisedUnderLock, 0) << c.name;
    }
}

TEST(EnvelopeGraphMenu, OtherResultsChangeNothingAndInsertResetsTheMouseContact)
{
    Desk desk;
    desk.SetPoints(Five());
    desk.ListAll();
    NEnvelopeGraphMenu& menu = desk.Open();
    desk.wm.system.modalBody = [&](NControl& m) {
        if (&m == &menu)
            menu.EndModal(NModalValue::kCancel);
    };
    menu.ExecuteMenu();
    EXPECT_EQ(desk.Points().size(), 5u);
    EXPECT_EQ(desk.listener.count, 0);

    // The new point itself is the graph's PutPoint; the window hands it the position.
    desk.graph.contacts[0].index = 0;
    NButton* const insert = FindButton(menu, "Insert points");
    ASSERT_NE(insert, nullptr);
    desk.wm.system.modalBody = [&](NControl& m) {
        if (&m == &menu)
            insert->Click(NVector2DT<int>(1, 1));
    };
    menu.ExecuteMenu();
    // The contact was set to 0 before the click, so -1 can only come from this run of the menu.
    EXPECT_EQ(desk.graph.contacts[0].index, -1);
}

TEST(EnvelopeGraphMenu, TheLockedBoxLocksOrUnlocksEveryListedPointUnderTheLock)
{
    Desk desk;
    // Point 0 is locked already, points 1 and 2 are free, and point 3 is left out of the list to
    // show what the handler must not touch.
    desk.SetPoints({{0, 0, kLocked}, {0.5, 1}, {0.7, 1}, {1, 1}});
    desk.List({0, 1, 2});
    NEnvelopeGraphMenu& menu = desk.Open();
    // One locked point of three is not enough for a checked box, though lockedCount still reports
    // it.
    EXPECT_FALSE(IsChecked(menu.lockedBox));
    EXPECT_EQ(menu.lockedCount, 1);
    // Taken before the change and later only tested for being different, so the test does not
    // depend on how the stamp advances.
    int const stamp = desk.Envelope().changeStamp;
    menu.lockedBox->SetCheck(NTypeStorage<char, char>(char(1)));
    NOnNotifyParams p;
    menu.OnLockChange(p);
    // Locking sets the flag on all listed points and does not toggle it: point 0 stays locked, 1
    // and 2 become locked, and the unlisted 3 stays free.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((desk.Envelope().Point(i).flags & NEnvelopeItem::kLocked) != 0, i < 3) << i;
    EXPECT_EQ(desk.lock.exclusive, 1);
    EXPECT_EQ(desk.listener.count, 1);
    EXPECT_EQ(desk.listener.lastItem, -1);
    // The sender is the graph, not the menu whose handler made the change, so listeners see it as
    // coming from the graph.
    EXPECT_EQ(desk.listener.lastSender, static_cast<void*>(&desk.graph));
    EXPECT_EQ(desk.listener.raisedUnderLock, 0);
    EXPECT_NE(desk.Envelope().changeStamp, stamp);
    // A locked point can still be unlocked.
    menu.lockedBox->SetCheck(NTypeStorage<char, char>(char(0)));
    menu.OnLockChange(p);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(desk.Envelope().Point(i).flags & NEnvelopeItem::kLocked, 0) << i;
}

TEST(EnvelopeGraphMenu, ThePanelsShowTheFirstListedPointAndTheirHandlersWriteEveryListedPoint)
{
    Desk desk;
    desk.SetPoints({{0, 0, kLocked}, {0.4, 1}, {0.7, 0.5}, {1, 1}});
    NEnvelope& e = desk.Envelope();
    e.Point(1).type = NEnvelopeItemType::kSaw;
    e.Point(1).flags = uint8_t(NEnvelopeItem::kLockSides); // integral and proportional off
    e.Point(1).smoothingType = 1;
    // The unlisted last point differs from what every step writes.
    e.Point(3).type = NEnvelopeItemType::kSaw;
    e.Point(3).flags = uint8_t(NEnvelopeItem::kLockSides);
    e.Point(3).smoothingType = 1;
    // Curvature and smoothing start away from zero on all four points. Otherwise the two clearing
    // steps would hold before they ran, and point 3 could not show that it was spared.
    for (int i = 0; i < 4; ++i)
    {
        e.Point(i).c = 0.3;
        e.Point(i).cx = -0.2;
        e.Point(i).SmoothX1 = 0.1;
        e.Point(i).SmoothX2 = 0.2;
    }
    // Point 1 comes first in the list though not in the envelope. The panels must follow the
    // list's order: only point 1 among the listed ones was given kSaw and smoothingType 1.
    desk.List({1, 0, 2});
    NEnvelopeGraphMenu& menu = desk.Open();
    ASSERT_NE(menu.curvatureSelector, nullptr);
    EXPECT_EQ(menu.curvatureSelector->GetSelected(), int(NEnvelopeItemType::kSaw));
    // Fixes the number of curvature types on offer, so adding one to the selector or removing one
    // has to change this count too.
    EXPECT_EQ(menu.curvatureSelector->GetItemCount(), 13);
    ASSERT_NE(menu.integralCurvatureButton, nullptr);
    ASSERT_NE(menu.lockSidesButton, nullptr);
    ASSERT_NE(menu.proportionalButton, nullptr);
    ASSERT_NE(menu.fasterSmoothingButton, nullptr);
    // The states mirror point 1: of its flags only kLockSides is set, which gives 0, 1, 0, and its
    // smoothingType 1 shows as a pressed button.
    EXPECT_EQ(menu.integralCurvatureButton->GetState(), 0);
    EXPECT_EQ(menu.lockSidesButton->GetState(), 1);
    EXPECT_EQ(menu.proportionalButton->GetState(), 0);
    EXPECT_EQ(menu.fasterSmoothingButton->GetState(), 1);
    EXPECT_EQ(Utf8(menu.integralCurvatureButton->name), "IntegralCurvature");
    EXPECT_EQ(Utf8(menu.lockSidesButton->name), "LockSides");
    EXPECT_EQ(Utf8(menu.proportionalButton->name), "Proportional");
    EXPECT_EQ(Utf8(menu.fasterSmoothingButton->name), "FasterSmoothness");

    struct Step
    {
        char const* name;
        // act and holds are plain function pointers, so the lambdas given for them cannot capture
        // anything. What a step needs has to come through the menu or the item.
        void (*act)(NEnvelopeGraphMenu&);
        // Must be false for the unlisted point as it was set up, because the loop uses the same
        // test to show that this point was left alone.
        bool (*holds)(NEnvelopeItem const&);
    };
    // The steps share one menu and one envelope and build on each other, so their order matters:
    // the last one clears the smoothing with the sides unlocked, which relies on "lock sides off"
    // having run before it.
    Step const steps[] = {
        {"Stairs, locked point included",
         [](NEnvelopeGraphMenu& m) {
             m.curvatureSelector->SetSelected(NTypeStorage<int, int>(int(NEnvelopeItemType::kStairs)), 0);
             NOnNotifyParams p;
             m.OnCurvatureChange(p);
         },
         [](NEnvelopeItem const& i) { return i.type == NEnvelopeItemType::kStairs; }},
        {"clear curvature",
         [](NEnvelopeGraphMenu& m) {
             NOnNotifyParams p;
             m.OnClearCurvature(p);
         },
         [](NEnvelopeItem const& i) { return i.c == 0.0 && i.cx == 0.0; }},
        {"integral on",
         [](NEnvelopeGraphMenu& m) {
             // Sets the state directly and then calls the handler, as no click is simulated. The
             // handler takes the new setting from the button, so the state has to be written
             // first.
             m.integralCurvatureButton->state = 1;
             NOnNotifyParams p;
             m.OnIntegralCurvature(p);
         },
         [](NEnvelopeItem const& i) { return (i.flags & NEnvelopeItem::kIntegral) != 0; }},
        {"lock sides off",
         [](NEnvelopeGraphMenu& m) {
             m.lockSidesButton->state = 0;
             NOnNotifyParams p;
             m.OnLockSidesChange(p);
         },
         [](NEnvelopeItem const& i) { return (i.flags & NEnvelopeItem::kLockSides) == 0; }},
        {"proportional on",
         [](NEnvelopeGraphMenu& m) {
             m.proportionalButton->state = 1;
             NOnNotifyParams p;
             m.OnProportionalChange(p);
         },
         [](NEnvelopeItem const& i) { return (i.flags & NEnvelopeItem::kProportional) != 0; }},
        {"faster smoothing off",
         [](NEnvelopeGraphMenu& m) {
             m.fasterSmoothingButton->state = 0;
             NOnNotifyParams p;
             m.OnSmoothnessCheckChange(p);
         },
         [](NEnvelopeItem const& i) { return i.smoothingType == 0; }},
        {"clear smoothing with lock sides off",
         [](NEnvelopeGraphMenu& m) {
             NOnNotifyParams p;
             m.OnClearSmoothing(p);
         },
         [](NEnvelopeItem const& i) { return i.SmoothX1 == 0.0 && i.SmoothX2 == 0.0; }},
    };
    int announced = 0;
    for (Step const& s : steps)
    {
        s.act(menu);
        // Each step adds exactly one notice and one exclusive lock: after the third step both
        // counters stand at 3, however many points were written.
        ++announced;
        EXPECT_EQ(desk.listener.count, announced) << s.name;
        EXPECT_EQ(desk.listener.raisedUnderLock, 0) << s.name;
        EXPECT_EQ(desk.lock.exclusive, announced) << s.name;
        // Point 0 is locked and still has to take each setting. The lock keeps a point from being
        // cleared away, not from being changed here.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(s.holds(e.Point(i))) << s.name << ", point " << i;
        // The unlisted last point keeps its settings.
        EXPECT_FALSE(s.holds(e.Point(3))) << s.name;
    }
    // The settings never move points.
    EXPECT_EQ(desk.Points(), (std::vector<std::pair<double, double>>{{0, 0}, {0.4, 1}, {0.7, 0.5}, {1, 1}}));
}

namespace
{
// Only the head of the script: kPythonGoldenTail is appended before it runs, so the names set here
// are shared with the tail. The arguments follow the list given to RunPython: our picture, the
// golden one, then 1 or 0. Converting to RGB drops the alpha channel of our picture.
char const* const kPictureCheck = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
im = Image.open(ours).convert('RGB')
)";
} // namespace

TEST(EnvelopeGraphMenuPicture, TheWindowForZeroOneTwoAndFiveListedPointsShowsAsTheGoldenPictures)
{
    struct Case
    {
        // Names both the picture written to the temporary folder and the golden one, so renaming a
        // case means renaming its golden file.
        char const* name;
        std::vector<Point> points;
        std::vector<int> listed; // empty: all
    };
    Case const cases[] = {
        {"envelope_menu_0", {}, {}},
        {"envelope_menu_1", Five(), {2}},
        {"envelope_menu_2", Five(), {1, 3}},
        {"envelope_menu_5", Five(), {}},
    };
    // Declared outside the loop so that the folder lasts through all the cases, as Python opens
    // each picture after the window has closed.
    tooltest::TempFolder folder("zn_envelope_menu_picture");
    // Null when the variable is not set, which is why the pointer is tested before it becomes a
    // string. Only the exact text "1" asks for an update; anything else compares.
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    for (Case const& c : cases)
    {
        Desk desk;
        desk.SetPoints(c.points);
        if (c.listed.empty())
            desk.ListAll();
        else
            desk.List(c.listed);
        NEnvelopeGraphMenu& menu = desk.Open();
        std::string const picture = folder.path + "/" + c.name + ".png";
        bool shot = false;
        // The picture is taken while the menu is modal. EndModal follows even when the screenshot
        // failed, so that ExecuteMenu returns and the failure is reported through shot.
        desk.wm.system.modalBody = [&](NControl& m) {
            if (&m != &menu)
                return;
            NBitmap bitmap;
            shot = desk.wm.system.GetScreenshot(menu, bitmap);
            if (shot)
                bitmap.SavePNG(NStringT<60>(picture.c_str()));
            menu.EndModal(NModalValue::kCancel);
        };
        menu.ExecuteMenu();
        ASSERT_TRUE(shot) << c.name;
        tooltest::ToolResult const check =
            tooltest::RunPython(std::string(kPictureCheck) + tooltest::kPythonGoldenTail,
                                {picture, zntest::SourceDir() + "/tests/gui/graphs/pictures/" + c.name + ".png",
                                 update != nullptr && std::string(update) == "1" ? "1" : "0"});
        EXPECT_EQ(check.status, 0) << c.name << ": " << check.output;
    }
}

namespace
{
// Stands in for an owner listening to the menu. The sender is kept as a bare address for
// comparison and is never dereferenced.
struct ChangeCounter : NEventTarget
{
    void OnChange(NOnNotifyParams& p)
    {
        ++count;
        sender = p.sender;
    }
    int count = 0;
    void* sender = nullptr;
};
} // namespace

TEST(EnvelopeGraphMenu, TheEvaluatorRunsModallyOverTheMenuAndItsChangesPassOn)
{
    Desk desk;
    desk.SetPoints(Five());
    desk.ListAll();
    NEnvelopeGraphMenu& menu = desk.Open();
    ChangeCounter changes;
    menu.OnChange.Add(&changes, &ChangeCounter::OnChange);
    std::vector<std::string> opened;
    desk.wm.system.modalBody = [&](NControl& m) {
        if (auto* evaluator = dynamic_cast<NEnvelopeGraphMenu::NExpressionEvaluator*>(&m))
        {
            opened.push_back("evaluator");
            EXPECT_EQ(&evaluator->envelopeGraph, &desk.graph);
            // Plays a change made in the evaluator while it is open. The menu has to raise its own
            // OnChange in answer, which is what the counter sees.
            evaluator->OnChange.ExecuteImmediately(NOnNotifyParams(evaluator, 0));
        }
        else if (auto* analyzer = dynamic_cast<NEnvelopeGraphMenu::NSampleLevelAnalyzer*>(&m))
        {
            opened.push_back("analyzer");
            EXPECT_EQ(&analyzer->envelopeGraph, &desk.graph);
        }
        else
            opened.push_back("other");
        // Closes whichever window came up, also an unexpected one, which is by then recorded as
        // "other" and fails the check at the end.
        m.EndModal(NModalValue::kCancel);
    };
    NOnNotifyParams p;
    menu.OnExpression(p);
    filedialogtest::Beat();
    EXPECT_EQ(changes.count, 1);
    // The menu reports itself as the sender, not the evaluator. The cast to NControl comes first
    // because a base class can lie at another address than the whole object, and void pointers
    // compare the bare addresses.
    EXPECT_EQ(changes.sender, static_cast<void*>(static_cast<NControl*>(&menu)));
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened[0], "evaluator");
    // The analyser runs modally the same way; it reports nothing and changes nothing here.
    menu.OnAnalyseAudio(p);
    filedialogtest::Beat();
    for (std::string const& window : opened)
        EXPECT_NE(window, "other");
    // Still the single change from the evaluator, so the analyser has added none.
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(desk.listener.count, 0);
    EXPECT_TRUE(desk.messages.empty());
}
