// The faces compiled into the library: listed without reading a file, found
// before installed faces of the same name and styles, drawn as FreeType draws
// the Debian package's files they were copied from, and checked like a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "base/core/NException.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NFont.h"
#include "system/module/NGlobals.h"
#include "system/module/NModule.h"
#include "tests/support/NTestData.h"
#include "tests/graphics/NFontListSupport.h"
#include "tests/support/NToolTestSupport.h"

namespace nsystemfontstest
{
namespace fs = std::filesystem;

std::string const kPackage = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/";
std::string const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The oracle's line format (tests/graphics/font_oracle.py): code index advx advy left top rows width coverage.
std::string CharacterLine(NFontProcessor& processor, NChar c)
{
    NFontCharacter const* entry = processor.GetCharacter(c);
    std::ostringstream out;
    out << int(c.value) << ' ' << entry->glyphIndex;
    if (entry->glyphIndex == 0)
        return out.str();
    int rows = 0, width = 0;
    std::string coverage;
    if (entry->mask != nullptr)
    {
        rows = entry->mask->GetHeight();
        width = entry->mask->GetWidth();
        static char const digits[] = "0123456789abcdef";
        uint8_t const* bytes = entry->mask->GetCoverage();
        for (int i = 0; i < rows * width; ++i)
        {
            coverage += digits[bytes[i] >> 4];
            coverage += digits[bytes[i] & 15];
        }
    }
    out << ' ' << entry->advanceX << ' ' << entry->advanceY << ' ' << entry->leftBearing << ' ' << entry->topBearing
        << ' ' << rows << ' ' << width << ' ' << (coverage.empty() ? "-" : coverage);
    return out.str();
}

// Every character as FreeType renders the file at that size (points), metrics first.
void ExpectSameAsFreeType(NFontProcessor& processor, std::string const& path, int size, std::string const& text)
{
    tooltest::ToolResult const r =
        tooltest::CaptureStdout({tooltest::kPython, zntest::SourceDir() + "/tests/graphics/font_oracle.py", "glyphs",
                                 path, std::to_string(size), "0", "65536", "0", text});
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> lines;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), text.size() + 1) << r.output;
    std::ostringstream head;
    head << "size " << size << ' ' << processor.ascent << ' ' << processor.descent << ' ' << processor.lineHeight;
    EXPECT_EQ(lines[0], head.str());
    for (size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(CharacterLine(processor, NChar(uint16_t(uint8_t(text[i])))), lines[i + 1]) << "'" << text[i] << "'";
}

bool SameBytes(NFontDescriptor const& d, std::string const& path)
{
    tooltest::Bytes const file = tooltest::ReadFile(path);
    return d.data != nullptr && size_t(d.dataSize) == file.size() &&
           std::equal(file.begin(), file.end(), d.data);
}

// Each test starts with the library unused, no cache, and a data folder whose
// "Fonts" holds the files the test names: holding any, it keeps the machine's
// and the user's folders out of the scan.
class SystemFontsTest : public ::testing::Test
{
protected:
    SystemFontsTest()
        : fonts(tooltest::Utf8(NModule::GetDataPath_Global(NStringT<60>("Fonts")))),
          cache(tooltest::Utf8(NModule::GetDataPath_File_User_RootLevel(NStringT<60>("SystemFonts11all.cache"), 0)))
    {
    }
    void SetUp() override { ASSERT_EQ(NFont::GetUserCount(), 0); }
    void TearDown() override
    {
        NFont::Close();
        tooltest::RemoveTree(fonts);
        std::error_code ignored;
        fs::remove(cache, ignored);
    }
    void Start(std::vector<std::string> const& files)
    {
        tooltest::RemoveTree(fonts);
        std::error_code ignored;
        fs::remove(cache, ignored);
        fs::create_directories(fonts);
        for (std::string const& file : files)
            fs::copy_file(file, fonts + "/" + fs::path(file).filename().string());
        NFont::Init();
    }
    static std::vector<std::string> Faces() { return fonttest::ListedFaces(); }
    static NFontStyle Style(char const* face, double size, bool bold, bool italic, bool anyStyle)
    {
        NFontStyle style;
        style.faceName = NStringT<60>(face);
        style.size = size;
        style.bold = bold;
        style.italic = italic;
        style.anyStyle = anyStyle;
        return style;
    }

    std::string const fonts;
    std::string const cache;
};

// With no Roboto file anywhere the scan reads, the list holds both faces (the
// one file opened is DejaVu's); they are byte for byte the package's files and
// the ones in resources/fonts, draw exactly as FreeType draws those files, and
// neither the faces nor their processors have a path.
TEST_F(SystemFontsTest, TheLibrarysRobotoFacesAreListedAndDrawnWithoutAFile)
{
    Start({kDejaVuSans});
    int const opened = NFont::ScanOpenedFiles.load();
    NFont::ScanSystemFonts();
    EXPECT_EQ(NFont::ScanOpenedFiles.load() - opened, 1);
    EXPECT_EQ(Faces(), (std::vector<std::string>{"DejaVu Sans Book @DejaVuSans.ttf", "Roboto @embedded",
                                                 "Roboto /B @embedded"}));
    struct Case
    {
        bool bold;
        char const* file;
    } const cases[] = {{false, "Roboto-Regular.ttf"}, {true, "Roboto-Bold.ttf"}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.file);
        NFontDescriptor found;
        NFont::GetSystemFontDescriptor(NStringT<60>("Roboto"), c.bold, 0, 0, found);
        EXPECT_TRUE(found.path.IsEmpty());
        EXPECT_TRUE(SameBytes(found, kPackage + c.file));
        EXPECT_TRUE(SameBytes(found, zntest::SourceFile(std::string("resources/fonts/") + c.file)));
        for (int size : {11, 32})
        {
            NFont font;
            font.Load(Style("Roboto", size, c.bold, false, false));
            ASSERT_NE(font.processor, nullptr);
            EXPECT_EQ(font.processor->data, found.data);
            EXPECT_TRUE(font.processor->path.IsEmpty());
            EXPECT_EQ(font.processor->bold, c.bold);
            ExpectSameAsFreeType(*font.processor, kPackage + c.file, size, "ZENTRAVE Output level 12.5 dB");
        }
    }
    // The cache names files only.
    std::string const written(reinterpret_cast<char const*>(tooltest::ReadFile(cache).data()),
                              tooltest::ReadFile(cache).size());
    EXPECT_NE(written.find("DejaVuSans.ttf"), std::string::npos);
    EXPECT_EQ(written.find("Roboto"), std::string::npos);
}

// Installed faces of the same name stay in the list behind the library's own:
// regular and bold resolve to the embedded faces, a style only a file has goes
// to that file, and any-style falls back to the embedded regular face.
TEST_F(SystemFontsTest, TheLibrarysFacesComeBeforeInstalledOnesOfTheSameNameAndStyles)
{
    Start({kPackage + "Roboto-Regular.ttf", kPackage + "Roboto-Bold.ttf", kPackage + "Roboto-Italic.ttf"});
    NFont::ScanSystemFonts();
    EXPECT_EQ(Faces(), (std::vector<std::string>{"Roboto @embedded", "Roboto @Roboto-Regular.ttf",
                                                 "Roboto /B @embedded", "Roboto /B @Roboto-Bold.ttf",
                                                 "Roboto /I @Roboto-Italic.ttf"}));
    struct Case
    {
        bool bold, italic, anyStyle;
        char const* from; // "embedded" or the file's name
        bool italicFace;
    } const cases[] = {
        {false, false, false, "embedded", false},
        {true, false, false, "embedded", false},
        {false, true, false, "Roboto-Italic.ttf", true},
        {true, true, true, "embedded", false}, // no bold italic face: the first of the name
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.bold ? "bold " : "") + (c.italic ? "italic" : "") + " from " + c.from);
        NFontDescriptor found;
        NFont::GetSystemFontDescriptor(NStringT<60>("roboto"), c.bold, c.italic, c.anyStyle, found);
        std::string const where =
            found.data != nullptr ? "embedded" : fs::path(tooltest::Utf8(found.path)).filename().string();
        EXPECT_EQ(where, c.from);
        EXPECT_EQ(found.italic, c.italicFace);
    }
    // Without the italic file that style is missing unless another face is accepted.
    NFont::Close();
    Start({kDejaVuSans});
    NFont font;
    tooltest::ExpectError([&] { font.Load(Style("Roboto", 12, false, true, false)); },
                          "Font Roboto was not found in the system with correct styles.", 0);
    font.Load(Style("Roboto", 12, false, true, true));
    ASSERT_NE(font.processor, nullptr);
    EXPECT_NE(font.processor->data, nullptr);
    EXPECT_TRUE(font.processor->italic) << "sheared synthetically";
}

// The embedded bytes go through the same checks as a file's: a descriptor
// whose bytes are damaged raises the loader's message and leaves no processor.
TEST_F(SystemFontsTest, DamagedFaceBytesAreRefusedLikeADamagedFile)
{
    Start({kDejaVuSans});
    NFont::ScanSystemFonts();
    NFontDescriptor real;
    NFont::GetSystemFontDescriptor(NStringT<60>("Roboto"), 0, 0, 0, real);
    ASSERT_NE(real.data, nullptr);
    std::string const garbage(300, 'x');
    std::vector<unsigned char> header(real.data, real.data + 12);
    struct Case
    {
        unsigned char const* data;
        int size;
        char const* message;
    } const cases[] = {
        {real.data, 0, "Invalid file contents. Invalid font file format."},
        {real.data, 1000, "Invalid file contents. Invalid font file format."},
        {header.data(), int(header.size()), "Invalid file contents. Invalid font file format."},
        {reinterpret_cast<unsigned char const*>(garbage.data()), int(garbage.size()),
         "Invalid file contents. Unknown font file format."},
    };
    NGlobals& globals = NGetGlobals();
    int const before = globals.fontProcessors.GetCount();
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.size);
        NFontDescriptor damaged = real;
        damaged.data = c.data;
        damaged.dataSize = c.size;
        tooltest::ExpectError([&] { NFontProcessor::GetFontProcessor(damaged, 12, 0); }, c.message, 256);
        EXPECT_EQ(globals.fontProcessors.GetCount(), before);
    }
}
} // namespace nsystemfontstest
