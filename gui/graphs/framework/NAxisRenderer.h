#pragma once

// Axis labelling: a renderer turns the visible window of an axis (on the axis's relative
// scale, 0 the start and 1 the end of the whole axis) into labels with their rectangles
// and unlabelled grid lines. The list renderer does it over candidate ticks with levels of
// detail: coarse ticks first, finer ones only where there is room and only when the
// window is narrow enough. GUI thread.

#include <cstdint>

#include "base/core/NListT.h"
#include "base/core/NRectT.h"
#include "base/keywords/NControlKeywords.h"
#include "base/locks/NLock.h"
#include "graphics/NDrawer.h"
#include "params/values/NContent.h"

class NAxisRenderer
{
public:
    // One label of a result: its content, where it stands and where it is painted.
    class Item : public NContent
    {
    public:
        Item() noexcept = default;
        explicit Item(NContent const& content) : NContent(content) {}

        // Pixel place of the tick along the axis.
        double position = 0.0;
        // The tick on the axis's relative scale.
        double value = 0.0;
        // The tick's place within the visible window.
        double relative = 0.0;
        // Extent along the axis in pixels; 0 when labels are not measured.
        int32_t size = 0;
        NRectT<int> rect{0, 0, -1, -1};
    };

    // A grid line without a label.
    struct Line
    {
        double position;
        double value;
    };

    // What Process appends to. Meant to be empty when handed over; lives for one paint.
    class Result
    {
    public:
        Result() noexcept = default;
        Result(Result const&) = delete;
        Result& operator=(Result const&) = delete;
        // Lines first, then the items.
        ~Result() { lines.Clear(); }

        // Ascending in position as computed along the axis (a vertical axis is flipped
        // at the end, so there they descend in pixels).
        NListT<Item, NItemType::Owned, 0, 0> items;
        NListT<Line, NItemType::Value, 0, 0> lines;
    };

    struct Params
    {
        // The least gap in pixels between neighbouring labels.
        int32_t spacing = 4;
        // False: labels are not measured and have size 0.
        bool drawLabels = true;
    };

    // GUI thread. rect is the strip the labels go in; min and max the visible window on the
    // relative scale; font the font labels are measured in, -1 to keep each label's own.
    // Orientation 1 is horizontal, anything else vertical. False: the labels do not
    // describe the axis well enough and the caller labels it itself.
    virtual bool Process(NDrawer& drawer, NRectT<int> const& rect, NOrientation::Enum orientation,
                         NAxisRenderer::Result& result, NAxisRenderer::Params& params, double min, double max,
                         NStdFont::Enum font) = 0;

protected:
    NAxisRenderer() noexcept = default;
    // Not virtual: a renderer is destroyed through its own type.
    ~NAxisRenderer() = default;
};

// A renderer over a list of candidate ticks. The kinds fill the list once; owners with
// their own ticks use Clear and Add.
class NAxisRendererList : public NAxisRenderer
{
public:
    // A candidate tick. Position, relative, size and rect are rewritten by every Process.
    class ListItem : public NAxisRenderer::Item
    {
    public:
        // Takes a new reference to the content.
        ListItem(double tickValue, NContent const& content, char tickLevel);

        // 0: always a label candidate; 1 to 3: only in a narrow enough window; above 3
        // never labelled (a tick one level finer than the window's still shows as a line).
        int8_t level = 0;

        // What the label was last measured with: text contents are measured again only
        // when their text, font, borders or the font object behind them changed.
        struct Measured
        {
            bool valid = false;
            uint16_t flags = 0;
            int32_t contentFont = 0;
            int16_t borderX = 0, borderY = 0;
            int32_t metricX = 0, metricY = 0;
            void const* font = nullptr;
            void const* processor = nullptr;
            double processorSize = 0.0;
            int32_t lineHeight = 0, characterSpacing = 0;
            bool uppercase = false;
            NStringT<60> text;
            int32_t width = 0, height = 0;
        } measured;
    };

    NAxisRendererList() noexcept = default;
    NAxisRendererList(NAxisRendererList const&) = delete;
    NAxisRendererList& operator=(NAxisRendererList const&) = delete;
    // Virtual so that owners may delete any kind through the list type.
    virtual ~NAxisRendererList() = default;

    // GUI thread; allocates. Appends a tick of level 0; takes the lock.
    void Add(double value, NContent const& content);
    // GUI thread. Deletes every tick and frees the storage; takes the lock.
    void Clear();

    bool Process(NDrawer& drawer, NRectT<int> const& rect, NOrientation::Enum orientation,
                 NAxisRenderer::Result& result, NAxisRenderer::Params& params, double min, double max,
                 NStdFont::Enum font) override;

    // The framework's recursive lock: every fill and every Process holds it.
    NLock lock;
    NListT<ListItem, NItemType::Owned, 0, 0> list;

private:
    // Reused between calls so that a repaint allocates only for its result.
    NListT<ListItem, NItemType::Borrowed, 0, 0> placed;
    NListT<double, NItemType::Value, 0, 0> gridValues;
};

// Three nested tick spacings over a span of n units: the first divides n, the second the
// first, the third the second. Any thread; no allocation.
void GetNiceSubsteps(int n, int& first, int& second, int& third);
