#include "dsp/delay/NDelayMod.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

int PowerOfTwoAbove(int count)
{
    int p = 2;
    while (p <= count)
        p <<= 1;
    return p;
}

} // namespace

void NDelayMod<float>::EnsureStorage(int samples)
{
    if (buffer.count < samples)
    {
        buffer.AllocateUp(samples);
        buffer.count = samples;
    }
}

void NDelayMod<float>::Empty()
{
    count = requestedCount = size = 0;
    writePosition = readPosition = fadeReadPosition = 0;
    fractionalReadPosition = glideStep = 0.0;
    transitionSamples = 0;
    buffer.count = 0;
}

void NDelayMod<float>::ResetAll()
{
    const int32_t mode = transitionMode, fade = fadeLength;
    Empty();
    buffer.AllocateSpecific(0);
    transitionMode = mode;
    fadeLength = fade;
}

bool NDelayMod<float>::FirstSetUp(int count_, int p)
{
    size = p;
    EnsureStorage(p);
    std::fill_n(buffer.data, p, 0.0f);
    writePosition = count_;
    readPosition = 0;
    transitionSamples = 0;
    count = requestedCount = count_;
    return true;
}

void NDelayMod<float>::EnsureWriteAfterRead(int r)
{
    if (count < 2 || writePosition >= r)
        return;
    EnsureStorage(size + r);
    float* d = buffer.data;
    std::memcpy(d + size, d, size_t(r) * sizeof(float));
    std::memmove(d, d + r, size_t(size) * sizeof(float));
    readPosition = (readPosition - r + size) % size;
    fractionalReadPosition = std::fmod(fractionalReadPosition - r + size, double(size));
    writePosition = (writePosition - r + size) % size;
}

bool NDelayMod<float>::SetCount(int count_)
{
    if (count_ < 1)
    {
        Empty();
        return true;
    }
    if (transitionMode == 1)
    {
        transitionMode = 0;
        if (transitionSamples >= 1)
            ResetAll();
    }
    if (count_ == count)
        return false;
    const int p = PowerOfTwoAbove(count_);
    if (count == 0)
        return FirstSetUp(count_, p);
    const bool isGliding = transitionSamples >= 1;
    if (p > size)
    {
        EnsureWriteAfterRead(isGliding ? int(fractionalReadPosition) : readPosition);
        size = p;
        EnsureStorage(p);
    }
    double distance;
    bool hardReset;
    if (!isGliding)
    {
        distance = count;
        hardReset = count < 3;
        if (!hardReset)
            fractionalReadPosition = readPosition;
    }
    else
    {
        distance = std::fmod(writePosition - fractionalReadPosition + size, double(size));
        hardReset = distance <= 2.0;
    }
    if (hardReset)
    {
        transitionSamples = 0;
        readPosition = (writePosition - count_ + size) % size;
        const float newest = buffer.data[(writePosition - 1 + size) & (size - 1)];
        std::fill_n(buffer.data, size, newest);
    }
    else
    {
        glideStep = distance / count_;
        transitionSamples = count_;
    }
    count = requestedCount = count_;
    return true;
}

bool NDelayMod<float>::SetCountB(int count_)
{
    if (count_ < 1)
    {
        Empty();
        return true;
    }
    if (transitionMode != 1)
    {
        transitionMode = 1;
        if (transitionSamples >= 1)
            ResetAll();
    }
    if (count_ == count)
        return false;
    const int p = PowerOfTwoAbove(count_);
    if (count == 0)
        return FirstSetUp(count_, p);
    if (transitionSamples >= 1)
    {
        requestedCount = count_; // applied when the running fade ends
        return true;
    }
    if (p > size)
    {
        EnsureWriteAfterRead(readPosition);
        EnsureStorage(p);
        std::fill(buffer.data + size, buffer.data + p, 0.0f);
        size = p;
    }
    fadeReadPosition = (writePosition - count_ + size) % size;
    fadeLength = std::max(fadeLength, 1);
    transitionSamples = fadeLength;
    fractionalReadPosition = 1.0 / fadeLength;
    count = requestedCount = count_;
    return true;
}

void NDelayMod<float>::WriteSample(float value) noexcept
{
    buffer.data[writePosition] = value;
    writePosition = (writePosition + 1) & (size - 1);
}

float NDelayMod<float>::ReadSample() noexcept
{
    const float* s = buffer.data;
    const int mask = size - 1;
    if (transitionSamples < 1)
    {
        const float v = s[readPosition];
        readPosition = (readPosition + 1) & mask;
        return v;
    }
    if (transitionMode == 0)
    {
        const double q = fractionalReadPosition;
        const int i = int(q);
        const float a = s[i], b = s[(i + 1) & mask];
        const float v = a + (b - a) * float(q - i);
        fractionalReadPosition = std::fmod(q + glideStep, double(size));
        if (--transitionSamples == 0)
            readPosition = int(std::nearbyint(fractionalReadPosition)) & mask;
        return v;
    }
    const float a = s[readPosition], b = s[fadeReadPosition];
    const float v = b + (a - b) * float(fractionalReadPosition * transitionSamples);
    readPosition = (readPosition + 1) & mask;
    fadeReadPosition = (fadeReadPosition + 1) & mask;
    if (--transitionSamples == 0)
    {
        readPosition = fadeReadPosition;
        if (requestedCount != count)
            SetCountB(requestedCount); // may grow the ring: the module asks again only on change
    }
    return v;
}
