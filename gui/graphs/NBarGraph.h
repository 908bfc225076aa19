#pragma once

// Bars over an array of values, drawn and edited with the mouse: one template for the
// oscillator's harmonic levels and phases and for the step sequencer's steps. The base
// supplies the data (values and count) and what differs between the instances. GUI thread.

#include <cstdint>

#include "base/core/NVector2DT.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "graphics/NAlphaMask.h"
#include "gui/graphs/NGraphWithRanges.h"

class NDrawer;
class NGraphEditor;
class NCursor;
struct NSystemEventParams;

// Values and count that belong to the owner.
template <class T>
class NBarGraphArrayWithCountBase : public NGraphWithRanges<NGraphWithRangesBase>
{
public:
    T* values = nullptr;
    int32_t* count = nullptr;
};

// Highlights and labels the octave bars.
template <class Base>
class NBarGraphHarmonicsBaseT : public Base
{
};

template <class Base>
class NBarGraph : public Base
{
public:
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

    NBarGraph() = default;
    ~NBarGraph() override = default;

    void Paint(NGraphEditor&, NDrawer&) override {}
    int Event(NGraphEditor&, NSystemEventParams const&) override { return 0; }
    int GetCursor(NGraphEditor&, NVector2DT<int>, NCursor**) override { return 0; }
    // Writes the default value into the bar, announces it and repaints.
    void Default(NGraphEditor&, int) {}

    double valueMin = 0.0;
    double valueMax = 1.0;
    double defaultValue = 0.0;
    int32_t steps = 0;
    int32_t barColor = 1;
    int32_t accentColor = 4;
    uint8_t barAlpha = 220;
    PointerState pointers[16];
    NVector2DT<int> lastPos;
    NEvent<NOnItemParams<int>, NHandlerNoAdditionals> OnChange;
    // Bit 0: bars along the horizontal axis; bit 1: one alpha for every bar.
    uint32_t barFlags = 0;
};

using NHarmonicsBarGraph = NBarGraph<NBarGraphHarmonicsBaseT<NBarGraphArrayWithCountBase<float> > >;
