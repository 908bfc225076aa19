#pragma once

// Economy processing at a fraction of the rate: a block is decimated by an
// integer factor (the mean of each group of factor samples), processed, and
// restored to the full rate by linear interpolation between the last two
// decimated samples. The round trip delays by 1.5 groups; groups run on
// across blocks, so any block split gives the same result. With factor 1
// both steps pass the signal through.
//
// Initialize runs on the main thread; the rest on the audio thread without
// allocation.
class NAudioSubSampling
{
public:
    // One channel's running group and interpolation.
    struct State
    {
        double sum = 0.0;
        int count = 0;
        // Decimated samples j-2 and j-1 between which the output runs.
        float a = 0.0f;
        float b = 0.0f;
        int phase = 0;
        // The decimated sample the next group start takes when it was made
        // before this block (at the start: silence before the signal).
        float pending = 0.0f;
        bool hasPending = true;
    };

    // The full rate and the factor (at least 1).
    void Initialize(double rate, int factor);
    // Decimates n samples of src into dst (may be src); returns how many
    // decimated samples were written.
    int ProcessSource(State& state, float* src, float* dst, int n) const noexcept;
    // Restores n full-rate samples in place from the m decimated samples at
    // the front of buffer (as ProcessSource left them).
    void ProcessDestination(State& state, float* buffer, int m, int n) const noexcept;
    // Clears a state.
    static void Reset(State& state) noexcept { state = State{}; }

    int GetFactor() const noexcept { return factor; }
    double GetRate() const noexcept { return rate; }

private:
    double rate = 0.0;
    int factor = 1;
};
