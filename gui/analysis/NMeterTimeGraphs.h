#pragma once

#include "audio/NLineGraphHorizontaldBLR1.h"
#include "audio/NMeters.h"
#include "gui/graphs/framework/NArrayGraphT.h"
#include "gui/graphs/framework/NGraph.h"
#include "gui/graphs/framework/NLineGraphHorizontal.h"

// A time graph's colour brought to the brightness of the reference's: dimmed to a brightest
// channel of at most 128 on a dark reference, raised or lowered to the reference's brightest
// channel on a light one. Alpha kept.
NColor NAdaptTimeGraphColor(NColor colour, NColor reference) noexcept;

// A time graph over a source's time buffer: one pixel column per pixel of the buffer. Main
// thread; painting copies the buffer under the container's lock.
class NMeters::NTimeGraphSingle : public NMeters::NTimeGraph
{
public:
    explicit NTimeGraphSingle(NStringT<60> const& graphName);
    ~NTimeGraphSingle() override;
    void InitializeGUI() override;
    void CreateTimeGraphs(NGraphEditor* editor) override;
    void PreparePainting(int width) override;
    // The look of the own graph from the time graph's settings and the container's.
    void SetGraphVisualProperties(NArrayGraphFromListWithCopyT<float>& target);

    NArrayGraphFromListWithCopyT<float> graph;
    FloatList list;
    int32_t start = 0;
};

// The band between the source's lower and upper buffers.
class NMeters::NTimeGraphInterval : public NMeters::NTimeGraph
{
public:
    explicit NTimeGraphInterval(NStringT<60> const& graphName);
    ~NTimeGraphInterval() override;
    void InitializeGUI() override;
    void CreateTimeGraphs(NGraphEditor* editor) override;
    void PreparePainting(int width) override;
    void SetGraphVisualProperties(NArrayGraphFromListWithCopyT<float>& target);

    NArrayGraphFromListWithCopyT<float> graph;
    FloatList list, upperList;
    int32_t start = 0, upperStart = 0;
};

// The soft shadow that ends at a static graph's write position.
class NMeters::TimeGraphPosGraphType : public NGraph
{
public:
    TimeGraphPosGraphType();
    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;

    // Pixel column in the field.
    int32_t column = 0;
};

// The line layer of a dB line record on the 80 dB meter scale.
class NLineGraphHorizontaldBLR1::Layer : public NLineGraphHorizontal
{
public:
    double PutValueInto01(double lineValue) override { return NLineGraphHorizontaldBLR1::PutValueInto01(lineValue); }
    double GetValueFrom01(double position) override { return NLineGraphHorizontaldBLR1::GetValueFrom01(position); }
};
