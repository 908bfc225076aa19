/*
 * Tests the image loaders and the PNG writer against independent decoders and hand-built files.
 * The corpus tests let ImageMagick write a file, load it with NBitmap and compare the flattened
 * RGBA bytes with what ImageMagick and PIL read from the same file. Further tests assemble headers
 * and data byte by byte, put them behind a memory stream and check exact pixels, error texts and
 * codes, and that a failed load leaves no pixels behind. The convert program, Python and the PIL
 * script have to be present for the comparisons.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

#include "base/streams/NMemoryStream.h"
#include "graphics/NBitmap.h"
#include "graphics/NImageFiles.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using tooltest::Bytes;

// Pixels as a real decoder gives them: RGBA rows.
struct Rgba
{
    // The size stays 0 x 0 when a reader gives no usable output, so Distance reports a size
    // mismatch against any loaded picture.
    int width = 0, height = 0;
    Bytes bytes;
};

std::string Oracle()
{
    return zntest::SourceDir() + "/tests/graphics/image_files_oracle.py";
}

// ImageMagick's reading at 8 bits a channel, rows turned top first; the size comes from
// the caller. Sixteen-bit files are read at 16 bits and rounded to 8 here (ImageMagick's
// own 8-bit output truncates).
Rgba Magick(std::string const& path, int w, int h, bool sixteen = false)
{
    // The raw rgba output has no header, which is why the caller has to supply the size. With "-"
    // it goes to standard output, and r.output holds the bare samples.
    tooltest::ToolResult const r =
        tooltest::CaptureStdout({"convert", path, "-auto-orient", "-depth", sixteen ? "16" : "8", "rgba:-"});
    EXPECT_EQ(r.status, 0) << "convert could not read " << path << ": " << r.output;
    Rgba out{w, h, Bytes()};
    if (!sixteen)
        out.bytes.assign(r.output.begin(), r.output.end());
    else
        for (size_t i = 0; i + 1 < r.output.size(); i += 2)
        {
            // Each 16-bit sample comes low byte first.
            unsigned const v = unsigned(uint8_t(r.output[i])) | unsigned(uint8_t(r.output[i + 1])) << 8;
            // Adding half the divisor rounds to the nearest value: a sample of 200 gives (51000 +
            // 32767) / 65535 = 1, where keeping its high byte would give 0. The largest product,
            // 65535 * 255 + 32767, still fits in 32 bits.
            out.bytes.push_back(uint8_t((v * 255 + 32767) / 65535));
        }
    return out;
}

// PIL's reading.
Rgba Pil(std::string const& path)
{
    tooltest::ToolResult const r = tooltest::CaptureStdout({tooltest::kPython, Oracle(), "decode", path});
    EXPECT_EQ(r.status, 0) << "PIL could not read " << path << ": " << r.output;
    Rgba out;
    // The script's output starts with width and height, four bytes each. Anything shorter has no
    // size to copy, so the empty result goes back and the later comparison fails as well.
    if (r.output.size() < 8)
        return out;
    std::memcpy(&out.width, r.output.data(), 4);
    std::memcpy(&out.height, r.output.data() + 4, 4);
    out.bytes.assign(r.output.begin() + 8, r.output.end());
    return out;
}

// Flattens a copy to four bytes a pixel, so the caller's bitmap keeps its palette and can still be
// checked with IsPalettised or GetPalette afterwards.
Rgba Ours(NBitmap const& bitmap)
{
    NBitmap flat(bitmap);
    flat.MakeNonpalletized();
    Rgba out{flat.GetWidth(), flat.GetHeight(), Bytes()};
    if (flat.GetPixels() != nullptr)
        out.bytes.assign(flat.pixels, flat.pixels + (size_t)flat.GetWidth() * flat.GetHeight() * 4);
    return out;
}

// The largest channel difference, or 1000 when the sizes differ.
int Distance(Rgba const& a, Rgba const& b)
{
    // The byte counts must also equal width * height * 4, which keeps the loop below inside both
    // buffers. No channel can differ by more than 255, so no tolerance used here can accept 1000.
    if (a.width != b.width || a.height != b.height || a.bytes.size() != b.bytes.size() ||
        a.bytes.size() != size_t(a.width) * a.height * 4)
        return 1000;
    int worst = 0;
    for (size_t i = 0; i < a.bytes.size(); ++i)
        worst = std::max(worst, std::abs(int(a.bytes[i]) - int(b.bytes[i])));
    return worst;
}

void Convert(std::vector<std::string> args)
{
    args.insert(args.begin(), "convert");
    tooltest::RunTool(args, "", "/dev/null");
}

NStringT<60> Path(std::string const& p)
{
    return Text(p);
}

// A seeded colour field with a horizontal alpha ramp, 37 x 23 so rows never align.
std::string MakeBase(tooltest::TempFolder const& folder)
{
    std::string const base = folder.File("base.png");
    // At 37 pixels a row of one, two or four bits a pixel ends inside a byte (37, 74 and 148
    // bits), and a 24-bit row takes 111 bytes. A reader that gets the row padding wrong therefore
    // shifts the rows and fails the comparison.
    Convert({"-seed", "7", "-size", "37x23", "plasma:", "(", "-size", "37x23", "gradient:", ")", "-alpha", "off",
             "-compose", "CopyOpacity", "-composite", base});
    return base;
}

struct CorpusCase
{
    // More than a label: a name containing "tRNS" or "interlaced" switches on the extra checks at
    // the end of the corpus loop, so renaming a case can drop them.
    char const* name;
    std::vector<std::string> args;  // between the base file and the output
    bool palettised;                // how our reader keeps it
    int pilTolerance;               // PIL keeps the high byte of 16-bit samples
    char const* prefix = "";        // ImageMagick's output format, when the name is not enough
};

std::vector<std::string> Join(std::vector<std::string> a, std::vector<std::string> const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<unsigned char> Zip(Bytes const& plain)
{
    // compressBound gives the worst-case size, so compress2 cannot run out of room even for data
    // that does not shrink. The call then stores the real length in size, and the buffer is cut to
    // it.
    uLongf size = compressBound(uLong(plain.size()));
    Bytes packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, plain.data(), uLong(plain.size()), 9), Z_OK);
    packed.resize(size);
    return packed;
}

// Writes the value low byte first over four bytes that must already exist in b. The conversion to
// unsigned makes negative sizes well defined: -1 is stored as FF FF FF FF.
void PutInt(Bytes& b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
}

// Builds the 36 header bytes: the magic, then six 32-bit fields at offsets 4 to 24, and eight
// bytes left at zero. Here colour and alpha are the byte lengths of the two parts that follow a
// type 2 header; the other types used here leave them at 0.
Bytes NimgHeader(int32_t w, int32_t h, int32_t rows, int32_t type, int32_t colour = 0, int32_t alpha = 0)
{
    Bytes b(36, 0);
    std::memcpy(b.data(), "NIMG", 4);
    PutInt(b, 4, w), PutInt(b, 8, h), PutInt(b, 12, rows), PutInt(b, 16, type), PutInt(b, 20, colour);
    PutInt(b, 24, alpha);
    return b;
}

// Builds the 18-byte header with its two-byte fields low byte first, so a map length of 257 is
// stored as 1, 1. The bytes not set stay zero: no ID text, first map entry 0, origin 0,0. In the
// descriptor 0x20 means top row first and 0x10 means right to left.
Bytes TgaHeader(int mapType, int imageType, int mapLength, int mapBits, int w, int h, int depth, int descriptor)
{
    Bytes b(18, 0);
    b[1] = uint8_t(mapType), b[2] = uint8_t(imageType);
    b[5] = uint8_t(mapLength), b[6] = uint8_t(mapLength >> 8), b[7] = uint8_t(mapBits);
    b[12] = uint8_t(w), b[13] = uint8_t(w >> 8), b[14] = uint8_t(h), b[15] = uint8_t(h >> 8);
    b[16] = uint8_t(depth), b[17] = uint8_t(descriptor);
    return b;
}

// Takes the left side by value, so a chain such as header + colour + alpha keeps extending one
// temporary buffer.
Bytes operator+(Bytes a, Bytes const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A stream over a copy of the bytes.
struct Source
{
    // Attaches the stream to the member copy, not to the argument, so a temporary such as
    // TgaHeader(...) + Bytes{...} may be passed in. Declared before the stream, bytes is also
    // destroyed after it.
    explicit Source(Bytes const& b) : bytes(b) { stream.Attach(bytes.data(), (long long)bytes.size()); }
    Bytes bytes;
    NMemoryStream stream;
};

bool Same(NColor a, NColor b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

std::string Show(NColor c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// The chunks of a PNG file: type and data.
struct Chunk
{
    std::string type;
    Bytes data;
};

// Walks the file from behind the 8-byte signature. A chunk takes 12 bytes besides its data:
// length, type and CRC, four each. The IHDR chunk at 8 has 13 data bytes, so the next chunk starts
// at 8 + 12 + 13 = 33. The CRC is passed over without being checked.
std::vector<Chunk> Chunks(Bytes const& file)
{
    std::vector<Chunk> out;
    for (size_t at = 8; at + 12 <= file.size();)
    {
        // PNG stores lengths high byte first. A length that reaches past the end of the file stops
        // the walk, and the chunks found so far are returned.
        size_t const n = size_t(file[at]) << 24 | size_t(file[at + 1]) << 16 | size_t(file[at + 2]) << 8 | file[at + 3];
        if (at + 12 + n > file.size())
            break;
        out.push_back({std::string(file.begin() + long(at) + 4, file.begin() + long(at) + 8),
                       Bytes(file.begin() + long(at) + 8, file.begin() + long(at + 8 + n))});
        at += 12 + n;
    }
    return out;
}

// Returns the first chunk of that type, or null. The pointer leads into the caller's vector, so
// the vector must stay alive and unchanged while it is used.
Chunk const* Find(std::vector<Chunk> const& chunks, std::string const& type)
{
    for (Chunk const& c : chunks)
        if (c.type == type)
            return &c;
    return nullptr;
}
} // namespace

TEST(NImageFiles, PngCorpusDecodesAsImageMagickAndPilDo)
{
    tooltest::TempFolder folder("zn_png");
    std::string const base = MakeBase(folder);
    std::vector<std::string> const grey = {"-colorspace", "Gray", "-alpha", "off"};
    std::vector<std::string> const bare = {"-define", "png:exclude-chunks=bKGD"};
    // The palettised column states a rule of the loader: grey without an alpha channel and palette
    // images keep one index a pixel, even for 16-bit grey and with a tRNS chunk. Colour images and
    // grey with an alpha channel become full RGBA pixels.
    CorpusCase const cases[] = {
        {"g1", Join(grey, {"-depth", "1", "-define", "png:color-type=0", "-define", "png:bit-depth=1"}), true, 0},
        {"g2", Join(grey, {"-depth", "2", "-define", "png:color-type=0", "-define", "png:bit-depth=2"}), true, 0},
        {"g4", Join(grey, {"-depth", "4", "-define", "png:color-type=0", "-define", "png:bit-depth=4"}), true, 0},
        {"g8", Join(grey, {"-depth", "8", "-define", "png:color-type=0", "-define", "png:bit-depth=8"}), true, 0},
        {"g16", Join(grey, {"-depth", "16", "-define", "png:color-type=0", "-define", "png:bit-depth=16"}), true, 1},
        {"g8 tRNS",
         Join(grey, {"-depth", "8", "-fill", "white", "-draw", "rectangle 0,0 9,9", "-transparent", "white", "-define",
                     "png:color-type=0", "-define", "png:bit-depth=8"}),
         true, 0},
        {"g2 interlaced",
         Join(grey, {"-depth", "2", "-interlace", "PNG", "-define", "png:color-type=0", "-define", "png:bit-depth=2"}),
         true, 0},
        {"c8", {"-alpha", "off", "-define", "png:color-type=2", "-define", "png:bit-depth=8"}, false, 0},
        {"c16", {"-alpha", "off", "-depth", "16", "-define", "png:color-type=2", "-define", "png:bit-depth=16"}, false, 1},
        {"c8 tRNS",
         {"-alpha", "off", "-fill", "white", "-draw", "rectangle 0,0 9,9", "-transparent", "white", "-define",
          "png:color-type=2", "-define", "png:bit-depth=8"},
         false, 0},
        {"p1", Join(bare, {"-alpha", "off", "+dither", "-colors", "2", "-define", "png:color-type=3", "-define", "png:bit-depth=1"}), true, 0},
        {"p2", Join(bare, {"-alpha", "off", "+dither", "-colors", "4", "-define", "png:color-type=3", "-define", "png:bit-depth=2"}), true, 0},
        {"p4", Join(bare, {"-alpha", "off", "+dither", "-colors", "16", "-define", "png:color-type=3", "-define", "png:bit-depth=4"}), true, 0},
        {"p4 interlaced",
         Join(bare, {"-alpha", "off", "+dither", "-colors", "16", "-interlace", "PNG", "-define", "png:color-type=3",
                     "-define", "png:bit-depth=4"}),
         true, 0},
        {"p8", Join(bare, {"-alpha", "off", "+dither", "-colors", "200", "-define", "png:color-type=3"}), true, 0},
        {"p8 tRNS", Join(bare, {"-channel", "A", "-threshold", "50%", "+channel", "+dither", "-colors", "16"}), true, 0, "PNG8:"},
        {"ga8", {"-colorspace", "Gray", "-define", "png:color-type=4", "-define", "png:bit-depth=8"}, false, 0},
        {"ga16", {"-colorspace", "Gray", "-depth", "16", "-define", "png:color-type=4", "-define", "png:bit-depth=16"}, false, 1},
        {"a8", {"-depth", "8", "-define", "png:color-type=6", "-define", "png:bit-depth=8"}, false, 0},
        {"a16", {"-depth", "16", "-define", "png:color-type=6", "-define", "png:bit-depth=16"}, false, 1},
        {"a8 interlaced", {"-depth", "8", "-interlace", "PNG", "-define", "png:color-type=6"}, false, 0},
    };
    int index = 0;
    for (CorpusCase const& c : cases)
    {
        std::string const file = folder.File("c" + std::to_string(index++) + ".png");
        // The prefix belongs to the output argument, as in "PNG8:" followed by the path, and picks
        // the format. The file on disk is named without it, so the later steps use file alone.
        Convert(Join(Join({base}, c.args), {c.prefix + file}));
        std::vector<Chunk> const chunks = Chunks(tooltest::ReadFile(file));
        NBitmap bitmap;
        bitmap.LoadPNG(Path(file));
        EXPECT_EQ(bitmap.IsPalettised(), c.palettised) << c.name;
        Rgba const ours = Ours(bitmap);
        // Has to be an ASSERT: the lines below dereference the IHDR chunk. In its data, byte 8 is
        // the bit depth, byte 9 the colour type and byte 12 the interlace method.
        ASSERT_NE(Find(chunks, "IHDR"), nullptr) << c.name;
        bool const sixteen = Find(chunks, "IHDR")->data[8] == 16;
        // A tolerance of 1 doubles as the mark of a 16-bit case. This confirms that the tool
        // really wrote the depth that the case is meant to cover.
        EXPECT_EQ(sixteen, c.pilTolerance == 1) << c.name;
        // ImageMagick's result is given our own size, so a wrong size shows here only through the
        // number of bytes. PIL reports its own width and height, which makes the next comparison
        // the true check of the dimensions.
        EXPECT_EQ(Distance(ours, Magick(file, ours.width, ours.height, sixteen)), 0) << c.name;
        EXPECT_LE(Distance(ours, Pil(file)), c.pilTolerance) << c.name;
        if (std::string(c.name).find("tRNS") != std::string::npos)
        {
            EXPECT_NE(Find(chunks, "tRNS"), nullptr) << c.name << ": the corpus lost its transparency chunk";
            // Starts at byte 3 and steps by 4, so it looks at alpha values alone. A transparency
            // chunk that was present but ignored would leave them all at 255.
            bool someClear = false;
            for (size_t i = 3; i < ours.bytes.size(); i += 4)
                someClear = someClear || ours.bytes[i] == 0;
            EXPECT_TRUE(someClear) << c.name;
        }
        if (std::string(c.name).find("interlaced") != std::string::npos)
        {
            EXPECT_EQ(Find(chunks, "IHDR")->data[12], 1) << c.name;
        }
    }
}

TEST(NImageFiles, GreyOfTwoBitsIsPalettisedWithSpreadIndices)
{
    tooltest::TempFolder folder("zn_png2");
    std::string const file = folder.File("ramp.png");
    Convert({"-size", "4x1", "xc:black", "-fill", "#555555", "-draw", "point 1,0", "-fill", "#aaaaaa", "-draw",
             "point 2,0", "-fill", "white", "-draw", "point 3,0", "-colorspace", "Gray", "-depth", "2", "-define",
             "png:color-type=0", "-define", "png:bit-depth=2", file});
    NBitmap bitmap;
    bitmap.LoadPNG(Path(file));
    ASSERT_TRUE(bitmap.IsPalettised());
    ASSERT_EQ(bitmap.GetWidth(), 4);
    uint8_t const* indices = bitmap.GetIndices();
    // A two-bit sample is multiplied by 85, which spreads 0 to 3 over 0, 85, 170 and 255. The
    // index then equals the grey value itself, and the palette can be a plain grey ramp, as entry
    // 85 shows.
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 85);
    EXPECT_EQ(indices[2], 170);
    EXPECT_EQ(indices[3], 255);
    EXPECT_TRUE(Same(bitmap.GetPalette()->entries[85], NColor(85, 85, 85, 255)));
}

TEST(NImageFiles, JpegDecodesAsImageMagickDoes)
{
    tooltest::TempFolder folder("zn_jpg");
    std::string const base = MakeBase(folder);
    struct
    {
        char const* name;
        std::vector<std::string> args;
    } const cases[] = {
        {"colour", {"-alpha", "off", "-quality", "90"}},
        {"colour 4:4:4", {"-alpha", "off", "-quality", "97", "-sampling-factor", "1x1"}},
        {"grey", {"-alpha", "off", "-colorspace", "Gray", "-quality", "90"}},
    };
    int index = 0;
    for (auto const& c : cases)
    {
        std::string const file = folder.File("j" + std::to_string(index++) + ".jpg");
        Convert(Join(Join({base}, c.args), {file}));
        NBitmap bitmap;
        bitmap.LoadJPG(Path(file));
        Rgba const ours = Ours(bitmap);
        EXPECT_EQ(ours.width, 37) << c.name;
        // JPEG loses detail, yet the difference must be 0: all readers decode the same finished
        // file, and the picture it was made from is not part of the comparison.
        EXPECT_EQ(Distance(ours, Magick(file, ours.width, ours.height)), 0) << c.name;
        EXPECT_EQ(Distance(ours, Pil(file)), 0) << c.name;
    }
    std::string const inks = folder.File("cmyk.jpg");
    Convert({base, "-alpha", "off", "-colorspace", "CMYK", inks});
    NBitmap bitmap;
    // Four-component files are refused instead of being converted. The last argument is the
    // expected error code, and after the failure the bitmap must be empty, without pixel storage.
    tooltest::ExpectError([&] { bitmap.LoadJPG(Path(inks)); },
                          "Error loading JPEG file - Only grey and colour images can be read.", 0);
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_EQ(bitmap.pixels, nullptr);
}

TEST(NImageFiles, TgaCorpusDecodesAsImageMagickAndPilDo)
{
    tooltest::TempFolder folder("zn_tga");
    std::string const base = MakeBase(folder);
    std::vector<std::string> const sixteen = {"-depth", "5", "-define", "tga:bits-per-pixel=16"};
    std::vector<std::string> const mapped = {"-alpha", "off", "+dither", "-colors", "50", "-type", "Palette"};
    struct
    {
        char const* name;
        std::vector<std::string> args;
        int imageType, depth;
        bool topFirst;
    } const cases[] = {
        {"grey", {"-colorspace", "Gray", "-alpha", "off"}, 3, 8, false},
        {"grey RLE", {"-colorspace", "Gray", "-alpha", "off", "-compress", "RLE"}, 11, 8, false},
        {"16", sixteen, 2, 16, false},
        {"16 RLE", Join(sixteen, {"-compress", "RLE"}), 10, 16, false},
        {"24", {"-alpha", "off"}, 2, 24, false},
        {"24 RLE", {"-alpha", "off", "-compress", "RLE"}, 10, 24, false},
        {"32", {}, 2, 32, false},
        {"32 RLE", {"-compress", "RLE"}, 10, 32, false},
        {"32 top first", {"-orient", "TopLeft"}, 2, 32, true},
        {"24 RLE top first", {"-alpha", "off", "-compress", "RLE", "-orient", "TopLeft"}, 10, 24, true},
        {"mapped", mapped, 1, 8, false},
        {"mapped RLE", Join(mapped, {"-compress", "RLE"}), 9, 8, false},
        {"mapped top first", Join(mapped, {"-orient", "TopLeft"}), 1, 8, true},
    };
    int index = 0;
    for (auto const& c : cases)
    {
        std::string const file = folder.File("t" + std::to_string(index++) + ".tga");
        Convert(Join(Join({base}, c.args), {file}));
        Bytes const raw = tooltest::ReadFile(file);
        // Bytes 2, 16 and 17 are read next, so a file shorter than the header has to end the test
        // here. These checks make sure that ImageMagick wrote the image type, depth and row order
        // that the case names.
        ASSERT_GE(raw.size(), 18u);
        EXPECT_EQ(raw[2], c.imageType) << c.name;
        EXPECT_EQ(raw[16], c.depth) << c.name;
        EXPECT_EQ((raw[17] & 0x20) != 0, c.topFirst) << c.name;
        // Runs each file with and without palette expansion. Both passes must give the same
        // flattened picture, since the references do not depend on expand.
        for (char expand : {char(0), char(1)})
        {
            NBitmap bitmap;
            bitmap.LoadTGA(Path(file), expand);
            // Run-length types are the raw types plus 8, so the remainder by 8 treats 1 and 9
            // alike as colour-mapped. Grey images, 3 and 11, leave 3 and are not kept as
            // palettised.
            EXPECT_EQ(bitmap.IsPalettised(), c.imageType % 8 == 1 && expand == 0) << c.name;
            Rgba const ours = Ours(bitmap);
            Rgba magick = Magick(file, ours.width, ours.height);
            Rgba pil = Pil(file);
            if (c.depth == 16)
            {
                // Five bits a channel come back as their top bits; the alpha bit as 128.
                for (Rgba* ref : {&magick, &pil})
                    for (size_t i = 0; i < ref->bytes.size(); ++i)
                    {
                        uint8_t& v = ref->bytes[i];
                        // First recovers the five-bit value, then shifts it to the top of the
                        // byte. A reference value of 132 gives (132 * 31 + 127) / 255 = 16, and 16
                        // << 3 = 128; 255 gives 31 and so 248.
                        v = i % 4 == 3 ? uint8_t(v >= 128 ? 128 : 0) : uint8_t(((v * 31 + 127) / 255) << 3);
                    }
            }
            // PIL reads 16-bit pixels without their attribute bit: only ImageMagick checks the alpha.
            if (c.depth == 16)
                for (size_t i = 3; i < pil.bytes.size() && i < ours.bytes.size(); i += 4)
                    pil.bytes[i] = ours.bytes[i];
            EXPECT_EQ(Distance(ours, magick), 0) << c.name << " expand " << int(expand);
            EXPECT_EQ(Distance(ours, pil), 0) << c.name << " expand " << int(expand);
        }
    }
}

TEST(NImageFiles, NimgAndTgaKnownAnswers)
{
    tooltest::TempFolder folder("zn_known");
    // A 2 x 3 colour part for the type-2 container.
    std::string const jpeg = folder.File("grey.jpg");
    Convert({"-size", "2x3", "xc:#808080", jpeg});
    Bytes const colour = tooltest::ReadFile(jpeg);
    // Six coded alpha values for two columns and three rows, packed as the type 2 container
    // expects its alpha part.
    Bytes const alpha = Zip({10, 20, 0x85, 0x80, 5, 0});
    {
        Source s(NimgHeader(2, 3, 1, 2, int32_t(colour.size()), int32_t(alpha.size())) + colour + alpha);
        NBitmap bitmap;
        bitmap.LoadNIMG(s.stream);
        ASSERT_EQ(bitmap.GetWidth(), 2);
        ASSERT_EQ(bitmap.GetHeight(), 3);
        // With one row a block, the first row is stored as it is and later rows are differences
        // around 128, taken modulo 256. Second row: 10 + 0x85 - 128 = 15 and 20 + 0x80 - 128 = 20.
        // Third row, measured from the first: 10 + 5 - 128 = -113, which wraps to 143, and 20 + 0
        // - 128 = -108, which wraps to 148.
        uint8_t const expected[6] = {10, 20, 15, 20, 143, 148};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(bitmap.GetPixels()[i].a, expected[i]) << "alpha " << i;
        EXPECT_EQ(bitmap.GetPixels()[0].r, 128);
    }
    {
        // Type 1: the JPEG alone, opaque.
        Source s(NimgHeader(2, 3, 0, 1) + colour);
        NBitmap bitmap;
        bitmap.LoadNIMG(s.stream);
        ASSERT_EQ(bitmap.GetHeight(), 3);
        EXPECT_TRUE(Same(bitmap.GetPixels()[5], NColor(128, 128, 128, 255))) << Show(bitmap.GetPixels()[5]);
    }
    {
        // The colour part of another size than the header's.
        Source s(NimgHeader(3, 3, 1, 2, int32_t(colour.size()), int32_t(alpha.size())) + colour + alpha);
        NBitmap bitmap;
        tooltest::ExpectError([&] { bitmap.LoadNIMG(s.stream); }, "NIMG file is corrupt.", 0);
        EXPECT_TRUE(bitmap.IsEmpty());
    }
    {
        // Knob coding 1, one row a block: each row against the decoded row above.
        NBitmap column(NVector2DT<int>(1, 3));
        column.GetPixels()[0] = NColor(10, 10, 10, 10);
        column.GetPixels()[1] = NColor(0x85, 0x85, 0x85, 0x85);
        column.GetPixels()[2] = NColor(0x85, 0x85, 0x85, 0x85);
        // Works in place from top to bottom: 10 + 133 - 128 = 15, then 15 + 133 - 128 = 20.
        // Measured from the first row the last value would be 15, and measured from the row above
        // before decoding it would be 138, so 20 proves the order.
        NImageFiles::DecompressKnobImage1(column, 1);
        EXPECT_TRUE(Same(column.GetPixels()[1], NColor(15, 15, 15, 15)));
        EXPECT_TRUE(Same(column.GetPixels()[2], NColor(20, 20, 20, 20)));
        // Knob coding 2: the alpha of the third row against the first.
        NBitmap knob(NVector2DT<int>(2, 3));
        Source s(Bytes{10, 20, 0x85, 0x80, 5, 0});
        NImageFiles::DecompressKnobImage2(knob, 1, s.stream);
        EXPECT_EQ(knob.GetPixels()[4].a, 143);
        EXPECT_EQ(knob.GetPixels()[5].a, 148);
        // Three bytes cannot fill the six alpha values of a 2 x 3 image, so the read itself fails,
        // with the stream's error code 256.
        Source shortAlpha(Bytes{1, 2, 3});
        tooltest::ExpectError([&] { NImageFiles::DecompressKnobImage2(knob, 1, shortAlpha.stream); },
                              "Could not read the required data from stream.", 256);
    }
    {
        // The widest image; its pixels come B, G, R, A.
        Bytes plain(262144 * 4);
        // The i / 4 term changes the pattern from pixel to pixel beyond the steady step of 7, so
        // swapped channels or a wrong pixel offset give other numbers.
        for (size_t i = 0; i < plain.size(); ++i)
            plain[i] = uint8_t(i * 7 + i / 4);
        Bytes const file = NimgHeader(262144, 1, 0, 0) + Zip(plain);
        NBitmap bitmap;
        NImageFiles::LoadNIMG(bitmap, file.data(), (long long)file.size());
        ASSERT_EQ(bitmap.GetWidth(), 262144);
        // Pixel 1000 starts at byte 4000. There the pattern gives 72, 79, 86, 93 for B, G, R, A,
        // so the loaded colour is 86, 79, 72, 93.
        NColor const p = bitmap.GetPixels()[1000];
        EXPECT_TRUE(Same(p, NColor(plain[4002], plain[4001], plain[4000], plain[4003]))) << Show(p);
    }
    // Damaged files and the error each must give. Code 0 goes with contents the loader refuses
    // itself, 256 with reads and decompression that fail. The sizes are picked against the data:
    // 16384 * 16384 * 4 is 1 GiB, while deflate expands by a factor of about 1032 at most, so 100
    // bytes cannot hold it. The 4 x 4 image needs 64 bytes and gets 60.
    struct
    {
        char const* name;
        Bytes file;
        char const* message;
        int code;
    } const nimgErrors[] = {
        {"width 262145", NimgHeader(262145, 1, 0, 0), "NIMG file is corrupt.", 0},
        {"negative height", NimgHeader(1, -1, 0, 0), "NIMG file is corrupt.", 0},
        {"wrong magic", Bytes(36, 'N'), "NIMG file is corrupt.", 0},
        {"256 GiB", NimgHeader(262144, 262144, 0, 0) + Bytes(100, 0), "NIMG file is corrupt.", 0},
        {"1 GiB from 100 bytes", NimgHeader(16384, 16384, 0, 0) + Bytes(100, 0), "NIMG file is corrupt.", 0},
        {"alpha part too small", NimgHeader(2048, 2048, 1, 2, 10, 20) + Bytes(30, 0), "NIMG file is corrupt.", 0},
        {"35 bytes", Bytes(36 - 1, 'N'), "Could not read the required data from stream.", 256},
        {"type 3", NimgHeader(1, 1, 0, 3), "Unknown NIMG file type. Please update the software.", 0},
        {"short pixels", NimgHeader(4, 4, 0, 0) + Zip(Bytes(60, 1)), "Could not read the required data from stream.", 256},
        {"broken zlib", NimgHeader(4, 4, 0, 0) + Bytes(40, 0x33), "Source compressed stream has invalid content.", 256},
        {"negative part", NimgHeader(2, 3, 1, 2, -5, 3) + colour, "NIMG file is corrupt.", 0},
    };
    for (auto const& c : nimgErrors)
    {
        Source s(c.file);
        // Starts with 5 x 5 pixels so that the check after the failure means something: the old
        // storage must be gone, not left over from before the load.
        NBitmap bitmap(NVector2DT<int>(5, 5));
        SCOPED_TRACE(c.name);
        tooltest::ExpectError([&] { bitmap.LoadNIMG(s.stream); }, c.message, c.code);
        EXPECT_EQ(bitmap.pixels, nullptr);
    }
    {
        // The size alone: 36 bytes read, nothing but the size changed.
        Source s(NimgHeader(77, 66, 0, 3) + Bytes(10, 0));
        NBitmap bitmap;
        bitmap.SetFlag(NBaseBitmap::TextureFilterHint, true);
        bitmap.LoadNIMGSize(s.stream);
        EXPECT_EQ(s.stream.GetPosition(), 36);
        EXPECT_EQ(bitmap.GetWidth(), 77);
        EXPECT_EQ(bitmap.GetHeight(), 66);
        EXPECT_EQ(bitmap.pixels, nullptr);
        EXPECT_TRUE(bitmap.GetFlag(NBaseBitmap::TextureFilterHint));
        // The clip rectangle is still that of an empty bitmap. A full load would set its right
        // edge to the width minus one.
        EXPECT_EQ(bitmap.GetClipRect().right, -1);
        // The same dimensions fail in LoadNIMG above for lack of data. Here no pixels are
        // allocated, so the size is simply reported.
        Source wide(NimgHeader(262144, 262144, 0, 0));
        bitmap.LoadNIMGSize(wide.stream);
        EXPECT_EQ(bitmap.GetWidth(), 262144);
        // Storage of another size is let go rather than left under a size it does not have.
        NBitmap loaded(NVector2DT<int>(2, 2));
        Source again(NimgHeader(300, 200, 0, 0));
        loaded.LoadNIMGSize(again.stream);
        EXPECT_EQ(loaded.pixels, nullptr);
        EXPECT_EQ(loaded.GetWidth(), 300);
    }

    // TGA: 16-bit pixels, row order, palettes, runs past the end.
    struct
    {
        char const* name;
        Bytes file;
        char expand;
        // Expected colours after flattening, from the top left. File pixels are B, G, R, so bytes
        // 1, 2, 3 become 3, 2, 1. A packet byte with the top bit set repeats one value: 0x82 means
        // 3 times and 0xFF 128 times, of which the image takes two. Without that bit, 5 announces
        // six literal values, but the image needs just the two present.
        std::vector<NColor> pixels;
    } const tga[] = {
        {"16-bit alpha bit", TgaHeader(0, 2, 0, 0, 2, 1, 16, 0x20) + Bytes{0xFF, 0xFF, 0xFF, 0x7F}, 0,
         {NColor(248, 248, 248, 128), NColor(248, 248, 248, 0)}},
        {"bottom first", TgaHeader(0, 2, 0, 0, 1, 2, 24, 0) + Bytes{1, 2, 3, 4, 5, 6}, 0,
         {NColor(6, 5, 4, 255), NColor(3, 2, 1, 255)}},
        {"top first", TgaHeader(0, 2, 0, 0, 1, 2, 24, 0x20) + Bytes{1, 2, 3, 4, 5, 6}, 0,
         {NColor(3, 2, 1, 255), NColor(6, 5, 4, 255)}},
        {"run past the end", TgaHeader(0, 10, 0, 0, 2, 1, 24, 0x20) + Bytes{0xFF, 9, 8, 7}, 0,
         {NColor(7, 8, 9, 255), NColor(7, 8, 9, 255)}},
        {"literal past the end", TgaHeader(0, 10, 0, 0, 2, 1, 8, 0x20) + Bytes{5, 1, 2}, 0,
         {NColor(1, 1, 1, 255), NColor(2, 2, 2, 255)}},
        {"index beyond the map", TgaHeader(1, 1, 2, 24, 3, 1, 8, 0x20) + Bytes{1, 2, 3, 4, 5, 6} + Bytes{0, 1, 9}, 1,
         {NColor(3, 2, 1, 255), NColor(6, 5, 4, 255), NColor(255, 255, 255, 255)}},
        {"map of 32 bits", TgaHeader(1, 9, 1, 32, 3, 1, 8, 0x20) + Bytes{1, 2, 3, 4} + Bytes{0x82, 0}, 1,
         {NColor(3, 2, 1, 4), NColor(3, 2, 1, 4), NColor(3, 2, 1, 4)}},
        {"unused map passed over", TgaHeader(1, 2, 2, 24, 1, 1, 24, 0x20) + Bytes{9, 9, 9, 8, 8, 8} + Bytes{1, 2, 3}, 0,
         {NColor(3, 2, 1, 255)}},
        {"right to left", TgaHeader(0, 3, 0, 0, 2, 1, 8, 0x30) + Bytes{1, 2}, 0,
         {NColor(2, 2, 2, 255), NColor(1, 1, 1, 255)}},
    };
    for (auto const& c : tga)
    {
        Source s(c.file);
        NBitmap bitmap;
        bitmap.LoadTGA(s.stream, c.expand);
        Rgba const ours = Ours(bitmap);
        // The loop below indexes four bytes for each expected pixel, so the counts have to match
        // before it runs.
        ASSERT_EQ(size_t(ours.width) * ours.height, c.pixels.size()) << c.name;
        for (size_t i = 0; i < c.pixels.size(); ++i)
        {
            NColor const got(ours.bytes[i * 4], ours.bytes[i * 4 + 1], ours.bytes[i * 4 + 2], ours.bytes[i * 4 + 3]);
            EXPECT_TRUE(Same(got, c.pixels[i])) << c.name << " pixel " << i << ": " << Show(got);
        }
        // Loading must also reset the clip rectangle to the whole image, as its right edge is an
        // inclusive coordinate.
        EXPECT_EQ(bitmap.GetClipRect().right, ours.width - 1) << c.name;
    }
    {
        // The file's map has two entries. The other 254 must be filled with opaque white, so an
        // index beyond the map still has a defined colour, as index 9 did in the table above.
        Source s(TgaHeader(1, 1, 2, 24, 2, 1, 8, 0x20) + Bytes{1, 2, 3, 4, 5, 6} + Bytes{0, 1});
        NBitmap bitmap;
        bitmap.LoadTGA(s.stream, 0);
        ASSERT_TRUE(bitmap.IsPalettised());
        for (int i = 2; i < 256; ++i)
            EXPECT_TRUE(Same(bitmap.GetPalette()->entries[i], NColor(255, 255, 255, 255))) << "entry " << i;
        EXPECT_TRUE(Same(bitmap.GetPalette()->entries[1], NColor(6, 5, 4, 255)));
    }
    {
        // Read from a resource-library item as from any stream.
        Bytes bytes = TgaHeader(0, 2, 0, 0, 1, 1, 32, 0x20) + Bytes{1, 2, 3, 4};
        NResourceLibrary::Item item(NStringT<60>("skin.tga"), 0, nullptr, bytes.data(), (long long)bytes.size());
        NBitmap bitmap;
        bitmap.LoadTGA(item, 0);
        EXPECT_TRUE(Same(bitmap.GetPixels()[0], NColor(3, 2, 1, 4)));
    }
    struct
    {
        char const* name;
        Bytes file;
        char const* message;
        // Where the code is 0 the file is refused for its depth or because it is too short for its
        // size; 256 means a refused header or a failed read. "runs too few" needs three packets of
        // at most 128 pixels for its 300, 12 bytes, and has 4. "run cut short" has 9 bytes, enough
        // for two packets, so it fails later: 0x7F announces 128 literal pixels, or 384 bytes, and
        // 8 follow.
        int code;
    } const tgaErrors[] = {
        {"17 bytes", Bytes(17, 0), "Invalid file contents. No TGA header present.", 256},
        {"map of 257", TgaHeader(1, 1, 257, 24, 1, 1, 8, 0) + Bytes(800, 0), "Invalid file contents. Invalid TGA header.", 256},
        {"map of 16 bits", TgaHeader(1, 1, 2, 16, 1, 1, 8, 0) + Bytes(8, 0), "Invalid file contents. Invalid TGA header.", 256},
        {"map of 28 bits", TgaHeader(1, 1, 2, 28, 1, 1, 8, 0) + Bytes(12, 0), "Invalid file contents. Invalid TGA header.", 256},
        {"image type 0", TgaHeader(0, 0, 0, 0, 1, 1, 24, 0) + Bytes(3, 0), "Invalid file contents. Invalid TGA header.", 256},
        {"image type 4", TgaHeader(0, 4, 0, 0, 1, 1, 24, 0) + Bytes(3, 0), "Invalid file contents. Invalid TGA header.", 256},
        {"depth 15", TgaHeader(0, 2, 0, 0, 1, 1, 15, 0) + Bytes(3, 0), "TGA image file is corrupt.", 0},
        {"grey of 16 bits", TgaHeader(0, 3, 0, 0, 1, 1, 16, 0) + Bytes(3, 0), "TGA image file is corrupt.", 0},
        {"index of 16 bits", TgaHeader(1, 1, 1, 24, 1, 1, 16, 0) + Bytes(5, 0), "TGA image file is corrupt.", 0},
        {"raw 32 short", TgaHeader(0, 2, 0, 0, 2, 2, 32, 0) + Bytes(15, 0), "TGA image file is corrupt.", 0},
        {"raw 24 short", TgaHeader(0, 2, 0, 0, 2, 2, 24, 0) + Bytes(11, 0), "TGA image file is corrupt.", 0},
        {"indices short", TgaHeader(1, 1, 1, 24, 2, 2, 8, 0) + Bytes(3 + 3, 0), "TGA image file is corrupt.", 0},
        {"17 GB", TgaHeader(0, 2, 0, 0, 65535, 65535, 32, 0) + Bytes(64, 0), "TGA image file is corrupt.", 0},
        {"runs too few", TgaHeader(0, 10, 0, 0, 300, 1, 24, 0) + Bytes{0xFF, 1, 2, 3}, "TGA image file is corrupt.", 0},
        {"run cut short", TgaHeader(0, 10, 0, 0, 200, 1, 24, 0) + Bytes{0x7F, 1, 2, 3, 4, 5, 6, 7, 8}, "Could not read the required data from stream.", 256},
    };
    for (auto const& c : tgaErrors)
    {
        Source s(c.file);
        NBitmap bitmap(NVector2DT<int>(5, 5));
        SCOPED_TRACE(c.name);
        tooltest::ExpectError([&] { bitmap.LoadTGA(s.stream, 0); }, c.message, c.code);
        EXPECT_EQ(bitmap.pixels, nullptr);
        EXPECT_TRUE(bitmap.IsEmpty());
    }
}

TEST(NImageFiles, LoadChoosesByExtensionAndFallsBackToTga)
{
    tooltest::TempFolder folder("zn_load");
    Bytes const tga = TgaHeader(0, 2, 0, 0, 1, 1, 24, 0x20) + Bytes{1, 2, 3};
    // A TGA image under a PNG name. The upper-case extension selects the PNG reader, its failure
    // leads on to the TGA reader, and the expected pixel shows that the second attempt succeeded.
    tooltest::WriteFile(folder.File("X.PNG"), tga);
    NBitmap bitmap;
    // Clears the mark first, so that IsChanged below can be true only through the load.
    bitmap.ClearChanged();
    bitmap.Load(Path(folder.File("X.PNG")));
    EXPECT_TRUE(Same(bitmap.GetPixels()[0], NColor(3, 2, 1, 255)));
    EXPECT_TRUE(bitmap.IsChanged());

    std::string const png = folder.File("Real.Png");
    Convert({"-size", "3x2", "xc:#102030", png});
    bitmap.Load(Path(png));
    EXPECT_EQ(bitmap.GetWidth(), 3);
    Rgba const real = Ours(bitmap);
    ASSERT_EQ(real.bytes.size(), 24u);
    EXPECT_EQ(real.bytes[0], 0x10);
    EXPECT_EQ(real.bytes[1], 0x20);
    EXPECT_EQ(real.bytes[2], 0x30);
    std::string const jpg = folder.File("photo.JPEG");
    Convert({"-size", "5x4", "xc:#808080", jpg});
    bitmap.Load(Path(jpg));
    EXPECT_EQ(bitmap.GetWidth(), 5);
    // Type 0 pixels are stored B, G, R, A, so 3, 2, 1, 9 loads as red 1, green 2, blue 3, alpha 9.
    Bytes nimg = NimgHeader(1, 1, 0, 0) + Zip(Bytes{3, 2, 1, 9});
    tooltest::WriteFile(folder.File("a.nimg"), nimg);
    bitmap.Load(Path(folder.File("a.nimg")));
    EXPECT_TRUE(Same(bitmap.GetPixels()[0], NColor(1, 2, 3, 9)));

    // A PNG cut short is not taken for a TGA image, nor is any text.
    Bytes pngBytes = tooltest::ReadFile(png);
    // Half the file keeps the PNG signature, and all files in the loop also fail as TGA. Read as a
    // TGA header, byte 2 is the image type: it is 'N' (78) in a PNG file and 's' (115) in the
    // text, neither of them valid. The empty file has no header.
    pngBytes.resize(pngBytes.size() / 2);
    tooltest::WriteFile(folder.File("cut.png"), pngBytes);
    tooltest::WriteText(folder.File("notes.txt"), "just some words, no image at all\n");
    tooltest::WriteText(folder.File("noext"), "");
    for (char const* name : {"cut.png", "notes.txt", "noext", "missing.tga"})
    {
        std::string const path = folder.File(name);
        // Whatever reader failed, Load gives one message with the path, also for a missing file.
        // The bitmap still holds a picture at the start of the loop, and the failure must empty
        // it.
        tooltest::ExpectError([&] { bitmap.Load(Path(path)); }, "Could not load image \"" + path + "\".", 0);
        EXPECT_TRUE(bitmap.IsEmpty()) << name;
    }
}

TEST(NImageFiles, SavedPngReadsBackInEveryReader)
{
    tooltest::TempFolder folder("zn_save");
    NBitmap colour(NVector2DT<int>(29, 17));
    // The blue channel wraps, as 28 * 16 = 448 is stored as 192. Alpha runs from 255 down to 211,
    // so pixels are translucent but not fully clear, and their colours still count in the
    // comparison.
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 29; ++x)
            colour.Pixel(x, y) = NColor(uint8_t(x * 9), uint8_t(y * 15), uint8_t(x * y), uint8_t(255 - x - y));
    NBitmap opaque(colour);
    opaque.SetAlpha(255);
    NBitmap indexed;
    NPalette palette;
    for (int i = 0; i < 256; ++i)
        palette.entries[i] = NColor(uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 255);
    indexed.CreatePalletized(NVector2DT<int>(13, 7), palette);
    // Steps of 11 modulo 256 give 91 different indices. Pixel 1 uses entry 11, the one made
    // translucent below, so its alpha really appears in the picture.
    for (int i = 0; i < 13 * 7; ++i)
        indexed.GetIndices()[i] = uint8_t(i * 11);
    // The copy must have its own palette. If it shared one, the change to entry 11 would also give
    // the plain palette case a tRNS chunk, which that case rules out.
    NBitmap translucentIndexed(indexed);
    translucentIndexed.GetPalette()->entries[11].a = 7;
    struct
    {
        char const* name;
        NBitmap const* bitmap;
        // Expected PNG colour type: 6 is RGBA and 3 is palette. A fully opaque picture is still
        // written as RGBA, not reduced to RGB.
        int type;
        bool transparency;
    } const cases[] = {
        {"RGBA", &colour, 6, false},
        {"opaque", &opaque, 6, false},
        {"palette", &indexed, 3, false},
        {"translucent palette", &translucentIndexed, 3, true},
    };
    int index = 0;
    for (auto const& c : cases)
    {
        std::string const file = folder.File("s" + std::to_string(index++) + ".png");
        c.bitmap->SavePNG(Path(file));
        std::vector<Chunk> const chunks = Chunks(tooltest::ReadFile(file));
        Chunk const* header = Find(chunks, "IHDR");
        ASSERT_NE(header, nullptr) << c.name;
        EXPECT_EQ(header->data[8], 8) << c.name;
        EXPECT_EQ(header->data[9], c.type) << c.name;
        EXPECT_EQ(header->data[12], 0) << c.name;
        EXPECT_EQ(Find(chunks, "tRNS") != nullptr, c.transparency) << c.name;
        if (c.type == 3)
        {
            // The full palette is written whatever the picture uses: 256 entries of three bytes
            // make 768, and the alpha chunk has one byte for each entry.
            ASSERT_NE(Find(chunks, "PLTE"), nullptr);
            EXPECT_EQ(Find(chunks, "PLTE")->data.size(), 768u) << c.name;
            if (c.transparency)
            {
                EXPECT_EQ(Find(chunks, "tRNS")->data.size(), 256u) << c.name;
            }
        }
        Rgba const ours = Ours(*c.bitmap);
        EXPECT_EQ(Distance(ours, Magick(file, ours.width, ours.height)), 0) << c.name;
        EXPECT_EQ(Distance(ours, Pil(file)), 0) << c.name;
        NBitmap back;
        back.LoadPNG(Path(file));
        EXPECT_EQ(back.IsPalettised(), c.type == 3) << c.name;
        EXPECT_EQ(Distance(Ours(back), ours), 0) << c.name;
    }
    NBitmap empty;
    NMemoryStream out;
    // The refusal must come before any output, so the stream still has size 0 afterwards.
    tooltest::ExpectError([&] { empty.SavePNG(out); }, "Empty image cannot be saved to PNG.", 0);
    EXPECT_EQ(out.GetSize(), 0);
}

TEST(NImageFiles, DamagedPngAndJpegFailWithTheirTexts)
{
    tooltest::TempFolder folder("zn_damage");
    std::string const png = folder.File("ok.png");
    Convert({"-seed", "3", "-size", "40x30", "plasma:", png});
    std::string const jpg = folder.File("ok.jpg");
    Convert({"-seed", "3", "-size", "40x30", "plasma:", jpg});
    Bytes const pngBytes = tooltest::ReadFile(png);
    Bytes const jpgBytes = tooltest::ReadFile(jpg);
    Bytes wrongCrc = pngBytes;
    // Bytes 16 to 28 are the header data and 29 to 32 its CRC. This flips a bit of the stored CRC
    // alone, so the picture data are intact and the checksum is the sole reason to refuse the
    // file.
    wrongCrc[29] ^= 0x40;  // inside the IHDR chunk
    Bytes hugePng = pngBytes;
    // 20000 x 20000 in the header, with its CRC redone: 1.6 GB that a file this small
    // cannot hold, refused before anything is allocated.
    for (int i = 0; i < 2; ++i)
        hugePng[16 + i * 4 + 0] = 0, hugePng[16 + i * 4 + 1] = 0, hugePng[16 + i * 4 + 2] = 0x4E,
                     hugePng[16 + i * 4 + 3] = 0x20;
    // A PNG checksum covers the chunk type and data but not the length: 4 + 13 = 17 bytes from
    // offset 12. It is stored high byte first, hence the falling shifts below. With a valid CRC
    // the file gets past the checksum and is judged by its size.
    uLong const crc = crc32(0, hugePng.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        hugePng[29 + i] = uint8_t(crc >> (24 - 8 * i));
    struct
    {
        char const* name;
        Bytes file;
    } const pngs[] = {
        {"empty", {}},
        {"signature only", Bytes(pngBytes.begin(), pngBytes.begin() + 8)},
        {"half", Bytes(pngBytes.begin(), pngBytes.begin() + long(pngBytes.size() / 2))},
        {"wrong CRC", wrongCrc},
        {"20000 squared", hugePng},
        {"a JPEG", jpgBytes},
    };
    for (auto const& c : pngs)
    {
        Source s(c.file);
        NBitmap bitmap(NVector2DT<int>(3, 3));
        SCOPED_TRACE(c.name);
        tooltest::ExpectError([&] { bitmap.LoadPNG(s.stream); }, "Error loading a PNG file.", 0);
        EXPECT_EQ(bitmap.pixels, nullptr);
    }
    struct
    {
        char const* name;
        Bytes file;
        // An empty text here means that the rest of the message is left open and just the loader's
        // prefix is compared.
        std::string message;
    } const jpgs[] = {
        {"empty", {}, "Error loading JPEG file - Empty input file"},
        {"a PNG", pngBytes, "Error loading JPEG file - Not a JPEG file: starts with 0x89 0x50"},
        {"header only", Bytes(jpgBytes.begin(), jpgBytes.begin() + 40), ""},
    };
    for (auto const& c : jpgs)
    {
        Source s(c.file);
        NBitmap bitmap(NVector2DT<int>(3, 3));
        SCOPED_TRACE(c.name);
        try
        {
            bitmap.LoadJPG(s.stream);
            ADD_FAILURE() << "no exception";
        }
        catch (NException const& e)
        {
            // rfind with start position 0 can match only at the beginning, so it tests for the
            // prefix without searching the rest.
            std::string const text = tooltest::Narrow(e.message);
            if (c.message.empty())
                EXPECT_EQ(text.rfind("Error loading JPEG file - ", 0), 0u) << text;
            else
                EXPECT_EQ(text, c.message);
        }
        EXPECT_EQ(bitmap.pixels, nullptr);
    }
    // A JPEG cut inside its pixel data still shows its whole size, the rest filled in.
    Source cut(Bytes(jpgBytes.begin(), jpgBytes.begin() + long(jpgBytes.size() * 2 / 3)));
    // Unlike the halved PNG above, a JPEG that ends early is not an error once its header and part
    // of the pixel data have been read.
    NBitmap partial;
    partial.LoadJPG(cut.stream);
    EXPECT_EQ(partial.GetWidth(), 40);
    EXPECT_EQ(partial.GetHeight(), 30);
}

// Text, compressed text, international text and a colour profile are read past, and a text
// chunk whose length field claims 2 GB is refused without that length sizing anything.
TEST(NImageFiles, PngSideChunksAreSkippedWithoutTrustingTheirLengths)
{
    tooltest::TempFolder folder("zn_side_chunks");
    std::string const png = folder.File("texts.png");
    // The pixel indices x * 37 + y * 11 reach at most 218, so they do not wrap, and all 24 are
    // different. Side data taken for pixels, or a shifted row, would therefore show up in the
    // comparison below.
    tooltest::ToolResult const made = tooltest::RunPython(R"(
import sys
from PIL import Image, ImageCms, PngImagePlugin
im = Image.new("P", (6, 4))
im.putpalette([i * 7 % 256 for i in range(768)])
im.putdata([(x * 37 + y * 11) % 256 for y in range(4) for x in range(6)])
info = PngImagePlugin.PngInfo()
info.add_text("Comment", "plain " * 100)
info.add_text("Zipped", "squeezed " * 1000, zip=True)
info.add_itxt("Wide", "\u00e9t\u00e9", lang="fr", tkey="Large")
icc = ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes()
im.save(sys.argv[1], pnginfo=info, icc_profile=icc)
)",
                                                           {png});
    ASSERT_EQ(made.status, 0);
    Bytes const bytes = tooltest::ReadFile(png);
    std::vector<Chunk> const chunks = Chunks(bytes);
    // Makes sure that PIL really wrote all four kinds of side chunk; without them the load would
    // pass without proving that they are skipped.
    for (char const* type : {"tEXt", "zTXt", "iTXt", "iCCP"})
        EXPECT_NE(Find(chunks, type), nullptr) << type;
    Source whole(bytes);
    NBitmap bitmap;
    bitmap.LoadPNG(whole.stream);
    ASSERT_EQ(bitmap.GetWidth(), 6);
    ASSERT_EQ(bitmap.GetHeight(), 4);
    ASSERT_NE(bitmap.GetIndices(), nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(bitmap.GetIndices()[y * 6 + x], (x * 37 + y * 11) % 256) << x << "," << y;

    // The same image with a text chunk after the header that claims 0x78350000 bytes.
    Bytes lying(bytes.begin(), bytes.begin() + 33);
    // The claimed length, about 2.0 GB, is below the PNG limit of 2^31 - 1, so it cannot be
    // refused as malformed on its own. Three bytes stand where the data should be, and the real
    // chunks follow directly.
    Bytes const text = {0x78, 0x35, 0x00, 0x00, 't', 'E', 'X', 't', 'd', '3', 0x82};
    lying.insert(lying.end(), text.begin(), text.end());
    lying.insert(lying.end(), bytes.begin() + 33, bytes.end());
    Source source(lying);
    NBitmap refused(NVector2DT<int>(3, 3));
    {
        // Opened after the source and the bitmap have been built, so that their memory is not
        // counted with that of the load.
        zntest::AllocationScope scope;
        tooltest::ExpectError([&] { refused.LoadPNG(source.stream); }, "Error loading a PNG file.", 0);
        // The limit is 1 MiB: far above what a 6 x 4 image needs and far below the claimed length,
        // so an allocation sized by the length field would fail the test.
        EXPECT_LT(scope.Bytes(), 1 << 20);
    }
    EXPECT_EQ(refused.pixels, nullptr);
}
