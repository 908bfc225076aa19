#pragma once

// A graph that shows an audio buffer as a picture, its waveform or its spectrogram, drawn
// once into a bitmap of the graph area's size and rebuilt only after a zoom or a change of
// the area. GUI thread.

#include <cstdint>

#include "audio/NAudioBuffer.h"
#include "graphics/NAudioBufferBitmap.h"
#include "graphics/NBitmap.h"
#include "gui/graphs/framework/NGraph.h"

class NAudioImageGraph : public NGraph
{
public:
    static constexpr uint8_t kTransposed = 0x01;
    static constexpr uint8_t kRebuild = 0x02;
    static constexpr uint8_t kSpectrogram = 0x04;
    static constexpr uint8_t kShowLength = 0x08;

    NAudioImageGraph();
    ~NAudioImageGraph() override;

    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;
    void Zoomed(NGraphEditor& graphEditor) override;
    void ActualiseBitmap(NGraphEditor& graphEditor, NDrawer& drawer);

    NAudioBuffer* buffer = nullptr;
    NBitmap bitmap;
    NBitmap* drawnBitmap = &bitmap;
    uint8_t imageFlags = kRebuild;
    double spectrogramLevels[2] = {-140.0, 0.0};
    int32_t font = 4;
    NAudioBuffer::BitmapTransformation::Enum transformation = NAudioBuffer::BitmapTransformation::None;
    int32_t channel = -1;
    NAudioBufferSpectrumBitmapGenerator generator;
};
