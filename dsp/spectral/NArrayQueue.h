#pragma once

#include <cstdint>
#include <vector>

template <typename T>
class NArrayQueue;

// FIFO of samples over one growable array (length a power of two, never shrunk). Copies in
// at most two parts and grows only when new values fit neither behind nor before the
// queued ones. One processing state owns it; no locks.
template <>
class NArrayQueue<float>
{
public:
    // Appends n values (or n copies of one value); n < 1 does nothing. Allocates only when
    // the array must grow.
    void Put(float const* values, int n);
    void Put(float value, int n);
    // Removes the n oldest values into out; the caller guarantees count >= n. Never allocates.
    void Get(float* out, int n);
    // Moves the queued values to the start of the array in time order.
    void EnsureBeginning();

    int GetLength() const { return int(values.size()); }

    std::vector<float> values;
    int32_t count = 0;
    int32_t start = 0;
    bool wrapped = false;

private:
    template <typename Writer>
    void PutT(int n, Writer write);
    void GrowTo(int length);
};
