// The product's tuner control end to end: sox signals fed through its audio feed in blocks,
// as the plug-in's analysis tap does, and its paint read back. A 440 Hz sine shows "A4",
// "ok" and "440.0 Hz" in the wide layout; the six-string chord switches the chord display
// on and shows every string sounding in its own colour; silence shows the strings dimmed.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/core/NContentPainter.h"
#include "gui/custom/NPolyTunerViewWithProcessors.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/dsp/spectral/NTunerTestSupport.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
struct Text
{
    std::string text;
    NColor color;
};

// The software drawer with the window's style, keeping the texts it draws.
class TextRecorder : public NDrawerUsingStyle<NDrawerToNBitmap>
{
public:
    TextRecorder(NControl* control_, NStyleLookup* lookup, NBitmap* into)
        : NDrawerUsingStyle<NDrawerToNBitmap>(control_, lookup, into)
    {
    }
    void AlignedTextOutCore(NFont& f, NRectT<int> r, NStringT<60> const& text, NSet<char> alignment, NColor c,
                            NColorOp::Enum op) override
    {
        texts.push_back(Text{Utf8(text), c});
        NDrawerUsingStyle<NDrawerToNBitmap>::AlignedTextOutCore(f, r, text, alignment, c, op);
    }
    std::vector<Text> texts;
};

// The tuner control in a window of its own, initialised at 48 kHz as the plug-in does.
struct Control
{
    explicit Control(uint8_t viewOptions)
    {
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        module->InitNWindows(nullptr, nullptr, nullptr);
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("TunerControlScene"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Tuner"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetConstantSize(NVector2DT<int>(420, 180));
        tuner = new NPolyTunerViewWithProcessors(*window, NStringT<60>("Tuner"));
        tuner->options = viewOptions;
        window->SetClientLayout(tuner);
        window->Show();
        tuner->InitializeTuners(48000.0);
    }
    ~Control()
    {
        NEventProcessor::Global.ExecuteEvents();
        if (window != nullptr)
            window->Hide();
        window.reset();
        if (module != nullptr)
            module->CloseNWindows();
        NEventProcessor::Global.ExecuteEvents();
    }
    Control(Control const&) = delete;
    Control& operator=(Control const&) = delete;

    void Feed(std::vector<float> x, int block)
    {
        for (size_t at = 0; at < x.size(); at += size_t(block))
            tuner->Process(x.data() + at, int(std::min(x.size() - at, size_t(block))));
    }
    std::vector<Text> Paint()
    {
        bitmap = std::make_unique<NBitmap>(tuner->size);
        recorder = std::make_unique<TextRecorder>(tuner, tuner->GetWindowStyle(), bitmap.get());
        tuner->Paint(*recorder);
        return recorder->texts;
    }

    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    NPolyTunerViewWithProcessors* tuner = nullptr;
    std::unique_ptr<NBitmap> bitmap;
    std::unique_ptr<TextRecorder> recorder;
};

std::vector<std::string> Words(std::vector<Text> const& texts)
{
    std::vector<std::string> out;
    for (Text const& t : texts)
        out.push_back(t.text);
    return out;
}

class PolyTunerViewEndToEndTest : public ::testing::Test
{
protected:
    guitest::ScriptedWindowManager wm{true};
};

TEST_F(PolyTunerViewEndToEndTest, ASoxSineOf440HzShowsA4InTuneWithItsFrequency)
{
    Control c(NPolyTunerView::kSingleNoteOnly);
    EXPECT_TRUE(c.Paint().empty()) << "nothing detected before the signal";
    c.Feed(tunertest::Sox(48000.0, {"synth", "2", "sine", "440", "gain", "-6"}), 480);
    std::vector<Text> const texts = c.Paint();
    EXPECT_EQ(Words(texts), (std::vector<std::string>{"A4", "ok", "440.0 Hz"}));
    ASSERT_FALSE(texts.empty());
    // In tune within a two-hundredth of a semitone: the note is green, or next to it.
    NColor const n = texts[0].color;
    EXPECT_LE(std::abs(n.r - 63) + std::abs(n.g - 127) + std::abs(n.b - 75), 6)
        << int(n.r) << "," << int(n.g) << "," << int(n.b);
}

TEST_F(PolyTunerViewEndToEndTest, TheSixStringChordShowsEveryStringSoundingInItsColour)
{
    // The product's settings: the list layout with the view's own faces, and the chord rule.
    Control c(NPolyTunerView::kOwnFonts | NPolyTunerView::kPolyWhenChord);
    double const inTune[6] = {0, 0, 0, 0, 0, 0};
    c.Feed(tunertest::Chord(48000.0, 3.0, inTune), 512);
    ASSERT_TRUE(c.tuner->ShowsPolyphonicDisplay()) << c.tuner->CountSoundingNotes() << " strings sound";
    std::vector<Text> const texts = c.Paint();
    EXPECT_EQ(Words(texts), (std::vector<std::string>{"E2", "A2", "D3", "G3", "B3", "E4"}));
    for (size_t i = 0; i < texts.size(); ++i)
    {
        NColor const want = c.recorder->AdjustColor(NWindows::GetColorList(int(i) + 1, 128, 128));
        NColor const got = texts[i].color;
        EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b && got.a == 255) << texts[i].text;
    }

    // Silence: no string sounds, so the single-note display is back; without it the cells
    // are dimmed.
    c.Feed(std::vector<float>(48000, 0.0f), 512);
    EXPECT_EQ(c.tuner->CountSoundingNotes(), 0);
    EXPECT_FALSE(c.tuner->ShowsPolyphonicDisplay());
    c.tuner->options = NPolyTunerView::kOwnFonts;
    std::vector<Text> const silent = c.Paint();
    ASSERT_EQ(silent.size(), 6u);
    for (Text const& t : silent)
        EXPECT_LT(t.color.a, 128) << t.text;
}

// The feed runs on its own thread, as the audio thread does, while the view paints and is
// clicked on and off: the feed never waits (a busy single-note tuner skips the block), and
// nothing the view reads is torn. TSan checks the hand-over in the tsan build.
TEST_F(PolyTunerViewEndToEndTest, PaintingAndClicksRunBesideTheAudioFeed)
{
    Control c(NPolyTunerView::kOwnFonts | NPolyTunerView::kPolyWhenChord);
    double const inTune[6] = {0, 0, 0, 0, 0, 0};
    std::vector<float> const chord = tunertest::Chord(48000.0, 1.0, inTune);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<float> block(256);
        size_t at = 0;
        while (!stop.load(std::memory_order_relaxed))
        {
            for (float& v : block)
            {
                v = chord[at];
                at = (at + 1) % chord.size();
            }
            c.tuner->Process(block.data(), int(block.size()));
            blocks.fetch_add(1, std::memory_order_relaxed);
        }
    });
    int painted = 0;
    for (int k = 0; k < 300 || blocks.load() < 400; ++k)
    {
        c.Paint();
        ++painted;
        if (k % 50 == 49)
        {
            NSystemEventParams e;
            e.type = NSystemEventParams::kLeftDown;
            c.tuner->Event(e);
        }
        if (k > 100000)
            break;
    }
    stop = true;
    audio.join();
    EXPECT_GE(blocks.load(), 400);
    EXPECT_GE(painted, 300);
}
} // namespace
