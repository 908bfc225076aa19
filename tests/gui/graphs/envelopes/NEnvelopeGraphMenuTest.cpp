// The envelope graph's context window: its caption, which rows and buttons it builds for
// the listed points and in which state, the grid-units menu, the results that close it,
// the settings handlers, and its pictures.
//
// Regenerate the golden pictures after a reviewed change of the window or the style:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests
//       --gtest_filter='EnvelopeGraphMenuPicture.*'
// which rewrites tests/gui/graphs/envelopes/pictures/envelope_menu_{0,1,2,5}.png; look at them first.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NDocumentationContext.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/core/NWindowManager.h"
#include "gui/graphs/envelopes/NEnvelopeExpressionEvaluator.h"
#include "gui/graphs/envelopes/NSampleLevelAnalyzer.h"
#include "gui/menus/NMenu.h"
#include "gui/widgets/NCheckBoxWithInfo.h"
#include "gui/widgets/NSelector.h"
#include "tests/gui/graphs/envelopes/NEnvelopeGraphMenuTestDesk.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/gui/core/NPlainDocumentationContext.h"

namespace
{
using envelopemenutest::Desk;
using envelopemenutest::Find;
using envelopemenutest::FindButton;
using envelopemenutest::Point;

constexpr uint8_t kLocked = NEnvelopeItem::kDefaultFlags | NEnvelopeItem::kLocked;
constexpr uint8_t kFixedX = NEnvelopeItem::kDefaultFlags | NEnvelopeItem::kFixedX;

std::vector<Point> Five()
{
    return {{0.0, 0.1}, {0.2, 0.5}, {0.4, 0.3}, {0.7, 0.9}, {1.0, 0.2}};
}

bool IsChecked(NControl* box)
{
    auto* const b = dynamic_cast<NCheckBoxWithInfo*>(box);
    return b != nullptr && b->GetCheck() != 0;
}

// The window laid out again with the editor in it, so that the editor has its field and
// the graph its mapping.
void LayOutEditor(Desk& desk)
{
    desk.window->ExecuteLayout();
    // The editor fills the 400 x 300 client area.
    desk.editor->position = NVector2DT<int>(0, 0);
    desk.editor->SetSize(NVector2DT<int>(400, 300));
    desk.editor->clientRect = NRectT<int>(0, 0, 400, 300);
    desk.editor->ActualiseState();
    desk.graph.Zoomed(*desk.editor);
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
        char insert;
        bool insertShown, insertEnabled, clearShown, clearEnabled, distribute, pointButtons, panels, lockedOn;
    };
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
        desk.graph.minPoints = c.minPoints;
        desk.graph.maxPoints = c.maxPoints;
        NEnvelopeGraphMenu& menu = desk.Open(c.insert);
        NButton* const insert = FindButton(menu, "Insert points");
        ASSERT_EQ(insert != nullptr, c.insertShown) << c.name;
        if (insert != nullptr)
        {
            EXPECT_EQ(insert->IsEnabled(), c.insertEnabled) << c.name;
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
        for (char const* text : {"Step sequencer", "Export CSV", "Import CSV", "Expression evaluator", "Analyse audio"})
            EXPECT_NE(FindButton(menu, text), nullptr) << c.name << ": " << text;
        EXPECT_EQ(Find(menu, "Curvature") != nullptr, c.panels) << c.name;
        EXPECT_EQ(Find(menu, "Smoothing") != nullptr, c.panels) << c.name;
        EXPECT_EQ(menu.curvatureSelector != nullptr, c.panels) << c.name;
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
    desk.Envelope().SnapToGridX = 0;
    desk.Envelope().SnapToGridY = 1;
    NEnvelopeGraphMenu& menu = desk.Open();
    EXPECT_TRUE(IsChecked(menu.drawingModeBox));
    EXPECT_FALSE(IsChecked(menu.snapXBox));
    EXPECT_TRUE(IsChecked(menu.snapYBox));
    NControl* const snapX = Find(*menu.snapXBox, "SnapX");
    NControl* const snapY = Find(*menu.snapYBox, "SnapY");
    ASSERT_NE(snapX, nullptr);
    ASSERT_NE(snapY, nullptr);
    EXPECT_EQ(snapX->tags.GetValue(0, -1), 0);
    EXPECT_EQ(snapY->tags.GetValue(0, -1), 1);

    // The boxes write back without the lock and announce nothing.
    menu.drawingModeBox->SetCheck(NTypeStorage<char, char>(char(0)));
    menu.snapXBox->SetCheck(NTypeStorage<char, char>(char(1)));
    NOnNotifyParams p;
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
        int32_t const other = 7;
        (c.axis == 0 ? desk.Envelope().OverrideUnitsY : desk.Envelope().OverrideUnitsX) = other;
        NEnvelopeGraphMenu& menu = desk.Open();
        std::vector<std::string> texts, marked;
        std::vector<int64_t> ids;
        bool ran = false;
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
                if (dump.find(on) != std::string::npos)
                    marked.push_back(text);
                else
                    EXPECT_NE(dump.find(off), std::string::npos) << c.name << ": " << dump;
                if (text == c.choose)
                    chosen = i;
            }
            ASSERT_GE(chosen, 0) << c.name;
            popup->selectedIndex = chosen;
            popup->ExecuteSelected();
        };
        NControl* const button = Find(c.axis == 0 ? *menu.snapXBox : *menu.snapYBox, c.axis == 0 ? "SnapX" : "SnapY");
        ASSERT_NE(button, nullptr) << c.name;
        NOnNotifyParams p(button, 0);
        menu.OnUnitsOverride(p);
        ASSERT_TRUE(ran) << c.name;
        std::vector<std::string> expectedTexts{"Disable"};
        std::vector<int64_t> expectedIds{0};
        for (int n = 3; n <= 16; ++n)
        {
            expectedTexts.push_back(std::to_string(n));
            expectedIds.push_back(n);
        }
        EXPECT_EQ(texts, expectedTexts) << c.name;
        EXPECT_EQ(ids, expectedIds) << c.name;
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
        std::vector<double> remainingX;
    };
    uint8_t const fixedY = NEnvelopeItem::kDefaultFlags | NEnvelopeItem::kFixedY;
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
        desk.wm.system.modalBody = [&](NControl& m) {
            if (&m == &menu)
                clear->Click(NVector2DT<int>(1, 1));
        };
        menu.ExecuteMenu();
        std::vector<double> xs;
        for (auto const& p : desk.Points())
            xs.push_back(p.first);
        EXPECT_EQ(xs, c.remainingX) << c.name;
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
    EXPECT_EQ(desk.graph.contacts[0].index, -1);
}

TEST(EnvelopeGraphMenu, TheLockedBoxLocksOrUnlocksEveryListedPointUnderTheLock)
{
    Desk desk;
    desk.SetPoints({{0, 0, kLocked}, {0.5, 1}, {0.7, 1}, {1, 1}});
    desk.List({0, 1, 2});
    NEnvelopeGraphMenu& menu = desk.Open();
    EXPECT_FALSE(IsChecked(menu.lockedBox));
    EXPECT_EQ(menu.lockedCount, 1);
    int const stamp = desk.Envelope().changeStamp;
    menu.lockedBox->SetCheck(NTypeStorage<char, char>(char(1)));
    NOnNotifyParams p;
    menu.OnLockChange(p);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((desk.Envelope().Point(i).flags & NEnvelopeItem::kLocked) != 0, i < 3) << i;
    EXPECT_EQ(desk.lock.exclusive, 1);
    EXPECT_EQ(desk.listener.count, 1);
    EXPECT_EQ(desk.listener.lastItem, -1);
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
    for (int i = 0; i < 4; ++i)
    {
        e.Point(i).c = 0.3;
        e.Point(i).cx = -0.2;
        e.Point(i).SmoothX1 = 0.1;
        e.Point(i).SmoothX2 = 0.2;
    }
    desk.List({1, 0, 2});
    NEnvelopeGraphMenu& menu = desk.Open();
    ASSERT_NE(menu.curvatureSelector, nullptr);
    EXPECT_EQ(menu.curvatureSelector->GetSelected(), int(NEnvelopeItemType::kSaw));
    EXPECT_EQ(menu.curvatureSelector->GetItemCount(), 13);
    ASSERT_NE(menu.integralCurvatureButton, nullptr);
    ASSERT_NE(menu.lockSidesButton, nullptr);
    ASSERT_NE(menu.proportionalButton, nullptr);
    ASSERT_NE(menu.fasterSmoothingButton, nullptr);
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
        void (*act)(NEnvelopeGraphMenu&);
        bool (*holds)(NEnvelopeItem const&);
    };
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
        ++announced;
        EXPECT_EQ(desk.listener.count, announced) << s.name;
        EXPECT_EQ(desk.listener.raisedUnderLock, 0) << s.name;
        EXPECT_EQ(desk.lock.exclusive, announced) << s.name;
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
    tooltest::TempFolder folder("zn_envelope_menu_picture");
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
        tooltest::ToolResult const check = tooltest::RunPython(
            std::string(kPictureCheck) + tooltest::kPythonGoldenTail,
            {picture, zntest::SourceDir() + "/tests/gui/graphs/envelopes/pictures/" + c.name + ".png",
             update != nullptr && std::string(update) == "1" ? "1" : "0"});
        EXPECT_EQ(check.status, 0) << c.name << ": " << check.output;
    }
}

namespace
{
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
            evaluator->OnChange.ExecuteImmediately(NOnNotifyParams(evaluator, 0));
        }
        else if (auto* analyzer = dynamic_cast<NEnvelopeGraphMenu::NSampleLevelAnalyzer*>(&m))
        {
            opened.push_back("analyzer");
            EXPECT_EQ(&analyzer->envelopeGraph, &desk.graph);
        }
        else
            opened.push_back("other");
        m.EndModal(NModalValue::kCancel);
    };
    NOnNotifyParams p;
    menu.OnExpression(p);
    filedialogtest::Beat();
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(changes.sender, static_cast<void*>(static_cast<NControl*>(&menu)));
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened[0], "evaluator");
    // The analyser runs modally the same way; it reports nothing and changes nothing here.
    menu.OnAnalyseAudio(p);
    filedialogtest::Beat();
    for (std::string const& window : opened)
        EXPECT_NE(window, "other");
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(desk.listener.count, 0);
    EXPECT_TRUE(desk.messages.empty());
}

TEST(EnvelopeGraphMenu, InsertPointsPutsThePointAtTheWindowsPositionThroughTheGraphsMapping)
{
    struct Case
    {
        char const* name;
        std::vector<Point> points;
        int snapX, snapY, overrideX, overrideY;
        int wantIndex;
    };
    Case const cases[] = {
        {"between points", Five(), 0, 0, 0, 0, -1},
        {"into an empty envelope", {}, 0, 0, 0, 0, 0},
        {"with snapping on and units of 5 by 4", Five(), 1, 1, 5, 4, -1},
    };
    for (Case const& c : cases)
    {
        Desk desk;
        desk.SetPoints(c.points);
        desk.ListAll();
        desk.Envelope().SnapToGridX = uint8_t(c.snapX);
        desk.Envelope().SnapToGridY = uint8_t(c.snapY);
        desk.Envelope().OverrideUnitsX = c.overrideX;
        desk.Envelope().OverrideUnitsY = c.overrideY;
        desk.graph.UpdateUnits(*desk.editor);
        LayOutEditor(desk);
        ASSERT_FALSE(desk.editor->FieldRect.IsEmpty()) << c.name;
        NEnvelopeGraphMenu& menu = desk.Open();
        NVector2DT<int> const at = menu.position;
        ASSERT_EQ(at.x, 120) << c.name;
        ASSERT_EQ(at.y, 80) << c.name;
        // The graph's own mapping of the pixel, snapped as the envelope asks.
        double const wantX = desk.graph.PosToX(*desk.editor, at.x, char(c.snapX));
        double const wantY = desk.graph.PosToY(*desk.editor, at.y, char(c.snapY));
        // Against the mapping itself: the pixel maps back to itself unsnapped.
        EXPECT_NEAR(desk.graph.ValueToPixelX(desk.graph.PixelToValueX(at.x)), at.x, 1e-9) << c.name;
        EXPECT_NEAR(desk.graph.ValueToPixelY(desk.graph.PixelToValueY(at.y)), at.y, 1e-9) << c.name;
        desk.graph.contacts[0].index = 3;
        desk.graph.contacts[0].kind = NEnvelopeGraph::Curvature;
        desk.graph.contacts[0].changed = 1;
        NButton* const insert = FindButton(menu, "Insert points");
        ASSERT_NE(insert, nullptr) << c.name;
        desk.wm.system.modalBody = [&](NControl& m) {
            if (&m == &menu)
                insert->Click(NVector2DT<int>(1, 1));
        };
        menu.ExecuteMenu();
        std::vector<std::pair<double, double>> want;
        for (Point const& p : c.points)
            want.emplace_back(p.x, p.y);
        auto const place = std::find_if(want.begin(), want.end(), [&](auto const& p) { return p.first > wantX; });
        int const index = int(place - want.begin());
        want.insert(place, {wantX, wantY});
        EXPECT_EQ(desk.Points(), want) << c.name;
        if (c.wantIndex >= 0)
        {
            EXPECT_EQ(index, c.wantIndex) << c.name;
        }
        EXPECT_EQ(desk.lock.exclusive, 1) << c.name;
        EXPECT_EQ(desk.listener.count, 1) << c.name;
        EXPECT_EQ(desk.listener.lastItem, index) << c.name;
        EXPECT_EQ(desk.listener.raisedUnderLock, 0) << c.name;
        // Contact 0 is idle again: no drag of the new point follows.
        EXPECT_EQ(desk.graph.contacts[0].index, -1) << c.name;
        EXPECT_EQ(desk.graph.contacts[0].kind, int(NEnvelopeGraph::MovePoint)) << c.name;
        EXPECT_EQ(desk.graph.contacts[0].changed, 0) << c.name;
    }
}

TEST(EnvelopeGraphMenu, InsertPointsAtMaxPointsAddsNothing)
{
    Desk desk;
    desk.SetPoints(Five());
    desk.ListAll();
    desk.graph.maxPoints = 5;
    NEnvelopeGraphMenu& menu = desk.Open();
    desk.wm.system.modalBody = [&](NControl& m) {
        if (&m == &menu)
            menu.EndModal(NModalValue::Enum(NEnvelopeGraphMenu::kInsertPoints));
    };
    menu.ExecuteMenu();
    EXPECT_EQ(desk.Points().size(), 5u);
    EXPECT_EQ(desk.listener.count, 0);
    EXPECT_EQ(desk.graph.contacts[0].index, -1);
}

TEST(EnvelopeGraphMenu, ASettingsChangeRefillsTheListFromTheSelectedPointsElseAll)
{
    constexpr uint8_t kSelected = NEnvelopeItem::kDefaultFlags | NEnvelopeItem::kSelected;
    struct Case
    {
        char const* name;
        std::vector<uint8_t> flags;
        std::vector<int> listedBefore;
        std::vector<int> listedAfter;
    };
    uint8_t const d = NEnvelopeItem::kDefaultFlags;
    Case const cases[] = {
        {"two selected, one other listed", {d, kSelected, d, kSelected, d}, {0}, {1, 3}},
        {"none selected", {d, d, d, d, d}, {2}, {0, 1, 2, 3, 4}},
        {"one selected, all listed", {d, d, kSelected, d, d}, {0, 1, 2, 3, 4}, {2}},
        {"all selected", {kSelected, kSelected, kSelected, kSelected, kSelected}, {4}, {0, 1, 2, 3, 4}},
    };
    for (Case const& c : cases)
    {
        Desk desk;
        std::vector<Point> points = Five();
        for (size_t i = 0; i < points.size(); ++i)
            points[i].flags = c.flags[i];
        desk.SetPoints(points);
        desk.List(c.listedBefore);
        NEnvelopeGraphMenu& menu = desk.Open();
        ASSERT_EQ(&menu.items, &desk.items) << c.name;
        NOnNotifyParams p;
        menu.OnGlobalChange(p);
        std::vector<int> listed;
        for (int i = 0; i < desk.items.GetCount(); ++i)
            for (int k = 0; k < desk.Envelope().GetCount(); ++k)
                if (desk.items[i] == &desk.Envelope().Point(k))
                    listed.push_back(k);
        EXPECT_EQ(listed, c.listedAfter) << c.name;
        EXPECT_EQ(desk.items.GetCount(), int(c.listedAfter.size())) << c.name;
        // Read under the shared hold; nothing changed, nothing announced.
        EXPECT_EQ(desk.lock.exclusive, 0) << c.name;
        EXPECT_GE(desk.lock.shared, 1) << c.name;
        EXPECT_EQ(desk.lock.held, 0) << c.name;
        EXPECT_EQ(desk.listener.count, 0) << c.name;
    }
}

TEST(EnvelopeGraphMenu, AGridUnitsChoiceInstallsTheIntegerAxisOnTheEditor)
{
    struct Case
    {
        char const* name;
        int axis;
        int32_t before;
        char const* choose;
        bool installed;
        int units;
    };
    Case const cases[] = {
        {"3 on X", 0, 0, "3", true, 3},
        {"16 on X", 0, 5, "16", true, 16},
        {"Disable on X", 0, 8, "Disable", false, 0},
        {"7 on Y", 1, 0, "7", true, 7},
        {"Disable on Y", 1, 12, "Disable", false, 0},
    };
    for (Case const& c : cases)
    {
        Desk desk;
        desk.SetPoints(Five());
        desk.ListAll();
        (c.axis == 0 ? desk.Envelope().OverrideUnitsX : desk.Envelope().OverrideUnitsY) = c.before;
        desk.graph.UpdateUnits(*desk.editor);
        // The other axis keeps whatever it had.
        NAxisRenderer* const otherBefore =
            c.axis == 0 ? desk.editor->GraphAxisRendererY : desk.editor->GraphAxisRendererX;
        NEnvelopeGraphMenu& menu = desk.Open();
        desk.wm.system.modalBody = [&](NControl& m) {
            auto* const popup = dynamic_cast<NMenu*>(&m);
            if (popup == nullptr)
                return;
            for (int i = 0; i < popup->GetList().GetCount(); ++i)
            {
                std::string dump;
                if (filedialogtest::Words(popup->GetList()[i]->content, dump) == c.choose)
                {
                    popup->selectedIndex = i;
                    popup->ExecuteSelected();
                    return;
                }
            }
            ADD_FAILURE() << c.name << ": no row " << c.choose;
            popup->CloseMenuWindows(NModalValue::kCancel);
        };
        NControl* const button = Find(c.axis == 0 ? *menu.snapXBox : *menu.snapYBox, c.axis == 0 ? "SnapX" : "SnapY");
        ASSERT_NE(button, nullptr) << c.name;
        NOnNotifyParams p(button, 0);
        menu.OnUnitsOverride(p);
        NAxisRenderer* const renderer = c.axis == 0 ? desk.editor->GraphAxisRendererX : desk.editor->GraphAxisRendererY;
        NAxisRendererIntegers* const own = c.axis == 0 ? &desk.graph.xUnits : &desk.graph.yUnits;
        if (c.installed)
            EXPECT_EQ(renderer, static_cast<NAxisRenderer*>(own)) << c.name;
        else
            EXPECT_EQ(renderer, nullptr) << c.name;
        EXPECT_EQ(c.axis == 0 ? desk.editor->GraphAxisRendererY : desk.editor->GraphAxisRendererX, otherBefore)
            << c.name;
        EXPECT_EQ(desk.editor->AxisLock, static_cast<NSynchronizer*>(&desk.graph.unitsLock)) << c.name;
        if (c.installed)
        {
            // One tick per unit, 1 to units, spread over the whole axis.
            ASSERT_EQ(own->list.GetCount(), c.units) << c.name;
            EXPECT_EQ(own->list[0]->value, 0.0) << c.name;
            EXPECT_EQ(own->list[c.units - 1]->value, 1.0) << c.name;
        }
    }
}

TEST(EnvelopeGraphMenu, TheToolButtonsOpenTheRealAnalyserAndEvaluatorWindowsModally)
{
    struct Case
    {
        char const* button;
        char const* windowId;
    };
    Case const cases[] = {
        {"Analyse audio", "SampleLevelAnalyzer"},
        {"Expression evaluator", "GraphExpression"},
    };
    for (Case const& c : cases)
    {
        Desk desk;
        desk.SetPoints(Five());
        desk.ListAll();
        NEnvelopeGraphMenu& menu = desk.Open();
        NButton* const button = FindButton(menu, c.button);
        ASSERT_NE(button, nullptr) << c.button;
        std::vector<std::string> opened;
        bool shown = false;
        int modalDepth = 0;
        desk.wm.system.modalBody = [&](NControl& m) {
            ++modalDepth;
            if (&m == &menu)
            {
                button->Click(NVector2DT<int>(1, 1));
                filedialogtest::Beat();
                menu.EndModal(NModalValue::kCancel);
            }
            else
            {
                opened.push_back(Utf8(m.id));
                shown = m.HasA(NControl::kVisible);
                if (auto* analyzer = dynamic_cast<NEnvelopeGraphMenu::NSampleLevelAnalyzer*>(&m))
                {
                    EXPECT_EQ(&analyzer->envelopeGraph, &desk.graph);
                    ASSERT_NE(analyzer->sampleGraphEditor, nullptr);
                    EXPECT_EQ(analyzer->sampleGraphEditor->Graphs.size(), 3u);
                }
                if (auto* evaluator = dynamic_cast<NEnvelopeGraphMenu::NExpressionEvaluator*>(&m))
                {
                    EXPECT_EQ(&evaluator->envelopeGraph, &desk.graph);
                }
                m.EndModal(NModalValue::kCancel);
            }
            --modalDepth;
        };
        menu.ExecuteMenu();
        EXPECT_EQ(opened, std::vector<std::string>{c.windowId}) << c.button;
        EXPECT_TRUE(shown) << c.button;
        // Cancelled: the envelope is as it was, and nothing is announced.
        EXPECT_EQ(desk.Points().size(), 5u) << c.button;
        EXPECT_EQ(desk.listener.count, 0) << c.button;
        EXPECT_TRUE(desk.messages.empty()) << c.button;
    }
}

namespace
{
// The listed points of the window that opened, as indices of the envelope.
std::vector<int> ListedIndices(NEnvelopeGraphMenu const& menu, NEnvelope& e)
{
    std::vector<int> out;
    for (int i = 0; i < menu.items.GetCount(); ++i)
        for (int k = 0; k < e.GetCount(); ++k)
            if (menu.items[i] == &e.Point(k))
                out.push_back(k);
    return out;
}

int SendToEditor(NGraphEditor& editor, int type, int x, int y, int flags = 0)
{
    NSystemEventParams e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.flags = uint8_t(flags);
    return editor.Event(e);
}
} // namespace

// A right-button release that reaches the graph through its editor opens the context
// window: over a point for that point (or the whole selection it belongs to) without
// "Insert points", elsewhere for the selection, else all points, with it.
TEST(EnvelopeGraphMenu, ARightButtonReleaseOnTheGraphOpensTheWindowForThePointOrTheSelection)
{
    constexpr uint8_t kSelected = NEnvelopeItem::kDefaultFlags | NEnvelopeItem::kSelected;
    uint8_t const d = NEnvelopeItem::kDefaultFlags;
    struct Case
    {
        char const* name;
        std::vector<uint8_t> flags;
        int overPoint; // -1: a free place
        std::vector<int> listed;
        bool insert;
        char const* caption;
    };
    Case const cases[] = {
        {"over a point", {d, d, d, d, d}, 2, {2}, false, "Point properties"},
        {"over a selected point of two selected",
         {d, kSelected, d, kSelected, d},
         3,
         {1, 3},
         false,
         "Properties of 2 points"},
        {"over an unselected point with two selected",
         {d, kSelected, d, kSelected, d},
         2,
         {2},
         false,
         "Point properties"},
        {"over the only selected point", {d, d, kSelected, d, d}, 2, {2}, false, "Point properties"},
        {"elsewhere, none selected", {d, d, d, d, d}, -1, {0, 1, 2, 3, 4}, true, "Properties of all points"},
        {"elsewhere, two selected", {kSelected, d, d, kSelected, d}, -1, {0, 3}, true, "Properties of 2 points"},
    };
    for (Case const& c : cases)
    {
        Desk desk;
        std::vector<Point> points = Five();
        for (size_t i = 0; i < points.size(); ++i)
            points[i].flags = c.flags[i];
        desk.SetPoints(points);
        LayOutEditor(desk);
        ASSERT_FALSE(desk.editor->FieldRect.IsEmpty()) << c.name;
        NRectT<int> const field = desk.editor->FieldRect;
        int x = 0, y = 0;
        if (c.overPoint >= 0)
        {
            x = int(std::lround(desk.graph.ValueToPixelX(points[size_t(c.overPoint)].x)));
            y = int(std::lround(desk.graph.ValueToPixelY(points[size_t(c.overPoint)].y)));
        }
        else
        {
            // Low in the field between the first two points: no point, handle or line near.
            x = int(std::lround(desk.graph.ValueToPixelX(0.1)));
            y = field.bottom - 3;
        }
        ASSERT_EQ(desk.graph.PointAtPos(*desk.editor, 0, x, y), c.overPoint) << c.name;
        if (c.overPoint < 0)
        {
            ASSERT_EQ(desk.graph.LineAtPos(*desk.editor, 0, x, y), -1) << c.name;
        }
        bool opened = false;
        std::vector<int> listed;
        bool insertShown = false;
        std::string caption;
        NVector2DT<int> at;
        desk.wm.system.modalBody = [&](NControl& m) {
            auto* const menu = dynamic_cast<NEnvelopeGraphMenu*>(&m);
            if (menu == nullptr)
                return;
            opened = true;
            listed = ListedIndices(*menu, desk.Envelope());
            insertShown = FindButton(*menu, "Insert points") != nullptr;
            caption = Utf8(menu->GetCaptionText());
            at = menu->position;
            menu->EndModal(NModalValue::kCancel);
        };
        SendToEditor(*desk.editor, NSystemEventParams::kRightDown, x, y, 0);
        EXPECT_EQ(SendToEditor(*desk.editor, NSystemEventParams::kRightUp, x, y, 0), 1) << c.name;
        ASSERT_TRUE(opened) << c.name;
        EXPECT_EQ(listed, c.listed) << c.name;
        EXPECT_EQ(insertShown, c.insert) << c.name;
        EXPECT_EQ(caption, c.caption) << c.name;
        EXPECT_EQ(at.x, x) << c.name;
        EXPECT_EQ(at.y, y) << c.name;
        EXPECT_EQ(desk.Points().size(), 5u) << c.name;
        EXPECT_EQ(desk.listener.count, 0) << c.name;
        EXPECT_EQ(desk.lock.held, 0) << c.name;
    }
}

// "Insert points" chosen in the window the release opened adds the point where the
// button went up.
TEST(EnvelopeGraphMenu, InsertPointsFromTheReleasesWindowAddsThePointWhereTheButtonWentUp)
{
    Desk desk;
    desk.SetPoints(Five());
    LayOutEditor(desk);
    int const x = int(std::lround(desk.graph.ValueToPixelX(0.1)));
    int const y = desk.editor->FieldRect.bottom - 3;
    double const wantX = desk.graph.PosToX(*desk.editor, x, 0);
    double const wantY = desk.graph.PosToY(*desk.editor, y, 0);
    desk.wm.system.modalBody = [&](NControl& m) {
        if (auto* const menu = dynamic_cast<NEnvelopeGraphMenu*>(&m))
            FindButton(*menu, "Insert points")->Click(NVector2DT<int>(1, 1));
    };
    SendToEditor(*desk.editor, NSystemEventParams::kRightDown, x, y, 0);
    SendToEditor(*desk.editor, NSystemEventParams::kRightUp, x, y, 0);
    EXPECT_EQ(desk.Points(), (std::vector<std::pair<double, double>>{
                                 {0.0, 0.1}, {wantX, wantY}, {0.2, 0.5}, {0.4, 0.3}, {0.7, 0.9}, {1.0, 0.2}}));
    EXPECT_EQ(desk.listener.count, 1);
    EXPECT_EQ(desk.listener.lastItem, 1);
    EXPECT_EQ(desk.listener.raisedUnderLock, 0);
    EXPECT_EQ(desk.graph.contacts[0].index, -1);
}

namespace
{
using DocContext = guitest::PlainDocumentationContext;

std::vector<std::string> WindowIds(NDocumentationContext const& context)
{
    std::vector<std::string> out;
    for (int i = 0; i < context.windowIDs.GetCount(); ++i)
        out.push_back(Utf8(context.windowIDs[i]));
    return out;
}
} // namespace

// The graph's documentation is its context window's, built for the selection (else all
// points) with "Insert points"; nothing at all while documentation is switched off.
TEST(EnvelopeGraphMenu, TheGraphsDocumentationIsItsContextWindowsUnlessSwitchedOff)
{
    struct Case
    {
        char const* name;
        int enable;
        std::vector<std::string> ids;
    };
    Case const cases[] = {
        {"documentation on", 1, {"EnvelopeMenu"}},
        {"documentation off", 0, {}},
    };
    int const saved = NWindowSwitches::EnableDocumentation;
    for (Case const& c : cases)
    {
        Desk desk;
        desk.SetPoints(Five());
        tooltest::TempFolder images("zn_envelope_menu_doc");
        NMemoryStream page;
        DocContext context;
        context.stream = &page;
        context.imagesFolder = NStringT<60>(images.path.c_str());
        context.depth = 1;
        NWindowSwitches::EnableDocumentation = c.enable;
        std::vector<std::string> windows;
        desk.wm.system.modalBody = [&](NControl& m) {
            windows.push_back(Utf8(m.id));
            m.EndModal(NModalValue::kCancel);
        };
        desk.graph.ForwardGenerateDoc(*desk.editor, context);
        NWindowSwitches::EnableDocumentation = saved;
        EXPECT_EQ(WindowIds(context), c.ids) << c.name;
        std::string const text(reinterpret_cast<char const*>(page.GetData()), size_t(page.GetSize()));
        if (c.enable != 0)
        {
            // Built with "Insert points": its section and cut-out are there.
            EXPECT_NE(text.find("EnvelopeMenu_Insert.png"), std::string::npos) << c.name;
            EXPECT_NE(text.find("<h1>Envelope graph menu</h1>"), std::string::npos) << c.name;
        }
        else
            EXPECT_TRUE(text.empty()) << c.name;
        // Documenting shows the window but runs nothing modally, changes and announces nothing.
        EXPECT_TRUE(windows.empty()) << c.name;
        EXPECT_EQ(desk.Points().size(), 5u) << c.name;
        EXPECT_EQ(desk.listener.count, 0) << c.name;
        EXPECT_EQ(context.depth, 1) << c.name;
    }
}
