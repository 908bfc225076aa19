// Image decoding and PNG encoding through the bitmap readers beside libpng and
// libjpeg-turbo called directly on the same bytes (decoded pixel bytes per second).

#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>
#include <zlib.h>

#include <jpeglib.h>
#include <png.h>

#include "base/streams/NMemoryStream.h"
#include "graphics/NBitmap.h"
#include "graphics/NImageFiles.h"

namespace
{
// All the throughput figures rest on these two: one picture is 1024 x 768 x 4 = 3145728 bytes, and
// every file built below has this size.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
using Bytes = std::vector<unsigned char>;

// Smooth colour with a little noise, as skins are: neither trivially compressible nor noise.
NBitmap const& Picture()
{
    // Built by the first caller and then shared, so a benchmark that fetches it before its loop
    // keeps the building out of the timing.
    static NBitmap const picture = [] {
        NBitmap b(NVector2DT<int>(kWidth, kHeight));
        uint32_t x = 99;
        for (int j = 0; j < kHeight; ++j)
            for (int i = 0; i < kWidth; ++i)
            {
                // A linear congruential step that relies on unsigned wrap-around. The fixed seed
                // gives the same picture on every run, and the top three bits (n is 0..7) are
                // taken because the low bits of such a generator repeat quickly.
                x = x * 1664525u + 1013904223u;
                int const n = int(x >> 29);
                // Red and green reach 255 before the noise and wrap in the cast: i = 1023 with n =
                // 7 gives 262, stored as 6. Blue ends at 1790 / 7 = 255, and alpha falls from 255
                // in the top row to 255 - 191 = 64 in the bottom one, so no pixel is fully
                // transparent.
                b.Pixel(i, j) = NColor(uint8_t(i / 4 + n), uint8_t(j / 3 + n), uint8_t((i + j) / 7), uint8_t(255 - j / 4));
            }
        return b;
    }();
    return picture;
}

Bytes SaveToBytes(NBitmap const& b)
{
    NMemoryStream out;
    b.SavePNG(out);
    // The bytes are copied out because the stream ends with this function.
    return Bytes(out.GetData(), out.GetData() + out.GetSize());
}

Bytes const& PngFile()
{
    static Bytes const file = SaveToBytes(Picture());
    return file;
}

Bytes EncodeJpeg(NBitmap const& b, bool grey)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 the library allocates the output itself and leaves it to the
    // caller to free.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(b.GetWidth());
    c.image_height = JDIMENSION(b.GetHeight());
    c.input_components = 4;
    // Set before jpeg_set_defaults, which picks the file's colour space from it. The alpha byte is
    // skipped, as JPEG has no place for it.
    c.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&c);
    if (grey)
        jpeg_set_colorspace(&c, JCS_GRAYSCALE);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height)
    {
        JSAMPROW row = const_cast<uint8_t*>(b.pixels) + size_t(c.next_scanline) * b.GetWidth() * 4;
        jpeg_write_scanlines(&c, &row, 1);
    }
    // Only after this call do out and size describe the complete file, so the copy has to come
    // later.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes file(out, out + size);
    free(out);
    return file;
}

Bytes const& JpegFile()
{
    static Bytes const file = EncodeJpeg(Picture(), false);
    return file;
}

// Writes v at offset at, lowest byte first: 1024 becomes 00 04 00 00. The four bytes must already
// exist, since nothing is appended or checked.
void PutInt(Bytes& b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
}

Bytes Zip(unsigned char const* data, size_t size)
{
    // packed goes in as the capacity, the worst case for this size, and comes back as the length
    // really used, to which the vector is then cut.
    uLongf packed = compressBound(uLong(size));
    Bytes out(packed);
    compress2(out.data(), &packed, data, uLong(size), 6);
    out.resize(packed);
    return out;
}

// Type 0: zlib pixels in B, G, R, A; type 2: the JPEG and a zlib alpha part of 8-row blocks.
Bytes const& NimgFile(int type)
{
    // The first call builds both files, whichever type it asks for.
    static Bytes const files[2] = {
        [] {
            // A copy, because the shared picture is const and the swap changes pixels in place.
            NBitmap swapped(Picture());
            swapped.SwapToGetRGBA();
            // A 36-byte header: fields that are not put below stay zero, and the data starts right
            // behind it.
            Bytes file(36, 0);
            std::memcpy(file.data(), "NIMG", 4);
            PutInt(file, 4, kWidth), PutInt(file, 8, kHeight), PutInt(file, 16, 0);
            Bytes const z = Zip(swapped.pixels, size_t(kWidth) * kHeight * 4);
            file.insert(file.end(), z.begin(), z.end());
            return file;
        }(),
        [] {
            Bytes alpha(size_t(kWidth) * kHeight);
            // The first 8 rows (8192 bytes) run through 0..255 32 times; every later row is a
            // constant 0x80.
            for (size_t i = 0; i < alpha.size(); ++i)
                alpha[i] = uint8_t(i < size_t(kWidth) * 8 ? i : 0x80);
            Bytes const z = Zip(alpha.data(), alpha.size());
            Bytes const& jpeg = JpegFile();
            Bytes file(36, 0);
            std::memcpy(file.data(), "NIMG", 4);
            PutInt(file, 4, kWidth), PutInt(file, 8, kHeight), PutInt(file, 12, 8), PutInt(file, 16, 2);
            // The two part sizes follow the order of the parts: the alpha data begins at 36 +
            // jpeg.size().
            PutInt(file, 20, int32_t(jpeg.size())), PutInt(file, 24, int32_t(z.size()));
            file.insert(file.end(), jpeg.begin(), jpeg.end());
            file.insert(file.end(), z.begin(), z.end());
            return file;
        }(),
    };
    return files[type == 0 ? 0 : 1];
}

void Count(benchmark::State& state)
{
    // Counts raw pixels, not file bytes, so encoders and decoders compare directly. The cast comes
    // first because an int product would overflow from 683 iterations on.
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}

// ---- PNG ----

void BM_PngDecodeBitmap(benchmark::State& state)
{
    Bytes file = PngFile();
    NBitmap b;
    for (auto _ : state)
    {
        // A new stream for each pass, so that each decode starts at the first byte. It reads from
        // file, which outlives it.
        NMemoryStream s;
        s.Attach(file.data(), (long long)file.size());
        b.LoadPNG(s);
        benchmark::DoNotOptimize(b.pixels);
    }
    Count(state);
}
BENCHMARK(BM_PngDecodeBitmap)->Unit(benchmark::kMillisecond);

struct MemoryReader
{
    unsigned char const* data;
    size_t size, at;
};

// libpng expects exactly n bytes or an error, and png_error does not return. Comparing with the
// remainder, while at never exceeds size, avoids the overflow that at + n could have.
void ReadFromMemory(png_structp png, png_bytep out, size_t n)
{
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (r->size - r->at < n)
        png_error(png, "short");
    std::memcpy(out, r->data + r->at, n);
    r->at += n;
}

bool LibpngDecode(Bytes const& file, std::vector<unsigned char>& pixels)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{file.data(), file.size(), 0};
    // Returns 0 at first; a later png_error jumps back here with a non-zero value, so this stands
    // before the first call that reads the file.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    png_uint_32 const w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // No conversion is requested, so rows arrive as stored. The w * 4 stride therefore needs 8-bit
    // RGBA input without interlacing.
    png_read_update_info(png, info);
    pixels.resize(size_t(w) * h * 4);
    for (png_uint_32 y = 0; y < h; ++y)
        png_read_row(png, pixels.data() + size_t(y) * w * 4, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

void BM_PngDecodeLibpng(benchmark::State& state)
{
    Bytes const& file = PngFile();
    std::vector<unsigned char> pixels;
    for (auto _ : state)
    {
        // Gives the buffer back, so that each pass pays for its allocation as a first decode
        // would.
        pixels.clear();
        pixels.shrink_to_fit();
        benchmark::DoNotOptimize(LibpngDecode(file, pixels));
    }
    Count(state);
}
BENCHMARK(BM_PngDecodeLibpng)->Unit(benchmark::kMillisecond);

void BM_PngEncodeBitmap(benchmark::State& state)
{
    NBitmap const& b = Picture();
    for (auto _ : state)
    {
        NMemoryStream out;
        b.SavePNG(out);
        benchmark::DoNotOptimize(out.GetSize());
    }
    Count(state);
}
BENCHMARK(BM_PngEncodeBitmap)->Unit(benchmark::kMillisecond);

void WriteToMemory(png_structp png, png_bytep data, size_t n)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// Passed instead of null, for which libpng would use its default flush and treat the io pointer as
// a FILE.
void FlushNothing(png_structp) {}

void BM_PngEncodeLibpng(benchmark::State& state)
{
    NBitmap const& b = Picture();
    for (auto _ : state)
    {
        Bytes out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // Success and failure both leave through the destroy call below, so an error in the middle
        // frees the structs too.
        if (setjmp(png_jmpbuf(png)) == 0)
        {
            png_set_write_fn(png, &out, WriteToMemory, FlushNothing);
            png_set_compression_level(png, 9);
            png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            for (int y = 0; y < kHeight; ++y)
                png_write_row(png, b.pixels + size_t(y) * kWidth * 4);
            png_write_end(png, info);
        }
        png_destroy_write_struct(&png, &info);
        benchmark::DoNotOptimize(out.size());
    }
    Count(state);
}
BENCHMARK(BM_PngEncodeLibpng)->Unit(benchmark::kMillisecond);

// ---- JPEG ----

void BM_JpegDecodeBitmap(benchmark::State& state)
{
    Bytes file = JpegFile();
    NBitmap b;
    for (auto _ : state)
    {
        NMemoryStream s;
        s.Attach(file.data(), (long long)file.size());
        b.Clear();
        b.LoadJPG(s);
        benchmark::DoNotOptimize(b.pixels);
    }
    Count(state);
}
BENCHMARK(BM_JpegDecodeBitmap)->Unit(benchmark::kMillisecond);

void BM_JpegDecodeLibjpeg(benchmark::State& state)
{
    Bytes const& file = JpegFile();
    std::vector<unsigned char> pixels;
    for (auto _ : state)
    {
        jpeg_decompress_struct d;
        jpeg_error_mgr err;
        d.err = jpeg_std_error(&err);
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, file.data(), (unsigned long)file.size());
        jpeg_read_header(&d, TRUE);
        // Belongs between these two calls: reading the header sets a default that this replaces,
        // and starting the decoder fixes the choice. Alpha is filled with 255.
        d.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&d);
        pixels.clear();
        pixels.shrink_to_fit();
        // output_width and output_height are valid only once decompression has started.
        pixels.resize(size_t(d.output_width) * d.output_height * 4);
        while (d.output_scanline < d.output_height)
        {
            JSAMPROW row = pixels.data() + size_t(d.output_scanline) * d.output_width * 4;
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        benchmark::DoNotOptimize(pixels.data());
    }
    Count(state);
}
BENCHMARK(BM_JpegDecodeLibjpeg)->Unit(benchmark::kMillisecond);

// ---- NIMG ----

void BM_NimgDecode(benchmark::State& state)
{
    // Fetched before the loop, so compressing both files is not timed.
    Bytes const& file = NimgFile(int(state.range(0)));
    NBitmap b;
    for (auto _ : state)
    {
        b.Clear();
        NImageFiles::LoadNIMG(b, file.data(), (long long)file.size());
        benchmark::DoNotOptimize(b.pixels);
    }
    Count(state);
}
BENCHMARK(BM_NimgDecode)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
} // namespace
