#include "gui/graphs/framework/NAxisRenderer.h"

#include <algorithm>
#include <cmath>

#include "base/core/NLockerT.h"
#include "graphics/NFont.h"
#include "gui/core/NContentPainter.h"

namespace
{
constexpr double kSame = 1e-10;

// Truncation toward zero of a pixel place; held inside a range every label sum below
// stays an int in, so a deep zoom cannot overflow.
int Pixel(double p) noexcept
{
    constexpr double kLimit = 1e9;
    if (!(p > -kLimit))
        return int(-kLimit);
    if (p > kLimit)
        return int(kLimit);
    return int(p);
}

// Index of the first placed label not below position p (within the tolerance).
int FirstNotBelow(NListT<NAxisRendererList::ListItem, NItemType::Borrowed, 0, 0> const& placed, double p)
{
    int lo = 0, hi = placed.GetCount();
    while (lo < hi)
    {
        int const mid = (lo + hi) / 2;
        if (placed[mid]->position < p - kSame)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void SetInterval(NAxisRenderer::Item& item, int a, int b) noexcept
{
    item.rect = NRectT<int>(a, a, b, b);
}

bool IsVisible(int a, int b, int start, int end) noexcept
{
    return a <= end && b >= start;
}

// What measuring asks of the drawer, looked up once per Process: the border metrics
// and the font object of the last content font seen.
struct MeasureContext
{
    explicit MeasureContext(NDrawer& d)
        : drawer(d),
          metricX(d.GetMetrics(NStyleMetrics::kXBorderInNContent)),
          metricY(d.GetMetrics(NStyleMetrics::kYBorderInNContent))
    {
    }
    NFont& Font(NStdFont::Enum f)
    {
        if (font == nullptr || f != fontIndex)
        {
            font = &drawer.GetFont(f);
            fontIndex = f;
        }
        return *font;
    }

    NDrawer& drawer;
    int metricX, metricY;
    NFont* font = nullptr;
    NStdFont::Enum fontIndex = NStdFont::Enum(-1);
};

// The label's width and height. Plain text is measured once per text, font and border;
// anything else (images, rich text) every time.
void MeasureLabel(NAxisRendererList::ListItem& item, MeasureContext& context, int& width, int& height)
{
    NContentData const* const d = item.GetData();
    if (d == nullptr || d->Has(NContentData::hasImage) || d->Has(NContentData::isSTML))
    {
        item.measured.valid = false;
        NContentPainter::GetSize(item, context.drawer, width, height);
        return;
    }
    NFont& font = context.Font(d->font);
    NFontProcessor const* const processor = font.processor;
    auto& m = item.measured;
    double const processorSize = processor != nullptr ? processor->size : 0.0;
    int const lineHeight = processor != nullptr ? processor->lineHeight : 0;
    if (m.valid && m.flags == d->flags.GetValue() && m.contentFont == int32_t(d->font) && m.borderX == d->borderX &&
        m.borderY == d->borderY && m.metricX == context.metricX && m.metricY == context.metricY && m.font == &font &&
        m.processor == processor && m.processorSize == processorSize && m.lineHeight == lineHeight &&
        m.characterSpacing == font.characterSpacing && m.uppercase == font.uppercase && m.text.IsSameUnits(d->text))
    {
        width = m.width;
        height = m.height;
        return;
    }
    NContentPainter::GetSize(item, context.drawer, width, height);
    m.valid = true;
    m.flags = d->flags.GetValue();
    m.contentFont = int32_t(d->font);
    m.borderX = d->borderX;
    m.borderY = d->borderY;
    m.metricX = context.metricX;
    m.metricY = context.metricY;
    m.font = &font;
    m.processor = processor;
    m.processorSize = processorSize;
    m.lineHeight = lineHeight;
    m.characterSpacing = font.characterSpacing;
    m.uppercase = font.uppercase;
    m.text = d->text;
    m.width = width;
    m.height = height;
}
} // namespace

NAxisRendererList::ListItem::ListItem(double tickValue, NContent const& content, char tickLevel)
    : NAxisRenderer::Item(content), level(int8_t(tickLevel))
{
    value = tickValue;
}

void NAxisRendererList::Add(double value, NContent const& content)
{
    NLockerT<1> guard(lock, true, 1);
    list.Add(new ListItem(value, content, 0));
}

void NAxisRendererList::Clear()
{
    NLockerT<1> guard(lock, true, 1);
    list.Clear();
    placed.Clear();
}

bool NAxisRendererList::Process(NDrawer& drawer, NRectT<int> const& rect, NOrientation::Enum orientation,
                                NAxisRenderer::Result& result, NAxisRenderer::Params& params, double min, double max,
                                NStdFont::Enum font)
{
    NLockerT<1> guard(lock, true, 1);
    int const count = list.GetCount();
    if (count == 0)
        return false;
    double const width = max - min;
    // An empty, inverted or non-finite window has no pixel scale: nothing to place.
    if (!(width > kSame) || !std::isfinite(width))
        return false;

    // Window.
    double offset = 0.0, scale = 1.0;
    int detail = 0;
    bool inside = false;
    if (!(std::fabs(min) < kSame && std::fabs(max - 1.0) < kSame))
    {
        offset = -min;
        scale = 1.0 / width;
        inside = true;
        detail = width > 0.5 ? 0 : width > 0.25 ? 1 : width > 0.1 ? 2 : 3;
    }

    // Extent along the axis.
    bool const horizontal = orientation == NOrientation::Horizontal;
    int const start = horizontal ? rect.left : 0;
    int const end = horizontal ? rect.right : rect.bottom - rect.top;
    double const extent = double(end - start);
    auto relativeOf = [&](double v) { return (v + offset) * scale; };

    // Measure.
    MeasureContext context(drawer);
    for (ListItem* item : list)
    {
        if (item->level > detail)
            continue;
        if (!params.drawLabels)
        {
            item->size = 0;
            continue;
        }
        if (int(font) != -1 && (item->GetData() == nullptr || item->GetData()->font != font))
            item->Modify().font = font;
        int w = 0, h = 0;
        MeasureLabel(*item, context, w, h);
        item->size = horizontal ? w : h;
    }

    int const firstResult = result.items.GetCount();
    int visible = 0;
    placed.Clear(0, 0);
    gridValues.Clear(0, 0);
    auto emit = [&](ListItem& item, int index) {
        auto* copy = new NAxisRenderer::Item(static_cast<NAxisRenderer::Item const&>(item));
        result.items.Insert(index, copy);
    };
    auto locate = [&](ListItem& item) {
        item.relative = relativeOf(item.value);
        item.position = double(start) + extent * item.relative;
    };

    // The first label starts at its tick, the last ends at its tick; both stay whatever
    // their level and whatever they overlap.
    {
        ListItem& first = *list[0];
        locate(first);
        int const a = Pixel(first.position), b = a + first.size - 1;
        SetInterval(first, a, b);
        placed.Add(&first);
        emit(first, result.items.GetCount());
        if (IsVisible(a, b, start, end))
            ++visible;
    }
    if (count >= 2)
    {
        ListItem& last = *list[count - 1];
        locate(last);
        int const b = Pixel(last.position), a = b - last.size + 1;
        SetInterval(last, a, b);
        int const at = FirstNotBelow(placed, last.position);
        placed.Insert(at, &last);
        emit(last, firstResult + at);
        if (IsVisible(a, b, start, end))
            ++visible;
    }

    // Middle candidates, coarse levels first; within a level the earlier entry wins.
    for (int level = 0; count >= 3 && level <= detail; ++level)
        for (int i = 1; i < count - 1; ++i)
        {
            ListItem& item = *list[i];
            if (item.level != level)
                continue;
            locate(item);
            int const a = Pixel(item.position) - item.size / 2, b = a + item.size - 1;
            SetInterval(item, a, b);
            if (!IsVisible(a, b, start, end))
                continue;
            ++visible;
            // Neighbours: the last placed label below the tick and the one after it,
            // never the last placed label as the previous one.
            int const n = placed.GetCount();
            int previous = FirstNotBelow(placed, item.position) - 1;
            previous = std::clamp(previous, 0, n - 2);
            int const lo = placed[previous]->rect.right + params.spacing;
            int const hi = placed[previous + 1]->rect.left - params.spacing;
            if (a < lo || b > hi)
            {
                if (!inside || (item.relative >= 0.0 && item.relative < 1.0))
                    gridValues.Add(item.value);
                continue;
            }
            int const at = FirstNotBelow(placed, item.position);
            placed.Insert(at, &item);
            // The result holds exactly the placed labels of this call, in the same order.
            emit(item, firstResult + at);
        }

    // The ticks the next zoom step will label show as lines now.
    for (int i = 1; i < count - 1; ++i)
    {
        ListItem& item = *list[i];
        if (item.level != detail + 1)
            continue;
        double const r = relativeOf(item.value);
        if (!inside || (r >= 0.0 && r < 1.0))
            gridValues.Add(item.value);
    }

    // Cross direction, and the flip of a vertical axis (relative 0 at the bottom).
    for (int i = firstResult; i < result.items.GetCount(); ++i)
    {
        NAxisRenderer::Item& item = *result.items[i];
        int const a = item.rect.left, b = item.rect.right;
        if (horizontal)
            item.rect = NRectT<int>(a, rect.top, b, rect.bottom);
        else
        {
            item.position = double(rect.bottom) - item.position;
            item.rect = NRectT<int>(rect.left, rect.bottom - b, rect.right, rect.bottom - a);
        }
    }
    int const oldLines = result.lines.GetCount();
    int const lineCount = oldLines + gridValues.GetCount();
    result.lines.AllocateUp(lineCount);
    for (double const v : gridValues)
    {
        double const along = (v + offset) * scale * extent;
        result.lines.Add(NAxisRenderer::Line{horizontal ? double(start) + along : double(rect.bottom) - along, v});
    }
    placed.Clear(0, 0);
    return width >= 0.2 || visible > 3;
}

void GetNiceSubsteps(int n, int& first, int& second, int& third)
{
    first = second = third = 1;
    if (n < 10)
        return;
    switch (n)
    {
    case 10:
    case 12: first = 2; return;
    case 20:
    case 25: first = 5; return;
    case 50:
        first = 10;
        second = 2;
        return;
    case 60:
    case 100:
        first = 20;
        second = 5;
        return;
    case 180:
        first = 60;
        second = 10;
        third = 2;
        return;
    default: break;
    }
    // 10 never wins over 5; it stays in the list as written.
    static constexpr int kDivisors[] = {5, 10, 6, 8, 4, 9, 3, 2};
    auto firstDivisor = [](int v) {
        for (int const d : kDivisors)
            if (v % d == 0)
                return d;
        return 0;
    };
    int d = firstDivisor(n);
    if (d == 0)
    {
        first = second = third = n;
        return;
    }
    first = n / d;
    d = firstDivisor(first);
    if (d == 0)
    {
        second = third = first;
        return;
    }
    second = first / d;
    d = firstDivisor(second);
    third = d == 0 ? second : second / d;
}
