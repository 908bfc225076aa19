// Fonts against FreeType itself (python3-freetype renders the references from
// the same files), the system font scan and its cache, processor sharing and
// the library's life with the modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NFont.h"
#include "system/module/NGlobals.h"
#include "system/module/NModule.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"
#include "tests/graphics/NFontListSupport.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
namespace fs = std::filesystem;

// The fonts have to be installed at these paths. SetUp copies the first three into the scanned
// folder, while the originals serve as reference for FreeType.
std::string const kRobotoRegular = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";
std::string const kRobotoBold = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf";
std::string const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
std::string const kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// UTF-8 with a two-byte and a three-byte character: 14 characters in 17 bytes, so mixing up bytes
// and characters shows in the line counts.
std::string const kSample = "Hello, W\xc3\xb6rld \xe2\x82\xac";

std::string Oracle()
{
    return zntest::SourceDir() + "/tests/graphics/font_oracle.py";
}

// Runs the oracle script and splits its output into lines. A failed run is recorded but the lines
// are still returned, so callers check how many they got before indexing.
std::vector<std::string> OracleLines(std::vector<std::string> const& arguments)
{
    std::vector<std::string> argv{tooltest::kPython, Oracle()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    tooltest::ToolResult const result = tooltest::CaptureStdout(argv);
    EXPECT_EQ(result.status, 0) << result.output;
    std::vector<std::string> lines;
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Seventeen significant digits bring a double back unchanged when the script parses it, and short
// values stay short: 16.5 is written as "16.5".
std::string Number(double v)
{
    std::ostringstream out;
    out.precision(17);
    out << v;
    return out.str();
}

// Two digits a byte, high half first: 175 gives "af". No bytes give "-", so the field does not
// vanish from a line separated by spaces.
std::string Hex(uint8_t const* bytes, int count)
{
    static char const digits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < count; ++i)
    {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out.empty() ? "-" : out;
}

// What our processor made of one character, in the oracle's line format.
std::string CharacterLine(NFontProcessor& processor, NChar c)
{
    NFontCharacter const* entry = processor.GetCharacter(c);
    std::ostringstream out;
    out << int(c.value) << ' ' << entry->glyphIndex;
    // A character the font lacks ends after its index, for example "8364 0" for a missing euro
    // sign; the oracle's line has to stop there too.
    if (entry->glyphIndex == 0)
        return out.str();
    int rows = 0, width = 0;
    std::string coverage = "-";
    // An entry without a mask is written as zero rows, zero width and "-".
    if (entry->mask != nullptr)
    {
        rows = entry->mask->GetHeight();
        width = entry->mask->GetWidth();
        // Coverage is read as rows * width bytes in one run, one byte a pixel with no padding
        // between rows.
        coverage = Hex(entry->mask->GetCoverage(), rows * width);
    }
    out << ' ' << entry->advanceX << ' ' << entry->advanceY << ' ' << entry->leftBearing << ' ' << entry->topBearing
        << ' ' << rows << ' ' << width << ' ' << coverage;
    return out.str();
}

// Compares a loaded processor with FreeType's rendering of the same file,
// size and transform (16.16 xx, xy), character by character.
void ExpectSameAsFreeType(NFontProcessor& processor, std::string const& path, double size, double width, int xx, int xy,
                          std::string const& text)
{
    std::vector<std::string> const lines =
        OracleLines({"glyphs", path, Number(size), Number(width), std::to_string(xx), std::to_string(xy), text});
    // A failing ASSERT leaves this helper only; the test that called it goes on.
    ASSERT_FALSE(lines.empty());
    // The first line holds the word "size", the size used and three metrics. The size is read just
    // to reach the metrics behind it.
    std::istringstream head(lines[0]);
    std::string word;
    double usedSize = 0;
    int ascent = 0, descent = 0, lineHeight = 0;
    head >> word >> usedSize >> ascent >> descent >> lineHeight;
    ASSERT_EQ(word, "size") << lines[0];
    EXPECT_EQ(processor.ascent, ascent);
    EXPECT_EQ(processor.descent, descent);
    EXPECT_EQ(processor.lineHeight, lineHeight);
    NStringT<60> const characters = Text(text);
    // One header line plus one line a character: the 14 characters of kSample need 15 lines. The
    // loop below relies on this when it reads line i + 1 for character i.
    ASSERT_EQ(int(lines.size()), characters.GetLength() + 1);
    for (int i = 0; i < characters.GetLength(); ++i)
        EXPECT_EQ(CharacterLine(processor, characters[i]), lines[size_t(i) + 1]) << "character " << i;
}

// Loads the style; a raised text fails the test with that text.
bool Load(NFont& font, NFontStyle const& style)
{
    // An exception that left the test body would be reported without the library's own text, so it
    // is turned into a failure here and the caller learns the outcome from the result.
    try
    {
        font.Load(style);
        return true;
    }
    catch (NException const& e)
    {
        ADD_FAILURE() << "loading " << tooltest::Utf8(style.faceName) << " raised " << tooltest::Utf8(e.message);
        return false;
    }
}

void CopyFile(std::string const& from, std::string const& to)
{
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// A bitmap-only face with one 16-pixel strike, as FreeType reads BDF.
std::string BitmapFont()
{
    // The cell is 16 pixels high, 12 above the baseline and 4 below it. The count after CHARS has
    // to match the glyphs appended below.
    std::string bdf = "STARTFONT 2.1\nFONT -test-fixed-medium-r-normal--16-160-75-75-c-80-iso10646-1\n"
                      "SIZE 16 75 75\nFONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 4\nFAMILY_NAME \"Fixed Test\"\n"
                      "PIXEL_SIZE 16\nFONT_ASCENT 12\nFONT_DESCENT 4\nENDPROPERTIES\nCHARS 2\n";
    char const* glyphs[] = {"A", "B"};
    // 65 is the code of 'A' and goes up by one a glyph, so the names must stay in code order.
    int code = 65;
    for (char const* name : glyphs)
    {
        // The advance of 8 pixels is what makes "AB" measure 16 in the test; the picture itself is
        // 7 wide and 10 high.
        bdf += std::string("STARTCHAR ") + name + "\nENCODING " + std::to_string(code++) +
               "\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 7 10 0 0\nBITMAP\n";
        // Each row is one hexadecimal byte with the leftmost pixel in the highest bit: "10" is
        // 00010000, so only column 3 is set. The test of the bitmap font checks columns 3 and 2 of
        // this row.
        char const* rows[] = {"10", "28", "44", "82", "FE", "82", "82", "C6", "AA", "92"};
        for (char const* row : rows)
            bdf += std::string(row) + "\n";
        bdf += "ENDCHAR\n";
    }
    return bdf + "ENDFONT\n";
}

// The data folders are fixed for the process when first asked for, so this
// program gets temporary ones before main, never the real home.
struct DataSandbox
{
    DataSandbox() : root(tooltest::MakeTempFolder("zn_fonts_sandbox"))
    {
        ::setenv("TESSARYN_SHARED_DATA", (root + "/shared").c_str(), 1);
        ::setenv("TESSARYN_USER_DATA", (root + "/user").c_str(), 1);
    }
    ~DataSandbox() { tooltest::RemoveTree(root); }

    std::string const root;
};
// Its destructor runs at normal program exit, after the tests, and removes the folders with what
// they hold.
DataSandbox const sandbox;

// Every test starts with the library unused and a data folder whose "Fonts"
// holds copies of the fonts used, so the scan is the same on every machine.
class FontTest : public ::testing::Test
{
protected:
    // The folders the framework uses, whichever temporary ones were set first.
    FontTest()
        : shared(tooltest::Utf8(NModule::GetDataPath_Global(NStringT<60>()))),
          cache(tooltest::Utf8(NModule::GetDataPath_File_User_RootLevel(NStringT<60>("SystemFonts11all.cache"), 0)))
    {
    }
    // A user left over from an earlier test would keep the old library and list alive, so the
    // count is checked before anything else. Folder and cache file are both removed, or a test
    // would see fonts or a list that another one left behind.
    void SetUp() override
    {
        ASSERT_EQ(NFont::GetUserCount(), 0);
        tooltest::RemoveTree(shared + "/Fonts");
        std::error_code ignored;
        fs::remove(CacheFile(), ignored);
        fs::create_directories(shared + "/Fonts");
        CopyFile(kRobotoRegular, FontFile("Roboto-Regular.ttf"));
        CopyFile(kRobotoBold, FontFile("Roboto-Bold.ttf"));
        CopyFile(kDejaVuSans, FontFile("DejaVuSans.ttf"));
        NFont::Init();
    }
    // Fonts in the test bodies are local and already gone here, so this Close, the counterpart of
    // Init in SetUp, has to bring the count to zero and free the library.
    void TearDown() override
    {
        NFont::Close();
        EXPECT_EQ(NFont::GetUserCount(), 0);
        EXPECT_EQ(NFont::Library, nullptr);
    }
    std::string FontFile(std::string const& name) const { return shared + "/Fonts/" + name; }
    std::string CacheFile() const { return cache; }
    // A fresh library and list, as the next process would see them.
    void Restart()
    {
        // SetUp made the only user, so Close releases the library before Init starts it again.
        // Files on disk stay, the cache included, and ScanOpenedFiles goes on counting, which is
        // why the tests compare differences.
        NFont::Close();
        NFont::Init();
    }
    // Without anyStyle the face must exist in just the bold and italic asked for, or loading
    // raises; with it another face of the name may be taken and transformed.
    static NFontStyle Style(char const* face, double size, double width = 0, bool bold = false, bool italic = false,
                            bool anyStyle = false)
    {
        NFontStyle style;
        style.faceName = NStringT<60>(face);
        style.size = size;
        style.width = width;
        style.bold = bold;
        style.italic = italic;
        style.anyStyle = anyStyle;
        return style;
    }
    static std::vector<std::string> SystemFaces() { return fonttest::ListedFaces(); }

    // Holds files for private fonts, outside the folder that the scan reads.
    tooltest::TempFolder folder{"zn_fonts"};
    std::string const shared;
    std::string const cache;
};

struct FaceCase
{
    char const* face;
    bool bold;
    std::string const* path;
};

TEST_F(FontTest, GlyphsAndMetricsEqualFreeTypeAtEverySize)
{
    // "Book" stays in the face name, while "Regular" and "Bold" are dropped from Roboto's and live
    // on in the style flags.
    FaceCase const faces[] = {
        {"Roboto", false, &kRobotoRegular}, {"Roboto", true, &kRobotoBold}, {"DejaVu Sans Book", false, &kDejaVuSans}};
    // Whole, fractional and negative sizes, and widths given apart from the size: six rows for
    // three faces make 18 loads.
    struct SizeCase
    {
        double size;
        double width;
    } const sizes[] = {{9, 0}, {12, 0}, {16.5, 0}, {-20, 0}, {12, 7.5}, {-20, -13}};
    for (FaceCase const& face : faces)
    {
        for (SizeCase const& size : sizes)
        {
            SCOPED_TRACE(std::string(face.face) + (face.bold ? " bold " : " ") + Number(size.size) + " x " +
                         Number(size.width));
            NFont font;
            ASSERT_TRUE(Load(font, Style(face.face, size.size, size.width, face.bold)));
            ASSERT_NE(font.processor, nullptr);
            EXPECT_EQ(font.processor->bold, face.bold);
            // 65536 is 1.0 in 16.16 and the shear is zero, so FreeType renders the outlines
            // untransformed.
            ExpectSameAsFreeType(*font.processor, *face.path, size.size, size.width, 65536, 0, kSample);
        }
    }
}

TEST_F(FontTest, TextWidthSumsTruncatedAdvancesWithTheSpacing)
{
    NFont font;
    Load(font, Style("DejaVu Sans Book", 16.5));
    std::vector<std::string> const lines = OracleLines({"glyphs", kDejaVuSans, "16.5", "0", "65536", "0", kSample});
    ASSERT_EQ(lines.size(), size_t(Text(kSample).GetLength() + 1));
    for (int spacing : {0, 37, -100})
    {
        long long expected = 0;
        for (size_t i = 1; i < lines.size(); ++i)
        {
            std::istringstream row(lines[i]);
            long long code = 0, index = 0, advance = 0;
            row >> code >> index >> advance;
            // Advances and spacing count in 64ths of a pixel, and each character is cut to whole
            // pixels before adding. An advance of 640 with spacing 37 gives 677 / 64 = 10, so two
            // such characters measure 20, not the 21 of a sum cut once. Negative values are cut
            // towards zero: a missing glyph with spacing -100 adds -1.
            expected += (spacing + (index != 0 ? advance : 0)) / 64;
        }
        font.characterSpacing = spacing;
        EXPECT_EQ(font.GetTextWidth(Text(kSample)), expected) << "spacing " << spacing;
    }
    // Uppercase measures a-z as A-Z.
    font.characterSpacing = 0;
    font.uppercase = true;
    EXPECT_EQ(font.GetTextWidth(NStringT<60>("hello")), font.GetTextWidth(NStringT<60>("HELLO")));
    font.uppercase = false;
    // Shows that the two words differ in width by themselves; otherwise the equality above would
    // prove nothing.
    EXPECT_NE(font.GetTextWidth(NStringT<60>("hello")), font.GetTextWidth(NStringT<60>("HELLO")));
}

TEST_F(FontTest, MeasuringCachedCharactersAllocatesNothing)
{
    NFont font;
    Load(font, Style("Roboto", 12));
    NStringT<60> const text = Text(kSample);
    // The first call makes the characters, which may allocate. The text is also built before the
    // scope opens, so its own memory is not counted.
    int const first = font.GetTextWidth(text);
    zntest::AllocationScope scope;
    EXPECT_EQ(font.GetTextWidth(text), first);
    EXPECT_EQ(scope.Count(), 0);
}

TEST_F(FontTest, SyntheticStylesEqualFreeTypeWithTheSameTransform)
{
    // The transform is in 16.16: 81920 / 65536 = 1.25 widens the outlines for bold, and 16384 /
    // 65536 = 0.25 slants them for italic.
    struct Case
    {
        char const* face;
        bool bold, italic;
        std::string const* path;
        int xx, xy;
    } const cases[] = {
        {"Roboto", false, true, &kRobotoRegular, 65536, 16384}, // only Regular and Bold are installed
        {"Roboto", true, true, &kRobotoRegular, 81920, 16384},  // no bold italic: the regular face
        {"DejaVu Sans Book", true, false, &kDejaVuSans, 81920, 0},
        {"DejaVu Sans Book", true, true, &kDejaVuSans, 81920, 16384},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.face) + (c.bold ? " bold" : "") + (c.italic ? " italic" : ""));
        NFont font;
        Load(font, Style(c.face, 12, 0, c.bold, c.italic, true));
        ASSERT_NE(font.processor, nullptr);
        // The processor reports the styles asked for, although the file it draws from is the
        // regular face.
        EXPECT_EQ(font.processor->bold, c.bold);
        EXPECT_EQ(font.processor->italic, c.italic);
        ExpectSameAsFreeType(*font.processor, *c.path, 12, 0, c.xx, c.xy, kSample);
        // The next request of the style finds the same processor.
        NFont again;
        Load(again, Style(c.face, 12, 0, c.bold, c.italic, true));
        EXPECT_EQ(again.processor, font.processor);
        EXPECT_EQ(font.processor->referenceCount, 2);
    }
}

TEST_F(FontTest, FaceNamesFollowTheStyleName)
{
    // A style name made of a lone Regular, Bold or Italic, in any case, or an empty one adds
    // nothing to the family name. Anything else is appended whole, so "Bold Italic" stays in the
    // name even though both flags are set as well.
    struct Case
    {
        char const* family;
        char const* styleName;
        long flags;
        char const* face;
    } const cases[] = {
        {"Sans", "Light Oblique", FT_STYLE_FLAG_ITALIC, "Sans Light Oblique"},
        {"Sans", "Bold", FT_STYLE_FLAG_BOLD, "Sans"},
        {"Sans", "REGULAR", 0, "Sans"},
        {"Sans", "It\xe1lic", FT_STYLE_FLAG_ITALIC, "Sans"}, // diacritics ignored
        {"Sans", "", 0, "Sans"},
        {"Sans", "Bold Italic", FT_STYLE_FLAG_BOLD | FT_STYLE_FLAG_ITALIC, "Sans Bold Italic"},
    };
    for (Case const& c : cases)
    {
        FT_FaceRec_ face;
        // A zeroed record with three fields filled in stands for an opened font, so this part
        // needs no file.
        std::memset(&face, 0, sizeof face);
        face.family_name = const_cast<char*>(c.family);
        face.style_name = const_cast<char*>(c.styleName);
        face.style_flags = c.flags;
        NFontDescriptor descriptor;
        descriptor.SetFace(&face);
        EXPECT_EQ(tooltest::Narrow(descriptor.faceName), c.face) << c.styleName;
        EXPECT_EQ(descriptor.italic, (c.flags & FT_STYLE_FLAG_ITALIC) != 0);
        EXPECT_EQ(descriptor.bold, (c.flags & FT_STYLE_FLAG_BOLD) != 0);
    }
    FT_FaceRec_ nameless;
    std::memset(&nameless, 0, sizeof nameless);
    NFontDescriptor descriptor;
    // The family name is null here, which has to raise instead of giving a face without a name.
    tooltest::ExpectError([&] { descriptor.SetFace(&nameless); }, "Invalid font family name.", 0);

    // Real files: Roboto Bold is "Roboto" and bold; the scan's list shows them, each
    // behind the library's own face of that name and styles.
    NFont::ScanSystemFonts();
    // Three copied files and two embedded faces make five entries; the cache tests count on the
    // same number.
    EXPECT_EQ(SystemFaces(),
              (std::vector<std::string>{"DejaVu Sans Book @DejaVuSans.ttf", "Roboto @embedded",
                                        "Roboto @Roboto-Regular.ttf", "Roboto /B @embedded", "Roboto /B @Roboto-Bold.ttf"}));
}

TEST_F(FontTest, OneStyleSharesOneProcessorUntilBothReleaseIt)
{
    NGlobals& globals = NGetGlobals();
    // Later counts are taken relative to this one, as the list is global and may already hold
    // processors.
    int const before = globals.fontProcessors.GetCount();
    NFontProcessor* processor = nullptr;
    {
        NFont a, b, other;
        Load(a, Style("Roboto", 12));
        // Sizes are compared with a tolerance: a difference of 0.00000000001 still finds the
        // processor for 12.
        Load(b, Style("roboto", 12.00000000001)); // names ignore case
        ASSERT_NE(a.processor, nullptr);
        processor = a.processor;
        EXPECT_EQ(b.processor, processor);
        EXPECT_EQ(processor->referenceCount, 2);
        EXPECT_TRUE(processor->shared);
        Load(other, Style("Roboto", 13));
        EXPECT_NE(other.processor, processor);
        EXPECT_EQ(globals.fontProcessors.GetCount(), before + 2);
        // Loading the loaded style again changes nothing.
        Load(a, Style("Roboto", 12));
        EXPECT_EQ(processor->referenceCount, 2);
        // Two fonts held the processor, so clearing one leaves a count of 1 and keeps it in the
        // list.
        a.Clear();
        EXPECT_EQ(a.processor, nullptr);
        EXPECT_EQ(processor->referenceCount, 1);
        EXPECT_EQ(globals.fontProcessors.GetCount(), before + 2);
    }
    // The three fonts ended with the block, so both processors have left the list. The pointer
    // kept above must not be followed any more.
    EXPECT_EQ(globals.fontProcessors.GetCount(), before);
}

TEST_F(FontTest, ThreadsRenderingIntoOneProcessorMakeEachCharacterOnce)
{
    NFont font;
    ASSERT_TRUE(Load(font, Style("DejaVu Sans Book", 14)));
    NFontProcessor& processor = *font.processor;
    // 0x370 to 0x52F are 448 codes. Codes without a glyph count as well, since they get an entry
    // with index 0.
    int const first = 0x370, last = 0x52F; // Greek and Cyrillic: all in the map
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i <= last - first; ++i)
            {
                // Even threads walk up and odd ones down, so two threads at a time ask for the
                // same codes side by side and the two directions meet in the middle.
                int const c = t % 2 == 0 ? first + i : last - i;
                processor.GetCharacter(NChar(static_cast<uint16_t>(c)));
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // Two threads that both added a character would push the count above 448.
    EXPECT_EQ(processor.characterMap.GetCount(), last - first + 1);
    // Each entry equals what one thread alone renders from a private face.
    tooltest::Bytes const bytes = tooltest::ReadFile(kDejaVuSans);
    NMemoryStream stream;
    stream.Write(bytes.data(), (long long)bytes.size());
    // Writing leaves the stream at its end, so it is rewound before the font is read from it.
    stream.Seek(0, NStream::FromBeginning);
    NFont alone;
    alone.LoadFile(stream, 0, 0, 14, 0);
    for (int c = first; c <= last; ++c)
    {
        NChar const ch(static_cast<uint16_t>(c));
        // ASSERT stops at the first difference instead of reporting up to 448 long lines.
        ASSERT_EQ(CharacterLine(processor, ch), CharacterLine(*alone.processor, ch)) << c;
    }
}

TEST_F(FontTest, MissingFacesAndStylesRaiseTheirTexts)
{
    NFont font;
    Load(font, Style("Roboto", 12));
    NFontProcessor* const held = font.processor;
    tooltest::ExpectError([&] { font.Load(Style("Nope Sans", 12)); }, "Font Nope Sans was not found in the system.", 0);
    // The name exists but no italic does, which has its own text, apart from that of an unknown
    // name.
    tooltest::ExpectError([&] { font.Load(Style("Roboto", 12, 0, false, true)); },
                          "Font Roboto was not found in the system with correct styles.", 0);
    EXPECT_EQ(font.processor, held) << "a failed load keeps the font as it was";

    // Any style takes the first face of the name, regular before bold (the library's own).
    NFontDescriptor found;
    // Asks for italic with any style allowed. No Roboto here is italic, so the first face of that
    // name is taken, and a descriptor with data is an embedded one.
    NFont::GetSystemFontDescriptor(NStringT<60>("ROBOTO"), 0, 1, 1, found);
    EXPECT_NE(found.data, nullptr);
    EXPECT_FALSE(found.bold);
    NFontDescriptor bold;
    NFont::GetSystemFontDescriptor(NStringT<60>("Roboto"), 1, 0, 0, bold);
    EXPECT_NE(bold.data, nullptr);
    EXPECT_NE(bold.data, found.data);
    EXPECT_TRUE(bold.bold);
}

TEST_F(FontTest, AFaceOnlyInItalicIsUsedUnshearedWithAnyStyle)
{
    // Roboto itself is compiled into the library; its condensed family is not.
    std::string const italicFile = "/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Italic.ttf";
    // Init does not scan; the first Load does, so a font copied at this point is still found.
    CopyFile(italicFile, FontFile("RobotoCondensed-Italic.ttf"));
    NFont font;
    tooltest::ExpectError([&] { font.Load(Style("Roboto Condensed", 12)); },
                          "Font Roboto Condensed was not found in the system with correct styles.", 0);
    ASSERT_TRUE(Load(font, Style("Roboto Condensed", 12, 0, false, false, true)));
    // The upright style was asked for, yet the processor reports what the file is.
    EXPECT_TRUE(font.processor->italic);
    // The shear passed is zero: the outlines are slanted already, and the synthetic 16384 on top
    // would slant them twice.
    ExpectSameAsFreeType(*font.processor, italicFile, 12, 0, 65536, 0, "Hello");
}

TEST_F(FontTest, FontFilesAreCheckedBeforeUse)
{
    struct Case
    {
        std::string bytes;
        char const* message;
    };
    tooltest::Bytes const real = tooltest::ReadFile(kDejaVuSans);
    // The first 1000 bytes start like a real font but lack most of its tables, so a good beginning
    // alone must not be accepted.
    std::string const truncated(real.begin(), real.begin() + 1000);
    Case const cases[] = {
        {"", "Invalid file contents. Invalid font file format."},
        {"No font, some text.", "Invalid file contents. Invalid font file format."},
        {std::string(300, 'x'), "Invalid file contents. Unknown font file format."},
        {truncated, "Invalid file contents. Unknown font file format."},
    };
    for (Case const& c : cases)
    {
        NMemoryStream stream;
        stream.Write(c.bytes.data(), (long long)c.bytes.size());
        stream.Seek(0, NStream::FromBeginning);
        NFont font;
        tooltest::ExpectError([&] { font.LoadFile(stream, 0, 0, 12, 0); }, c.message, 256);
        // A failed load must leave a new font empty, with no half-made processor attached.
        EXPECT_EQ(font.processor, nullptr);
    }
}

TEST_F(FontTest, ABitmapOnlySizeIsRetriedInNinetyPercentSteps)
{
    std::string const bdf = BitmapFont();
    std::string const path = folder.File("fixed.bdf");
    // The oracle reads a file and the font below reads a stream, so the same bytes go to both.
    tooltest::WriteText(path, bdf);
    // 20 and 18 points have no strike; 16.2 rounds to the 16-pixel one.
    NMemoryStream stream;
    stream.Write(bdf.data(), (long long)bdf.size());
    stream.Seek(0, NStream::FromBeginning);
    NFont font;
    font.LoadFile(stream, 0, 0, 20, 0);
    ASSERT_NE(font.processor, nullptr);
    // A font read from a stream belongs to its NFont alone and is not offered to others by style.
    EXPECT_FALSE(font.processor->shared);
    // The size asked for is kept, although the glyphs come from the step 20 * 0.9 * 0.9 = 16.2.
    EXPECT_EQ(font.processor->size, 20);
    // The strike's glyphs are one bit a pixel: they arrive as full coverage.
    ExpectSameAsFreeType(*font.processor, path, 20, 0, 65536, 0, "AB");
    NFontCharacter const* a = font.processor->GetCharacter(NChar('A'));
    ASSERT_NE(a->mask, nullptr);
    ASSERT_EQ(a->mask->GetWidth(), 7);
    // One-bit pixels have to be spread to 0 and 255; copied as they are, a set pixel would be
    // almost invisible.
    EXPECT_EQ(a->mask->At(3, 0), 255);
    EXPECT_EQ(a->mask->At(2, 0), 0);
    EXPECT_EQ(font.GetTextWidth(NStringT<60>("AB")), 16);
    // A system style loads after the private file.
    ASSERT_TRUE(Load(font, Style("Roboto", 12)));
    EXPECT_TRUE(font.processor->shared);

    // Below the only strike nothing fits.
    stream.Seek(0, NStream::FromBeginning);
    NFont small;
    // The steps only go down, from 12 to 10.8 and on, so they move away from the 16-pixel strike
    // and the load gives up.
    tooltest::ExpectError([&] { small.LoadFile(stream, 0, 0, 12, 0); }, "Unable to accept required font size.", 0);
    EXPECT_EQ(small.processor, nullptr);
}

TEST_F(FontTest, TheScanWritesACacheThatSparesTheNextScan)
{
    int const opened = NFont::ScanOpenedFiles.load();
    NFont::ScanSystemFonts();
    EXPECT_EQ(NFont::ScanOpenedFiles.load() - opened, 3);
    ASSERT_TRUE(fs::exists(CacheFile()));
    std::vector<std::string> const document = OracleLines({"nbx", CacheFile()});
    // The cache holds one Font item for each scanned file in order of file name, so bold Roboto
    // comes before regular, unlike in the face list. The embedded faces are not stored.
    std::vector<std::string> expected{"item NSystemFontCacheAll"};
    for (char const* name : {"DejaVuSans.ttf", "Roboto-Bold.ttf", "Roboto-Regular.ttf"})
    {
        expected.push_back("item Font");
        std::string const face = std::string(name).rfind("Roboto", 0) == 0 ? "Roboto" : "DejaVu Sans Book";
        // Paths are stored resolved, so the expected one is made canonical too; otherwise a
        // temporary folder reached through a link would differ.
        std::string const filePath = fs::canonical(FontFile(name)).string();
        // Text attributes are stored 8-bit when they can be.
        expected.push_back("attr Path s " + filePath);
        expected.push_back("attr Face s " + face);
        // The attribute is written for the bold file alone; the other items simply lack it.
        if (std::string(name) == "Roboto-Bold.ttf")
            expected.push_back("attr B 1 1");
        expected.push_back("end");
    }
    expected.push_back("end");
    EXPECT_EQ(document, expected);

    // The next process opens no font file and does not rewrite the cache.
    tooltest::Bytes const written = tooltest::ReadFile(CacheFile());
    // Equal bytes would not reveal a rewrite with the same content, so the time stamp is kept as
    // well.
    auto const stamp = fs::last_write_time(CacheFile());
    Restart();
    // Read after the restart and reused further down, as the count has to stay at this value until
    // a new font appears.
    int const second = NFont::ScanOpenedFiles.load();
    NFont::ScanSystemFonts();
    EXPECT_EQ(NFont::ScanOpenedFiles.load(), second);
    EXPECT_EQ(SystemFaces().size(), 5u);
    NFont font;
    Load(font, Style("DejaVu Sans Book", 12));
    EXPECT_EQ(fs::path(tooltest::Utf8(font.processor->path)).filename(), "DejaVuSans.ttf");
    // Lets go of the processor before Restart closes the library it was made with.
    font.Clear();

    // A deleted font leaves the list, but the file is kept as it was.
    fs::remove(FontFile("DejaVuSans.ttf"));
    Restart();
    NFont::ScanSystemFonts();
    EXPECT_EQ(NFont::ScanOpenedFiles.load(), second);
    EXPECT_EQ(SystemFaces(), (std::vector<std::string>{"Roboto @embedded", "Roboto @Roboto-Regular.ttf",
                                                       "Roboto /B @embedded", "Roboto /B @Roboto-Bold.ttf"}));
    EXPECT_EQ(tooltest::ReadFile(CacheFile()), written);
    EXPECT_EQ(fs::last_write_time(CacheFile()), stamp);

    // A new font is opened alone and the cache is rewritten without the stale entry.
    CopyFile(kDejaVuSansBold, FontFile("DejaVuSans-Bold.ttf"));
    Restart();
    NFont::ScanSystemFonts();
    // Just the new file is opened; the two Roboto files are still taken from the cache.
    EXPECT_EQ(NFont::ScanOpenedFiles.load() - second, 1);
    EXPECT_EQ(SystemFaces(), (std::vector<std::string>{"DejaVu Sans /B @DejaVuSans-Bold.ttf", "Roboto @embedded",
                                                       "Roboto @Roboto-Regular.ttf", "Roboto /B @embedded",
                                                       "Roboto /B @Roboto-Bold.ttf"}));
    std::vector<std::string> const rewritten = OracleLines({"nbx", CacheFile()});
    std::string const joined = [&] {
        std::string s;
        for (auto const& line : rewritten)
            s += line + "\n";
        return s;
    }();
    // The search cannot hit the new font by mistake, because "DejaVuSans.ttf" is not part of
    // "DejaVuSans-Bold.ttf".
    EXPECT_EQ(joined.find("DejaVuSans.ttf"), std::string::npos) << joined;
    EXPECT_NE(joined.find("DejaVuSans-Bold.ttf"), std::string::npos) << joined;
}

// A cache cut off inside the attribute of its first font.
char const kTruncatedCache[] = "\0NBXXNSystemFontCacheAll\0XFont\0As";

TEST_F(FontTest, ABrokenCacheCostsOnlyAFullScan)
{
    // Lengths are given because two of these contents begin with a zero byte, where a plain C
    // string would end. Subtracting 1 leaves out the terminator that the compiler adds to the
    // literal.
    for (std::string const& bytes : {std::string("\0NBXX", 5), std::string("garbage that is not a document"),
                                     std::string(kTruncatedCache, sizeof kTruncatedCache - 1)})
    {
        // Written before Restart, so the new library meets the broken file at its first scan.
        tooltest::WriteFile(CacheFile(), bytes.data(), bytes.size());
        Restart();
        int const opened = NFont::ScanOpenedFiles.load();
        NFont::ScanSystemFonts();
        EXPECT_EQ(NFont::ScanOpenedFiles.load() - opened, 3);
        EXPECT_EQ(SystemFaces().size(), 5u);
        std::vector<std::string> const document = OracleLines({"nbx", CacheFile()});
        ASSERT_FALSE(document.empty());
        // The scan has to replace the broken file as well, since the oracle can now read a whole
        // document from it.
        EXPECT_EQ(document[0], "item NSystemFontCacheAll");
    }
}

TEST_F(FontTest, FontsUnderNonLatinNamesLoad)
{
    // With the usual copy gone, the face can come only from the file below, which has a Cyrillic
    // folder name and a Chinese file name. Being in a subfolder, it also needs a scan that goes
    // down.
    fs::remove(FontFile("DejaVuSans.ttf"));
    std::string const path = FontFile("\xd0\xa8\xd1\x80\xd0\xb8\xd1\x84\xd1\x82\xd1\x8b/\xe5\xad\x97\xe4\xbd\x93.ttf");
    CopyFile(kDejaVuSans, path);
    NFont font;
    Load(font, Style("DejaVu Sans Book", -20));
    ASSERT_NE(font.processor, nullptr);
    EXPECT_EQ(tooltest::Utf8(font.processor->path), fs::canonical(path).string());
    ExpectSameAsFreeType(*font.processor, kDejaVuSans, -20, 0, 65536, 0, "H\xc3\xb6");
}

TEST_F(FontTest, WithoutDataFontsTheMachineAndUserFoldersAreScanned)
{
    // The folder is made again but left empty: without fonts in it the scan turns to the machine's
    // and the user's folders.
    tooltest::RemoveTree(shared + "/Fonts");
    fs::create_directories(shared + "/Fonts");
    std::string const home = sandbox.root + "/home";
    CopyFile(kRobotoBold, home + "/.fonts/Mine-Bold.ttf");
    CopyFile(kRobotoRegular, home + "/.local/share/fonts/sub/Mine.otf");
    // HOME has to point to the sandbox before the scan looks up the user's folders; the real home
    // must stay out of it.
    tooltest::ScopedEnv homeEnv("HOME", home.c_str());
    NFont::ScanSystemFonts();
    std::vector<std::string> const faces = SystemFaces();
    // Tests for single entries, because the rest of the list depends on what the machine has
    // installed. Face names come from the font data, so Mine.otf is still listed as Roboto.
    auto const has = [&](std::string const& face) {
        return std::find(faces.begin(), faces.end(), face) != faces.end();
    };
    EXPECT_TRUE(has("Roboto /B @Mine-Bold.ttf"));
    EXPECT_TRUE(has("Roboto @Mine.otf"));
    // The machine's folder: the fonts this program is tested with are installed there.
    EXPECT_TRUE(has("DejaVu Sans Book @DejaVuSans.ttf"));
    EXPECT_TRUE(has("Roboto @Roboto-Regular.ttf"));
    NFontDescriptor found;
    NFont::GetSystemFontDescriptor(NStringT<60>("DejaVu Sans Book"), 0, 0, 0, found);
    EXPECT_EQ(tooltest::Utf8(found.path), fs::canonical(kDejaVuSans).string());
    tooltest::RemoveTree(home);
}

TEST(FontModules, TheLastOfTwoModulesReleasesTheLibrary)
{
    ASSERT_EQ(NFont::GetUserCount(), 0);
    // The second round shows that the library can start again after it was fully released.
    for (int round = 0; round < 2; ++round)
    {
        NModule& a = NCreateModule(NStringT<60>("FontsA"));
        NModuleAddRef(a);
        NModule& b = NCreateModule(NStringT<60>("FontsB"));
        NModuleAddRef(b);
        // Each module counts as one user of the font library from its creation on.
        EXPECT_EQ(NFont::GetUserCount(), 2);
        EXPECT_NE(NFont::Library, nullptr);
        // A private font of the first module's style system.
        tooltest::Bytes const bytes = tooltest::ReadFile(kRobotoRegular);
        NMemoryStream stream;
        stream.Write(bytes.data(), (long long)bytes.size());
        stream.Seek(0, NStream::FromBeginning);
        {
            NFont font;
            font.LoadFile(stream, 1, 0, 12, 0);
            // Bold comes from the argument 1 passed to LoadFile, as the file itself is the regular
            // face.
            EXPECT_TRUE(font.processor->bold);
            EXPECT_GT(font.GetTextWidth(NStringT<60>("Hello")), 0);
        }
        NModuleDecRef(a);
        // One user is left, so the library has to stay for the second module.
        EXPECT_EQ(NFont::GetUserCount(), 1);
        EXPECT_NE(NFont::Library, nullptr);
        NModuleDecRef(b);
        EXPECT_EQ(NFont::GetUserCount(), 0);
        EXPECT_EQ(NFont::Library, nullptr);
        EXPECT_EQ(NFont::SystemFonts.GetCount(), 0);
    }
}
} // namespace
