// The tuner view headless: the disabled texts and the click that switches the shown tuner,
// the polyphonic cells in both layouts with their bars and colours, the single-note meter
// with its pointer, note colour and texts, which display a chord shows, the repaint rule,
// and the "Roboto" faces loaded on a size change (a missing face falls back to the style's
// fonts). The drawing calls are recorded and checked against the layout rules; the pictures
// are compared with goldens and their pixels checked with numpy. Regenerate the goldens
// after a reviewed change with
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='PolyTunerView*'
// which rewrites tests/gui/analysis/pictures/tunerview_*.png; look at them before committing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/strings/NUnitText.h"
#include "dsp/spectral/NPolyTuner.h"
#include "dsp/spectral/NTuner.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "graphics/NFont.h"
#include "gui/analysis/NPolyTunerView.h"
#include "gui/analysis/NTunerSettingsEditor.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NStyle.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using E = NSystemEventParams;

// One drawing call the view made.
struct Call
{
    // The kind decides which other fields carry data: fills and outlines have empty text,
    // alignment 0 and a null font, while a text call fills in all of them.
    enum Kind
    {
        kFill,
        kOutline,
        kText
    } kind;
    NRectT<int> rect;
    NColor color;
    std::string text;
    int alignment = 0;
    // The address of the font the view drew with, not a copy and not owned. Tests compare it with
    // the address of a style or view font to tell which one was picked.
    NFont* font = nullptr;
};

// The software drawer with the window's style, keeping the calls it is asked for.
class Recorder : public NDrawerUsingStyle<NDrawerToNBitmap>
{
public:
    Recorder(NControl* control_, NStyleLookup* lookup, NBitmap* into)
        : NDrawerUsingStyle<NDrawerToNBitmap>(control_, lookup, into)
    {
    }
    void FillRectangle(NRectT<int> r, NColor c, NColorOp::Enum op) override
    {
        // The call is noted before it is forwarded, so the list keeps the order in which the view
        // asked for things. Several tests rely on that order to tell the pointer, the centre mark
        // and the shade apart. The base class still draws, so the bitmap is filled as usual.
        calls.push_back(Call{Call::kFill, r, c, "", 0, nullptr});
        NDrawerUsingStyle<NDrawerToNBitmap>::FillRectangle(r, c, op);
    }
    void Rectangle(NRectT<int> r, NColor c, NColorOp::Enum op) override
    {
        calls.push_back(Call{Call::kOutline, r, c, "", 0, nullptr});
        NDrawerUsingStyle<NDrawerToNBitmap>::Rectangle(r, c, op);
    }
    void AlignedTextOutCore(NFont& f, NRectT<int> r, NStringT<60> const& text, NSet<char> alignment, NColor c,
                            NColorOp::Enum op) override
    {
        // The rectangle and colour are stored as the view passed them, before the base class
        // draws. The alignment set is flattened to its integer value so that tests can compare it
        // with a plain number.
        calls.push_back(Call{Call::kText, r, c, Utf8(text), int(alignment.GetValue()), &f});
        NDrawerUsingStyle<NDrawerToNBitmap>::AlignedTextOutCore(f, r, text, alignment, c, op);
    }
    // Returns copies in drawing order. The result therefore stays usable after the next
    // Scene::Record(), which destroys the recorder the calls came from.
    std::vector<Call> Of(Call::Kind kind) const
    {
        std::vector<Call> out;
        for (Call const& c : calls)
            if (c.kind == kind)
                out.push_back(c);
        return out;
    }
    std::vector<Call> calls;
};

// Rectangles are compared through this text, so a failed expectation prints all four edges.
std::string Rect(NRectT<int> const& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

bool SameColor(NColor a, NColor b)
{
    // Alpha is part of the comparison, because the dimmed texts and the shades differ from their
    // base colours by alpha alone.
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

std::string ColorText(NColor c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

// A frequency whose deviation from A4 at 440 Hz is the semitones given, by the record's
// formula; for a boundary value the nearest frequency that does not pass it.
double FrequencyFor(double semitones)
{
    // The factor in dev is 12 / ln 2, so dev is the inverse of the exp2 line and 880 Hz gives 12
    // semitones. Rounding can leave the computed deviation a hair above the one asked for, which
    // would push a boundary value such as 0.02 over its limit. The loop steps down one
    // representable double at a time, at most 64 times, until it is no longer above.
    double f = 440.0 * std::exp2(semitones / 12.0);
    auto dev = [](double g) { return 17.31234049066756 * std::log(g / 440.0); };
    for (int i = 0; i < 64 && dev(f) > semitones; ++i)
        f = std::nextafter(f, 0.0);
    return f;
}

// The view, counting its repaint requests.
class CountingView : public NPolyTunerView
{
public:
    using NPolyTunerView::NPolyTunerView;
    void Invalidate(NRectT<int> const& r) override
    {
        // The request is counted and then passed on, so the view still repaints as it normally
        // would. Every request counts, including those made during set-up, so a test sets the
        // counter to zero just before the step it measures.
        ++invalidated;
        NPolyTunerView::Invalidate(r);
    }
    int invalidated = 0;
};

// A view of the given size filling a window of its own, over its two tuners, which read the
// view's record as the product's tuner control makes them.
struct Scene
{
    // The scene owns both tuners whatever the flags say; withTuner and withPoly only decide
    // whether the view is given a pointer to them. An unattached tuner is null to the view, which
    // is how the tests tell "not attached" from "switched off".
    Scene(int w, int h, bool withTuner, bool withPoly, uint8_t viewOptions)
    {
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        module->InitNWindows(nullptr, nullptr, nullptr);
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("TunerViewScene"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Tuner"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->SetConstantSize(NVector2DT<int>(w, h));
        mono.settings = nullptr;
        // View and tuners need each other: the view takes the tuners' addresses in its
        // constructor, and the tuners read the settings record that lives inside the view. So the
        // view is made first, and both settings pointers are set straight afterwards, before
        // UpdateFrequencies and before anything is shown.
        view =
            new CountingView(*window, NStringT<60>("Tuner"), withPoly ? &poly : nullptr, withTuner ? &mono : nullptr);
        mono.settings = &view->settings;
        poly.settings = &view->settings;
        poly.UpdateFrequencies();
        view->options = viewOptions;
        view->minimalClientSize = NVector2DT<int>(1, 1);
        window->SetClientLayout(view);
        window->Show();
        // The view's client area is the size asked for: the window grows by its frame.
        for (int k = 0; k < 3; ++k)
        {
            NRectT<int> const& c = view->clientRect;
            // Right and bottom are inclusive, hence the + 1: edges 0 and 299 make a width of 300.
            // The same convention runs through all the rectangle arithmetic below.
            NVector2DT<int> const got(c.right - c.left + 1, c.bottom - c.top + 1);
            if (got.x == w && got.y == h)
                break;
            // The window is enlarged by exactly what the client area lacks. Asked for 300 x 100
            // and given 290 x 80, it grows by 10 and 20. The paint comes before the next
            // measurement, and after three rounds the expectations below report a size that still
            // does not match.
            window->SetConstantSize(window->size + NVector2DT<int>(w - got.x, h - got.y));
            Paint();
        }
        NRectT<int> const& c = view->clientRect;
        EXPECT_EQ(c.right - c.left + 1, w);
        EXPECT_EQ(c.bottom - c.top + 1, h);
    }
    ~Scene()
    {
        // Pending events run while the window and view still exist. The window is released before
        // the module closes because it was created on the module's desktop, and the last call runs
        // whatever the closing itself has queued.
        NEventProcessor::Global.ExecuteEvents();
        if (window != nullptr)
            window->Hide();
        window.reset();
        if (module != nullptr)
            module->CloseNWindows();
        NEventProcessor::Global.ExecuteEvents();
    }
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    // Notes: the slot's note, -1 for none; sounding slots with their deviations.
    void SetNotes(std::vector<int> const& notes)
    {
        // All eight slots are written, so notes from an earlier call do not linger. The list {-1,
        // 40, 45} gives notes to slots 1 and 2 and leaves slot 0 and slots 3 to 7 empty.
        for (int s = 0; s < 8; ++s)
            view->settings.Note[s] = s < int(notes.size()) ? notes[size_t(s)] : -1;
        // Both updates are needed after a change of notes. The tuner has to take over the new
        // notes, and the cell face is sized by the number of notes but is not reloaded by
        // painting.
        poly.UpdateFrequencies();
        view->UpdateFonts();
    }
    void Sound(int slot, double deviation)
    {
        // The result is planted directly in the tuner, with no audio analysed. A slot stays
        // sounding for the rest of the scene, since nothing here clears it.
        poly.present[slot] = true;
        poly.deviations[slot] = deviation;
    }
    // Plants the detected pitch in Hz in the single-note tuner. The tests pass -1 for "nothing
    // detected".
    void Hear(double frequency) { mono.detectedPitch = frequency; }

    // The view's own paint, recorded, into a bitmap of its size over the style's backdrop.
    Recorder& Record()
    {
        // Each call makes a fresh bitmap and recorder, so the returned reference and its calls are
        // valid only until the next Record(). Take copies with Of() to compare two paintings. The
        // view's Paint is called directly, which leaves the window's own surface alone and keeps
        // the rectangles relative to the view.
        bitmap = std::make_unique<NBitmap>(view->size);
        bitmap->Fill(NColor(30, 30, 30, 255));
        recorder = std::make_unique<Recorder>(view, view->GetWindowStyle(), bitmap.get());
        view->Paint(*recorder);
        return *recorder;
    }
    void Paint()
    {
        // Unlike Record(), this goes through the window's own invalidate and update, so it is the
        // one to use when a new size has to take effect or when the window's surface is to be
        // saved.
        window->Invalidate();
        window->Update();
    }
    void Send(int type)
    {
        // The event goes to the window at the middle of the view, in window coordinates, so it
        // also exercises the window's dispatch to the view. Every type except kRightDown carries
        // the left button flag, the double click included.
        NSystemEventParams e;
        e.control = window.get();
        e.type = type;
        NVector2DT<int> const at = view->originInWindow + NVector2DT<int>(view->size.x / 2, view->size.y / 2);
        e.x = at.x;
        e.y = at.y;
        e.flags = type == E::kRightDown ? uint8_t(E::kRight) : uint8_t(E::kLeft);
        window->EventDispatcher(e);
    }
    // Taken from the style's own conversion and not written as 2, so the expected cell rectangles
    // follow the style's scale.
    int Margin() const { return view->GetWindowStyle()->ConvertStandardX(2); }
    // Asks the current recorder for the colour, so Record() must have been called first; before
    // that the pointer is null.
    NColor Standard() { return recorder->GetColor(NStdColor::kShape); }

    // The tuners are declared before the window on purpose: members are destroyed in reverse
    // order, so the tuners outlive the window and the view that points at them.
    NTuner mono;
    NPolyTuner poly;
    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    // A plain pointer into the window's layout; the scene does not delete it, and it must not be
    // used once the window is reset.
    CountingView* view = nullptr;
    std::unique_ptr<NBitmap> bitmap;
    std::unique_ptr<Recorder> recorder;
};

// The list is what the view shows when kRowLayout is absent, so the two sets differ in that one
// bit. Both ask for the view's own faces.
constexpr uint8_t kList = NPolyTunerView::kOwnFonts;
constexpr uint8_t kRow = NPolyTunerView::kRowLayout | NPolyTunerView::kOwnFonts;

class PolyTunerViewTest : public ::testing::Test
{
protected:
    // As a fixture member it exists before the test body makes its first Scene and is destroyed
    // after the last one, so every window of a test lives under it.
    guitest::ScriptedWindowManager wm{true};
};

// ---- disabled ----

TEST_F(PolyTunerViewTest, ASwitchedOffTunerShowsOnlyItsDisabledTextAndALeftClickTurnsItOn)
{
    struct Case
    {
        bool tuner, poly;
        bool tunerEnabled, polyEnabled;
        char const* text;
    };
    // In the first row the polyphonic tuner is on and six strings sound under the chord rule,
    // which would normally bring up the cells. The attached single-note tuner still decides, and
    // its being off leaves nothing but the text. The longer texts belong to the rows where just
    // one tuner is attached.
    Case const cases[] = {
        {true, true, false, true, "Disabled"},
        {true, true, false, false, "Disabled"},
        {true, false, false, true, "Tuner Disabled"},
        {false, true, true, false, "PolyTuner Disabled"},
    };
    for (Case const& c : cases)
    {
        Scene s(300, 100, c.tuner, c.poly, kRow | NPolyTunerView::kPolyWhenChord);
        s.view->settings.TunerEnabled = c.tunerEnabled;
        s.view->settings.PolyTunerEnabled = c.polyEnabled;
        for (int k = 0; k < 6; ++k)
            s.Sound(k, 0.1);
        Recorder& r = s.Record();
        ASSERT_EQ(r.calls.size(), 1u) << c.text;
        Call const& only = r.calls[0];
        EXPECT_EQ(only.kind, Call::kText);
        EXPECT_EQ(only.text, c.text);
        EXPECT_EQ(only.alignment, 25);
        EXPECT_EQ(only.font, &r.GetFont(NStdFont::kNormal)) << c.text;
        EXPECT_EQ(Rect(only.rect), Rect(s.view->clientRect));
        NColor const standard = s.Standard();
        // The standard colour with its alpha scaled by 80 of 256. For an opaque colour that is (80
        // * 255 + 80) >> 8 = 20480 >> 8 = 80, so the added 80 makes full alpha come out exact.
        EXPECT_TRUE(
            SameColor(only.color, NColor(standard.r, standard.g, standard.b, uint8_t((80 * standard.a + 80) >> 8))))
            << ColorText(only.color);

        // The click switches the shown tuner: the single-note one whenever it is attached.
        s.Send(E::kLeftDown);
        // Just one switch may change. In the first row TunerEnabled goes from false to true and
        // PolyTunerEnabled keeps its value; in the last row, with no single-note tuner attached,
        // it is the other way round.
        EXPECT_EQ(s.view->settings.TunerEnabled.load(), c.tuner ? !c.tunerEnabled : c.tunerEnabled) << c.text;
        EXPECT_EQ(s.view->settings.PolyTunerEnabled.load(), c.tuner ? c.polyEnabled : !c.polyEnabled) << c.text;
        EXPECT_TRUE(s.view->IsShownTunerEnabled());
        bool shownDisabled = false;
        for (Call const& call : s.Record().calls)
            shownDisabled = shownDisabled || call.text.find("Disabled") != std::string::npos;
        EXPECT_FALSE(shownDisabled) << c.text;
    }
}

TEST_F(PolyTunerViewTest, EachPressOfADoubleClickTogglesAndARightClickOpensTheSettingsOnce)
{
    Scene s(300, 100, true, true, kRow);
    // A double click arrives as a press followed by a double-click event. Both count as a toggle,
    // so the tuner goes off and then on again, and two quick clicks are not swallowed as one.
    s.Send(E::kLeftDown);
    EXPECT_FALSE(s.view->settings.TunerEnabled.load());
    s.Send(E::kLeftDoubleClick);
    EXPECT_TRUE(s.view->settings.TunerEnabled.load());
    EXPECT_TRUE(s.view->settings.PolyTunerEnabled.load());
    // The editor does not exist until the first right click asks for it, and the left clicks above
    // must not have made it.
    EXPECT_EQ(s.view->settingsEditor, nullptr);
    s.Send(E::kRightDown);
    ASSERT_NE(s.view->settingsEditor, nullptr);
    NTunerSettingsEditor* first = s.view->settingsEditor.get();
    EXPECT_TRUE(first->IsVisible());
    // Hiding keeps the editor object. The second right click has to show that same object again,
    // which the pointer comparison proves.
    first->Hide();
    s.Send(E::kRightDown);
    EXPECT_EQ(s.view->settingsEditor.get(), first);
    EXPECT_TRUE(first->IsVisible());
}

// ---- repainting ----

TEST_F(PolyTunerViewTest, ActualiseRepaintsOnlyWhileTheShownTunerIsOn)
{
    struct Case
    {
        bool tuner;
        bool tunerEnabled, polyEnabled;
        bool repaints;
    };
    // The polyphonic tuner is attached in every row. With the single-note tuner attached as well,
    // only its switch counts: in the second row the polyphonic tuner is on and there is still no
    // repaint.
    Case const cases[] = {
        {true, true, false, true},
        {true, false, true, false},
        {false, false, true, true},
        {false, true, false, false},
    };
    for (Case const& c : cases)
    {
        Scene s(300, 100, c.tuner, true, kRow);
        s.Paint();
        s.view->settings.TunerEnabled = c.tunerEnabled;
        s.view->settings.PolyTunerEnabled = c.polyEnabled;
        // Set-up and the first paint may already have asked for repaints, so the count starts
        // again right before Actualise().
        s.view->invalidated = 0;
        s.view->Actualise();
        EXPECT_EQ(s.view->invalidated > 0, c.repaints) << c.tuner << c.tunerEnabled << c.polyEnabled;
    }
}

// ---- polyphonic cells ----

TEST_F(PolyTunerViewTest, CellsShareTheSpanInSlotOrderWithTheRemainderAtTheEnd)
{
    struct Case
    {
        char const* name;
        uint8_t options;
        int w, h;
        std::vector<int> notes;
        std::vector<int> spans;
    };
    // The spans are what results when each cell takes the room left divided by the cells left,
    // rounded down. For 400 and six cells: 400/6 = 66, 334/5 = 66, 268/4 = 67, 201/3 = 67, 134/2 =
    // 67, and 67 remains. The spans add up to the whole length, so no gap is left at the end.
    Case const cases[] = {
        {"three in a list of 100", kList, 300, 100, {-1, 40, -1, 45, 50}, {33, 33, 34}},
        {"six in a row of 400", kRow, 400, 80, {-1, 40, 45, 50, 55, 59, 64, -1}, {66, 66, 67, 67, 67, 67}},
        {"one in a row", kRow, 301, 80, {57}, {301}},
        {"eight in a list of 90", kList, 300, 90, {1, 2, 3, 4, 5, 6, 7, 8}, {11, 11, 11, 11, 11, 11, 12, 12}},
    };
    for (Case const& c : cases)
    {
        Scene s(c.w, c.h, false, true, c.options);
        s.SetNotes(c.notes);
        std::vector<Call> const texts = s.Record().Of(Call::kText);
        ASSERT_EQ(texts.size(), c.spans.size()) << c.name;
        NRectT<int> const& r = s.view->clientRect;
        int const m = s.Margin();
        bool const row = (c.options & NPolyTunerView::kRowLayout) != 0;
        // A row is laid out from the left edge rightwards, a list from the bottom upwards, so the
        // lowest slot in use is the lowest line.
        int edge = row ? r.left : r.bottom;
        int slot = 0;
        for (size_t i = 0; i < texts.size(); ++i)
        {
            // Empty slots take no room and are skipped. The loop has no bound of its own: it
            // relies on the assertion above, which makes the number of texts equal the number of
            // notes in the list.
            while (c.notes[size_t(slot)] < 0)
                ++slot;
            int const next = row ? edge + c.spans[i] : edge - c.spans[i];
            // The margin is taken off both ends of the cell along the layout's direction only;
            // across it the text rectangle spans the full client area. The next cell starts from
            // the unreduced edge.
            NRectT<int> const want = row ? NRectT<int>(edge + m, r.top, next - m, r.bottom)
                                         : NRectT<int>(r.left, next + m, r.right, edge - m);
            EXPECT_EQ(Rect(texts[i].rect), Rect(want)) << c.name << " cell " << i;
            EXPECT_EQ(texts[i].text, Utf8(NNoteToString(c.notes[size_t(slot)]))) << c.name;
            EXPECT_EQ(texts[i].alignment, 25);
            edge = next;
            ++slot;
        }
        EXPECT_TRUE(s.Record().Of(Call::kFill).empty()) << c.name << ": silent notes draw no bar";
    }
}

TEST_F(PolyTunerViewTest, ABarFillsAQuarterOfTheRoomPerSixteenthTone)
{
    struct Case
    {
        char const* name;
        uint8_t options;
        double deviation;
        bool bar;
    };
    // The rows sit on both sides of two limits. From 0.01 semitone a bar is drawn, so 0.0099 has
    // none, and from 0.25 the bar is full, so 0.4 looks the same as 0.25.
    Case const cases[] = {
        {"row, 0.005", kRow, 0.005, false},    {"row, -0.0099", kRow, -0.0099, false},
        {"row, 0.01", kRow, 0.01, true},       {"row, 0.1 sharp", kRow, 0.1, true},
        {"row, -0.1 flat", kRow, -0.1, true},  {"row, 0.25 full", kRow, 0.25, true},
        {"row, -0.4 full", kRow, -0.4, true},  {"list, 0.005", kList, 0.005, false},
        {"list, 0.1 sharp", kList, 0.1, true}, {"list, -0.25 full", kList, -0.25, true},
        {"list, 0.3 full", kList, 0.3, true},
    };
    for (Case const& c : cases)
    {
        Scene s(360, 120, false, true, c.options);
        // Slot 1 has a note but stays silent and slot 2 sounds. The first text is therefore the
        // dimmed one and the second carries the colour, whose index 2 is the slot number, not the
        // position among the cells.
        s.SetNotes({-1, 40, 45});
        s.Sound(2, c.deviation);
        Recorder& r = s.Record();
        std::vector<Call> const fills = r.Of(Call::kFill);
        std::vector<Call> const texts = r.Of(Call::kText);
        ASSERT_EQ(texts.size(), 2u) << c.name;
        NColor const colour = r.AdjustColor(NWindows::GetColorList(2, 128, 128));
        EXPECT_TRUE(SameColor(texts[1].color, colour)) << c.name << " " << ColorText(texts[1].color);
        NColor const standard = s.Standard();
        EXPECT_TRUE(
            SameColor(texts[0].color, NColor(standard.r, standard.g, standard.b, uint8_t((30 * standard.a + 30) >> 8))))
            << c.name << ": a silent note is dimmed";
        if (!c.bar)
        {
            EXPECT_TRUE(fills.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(fills.size(), 1u) << c.name;
        EXPECT_TRUE(SameColor(fills[0].color, colour)) << c.name;
        NRectT<int> const t = texts[1].rect;
        // The signed share of the room that the bar fills: 0.1 gives 0.4, 0.3 is clamped from 1.2
        // to 1, and -0.4 from -1.6 to -1. Positive means sharp and grows up or to the right,
        // negative grows down or to the left.
        double const e = std::clamp(4.0 * c.deviation, -1.0, 1.0);
        // Puts the corners in order, so that a bar growing left or up still gives a rectangle with
        // left <= right and top <= bottom.
        auto span = [](int x0, int y0, int x1, int y1) {
            return NRectT<int>(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
        };
        NRectT<int> want;
        if ((c.options & NPolyTunerView::kRowLayout) != 0)
        {
            // The text's edges, kept inside the cell when the face is taller than it.
            int const h = int(std::ceil(std::fabs(s.view->polyFont.style.width))) * 3 / 2;
            // The bar starts at the edge of the text, taken as centred in the cell. A face width
            // of -180 gives h = 270, more than the view's 120, so both edges are clamped to the
            // text rectangle. The room is then a single pixel, and a full bar still ends one pixel
            // outside.
            int const yu = std::max((t.top + t.bottom - h) / 2, t.top);
            int const yl = std::min((t.top + t.bottom + h) / 2, t.bottom);
            want = e > 0 ? span(t.left, yu - int(std::nearbyint(e * (yu - t.top + 1))), t.right, yu)
                         : span(t.left, yl, t.right, yl + int(std::nearbyint(-e * (t.bottom - yl + 1))));
        }
        else
        {
            // In a list the room beside the text is measured from the width of "XX" in the view's
            // face and not from the note's own name, so the bars of all cells start at the same
            // place.
            int const w = s.view->polyFont.GetTextWidth(NStringT<60>("XX"));
            int const xl = std::max((t.left + t.right - w) / 2, t.left);
            int const xr = std::min((t.left + t.right + w) / 2, t.right);
            want = e > 0 ? span(xr, t.top, xr + int(std::nearbyint(e * (t.right - xr + 1))), t.bottom)
                         : span(xl - int(std::nearbyint(-e * (xl - t.left + 1))), t.top, xl, t.bottom);
        }
        // A full bar reaches one pixel past the text rectangle, never further.
        NRectT<int> const& f = fills[0].rect;
        EXPECT_TRUE(f.top >= t.top - 1 && f.bottom <= t.bottom + 1 && f.left >= t.left - 1 && f.right <= t.right + 1)
            << c.name << " " << Rect(f) << " in " << Rect(t);
        // Comparing with 1.0 exactly is sound here: clamp returns the limit itself, and 4 * 0.25
        // is exact in binary.
        if (std::fabs(e) == 1.0)
        {
            bool const row = (c.options & NPolyTunerView::kRowLayout) != 0;
            int const reach = row ? (e > 0 ? f.top : f.bottom) : (e > 0 ? f.right : f.left);
            int const end = row ? (e > 0 ? t.top - 1 : t.bottom + 1) : (e > 0 ? t.right + 1 : t.left - 1);
            EXPECT_EQ(reach, end) << c.name << ": a quarter semitone fills the room";
        }
        EXPECT_EQ(Rect(fills[0].rect), Rect(want)) << c.name;
    }
}

TEST_F(PolyTunerViewTest, TheListColoursStepTheHueDownBy47)
{
    // colorsys reads the hue of each colour back; on the 0..255 scale it is the set one.
    std::string args;
    std::vector<std::string> argv;
    // Indices below zero are included because they must behave like 0, with hue 255. From -2 to 11
    // there are 14 colours, the number the script reports at the end.
    for (int n = -2; n < 12; ++n)
    {
        NColor const c = NWindows::GetColorList(n, 128, 128);
        EXPECT_EQ(c.a, 255);
        argv.push_back(std::to_string(n) + ":" + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                       std::to_string(c.b));
    }
    // Index 1 wants hue 255 - 47 = 208; index 6 wraps, 282 & 255 = 26, and wants 229. The hue is a
    // circle, so the difference is taken the shorter way round: 1 read against 255 wanted is 2
    // apart, not 254. The small tolerances absorb the rounding to 8-bit channels.
    std::string const script = R"(import sys, colorsys
bad = []
for a in sys.argv[1:]:
    n, rgb = a.split(':')
    r, g, b = (int(v) / 255.0 for v in rgb.split(','))
    h, s, v = colorsys.rgb_to_hsv(r, g, b)
    want = 255 - ((max(int(n), 0) * 47) & 255)
    got = h * 256.0
    d = min(abs(got - want), 256 - abs(got - want))
    if d > 3 or abs(v * 255 - 128) > 1 or abs(s * 255 - 128) > 3:
        bad.append('%s: hue %.1f want %d, s %.0f v %.0f' % (n, got, want, s * 255, v * 255))
print('; '.join(bad) if bad else 'ok %d' % (len(sys.argv) - 1))
)";
    tooltest::ToolResult const r = tooltest::RunPython(script, argv);
    ASSERT_EQ(r.status, 0);
    // The script ends normally even when a colour is wrong, so the status alone proves little. The
    // exact text shows that no colour was rejected and that all 14 arguments arrived.
    EXPECT_EQ(r.output, "ok 14\n");
}

TEST_F(PolyTunerViewTest, WithTheChordRuleFourSoundingStringsShowTheSingleNoteAndFiveTheCells)
{
    struct Case
    {
        uint8_t options;
        bool tuner;
        int sounding;
        bool cells;
    };
    // The chord rule needs a single-note tuner to fall back on: without one the cells show even
    // when nothing sounds. kSingleNoteOnly is stricter: with no single-note tuner it shows neither
    // cells nor a note.
    Case const cases[] = {
        {kRow | NPolyTunerView::kPolyWhenChord, true, 4, false},
        {kRow | NPolyTunerView::kPolyWhenChord, true, 5, true},
        {kRow | NPolyTunerView::kPolyWhenChord, false, 0, true},
        {kRow, true, 0, true},
        {kRow | NPolyTunerView::kSingleNoteOnly, true, 6, false},
        {kRow | NPolyTunerView::kSingleNoteOnly, false, 6, false},
    };
    for (Case const& c : cases)
    {
        Scene s(400, 120, c.tuner, true, c.options);
        s.Hear(440.0);
        // A sounding slot without a note does not count.
        s.view->settings.Note[7] = -1;
        // With four strings sounding, this slot makes five that are present. Were it counted, the
        // first row would show the cells instead of the single note.
        s.Sound(7, 0.0);
        for (int k = 1; k <= c.sounding; ++k)
            s.Sound(k, 0.0);
        std::vector<Call> const texts = s.Record().Of(Call::kText);
        bool sawCell = false, sawNote = false;
        for (Call const& t : texts)
        {
            // The notes were not set here, so the slots hold the record's defaults. "E2" and "E4"
            // come from cells, while "A4" is the name of the 440 Hz that the single-note tuner
            // hears, so the two displays cannot be confused.
            sawCell = sawCell || t.text == "E2" || t.text == "E4";
            sawNote = sawNote || t.text == "A4";
        }
        EXPECT_EQ(sawCell, c.cells) << int(c.options) << " " << c.sounding;
        EXPECT_EQ(sawNote, !c.cells && c.tuner) << int(c.options) << " " << c.sounding;
        EXPECT_EQ(s.view->ShowsPolyphonicDisplay(), c.cells);
    }
}

// ---- the single note ----

TEST_F(PolyTunerViewTest, TheSingleNoteMeterPointerNoteColourAndTexts)
{
    struct Case
    {
        char const* name;
        double deviation;
        char const* cents;
        NColor pointer;
        NColor note;
        int leftAlpha, rightAlpha;
    };
    // Note colours: green blended towards red or blue by t = round(min(8 |d|, 1) x 255) of 256
    // (numpy: ((255 - t) * green + t * target) >> 8), the ends exact.
    NColor const red(127, 64, 64, 240), green(63, 127, 75, 240), blue(63, 100, 127, 240);
    // For 0.02, t = round(0.16 * 255) = 41, and green becomes (214 * 127 + 41 * 100) >> 8 = 122.
    // Red goes from 63 to 62 although both ends are 63, because the weights add up to 255 and not
    // 256. The shade alphas are 1000 times the deviation, capped at 255: 0.021 gives 21, 0.3 gives
    // 255. Rows that read "ok" have no shade, and -1 stands for that.
    Case const cases[] = {
        {"in tune", 0.0, "ok", green, NColor(63, 127, 75, 255), -1, -1},
        {"-0.3", -0.3, "-30", red, NColor(127, 64, 64, 255), 255, -1},
        {"0.02", 0.02, "+2", green, NColor(62, 122, 83, 255), -1, 20},
        {"0.021", 0.021, "+2", blue, NColor(62, 121, 83, 255), -1, 21},
        {"-0.02", -0.02, "-2", green, NColor(73, 116, 72, 255), 20, -1},
        {"-0.021", -0.021, "-2", red, NColor(73, 115, 72, 255), 21, -1},
        {"0.004", 0.004, "ok", green, NColor(62, 125, 76, 255), -1, -1},
        {"0.125 rounds to even cents", 0.125, "+12", blue, NColor(63, 100, 127, 255), -1, 125},
        {"0.45", 0.45, "+45", blue, NColor(63, 100, 127, 255), -1, 255},
    };
    for (Case const& c : cases)
    {
        Scene s(400, 160, true, true, NPolyTunerView::kSingleNoteOnly);
        s.Hear(FrequencyFor(c.deviation));
        Recorder& r = s.Record();
        NRectT<int> const& b = s.view->clientRect;
        int const mid = (b.top + b.bottom) / 2, centre = (b.left + b.right) / 2, width = b.right - b.left + 1;
        int const w = std::max(s.view->GetWindowStyle()->ConvertStandardX(5), 1);
        std::vector<Call> const outlines = r.Of(Call::kOutline);
        ASSERT_EQ(outlines.size(), 1u) << c.name;
        EXPECT_EQ(Rect(outlines[0].rect), Rect(NRectT<int>(b.left, mid, b.right, b.bottom)));
        EXPECT_TRUE(SameColor(outlines[0].color, NColor(0, 0, 0, 100)));

        std::vector<Call> fills = r.Of(Call::kFill);
        // The pointer's length is the deviation times the client width less 2w. With w = 5 and a
        // width of 400, 0.021 * 390 = 8.19 gives 8 pixels, from 204 to 212. The text may read "ok"
        // and a pointer still appear: 0.004 * 390 = 1.56 gives 2 pixels.
        int const n = int(std::nearbyint(c.deviation * (b.right - (b.left + 2 * w) + 1)));
        // Index of the centre mark among the fills. The view draws the pointer first, then the
        // mark, then a shade if there is one; a pointer of zero length is not drawn at all, and
        // the mark moves to the front.
        size_t at = 0;
        if (n != 0)
        {
            ASSERT_GE(fills.size(), 1u) << c.name;
            NRectT<int> const want = n > 0 ? NRectT<int>(centre + w, mid, centre + w + n, b.bottom)
                                           : NRectT<int>(centre - w + n, mid, centre - w, b.bottom);
            EXPECT_EQ(Rect(fills[0].rect), Rect(want)) << c.name;
            EXPECT_TRUE(SameColor(fills[0].color, c.pointer)) << c.name << " " << ColorText(fills[0].color);
            at = 1;
        }
        ASSERT_GT(fills.size(), at) << c.name;
        // The mark covers 2w - 1 pixels around the centre, and the pointer begins at the very next
        // pixel on either side, so the two do not overlap.
        EXPECT_EQ(Rect(fills[at].rect), Rect(NRectT<int>(centre - w + 1, mid, centre + w - 1, b.bottom)));
        EXPECT_TRUE(SameColor(fills[at].color, NColor(0, 0, 0, 255)));

        std::vector<Call> const texts = r.Of(Call::kText);
        ASSERT_FALSE(texts.empty()) << c.name;
        EXPECT_EQ(texts[0].text, "A4") << c.name;
        EXPECT_TRUE(SameColor(texts[0].color, c.note)) << c.name << " " << ColorText(texts[0].color);
        // The wide layout is recognised by its third text, the frequency. Both branches are
        // checked, so the test does not depend on how wide the style's fonts turn out to be.
        bool const wide = texts.size() == 3;
        if (wide)
        {
            EXPECT_EQ(texts[1].text, c.cents) << c.name;
            EXPECT_EQ(Rect(texts[1].rect), Rect(NRectT<int>(b.left, b.top, b.left + width / 3, mid)));
            EXPECT_EQ(texts[2].alignment, 9);
            EXPECT_EQ(Rect(texts[2].rect), Rect(NRectT<int>(b.right - width / 3, b.top, b.right, mid)));
            // What is left after the pointer and the centre mark must be the shade. It fills the
            // rectangle of the cents text when flat and that of the frequency text when sharp, and
            // one side at most is shaded.
            size_t const shades = fills.size() - at - 1;
            EXPECT_EQ(shades, size_t(c.leftAlpha >= 0 || c.rightAlpha >= 0 ? 1 : 0)) << c.name;
            if (shades == 1)
            {
                Call const& shade = fills.back();
                bool const left = c.leftAlpha >= 0;
                EXPECT_EQ(Rect(shade.rect), Rect(left ? texts[1].rect : texts[2].rect)) << c.name;
                EXPECT_TRUE(SameColor(shade.color, left ? NColor(127, 64, 64, uint8_t(c.leftAlpha))
                                                        : NColor(63, 100, 127, uint8_t(c.rightAlpha))))
                    << c.name << " " << ColorText(shade.color);
            }
        }
        else
        {
            ASSERT_EQ(texts.size(), 2u) << c.name;
            EXPECT_EQ(texts[1].text, c.cents) << c.name;
        }
    }
}

TEST_F(PolyTunerViewTest, TheWideLayoutShowsNoteCentsAndFrequencyAndANarrowOneOnlyNoteAndCents)
{
    struct Case
    {
        char const* name;
        int w;
        uint8_t options;
        double frequency;
        std::vector<std::string> texts;
    };
    // Width is not the only condition: with the view's own faces even 400 pixels show just two
    // texts, so the last row has no frequency.
    Case const cases[] = {
        {"wide, style fonts", 400, NPolyTunerView::kSingleNoteOnly, 440.0, {"A4", "ok", "440.0 Hz"}},
        {"wide, C4", 400, NPolyTunerView::kSingleNoteOnly, 261.6255653005986, {"C4", "ok", "261.6 Hz"}},
        {"narrow", 120, NPolyTunerView::kSingleNoteOnly, 440.0, {"A4", "ok"}},
        {"own fonts", 400, NPolyTunerView::kSingleNoteOnly | NPolyTunerView::kOwnFonts, 440.0, {"A4", "ok"}},
    };
    for (Case const& c : cases)
    {
        Scene s(c.w, 120, true, false, c.options);
        s.Hear(c.frequency);
        std::vector<Call> const texts = s.Record().Of(Call::kText);
        std::vector<std::string> got;
        for (Call const& t : texts)
            got.push_back(t.text);
        EXPECT_EQ(got, c.texts) << c.name;
        // With two texts the upper half of the view is split at the centre, the note on the left
        // and the cents on the right, in place of the thirds of the wide layout.
        if (texts.size() == 2)
        {
            NRectT<int> const& b = s.view->clientRect;
            int const mid = (b.top + b.bottom) / 2, centre = (b.left + b.right) / 2;
            EXPECT_EQ(Rect(texts[0].rect), Rect(NRectT<int>(b.left, b.top, centre, mid))) << c.name;
            EXPECT_EQ(Rect(texts[1].rect), Rect(NRectT<int>(centre, b.top, b.right, mid))) << c.name;
            EXPECT_TRUE(SameColor(texts[1].color, texts[0].color)) << c.name << ": both in the note colour";
        }
    }
}

TEST_F(PolyTunerViewTest, NothingDetectedDrawsNothing)
{
    Scene s(400, 120, true, false, 0);
    s.Hear(-1.0);
    // The list of calls is empty altogether, so the meter's outline and centre mark are left out
    // too, not just the texts.
    EXPECT_TRUE(s.Record().calls.empty());
}

// ---- fonts ----

TEST_F(PolyTunerViewTest, TheRobotoFacesAreLoadedWhenTheSizeChangesAndNeverWhilePainting)
{
    Scene s(400, 120, true, true, kRow);
    s.SetNotes({-1, 40, 45, 50, 55, 59, 64, -1});
    ASSERT_NE(s.view->polyFont.processor, nullptr) << "fonts-roboto is needed";
    EXPECT_NE(Utf8(s.view->polyFont.processor->faceName).find("Roboto"), std::string::npos);
    // The division is meant to be in integers: 400 / 6 is 66, so the width is -66 and not -66.7.
    // In a row the face is set by width and its size stays 0. The large and small faces are a
    // quarter and an eighth of the client width.
    EXPECT_EQ(s.view->polyFont.style.width, -double(400 / 6));
    EXPECT_EQ(s.view->polyFont.style.size, 0.0);
    EXPECT_EQ(s.view->polyFont.baselineShift, 2);
    EXPECT_EQ(s.view->largeFont.style.width, -100.0);
    EXPECT_EQ(s.view->smallFont.style.width, -50.0);
    NFontProcessor* const loaded = s.view->polyFont.processor;

    // Painting keeps what is loaded even when its size is out of date.
    s.view->settings.Note[7] = 69;
    // Slot 7 now makes seven notes, for which the face should be narrower. Painting must keep the
    // loaded face and its old width of -66 all the same, so that no font is loaded in the middle
    // of a paint.
    s.Record();
    EXPECT_EQ(s.view->polyFont.processor, loaded);
    EXPECT_EQ(s.view->polyFont.style.width, -double(400 / 6));

    // A new size loads them again.
    s.window->SetConstantSize(s.window->size + NVector2DT<int>(160, 0));
    s.Paint();
    int const width = s.view->clientRect.right - s.view->clientRect.left + 1;
    int const height = s.view->clientRect.bottom - s.view->clientRect.top + 1;
    ASSERT_EQ(width, 560);
    EXPECT_EQ(s.view->polyFont.style.width, -double(560 / 7));
    EXPECT_EQ(s.view->largeFont.style.width, -140.0);
    EXPECT_EQ(s.view->smallFont.style.width, -70.0);

    s.view->options = kList;
    s.view->UpdateFonts();
    // In a list the face is set by its size and the width is 0, the reverse of the row. For a
    // height of 120 and seven notes: 120 / 7 = 17, 0.8 * 17 = 13.6, rounded to 14, so the size is
    // -14.
    EXPECT_EQ(s.view->polyFont.style.size, -std::nearbyint(0.8 * double(height / 7)));
    EXPECT_EQ(s.view->polyFont.style.width, 0.0);
}

// Without the face the view draws with the style's fonts instead of raising from Paint.
TEST_F(PolyTunerViewTest, AMissingFaceFallsBackToTheStylesFonts)
{
    Scene s(400, 120, true, true, kRow);
    s.SetNotes({-1, 40, 45, 50});
    s.Sound(1, 0.1);
    ASSERT_NE(s.view->polyFont.processor, nullptr) << "fonts-roboto is needed";
    // The lookup no longer finds the face: its entries are renamed while the check runs.
    auto& fonts = NFont::SystemFonts;
    std::vector<std::pair<NFontDescriptor*, NStringT<60>>> hidden;
    for (int i = 0; i < fonts.GetCount(); ++i)
        if (Utf8(fonts[i]->faceName).rfind("Roboto", 0) == 0)
        {
            // Each descriptor is kept with its real name. The font list is shared by the whole
            // process, so the names are put back at the end of the test for the tests that follow.
            hidden.push_back({fonts[i], fonts[i]->faceName});
            fonts[i]->faceName = NStringT<60>("Hidden face");
        }
    ASSERT_FALSE(hidden.empty());
    // The faces were loaded when the scene was made. Clearing them drops those, so that
    // UpdateFonts has to look the name up again and can fail to find it.
    for (NFont* f : {&s.view->polyFont, &s.view->largeFont, &s.view->smallFont})
        f->Clear();
    s.view->UpdateFonts();
    EXPECT_EQ(s.view->polyFont.processor, nullptr);
    Recorder& r = s.Record();
    std::vector<Call> const texts = r.Of(Call::kText);
    EXPECT_EQ(texts.size(), 3u);
    // Cells without their own face are drawn with the view's font object, while the single note
    // further down falls back to the style's kLarge4.
    for (Call const& t : texts)
        EXPECT_EQ(t.font, &s.view->GetFontObject()) << t.text;
    // The missing face must not cost the bar: slot 1 sounds 0.1 sharp and still gets its one fill.
    EXPECT_EQ(r.Of(Call::kFill).size(), 1u);

    s.view->options = NPolyTunerView::kOwnFonts | NPolyTunerView::kSingleNoteOnly;
    s.view->UpdateFonts();
    EXPECT_EQ(s.view->largeFont.processor, nullptr);
    s.Hear(440.0);
    Recorder& single = s.Record();
    std::vector<Call> const note = single.Of(Call::kText);
    ASSERT_FALSE(note.empty());
    EXPECT_EQ(note[0].font, &single.GetFont(NStdFont::kLarge4));
    for (auto const& [descriptor, name] : hidden)
        descriptor->faceName = name;
    s.view->UpdateFonts();
    EXPECT_NE(s.view->largeFont.processor, nullptr) << "the face is found again";
}

// ---- pictures ----

struct Picture
{
    // Used both as the name of the temporary picture and as that of the golden in the pictures
    // folder, so the two must agree and each entry needs a name of its own.
    char const* name;
    int w, h;
    uint8_t options;
    bool tuner;
    double frequency;
    std::vector<int> notes;
    // Pairs of slot and deviation in semitones; slots not listed stay silent and are drawn dimmed.
    std::vector<std::pair<int, double>> sounding;
    // numpy checks: "x,y=r,g,b" exact pixels, "x,y~r,g,b" pixels within 2, and
    // "x,y@r,g,b,a|u,v" colour (r, g, b) at alpha a over the pixel at (u, v), within 2.
    std::vector<std::string> pixels;
};

void ExpectPicture(Picture const& p)
{
    tooltest::TempFolder folder("zn_tunerview_picture");
    std::string const path = folder.path + "/" + p.name;
    {
        Scene s(p.w, p.h, p.tuner, true, p.options);
        s.SetNotes(p.notes);
        for (auto const& [slot, d] : p.sounding)
            s.Sound(slot, d);
        s.Hear(p.frequency);
        // The picture is taken from the window's surface, not from a recorder, so it includes the
        // window's border. That is why the pixel positions need the view's origin added.
        s.Paint();
        NWindowSystemCocoa::Find(*s.window)->view->surface.SavePNG(NStringT<60>(path.c_str()));
    }
    tooltest::ToolResult const golden =
        tooltest::CheckGoldenPicture(path, zntest::SourceDir() + "/tests/gui/analysis/pictures/" + p.name);
    EXPECT_EQ(golden.status, 0) << p.name << ": " << golden.output;
    // These checks are separate from the golden on purpose: a regenerated golden would accept a
    // wrong colour, the rules written here would not. The pixels are read as 32-bit integers,
    // since differences of 8-bit values would wrap below zero. Arrays are indexed row first, hence
    // im[y, x].
    std::string const script = R"(import sys
import numpy as np
from PIL import Image
im = np.asarray(Image.open(sys.argv[1]).convert('RGB'), dtype=np.int32)
bad = []
for spec in sys.argv[2:]:
    if '@' in spec:
        at, rest = spec.split('@')
        rgba, under = rest.split('|')
        c = np.array([int(v) for v in rgba.split(',')])
        u, v = (int(k) for k in under.split(','))
        want = im[v, u] + (c[:3] - im[v, u]) * c[3] / 255.0
        tolerance = 2
    else:
        exact = '=' in spec
        at, rgb = spec.split('=' if exact else '~')
        want = np.array([int(v) for v in rgb.split(',')])
        tolerance = 0 if exact else 2
    x, y = (int(v) for v in at.split(','))
    got = im[y, x]
    if np.abs(got - want).max() > tolerance:
        bad.append('%s: %s' % (spec, list(got)))
print('; '.join(bad) if bad else 'ok')
)";
    std::vector<std::string> argv = {path};
    argv.insert(argv.end(), p.pixels.begin(), p.pixels.end());
    tooltest::ToolResult const pixels = tooltest::RunPython(script, argv);
    // The script prints its findings instead of failing, so the output is what counts. A picture
    // without pixel specs passes this step with "ok" and is checked by its golden alone.
    EXPECT_EQ(pixels.output, "ok\n") << p.name;
}

TEST_F(PolyTunerViewTest, PicturesEqualTheGoldensAndCarryTheColoursOfTheRules)
{
    // The window's client area starts at the style's border; the pixel checks are placed
    // relative to the view's rectangle in the window, found here once.
    NVector2DT<int> origin;
    {
        // The border is taken to be the same for every size, so one scene is enough to find the
        // offset used for all the pictures.
        Scene s(400, 160, true, true, 0);
        s.Paint();
        origin = s.view->originInWindow + NVector2DT<int>(s.view->clientRect.left, s.view->clientRect.top);
    }
    auto point = [&](int x, int y) { return std::to_string(origin.x + x) + "," + std::to_string(origin.y + y); };
    auto at = [&](int x, int y, char const* op, char const* rgb) { return point(x, y) + op + rgb; };
    // Colour rgba blended over what the picture shows at (u, v).
    auto over = [&](int x, int y, char const* rgba, int u, int v) {
        // The point at (u, v) must show the bare background that lies under the colour at (x, y);
        // it is read from the same picture, so the check does not depend on the style's backdrop.
        return point(x, y) + "@" + rgba + "|" + point(u, v);
    };
    // The flat pointer is 0.3 * 390 = 117 pixels long and covers 77 to 194, so x = 80 lies near
    // its tip. The shaded left third ends at 400 / 3 = 133, its last column. In the sharp picture,
    // alpha 0 at x = 213 demands plain background, which proves that the pointer stops at 212.
    std::vector<Picture> const pictures = {
        // The wide layout: "A4", "ok", "440.0 Hz", an in-tune pointer of nothing but the
        // centre mark.
        {"tunerview_single_in_tune.png",
         400,
         160,
         NPolyTunerView::kSingleNoteOnly,
         true,
         440.0,
         {},
         {},
         {at(200, 120, "=", "0,0,0")}},
        // -0.3: the left third shaded at alpha 255, a red pointer left of the centre.
        {"tunerview_single_flat.png",
         400,
         160,
         NPolyTunerView::kSingleNoteOnly,
         true,
         FrequencyFor(-0.3),
         {},
         {},
         {at(3, 3, "=", "127,64,64"), at(133, 3, "=", "127,64,64"), over(80, 140, "127,64,64,240", 300, 140)}},
        // 0.021: a blue pointer right of the centre.
        // 0.021: a blue pointer right of the centre (eight pixels, 204 to 212), the right third
        // shaded at alpha 21; 0.02: green.
        {"tunerview_single_sharp.png",
         400,
         160,
         NPolyTunerView::kSingleNoteOnly,
         true,
         FrequencyFor(0.021),
         {},
         {},
         {over(208, 140, "63,100,127,240", 300, 140), over(212, 140, "63,100,127,240", 300, 140),
          over(213, 140, "0,0,0,0", 300, 140), over(395, 3, "63,100,127,21", 200, 3)}},
        {"tunerview_single_green.png",
         400,
         160,
         NPolyTunerView::kSingleNoteOnly,
         true,
         FrequencyFor(0.02),
         {},
         {},
         {over(208, 140, "63,127,75,240", 300, 140)}},
        // Six strings in a row in the style's font, some sounding off pitch.
        {"tunerview_cells_row.png",
         480,
         120,
         NPolyTunerView::kRowLayout,
         false,
         0.0,
         {-1, 40, 45, 50, 55, 59, 64, -1},
         {{1, 0.0}, {2, 0.2}, {3, -0.1}, {5, 0.3}, {6, 0.005}},
         {}},
        // Three notes listed from the bottom.
        {"tunerview_cells_list.png", 300, 100, kList, false, 0.0, {-1, 40, -1, 45, 50}, {{1, -0.25}, {3, 0.1}}, {}},
    };
    for (Picture const& p : pictures)
        ExpectPicture(p);
}
} // namespace

namespace
{
// The list picture's scene, made whole by its constructor for the server check.
struct ListScene : Scene
{
    ListScene() : Scene(300, 100, false, true, kList)
    {
        // The notes, deviations, size and options repeat the entry for tunerview_cells_list.png
        // above. Both tests compare with that one golden, so a change to either has to be made in
        // both.
        SetNotes({-1, 40, -1, 45, 50});
        Sound(1, -0.25);
        Sound(3, 0.1);
    }
};

TEST(PolyTunerViewXvfb, TheCellsOnTheServerEqualTheHeadlessRenderingAndTheGolden)
{
    // The lambda can return a scene by value although copying is deleted, because the returned
    // temporary is built directly in the caller's object. Keep it a single return expression: a
    // named local would need a copy or move. This is a plain TEST, so the fixture's scripted
    // window manager is not in place here.
    x11picture::ExpectTheServerShowsTheHeadlessRenderingAndTheGolden(
        "zn_tunerview_x11", "tests/gui/analysis/pictures/tunerview_cells_list.png", true, [] { return ListScene(); });
}
} // namespace
