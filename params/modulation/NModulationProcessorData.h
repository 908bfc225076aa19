#pragma once

#include "params/modulation/NModulationProcessor.h"
#include "params/parameters/NParameterDouble.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueRatio.h"
#include "params/values/NValueScaleT.h"

// The Depth value: −1..1 shown as a signed percentage followed by the
// target's text at full modulation ("{0.2}% , max {1}").
class NValueModulationProcessorDepth : public NValueDouble_TextViaRatio
{
public:
    NValueModulationProcessorDepth(NParameterWithGUI* target_, NModulationProcessor* processor_);
    ~NValueModulationProcessorDepth() override = default;

    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;

    NParameterWithGUI* target;
    NModulationProcessor* processor;
};

using NModulationAmountParameter = NParameterDoubleT<NValueScalePower11T<NValuePercents, 2>, double>;
using NModulationDriftParameter = NParameterDoubleT<NValueScaleSqrT<NValuePercents>, double>;
using NModulationDepthParameter = NParameterDoubleT<NValueModulationProcessorDepth, double>;

// The slots and the processor's own parameters.
class NModulationProcessorData
{
public:
    // One slot: a source, its shaping and its weight.
    class Item
    {
    public:
        Item();
        Item(Item const&) = delete;
        Item& operator=(Item const&) = delete;
        ~Item();

        // Audio thread; no allocation, never waits (a busy curve is
        // evaluated as last brought up to date).
        double TransformValue(double t);
        void TransformValues(float* dst, float const* src, int n);
        // Main thread; allocates. Makes the identity curve and its evaluator
        // when the slot has none.
        void CreateTransformation();
        // Main thread. Back to the cleared state; deletes the curve.
        void Clear();

        int32_t source = -1;
        bool invert = false;
        int32_t op = NModulationProcessorOp::kMul;
        NModulationAmountParameter amount;
        bool transformationEnabled = false;
        NLock lock;
        NEnvelope* transformation = nullptr;
        NEnvelopeComputer* evaluator = nullptr;

    private:
        // Brings the evaluator up to date when the lock is free; false
        // without a usable evaluator.
        bool Refresh();
    };

    NModulationProcessorData(NParameterWithGUI* target, NModulationProcessor* processor);
    NModulationProcessorData(NModulationProcessorData const&) = delete;
    NModulationProcessorData& operator=(NModulationProcessorData const&) = delete;
    ~NModulationProcessorData() = default;

    Item rows[NModulationProcessor::kRows][NModulationProcessor::kSlots];
    bool UpAndDown[NModulationProcessor::kRows] = {false, false, false, false};
    NModulationDepthParameter Depth;
    NModulationDriftParameter AnalogDrift;
};

template <class P>
void NModulationProcessor::AddParametersToPlugin(P& host, NStringT<60> const& group)
{
    host.AddParameter(data->Depth, group);
    host.AddParameter(data->AnalogDrift, group);
    for (int r = 0; r < kRows; ++r)
        for (int i = 0; i < kSlots; ++i)
            host.AddParameter(data->rows[r][i].amount, group);
}
