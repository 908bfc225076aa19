/*
 * Turns a held left press on the equaliser's field into listening to one region. The press and
 * later moves pass through Update, which maps the pointer to a frequency and a width, writes them
 * under the equaliser's lock and marks the design as due. The release clears the listening state
 * and designs the bands again at once. The equaliser's autoListen field is the drag state for
 * Event and Paint alike, so moves and releases without an accepted press fall through to the other
 * graphs.
 */
#include "gui/graphs/modules/NAutoListenGraph.h"

#include <cmath>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/strings/NUnitText.h"
#include "dsp/eq/NEqualizerBase.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/modules/NEqualizerBandGraphType.h"

namespace
{
constexpr uint16_t kRubberBand = 1u << 14;

// A view fraction at most 1, and 0 unless above 0 (NaN included).
double Fraction(double f)
{
    f = f < 1.0 ? f : 1.0;
    return f > 0.0 ? f : 0.0;
}

bool Inside(NRectT<int> const& r, int x, int y)
{
    // All four edges count as inside, so a press at x == r.right is still taken.
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}
} // namespace

void NAutoListenGraph::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    // The display may be absent or of another type; the cast then gives null and no option is
    // touched. A change of the auto-listen option reaches the band graph with the next paint of
    // this graph.
    if (auto* const bandGraph = dynamic_cast<NEqualizerBandGraphType*>(equalizer.attachedDisplay))
        bandGraph->pointOptions = equalizer.autoListenEnabled ? uint16_t(bandGraph->pointOptions & ~kRubberBand)
                                                              : uint16_t(bandGraph->pointOptions | kRubberBand);
    if (!equalizer.autoListen)
        return;
    NStringT<60> text = NFREQUENCYTOSTRING(equalizer.autoListenFrequency);
    text << "\n" << NFREQUENCYTOSTRINGASNOTEWITHCENTS(equalizer.autoListenFrequency);
    graphEditor.PaintCursorText(drawer, text, NColor(0, 0, 0, 0));
}

int NAutoListenGraph::Event(NGraphEditor& graphEditor, NSystemEventParams const& event)
{
    int const x = event.x - graphEditor.originInWindow.x;
    int const y = event.y - graphEditor.originInWindow.y;
    switch (event.type)
    {
    case NSystemEventParams::kLeftDown:
        if (!Inside(graphEditor.clientRect, x, y))
            return 0;
        // With the option off a plain press is left to the other graphs, and only Shift lets it
        // start listening.
        if (!equalizer.autoListenEnabled && (event.flags & NSystemEvent::kShift) == 0)
            return 0;
        Update(graphEditor, x, y);
        return 1;
    case NSystemEventParams::kMouseMove:
        if (!equalizer.autoListen)
            return 0;
        Update(graphEditor, x, y);
        return 1;
    case NSystemEventParams::kLeftUp:
        if (!equalizer.autoListen)
            return 0;
        try
        {
            NLockerT<1> lock(equalizer.synchronizer, true, 1);
            // Cleared before Initialize, so that the design made there already sees listening as
            // over. Both steps share one lock, which keeps processing from designing between them.
            equalizer.autoListen = false;
            // The bands come back at once, not with the next paint or block.
            equalizer.Initialize();
        }
        catch (NException const& e)
        {
            NFATALEXCEPTION(e.message);
        }
        graphEditor.Invalidate();
        return 1;
    default: return 0;
    }
}

void NAutoListenGraph::Update(NGraphEditor& graphEditor, int x, int y)
{
    NRectT<int> const f = graphEditor.FieldRect;
    double const x0 = graphEditor.ViewMinX.Get(), x1 = graphEditor.ViewMaxX.Get();
    double const y0 = graphEditor.ViewMinY.Get(), y1 = graphEditor.ViewMaxY.Get();
    // The pixel offset is scaled by the visible range, so a zoomed view still gives a fraction of
    // the whole axis: with a view of 0.25 .. 0.75 and the pointer in mid-field, 0.25 + 0.5 * 0.5 =
    // 0.5. A drag may leave the field, hence the clamp.
    double const fx = Fraction(x0 + (x1 - x0) * double(x - f.left) / double(f.right - f.left));
    // Measured up from the bottom edge, because pixel rows grow downwards while the fraction grows
    // upwards.
    double const fy = Fraction(y0 + (y1 - y0) * double(f.bottom - y) / double(f.bottom - f.top));
    try
    {
        // The design reads these on the processing thread, under the same lock.
        NLockerT<1> lock(equalizer.synchronizer, true, 1);
        // The three fields change under one lock, so no design pairs a new frequency with an old
        // width. A fraction fx of 0.5 gives 20 * sqrt(1000), about 632 Hz.
        equalizer.autoListen = true;
        // 20 Hz times 1000 to the fraction: the three decades of the band graph.
        equalizer.autoListenFrequency = std::exp(fx * std::log(1000.0) + std::log(20.0));
        equalizer.autoListenWidth = fy;
    }
    catch (NException const& e)
    {
        NFATALEXCEPTION(e.message);
    }
    equalizer.needsInitialize = true;
    graphEditor.Invalidate();
}
