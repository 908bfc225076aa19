// PNG and JPEG through their libraries. Both report errors by long jumps: every function
// that sets a jump target keeps only plain data alive, and the stream callbacks catch our
// exceptions before they could cross library frames.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "base/streams/NFileStream.h"
#include "base/strings/NStringFormatter.h"
#include "graphics/NBitmap.h"
#include "graphics/NImageFilesCommon.h"

using namespace NImageFilesDetail;

namespace
{
char const* const kPngContext = "NBitmap::LoadPNG";
// Both the size of the input buffer and the length of each read into it. It must be at least 2,
// since JpegFillInput writes a two-byte marker there.
constexpr int kJpegBuffer = 4096;

// ---- PNG ----

void png_user_read_data(png_structp png, png_bytep data, size_t length)
{
    bool failed = false;
    try
    {
        // libpng needs exactly length bytes, so a short read counts as a failure.
        failed = ReadFully(*static_cast<NStream*>(png_get_io_ptr(png)), data, (long long)length) != (long long)length;
    }
    catch (...)
    {
        failed = true;
    }
    // Called only once the handler has ended: png_error leaves by a long jump, which must not pass
    // over a live exception. The stream's exception is dropped here, and LoadPNG raises its
    // general message instead.
    if (failed)
        png_error(png, "read error");
}

void png_user_write_data(png_structp png, png_bytep data, size_t length)
{
    bool failed = false;
    try
    {
        static_cast<NStream*>(png_get_io_ptr(png))->Write(data, (long long)length);
    }
    catch (...)
    {
        failed = true;
    }
    if (failed)
        png_error(png, "write error");
}

void png_user_flush_data(png_structp png)
{
    bool failed = false;
    try
    {
        static_cast<NStream*>(png_get_io_ptr(png))->Flush();
    }
    catch (...)
    {
        failed = true;
    }
    if (failed)
        png_error(png, "flush error");
}

// libpng does not allow an error handler to return. The jump goes to the latest setjmp on this
// png, so each function that calls the library at length sets its own target; one set in a
// function that has returned is no longer valid.
void PngErrorExit(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Takes the place of libpng's default handler, which prints warnings to stderr.
void PngWarning(png_structp, png_const_charp) {}

// Both libpng structures, destroyed with the reader or writer whichever way it ends.
struct PngHandles
{
    explicit PngHandles(bool reading_) : reading(reading_) {}
    ~PngHandles()
    {
        // Also runs when Create raised halfway. libpng accepts a null png here, and info is passed
        // on only if it was made.
        if (reading)
            png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        else
            png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    }
    // A copy would destroy the same structures a second time.
    PngHandles(PngHandles const&) = delete;
    PngHandles& operator=(PngHandles const&) = delete;

    // Being separate from the constructor matters: the object is already complete when this
    // raises, so the destructor still frees the png structure if info could not be made.
    void Create(char const* context)
    {
        png = reading ? png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorExit, PngWarning)
                      : png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorExit, PngWarning);
        if (png == nullptr)
            Raise(context, "Could not initialize libpng.");
        info = png_create_info_struct(png);
        if (info == nullptr)
            Raise(context, "Could not initialize libpng info structure.");
    }

    bool reading;
    png_structp png = nullptr;
    png_infop info = nullptr;
};

// Outcomes are returned rather than thrown, so that exceptions start in LoadPNG, outside the
// functions that hold jump targets.
enum class PngStep
{
    Done,
    LibraryError,
    PaletteError,
};

// What the header asks of the storage.
struct PngLayout
{
    png_uint_32 width = 0, height = 0;
    int passes = 1;
    // Bytes of one row after all conversions, as png_read_row will write it.
    size_t rowBytes = 0;
    // Bits of one row as the file stores it, before any conversion; LoadPNG uses it to judge how
    // much packed data the image needs.
    long long fileRowBits = 0;
    bool palettised = false;
    NPalette palette;
};

PngStep PngReadHeader(png_structp png, png_infop info, NStream* stream, PngLayout& layout)
{
    // An error in any library call below comes back here. Results go into the caller's layout and
    // the locals are plain data, so the jump skips no destructor.
    if (setjmp(png_jmpbuf(png)))
        return PngStep::LibraryError;
    png_set_read_fn(png, stream, png_user_read_data);
    // Only the image is used: text, profiles and chunks libpng does not know are skipped, not
    // buffered, since their length field would otherwise size an allocation.
    static png_byte const kSkipped[] = {'t', 'E', 'X', 't', 0, 'z', 'T', 'X', 't', 0, 'i', 'T', 'X', 't', 0,
                                        'i', 'C', 'C', 'P', 0, 's', 'P', 'L', 'T', 0, 'e', 'X', 'I', 'f', 0};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    // Each name takes five bytes with its closing zero, so the 30 bytes make six names.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, int(sizeof(kSkipped) / 5));
    // Bounds the memory that a single chunk can make libpng allocate to 8000000 bytes.
    png_set_chunk_malloc_max(png, 8000000);
    png_read_info(png, info);
    int depth = 0, type = 0;
    png_get_IHDR(png, info, &layout.width, &layout.height, &depth, &type, nullptr, nullptr, nullptr);
    // Must be taken before png_read_update_info, which replaces the channel count by that of the
    // converted rows.
    layout.fileRowBits = (long long)layout.width * png_get_channels(png, info) * depth;
    bool const hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (depth > 8)
        png_set_scale_16(png);
    // Entries the file does not define stay opaque white, so a pixel index beyond a short palette
    // still has a colour.
    for (int i = 0; i < 256; ++i)
        layout.palette.entries[i] = NColor(255, 255, 255, 255);
    // 16-bit grey with a transparent level is left to the last branch: after scaling to 8 bits
    // many levels share one entry, and clearing its alpha would hide the neighbours of the
    // transparent level too.
    if (type == PNG_COLOR_TYPE_GRAY && !(hasTransparency && depth > 8))
    {
        // Grey levels index a ramp; a transparent level clears the alpha of its entry.
        layout.palettised = true;
        if (depth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        for (int i = 0; i < 256; ++i)
            layout.palette.entries[i] = NColor(uint8_t(i), uint8_t(i), uint8_t(i), 255);
        png_color_16p key = nullptr;
        if (hasTransparency && png_get_tRNS(png, info, nullptr, nullptr, &key) != 0 && key != nullptr)
        {
            unsigned const top = (1u << depth) - 1;
            // The key is in file levels and has to be stretched like the pixels: with 2 bits top
            // is 3, and level 1 becomes entry 85. A key above top matches no pixel and is ignored.
            if (key->gray <= top)
                layout.palette.entries[key->gray * 255 / top].a = 0;
        }
    }
    else if (type == PNG_COLOR_TYPE_PALETTE)
    {
        layout.palettised = true;
        // Gives every index a byte of its own without scaling it, unlike the grey expansion above,
        // which spreads levels over 0..255.
        if (depth < 8)
            png_set_packing(png);
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &entries, &count) != 0)
        {
            if (count > 256)
                return PngStep::PaletteError;
            for (int i = 0; i < count; ++i)
                layout.palette.entries[i] = NColor(entries[i].red, entries[i].green, entries[i].blue, 255);
        }
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        // The transparency list may be shorter than the palette; the remaining entries keep alpha
        // 255.
        if (hasTransparency && png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) != 0 && alphas != nullptr)
            for (int i = 0; i < alphaCount && i < 256; ++i)
                layout.palette.entries[i].a = alphas[i];
    }
    else
    {
        // This branch brings the remaining formats to four bytes a pixel, which LoadPNG expects of
        // images that are not palettised.
        if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        // A transparent colour becomes an alpha channel; otherwise an opaque fourth byte is added.
        // The filler has no effect on files that already carry alpha.
        if (hasTransparency)
            png_set_tRNS_to_alpha(png);
        else
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    // 7 for interlaced files, otherwise 1. It has to be asked before png_read_update_info, and the
    // row size only after it, since that call applies the conversions chosen above.
    layout.passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    layout.rowBytes = png_get_rowbytes(png, info);
    return PngStep::Done;
}

PngStep PngReadRows(png_structp png, uint8_t* rows, size_t stride, png_uint_32 height, int passes)
{
    // A new target is needed, because the one set in PngReadHeader ended with that function.
    if (setjmp(png_jmpbuf(png)))
        return PngStep::LibraryError;
    // Each pass of an interlaced image fills in further pixels of the same rows, so all passes
    // must write to the same memory.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, rows + y * stride, nullptr);
    return PngStep::Done;
}

// Only borrows the palette and the rows, which must outlive PngWriteAll.
struct PngWriteJob
{
    png_uint_32 width, height;
    bool palettised;
    NPalette const* palette;
    uint8_t const* rows;
    size_t stride;
};

bool PngWriteAll(png_structp png, png_infop info, NStream* stream, PngWriteJob const& job)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, stream, png_user_write_data, png_user_flush_data);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, job.width, job.height, 8, job.palettised ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (job.palettised)
    {
        png_color entries[256];
        png_byte alphas[256];
        bool translucent = false;
        for (int i = 0; i < 256; ++i)
        {
            NColor const c = job.palette->entries[i];
            entries[i].red = c.r, entries[i].green = c.g, entries[i].blue = c.b;
            alphas[i] = c.a;
            translucent = translucent || c.a != 255;
        }
        // All 256 entries are written, used or not, so no pixel index can fall outside the
        // palette.
        png_set_PLTE(png, info, entries, 256);
        // The transparency chunk is left out when every entry is opaque.
        if (translucent)
            png_set_tRNS(png, info, alphas, 256, nullptr);
    }
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < job.height; ++y)
        png_write_row(png, job.rows + y * job.stride);
    png_write_end(png, info);
    return true;
}

// ---- JPEG ----

struct JpegError
{
    // Must stay the first member: the library keeps a pointer to it, and the handlers cast that
    // pointer back to JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // The stream's own exception, passed on unchanged.
    std::optional<NException>* pending;
};

struct JpegSource
{
    // First for the same reason as in JpegError: the callbacks cast cinfo->src back to JpegSource.
    jpeg_source_mgr manager;
    NStream* stream;
    JOCTET* buffer;
    bool startOfFile;
};

// Stores the message text before jumping, so that LoadJPG can still report it; the JpegError
// belongs to LoadJPG and outlives the jump.
void NJPEGErrorHandler(j_common_ptr cinfo)
{
    auto* error = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, error->message);
    std::longjmp(error->jump, 1);
}

// Keeps the library from printing its warnings to stderr.
void JpegQuiet(j_common_ptr) {}

void JpegInitSource(j_decompress_ptr cinfo)
{
    reinterpret_cast<JpegSource*>(cinfo->src)->startOfFile = true;
}

boolean JpegFillInput(j_decompress_ptr cinfo)
{
    auto* source = reinterpret_cast<JpegSource*>(cinfo->src);
    long long got = 0;
    bool failed = false;
    try
    {
        got = source->stream->Read(source->buffer, kJpegBuffer);
    }
    catch (NException& e)
    {
        reinterpret_cast<JpegError*>(cinfo->err)->pending->emplace(e);
        failed = true;
    }
    // The jump waits until the handler has ended. The exception's copy lies in LoadJPG's pending,
    // which raises it again after the library has been left.
    if (failed)
        std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
    // No data at all is an error. If the data ends later, an end-of-image marker (0xFF and
    // JPEG_EOI) is made up, so a truncated file finishes decoding with what it has instead of
    // failing.
    if (got <= 0)
    {
        if (source->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = size_t(got);
    source->startOfFile = false;
    return TRUE;
}

void JpegSkipInput(j_decompress_ptr cinfo, long count)
{
    auto* source = reinterpret_cast<JpegSource*>(cinfo->src);
    if (count <= 0)
        return;
    // Uses up whole buffers until the rest lies within one. Skipping 5000 bytes with 1000 buffered
    // leaves 4000; after a full fill of 4096 the pointer moves on by 4000 and 96 bytes remain.
    // Past the end of the data each fill supplies two bytes, so the loop still ends.
    while (count > long(source->manager.bytes_in_buffer))
    {
        count -= long(source->manager.bytes_in_buffer);
        JpegFillInput(cinfo);
    }
    source->manager.next_input_byte += count;
    source->manager.bytes_in_buffer -= size_t(count);
}

// Bytes read ahead into the buffer are not given back, so the stream may stand beyond the end of
// the image.
void JpegTermSource(j_decompress_ptr) {}

// For Unsupported and TooLarge the library has no message of its own, so LoadJPG supplies the
// text.
enum class JpegStep
{
    Done,
    LibraryError,
    Unsupported,
    TooLarge,
};

struct JpegDecompressor
{
    jpeg_decompress_struct cinfo;
    // Set only once jpeg_create_decompress has returned, since that call can itself jump out on an
    // error.
    bool created = false;
    JpegDecompressor() { std::memset(&cinfo, 0, sizeof cinfo); }
    ~JpegDecompressor()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
    JpegDecompressor(JpegDecompressor const&) = delete;
    JpegDecompressor& operator=(JpegDecompressor const&) = delete;
};

JpegStep JpegOpen(JpegDecompressor& d, JpegError& error, NStream* stream)
{
    j_decompress_ptr cinfo = &d.cinfo;
    // The error manager goes in before anything else, because even creating the decompressor may
    // report an error. jpeg_std_error fills in all the defaults, so the two replacements must
    // follow it.
    cinfo->err = jpeg_std_error(&error.manager);
    error.manager.error_exit = NJPEGErrorHandler;
    error.manager.output_message = JpegQuiet;
    if (setjmp(error.jump))
        return JpegStep::LibraryError;
    jpeg_create_decompress(cinfo);
    d.created = true;
    // Source and buffer come from the permanent pool, which lives until jpeg_destroy_decompress;
    // they need no release of their own.
    auto* source = static_cast<JpegSource*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegSource)));
    source->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kJpegBuffer));
    source->stream = stream;
    source->startOfFile = true;
    source->manager.init_source = JpegInitSource;
    source->manager.fill_input_buffer = JpegFillInput;
    source->manager.skip_input_data = JpegSkipInput;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = JpegTermSource;
    // An empty buffer makes the library call JpegFillInput before it looks at any byte.
    source->manager.bytes_in_buffer = 0;
    source->manager.next_input_byte = nullptr;
    cinfo->src = &source->manager;
    // TRUE makes a stream that holds tables but no image an error.
    jpeg_read_header(cinfo, TRUE);
    // Grey and colour decode to four bytes a pixel; inks (CMYK, YCCK) are not images we show.
    if (!((cinfo->jpeg_color_space == JCS_GRAYSCALE && cinfo->num_components == 1) ||
          ((cinfo->jpeg_color_space == JCS_YCbCr || cinfo->jpeg_color_space == JCS_RGB) && cinfo->num_components == 3)))
        return JpegStep::Unsupported;
    // An extension of libjpeg-turbo: the fourth byte of each pixel is set to 255, so the image is
    // opaque.
    cinfo->out_color_space = JCS_EXT_RGBA;
    // Makes the output size known before decompression starts, so it can be checked here and
    // LoadJPG can create the bitmap in between.
    jpeg_calc_output_dimensions(cinfo);
    if (ImageBytes(cinfo->output_width, cinfo->output_height, 4) < 0)
        return JpegStep::TooLarge;
    return JpegStep::Done;
}

JpegStep JpegReadRows(JpegDecompressor& d, JpegError& error, uint8_t* pixels)
{
    if (setjmp(error.jump))
        return JpegStep::LibraryError;
    j_decompress_ptr cinfo = &d.cinfo;
    jpeg_start_decompress(cinfo);
    size_t const stride = size_t(cinfo->output_width) * 4;
    while (cinfo->output_scanline < cinfo->output_height)
    {
        JSAMPROW row = pixels + size_t(cinfo->output_scanline) * stride;
        // A row that is not delivered ends the loop, and jpeg_finish_decompress then reports the
        // missing rows as an error.
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1)
            break;
    }
    jpeg_finish_decompress(cinfo);
    return JpegStep::Done;
}

[[noreturn]] void ThrowJpeg(char const* text)
{
    NStringT<60> detail;
    detail.AppendString(text, int(std::strlen(text)));
    throw NException(NStringT<60>("NBitmap::LoadJPG"),
                     NStringFormatter(NStringT<60>("Error loading JPEG file - {0}")).arg(detail), 0);
}
} // namespace

void NBitmap::LoadPNG(NStream& stream)
{
    Clear();
    try
    {
        PngHandles handles(true);
        handles.Create(kPngContext);
        PngLayout layout;
        PngStep step = PngReadHeader(handles.png, handles.info, &stream, layout);
        if (step == PngStep::PaletteError)
            Raise(kPngContext, "Error loading PNG palette.");
        size_t const pixelBytes = layout.palettised ? 1 : 4;
        // The step is tested first, since layout is incomplete after an error. Rows are decoded
        // straight into the bitmap, so their size must match its storage exactly. The unpacked
        // data has one filter byte a row: 100 pixels of 8-bit RGB make 1 + 300 bytes.
        if (step != PngStep::Done || ImageBytes(layout.width, layout.height, 4) < 0 || layout.width < 1 ||
            layout.height < 1 || layout.rowBytes != size_t(layout.width) * pixelBytes ||
            !DeflatedFits(stream, (long long)layout.height * (1 + (layout.fileRowBits + 7) / 8)))
            Raise(kPngContext, "Error loading a PNG file.");
        NVector2DT<int> const size(int(layout.width), int(layout.height));
        if (layout.palettised)
            CreatePalletized(size, layout.palette);
        else
            Create(size);
        uint8_t* rows = layout.palettised ? GetIndices() : pixels;
        if (PngReadRows(handles.png, rows, layout.rowBytes, layout.height, layout.passes) != PngStep::Done)
            Raise(kPngContext, "Error loading a PNG file.");
    }
    catch (...)
    {
        Clear();
        throw;
    }
}

void NBitmap::LoadPNG(NStringT<60> const& path)
{
    NFileStream file(path, NFileStream::ModeRead);
    LoadPNG(file);
}

void NBitmap::SavePNG(NStream& stream) const
{
    char const* const context = "NBitmap::SavePNG";
    // A bitmap that only got its size from LoadNIMGSize has no pixels and is refused here too.
    if (width < 1 || height < 1 || pixels == nullptr)
        Raise(context, "Empty image cannot be saved to PNG.");
    PngHandles handles(false);
    handles.Create(context);
    PngWriteJob const job{png_uint_32(width),
                          png_uint_32(height),
                          palettised,
                          GetPalette(),
                          palettised ? GetIndices() : pixels,
                          size_t(width) * (palettised ? 1 : 4)};
    if (!PngWriteAll(handles.png, handles.info, &stream, job))
        Raise(context, "Error loading a PNG file.");
}

void NBitmap::SavePNG(NStringT<60> const& path) const
{
    NFileStream file(path, NSet<unsigned char>(NFileStream::ModeWrite | NFileStream::ModeCreate));
    SavePNG(file);
}

void NBitmap::LoadJPG(NStream& stream)
{
    try
    {
        // pending and error are declared before the decompressor, so they are destroyed after it;
        // its cinfo still points at error while it is being taken down.
        std::optional<NException> pending;
        JpegError error;
        error.pending = &pending;
        error.message[0] = 0;
        JpegDecompressor decompressor;
        JpegStep step = JpegOpen(decompressor, error, &stream);
        if (step == JpegStep::Done)
        {
            // Runs between the two functions that set jump targets, so an exception from Create
            // crosses no library frame.
            Create(NVector2DT<int>(int(decompressor.cinfo.output_width), int(decompressor.cinfo.output_height)));
            if (pixels == nullptr)
                step = JpegStep::LibraryError;
            else
                step = JpegReadRows(decompressor, error, pixels);
        }
        // Tested before the step: a stream failure also comes back as LibraryError, but with no
        // message from the library, and the caller should get the stream's own exception.
        if (pending)
            throw NException(*pending);
        if (step == JpegStep::Unsupported)
            ThrowJpeg("Only grey and colour images can be read.");
        if (step == JpegStep::TooLarge)
            ThrowJpeg("Image is too large.");
        if (step != JpegStep::Done)
            ThrowJpeg(error.message);
    }
    catch (...)
    {
        Clear();
        throw;
    }
}

void NBitmap::LoadJPG(NStringT<60> const& path)
{
    NFileStream file(path, NFileStream::ModeRead);
    LoadJPG(file);
}
