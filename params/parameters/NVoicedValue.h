#pragma once

// A parameter's value for one voice over a block, read once before the block is processed:
// one constant, or one value per sample. Audio thread; no allocation, no lock.

struct NVoiceInfo;

struct NVoicedValue
{
    bool perSample = false;
    double constant = 0.0;
    double const* samples = nullptr;
    double At(int i) const { return perSample ? samples[i] : constant; }
};

// Per sample (count values written to room) when the parameter has a modulation processor and
// the block is not constant; otherwise the voice's modulated value while its modulation is live,
// else the processing value. asFloat rounds every value to float, as the float paths read them.
template <class P>
NVoicedValue NVoicedValueOf(P& p, NVoiceInfo const& info, int count, double* room, bool asFloat, bool constantBlock)
{
    NVoicedValue v;
    NVoiceInfo* voice = const_cast<NVoiceInfo*>(&info);
    if (p.modulationProcessor != nullptr && !constantBlock)
    {
        v.perSample = true;
        v.samples = room;
        if (asFloat)
        {
            // Float values in the front of the room, widened from the back so none is
            // overwritten before it is read.
            float* f = reinterpret_cast<float*>(room);
            p.GetDVoicedModulated(voice, count, f);
            for (int i = count - 1; i >= 0; --i)
                room[i] = double(f[i]);
        }
        else
        {
            p.GetDVoicedModulated(voice, count, room);
        }
        return v;
    }
    double const x = (p.modulationProcessor != nullptr && p.modulationActive != 0) ? p.GetDVoicedConstant(voice, 0)
                                                                                   : p.GetProcessing();
    v.constant = asFloat ? double(float(x)) : x;
    return v;
}

// The block is constant when the parameter's last block ramp found it so.
template <class P>
NVoicedValue NVoicedValueOf(P& p, NVoiceInfo const& info, int count, double* room, bool asFloat)
{
    return NVoicedValueOf(p, info, count, room, asFloat, p.blockConstant != 0);
}
