/*
 * Stores and draws the steps of a sequence, and supplies an integer value that shows a text in
 * place of one special number. SetItem writes a step's value and, while a type is selected, its
 * shape too. Paint shows plain bars without an oscillator; with one it renders the oscillator's
 * sequence into shape, reduces that to one point per visible pixel column, and draws a fill with a
 * line on top.
 */
#include "gui/graphs/framework/NStepSequencerGraph.h"

#include <algorithm>

#include "graphics/NDrawer.h"
#include "graphics/NGraphColors.h"
#include "graphics/NLineParams.h"
#include "gui/graphs/framework/NGraphEditor.h"

template class NBarGraph<NStepSequencerGraphBase>;

void NStepSequencerGraphBase::SetItem(int index, double value)
{
    // Indexes are checked against the 32 slots, not the current count.
    if (values == nullptr || index < 0 || index >= NOscillator::kMaxSteps)
        return;
    if (oscillator != nullptr && selectedType >= 0)
    {
        // The type event is raised before the value is stored; the value's own event comes from
        // NStepSequencerEditor::OnGraphChange.
        oscillator->settings.StepTypes[index] = selectedType;
        NOnItemParams<int> params;
        params.sender = this;
        params.item = index;
        oscillator->OnStepTypeChange.ExecuteImmediately(params);
    }
    (*values)[index] = double(float(value));
}

NStepSequencerGraph::NStepSequencerGraph()
{
    StdColor = NStdColor::Enum(1);
    AlphaFactor = 1.0f;
    flags = NGraph::kDefaultFlags;
}

NStepSequencerGraph::~NStepSequencerGraph()
{
    curve.SetCount(0);
}

void NStepSequencerGraph::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    if (oscillator == nullptr)
    {
        PaintBars(graphEditor, drawer);
        return;
    }
    // Every paint: a step type or value changed elsewhere shows at once.
    oscillator->RenderStepSequencer(oscillator->edited, shape, 1.0);
    NRectT<int> const& f = graphEditor.FieldRect;
    NClipRect clip(drawer, f, 1);
    if (clip.IsEmpty())
        return;
    NRectT<int> const visible = drawer.GetClipRect();
    NColor c = GetColorValue(graphEditor, drawer);
    if (c.a < 1)
        c.a = 1;
    double const y0 = graphEditor.ViewMinY.Get(), y1 = graphEditor.ViewMaxY.Get();
    double const top = double(f.top), bottom = double(f.bottom);
    long long const width = (long long)f.right - f.left + 1;
    int const columns = visible.right - visible.left + 1;
    curve.SetCount(columns);
    long long previous = -1;
    for (int k = 0; k < columns; ++k)
    {
        int const x = visible.left + k;
        // Counted from the field's left edge, not the clip's, so a partial repaint maps a column
        // to the same sample. long long keeps the product from overflowing.
        long long j = ((long long)(x - f.left) * NOscillator::kPoints) / width;
        j = std::clamp<long long>(j, 0, NOscillator::kPoints - 1);
        // The largest sample since the previous column, so a narrow field keeps its peaks.
        float v = shape[j];
        for (long long s = previous + 1; previous >= 0 && s < j; ++s)
            v = std::max(v, shape[s]);
        previous = j;
        // Only NaN differs from itself; it is drawn as 0 because std::clamp would let it through.
        if (!(v == v))
            v = 0.0f;
        v = std::clamp(v, -1.0f, 1.0f);
        // Maps -1..1 to 0..1 and then to pixels: with a view of 0..1, top 0 and bottom 100, a
        // sample of 0.5 becomes 0.75 and lands at y = 25.
        double const y = bottom + ((y0 + (-1.0 - double(v)) * 0.5) * (bottom - top)) / (y1 - y0);
        curve.data[k] = NVector2DT<double>(double(x), y);
    }
    // The same mapping for a sample of 0, whose position is 0.5: the fill runs between the curve
    // and the zero line.
    int const base = NBarGraphDetail::Pixel(bottom + ((y0 - 0.5) * (bottom - top)) / (y1 - y0));
    NColor fill = c;
    fill.a = NBarGraphDetail::ScaleAlpha(100, c.a);
    NGraphColorsConstant colours(fill, fill);
    drawer.PaintHorizontalGraph(curve, base, colours, NColorOp::AlphaBlend, NVector2DT<int>(0, 0));
    NLineParams line;
    line.color = c;
    line.width = drawer.ConvertStandardX(2);
    line.op = NColorOp::AlphaBlend;
    drawer.PaintHorizontalPolyLine(curve, line, NVector2DT<int>(0, 0));
}

// The difference is taken in long long so that extreme limits cannot overflow: 1..33 gives 32 and
// a list, 1..100 gives 99 and none.
NValueIntWithSpecialValue0::NValueIntWithSpecialValue0(NTypeStorage<int, int> const& storage, int special,
                                                       NStringT<60> const& text, int minimumValue, int maximumValue)
    : NValueNumber<int, int, 1, 0>(storage, minimumValue, maximumValue), specialValue(special), specialText(text)
{
    // Small ranges offer their values as a list.
    discrete = (long long)maximumValue - minimumValue < 33 ? 1 : 0;
}

NValueIntWithSpecialValue0::~NValueIntWithSpecialValue0() = default;

NStringT<60> NValueIntWithSpecialValue0::GetText_() const
{
    if (*value == specialValue)
        return specialText;
    return NValueNumber<int, int, 1, 0>::GetText_();
}

NContent NValueIntWithSpecialValue0::GetAvailableValueContent(int index) const
{
    // Index 0 stands for minimum, so with minimum 1 and special value 1 the first entry shows the
    // special text, as GetText_ does.
    if ((long long)minimum + index == specialValue)
        return NContent(specialText, NSet<char>(char(0x18)));
    return GetRatioContent(AvailableValueRatio(index, GetAvailableValueCount()));
}
