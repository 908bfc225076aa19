// The tempo panel of a time's typed-value window, opened as a user opens it (a
// Shift-click on a value control) in the base style on the headless window system: the
// 39 note lengths of its "Sync" selector in three columns, what picking one writes at
// the current tempo, and the tap series of "Tap" on an injected clock. Its picture is a
// golden one:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='TimePanel.*Golden*'
// rewrites tests/gui/loader/pictures/time_panel.png; look at it before committing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/keywords/NModuleKeywords.h"
#include "graphics/NBitmap.h"
#include "gui/basics/NButton.h"
#include "params/access/NMultiParameter.h"
#include "params/values/NValueTime.h"
#include "plugin/core/NMIDIState.h"
#include "tests/gui/loader/NValuePanelTestSupport.h"
#include "tests/params/access/NAccessTestSupport.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace timepaneltest
{
using paneltest::FieldText;
using paneltest::FindPanel;

// The tempo the audio side would have stored, for the test's time.
class TempoGuard
{
public:
    explicit TempoGuard(double bpm) : saved(NMIDIState::GlobalTempo.load()) { NMIDIState::GlobalTempo.store(bpm); }
    ~TempoGuard() { NMIDIState::GlobalTempo.store(saved); }
    TempoGuard(TempoGuard const&) = delete;
    TempoGuard& operator=(TempoGuard const&) = delete;

private:
    double saved;
};

class TimePanel : public paneltest::PanelsRegistered
{
protected:
    // The window of a time value of 100 ms and its panel.
    void Open()
    {
        w = paneltest::OpenByShiftClick(desk, new NValueTimeMS(NTypeStorage<double, double>(&seconds), 0.001, 100.0));
        ASSERT_NE(w, nullptr);
        panel = FindPanel<NValueTimeMSTextEditor>(*w);
        ASSERT_NE(panel, nullptr);
        paneltest::Paint(*w);
    }
    void ClickItem(int index)
    {
        NSelector& s = *panel->selector;
        ASSERT_LT(index, s.GetItemCount());
        NRectT<int> const r = s.GetItem(index).rect;
        paneltest::ClickAt(
            desk, *w,
            NVector2DT<int>(s.originInWindow.x + (r.left + r.right) / 2, s.originInWindow.y + (r.top + r.bottom) / 2));
    }
    // A click on "Tap" at a time of the injected clock.
    void TapAt(int64_t ms)
    {
        now = ms;
        paneltest::ClickAt(desk, *w, paneltest::CentreOf(*panel->tapButton));
    }

    // Before the desk: the knob's value points at it until the desk goes.
    double seconds = 0.1;
    dialogtest::Desk desk;
    NEditTextDialog* w = nullptr;
    NValueTimeMSTextEditor* panel = nullptr;
    int64_t now = 0;
};

// The 13 lengths from the shortest, each as triplet, straight and dotted.
std::vector<std::string> SyncNames()
{
    std::vector<std::string> names;
    for (char const* length : {"1/128", "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1", "2", "4", "8", "16", "32"})
    {
        names.push_back(std::string(length) + " T");
        names.push_back(length);
        names.push_back(std::string(length) + " D");
    }
    return names;
}
} // namespace timepaneltest

using namespace timepaneltest;

TEST_F(TimePanel, TheSyncSelectorListsTheThirtyNineLengthsInThreeColumnsFromOneQuarter)
{
    Open();
    EXPECT_EQ(Narrow(panel->id), "NoteToFrequency");
    EXPECT_EQ(panel->controlType, NControlType::kEmpty);
    EXPECT_EQ(&panel->dialog, w);
    NSelector& s = *panel->selector;
    EXPECT_EQ(Narrow(s.id), "Sync");
    EXPECT_EQ(s.GetParent(), panel);
    EXPECT_EQ(s.GetValue(), &panel->sync);
    EXPECT_TRUE(s.HasSelectorFlag(NSelector::kFixedColumns));
    EXPECT_EQ(s.columns, 3);
    std::vector<std::string> const names = SyncNames();
    ASSERT_EQ(s.GetItemCount(), 39);
    ASSERT_EQ(names.size(), 39u);
    for (int i = 0; i < 39; ++i)
        EXPECT_EQ(Narrow(s.GetItem(i).content.GetText()), names[size_t(i)]) << i;
    EXPECT_EQ(s.GetSelected(), 16);
    EXPECT_EQ(Narrow(panel->sync.GetText()), "1/4");
    // The keyword table behind it: "Off" and then the same 39.
    ASSERT_EQ(NTempoSyncFromShortest::KeywordCount, 40);
    EXPECT_STREQ(NTempoSyncFromShortest::Names[0], "Off");
    for (int i = 0; i < 39; ++i)
        EXPECT_EQ(NTempoSyncFromShortest::Names[i + 1], names[size_t(i)]) << i;
    EXPECT_EQ(NTempoSyncFromShortest::ParseString(Text("1/4")), NTempoSyncFromShortest::k1_4);
    EXPECT_EQ(NTempoSyncFromShortest::ParseString(Text("32 d")), NTempoSyncFromShortest::k32D);

    // One row per length: triplet, straight, dotted side by side.
    for (int row = 0; row < 13; ++row)
    {
        NRectT<int> const t = s.GetItem(3 * row).rect, p = s.GetItem(3 * row + 1).rect, d = s.GetItem(3 * row + 2).rect;
        EXPECT_EQ(t.top, p.top) << row;
        EXPECT_EQ(p.top, d.top) << row;
        EXPECT_LT(t.right, p.left) << row;
        EXPECT_LT(p.right, d.left) << row;
        if (row > 0)
        {
            EXPECT_GT(t.top, s.GetItem(3 * row - 3).rect.bottom) << row;
        }
    }

    // "Sync" on the left, then the selector, then "Tap" in the large font.
    NControl* const label = s.label;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(Narrow(label->id), "SyncLabel");
    EXPECT_LT(label->originInWindow.x, s.originInWindow.x);
    NButton& tap = *panel->tapButton;
    EXPECT_EQ(Narrow(tap.id), "Tap");
    EXPECT_EQ(Narrow(tap.content.GetText()), "Tap");
    EXPECT_EQ(tap.font, NStdFont::kLarge1);
    EXPECT_EQ(tap.layoutRatio.x, 0);
    EXPECT_GE(tap.size.x, 150);
    EXPECT_GT(tap.originInWindow.x, s.originInWindow.x + s.size.x - 1);
}

TEST_F(TimePanel, APickedLengthWritesItsMillisecondsAtTheCurrentTempo)
{
    struct Case
    {
        double bpm;
        char const* pick;
        char const* text; // what the field then holds
    };
    // ms = 240000 / (bpm x notes per whole note), triplets 3/2 and dotted 2/3 of that.
    Case const cases[] = {
        {120.0, "1/8 D", "375.0000"},
        {120.0, "1/4", "500.0000"},
        {120.0, "1/128 T", "10.4167"},
        {120.0, "32 D", "96000.0000"},
        {120.0, "1 T", "1333.3333"},
        {90.0, "1/16", "166.6667"},
        {174.0, "2 D", "4137.9310"},
        // No tempo known: the field keeps its text.
        {-1.0, "1/8", "x"},
        {0.0, "1/8", "x"},
    };
    std::vector<std::string> const names = SyncNames();
    for (Case const& c : cases)
    {
        TempoGuard const tempo(c.bpm);
        Open();
        w->editor->SetText(Text("x"));
        int index = -1;
        for (int i = 0; i < 39; ++i)
            if (names[size_t(i)] == c.pick)
                index = i;
        ASSERT_GE(index, 0) << c.pick;
        // The selector raises its change only for another item.
        ClickItem(index == 0 ? 1 : 0);
        w->editor->SetText(Text("x"));
        ClickItem(index);
        EXPECT_EQ(panel->selector->GetSelected(), index) << c.pick;
        EXPECT_EQ(FieldText(*w), c.text) << c.bpm << " BPM, " << c.pick;
        delete w;
        w = nullptr;
    }
}

TEST_F(TimePanel, TapsWriteTheMeanIntervalOfTheirSeries)
{
    struct Case
    {
        char const* name;
        std::vector<int64_t> taps;
        // The field after each tap; "x" where the tap wrote nothing.
        std::vector<char const*> texts;
    };
    // A series starts away from the clock's 0, as a monotonic clock reads.
    constexpr int64_t t0 = 7200000;
    Case const cases[] = {
        {"steady", {t0, t0 + 500, t0 + 1000, t0 + 1500}, {"x", "500 ms", "500 ms", "500 ms"}},
        {"a pause over two seconds starts again",
         {t0, t0 + 500, t0 + 1000, t0 + 1500, t0 + 4000, t0 + 4600},
         {"x", "500 ms", "500 ms", "500 ms", "x", "600 ms"}},
        {"exactly two seconds goes on", {t0, t0 + 2000}, {"x", "2000 ms"}},
        {"a tap closer than 10 ms adds no interval", {t0, t0 + 5, t0 + 505}, {"x", "x", "505 ms"}},
        {"9 ms is too close, 10 ms counts", {t0, t0 + 9, t0 + 19}, {"x", "x", "19 ms"}},
        {"the mean of the whole series", {t0, t0 + 400, t0 + 1000, t0 + 1601}, {"x", "400 ms", "500 ms", "533 ms"}},
        // The first tap starts a series whatever the clock says, 0 and near it included.
        {"a clock at 0", {0, 500, 1000}, {"x", "500 ms", "500 ms"}},
        {"a clock near 0", {1500, 2000}, {"x", "500 ms"}},
    };
    for (Case const& c : cases)
    {
        Open();
        panel->clock = [this] { return now; };
        ASSERT_EQ(c.taps.size(), c.texts.size()) << c.name;
        for (size_t i = 0; i < c.taps.size(); ++i)
        {
            w->editor->SetText(Text("x"));
            TapAt(c.taps[i]);
            EXPECT_EQ(FieldText(*w), c.texts[i]) << c.name << ", tap " << i + 1;
        }
        delete w;
        w = nullptr;
    }
}

TEST_F(TimePanel, ConfirmingStoresWhatThePanelWrote)
{
    TempoGuard const tempo(120.0);
    Open();
    ClickItem(14); // "1/8 D"
    EXPECT_EQ(FieldText(*w), "375.0000");
    dialogtest::Key(*w, dialogtest::kEnter);
    EXPECT_NEAR(seconds, 0.375, 1e-12);

    Open();
    panel->clock = [this] { return now; };
    TapAt(50000);
    TapAt(50250);
    EXPECT_EQ(FieldText(*w), "250 ms");
    dialogtest::Key(*w, dialogtest::kEnter);
    EXPECT_NEAR(seconds, 0.25, 1e-12);
}

TEST_F(TimePanel, ThePanelShowsAsItsGoldenPicture)
{
    // The textured style of the built-in package, whose selector shows its selection.
    desk.module.InitNWindows(nullptr, nullptr, nullptr);
    Open();
    NBitmap shot;
    ASSERT_TRUE(desk.wm.system.Real()->GetScreenshot(*w, shot));
    tooltest::TempFolder folder("zn_time_panel_picture");
    std::string const picture = folder.path + "/window.png";
    shot.SavePNG(NStringT<60>(picture.c_str()));
    // Window pixels, "l,t,r,b".
    auto rectOf = [](NControl& c, NRectT<int> r) {
        NVector2DT<int> const o = c.originInWindow;
        return std::to_string(o.x + r.left) + "," + std::to_string(o.y + r.top) + "," + std::to_string(o.x + r.right) +
               "," + std::to_string(o.y + r.bottom);
    };
    NControl& area = w->GetExtensionArea();
    NSelector& s = *panel->selector;
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    // The golden holds the extension area alone: the field and the keyboard above it
    // have goldens of their own.
    tooltest::ToolResult const check = tooltest::RunPython(
        std::string(R"(import sys
from collections import Counter
from PIL import Image
def rect(a):
    return tuple(int(v) for v in a.split(','))
window = Image.open(sys.argv[1]).convert('RGB')
golden, update = sys.argv[2], sys.argv[3] == '1'
l, t, r, b = rect(sys.argv[4])
def ground(a):
    l, t, r, b = rect(a)
    return Counter(window.crop((l, t, r + 1, b + 1)).getdata()).most_common(1)[0][0]
def inked(a):
    l, t, r, b = rect(a)
    return len(set(window.crop((l, t, r + 1, b + 1)).getdata())) >= 3
def distance(a, b):
    return sum(abs(x - y) for x, y in zip(a, b))
bad = []
columns = int(sys.argv[6])
cells = sys.argv[7:]
if not all(inked(c) for c in cells):
    bad.append('a sync cell shows no text')
grounds = [ground(c) for c in cells]
# The selector's image shades a few levels from its top to its bottom: an unfilled cell
# shows the ground of the first cell of its row (never the selected one) within a level
# a channel, and each row's first cell that of the row above within a level a channel.
for i, g in enumerate(grounds):
    row = grounds[i - i % columns]
    above = grounds[max(i - i % columns - columns, 0)]
    if i != 16 and (distance(g, row) > 3 or distance(row, above) > 3):
        bad.append('cell %d is filled unlike its neighbours: %s' % (i, g))
plain = grounds[15]
if distance(grounds[16], plain) < 30:
    bad.append('the selected "1/4" is not filled over %s' % (plain,))
if not inked(sys.argv[5]):
    bad.append('"Tap" shows nothing')
if bad:
    print('; '.join(bad))
    sys.exit(1)
im = window.crop((l, t, r + 1, b + 1))
)") + tooltest::kPythonGoldenTail,
        [&] {
            std::vector<std::string> args{picture,
                                          zntest::SourceDir() + "/tests/gui/loader/pictures/time_panel.png",
                                          update != nullptr && std::string(update) == "1" ? "1" : "0",
                                          rectOf(area, NRectT<int>(0, 0, area.size.x - 1, area.size.y - 1)),
                                          rectOf(*panel->tapButton, NRectT<int>(0, 0, panel->tapButton->size.x - 1,
                                                                                panel->tapButton->size.y - 1)),
                                          std::to_string(s.columns)};
            for (int i = 0; i < s.GetItemCount(); ++i)
                args.push_back(rectOf(s, s.GetItem(i).rect));
            return args;
        }());
    EXPECT_EQ(check.status, 0) << check.output;
    delete w;
    w = nullptr;
    desk.module.CloseNWindows();
}

namespace macrocontrolpanelstest
{
// A macro control's typed-value window, opened from a knob on its value, gets the panels
// its text asks for (a time panel for ms, a piano for kHz and Hz above 19) through the
// makers, which receive that window; without makers the window opens bare.
TEST(MacroControlTypedValueWindow, GetsItsPanelsThroughTheMakers)
{
    struct Calls
    {
        int time = 0;
        int piano = 0;
        double low = 0.0;
        double high = 0.0;
        NEditTextDialog* dialog = nullptr;
    };
    static Calls calls;
    NValueEditorPanels const saved = NGetValueEditorPanels();
    NValueEditorPanels recording;
    recording.addTimePanel = [](NEditTextDialog& d) {
        ++calls.time;
        calls.dialog = &d;
    };
    recording.addFrequencyPiano = [](NEditTextDialog& d, double low, double high) {
        ++calls.piano;
        calls.low = low;
        calls.high = high;
        calls.dialog = &d;
    };
    struct Case
    {
        char const* text;
        bool makers;
        int time;
        int piano;
    };
    Case const cases[] = {{"2.00 ms", true, 1, 0}, {"19 Hz", true, 0, 0}, {"20 Hz", true, 0, 1},
                          {"1.5 kHz", true, 0, 1}, {"ms", true, 0, 0},    {"5 ms", true, 1, 0},
                          {"1.5 kHz", false, 0, 0}};
    for (Case const& c : cases)
    {
        dialogtest::Desk desk;
        NTestAccessHost host;
        NMultiParameter mp{&host};
        mp.ValueMode = NMultiParameterValueMode::kExpression;
        mp.VMExpression = NStringT<60>(c.text);
        NGetValueEditorPanels() = c.makers ? recording : NValueEditorPanels();
        calls = Calls();
        // The knob only shows the macro control's value; the macro control owns it.
        auto* const knob = new NKnob(*desk.window, NStringT<60>("value"), mp.value.GetValue(), 0);
        knob->SetFlag(NControlValue::kValueSetMenuAllowed, false);
        widgettest::Place(*knob, 20, 20, 60, 60);
        paneltest::ClickAt(desk, *desk.window, NVector2DT<int>(50, 50), NSystemEvent::kShift);
        NEditTextDialog* const w = knob->editTextWindow;
        ASSERT_NE(w, nullptr) << c.text;
        EXPECT_EQ(calls.time, c.time) << c.text;
        EXPECT_EQ(calls.piano, c.piano) << c.text;
        if (c.piano != 0)
        {
            EXPECT_EQ(calls.low, 20.0) << c.text;
            EXPECT_EQ(calls.high, 20000.0) << c.text;
        }
        EXPECT_TRUE(c.time + c.piano == 0 || calls.dialog == w) << c.text << ": the makers get the window itself";
        delete knob;
        desk.module.CloseNWindows();
    }
    NGetValueEditorPanels() = saved;
}
} // namespace macrocontrolpanelstest
