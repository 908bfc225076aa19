/*
 * Draws the state of a polyphonic tuner, a single-note tuner or both, and lets the mouse switch
 * the display on and off or open its settings. Paint takes one of three ways: a disabled text, one
 * cell per tuned slot, or one note with a meter below it. Either engine may be null, and the code
 * asks for that before it reads one. Own fonts, when the options ask for them, are sized from the
 * client rectangle at initialisation and after a size change, and painting falls back to other
 * fonts if they could not be loaded. Flags and deviations are relaxed atomics, so values read one
 * after the other need not belong to the same moment.
 */
#include "gui/analysis/NPolyTunerView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/core/NException.h"
#include "base/strings/NUnitText.h"
#include "dsp/spectral/NPolyTuner.h"
#include "dsp/spectral/NTuner.h"
#include "graphics/NDrawer.h"
#include "gui/analysis/NTunerSettingsEditor.h"
#include "gui/core/NStyle.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/styles/NWindows.h"

namespace
{
using E = NSystemEventParams;

// Centred both ways; kOneLine keeps a text on one line.
constexpr char kCentred = 9;
// This is 9 with 16 added, so it differs from kCentred in the one-line bit alone.
constexpr char kCentredOneLine = 25;

NColor const kFlat(127, 64, 64, 255);
NColor const kInTune(63, 127, 75, 255);
NColor const kSharp(63, 100, 127, 255);

char const* const kFace = "Roboto";

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Round(double v) noexcept
{
    return int(std::nearbyint(v));
}

NColor WithAlpha(NColor c, int alpha) noexcept
{
    // Clamped before the narrowing, where 300 would wrap to 44. Callers rely on this, as they pass
    // alphas computed from an unbounded deviation.
    c.a = uint8_t(std::clamp(alpha, 0, 255));
    return c;
}

// A rectangle given by two corners in any order.
NRectT<int> Span(int x0, int y0, int x1, int y1) noexcept
{
    // Needed because a bar for a flat note is given from its inner edge outwards, with the second
    // x smaller than the first.
    return NRectT<int>(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

// Green blended towards the target by t of 255; the ends are the colours themselves.
NColor NoteColor(double deviation) noexcept
{
    // The target colour is reached in full at an eighth of a semitone. A deviation of 0.0625 gives
    // 0.5 * 255 = 127.5, rounded to 128, about half way.
    int const t = Round(std::min(std::fabs(deviation) * 8.0, 1.0) * 255.0);
    NColor const target = deviation < 0.0 ? kFlat : kSharp;
    // The ends bypass the mix because its weights add up to 255 while the shift divides by 256: a
    // channel of 127 would come out as 126.
    if (t <= 0)
        return kInTune;
    if (t >= 255)
        return target;
    auto mix = [t](int from, int to) { return uint8_t(((255 - t) * from + t * to) >> 8); };
    return NColor(mix(kInTune.r, target.r), mix(kInTune.g, target.g), mix(kInTune.b, target.b), 255);
}

NColor PointerColor(double deviation) noexcept
{
    // Up to 0.02 to either side, the limits included, counts as in tune. Unlike NoteColor there is
    // no blend between the colours.
    NColor const c = deviation < -0.02 ? kFlat : deviation > 0.02 ? kSharp : kInTune;
    return WithAlpha(c, 240);
}

// The pixel size a font was asked for: its height, or for a height of 0 its width (which
// the face then takes for both).
int RequestedHeight(NFont& font) noexcept
{
    // The own fonts are requested with negative sizes, hence the absolute value: size 0 with width
    // -50 gives 50.
    double const height = font.style.size != 0.0 ? font.style.size : font.style.width;
    return int(std::ceil(std::fabs(height)));
}

bool Usable(NFont const& font) noexcept
{
    return font.processor != nullptr && font.processor->face != nullptr;
}
} // namespace

// The engines are kept as plain pointers and not owned; each may be null, and a given one must
// outlive the view.
NPolyTunerView::NPolyTunerView(NControl& parentControl, NStringT<60> const& controlId, NPolyTuner* polyTunerEngine,
                               NTuner* tunerEngine)
    : NControl(parentControl, controlId), tuner(tunerEngine), polyTuner(polyTunerEngine)
{
    controlType = NControlType::kDisplay;
    minimalClientSize = NVector2DT<int>(300, 100);
    // PaintPolyphonic gets this font from GetFontObject when the own font is not wanted or not
    // usable.
    SetFont(NStdFont::kLarge1);
}

NPolyTunerView::~NPolyTunerView()
{
    // The window edits this view's record and calls back into it.
    settingsEditor.reset();
}

// ---- state ----

bool NPolyTunerView::IsShownTunerEnabled() const noexcept
{
    // With a single-note tuner present its flag alone decides, even while the polyphonic display
    // is the one shown.
    return tuner != nullptr ? settings.TunerEnabled.load(std::memory_order_relaxed)
                            : settings.PolyTunerEnabled.load(std::memory_order_relaxed);
}

int NPolyTunerView::CountNotes() const noexcept
{
    if (polyTuner == nullptr)
        return 0;
    int n = 0;
    // A negative note marks an unused slot. Silent slots count too, so cells keep their size and
    // place when a note stops sounding.
    for (int s = 0; s < NPolyTuner::kSlots; ++s)
        if (polyTuner->settings->Note[s] >= 0)
            ++n;
    return n;
}

int NPolyTunerView::CountSoundingNotes() const noexcept
{
    if (polyTuner == nullptr)
        return 0;
    int n = 0;
    for (int s = 0; s < NPolyTuner::kSlots; ++s)
        if (polyTuner->settings->Note[s] >= 0 && polyTuner->present[s].load(std::memory_order_relaxed))
            ++n;
    return n;
}

bool NPolyTunerView::ShowsPolyphonicDisplay() const noexcept
{
    if (polyTuner == nullptr || (options & kSingleNoteOnly) != 0)
        return false;
    // With kPolyWhenChord and a tuner to fall back on, four sounding slots still give the single
    // note and five switch to the cells. Without a tuner the cells show at any count.
    return (options & kPolyWhenChord) == 0 || tuner == nullptr || CountSoundingNotes() >= 5;
}

// ---- fonts ----

void NPolyTunerView::LoadOwnFont(NFont& font, double height, double width) noexcept
{
    NFontStyle wanted;
    wanted.faceName = NStringT<60>(kFace);
    wanted.anyStyle = true;
    wanted.size = height;
    wanted.width = width;
    // The method is noexcept, so an exception that left it would end the program; both handlers
    // leave a cleared font that Usable can reject.
    try
    {
        font.Load(wanted);
    }
    catch (NException&)
    {
        // A missing face, or a size it refuses: the style's fonts stand in.
        font.Clear();
        font.style = wanted;
    }
    catch (...)
    {
        font.Clear();
        font.style = wanted;
    }
}

void NPolyTunerView::UpdateFonts() noexcept
{
    if ((options & kOwnFonts) == 0)
        return;
    NRectT<int> const& r = clientRect;
    int const width = r.right - r.left + 1;
    int const height = r.bottom - r.top + 1;
    // An empty rectangle gives no usable size, so the fonts stay as they are.
    if (width < 1 || height < 1)
        return;
    if (tuner != nullptr)
    {
        // Sized by width alone: a view 400 pixels wide asks for 100 here and 50 for the small
        // font.
        LoadOwnFont(largeFont, 0.0, -double(width / 4));
        LoadOwnFont(smallFont, 0.0, -double(width / 8));
    }
    int const notes = CountNotes();
    if (notes > 0)
    {
        // In a row each note gets an equal share of the width; 300 pixels and 6 notes ask for a
        // width of 50. In a list the cell is 300 / 6 = 50 high and the font takes 0.8 of it, 40.
        if ((options & kRowLayout) != 0)
            LoadOwnFont(polyFont, 0.0, -double(width / notes));
        else
            LoadOwnFont(polyFont, -double(Round(0.8 * double(height / notes))), 0.0);
        polyFont.baselineShift = 2;
    }
}

void NPolyTunerView::InitializeControl()
{
    NControl::InitializeControl();
    UpdateFonts();
}

void NPolyTunerView::AfterChangeSize(NVector2DT<int> oldSize, NVector2DT<int> newSize)
{
    // The base call goes first; the fonts are then reloaded for the client rectangle as it stands
    // after the change.
    NControl::AfterChangeSize(oldSize, newSize);
    UpdateFonts();
}

// ---- painting ----

int NPolyTunerView::ConvertX(NDrawer& drawer, int value)
{
    // The window's style does the conversion if there is one; the drawer's own is the fallback.
    if (NStyle* const s = GetWindowStyle())
        return s->ConvertStandardX(value);
    return drawer.ConvertStandardX(value);
}

void NPolyTunerView::Paint(NDrawer& drawer)
{
    NRectT<int> const r = clientRect;
    // Edges are inclusive, so equal ones still enclose a pixel and only reversed ones mean an
    // empty area.
    if (r.right < r.left || r.bottom < r.top)
        return;
    if (!IsShownTunerEnabled())
    {
        PaintDisabled(drawer, r);
        return;
    }
    if (ShowsPolyphonicDisplay())
        PaintPolyphonic(drawer, r);
    else
        PaintSingleNote(drawer, r);
}

void NPolyTunerView::PaintDisabled(NDrawer& drawer, NRectT<int> const& r)
{
    // An engine is named only when it stands alone. The polyphonic one is tested first, so with
    // neither present the text is the first one.
    char const* const text = polyTuner == nullptr ? "Tuner Disabled"
                             : tuner == nullptr   ? "PolyTuner Disabled"
                                                  : "Disabled";
    NColor const standard = drawer.GetColor(NStdColor::kShape);
    // Scales the colour's own alpha by 80 / 256. The added 80 makes a full 255 come out as 80,
    // since 20480 >> 8 is 80, where 20400 >> 8 would be 79.
    NColor const dimmed = WithAlpha(standard, (80 * standard.a + 80) >> 8);
    drawer.AlignedTextOut(drawer.GetFont(NStdFont::kNormal), r, NStringT<60>(text), NSet<char>(kCentredOneLine), dimmed,
                          NColorOp::AlphaBlend);
}

void NPolyTunerView::PaintPolyphonic(NDrawer& drawer, NRectT<int> const& r)
{
    int const notes = CountNotes();
    // Also keeps the division by the number of cells below from meeting a zero.
    if (notes == 0)
        return;
    bool const row = (options & kRowLayout) != 0;
    NFont& cellFont = (options & kOwnFonts) != 0 && Usable(polyFont) ? polyFont : GetFontObject();
    // The room the text keeps free of the bar across the cell.
    int const reference = row ? RequestedHeight(cellFont) * 3 / 2 : cellFont.GetTextWidth(NStringT<60>("XX"));
    int const m = ConvertX(drawer, 2);
    NColor const standard = drawer.GetColor(NStdColor::kShape);
    NColor const silent = WithAlpha(standard, (30 * standard.a + 30) >> 8);

    int remaining = row ? r.right - r.left + 1 : r.bottom - r.top + 1;
    int const& tt = r.top;
    int const& tb = r.bottom;
    // Row layout: cells from the left, each to the next one's left; list layout: from the
    // bottom up, each to the next one's bottom.
    int edge = row ? r.left : r.bottom;
    int left = notes;
    for (int s = 0; s < NPolyTuner::kSlots; ++s)
    {
        int const note = polyTuner->settings->Note[s];
        if (note < 0)
            continue;
        // Dividing what remains by the cells still to come spreads the leftover pixels: 200 over 6
        // notes gives 33, 33, 33, 33, 34, 34, and the last cell uses up the rest.
        int const span = remaining / left;
        remaining -= span;
        --left;
        int const next = row ? edge + span : edge - span;
        NRectT<int> const text =
            row ? NRectT<int>(edge + m, tt, next - m, tb) : NRectT<int>(r.left, next + m, r.right, edge - m);
        // Advanced before the branch for silent notes, which leaves the loop body early but still
        // takes up its cell.
        edge = next;
        NStringT<60> const name = NNoteToString(note);
        if (!polyTuner->present[s].load(std::memory_order_relaxed))
        {
            drawer.AlignedTextOut(cellFont, text, name, NSet<char>(kCentredOneLine), silent, NColorOp::AlphaBlend);
            continue;
        }
        // The colour follows the slot index and not the note, so a slot keeps its colour when it
        // is tuned to another note.
        NColor const color = drawer.AdjustColor(NWindows::GetColorList(s, 128, 128));
        double const d = polyTuner->deviations[s].load(std::memory_order_relaxed);
        if (std::fabs(d) >= 0.01)
        {
            // A quarter semitone fills the room on its side.
            double const e = std::clamp(4.0 * d, -1.0, 1.0);
            NRectT<int> bar;
            if (row)
            {
                // A face taller than the cell would put the edges outside it, and a bar
                // measured from there would grow the wrong way.
                int const upper = std::max((text.top + text.bottom - reference) / 2, text.top);
                int const lower = std::min((text.top + text.bottom + reference) / 2, text.bottom);
                // A sharp note grows a bar upwards from the text, a flat one downwards. With the
                // text area from 0 to 99 and a reference of 40, upper is 29; a deviation of 0.125
                // gives e = 0.5 and a bar from 29 - 15 = 14 to 29.
                bar = e > 0.0 ? Span(text.left, upper - Round(e * (upper - text.top + 1)), text.right, upper)
                              : Span(text.left, lower, text.right, lower + Round(-e * (text.bottom - lower + 1)));
            }
            else
            {
                int const xl = std::max((text.left + text.right - reference) / 2, text.left);
                int const xr = std::min((text.left + text.right + reference) / 2, text.right);
                // In the list a sharp note fills to the right of the text and a flat one to the
                // left.
                bar = e > 0.0 ? Span(xr, text.top, xr + Round(e * (text.right - xr + 1)), text.bottom)
                              : Span(xl - Round(-e * (xl - text.left + 1)), text.top, xl, text.bottom);
            }
            drawer.FillRectangle(bar, color, NColorOp::AlphaBlend);
        }
        drawer.AlignedTextOut(cellFont, text, name, NSet<char>(kCentredOneLine), color, NColorOp::AlphaBlend);
    }
}

void NPolyTunerView::PaintSingleNote(NDrawer& drawer, NRectT<int> const& r)
{
    if (tuner == nullptr)
        return;
    double frequency = 0.0;
    double dev = 0.0;
    NStringT<60> note;
    // Without a valid state nothing is drawn, not even the frame of the meter.
    if (!tuner->GetState(frequency, dev, note))
        return;
    int const width = r.right - r.left + 1;
    // Both own fonts must be usable, so that an own font is never paired with one of the style's.
    bool const own = (options & kOwnFonts) != 0 && Usable(largeFont) && Usable(smallFont);
    bool const small = (options & kSmallFonts) != 0;
    NFont& large = own ? largeFont : drawer.GetFont(small ? NStdFont::kLarge2 : NStdFont::kLarge4);
    NFont& little = own ? smallFont : drawer.GetFont(small ? NStdFont::kLarge1 : NStdFont::kLarge3);
    NColor const standard = drawer.GetColor(NStdColor::kShape);

    // The meter in the lower half.
    int const mid = (r.top + r.bottom) / 2;
    int const c = (r.left + r.right) / 2;
    int const w = std::max(ConvertX(drawer, 5), 1);
    drawer.Rectangle(NRectT<int>(r.left, mid, r.right, r.bottom), NColor(0, 0, 0, 100), NColorOp::AlphaBlend);
    // Half a semitone reaches the edge. For 0 to 299 with w = 5 the factor is 290, so 0.5 gives
    // 145 and the bar runs from 149 + 5 = 154 to 299.
    int const n = Round(dev * double(r.right - (r.left + 2 * w) + 1));
    if (n > 0)
        drawer.FillRectangle(Span(c + w, mid, c + w + n, r.bottom), PointerColor(dev), NColorOp::AlphaBlend);
    else if (n < 0)
        drawer.FillRectangle(Span(c - w, mid, c - w + n, r.bottom), PointerColor(dev), NColorOp::AlphaBlend);
    // Fills the 2w - 1 pixels between the two places where a pointer can start, so the centre mark
    // stays free of the pointer.
    drawer.FillRectangle(NRectT<int>(c - w + 1, mid, c + w - 1, r.bottom), NColor(0, 0, 0, 255), NColorOp::AlphaBlend);

    NColor const noteColor = NoteColor(dev);
    // Whole cents: a deviation of 0.004 rounds to 0 and reads as ok, 0.07 reads as +7.
    int const k = Round(dev * 100.0);
    NStringT<60> cents;
    if (k == 0)
        cents = NStringT<60>("ok");
    else
    {
        NStringT<60> digits;
        digits.InitializeInt(std::abs(k), 10, 0, ' ');
        cents = NStringT<60>(k > 0 ? "+" : "-");
        cents << digits;
    }
    NStringT<60> hertz;
    hertz.InitializeFloat(frequency, 1);
    hertz << " Hz";

    int const room = 2 * width / 5;
    NSet<char> const oneLine(kCentredOneLine);
    // The three-part layout needs both texts within two fifths of the width, 120 of 300 pixels for
    // the note and less than that for the frequency.
    if (large.GetTextWidth(note) <= room && little.GetTextWidth(hertz) < room)
    {
        drawer.AlignedTextOut(large, NRectT<int>(r.left, r.top, r.right, mid), note, oneLine, noteColor,
                              NColorOp::AlphaBlend);
        NRectT<int> const leftThird(r.left, r.top, r.left + width / 3, mid);
        // The tint gains one step of alpha per 0.001, so -0.1 gives 100 and from -0.255 on it is
        // opaque. It is painted before the text, and testing k leaves a reading of ok untinted.
        if (k < 0)
            drawer.FillRectangle(leftThird, WithAlpha(kFlat, -Round(dev * 1000.0)), NColorOp::AlphaBlend);
        drawer.AlignedTextOut(little, leftThird, cents, oneLine, standard, NColorOp::AlphaBlend);
        NRectT<int> const rightThird(r.right - width / 3, r.top, r.right, mid);
        if (k > 0)
            drawer.FillRectangle(rightThird, WithAlpha(kSharp, Round(dev * 1000.0)), NColorOp::AlphaBlend);
        // Not held to one line like the other texts: the test above admits up to two fifths of the
        // width, but this field is only a third.
        drawer.AlignedTextOut(little, rightThird, hertz, NSet<char>(kCentred), standard, NColorOp::AlphaBlend);
        return;
    }
    // In a narrow view the note and the cents share the upper half and the frequency is left out.
    drawer.AlignedTextOut(large, NRectT<int>(r.left, r.top, c, mid), note, oneLine, noteColor, NColorOp::AlphaBlend);
    drawer.AlignedTextOut(large, NRectT<int>(c, r.top, r.right, mid), cents, oneLine, noteColor, NColorOp::AlphaBlend);
}

// ---- input ----

void NPolyTunerView::Actualise()
{
    // The disabled text does not depend on the engines, so new readings need no repaint.
    if (IsShownTunerEnabled())
        Invalidate();
}

int NPolyTunerView::Event(NSystemEventParams const& event)
{
    switch (event.type)
    {
    case E::kLeftDown:
    // A fast second press arrives as a double click; handled like a single one, two quick clicks
    // toggle twice.
    case E::kLeftDoubleClick:
    {
        // Must choose the flag the same way as IsShownTunerEnabled, or a click would flip one that
        // the display does not read.
        std::atomic<bool>& shown = tuner != nullptr ? settings.TunerEnabled : settings.PolyTunerEnabled;
        shown.store(!shown.load(std::memory_order_relaxed), std::memory_order_relaxed);
        Invalidate();
        return 1;
    }
    case E::kRightDown: ShowSettings(); return 1;
    default: return NControl::Event(event);
    }
}

void NPolyTunerView::Store(NXmlStore& store)
{
    settings.Store(store);
}

void NPolyTunerView::ShowSettings()
{
    // Made at the first request and reused while it exists. It refers to this view, which is why
    // the destructor drops it.
    if (settingsEditor == nullptr)
        settingsEditor = std::make_unique<NTunerSettingsEditor>(*this);
    settingsEditor->Show();
}
