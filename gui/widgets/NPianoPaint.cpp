// Painting of the piano keyboard. The rectangles computed here also serve the hit test,
// so mouse handling needs no geometry of its own.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics/NDrawer.h"
#include "gui/widgets/NPiano.h"

namespace
{
struct Semitone
{
    int a; // right edge of the upper part
    int b; // right edge of the lower part of the white key at or before it
    bool black;
};

// With one pixel per unit at zoom 1, C fills columns 0 to 9 above and 0 to 14 below, while C sharp
// fills 10 to 19 above and has no lower part. A black entry repeats the b of the white key before
// it, so the last white edge carries over black keys in Paint.
constexpr Semitone kSemitones[12] = {
    {9, 15, false}, {19, 15, true},  {27, 31, false}, {37, 31, true},  {46, 46, false}, {55, 62, false},
    {65, 62, true}, {73, 78, false}, {83, 78, true},  {91, 94, false}, {101, 94, true}, {110, 110, false},
};

constexpr int kLabelHeight = 14;

NColor WithAlpha(NColor c, uint8_t alpha)
{
    c.a = alpha;
    return c;
}

// Each channel x 0.6 in single precision, limited and truncated; alpha kept.
NColor Dimmed(NColor c)
{
    auto const dim = [](uint8_t v) { return uint8_t(std::min(float(v) * 0.6f, 255.0f)); };
    return NColor(dim(c.r), dim(c.g), dim(c.b), c.a);
}

// Multiplies each channel by target / largest, which keeps their proportions: (100, 50, 0) with
// target 120 gives (120, 60, 0). Callers pass the largest channel and a target within 0..255, so
// each result fits a byte.
NColor Scaled(NColor c, int largest, int target)
{
    // Black has no proportions to keep and would divide by zero, so it becomes a grey of the
    // target level.
    if (largest == 0)
        return NColor(uint8_t(target), uint8_t(target), uint8_t(target), c.a);
    return NColor(uint8_t(c.r * target / largest), uint8_t(c.g * target / largest), uint8_t(c.b * target / largest),
                  c.a);
}

// Floor of x + 0.5 with ties to even, as the current rounding mode gives.
int Nearest(double x)
{
    return int(std::nearbyint(x));
}
} // namespace

NColor NPiano::Brighten(NColor c, int d)
{
    int const m = std::max({int(c.r), int(c.g), int(c.b)});
    return Scaled(c, m, std::min(m + d, 255));
}

NColor NPiano::Darken(NColor c, int d)
{
    int const m = std::max({int(c.r), int(c.g), int(c.b)});
    return Scaled(c, m, std::max(m - d, 0));
}

NColor NPiano::GetKeyColor(NDrawer& drawer, int key)
{
    uint8_t const s = drawer.GetColor(NStdColor::kShape).a;
    auto const pick = [&drawer](NColor explicitColor, NStdColor::Enum standard) {
        return explicitColor.a != 0 ? explicitColor : drawer.GetColor(standard);
    };
    // A marks array replaces the selection altogether: selectedKey counts only while marks is
    // null. Both arrays are indexed by key, so each needs keyCount entries.
    bool const marked = marks != nullptr ? marks[key] != 0 : key == selectedKey.Get();
    bool const highlighted = highlights != nullptr && highlights[key] != 0;
    int const semitone = key % 12;
    NColor c;
    if (!kSemitones[semitone].black)
    {
        if (marked && highlighted)
            c = pick(bothColor, bothStdColor);
        else if (marked)
            c = pick(markColor, markStdColor);
        else if (highlighted)
            c = pick(highlightColor, highlightStdColor);
        else if (semitone == 0 && keyCount > 12)
            c = NColor(180, 180, 180, s);
        else
            c = NColor(240, 240, 240, s);
    }
    else if (marked)
        c = Dimmed(highlighted ? pick(bothColor, bothStdColor) : pick(markColor, markStdColor));
    else
        c = highlighted ? Dimmed(pick(highlightColor, highlightStdColor)) : NColor(20, 20, 20, s);
    // Hover works on top of whichever colour was chosen: a plain black key goes from 20 to 40 per
    // channel, a plain white one from 240 to 255, where Brighten stops.
    if (key == hoverKey)
    {
        c = Brighten(c, 20);
        c.a = uint8_t(std::min(int(c.a) + 20, 255));
    }
    return c;
}

void NPiano::Paint(NDrawer& drawer)
{
    NRectT<int> const old = drawer.GetClipRect();
    // Painting stays inside both the caller's clip and the client area. An empty intersection
    // returns before the clip is changed, so nothing needs restoring, and the key rectangles stay
    // as the last paint left them.
    NRectT<int> const clip(std::max(clientRect.left, old.left), std::max(clientRect.top, old.top),
                           std::min(clientRect.right, old.right), std::min(clientRect.bottom, old.bottom));
    if (clip.left > clip.right || clip.top > clip.bottom)
        return;
    drawer.SetClipRect(clip);

    uint8_t const s = drawer.GetColor(NStdColor::kShape).a;
    NColor const white(240, 240, 240, s);
    NColor const black(20, 20, 20, s);
    bool const fit = HasFlag(kFitMode);
    int const z = zoom.Get();
    // The position counts unzoomed pixels, hence the factor z: at zoom 2, position 50 puts key 0
    // 100 pixels left of the client edge. In fit mode the position is 0 and zoom has no effect.
    int const x0 = clientRect.left - z * GetCurrentPosition();
    int const top = keyAreaHeight > 0 ? clientRect.bottom - ConvertY(keyAreaHeight) : clientRect.top;
    bool const labels = HasFlag(kShowLabels);
    int const keysBottom = labels ? clientRect.bottom - kLabelHeight : clientRect.bottom;
    // Edges are inclusive: with top 0 and keysBottom 89 the split is 59, giving 60 rows above and
    // 30 below, starting at split + 1.
    int const split = top + (keysBottom - top) * 2 / 3;
    int const octave = ConvertX(z * kOctaveWidth);
    int const units = keyCount * kOctaveWidth / 12;
    double const scale = units != 0 ? double(GetClientWidth()) / double(units) : 0.0;
    int const labelTop = clientRect.bottom - ConvertY(kLabelHeight) + 1;

    // Same size as last time: the lists keep their storage and allocate nothing.
    NRectT<int> const none(0, 0, -1, -1);
    if (upperRects.GetCount() != keyCount)
    {
        upperRects.Clear(0, 0);
        upperRects.AddMultiple(keyCount, none);
        lowerRects.Clear(0, 0);
        lowerRects.AddMultiple(keyCount, none);
    }

    int octaveStart = x0, previousX1 = x0, previousX2 = x0;
    for (int k = 0; k < keyCount; ++k)
    {
        int const semitone = k % 12, o = k / 12;
        Semitone const& g = kSemitones[semitone];
        int x1, x2;
        if (!fit)
        {
            octaveStart = x0 + o * octave;
            x1 = octaveStart + ConvertX(g.a) * z;
            x2 = octaveStart + ConvertX(g.b) * z - 1;
        }
        else
        {
            // Each edge is rounded from its full distance to key 0, not added to the previous
            // edge, so rounding errors do not pile up along the keyboard. At scale 0.5 the second
            // octave starts at 56.
            octaveStart = x0 + Nearest(scale * kOctaveWidth * o);
            x1 = x0 + Nearest(scale * (g.a + kOctaveWidth * o));
            x2 = x0 - 1 + Nearest(scale * (g.b + kOctaveWidth * o));
        }
        // E and B have equal a and b, so x1 - 1 is the same column as x2 and both parts of the key
        // end flush.
        bool const edge = semitone == 4 || semitone == 11;
        NRectT<int> const upper(semitone == 0 ? octaveStart : previousX1 + 1, top, edge ? x1 - 1 : x1, split);
        upperRects[k] = upper;
        NRectT<int> lower = none;
        if (!g.black)
            lower = NRectT<int>(semitone == 0 ? octaveStart : previousX2 + 2, split + 1, x2, keysBottom);
        // A white key's lower part starts at previousX2 + 2, which leaves one column free between
        // neighbours: C ends at 14, D starts at 16.
        lowerRects[k] = lower;
        previousX1 = x1;
        previousX2 = x2;

        NColor const c = GetKeyColor(drawer, k);
        // Combines the key's alpha with the shape colour's. The + 1 keeps full opacity exact: c.a
        // 255 yields s, and c.a 0 yields 0.
        uint8_t const p = uint8_t((int(s) * (int(c.a) + 1)) >> 8);
        drawer.FillRectangleGradient(upper, WithAlpha(Brighten(c, 20), p), WithAlpha(c, p), NOrientation::Vertical,
                                     NColorOp::AlphaBlend);
        if (!g.black)
            drawer.FillRectangleGradient(lower, WithAlpha(c, p), WithAlpha(Darken(c, 40), p), NOrientation::Vertical,
                                         NColorOp::AlphaBlend);

        // The label waits for the octave's last key, because only then is x2 the strip's right
        // end. The final key also closes a partial octave: with 128 keys, key 127 is semitone 7 of
        // octave 10, labelled C9 when firstOctave is -1.
        if (labels && (semitone == 11 || k == keyCount - 1))
        {
            NRectT<int> const strip(octaveStart, labelTop, x2, clientRect.bottom);
            drawer.FillRectangle(strip, black, NColorOp::AlphaBlend);
            char text[16];
            bool const named = octaveNames != nullptr;
            if (!named)
                std::snprintf(text, sizeof text, "C%d", int(firstOctave + o));
            // A copy of the number (short, so inline); a name is kept by pointer.
            NStringT<60> const name = named ? NStringT<60>(octaveNames[o]) : NStringT<60>(static_cast<char*>(text));
            drawer.AlignedTextOut(GetFontObject(), strip, name, NSet<char>(char(named ? 9 : 8)), white,
                                  NColorOp::AlphaBlend);
        }
    }
    drawer.SetClipRect(old);
}
