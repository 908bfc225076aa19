/*
 * Keeps a mask of one coverage byte per pixel and, on demand, a bitmap of it in one colour.
 * Create, Fill and Load drop that bitmap when they change the coverage, because GetBitmap reuses
 * it on a matching colour without looking at the bytes. Load reads the whole mask into temporary
 * storage first, so a failed read leaves the old mask in place.
 */
#include "graphics/NAlphaMask.h"

#include <cstring>
#include <new>
#include <vector>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/streams/NStream.h"
#include "base/streams/NZLibStream.h"
#include "graphics/NBitmap.h"

NAlphaMask::~NAlphaMask()
{
    delete colorCache;
    delete[] coverage;
}

// Sets the pointers without freeing anything, so it suits only a mask that owns nothing yet; Clear
// is the one that releases.
void NAlphaMask::Init() noexcept
{
    colorCache = nullptr;
    coverage = nullptr;
    textureDescriptor = nullptr;
    SetEmptySize();
}

void NAlphaMask::DeleteColorCache() noexcept
{
    delete colorCache;
    colorCache = nullptr;
}

void NAlphaMask::Clear() noexcept
{
    delete[] coverage;
    coverage = nullptr;
    DeleteColorCache();
    DeleteTextureDescriptor();
    SetEmptySize();
}

void NAlphaMask::Create(NVector2DT<int> const& size)
{
    // A refused size throws before Clear, so the mask keeps its content. The new bytes are not
    // initialised: the caller has to write them all, for instance with Fill.
    long long const bytes = StorageBytes(size.x, size.y, 1);
    if (bytes < 0)
        throw std::bad_alloc();
    Clear();
    if (bytes > 0)
        coverage = new uint8_t[size_t(bytes)];
    width = size.x, height = size.y;
    ClipToWhole();
}

void NAlphaMask::Fill(unsigned char value) noexcept
{
    if (coverage != nullptr)
        std::memset(coverage, value, size_t(width) * size_t(height));
    DeleteColorCache();
}

namespace
{
// The target sized (height, width); each source byte goes where place(x, y) says.
template <class Place>
void Rotate(NAlphaMask const& source, NAlphaMask& target, Place place)
{
    // The target is emptied before the source is read, so the two must be different masks.
    target.Clear();
    target.Create(NVector2DT<int>(source.GetHeight(), source.GetWidth()));
    if (source.coverage == nullptr)
        return;
    for (int y = 0; y < source.GetHeight(); ++y)
        for (int x = 0; x < source.GetWidth(); ++x)
        {
            NVector2DT<int> const at = place(x, y);
            target.At(at.x, at.y) = source.At(x, y);
        }
}
} // namespace

void NAlphaMask::GetRotatedL(NAlphaMask& target) const
{
    int const w = width;
    // The last column becomes row 0: with w = 3, the pixel (2, 0) lands on (0, 0).
    Rotate(*this, target, [w](int x, int y) { return NVector2DT<int>(y, w - 1 - x); });
}

void NAlphaMask::GetRotatedR(NAlphaMask& target) const
{
    int const h = height;
    // Row 0 becomes the last column: with h = 2, the pixel (0, 0) lands on (1, 0).
    Rotate(*this, target, [h](int x, int y) { return NVector2DT<int>(h - 1 - y, x); });
}

// The mask keeps ownership of the returned bitmap. A later call with another colour repaints the
// same one, and Clear or Fill deletes it.
NBitmap* NAlphaMask::GetBitmap(NColor color)
{
    if (colorCache != nullptr && colorCacheColor == color)
        return colorCache;
    // A cache of the mask's size is coloured anew where it stands, so that painting in
    // another colour allocates nothing; only a missing or stale one is replaced.
    NBitmap* bitmap = colorCache;
    if (bitmap == nullptr || bitmap->GetWidth() != width || bitmap->GetHeight() != height)
    {
        // Allocated before the old cache is deleted, so a throw here leaves the cache as it was.
        bitmap = new NBitmap(GetSize());
        DeleteColorCache();
        colorCache = bitmap;
    }
    if (coverage != nullptr && bitmap->GetPixels() != nullptr)
    {
        NColor* out = bitmap->GetPixels();
        long long const count = (long long)width * height;
        unsigned const a = color.a;
        for (long long i = 0; i < count; ++i)
        {
            unsigned const m = coverage[i];
            // This is (a + 1) * m / 256: a = 255 yields m unchanged, a = 0 yields 0, and a = 128
            // with m = 255 yields 128.
            out[i] = NColor(color.r, color.g, color.b, uint8_t((a * m + m) >> 8));
        }
    }
    bitmap->SetChanged();
    colorCacheColor = color;
    return bitmap;
}

namespace
{
[[noreturn]] void ThrowInvalidMask()
{
    throw NException(NStringT<60>("NAlphaMask::Load"), NStringT<60>("Alphamask stream content is invalid."), 256);
}

int32_t ReadWord(NStream& stream)
{
    unsigned char bytes[4];
    long long got = 0;
    while (got < 4)
    {
        // Read may deliver fewer bytes than asked for, so the loop goes on until all four are in;
        // they are then joined lowest byte first, whatever the host's byte order.
        long long const n = stream.Read(bytes + got, 4 - got);
        if (n <= 0)
            NStream::ThrowOperatorError();
        got += n;
    }
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}
} // namespace

void NAlphaMask::Load(NStream& stream)
{
    if (uint32_t(ReadWord(stream)) != (uint32_t('M') | uint32_t('A') << 8 | uint32_t('S') << 16 | uint32_t('K') << 24))
        ThrowInvalidMask();
    int32_t const w = ReadWord(stream);
    int32_t const h = ReadWord(stream);
    // Two header words are read and dropped, to bring the stream to the coverage at byte 20.
    ReadWord(stream);
    ReadWord(stream);
    long long const bytes = StorageBytes(w, h, 1);
    if (bytes < 0)
        ThrowInvalidMask();
    // The coverage is read before anything is replaced, in steps, so a header that
    // promises more than the stream holds costs no more than what arrived.
    std::vector<uint8_t> read;
    read.reserve(size_t(bytes < (1 << 20) ? bytes : (1 << 20)));
    while ((long long)read.size() < bytes)
    {
        size_t const at = read.size();
        // Steps of at most 1 MiB: a mask of 2.5 MiB is read as 1, 1 and 0.5.
        size_t const step = size_t(bytes - (long long)at < (1 << 20) ? bytes - (long long)at : (1 << 20));
        read.resize(at + step);
        long long filled = 0;
        while (filled < (long long)step)
        {
            long long const n = stream.Read(read.data() + at + filled, (long long)step - filled);
            if (n <= 0)
                NStream::ThrowOperatorError();
            filled += n;
        }
    }
    // The last allocation comes before Clear, so running out of memory also spares the old mask. A
    // mask without bytes gets null coverage but keeps its width and height.
    auto* storage = bytes > 0 ? new uint8_t[size_t(bytes)] : nullptr;
    if (bytes > 0)
        std::memcpy(storage, read.data(), size_t(bytes));
    Clear();
    coverage = storage;
    width = w, height = h;
    ClipToWhole();
}

void NAlphaMask::Load(void const* data, int size, char compressed)
{
    if (size < 0 || (data == nullptr && size > 0))
        ThrowInvalidMask();
    NMemoryStream memory;
    memory.Attach(const_cast<void*>(data), size);
    if (compressed != 0)
    {
        try
        {
            NZLibStream inflating;
            inflating.Reset(&memory, 0, 0);
            Load(inflating);
            return;
        }
        catch (NException const&)
        {
            // Data marked compressed that fails to inflate or parse with an NException is tried
            // again as a plain mask. Inflating has already consumed input, hence the return to the
            // start; other exception types go to the caller.
            memory.Seek(0, NStream::FromBeginning);
        }
    }
    Load(memory);
}
