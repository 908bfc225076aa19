/*
 * Provides a controllable modulation source and a fixture that joins sources, a manager, one voice
 * and a target parameter into a working modulation setup. The fixture's constructor makes the
 * voice ready to use; tests then call Row and Drift, which write straight into the processor's
 * data, and read results through P. Sources can be changed at any time afterwards, because the
 * tests hold them through the fixture.
 */
#pragma once

#include <memory>
#include <vector>

#include "params/modulation/NModulationProcessorData.h"
#include "tests/params/parameters/NParameterTestSupport.h"
#include "tests/params/values/NValueTestSupport.h"

// A source of a settable value; constant in the block unless told otherwise.
// Its stream is a per-voice ramp that continues across blocks when ramp is set.
class NTestSource : public NModulationSource
{
public:
    explicit NTestSource(char const* name_, double value_ = 0.5) : NModulationSource(NStringT<60>(name_)), value(value_)
    {
        flags = kConstant;
    }
    // Reads the flag on each call, so a test can switch between the constant and the streamed path
    // by clearing flags.
    bool IsConstantInBlock(NVoiceInfo&, void*, int) override { return (flags & kConstant) != 0; }
    bool NeedsOwnStream(NVoiceInfo&, NParameter*, int, int) override { return ownStream; }
    // Ignores the position and the ramp setting, so a ramping source ramps only in its stream.
    double GetSourceValue(NVoiceInfo&, void*, NParameter*, int, bool) override { return value; }
    void FillStream(NVoiceInfo&, void*, NParameter*, float* out, int n) override
    {
        ++fills;
        for (int i = 0; i < n; ++i)
        {
            // The ramp runs from 0 to 0.999 and starts again every 1000 samples: position 1250
            // gives 0.25. Position is not reset between calls, which makes the stream independent
            // of how a run is split.
            out[i] = ramp ? float((position % 1000) * 0.001) : float(value);
            ++position;
        }
    }
    double value;
    bool ramp = false;
    bool ownStream = false;
    int fills = 0;
    long long position = 0;
};

// A manager with named sources, one prepared voice and a target parameter
// carrying a real processor.
struct NModulationFixture
{
    NModulationManager manager;
    // Held through pointers because the manager is given references, and the objects must not move
    // when the vector grows.
    std::vector<std::unique_ptr<NTestSource>> sources;
    NModulationManagerVoice voiceRecords;
    // Takes the address of voiceRecords, which therefore has to be declared before it. The last
    // value seeds the voice's random state, and the drift test repeats it.
    NVoiceInfo voice{0, 0, 0.0, &voiceRecords, 42};
    NParameterDoubleT<NTestLinearValue> target{0.0, 1.0, 0.5};

    explicit NModulationFixture(std::vector<char const*> names = {"Env 1", "LFO 1", "Velocity"})
    {
        for (char const* n : names)
        {
            sources.push_back(std::make_unique<NTestSource>(n));
            manager.AddSource(*sources.back());
        }
        manager.sampleRate = 48000.0;
        voice.modulationVoice->Prepare(int(names.size()), 1024);
        // Activates each source for this voice before the first block begins.
        for (int i = 0; i < int(names.size()); ++i)
            voice.modulationVoice->SetSourceActive(i, true);
        voice.modulationVoice->BeginBlock(64);
        // The name is set before modulation is enabled; the processor's own parameters carry it in
        // their names.
        target.SetD(nullptr, "Cutoff", "Cutoff", "");
        target.EnableModulation(manager);
    }
    NModulationProcessor& P() { return *target.modulationProcessor; }
    NModulationProcessorData::Item& Slot(int r, int i) { return P().data->rows[r][i]; }
    // One row of the given slots (source, amount), Depth 1.
    void Row(int r, std::vector<std::pair<int, double>> const& slots)
    {
        // Keeps the slot counts of the other rows and never lowers the row count, so Row(0)
        // followed by Row(1) leaves both in place. The index r has to be 0 to 3.
        int counts[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; ++k)
            counts[k] = P().GetItemCount(k);
        counts[r] = int(slots.size());
        P().SetCounts(r + 1 > P().GetRowCount() ? r + 1 : P().GetRowCount(), counts);
        for (int i = 0; i < int(slots.size()); ++i)
        {
            Slot(r, i).source = slots[i].first;
            *Slot(r, i).amount.processing = slots[i].second;
            *Slot(r, i).amount.value.value = slots[i].second;
        }
        *P().data->Depth.processing = 1.0;
    }
    // Turns the manager's drift on as well, so a test that wants it off must clear the switch
    // afterwards.
    void Drift(double amount, double global = 1.0, double rate = 0.0)
    {
        manager.analogDriftOn = true;
        manager.analogDriftAmount = global;
        manager.analogDriftRate = rate;
        *P().data->AnalogDrift.processing = amount;
    }
};
