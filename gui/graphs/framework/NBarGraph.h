#pragma once

// Bars over an array of values, drawn and edited with the mouse: one template for the
// oscillator's harmonic levels and phases and for the step sequencer's steps. The base
// supplies the data (values and count) and what differs between the instances: how an
// item is read and written, the plot's index extent, the bar alphas, accents and labels,
// and the cursors. GUI thread.

#include <cmath>
#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NHashMapBaseT.h"
#include "base/core/NRectT.h"
#include "base/core/NVector2DT.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/strings/NString.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NDrawer.h"
#include "graphics/NFont.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/core/NWindowManager.h"
#include "gui/graphs/framework/NGraphWithRanges.h"

class NCursor;

namespace NBarGraphDetail
{
// Menu IDs of the right-click menu.
constexpr int64_t kMenuDefault = 1;
constexpr int64_t kMenuHelp = 2;
// "Default value" and, when the editor has a help message, "Help"; modal. Help is opened
// here; returns the chosen ID, or -1 when the menu was dismissed.
int64_t DefaultMenu(NGraphEditor& graphEditor);
// Whether a right click resets at once (else the menu opens): the global setting decides,
// and Command alone swaps its meaning.
bool RightClickResets(int eventFlags);
// A pixel coordinate that stays an int whatever the zoom; NaN gives 0.
inline int Pixel(double v)
{
    if (!(v == v))
        return 0;
    if (v > 1e9)
        return 1000000000;
    if (v < -1e9)
        return -1000000000;
    return int(v);
}
inline uint8_t ScaleAlpha(int k, int a)
{
    return uint8_t((k * (a + 1)) >> 8);
}
} // namespace NBarGraphDetail

// Values and count that belong to the owner, and the rules of a plain bar graph: the plot
// is the field shrunk by one pixel, a bar's last column is its right neighbour's first, the
// editor's cursor applies while idle, bars alternate in alpha.
template <class T>
class NBarGraphArrayWithCountBase : public NGraphWithRanges<NGraphWithRangesBase>
{
public:
    // ---- what the bar-graph template asks of its base ----
    int GetItemCount() const { return count != nullptr ? int(*count) : 0; }
    double GetItem(int index) const { return double(values[index]); }
    void SetItem(int index, double value) { values[index] = T(value); }
    // Pixels the index axis's extent is short of the field's (right - left).
    static constexpr int kIndexExtentShrink = 2;
    // 1: a bar ends at the plot start plus its end pixel, so neighbours share a column;
    // 0: it ends one column earlier.
    static constexpr int kBarEndFromPlot = 1;
    // The cursor while no button is down: -1 leaves it to the editor.
    static constexpr int kIdleCursor = -1;
    // The hidden cursor of a fine drag only in a window of the window system.
    static constexpr bool kHollowNeedsSystemWindow = true;
    // A left edit that finds no bar falls through to the right button's action.
    static constexpr bool kMissedBarTriesRightButton = false;
    bool IsAccentBar(int) const { return false; }
    // k of the alternating alpha pattern (k x (a + 1)) >> 8.
    int BarAlphaFactor(int index) const { return index % 2 == 0 ? 100 : 80; }
    bool GetBarLabel(int, NStringT<60>&) const { return false; }

    T* values = nullptr;
    int32_t* count = nullptr;
};

// Highlights and labels the octave bars: indices 0, 1, 3, 7, ... ("Fundamental", "+1 oct", ...).
template <class Base>
class NBarGraphHarmonicsBaseT : public Base
{
public:
    static bool IsOctave(int index) { return index >= 0 && ((index + 1) & index) == 0; }
    bool IsAccentBar(int index) const { return IsOctave(index); }
    int BarAlphaFactor(int index) const { return Base::BarAlphaFactor(index) + (IsOctave(index) ? 100 : 0); }
    bool GetBarLabel(int index, NStringT<60>& text) const
    {
        if (index == 0)
        {
            text = NStringT<60>("Fundamental");
            return true;
        }
        if (!IsOctave(index))
            return false;
        int k = 0;
        for (int h = index + 1; h > 1; h >>= 1)
            ++k;
        text = NStringT<60>::Format(NStringT<60>("{0+} oct")).arg((long long)k);
        return true;
    }
};

template <class Base>
class NBarGraph : public Base
{
public:
    using E = NSystemEventParams;

    // A rendered label and the text it shows.
    class AlphaMask
    {
    public:
        virtual ~AlphaMask() = default;
        NAlphaMask mask;
        NStringT<60> text;
    };
    struct PointerState
    {
        uint8_t leftDown = 0;
        uint8_t rightDown = 0;
        int32_t lockedBar = -1;
    };
    static constexpr int kPointers = 16;

    NBarGraph() = default;
    ~NBarGraph() override = default;

    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override { PaintBars(graphEditor, drawer); }
    int Event(NGraphEditor& graphEditor, NSystemEventParams const& event) override;
    int GetCursor(NGraphEditor& graphEditor, NVector2DT<int> position, NCursor** cursor) override;
    // Writes the default value into the bar, announces it and repaints.
    void Default(NGraphEditor& graphEditor, int index)
    {
        if (index < 0 || index >= this->GetItemCount())
            return;
        this->SetItem(index, defaultValue);
        Changed(graphEditor, index);
    }

    // The bar under a pixel of the editor (relative to it), or -1.
    int BarAt(NGraphEditor& graphEditor, NVector2DT<int> at) const;
    // The value a pixel of the editor stands for, limited and quantised.
    double ValueAt(NGraphEditor& graphEditor, NVector2DT<int> at) const;
    bool Horizontal() const { return (barFlags & 1u) != 0; }

    double valueMin = 0.0;
    double valueMax = 1.0;
    double defaultValue = 0.0;
    int32_t steps = 0;
    int32_t barColor = 1;
    int32_t accentColor = 4;
    uint8_t barAlpha = 220;
    // Bar index to its rendered vertical label; 32 buckets made on first use.
    NHashMapT<int, NItemType::Value, AlphaMask, NItemType::Owned> labelMasks;
    PointerState pointers[kPointers];
    NVector2DT<int> lastPos;
    NEvent<NOnItemParams<int>, NHandlerNoAdditionals> OnChange;
    // Bit 0: bars along the horizontal axis; bit 1: one alpha for every bar.
    uint32_t barFlags = 0;
    // Vertical label masks rendered so far: a repaint must not add to it.
    int32_t labelRenders = 0;

protected:
    void PaintBars(NGraphEditor& graphEditor, NDrawer& drawer);
    void PaintLabel(NDrawer& drawer, int index, NRectT<int> column, NColor barColour);
    void Changed(NGraphEditor& graphEditor, int index)
    {
        NOnItemParams<int> params;
        params.sender = this;
        params.item = index;
        OnChange.ExecuteImmediately(params);
        graphEditor.Invalidate();
    }
    int EditLeft(NGraphEditor& graphEditor, PointerState& pointer, NSystemEventParams const& event, NVector2DT<int> at);
    int RightButton(NGraphEditor& graphEditor, NSystemEventParams const& event, NVector2DT<int> at);
};

template <class Base>
void NBarGraph<Base>::PaintBars(NGraphEditor& graphEditor, NDrawer& drawer)
{
    using namespace NBarGraphDetail;
    int const n = this->GetItemCount();
    if (n < 1 || this->values == nullptr)
        return;
    NRectT<int> const& f = graphEditor.FieldRect;
    NRectT<int> const plot(f.left + 1, f.top + 1, f.right - 1, f.bottom - 1);
    bool const horizontal = Horizontal();
    double const vx0 = graphEditor.ViewMinX.Get(), vx1 = graphEditor.ViewMaxX.Get();
    double const vy0 = graphEditor.ViewMinY.Get(), vy1 = graphEditor.ViewMaxY.Get();
    // Index runs left to right, or top to bottom; values rise upwards, or grow rightwards.
    double const indexStart = horizontal ? vx0 : 1.0 - vy1;
    double const indexVisible = horizontal ? vx1 - vx0 : vy1 - vy0;
    double const valueStart = horizontal ? vy0 : vx0;
    double const valueVisible = horizontal ? vy1 - vy0 : vx1 - vx0;
    int const indexExtent = (horizontal ? f.right - f.left : f.bottom - f.top) - Base::kIndexExtentShrink;
    double const perIndexUnit = double(indexExtent) / indexVisible;
    double const perBar = perIndexUnit / double(n);
    if (!(perBar >= 1.0))
        return;
    double const indexOffset = perIndexUnit * indexStart;
    double const valueExtent = horizontal ? double(plot.bottom - plot.top + 1) : double(plot.right - plot.left + 1);
    double const range = valueMax - valueMin;
    double const perValue = valueExtent / valueVisible / range;
    double const valueOffset = valueExtent / valueVisible * valueStart;

    NClipRect clip(drawer, plot, 1);
    if (clip.IsEmpty())
        return;

    NColor bar = drawer.GetColor(NStdColor::Enum(barColor));
    bar.a = ScaleAlpha(barAlpha, bar.a);
    NColor const accent = drawer.GetColor(NStdColor::Enum(accentColor));
    NColor octave = bar;
    if (accent.a * 70 > 185)
    {
        int const w = (70 * accent.a + 70) / 256;
        octave.r = uint8_t(((255 - w) * bar.r + w * accent.r) / 256);
        octave.g = uint8_t(((255 - w) * bar.g + w * accent.g) / 256);
        octave.b = uint8_t(((255 - w) * bar.b + w * accent.b) / 256);
    }
    NColor column = accent;
    column.a = ScaleAlpha(100, accent.a);

    int const indexOrigin = horizontal ? plot.left : plot.top;
    int const endOrigin = indexOrigin - 1 + Base::kBarEndFromPlot;
    int const base = Pixel((defaultValue - valueMin) * perValue - valueOffset);
    NRectT<int> const visible = drawer.GetClipRect();
    for (int i = 0; i < n; ++i)
    {
        int const p1 = indexOrigin + Pixel(double(i) * perBar - indexOffset);
        int const p2 = endOrigin + Pixel(double(i + 1) * perBar - indexOffset);
        // Past the visible part nothing of this or a later bar shows.
        if (p1 > (horizontal ? visible.right : visible.bottom))
            break;
        if (p2 < (horizontal ? visible.left : visible.top))
            continue;
        int const v = Pixel((this->GetItem(i) - valueMin) * perValue - valueOffset);
        int lo = v < base ? v : base, hi = v < base ? base : v;
        bool const accented = this->IsAccentBar(i);
        NColor c = accented ? octave : bar;
        if ((barFlags & 2u) == 0)
            c.a = ScaleAlpha(this->BarAlphaFactor(i), c.a);
        int const q1 = p2 - p1 < 2 ? p1 : p1 + 1;
        int const q2 = p2 - p1 < 2 ? p2 : p2 - 1;
        if (horizontal)
        {
            if (accented)
                drawer.FillRectangle(NRectT<int>(p1, plot.top, p2, plot.bottom), column, NColorOp::AlphaBlend);
            int const top = plot.bottom - hi < plot.top ? plot.top : plot.bottom - hi;
            int const bottom = plot.bottom - lo > plot.bottom ? plot.bottom : plot.bottom - lo;
            if (top <= bottom)
                drawer.FillRectangle(NRectT<int>(q1, top, q2, bottom), c, NColorOp::AlphaBlend);
            PaintLabel(drawer, i, NRectT<int>(p1, plot.top, p2, plot.bottom), c);
        }
        else
        {
            if (accented)
                drawer.FillRectangle(NRectT<int>(plot.left, p1, plot.right, p2), column, NColorOp::AlphaBlend);
            int const left = plot.left + lo < plot.left ? plot.left : plot.left + lo;
            int const right = plot.left + hi > plot.right ? plot.right : plot.left + hi;
            if (left <= right)
                drawer.FillRectangle(NRectT<int>(left, q1, right, q2), c, NColorOp::AlphaBlend);
            PaintLabel(drawer, i, NRectT<int>(plot.left, p1, plot.right, p2), c);
        }
    }
}

template <class Base>
void NBarGraph<Base>::PaintLabel(NDrawer& drawer, int index, NRectT<int> column, NColor barColour)
{
    NStringT<60> label;
    if (!this->GetBarLabel(index, label))
        return;
    int const margin = drawer.ConvertStandardX(5);
    bool const horizontal = Horizontal();
    NRectT<int> r = column;
    if (horizontal)
    {
        r.top += margin;
        r.bottom -= margin;
    }
    else
    {
        r.left += margin;
        r.right -= margin;
    }
    uint32_t const luminance = (19595u * barColour.r + 38469u * barColour.g + 7471u * barColour.b) >> 23;
    uint8_t const grey = luminance == 1 ? 0 : 255;
    NColor const text(grey, grey, grey, barColour.a);
    NFont& font = drawer.GetFont(NStdFont::kNormal);
    if (!horizontal)
    {
        drawer.AlignedTextOut(font, r, label, NSet<char>(char(24)), text, NColorOp::AlphaBlend);
        return;
    }
    AlphaMask* record = labelMasks.Get(index);
    if (record == nullptr)
    {
        labelMasks.Add(index, new AlphaMask);
        record = labelMasks.Get(index);
    }
    if (NStringT<60>::CompareStrings(record->text, 0, label, 0, 0x7fffffff) != 0)
    {
        font.GetVerticalTextAlphaMask(label, record->mask, 1);
        record->text = label;
        ++labelRenders;
    }
    int const w = record->mask.GetWidth(), h = record->mask.GetHeight();
    if (w < 1 || h < 1)
        return;
    drawer.AlignedBlt(r, record->mask, NRectT<int>(0, 0, w - 1, h - 1), NSet<unsigned char>(16), text,
                      NColorOp::AlphaBlend, NVector2DT<int>(w, h));
}

template <class Base>
int NBarGraph<Base>::BarAt(NGraphEditor& graphEditor, NVector2DT<int> at) const
{
    int const n = this->GetItemCount();
    double const u =
        Horizontal() ? graphEditor.PixelToFractionX(double(at.x)) : 1.0 - graphEditor.PixelToFractionY(double(at.y));
    double const b = std::trunc(u * double(n));
    // Just before the start truncates to bar 0; further out there is no bar.
    if (!(b >= 0.0) || b >= double(n))
        return -1;
    return int(b);
}

template <class Base>
double NBarGraph<Base>::ValueAt(NGraphEditor& graphEditor, NVector2DT<int> at) const
{
    double const u =
        Horizontal() ? graphEditor.PixelToFractionY(double(at.y)) : graphEditor.PixelToFractionX(double(at.x));
    double v = valueMin + u * (valueMax - valueMin);
    if (v > valueMax)
        v = valueMax;
    if (v < valueMin)
        v = valueMin;
    if (!(v == v))
        v = valueMin;
    if (steps > 1 && valueMax != valueMin)
    {
        double const levels = double(steps - 1);
        // nearbyint: halves to even under the default rounding mode.
        v = valueMin + (valueMax - valueMin) * std::nearbyint((v - valueMin) * levels / (valueMax - valueMin)) / levels;
    }
    return v;
}

template <class Base>
int NBarGraph<Base>::Event(NGraphEditor& graphEditor, NSystemEventParams const& event)
{
    if (event.type == E::kFocusLost)
    {
        for (PointerState& p : pointers)
            p = PointerState();
        return 0;
    }
    if (this->GetItemCount() < 1 || this->values == nullptr)
        return 0;
    // The window system may report contacts we keep no record for.
    if (event.contact < 0 || event.contact >= kPointers)
        return 0;
    PointerState& pointer = pointers[event.contact];
    NVector2DT<int> const at(event.x - graphEditor.originInWindow.x, event.y - graphEditor.originInWindow.y);
    switch (event.type)
    {
    case E::kLeftDown:
        pointer.leftDown = 1;
        pointer.lockedBar = -1;
        lastPos = at;
        return EditLeft(graphEditor, pointer, event, at);
    case E::kMouseMove:
        if (pointer.leftDown != 0)
            return EditLeft(graphEditor, pointer, event, at);
        if (pointer.rightDown != 0)
            return RightButton(graphEditor, event, at);
        return 0;
    case E::kRightDown: pointer.rightDown = 1; return RightButton(graphEditor, event, at);
    case E::kRightDoubleClick: return pointer.rightDown != 0 ? RightButton(graphEditor, event, at) : 0;
    case E::kLeftUp:
    {
        int const was = pointer.leftDown;
        pointer.leftDown = 0;
        return was != 0 ? 1 : 0;
    }
    case E::kRightUp:
    {
        int const was = pointer.rightDown;
        pointer.rightDown = 0;
        return was != 0 ? 1 : 0;
    }
    default: return 0;
    }
}

template <class Base>
int NBarGraph<Base>::EditLeft(NGraphEditor& graphEditor, PointerState& pointer, NSystemEventParams const& event,
                              NVector2DT<int> at)
{
    int const bar = BarAt(graphEditor, at);
    auto missed = [&]() -> int {
        if (Base::kMissedBarTriesRightButton && pointer.rightDown != 0)
            return RightButton(graphEditor, event, at);
        return 0;
    };
    double value;
    int target;
    if ((event.flags & E::kCommand) == 0)
    {
        if (bar < 0)
            return missed();
        target = bar;
        value = ValueAt(graphEditor, at);
    }
    else
    {
        if (pointer.lockedBar < 0)
            pointer.lockedBar = bar;
        if (pointer.lockedBar < 0)
        {
            if (!Base::kMissedBarTriesRightButton)
                return 0;
            return missed();
        }
        target = pointer.lockedBar;
        if (target >= this->GetItemCount())
            return 0;
        int const d = Horizontal() ? lastPos.y - at.y : at.x - lastPos.x;
        if (d == 0)
            return 1;
        value = this->GetItem(target) + (valueMax - valueMin) * 0.001 * double(d);
        if (value > valueMax)
            value = valueMax;
        if (value < valueMin)
            value = valueMin;
        if (at != lastPos)
            lastPos = graphEditor.SetCursorPos(lastPos, at, char(event.contact > 0 ? 1 : 0));
    }
    this->SetItem(target, value);
    Changed(graphEditor, target);
    return 1;
}

template <class Base>
int NBarGraph<Base>::RightButton(NGraphEditor& graphEditor, NSystemEventParams const& event, NVector2DT<int> at)
{
    int const bar = BarAt(graphEditor, at);
    if (bar < 0)
        return Base::kMissedBarTriesRightButton ? 1 : 0;
    if (NBarGraphDetail::RightClickResets(event.flags))
    {
        this->SetItem(bar, defaultValue);
        Changed(graphEditor, bar);
        return 1;
    }
    // The menu ends the press: its release goes to the menu.
    pointers[event.contact].rightDown = 0;
    if (NBarGraphDetail::DefaultMenu(graphEditor) == NBarGraphDetail::kMenuDefault)
        Default(graphEditor, bar);
    return 1;
}

template <class Base>
int NBarGraph<Base>::GetCursor(NGraphEditor& graphEditor, NVector2DT<int>, NCursor**)
{
    PointerState const& mouse = pointers[0];
    if (mouse.leftDown == 0 && mouse.rightDown == 0)
        return Base::kIdleCursor;
    NControl* const top = graphEditor.GetTopLevel();
    bool const windowed = !Base::kHollowNeedsSystemWindow || (top != nullptr && top->HasA(NControl::kHasSystemWindow));
    int const buttons = top != nullptr ? top->GetButtons() : graphEditor.GetButtons();
    if (windowed && (buttons & E::kCommand) != 0)
        return NStdCursor::kHollow;
    return NStdCursor::kPen;
}

using NHarmonicsBarGraph = NBarGraph<NBarGraphHarmonicsBaseT<NBarGraphArrayWithCountBase<float>>>;
extern template class NBarGraph<NBarGraphHarmonicsBaseT<NBarGraphArrayWithCountBase<float>>>;
