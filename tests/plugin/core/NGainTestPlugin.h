#pragma once

#include <cmath>

#include "params/parameters/NParameterDouble.h"
#include "params/values/NValueNumber.h"
#include "plugin/core/NAudioPlugin.h"

// A deterministic plug-in for host tests: out = in * "Gain" (its 0..1 ratio
// as scheduled), plus 1 at the first sample of any sub-block in which a
// note-on arrived. Records the block's beat position and first samples.
class NGainTestPlugin : public NAudioPlugin
{
public:
    class NUnitValue : public NValueNumber<double, double, 0, 0>
    {
    public:
        NUnitValue() : NValueNumber(NTypeStorage<double, double>(0.5), 0.0, 1.0) {}
    };

    NGainTestPlugin()
    {
        InitializePluginID(NStringT<60>("Gain Test"), NStringT<60>());
        gain.SetD(this, "Gain", "Gain", "Output gain");
        offset.SetD(this, "Offset", "Offset", "Constant added");
        // Points take effect at their sample, not at the block's start.
        gain.SetFlag(NParameterFlags::SubBlockAutomation, true);
        offset.SetFlag(NParameterFlags::SubBlockAutomation, true);
        keepsParameterOrder = true;
    }
    ~NGainTestPlugin() override { Clear(); }

    int GetLatency() override { return latency; }
    void SetupBasicPlugin() override
    {
        ++setups;
        NAudioPlugin::SetupBasicPlugin();
    }
    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        lastBeat = midiState.songPosition;
        lastFirstInput = in[0] != nullptr ? in[0][0] : 0.0f;
        double const g = gain.GetParameterProcessing();
        double const o = offset.GetParameterProcessing() - 0.5;
        for (int c = 0; c < channelCount; ++c)
            for (int i = 0; i < n; ++i)
                out[c][i] = float(double(in[c][i]) * g + o);
        if (notePending && n > 0)
            for (int c = 0; c < channelCount; ++c)
                out[c][0] += 1.0f;
        notePending = false;
    }
    void ProcessNotePerformCore(NMIDINoteParams& note, char origin) override
    {
        if (note.noteOn && note.velocity > 0.0)
        {
            notePending = true;
            ++notesOn;
        }
        NAudioPlugin::ProcessNotePerformCore(note, origin);
    }

    NParameterDoubleT<NUnitValue> gain;
    NParameterDoubleT<NUnitValue> offset;
    int latency = 0;
    int setups = 0;
    int notesOn = 0;
    bool notePending = false;
    double lastBeat = 0.0;
    float lastFirstInput = 0.0f;
};
