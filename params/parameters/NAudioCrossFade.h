#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Removes the jump where a generated per-sample control signal restarts:
// the first corrected sample continues the previous slope and the
// correction falls linearly to zero over `length` samples.
struct NAudioCrossFade
{
    // Audio thread; no allocation. Corrects count samples in place (float
    // or double; the record itself keeps floats).
    template <class T>
    void Process(T* buffer, int count);
    void Process(double* buffer, int count) { Process<double>(buffer, count); }

    float secondLast = 0.0f;
    float last = 0.0f;
    float correction = 0.0f;
    float correctionStep = 0.0f;
    // Set by the owner when the signal restarts; cleared when consumed.
    uint8_t restart = 0;
    int32_t remaining = 0;
    double factor = 0.0;
    int32_t length = 0;
};

// One cross-fade per generator voice.
class NAudioEffectCrossFade
{
public:
    // Main thread; allocates. count items, each reset, correcting over
    // length samples (truncated; below one sample nothing is corrected).
    void Initialize(int count, double lengthInSamples);

    int GetCount() const { return int(items.size()); }
    NAudioCrossFade& operator[](int index) { return items[std::size_t(index)]; }

    std::vector<NAudioCrossFade> items;
};

extern template void NAudioCrossFade::Process<float>(float*, int);
extern template void NAudioCrossFade::Process<double>(double*, int);
