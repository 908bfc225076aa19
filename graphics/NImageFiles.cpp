/*
 * Loads NIMG and TGA images into an NBitmap from a stream, a path or a memory block, undoes the
 * two delta codings of knob strips, and picks a reader from a path's extension. The path and
 * memory forms only set up a stream and hand over to the stream form. The stream loaders read
 * strictly in order, so each step must leave the stream exactly where the next part begins. They
 * run their bodies inside Whole, so an error at any step leaves an empty bitmap.
 */
#include "graphics/NImageFiles.h"

#include <cstring>
#include <utility>

#include "base/streams/NFileStream.h"
#include "base/streams/NMemoryStream.h"
#include "base/streams/NZLibStream.h"
#include "base/strings/NStringFormatter.h"
#include "graphics/NImageFilesCommon.h"

using namespace NImageFilesDetail;

namespace
{
constexpr int kBlock = 4096;
constexpr int32_t kNimgMaxSide = 262144;

[[noreturn]] void ThrowNimgCorrupt()
{
    Raise("NBitmap::LoadNIMG", "NIMG file is corrupt.");
}

// The fields at offsets 4 to 24 of the header. rows is the block height handed to
// DecodeAlphaBlocks; colorBytes and alphaBytes are the lengths of the two parts that follow the
// header in type 2.
struct NimgHeader
{
    int32_t width, height, rows, type, colorBytes, alphaBytes;
};

NimgHeader ReadNimgHeader(NStream& stream)
{
    unsigned char b[36];
    // All 36 bytes are consumed although only the first 28 are parsed, so the stream stands at the
    // image data afterwards.
    ReadExact(stream, b, 36);
    if (std::memcmp(b, "NIMG", 4) != 0)
        ThrowNimgCorrupt();
    NimgHeader h{ReadInt32(b + 4), ReadInt32(b + 8), ReadInt32(b + 12),
                 ReadInt32(b + 16), ReadInt32(b + 20), ReadInt32(b + 24)};
    // Sides of 0 pass. Type, rows and part lengths are left to LoadNIMG, because LoadNIMGSize
    // needs the two sides only.
    if (h.width < 0 || h.width > kNimgMaxSide || h.height < 0 || h.height > kNimgMaxSide)
        ThrowNimgCorrupt();
    return h;
}

// Reads width x height alpha bytes into byte 3 of the pixels, a block at a time.
void ReadAlpha(NBitmap& bitmap, NStream& stream)
{
    NColor* pixels = bitmap.GetPixels();
    // Counted in 64 bits: two sides of 262144 would give 2^36, more than an int holds.
    long long const count = (long long)bitmap.GetWidth() * bitmap.GetHeight();
    unsigned char block[kBlock];
    for (long long at = 0; at < count;)
    {
        // For 10000 pixels the reads are 4096, 4096 and 1808 bytes; the last one is cut so that
        // nothing after the alpha bytes is consumed.
        long long const n = count - at < kBlock ? count - at : kBlock;
        ReadExact(stream, block, n);
        for (long long i = 0; i < n; ++i)
            pixels[at + i].a = block[i];
        at += n;
    }
}

// Leaves the bitmap empty when the body raises, so no half-read image survives.
template <class F>
void Whole(NBitmap& bitmap, F body)
{
    try
    {
        body();
    }
    catch (...)
    {
        bitmap.Clear();
        throw;
    }
}

// Opens the file for reading, runs the stream form and closes the file in any case.
template <class F>
void WithFile(NStringT<60> const& path, F body)
{
    NFileStream file(path, NFileStream::ModeRead);
    body(static_cast<NStream&>(file));
}

// Compares the text from start to its end, so the lengths must agree too: "jpgx" does not match
// "jpg". Only the text is folded to lower case, so word must be given in lower case.
bool IsAsciiNoCase(NStringT<60> const& text, int start, char const* word) noexcept
{
    int const n = int(std::strlen(word));
    // With start at the end of the text no characters remain, which matches no non-empty word;
    // Load relies on this for paths without an extension.
    if (text.GetLength() - start != n)
        return false;
    for (int i = 0; i < n; ++i)
    {
        unsigned c = text.GetCharacter(start + i);
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        if (c != unsigned(static_cast<unsigned char>(word[i])))
            return false;
    }
    return true;
}
} // namespace

// ---- NIMG ----

void NBitmap::LoadNIMG(NStream& stream)
{
    Whole(*this, [&] {
        NimgHeader const h = ReadNimgHeader(stream);
        // Type 0 is zlib-packed pixels, type 1 a JPEG, type 2 a JPEG followed by zlib-packed
        // alpha.
        if (h.type < 0 || h.type > 2)
            Raise("NBitmap::LoadNIMG", "Unknown NIMG file type. Please update the software.");
        long long const bytes = ImageBytes(h.width, h.height, 4);
        if (bytes < 0)
            ThrowNimgCorrupt();
        if (h.type == 0)
        {
            // Asked before Create, so that a header claiming a huge image is turned down before
            // its pixels are allocated.
            if (!DeflatedFits(stream, bytes))
                ThrowNimgCorrupt();
            Create(NVector2DT<int>(h.width, h.height));
            if (bytes == 0)
                return;
            NZLibStream unpacked;
            unpacked.Reset(&stream, 0, 0);
            // The bytes go straight into the pixel storage, so the channel swap has to wait until
            // the whole image is read.
            ReadExact(unpacked, pixels, bytes);
            SwapToGetRGBA();
            return;
        }
        if (h.type == 1)
        {
            // The bitmap takes its size from the JPEG data here.
            LoadJPG(stream);
            return;
        }
        if (h.colorBytes < 0 || h.alphaBytes < 0)
            ThrowNimgCorrupt();
        // A negative answer means the stream cannot tell its length, and the check is skipped. The
        // sum is made in 64 bits, since two large part lengths would overflow an int.
        long long const left = BytesLeft(stream);
        if (left >= 0 && (long long)h.colorBytes + h.alphaBytes > left)
            ThrowNimgCorrupt();
        // Deflate expands by at most about 1032 to 1, so fewer packed bytes than pixels / 1032
        // cannot hold the alpha; 64 bytes are allowed as slack. For 1024 x 1024 the quotient is
        // 1016, so an alphaBytes below 952 is refused.
        if ((long long)h.width * h.height / 1032 > (long long)h.alphaBytes + 64)
            ThrowNimgCorrupt();
        // The JPEG reader fetches its input in blocks and would run on into the alpha part; the
        // window stops it after colorBytes.
        NSizeStream colour;
        colour.Open(&stream, h.colorBytes, false, false);
        LoadJPG(colour);
        // ReadAlpha counts by the bitmap's own size while the alpha part is checked against the
        // header's, so the two must agree.
        if (width != h.width || height != h.height)
            ThrowNimgCorrupt();
        // The JPEG reader may stop before its window ends; the alpha part follows the window.
        unsigned char rest[kBlock];
        while (colour.Read(rest, kBlock) > 0)
        {
        }
        NSizeStream alphaPart;
        alphaPart.Open(&stream, h.alphaBytes, false, false);
        NZLibStream unpacked;
        unpacked.Reset(&alphaPart, 0, 0);
        ReadAlpha(*this, unpacked);
        // rows needs no check of its own: DecodeAlphaBlocks leaves the alphas as read when it is
        // below 1 or covers the image.
        NImageFiles::DecodeAlphaBlocks(*this, h.rows);
    });
}

void NBitmap::LoadNIMG(NStringT<60> const& path)
{
    WithFile(path, [&](NStream& s) { LoadNIMG(s); });
}

// Sets the size without any pixels, so the bitmap cannot be drawn or saved from this state. The
// header is read first: when it is corrupt, the bitmap keeps what it held.
void NBitmap::LoadNIMGSize(NStream& stream)
{
    NimgHeader const h = ReadNimgHeader(stream);
    if (pixels != nullptr)
        Clear();
    width = h.width;
    height = h.height;
}

void NBitmap::LoadNIMGSize(NStringT<60> const& path)
{
    WithFile(path, [&](NStream& s) { LoadNIMGSize(s); });
}

void NImageFiles::LoadNIMG(NBitmap& bitmap, void const* data, long long size)
{
    NMemoryStream stream;
    // The cast only serves Attach's parameter type; loading does nothing but read from the stream.
    stream.Attach(const_cast<void*>(data), size);
    bitmap.LoadNIMG(stream);
}

void NImageFiles::LoadNIMGSize(NBitmap& bitmap, void const* data, long long size)
{
    NMemoryStream stream;
    stream.Attach(const_cast<void*>(data), size);
    bitmap.LoadNIMGSize(stream);
}

// ---- knob strips ----

void NImageFiles::DecodeAlphaBlocks(NBitmap& bitmap, int rows) noexcept
{
    NColor* p = bitmap.GetPixels();
    long long const count = (long long)bitmap.GetWidth() * bitmap.GetHeight();
    long long const block = (long long)bitmap.GetWidth() * rows;
    // The first block is stored plain and serves as the reference. If it covers the whole image
    // there is nothing to decode, and a block below 1 would give no valid reference index.
    if (p == nullptr || rows < 1 || block < 1 || block >= count)
        return;
    long long reference = 0;
    for (long long i = block; i < count; ++i)
    {
        // The stored value is the difference from the reference plus 128, modulo 256. With a
        // reference of 100, a stored 130 gives 230, and 230 XOR 128 is 102, a difference of +2.
        p[i].a = uint8_t(uint8_t(p[i].a + p[reference].a) ^ 0x80);
        if (++reference == block)
            reference = 0;
    }
}

void NImageFiles::DecompressKnobImage1(NBitmap& bitmap, int rows)
{
    // Must come first: the coding covers the four bytes of 32-bit pixels, not palette indices.
    bitmap.MakeNonpalletized();
    long long const count = (long long)bitmap.GetWidth() * bitmap.GetHeight();
    long long const block = (long long)bitmap.GetWidth() * rows;
    if (bitmap.GetPixels() == nullptr || rows < 1 || block < 1 || block >= count)
        return;
    uint8_t* bytes = bitmap.pixels;
    long long const offset = block * 4;
    // Has to run upwards, because bytes[i - offset] must already be decoded. Each block so builds
    // on the one before it, unlike DecodeAlphaBlocks, which refers back to the first block
    // throughout. With width 10 and rows 5 the offset is 200 bytes.
    for (long long i = offset; i < count * 4; ++i)
        bytes[i] = uint8_t(uint8_t(bytes[i] + bytes[i - offset]) ^ 0x80);
}

void NImageFiles::DecompressKnobImage2(NBitmap& bitmap, int rows, NStream& alpha)
{
    bitmap.MakeNonpalletized();
    if (bitmap.GetPixels() == nullptr)
        return;
    ReadAlpha(bitmap, alpha);
    if (bitmap.GetHeight() > rows)
        DecodeAlphaBlocks(bitmap, rows);
}

// ---- TGA ----

namespace
{
char const* const kTgaContext = "NBitmap::LoadTGA";

[[noreturn]] void ThrowTgaCorrupt()
{
    Raise(kTgaContext, "TGA image file is corrupt.");
}

[[noreturn]] void ThrowTgaInvalidHeader()
{
    Raise(kTgaContext, "Invalid file contents. Invalid TGA header.", 256);
}

// Small reads through one buffer; a short read raises the stream's read error, or the
// corrupt-file error while shortIsCorrupt is set.
class TgaReader
{
public:
    explicit TgaReader(NStream& s) noexcept : stream(s) {}

    // Serves a request from the buffer when it holds enough, otherwise joins pieces across
    // refills. A short but non-empty read from the stream is therefore no error; only an empty one
    // is.
    void Read(unsigned char* out, int n)
    {
        if (count - position >= n)
        {
            std::memcpy(out, buffer + position, size_t(n));
            position += n;
            return;
        }
        while (n > 0)
        {
            if (position == count && !Refill())
            {
                if (shortIsCorrupt)
                    ThrowTgaCorrupt();
                NStream::ThrowOperatorError();
            }
            int const take = count - position < n ? count - position : n;
            std::memcpy(out, buffer + position, size_t(take));
            position += take, out += take, n -= take;
        }
    }

    // Goes through Read, so a field cut off by the end of the file raises the same errors as
    // missing pixels.
    void Skip(long long n)
    {
        unsigned char scratch[256];
        while (n > 0)
        {
            int const take = n < 256 ? int(n) : 256;
            Read(scratch, take);
            n -= take;
        }
    }

    bool shortIsCorrupt = false;

private:
    // Asks for a full buffer whatever the caller needs, so after loading the stream may stand
    // beyond the end of the image.
    bool Refill()
    {
        long long const n = stream.Read(buffer, kBlock);
        position = 0;
        count = n > 0 ? int(n) : 0;
        return count > 0;
    }

    NStream& stream;
    unsigned char buffer[kBlock];
    int position = 0;
    int count = 0;
};

// Fills n elements from raw or run-length coded data; convert turns the bytes of one
// file element into one stored element. A run that passes the last element is cut.
template <class Out, class Convert>
void ReadElements(TgaReader& reader, Out* out, long long n, int elementBytes, bool rle, Convert convert)
{
    unsigned char e[4];
    if (!rle)
    {
        for (long long i = 0; i < n; ++i)
        {
            reader.Read(e, elementBytes);
            out[i] = convert(e);
        }
        return;
    }
    for (long long i = 0; i < n;)
    {
        unsigned char header;
        reader.Read(&header, 1);
        // The low seven bits hold the run length less one, the high bit tells a repeated element
        // from literal ones: 0x83 repeats the next element 4 times, 0x03 is followed by 4 separate
        // elements. A run may cross the end of a row, since i counts through the whole image.
        long long run = (header & 127) + 1;
        if (run > n - i)
            run = n - i;
        if ((header & 128) != 0)
        {
            reader.Read(e, elementBytes);
            Out const value = convert(e);
            for (long long k = 0; k < run; ++k)
                out[i++] = value;
        }
        else
        {
            for (long long k = 0; k < run; ++k)
            {
                reader.Read(e, elementBytes);
                out[i++] = convert(e);
            }
        }
    }
}

// Rows stored bottom first come up the other way; right-to-left rows are mirrored.
template <class T>
void Orient(T* data, int w, int h, bool topFirst, bool rightToLeft) noexcept
{
    // Swaps pairs of rows from the outside in; with an odd height the middle row stays in place.
    if (!topFirst)
        for (int i = 0; i < h / 2; ++i)
        {
            T* a = data + (long long)i * w;
            T* b = data + (long long)(h - 1 - i) * w;
            for (int x = 0; x < w; ++x)
                std::swap(a[x], b[x]);
        }
    if (rightToLeft)
        for (int y = 0; y < h; ++y)
        {
            T* row = data + (long long)y * w;
            for (int x = 0; x < w / 2; ++x)
                std::swap(row[x], row[w - 1 - x]);
        }
}
} // namespace

// With expand 0 a colour-mapped image stays palettised; any other value turns it into 32-bit
// pixels. Images without a map become 32-bit either way.
void NBitmap::LoadTGA(NStream& stream, char expand)
{
    Clear();
    Whole(*this, [&] {
        unsigned char b[18];
        if (ReadFully(stream, b, 18) != 18)
            Raise(kTgaContext, "Invalid file contents. No TGA header present.", 256);
        unsigned const idLength = b[0];
        unsigned const mapType = b[1];
        unsigned const imageType = b[2];
        unsigned const mapLength = ReadUInt16(b + 5);
        unsigned const mapBits = b[7];
        int const w = int(ReadUInt16(b + 12));
        int const h = int(ReadUInt16(b + 14));
        unsigned const depth = b[16];
        unsigned const descriptor = b[17];
        bool const rle = (imageType & 8) != 0;
        unsigned const kind = imageType & 7;
        // Bit 3 marks run-length coding and the low bits give the kind: 1 mapped, 2 true colour, 3
        // grey. Only 1, 2, 3, 9, 10 and 11 get through; 10, for example, is run-length coded true
        // colour.
        if ((kind != 1 && kind != 2 && kind != 3) || (imageType & ~11u) != 0 || mapType > 1)
            ThrowTgaInvalidHeader();
        bool const mapped = kind == 1;
        long long mapBytes = 0;
        if (mapped)
        {
            if (mapType != 1 || mapLength > 256 || (mapBits != 24 && mapBits != 32))
                ThrowTgaInvalidHeader();
            if (depth != 8)
                ThrowTgaCorrupt();
            mapBytes = (long long)mapLength * (mapBits / 8);
        }
        else
        {
            // A map beside true-colour pixels is not used: it is only passed over.
            if (mapType == 1)
                mapBytes = (long long)mapLength * ((mapBits + 7) / 8);
            bool const supported = depth == 8 || (kind == 2 && (depth == 16 || depth == 24 || depth == 32));
            if (!supported)
                ThrowTgaCorrupt();
        }
        int const elementBytes = int(depth / 8);
        long long const count = (long long)w * h;
        if (ImageBytes(w, h, 4) < 0)
            ThrowTgaCorrupt();
        long long const left = BytesLeft(stream);
        // The least the file must hold. Run-length data does best with 128 pixels for one header
        // byte and one element: 1000 pixels of 24 bits need 8 runs of 4 bytes, 32 in all, against
        // 3000 raw.
        long long const needed = idLength + mapBytes + (rle ? (count + 127) / 128 * (1 + elementBytes) : count * elementBytes);
        if (left >= 0 && needed > left)
            ThrowTgaCorrupt();

        TgaReader reader(stream);
        reader.Skip(idLength);
        NPalette palette;
        // Indices past the end of a short map then show opaque white; an 8-bit index cannot leave
        // the 256 entries.
        for (NColor& c : palette.entries)
            c = NColor(255, 255, 255, 255);
        if (mapped)
        {
            unsigned char e[4];
            for (unsigned i = 0; i < mapLength; ++i)
            {
                reader.Read(e, int(mapBits / 8));
                palette.entries[i] = NColor(e[2], e[1], e[0], mapBits == 32 ? e[3] : 255);
            }
        }
        else
            reader.Skip(mapBytes);
        if (count == 0)
            return;

        // Descriptor bit 5 means the top row comes first, bit 4 that rows run from right to left.
        bool const topFirst = (descriptor & 0x20) != 0;
        bool const rightToLeft = (descriptor & 0x10) != 0;
        if (mapped && expand == 0)
        {
            CreatePalletized(NVector2DT<int>(w, h), palette);
            // From here on a short read is reported as a corrupt file instead of a read error.
            reader.shortIsCorrupt = true;
            ReadElements(reader, GetIndices(), count, 1, rle, [](unsigned char const* e) { return e[0]; });
            Orient(GetIndices(), w, h, topFirst, rightToLeft);
            return;
        }
        Create(NVector2DT<int>(w, h));
        NColor* out = GetPixels();
        if (mapped)
            ReadElements(reader, out, count, 1, rle, [&palette](unsigned char const* e) { return palette.entries[e[0]]; });
        else if (depth == 32)
        {
            reader.shortIsCorrupt = !rle;
            ReadElements(reader, out, count, 4, rle,
                         [](unsigned char const* e) { return NColor(e[2], e[1], e[0], e[3]); });
        }
        else if (depth == 24)
            ReadElements(reader, out, count, 3, rle,
                         [](unsigned char const* e) { return NColor(e[2], e[1], e[0], 255); });
        else if (depth == 16)
            ReadElements(reader, out, count, 2, rle, [](unsigned char const* e) {
                unsigned const v = ReadUInt16(e);
                // Five bits a channel, moved to the top of each byte: 0x7C00 gives red 248, the
                // highest value, as the low three bits stay 0. Bit 15 becomes an alpha of 128 or
                // 0.
                return NColor(uint8_t((v >> 7) & 0xF8), uint8_t((v >> 2) & 0xF8), uint8_t((v << 3) & 0xF8),
                              uint8_t((v >> 8) & 0x80));
            });
        else
            ReadElements(reader, out, count, 1, rle, [](unsigned char const* e) { return NColor(e[0], e[0], e[0], 255); });
        // Done after decoding, because runs may cross rows and the data must first be laid out in
        // file order.
        Orient(out, w, h, topFirst, rightToLeft);
    });
}

void NBitmap::LoadTGA(NStringT<60> const& path, char expand)
{
    WithFile(path, [&](NStream& s) { LoadTGA(s, expand); });
}

void NBitmap::LoadTGA(NResourceLibrary::Item& item, char expand)
{
    LoadTGA(item.GetStream(), expand);
}

// ---- by extension ----

void NBitmap::Load(NStringT<60> const& path)
{
    SetChanged();
    int dot = -1;
    for (int i = path.GetLength() - 1; i >= 0; --i)
    {
        NChar const c = path.GetCharacter(i);
        if (c == '.')
        {
            dot = i;
            break;
        }
        // A slash ends the search, so the dot in "a.b/c" is not taken for an extension.
        if (c == '/')
            break;
    }
    int const start = dot < 0 ? path.GetLength() : dot + 1;
    try
    {
        if (IsAsciiNoCase(path, start, "png"))
            return LoadPNG(path);
        if (IsAsciiNoCase(path, start, "nimg"))
            return LoadNIMG(path);
        if (IsAsciiNoCase(path, start, "jpg") || IsAsciiNoCase(path, start, "jpeg"))
            return LoadJPG(path);
    }
    catch (NException&)
    {
    }
    // Reached for other extensions and also after a reader above has failed, so a TGA image named
    // .png still loads.
    try
    {
        LoadTGA(path, 0);
    }
    catch (NException&)
    {
        // Replaces the TGA error, and the earlier reader's if there was one, by a single message
        // with the path. Exceptions of other types pass through unchanged.
        throw NException(NStringT<60>("NBitmap::Load"),
                         NStringFormatter(NStringT<60>("Could not load image \"{0}\".")).arg(path), 0);
    }
}
