/*
 * Turns font bytes into a FreeType face, sizes it, and renders its characters on first use into
 * cached 8-bit masks. Every way of loading ends in the memory form of Load, which opens the face
 * and takes its names and styles; ApplySyntheticStyles and SetSize need that face and so come
 * after it. GetCharacter then fills a 256-entry table or a map through GrabCharacter. Neither
 * cache is emptied when the size or transform changes, so both must be settled before the first
 * character is fetched. Shared processors are found, counted and removed under the lock in the
 * globals, while rendering takes the processor's own lock.
 */
#include <climits>
#include <cmath>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/streams/NFileStream.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NFont.h"
#include "system/module/NGlobals.h"

namespace
{
// FreeType's "unknown file format".
constexpr int kUnknownFileFormat = 2;
constexpr long long kCopyChunk = 65536;

// A 16.16 matrix entry.
FT_Fixed Fixed(double v)
{
    // FreeType's fixed point has 16 fraction bits: 1.25 becomes 81920 and 0.25 becomes 16384.
    return static_cast<FT_Fixed>(std::lround(v * 65536.0));
}

// Sizes arrive from styles and files: beyond these FreeType refuses them
// anyway, and the conversions below stay defined.
long ClampToLong(double v, double limit)
{
    // Only NaN differs from itself; converting it to an integer would be undefined, so it counts
    // as 0.
    if (!(v == v))
        return 0;
    if (v > limit)
        v = limit;
    if (v < -limit)
        v = -limit;
    return static_cast<long>(v);
}

FT_UInt PixelCount(double v)
{
    // The fraction is cut off, so 12.9 gives 12 pixels. Negative values become 0, which FreeType
    // takes as "same as the other dimension".
    long const n = ClampToLong(v, 1e6);
    return n < 0 ? 0u : static_cast<FT_UInt>(n);
}

bool TrySize(FT_Face face, double size, double width, bool pixelsOnly)
{
    FT_Error error;
    // Negative sizes are pixels, so the signs are turned round before the call. Otherwise the
    // units are 1/64 point, 10.5 becoming 672, and the zero resolutions let FreeType use its
    // default of 72 dots per inch.
    if (pixelsOnly || size < 0)
        error = FT_Set_Pixel_Sizes(face, PixelCount(-width), PixelCount(-size));
    else
        error = FT_Set_Char_Size(face, ClampToLong(width * 64, 1e9), ClampToLong(size * 64, 1e9), 0, 0);
    // Success alone is not enough: SetSize derives its line metrics from this record, so a size
    // without a positive height counts as refused.
    return error == 0 && face->size != nullptr && face->size->metrics.height > 0;
}

// One bitmap row as 8-bit coverage, whatever FreeType's pixel mode.
void CoverageRow(FT_Bitmap const& bitmap, unsigned char const* in, uint8_t* out, int width)
{
    switch (bitmap.pixel_mode)
    {
    // Eight pixels a byte, leftmost in the highest bit: pixel 10 is bit 0x20 of byte 1.
    case FT_PIXEL_MODE_MONO:
        for (int x = 0; x < width; ++x)
            out[x] = (in[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        break;
    // Four pixels a byte, leftmost highest. The factor 85 spreads 0..3 over the full range, so 2
    // gives 170 and 3 gives 255.
    case FT_PIXEL_MODE_GRAY2:
        for (int x = 0; x < width; ++x)
            out[x] = static_cast<uint8_t>(((in[x >> 2] >> (6 - 2 * (x & 3))) & 3) * 85);
        break;
    // Two pixels a byte, the left one in the high half; 15 * 17 is 255.
    case FT_PIXEL_MODE_GRAY4:
        for (int x = 0; x < width; ++x)
            out[x] = static_cast<uint8_t>(((in[x >> 1] >> (4 - 4 * (x & 1))) & 15) * 17);
        break;
    // Colour glyphs keep only their fourth byte, the alpha, as coverage.
    case FT_PIXEL_MODE_BGRA:
        for (int x = 0; x < width; ++x)
            out[x] = in[4 * x + 3];
        break;
    default:
        if (bitmap.num_grays > 1 && bitmap.num_grays != 256)
        {
            // Fewer grey levels are stretched to 0..255 with rounding: with 5 levels top is 4, and
            // a value of 2 gives (510 + 2) / 4 = 128. Values at or above top are held at 255.
            int const top = bitmap.num_grays - 1;
            for (int x = 0; x < width; ++x)
                out[x] = static_cast<uint8_t>(in[x] >= top ? 255 : (in[x] * 255 + top / 2) / top);
        }
        else
            std::memcpy(out, in, static_cast<size_t>(width));
        break;
    }
}

// Bytes a row of that pixel mode needs: a pitch smaller than this is refused.
long long RowBytes(FT_Bitmap const& bitmap)
{
    // Partly used bytes are rounded up: 10 monochrome pixels need 2 bytes. The -1 for other modes
    // makes GrabCharacter leave the character without a mask, so CoverageRow never sees them.
    long long const w = bitmap.width;
    switch (bitmap.pixel_mode)
    {
    case FT_PIXEL_MODE_MONO: return (w + 7) / 8;
    case FT_PIXEL_MODE_GRAY2: return (w + 3) / 4;
    case FT_PIXEL_MODE_GRAY4: return (w + 1) / 2;
    case FT_PIXEL_MODE_BGRA: return w * 4;
    case FT_PIXEL_MODE_GRAY: return w;
    default: return -1;
    }
}
// Gives data too large for an int byte count the same error as a file FreeType finds malformed.
[[noreturn]] void ThrowInvalidFontFile()
{
    NStringT<60> message("Invalid file contents. ");
    message << NStringT<60>("Invalid font file format.");
    throw NException(NStringT<60>(), message, 256);
}
} // namespace

NFontCharacter::~NFontCharacter()
{
    delete mask;
}

// Releasing the library frees its faces too, so a face from an earlier generation must not be
// freed again. The body runs before the members are destroyed, which keeps fileBytes alive while
// FreeType closes a face that reads from it.
NFontProcessor::~NFontProcessor()
{
    // Characters and their masks go with the table and the map.
    if (face != nullptr && NFont::Library != nullptr && libraryGeneration == NFont::LibraryGeneration)
        FT_Done_Face(face);
    face = nullptr;
}

NFontProcessor* NFontProcessor::GetFontProcessor(NFontDescriptor& descriptor, double wantedSize, double wantedWidth)
{
    NGlobals& globals = NGetGlobals();
    // Held through loading as well as searching, so two threads asking for the same new face
    // cannot both add one.
    NLockerT<0> locker(globals.fontProcessorLock, true, 0);
    for (int i = 0; i < globals.fontProcessors.GetCount(); ++i)
    {
        NFontProcessor* const p = dynamic_cast<NFontProcessor*>(globals.fontProcessors[i]);
        if (p == nullptr || p->face == nullptr)
            continue;
        // The name and styles compared are those the processor took from its face, plus any
        // synthetic style marked since. Sizes are compared as requested, with a small tolerance.
        if (NStringT<60>::CompareStrings(p->faceName, 0, descriptor.faceName, 0, 0x7fffffff) == 0 &&
            p->italic == descriptor.italic && p->bold == descriptor.bold && std::fabs(p->size - wantedSize) < 0.0001 &&
            std::fabs(p->width - wantedWidth) < 0.0001)
        {
            ++p->referenceCount;
            return p;
        }
    }
    NFontProcessor* const made = new NFontProcessor();
    try
    {
        if (descriptor.data != nullptr)
        {
            made->Load(descriptor.data, descriptor.dataSize);
            made->data = descriptor.data;
            made->dataSize = descriptor.dataSize;
        }
        else
            made->Load(descriptor.path);
        made->ApplySyntheticStyles(descriptor.bold, descriptor.italic);
        made->SetSize(wantedSize, wantedWidth);
        // The count and the shared mark are set before the processor enters the list, because
        // Release reads the mark without the lock.
        made->referenceCount = 1;
        made->shared = true;
        globals.fontProcessors.Add(made);
    }
    catch (...)
    {
        delete made;
        throw;
    }
    return made;
}

void NFontProcessor::Release()
{
    if (!shared)
    {
        delete this;
        return;
    }
    NGlobals& globals = NGetGlobals();
    NLockerT<0> locker(globals.fontProcessorLock, true, 0);
    // A count of 2 drops to 1 and the processor stays; a count of 1 drops to 0 and it is removed
    // below.
    if (referenceCount-- > 1)
        return;
    for (int i = 0; i < globals.fontProcessors.GetCount(); ++i)
    {
        if (globals.fontProcessors[i] == static_cast<NGlobalsOwned*>(this))
        {
            // The lock belongs to the globals, not to this object, so it can still be released
            // after the deletion. Nothing may touch a member from here on.
            globals.fontProcessors.Delete(i, 0, 0);
            return;
        }
    }
    // Not in the list (the list was emptied already): ours to delete.
    delete this;
}

void NFontProcessor::Load(unsigned char const* bytes, int byteCount)
{
    if (face != nullptr && NFont::Library != nullptr && libraryGeneration == NFont::LibraryGeneration)
        FT_Done_Face(face);
    face = nullptr;
    FT_Face opened = nullptr;
    // FreeType does not copy the bytes, which is why the file and stream forms keep them in
    // fileBytes. With no library started, the call is replaced by an error and ends in the
    // "Invalid font file format." message.
    FT_Error const error = NFont::Library == nullptr
                               ? FT_Err_Invalid_Library_Handle
                               : FT_New_Memory_Face(NFont::Library, bytes, byteCount < 0 ? 0 : byteCount, 0, &opened);
    if (error != 0)
    {
        NStringT<60> message("Invalid file contents. ");
        message << NStringT<60>(error == kUnknownFileFormat ? "Unknown font file format."
                                                            : "Invalid font file format.");
        throw NException(NStringT<60>(), message, 256);
    }
    try
    {
        // The new face is not yet stored in the member, so if its names are rejected it has to be
        // closed here.
        SetFace(opened);
    }
    catch (...)
    {
        FT_Done_Face(opened);
        throw;
    }
    face = opened;
    libraryGeneration = NFont::LibraryGeneration;
    // The line metrics stay 0 until SetSize selects a size.
    ascent = descent = lineHeight = 0;
}

void NFontProcessor::Load(NStringT<60> const& filePath)
{
    NFileStream file(filePath, NFileStream::ModeRead);
    Load(file);
    // Set only after loading succeeds, so a failed load does not record the new path.
    path = filePath;
}

void NFontProcessor::Load(NStream& stream)
{
    try
    {
        fileBytes.Clear();
        // Streams that know their length are read straight into place.
        long long remaining = -1;
        try
        {
            remaining = stream.GetSize() - stream.GetPosition();
        }
        catch (NException&)
        {
            // A stream without a length is copied in chunks below.
        }
        if (remaining > INT_MAX)
            ThrowInvalidFontFile();
        long long filled = 0;
        if (remaining > 0)
        {
            fileBytes.SetSize(remaining);
            while (filled < remaining)
            {
                long long const got = stream.Read(fileBytes.GetData() + filled, remaining - filled);
                if (got <= 0)
                    break;
                filled += got;
            }
            // A stream may end before its stated length. The buffer is trimmed to what arrived and
            // positioned at its end, so the chunks below append instead of overwriting.
            fileBytes.SetSize(filled);
            fileBytes.Seek(filled, NStream::FromBeginning);
        }
        unsigned char chunk[kCopyChunk];
        // Also runs after the direct read, picking up bytes beyond the stated length.
        for (;;)
        {
            long long const got = stream.Read(chunk, kCopyChunk);
            if (got <= 0)
                break;
            // Written as a subtraction so that the check itself cannot overflow; the total must
            // fit the int passed to Load.
            if (got > INT_MAX - fileBytes.GetSize())
                ThrowInvalidFontFile();
            fileBytes.Write(chunk, got);
        }
        Load(fileBytes.GetData(), static_cast<int>(fileBytes.GetSize()));
    }
    catch (NException&)
    {
        fileBytes.Clear();
        throw;
    }
}

void NFontProcessor::ApplySyntheticStyles(bool wantBold, bool wantItalic)
{
    if (face == nullptr)
        return;
    FT_Matrix matrix;
    if (wantItalic && !italic)
    {
        // Marking the style as present makes later lookups for it match this processor, and keeps
        // a second call from applying it again.
        italic = true;
        double xx = 1.0;
        // FT_Set_Transform replaces the previous matrix, so when both styles are missing they must
        // go into one: xx 1.25 for the widening and xy 0.25 for the slant.
        if (wantBold && !bold)
        {
            xx = 1.25;
            bold = true;
        }
        matrix.xx = Fixed(xx);
        matrix.xy = Fixed(0.25);
        matrix.yx = 0;
        matrix.yy = Fixed(1.0);
        FT_Set_Transform(face, &matrix, nullptr);
    }
    else if (wantBold && !bold)
    {
        bold = true;
        matrix.xx = Fixed(1.25);
        matrix.xy = 0;
        matrix.yx = 0;
        matrix.yy = Fixed(1.0);
        FT_Set_Transform(face, &matrix, nullptr);
    }
}

void NFontProcessor::SetSize(double newSize, double newWidth)
{
    if (face == nullptr)
        throw NException(NStringT<60>(), NStringT<60>("Unable to accept required font size."), 0);
    bool const pixelsOnly = newWidth < 0;
    double trySize = newSize;
    for (;;)
    {
        if (TrySize(face, trySize, newWidth, pixelsOnly))
            break;
        // A refused 12 is retried at about 10.8, then 9.72, and so on. A negative pixel size is
        // never above 1, so its first refusal raises the error.
        trySize *= static_cast<double>(0.9f);
        if (!(trySize > 1.0))
            throw NException(NStringT<60>(), NStringT<60>("Unable to accept required font size."), 0);
    }
    FT_Size_Metrics const& metrics = face->size->metrics;
    // FreeType gives these in 1/64 pixel with the descender normally negative; descent is stored
    // positive. For 768, -192 and 1024 this yields 12, 3 and a line height of 16, the larger of 12
    // + 3 and 16.
    ascent = static_cast<int32_t>(metrics.ascender / 64);
    descent = static_cast<int32_t>(-(metrics.descender / 64));
    long const height = metrics.height / 64;
    lineHeight = static_cast<int32_t>(ascent + descent > height ? ascent + descent : height);
    // The requested size is kept even when a smaller one was accepted; otherwise GetFontProcessor
    // would not find this processor for the same request.
    size = newSize;
    width = newWidth;
}

NFontCharacter* NFontProcessor::GetCharacter(NChar c)
{
    // Rendering goes through the face's single glyph slot, so two characters must not be rendered
    // at once. The returned entry stays valid after unlocking, for as long as the processor lives.
    NLockerT<0> locker(lock, true, 0);
    uint16_t const code = c.value;
    if (code < 256)
    {
        NFontCharacter& entry = characterTable[code];
        if (!entry.grabbed)
        {
            try
            {
                GrabCharacter(c, entry);
            }
            catch (...)
            {
                // A render that ran out of memory is tried again on the next use.
                entry.grabbed = false;
                throw;
            }
        }
        return &entry;
    }
    NFontCharacterCode const key{code};
    if (NFontCharacter* const found = characterMap.Get(key))
        return found;
    NFontCharacter* const made = new NFontCharacter();
    try
    {
        GrabCharacter(c, *made);
    }
    catch (...)
    {
        delete made;
        throw;
    }
    // Added only once rendered, so a failure leaves no entry behind and the next use tries again.
    characterMap.Add(key, made);
    return made;
}

void NFontProcessor::GrabCharacter(NChar c, NFontCharacter& out)
{
    // Set before the early returns, so a character without a glyph is cached with zero metrics
    // instead of being looked up each time.
    out.grabbed = true;
    if (face == nullptr)
        return;
    FT_UInt const index = FT_Get_Char_Index(face, c.value);
    out.glyphIndex = index;
    if (index == 0)
        return;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) != 0)
        return;
    FT_GlyphSlot const slot = face->glyph;
    FT_Bitmap const& bitmap = slot->bitmap;
    int const w = static_cast<int>(bitmap.width);
    int const rows = static_cast<int>(bitmap.rows);
    long long const rowBytes = RowBytes(bitmap);
    long long const pitch = bitmap.pitch < 0 ? -static_cast<long long>(bitmap.pitch) : bitmap.pitch;
    // Blank glyphs such as a space have no pixels and get no mask, but their metrics are still
    // taken below.
    if (w > 0 && rows > 0 && bitmap.buffer != nullptr && rowBytes > 0 && pitch >= rowBytes)
    {
        NAlphaMask* const made = new NAlphaMask();
        try
        {
            made->Create(NVector2DT<int>(w, rows));
        }
        catch (...)
        {
            delete made;
            throw;
        }
        // A negative pitch means the buffer holds the bottom row first.
        for (int y = 0; y < rows; ++y)
        {
            long long const sourceRow = bitmap.pitch < 0 ? rows - 1 - y : y;
            // The pixels are copied because the next FT_Load_Glyph on this face overwrites the
            // slot. Mask rows are packed, w bytes apart, whatever the source pitch.
            CoverageRow(bitmap, bitmap.buffer + sourceRow * pitch, made->GetCoverage() + static_cast<long long>(y) * w,
                        w);
        }
        delete out.mask;
        out.mask = made;
    }
    // Kept in 1/64 pixel so that character spacing can be added before rounding; the vertical
    // advance is cut to whole pixels.
    out.advanceX = static_cast<int32_t>(slot->advance.x);
    out.advanceY = static_cast<int32_t>(slot->advance.y / 64);
    out.leftBearing = slot->bitmap_left;
    out.topBearing = slot->bitmap_top;
}
