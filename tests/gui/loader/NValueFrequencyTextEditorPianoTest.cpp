// The piano panel of a frequency's typed-value window, opened as a user opens it (a
// Shift-click on a value control) in the base style on the headless window system: which
// ranges get it, the key of the field's frequency, what a key click and the octave
// buttons write into the field, that confirming stores what the field says, and the
// window's golden picture:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='FrequencyPiano.*Golden*'
// rewrites tests/gui/loader/pictures/frequency_panel.png (which the X11 test compares
// its capture with too); look at it before committing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "base/xml/NXmlItem.h"
#include "gui/basics/NButton.h"
#include "gui/widgets/NValueButton.h"
#include "gui/widgets/NZoomer.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueTime.h"
#include "tests/gui/loader/NValueFrequencyTextEditorPianoScene.h"
#include "tests/gui/loader/NValuePanelTestSupport.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace frequencypianotest
{
using paneltest::FieldText;
using paneltest::FindPanel;
using Storage = NTypeStorage<double, double>;

class FrequencyPiano : public paneltest::PanelsRegistered
{
};

NButton* OctaveButton(NEditTextDialog& w, char const* text)
{
    NControl& area = w.GetExtensionArea();
    for (int i = 0; i < area.GetSubControlCount(); ++i)
        if (auto* const b = dynamic_cast<NButton*>(area.GetSubControl(i)))
            if (Narrow(b->content.GetText()) == text)
                return b;
    return nullptr;
}

// The field's text as the window would have it restored, then the panel's state loaded
// as the window loads it.
void Restore(NEditTextDialog& w, NValueFrequencyTextEditorPiano& panel, std::string const& text)
{
    w.editor->SetText(Text(text));
    NXmlItem state;
    panel.LoadState(state);
}
} // namespace frequencypianotest

using namespace frequencypianotest;

TEST_F(FrequencyPiano, OnlyRangesReachingIntoTwentyToTwentyThousandHertzGetThePiano)
{
    struct Case
    {
        char const* name;
        std::function<NValue*()> make;
        double lowest, highest; // Hz; 0, 0: no piano
    };
    Case const cases[] = {
        {"20000..40000 Hz", [] { return new NValueFrequencyLinear(Storage(30000.0), 20000.0, 40000.0); }, 0, 0},
        {"1..20 Hz", [] { return new NValueFrequencyLinear(Storage(5.0), 1.0, 20.0); }, 0, 0},
        {"20..20000 Hz", [] { return new NValueFrequencyLinear(Storage(440.0), 20.0, 20000.0); }, 20.0, 20000.0},
        {"1..20.5 Hz", [] { return new NValueFrequencyLinear(Storage(5.0), 1.0, 20.5); }, 1.0, 20.5},
        {"19999..40000 Hz", [] { return new NValueFrequencyLinear(Storage(30000.0), 19999.0, 40000.0); }, 19999.0,
         40000.0},
        {"logarithmic travel 400..480 Hz",
         [] { return new NValueScaleLogT<NValueFrequencyLinear>(Storage(440.0), 400.0, 480.0); }, 400.0, 480.0},
        {"log10 of 20..20000 Hz",
         [] { return new NValueFrequencyLog(Storage(2.0), std::log10(20.0), std::log10(20000.0)); }, 20.0, 20000.0},
        {"log10 of 20000..40000 Hz",
         [] { return new NValueFrequencyLog(Storage(4.4), std::log10(20000.0), std::log10(40000.0)); }, 0, 0},
        {"log10 of 1..10 Hz", [] { return new NValueFrequencyLog(Storage(0.5), 0.0, 1.0); }, 0, 0},
        {"log2 of 16..32768 Hz", [] { return new NValueFrequencyLog2(Storage(10.0), 4.0, 15.0); }, 16.0, 32768.0},
        {"log2 of 1..16 Hz", [] { return new NValueFrequencyLog2(Storage(2.0), 0.0, 4.0); }, 0, 0},
        {"log2 of 32768..65536 Hz", [] { return new NValueFrequencyLog2(Storage(15.5), 15.0, 16.0); }, 0, 0},
    };
    for (Case const& c : cases)
    {
        dialogtest::Desk desk;
        NEditTextDialog* const w = paneltest::OpenByShiftClick(desk, c.make());
        ASSERT_NE(w, nullptr) << c.name;
        auto* const panel = FindPanel<NValueFrequencyTextEditorPiano>(*w);
        EXPECT_EQ(panel != nullptr, c.highest > 0.0) << c.name;
        if (panel == nullptr)
        {
            EXPECT_EQ(w->GetExtensionArea().GetSubControlCount(), 0) << c.name;
            continue;
        }
        EXPECT_NEAR(panel->minimum, c.lowest, c.lowest * 1e-12) << c.name;
        EXPECT_NEAR(panel->maximum, c.highest, c.highest * 1e-12) << c.name;
    }
}

TEST_F(FrequencyPiano, ThePanelIsAPianoOverATuningRow)
{
    dialogtest::Desk desk;
    NEditTextDialog* const w =
        paneltest::OpenByShiftClick(desk, new NValueFrequencyLinear(Storage(1500.0), 20.0, 20000.0));
    ASSERT_NE(w, nullptr);
    auto* const panel = FindPanel<NValueFrequencyTextEditorPiano>(*w);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Narrow(panel->id), "NoteToFrequency");
    EXPECT_EQ(panel->controlType, NControlType::kEmpty);
    EXPECT_FALSE(panel->HasA(NControl::kTabStop));
    EXPECT_TRUE(panel->HasA(NControl::kUseParentHelp));
    EXPECT_EQ(&panel->dialog, w);

    NPiano* const piano = panel->piano;
    ASSERT_NE(piano, nullptr);
    EXPECT_EQ(piano->GetParent(), panel);
    EXPECT_EQ(Narrow(piano->id), "Piano");
    EXPECT_NE(piano->zoomer, nullptr) << "scroll mode 2 scrolls with a zoom bar";
    EXPECT_TRUE(piano->HasFlag(NPiano::kEnsureSelectedVisible));
    EXPECT_FALSE(piano->HasB(NControl::kEnableSaveState)) << "the piano's selection is no part of the state";
    EXPECT_EQ(piano->selectedKey.Get(), 90);

    EXPECT_DOUBLE_EQ(panel->tuning.GetValue(), 440.0);
    EXPECT_DOUBLE_EQ(panel->tuning.minimum, 400.0);
    EXPECT_DOUBLE_EQ(panel->tuning.maximum, 480.0);
    EXPECT_NEAR(panel->tuning.GetRatio(), std::log(440.0 / 400.0) / std::log(480.0 / 400.0), 1e-12)
        << "logarithmic travel";

    // The row beside the panel: label, tuning button, then the octave buttons.
    NControl& area = w->GetExtensionArea();
    ASSERT_EQ(area.GetSubControlCount(), 5);
    EXPECT_EQ(area.GetSubControl(0), panel);
    NLabel* label = nullptr;
    NValueButton* tuning = nullptr;
    for (int i = 0; i < area.GetSubControlCount(); ++i)
    {
        if (auto* const l = dynamic_cast<NLabel*>(area.GetSubControl(i)))
            label = l;
        if (auto* const b = dynamic_cast<NValueButton*>(area.GetSubControl(i)))
            tuning = b;
    }
    ASSERT_NE(label, nullptr);
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(Narrow(label->id), "TuningLabel");
    EXPECT_EQ(Narrow(label->content.GetText()), "Tuning");
    EXPECT_EQ(Narrow(tuning->id), "Tuning");
    EXPECT_EQ(tuning->label, label);
    EXPECT_EQ(tuning->GetValue(), &panel->tuning);
    NButton* const down = OctaveButton(*w, "Octave down");
    NButton* const up = OctaveButton(*w, "Octave up");
    ASSERT_NE(down, nullptr);
    ASSERT_NE(up, nullptr);
    EXPECT_TRUE(down->id.IsEmpty());
    EXPECT_EQ(down->tags.GetValue(0, 99), -1);
    EXPECT_EQ(up->tags.GetValue(0, 99), 1);

    // Laid out: the piano above the row, the row's controls left to right, all in the
    // window.
    paneltest::Paint(*w);
    EXPECT_GT(piano->size.x, 100);
    EXPECT_GT(piano->size.y, 20);
    EXPECT_LT(piano->originInWindow.y + piano->size.y, tuning->originInWindow.y + 1);
    EXPECT_LT(label->originInWindow.x, tuning->originInWindow.x);
    EXPECT_LT(tuning->originInWindow.x, down->originInWindow.x);
    EXPECT_LT(down->originInWindow.x, up->originInWindow.x);
    EXPECT_LE(up->originInWindow.x + up->size.x, w->size.x);
}

TEST_F(FrequencyPiano, TheFieldsFrequencySelectsItsKeyAndConfirmingStoresIt)
{
    // key = round(69 + 12 log2(f / 440)), f limited to 1e-5..20000; the stored value is
    // the field's frequency within the value's range 20..20000 Hz.
    struct Case
    {
        char const* text;
        int key;
        double stored;
    };
    Case const cases[] = {
        {"1.5 kHz", 90, 1500.0},                             // 90.23
        {"1.5 KHZ", 90, 1500.0}, {"1,5 kHz", 90, 1500.0},    // a decimal comma reads as a point
        {"1500", 90, 1500.0},    {"30000", 127, 20000.0},    // 20000 Hz is key 135
        {"440", 69, 440.0},      {"261.6256", 60, 261.6256}, // middle C
        {"27.5", 21, 27.5},                                  // the lowest A of a grand piano
        {"4186", 108, 4186.0},                               // its highest C
        {"letters", 0, 20.0},                                // reads as 0, then 1e-5 Hz
        {"-5", 0, 20.0},
    };
    for (Case const& c : cases)
    {
        dialogtest::Desk desk;
        double hz = 1000.0;
        NEditTextDialog* const w =
            paneltest::OpenByShiftClick(desk, new NValueFrequencyLinear(Storage(&hz), 20.0, 20000.0));
        ASSERT_NE(w, nullptr) << c.text;
        auto* const panel = FindPanel<NValueFrequencyTextEditorPiano>(*w);
        ASSERT_NE(panel, nullptr) << c.text;
        EXPECT_EQ(panel->piano->selectedKey.Get(), 83) << "1000 Hz when the window opened";
        Restore(*w, *panel, c.text);
        EXPECT_EQ(panel->piano->selectedKey.Get(), c.key) << c.text;
        dialogtest::Key(*w, dialogtest::kEnter);
        EXPECT_NEAR(hz, c.stored, 1e-9) << c.text;
    }
}

TEST_F(FrequencyPiano, GetFrequencyLimitsTheFieldsNumberAndIgnoresTheValuesRange)
{
    struct Case
    {
        char const* text;
        double hz;
    };
    Case const cases[] = {
        {"1.5 kHz", 1500.0}, {"2 khz", 2000.0}, {"25000", 20000.0}, {"0.000001", 1e-5}, {"", 1e-5},
        {"nan", 1e-5},       {"inf", 20000.0},  {"1e999", 20000.0}, {"12 Hz", 12.0},    {"0,25 kHz", 250.0},
    };
    dialogtest::Desk desk;
    // A range of 100..200 Hz plays no part.
    NEditTextDialog* const w =
        paneltest::OpenByShiftClick(desk, new NValueFrequencyLinear(Storage(150.0), 100.0, 200.0));
    ASSERT_NE(w, nullptr);
    auto* const panel = FindPanel<NValueFrequencyTextEditorPiano>(*w);
    ASSERT_NE(panel, nullptr);
    for (Case const& c : cases)
    {
        w->editor->SetText(Text(c.text));
        EXPECT_DOUBLE_EQ(panel->GetFrequency(), c.hz) << c.text;
    }
}

TEST_F(FrequencyPiano, AKeyWritesItsFrequencyAndTheOctaveButtonsHalveOrDoubleTheField)
{
    dialogtest::Desk desk;
    double hz = 220.0;
    NEditTextDialog* const w =
        paneltest::OpenByShiftClick(desk, new NValueFrequencyLinear(Storage(&hz), 20.0, 20000.0));
    ASSERT_NE(w, nullptr);
    auto* const panel = FindPanel<NValueFrequencyTextEditorPiano>(*w);
    ASSERT_NE(panel, nullptr);
    NPiano& piano = *panel->piano;
    EXPECT_EQ(piano.selectedKey.Get(), 57);
    paneltest::Paint(*w);

    auto clickKey = [&](int key) {
        NVector2DT<int> const at = paneltest::KeyPoint(piano, key);
        ASSERT_GE(at.x, 0) << "key " << key << " is on screen";
        paneltest::ClickAt(desk, *w, at);
    };
    auto clickButton = [&](char const* text) {
        NButton* const b = OctaveButton(*w, text);
        ASSERT_NE(b, nullptr) << text;
        paneltest::ClickAt(desk, *w, paneltest::CentreOf(*b));
    };
    // The selected key writes too: the click, not a change of selection, writes.
    clickKey(57);
    EXPECT_EQ(FieldText(*w), "220.0000");
    clickKey(58);
    EXPECT_EQ(FieldText(*w), "233.0819");
    clickKey(57);
    EXPECT_EQ(FieldText(*w), "220.0000");
    clickButton("Octave up");
    EXPECT_EQ(FieldText(*w), "440.0000");
    clickButton("Octave up");
    EXPECT_EQ(FieldText(*w), "880.0000");
    clickButton("Octave down");
    clickButton("Octave down");
    clickButton("Octave down");
    EXPECT_EQ(FieldText(*w), "110.0000");
    EXPECT_EQ(piano.selectedKey.Get(), 57) << "the octave buttons leave the selection";

    // Another tuning moves every key's frequency.
    panel->tuning.SetText_(Text("432"));
    clickKey(57);
    EXPECT_EQ(FieldText(*w), "216.0000");

    // Return confirms, also right after an octave button (which takes no focus).
    clickButton("Octave up");
    EXPECT_EQ(FieldText(*w), "432.0000");
    dialogtest::Key(*w, dialogtest::kEnter);
    EXPECT_FALSE(w->IsWindowVisible());
    EXPECT_DOUBLE_EQ(hz, 432.0);
}

TEST_F(FrequencyPiano, TheWindowGoesWithItsPanelAndRow)
{
    // The row's tuning button points at the panel's tuning, which goes first; nothing may
    // read it afterwards (the sanitizers watch this).
    for (int round = 0; round < 2; ++round)
    {
        dialogtest::Desk desk;
        NEditTextDialog* const w =
            paneltest::OpenByShiftClick(desk, new NValueFrequencyLinear(Storage(440.0), 20.0, 20000.0));
        ASSERT_NE(w, nullptr);
        paneltest::Paint(*w);
        if (round == 1)
            dialogtest::Key(*w, dialogtest::kEscape);
        delete w;
        NEventProcessor::Global.ExecuteEvents();
    }
}

TEST_F(FrequencyPiano, TheWindowOfA1500HzValueShowsAsItsGoldenPicture)
{
    dialogtest::Desk desk;
    double hz = frequencyscene::kHz;
    NEditTextDialog* const w =
        paneltest::OpenByShiftClick(desk, new NValueFrequencyLinear(Storage(&hz), 20.0, 20000.0));
    ASSERT_NE(w, nullptr);
    auto* const panel = FindPanel<NValueFrequencyTextEditorPiano>(*w);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->piano->selectedKey.Get(), 90);
    frequencyscene::Settle(*w);
    NBitmap shot;
    ASSERT_TRUE(desk.wm.system.Real()->GetScreenshot(*w, shot));
    tooltest::TempFolder folder("zn_frequency_panel_picture");
    std::string const picture = folder.path + "/frequency_panel.png";
    shot.SavePNG(NStringT<60>(picture.c_str()));
    // The selected key (90, an F#) shows unlike its white neighbours, and the piano's
    // whole width is inside the window.
    NPiano& piano = *panel->piano;
    NRectT<int> const key = piano.upperRects[90];
    NRectT<int> const white = piano.upperRects[89];
    auto const at = [&](NRectT<int> r) {
        return std::to_string(piano.originInWindow.x + (r.left + r.right) / 2) + "," +
               std::to_string(piano.originInWindow.y + (r.top + r.bottom) / 2);
    };
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    tooltest::ToolResult const check =
        tooltest::RunPython(std::string(R"(import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB')
golden, update = sys.argv[2], sys.argv[3] == '1'
def px(a):
    x, y = (int(v) for v in a.split(','))
    return im.getpixel((x, y))
key, white = px(sys.argv[4]), px(sys.argv[5])
if sum(abs(a - b) for a, b in zip(key, white)) < 60 or key == (0, 0, 0):
    print('the selected key %s does not stand out from %s' % (key, white))
    sys.exit(1)
)") + tooltest::kPythonGoldenTail,
                            {picture, zntest::SourceDir() + "/" + frequencyscene::kGolden,
                             update != nullptr && std::string(update) == "1" ? "1" : "0", at(key), at(white)});
    EXPECT_EQ(check.status, 0) << check.output;
}
