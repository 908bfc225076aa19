/*
 * Changes the length of a running ring delay by moving its read side against the write head.
 * SetCount turns the new length into a Step per sample, which ReadGlide follows until Countdown
 * runs out; SetCountB places a second head at the new distance and leaves the mix to ReadModern
 * and FadeEnd. Both pass the wanted length through Fit, so the ring stays within what Reserve
 * allocated. Position and FadeStep share storage, so the reader used must match ChangeMode.
 */
#include "dsp/delay/NDelayMod.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

float NDelayMod<float>::ReadGlide() noexcept
{
    int const mask = Size - 1;
    double const whole = std::trunc(Position);
    int const i = int(whole);
    float const f = float(Position - whole);
    float const a = Buffer[i];
    float const b = Buffer[(i + 1) & mask];
    float const y = std::fma(b - a, f, a);
    Position = std::fmod(Position + Step, double(Size));
    if (--Countdown == 0)
        ReadPos = int(std::nearbyint(Position)) & mask;
    return y;
}

NDelayMod<float>::~NDelayMod()
{
    std::free(Buffer);
}

NDelayMod<float>::NDelayMod(NDelayMod&& other) noexcept
{
    *this = std::move(other);
}

NDelayMod<float>& NDelayMod<float>::operator=(NDelayMod&& other) noexcept
{
    if (this != &other)
    {
        std::free(Buffer);
        Buffer = std::exchange(other.Buffer, nullptr);
        Capacity = std::exchange(other.Capacity, 0);
        Length = other.Length;
        Count = other.Count;
        TargetCount = other.TargetCount;
        Size = other.Size;
        WritePos = other.WritePos;
        ReadPos = other.ReadPos;
        ReadPosB = other.ReadPosB;
        Position = other.Position;
        Step = other.Step;
        Countdown = other.Countdown;
        ChangeMode = other.ChangeMode;
        FadeLength = other.FadeLength;
        GrowRequest = other.GrowRequest;
        other.Empty();
    }
    return *this;
}

// Up to the cap of 1 << 30 the ring is strictly longer than the delay, so a full delay does not
// put the read head on the write head: 15 gives 16, 16 gives 32.
int NDelayMod<float>::RingSizeFor(int count) noexcept
{
    if (count < 2)
        return 2;
    int p = 2;
    while (p <= count && p < (1 << 30))
        p <<= 1;
    return p;
}

int NDelayMod<float>::RingCapacity() const noexcept
{
    if (Capacity < 2)
        return 0;
    int p = 2;
    while (p * 2 <= Capacity && p < (1 << 30))
        p <<= 1;
    return p;
}

int NDelayMod<float>::Fit(int count) noexcept
{
    if (RingSizeFor(count) <= RingCapacity())
        return count;
    GrowRequest = std::max(GrowRequest, count);
    return RingCapacity() - 1; // 0 or below without storage: the line cannot take it yet
}

bool NDelayMod<float>::Reserve(int count)
{
    int const need = RingSizeFor(count);
    if (need <= Capacity)
        return false;
    // A failed realloc throws before any field changes, so the line keeps its old storage and
    // samples.
    void* grown = std::realloc(Buffer, size_t(need) * sizeof(float));
    if (grown == nullptr)
        throw std::bad_alloc();
    Buffer = static_cast<float*>(grown);
    std::fill(Buffer + Capacity, Buffer + need, 0.0f);
    Capacity = need;
    return true;
}

void NDelayMod<float>::Free()
{
    Empty();
    std::free(Buffer);
    Buffer = nullptr;
    Capacity = 0;
    GrowRequest = 0;
}

void NDelayMod<float>::Empty() noexcept
{
    Length = Count = TargetCount = Size = 0;
    WritePos = ReadPos = ReadPosB = 0;
    Position = 0.0;
    Step = 0.0;
    Countdown = 0;
}

bool NDelayMod<float>::FirstSizing(int count) noexcept
{
    Size = RingSizeFor(count);
    Length = std::max(Length, Size);
    std::fill_n(Buffer, Length, 0.0f);
    Countdown = 0;
    Count = TargetCount = count;
    WritePos = count;
    ReadPos = 0;
    return true;
}

void NDelayMod<float>::EnsureWriteAfterRead(int r)
{
    if (Count < 2 || WritePos >= r || Size + r > Capacity)
        return;
    // Rotates the ring by r: the first r samples are parked behind the end, then everything slides
    // down. With Size 8, r 5 and WritePos 2, index 5 moves to 0 and the write head to 5, so growth
    // at the end no longer splits the span.
    float* d = Buffer;
    std::memcpy(d + Size, d, size_t(r) * sizeof(float));
    std::memmove(d, d + r, size_t(Size) * sizeof(float));
    Length = std::max(Length, Size + r);
    ReadPos = (ReadPos - r + Size) % Size;
    // In Modern mode this overwrites FadeStep, which SetCountB sets again afterwards.
    Position = std::fmod(Position - r + Size, double(Size));
    WritePos = (WritePos - r + Size) % Size;
}

bool NDelayMod<float>::SetCount(int wanted)
{
    if (wanted < 1)
    {
        Empty();
        return true;
    }
    if (ChangeMode == 1)
    {
        ChangeMode = 0;
        // A cross-fade cut short leaves nothing coherent: the line starts again silent. The
        // storage stays, so sizing it afresh needs no allocation.
        if (Countdown >= 1)
            Empty();
    }
    int const count = Fit(wanted);
    if (count < 1 || count == Count)
        return false;
    if (Count == 0)
        return FirstSizing(count);
    bool const isGliding = Countdown >= 1;
    if (count > Count)
    {
        int const need = RingSizeFor(count);
        if (need > Size)
        {
            EnsureWriteAfterRead(isGliding ? int(std::trunc(Position)) : ReadPos);
            Size = need;
            Length = std::max(Length, need);
        }
    }
    double distance = 0.0;
    bool hardReset;
    if (!isGliding)
    {
        hardReset = Count <= 2;
        if (!hardReset)
        {
            distance = Count;
            Position = ReadPos;
        }
    }
    else
    {
        distance = std::fmod(WritePos - Position + Size, double(Size));
        hardReset = distance <= 2.0;
    }
    // With two samples or fewer between the heads there is too little history to glide over, so
    // the read head jumps and the whole ring takes one value.
    if (hardReset)
    {
        Countdown = 0;
        ReadPos = (WritePos - count + Size) & (Size - 1);
        float const newest = Buffer[WritePos > 0 ? WritePos - 1 : 0];
        std::fill_n(Buffer, Size, newest);
    }
    else
    {
        // Over count samples the read head covers the old distance and the write head covers
        // count, which leaves them count apart. Going from 100 to 200 gives Step 0.5: 100 + 200 -
        // 200 * 0.5 = 200.
        Step = distance / count;
        Countdown = count;
    }
    Count = count;
    return true;
}

bool NDelayMod<float>::SetCountB(int wanted)
{
    if (wanted < 1)
    {
        Empty();
        return true;
    }
    if (ChangeMode != 1)
    {
        ChangeMode = 1;
        if (Countdown >= 1)
            Empty();
    }
    if (wanted == Count)
        return false;
    if (Count == 0)
    {
        int const count = Fit(wanted);
        return count >= 1 ? FirstSizing(count) : false;
    }
    if (Countdown >= 1)
    {
        TargetCount = wanted; // applied when the running cross-fade ends
        return true;
    }
    int const count = Fit(wanted);
    if (count < 1 || count == Count)
    {
        TargetCount = Count;
        return false;
    }
    if (count > Count)
    {
        int const need = RingSizeFor(count);
        if (need > Size)
        {
            EnsureWriteAfterRead(ReadPos);
            // Must follow the rotation, which leaves copied samples behind the old end. The new
            // head can start in this added part and has to find silence there.
            std::fill(Buffer + Size, Buffer + need, 0.0f);
            Size = need;
            Length = std::max(Length, need);
        }
    }
    ReadPosB = (WritePos - count + Size) % Size;
    // At least one step keeps the division finite. A FadeLength of 4 weights the old head 1, 0.75,
    // 0.5, 0.25.
    FadeLength = std::max(FadeLength, 1);
    Countdown = FadeLength;
    FadeStep = 1.0 / FadeLength;
    Count = TargetCount = count;
    return true;
}
