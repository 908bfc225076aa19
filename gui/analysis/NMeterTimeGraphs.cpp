/*
 * Draws a meter's history as a single curve or as a band between two curves, and marks a column
 * with a fading strip. Before each paint, PreparePainting fetches the source's buffers under the
 * container's lock, points the array graph at them and lets it prepare. The graphs refer to lists
 * held by the time graph object, so that object has to outlive their use in the editor. Colours
 * come from the time graph's settings, adapted to a reference colour when the container's GUI
 * supplies one.
 */
#include "gui/analysis/NMeterTimeGraphs.h"

#include <algorithm>

#include "base/core/NLockerT.h"
#include "graphics/NDrawer.h"
#include "gui/graphs/framework/NGraphEditor.h"

// Scales the three channels so that the largest reaches a target, keeping their proportions and
// the alpha. With (200, 100, 50) a reference peaking at 230 gives (230, 115, 57). A reference
// peaking below 128 gives (128, 64, 32), and leaves a colour whose largest channel is at most 127
// unchanged.
NColor NAdaptTimeGraphColor(NColor colour, NColor reference) noexcept
{
    int const cmax = std::max({int(colour.r), int(colour.g), int(colour.b)});
    // Black has no proportions to keep, and cmax is the divisor below.
    if (cmax == 0)
        return colour;
    int const kmax = std::max({int(reference.r), int(reference.g), int(reference.b)});
    int const target = kmax < 128 ? (cmax <= 127 ? cmax : 128) : kmax;
    // No channel exceeds cmax, so no result exceeds the target and each fits a byte.
    colour.r = uint8_t(int(colour.r) * target / cmax);
    colour.g = uint8_t(int(colour.g) * target / cmax);
    colour.b = uint8_t(int(colour.b) * target / cmax);
    return colour;
}

namespace
{
// The look of an array graph from a time graph's settings and its container's.
void ApplyVisualProperties(NMeters::NTimeGraph& timeGraph, NArrayGraphFromListWithCopyT<float>& target)
{
    NMeters* const container = timeGraph.container;
    // A disabled container only hides the graph; its other properties keep their last values.
    if (container != nullptr && !container->Enabled)
    {
        target.SetFlag(NGraph::kVisible, false);
        return;
    }
    NColor c = timeGraph.color;
    NColor reference;
    if (container != nullptr && container->gui != nullptr && container->gui->GetReferenceColor(reference))
        c = NAdaptTimeGraphColor(c, reference);
    target.SetFlag(NGraph::kVisible, timeGraph.visible && timeGraph.available);
    target.AlphaFactor = timeGraph.alpha;
    target.OwnColor = c;
    target.fillAlpha = timeGraph.fillAlpha;
    target.lineAlpha = timeGraph.lineAlpha;
    target.lineWidth = timeGraph.lineWidth;
    // Sizes below 1 switch the dots off altogether.
    target.dotAlpha = timeGraph.pointSize >= 1 ? 1.0f : 0.0f;
    target.dotSize = timeGraph.pointSize;
    // Levels fill upwards from silence, gain reduction downwards from the top.
    auto const* const single = dynamic_cast<NMeters::NSourceSingleValue const*>(timeGraph.source);
    target.fillBase = single != nullptr ? double(single->floor) : 0.0;
}

// The container's lock, taken waiting on the main thread: the audio thread only tries it, so
// a resize never frees a buffer it writes.
NSynchronizer* LockOf(NMeters::NTimeGraph const& timeGraph)
{
    return timeGraph.container != nullptr ? timeGraph.container->lock : nullptr;
}

// In front of the others: painted first, under the guides and the marker.
void AddInFront(NGraphEditor& editor, NGraph& graph)
{
    editor.AddGraph(graph, 0);
    // Moves the graph to the front and shifts those before it by one: A, B, G becomes G, A, B. Of
    // two graphs added this way, the later one is painted first.
    auto const at = std::find(editor.Graphs.begin(), editor.Graphs.end(), &graph);
    if (at != editor.Graphs.end())
        std::rotate(editor.Graphs.begin(), at, at + 1);
}
} // namespace

NMeters::NTimeGraphSingle::NTimeGraphSingle(NStringT<60> const& graphName) : NTimeGraph(graphName)
{
    graph.Name = graphName;
}

NMeters::NTimeGraphSingle::~NTimeGraphSingle() = default;

void NMeters::NTimeGraphSingle::InitializeGUI()
{
    SetGraphVisualProperties(graph);
}

void NMeters::NTimeGraphSingle::CreateTimeGraphs(NGraphEditor* editor)
{
    // Also done without an editor, so the graph has its source in either case.
    graph.source = &list;
    graph.sourceStart = start;
    if (editor != nullptr)
        AddInFront(*editor, graph);
}

void NMeters::NTimeGraphSingle::PreparePainting(int width)
{
    {
        // The block keeps the lock to the access to the source; the graph's own preparation runs
        // after it is released.
        NLockerT<1> const locked(LockOf(*this), true, 1);
        if (source != nullptr)
        {
            source->PrepareTimeGraphs(width);
            source->GetTimeBuffer(list, start);
        }
        else
            list.Clear();
    }
    graph.source = &list;
    // Handed over again at each paint, because the start belongs to the buffer just fetched.
    graph.sourceStart = start;
    graph.PreparePainting();
}

void NMeters::NTimeGraphSingle::SetGraphVisualProperties(NArrayGraphFromListWithCopyT<float>& target)
{
    ApplyVisualProperties(*this, target);
}

NMeters::NTimeGraphInterval::NTimeGraphInterval(NStringT<60> const& graphName) : NTimeGraph(graphName)
{
    graph.Name = graphName;
}

NMeters::NTimeGraphInterval::~NTimeGraphInterval() = default;

void NMeters::NTimeGraphInterval::InitializeGUI()
{
    SetGraphVisualProperties(graph);
}

void NMeters::NTimeGraphInterval::CreateTimeGraphs(NGraphEditor* editor)
{
    // The array graph fills between its first curve and the second, drawn below it.
    graph.source = &upperList;
    graph.sourceStart = upperStart;
    graph.source2 = &list;
    graph.source2Start = start;
    // Tells the graph to use source2 as well; channel 1 is the first curve and channel 0 the
    // second.
    graph.graphFlags |= NArrayGraphFromListWithCopyT<float>::kTwoCurves;
    if (editor != nullptr)
        AddInFront(*editor, graph);
}

void NMeters::NTimeGraphInterval::PreparePainting(int width)
{
    {
        // Both channels are fetched under one lock, so the two curves belong to the same state of
        // the source.
        NLockerT<1> const locked(LockOf(*this), true, 1);
        if (source != nullptr)
        {
            source->PrepareTimeGraphs(width);
            source->GetChannelTimeBuffer(0, list, start);
            source->GetChannelTimeBuffer(1, upperList, upperStart);
        }
        else
        {
            list.Clear();
            upperList.Clear();
        }
    }
    graph.source = &upperList;
    graph.sourceStart = upperStart;
    graph.source2 = &list;
    graph.source2Start = start;
    graph.PreparePainting();
}

void NMeters::NTimeGraphInterval::SetGraphVisualProperties(NArrayGraphFromListWithCopyT<float>& target)
{
    ApplyVisualProperties(*this, target);
}

NMeters::TimeGraphPosGraphType::TimeGraphPosGraphType()
{
    StdColor = NStdColor::Enum(1);
    // Alpha 0 means no colour of its own: Paint then takes the standard colour.
    OwnColor = NColor(255, 255, 255, 0);
    AlphaFactor = 1.0f;
}

void NMeters::TimeGraphPosGraphType::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    NColor const s = drawer.GetColor(StdColor);
    NColor colour = s;
    int a = 0;
    if (OwnColor.a == 0)
        a = std::clamp(int(AlphaFactor * float(s.a)), 0, 255);
    else
    {
        int const x = std::clamp(int(AlphaFactor * float(OwnColor.a)), 0, 255);
        colour = OwnColor;
        // Scales the style's alpha by the own one. The + 1 lets x = 255 keep it whole; a style
        // alpha of 255 with x = 128 gives 255 * 129 / 256 = 128.
        a = (int(s.a) * (x + 1)) / 256;
    }
    a = std::max(1, a);
    NRectT<int> const field = graphEditor.FieldRect;
    NClipRect const clip(drawer, field, 1);
    if (clip.IsEmpty())
        return;
    // The column counts from the left edge of the field.
    int const x = column + field.left;
    int const w = drawer.ConvertStandardX(5);
    // The same colour at alpha 0, so the gradient changes in opacity and not in hue.
    NColor clear = colour;
    clear.a = 0;
    NColor shadow = colour;
    // Just under half the opacity: a = 255 gives 120.
    shadow.a = uint8_t((a + 1) * 120 / 256);
    // The strip lies to the left of the column and is strongest at the column itself.
    drawer.FillRectangleGradient(NRectT<int>(x - w, field.top, x, field.bottom), clear, shadow,
                                 NOrientation::Horizontal, NColorOp::AlphaBlend);
}
