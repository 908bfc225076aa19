#include "dsp/spectral/analyzer/NFFTState.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/kernels/NInterpolationResize.h"

using Spectrum = NFFTState<1024, float, -200>;

namespace
{
constexpr int kBytes = Spectrum::kPoints * 4;

// Little-endian on every machine, whatever this one is.
void PutFloat(unsigned char* p, float v) noexcept
{
    uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    p[0] = uint8_t(u), p[1] = uint8_t(u >> 8), p[2] = uint8_t(u >> 16), p[3] = uint8_t(u >> 24);
}

float GetFloat(unsigned char const* p) noexcept
{
    const uint32_t u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    float v = 0.0f;
    std::memcpy(&v, &u, 4);
    // A stored NaN or infinity would poison every curve drawn from it.
    return std::isfinite(v) ? v : 0.0f;
}
} // namespace

void Spectrum::Clear() noexcept
{
    for (float& v : values)
        v = 0.0f;
}

void Spectrum::ConvertTodB() noexcept
{
    // 20 log10 as ln · 20 / ln 10; NaN reads as the floor.
    for (float& v : values)
        v = std::log(v > 1e-10f ? v : 1e-10f) * 8.68588924407959f;
}

void Spectrum::Store(NXmlStore& store)
{
    NXmlItem* item = store.GetItem();
    if (item == nullptr)
        return;
    if (store.IsStoring())
    {
        unsigned char bytes[kBytes];
        for (int i = 0; i < kPoints; ++i)
            PutFloat(bytes + 4 * i, values[i]);
        item->SetValue(bytes, kBytes, 0);
        return;
    }
    NMemoryStream stream;
    item->GetValue(stream, 0);
    const long long size = stream.GetSize();
    if (size < 4)
        return;
    unsigned char const* bytes = stream.GetData();
    if (size == kBytes)
    {
        for (int i = 0; i < kPoints; ++i)
            values[i] = GetFloat(bytes + 4 * i);
        return;
    }
    // Whole floats only: trailing bytes of an odd size are never read.
    const long long stored = size / 4;
    if (stored > 0x7fffffffLL)
        return;
    const int n = int(stored);
    // Shrinking works in the source, so it holds the larger of both counts.
    std::vector<float> source(size_t(n > kPoints ? n : kPoints));
    for (int i = 0; i < n; ++i)
        source[size_t(i)] = GetFloat(bytes + 4LL * i);
    NInterpolation::ResizeBufferOutPlace(source.data(), n, values, kPoints);
}
