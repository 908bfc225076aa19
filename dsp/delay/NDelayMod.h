#pragma once

#include <cmath>
#include <cstdint>

template <typename T>
class NDelayMod;

// Modulated line of the delay module: a power-of-two ring with separate write and read
// positions that glides (SetCount, Tape) or cross-fades (SetCountB, Modern) to a new delay.
//
// Storage is grown only by Reserve (main thread, or set-up under the owner's exclusive
// locks). SetCount and SetCountB never allocate: when a length needs a larger ring than the
// storage holds, the line takes the longest delay its storage allows and records the length
// it was asked for in GrowRequest, so the owner can reserve it off the audio thread and ask
// again. Reads and writes are audio-safe.
template <>
class NDelayMod<float>
{
public:
    NDelayMod() = default;
    // Frees the storage.
    virtual ~NDelayMod();
    NDelayMod(NDelayMod&& other) noexcept;
    NDelayMod& operator=(NDelayMod&& other) noexcept;
    NDelayMod(NDelayMod const&) = delete;
    NDelayMod& operator=(NDelayMod const&) = delete;

    // Audio-safe. Tape change; false when the count is unchanged. Count below 1 empties the
    // bookkeeping and keeps the storage.
    bool SetCount(int count);
    // Audio-safe. Modern change (cross-fade over FadeLength samples); false when unchanged.
    bool SetCountB(int count);
    // Makes the span from read index r to WritePos contiguous before the ring grows. Needs
    // storage for Size + r samples (a grown ring always has it).
    void EnsureWriteAfterRead(int r);

    // Main thread or set-up: grows the storage to hold the ring of a count-sample delay,
    // keeping the samples; false when it already does. Allocates.
    bool Reserve(int count);
    // Main thread or set-up: empties the line and frees its storage. ChangeMode and FadeLength
    // stay.
    void Free();
    // Audio-safe: empties the bookkeeping (every field from Length through Countdown), keeps
    // the storage.
    void Empty() noexcept;

    // Ring size for a delay of count samples: 2 below 2, else the smallest power of two above.
    static int RingSizeFor(int count) noexcept;

    // Audio-safe: Tape read (plain, or the linear read of a running glide).
    float ReadTape() noexcept
    {
        int const mask = Size - 1;
        if (Countdown < 1)
        {
            float const y = Buffer[ReadPos & mask];
            ReadPos = (ReadPos + 1) & mask;
            return y;
        }
        return ReadGlide();
    }
    // Audio-safe: the linear read of a running glide, out of line so that the plain read
    // above stays small enough to inline into the sample loops.
    float ReadGlide() noexcept;
    // Audio-safe: Modern read (the old head mixed into the new one while a cross-fade runs).
    // The countdown moves in FadeEnd, after the sample's write.
    float ReadModern() noexcept
    {
        int const mask = Size - 1;
        int const a = ReadPos & mask;
        if (Countdown >= 1)
        {
            int const b = ReadPosB & mask;
            float const A = Buffer[a], B = Buffer[b];
            float const w = float(FadeStep * double(Countdown));
            ReadPos = (a + 1) & mask;
            ReadPosB = (b + 1) & mask;
            return std::fma(A - B, w, B);
        }
        ReadPos = (a + 1) & mask;
        return Buffer[a];
    }
    // Audio-safe: stores one sample at WritePos and advances it.
    void Write(float v) noexcept
    {
        int const mask = Size - 1;
        Buffer[WritePos & mask] = v;
        WritePos = (WritePos + 1) & mask;
    }
    // Audio-safe: the Modern fade-end step after a sample's write; starts the pending change.
    void FadeEnd() noexcept
    {
        if (Countdown < 1)
            return;
        if (--Countdown == 0)
        {
            ReadPos = ReadPosB;
            if (TargetCount != Count)
                SetCountB(TargetCount);
        }
    }

    float* Buffer = nullptr;
    int32_t Capacity = 0;
    int32_t Length = 0;
    int32_t Count = 0;
    int32_t TargetCount = 0;
    int32_t Size = 0;
    int32_t WritePos = 0;
    int32_t ReadPos = 0;
    int32_t ReadPosB = 0;
    union
    {
        double Position = 0.0; // Tape: fractional read position of a glide
        double FadeStep;       // Modern: 1 / FadeLength
    };
    double Step = 0.0;
    int32_t Countdown = 0;
    int32_t ChangeMode = 0; // 0 Tape, 1 Modern
    int32_t FadeLength = 1024;
    // The longest length asked for that the storage could not hold; 0 when none. The owner
    // reads and clears it under its exclusive locks.
    int32_t GrowRequest = 0;

private:
    // The largest ring the storage holds (a power of two), 0 without storage.
    int RingCapacity() const noexcept;
    // Clamps a wanted count to what the storage holds; records the request when it must.
    int Fit(int count) noexcept;
    bool FirstSizing(int count) noexcept;
};
