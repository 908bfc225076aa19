/*
 * Provides a plug-in whose output can be predicted sample by sample, a loop that feeds whole
 * signals through Full_Process, and a scope object that restores two global switches. The
 * constructor sets rate, channels, block size and latency, then initialises, chooses the
 * oversampling factor and calls Setup. ProcessBasicPlugin then handles each sub-block and fills
 * logs that a test reads directly. Filter and delay state carry over between calls, so a signal
 * cut into blocks stays continuous.
 */
#pragma once

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterFlags.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginGlobalSwitches.h"
#include "tests/plugin/core/NPluginTestSupport.h"

// A test plug-in for the block pipeline: passes its input through a delay of
// its own latency (in processing samples), optionally through a one-pole
// filter, scaled by "Level"; records every sub-block it sees. Fixed storage so
// block time allocates nothing.
class NPipePlugin : public NAudioPlugin
{
public:
    enum Mode
    {
        PassThrough,
        OnePole,
        Record,
        WriteSpecials,
    };

    // Default member values are in place before this body runs, so what is assigned here stands.
    // The delay, position and state arrays have eight entries, which limits channels to 8.
    NPipePlugin(double rate, int factor, int ownLatency = 0, int tail = 0, int channels = 2)
    {
        sampleRate = rate;
        channelCount = channels;
        hostMaxBlockSize = 512;
        latency = ownLatency;
        tailSamples = tail;
        level.SetD(this, "Level", "Level", "Output level");
        level.SetFlag(NParameterFlags::SubBlockAutomation, true);
        smooth.SetD(this, "Smooth", "Smooth", "Unswitched level");
        InitializePlugin();
        SetOversamplingFactor(factor);
        Setup();
        for (auto& d : delay)
            d.assign(size_t(ownLatency > 0 ? ownLatency : 1), 0.0f);
        recording.reserve(1 << 20);
    }
    ~NPipePlugin() override { Clear(); }

    int GetLatency() override { return latency; }
    int GetTailSamples() override { return tailSamples; }
    int GetSilenceDetectionSamples() override { return tailSamples; }
    void ProcessSpace(int) override { ++spaceCalls; }
    void ProcessMIDIEvent(int offset, uint8_t const* bytes) override
    {
        if (midiCount < kLog)
            midiLog[midiCount++] = {offset, bytes[0], bytes[1], bytes[2]};
    }

    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        // Entries past kLog are dropped, while minimumN below still follows every call.
        if (subCount < kLog)
            subBlocks[subCount++] = {n, *level.processing, *smooth.processing};
        if (n < minimumN)
            minimumN = n;
        float const g = float(*level.processing);
        for (int c = 0; c < channelCount; ++c)
        {
            for (int i = 0; i < n; ++i)
            {
                float x = in[c][i];
                // Stopping at the reserved capacity keeps push_back from reallocating during
                // processing.
                if (mode == Record && c == 0 && recording.size() < recording.capacity())
                    recording.push_back(x);
                if (mode == OnePole)
                {
                    state[c] += 0.1f * (x - state[c]);
                    x = state[c];
                }
                if (latency > 0)
                {
                    std::vector<float>& d = delay[c];
                    // The old sample is read before the new one replaces it, so a sample comes out
                    // exactly latency samples later: with latency 3 the index runs 0, 1, 2, 0, and
                    // what was written at 0 returns on the fourth pass.
                    float const y = d[size_t(position[c])];
                    d[size_t(position[c])] = x;
                    position[c] = (position[c] + 1) % latency;
                    x = y;
                }
                out[c][i] = x * g;
            }
        }
        // Written after the gain loop, so the level does not scale these values.
        if (mode == WriteSpecials && n > 0)
        {
            out[0][0] = std::nanf("");
            if (channelCount > 1)
                out[1][0] = INFINITY;
            if (channelCount > 1 && n > 1)
                out[1][1] = 2e5f;
        }
        // Replaces what the loop wrote to the first output; the index runs on across calls, so the
        // generated signal continues from block to block.
        if (mode == Record)
            for (int i = 0; i < n; ++i)
                out[0][i] = generated(generatedIndex++);
    }

    struct SubBlock
    {
        int n;
        double level;
        double smooth;
    };
    struct MIDI
    {
        int offset;
        uint8_t status, data1, data2;
    };
    static constexpr int kLog = 4096;
    SubBlock subBlocks[kLog];
    int subCount = 0;
    MIDI midiLog[kLog];
    int midiCount = 0;
    int minimumN = 1 << 30;
    int spaceCalls = 0;
    Mode mode = PassThrough;
    std::vector<float> recording;
    // What Record mode writes to the first output at the high rate.
    std::function<float(int64_t)> generated = [](int64_t) { return 0.0f; };
    int64_t generatedIndex = 0;

    int latency = 0;
    int tailSamples = 0;
    NParameterDoubleT<NTestLinear> level{0.0, 1.0, 1.0};
    NParameterDoubleT<NTestLinear> smooth{0.0, 1.0, 0.0};
    std::vector<float> delay[8];
    int position[8] = {};
    float state[8] = {};
};

// Runs Full_Process over whole signals in blocks of the given sizes (cycled).
inline void NRunBlocks(NAudioPlugin& p, std::vector<std::vector<float>>& io, std::vector<int> const& sizes)
{
    int const total = int(io[0].size());
    NMIDIState state;
    state.tempo = 120.0;
    size_t k = 0;
    for (int done = 0; done < total;)
    {
        // The last block is cut to what is left: 200 samples with sizes 64 and 100 run as 64, 100
        // and 36. The list must not be empty and needs a positive size, or the loop never ends.
        int n = sizes[k++ % sizes.size()];
        if (n > total - done)
            n = total - done;
        float* ptr[NAudioPlugin::kMaxProcessChannels];
        for (size_t c = 0; c < io.size(); ++c)
            ptr[c] = io[c].data() + done;
        p.Full_Process(ptr, ptr, n, state);
        done += n;
    }
}

// Switches the global sleep and busy switches for a scope.
struct NGlobalSwitchScope
{
    // Each exchange stores the new value and returns the old one, which the destructor puts back,
    // so nested scopes unwind in reverse order.
    NGlobalSwitchScope(bool sleep, bool silent)
        : sleepWas(NPluginGlobalSwitches::PluginSleepOnSilence.exchange(sleep)),
          silentWas(NPluginGlobalSwitches::SilenceWhenBusy.exchange(silent))
    {
    }
    ~NGlobalSwitchScope()
    {
        NPluginGlobalSwitches::PluginSleepOnSilence = sleepWas;
        NPluginGlobalSwitches::SilenceWhenBusy = silentWas;
    }
    bool sleepWas;
    bool silentWas;
};
