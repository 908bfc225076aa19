#pragma once

// Shared by the image fuzz targets: what every loaded bitmap must allow, and a bound that
// keeps JPEG inputs (whose pixels need not be present in the data) to sizes a run can afford.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "graphics/NBitmap.h"

namespace imagefuzz
{
// Whether some JPEG frame header in the bytes asks for more than 2^22 pixels.
inline bool HasHugeJpegFrame(uint8_t const* data, size_t size)
{
    for (size_t i = 0; i + 9 <= size; ++i)
    {
        if (data[i] != 0xFF)
            continue;
        uint8_t const m = data[i + 1];
        bool const frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (!frame)
            continue;
        unsigned const h = unsigned(data[i + 5]) << 8 | data[i + 6];
        unsigned const w = unsigned(data[i + 7]) << 8 | data[i + 8];
        if ((unsigned long long)w * h > (1u << 22))
            return true;
    }
    return false;
}

// Every pixel or index of a loaded bitmap is read; a small one must also survive a PNG
// round trip unchanged.
inline void UseWhole(NBitmap const& bitmap)
{
    if (bitmap.pixels == nullptr)
    {
        if (!bitmap.IsEmpty())
            std::abort();
        return;
    }
    NBitmap flat(bitmap);
    flat.MakeNonpalletized();
    long long const bytes = (long long)flat.GetWidth() * flat.GetHeight() * 4;
    unsigned sum = 0;
    for (long long i = 0; i < bytes; ++i)
        sum += flat.pixels[i];
    if (bytes > 4 * 65536)
        return;
    NMemoryStream out;
    bitmap.SavePNG(out);
    out.Seek(0, NStream::FromBeginning);
    NBitmap back;
    back.LoadPNG(out);
    back.MakeNonpalletized();
    if (back.GetWidth() != flat.GetWidth() || back.GetHeight() != flat.GetHeight())
        std::abort();
    for (long long i = 0; i < bytes; ++i)
        if (back.pixels[i] != flat.pixels[i])
            std::abort();
    (void)sum;
}

// Runs one reader on its own exact copy of the bytes (so reads past them show): a failure
// must leave the bitmap empty, a success must be usable whole. load(bitmap, bytes, count).
template <class Load>
int LoadWhole(unsigned char const* data, size_t size, Load load)
{
    std::vector<unsigned char> bytes(data, data + size);
    NBitmap bitmap;
    try
    {
        load(bitmap, bytes.data(), (long long)bytes.size());
    }
    catch (NException&)
    {
        if (bitmap.pixels != nullptr)
            __builtin_trap();
        return 0;
    }
    catch (std::bad_alloc&)
    {
        return 0;
    }
    UseWhole(bitmap);
    return 0;
}

// The same for a reader of a stream over the bytes.
template <class Read>
int ReadWhole(unsigned char const* data, size_t size, Read read)
{
    return LoadWhole(data, size, [&](NBitmap& bitmap, unsigned char* bytes, long long count) {
        NMemoryStream stream;
        stream.Attach(bytes, count);
        read(bitmap, stream);
    });
}
} // namespace imagefuzz
