// Paragraphs drawn by the text of the software drawer against text_oracle.py, which lays
// them out on its own and blends FreeType's glyphs over the same background; and the same
// paragraphs on a real X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "base/core/NColor.h"
#include "base/core/NSet.h"
#include "graphics/NBitmap.h"
#include "graphics/NColorOp.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NFont.h"
#include "graphics/NRenderingDrawer.h"
#include "system/module/NModule.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
namespace fs = std::filesystem;

// The script opens these files by path, while the code under test gets copies of them in its Fonts
// folder. Both sides must read the same faces, or every position would differ. The paths go into a
// case line split on spaces, so a path may hold none.
std::string const kRobotoFile = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";
std::string const kDejaVuFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// text_oracle.py's background: opaque, so the pictures need no compositing to be shown.
NColor const kBackground(40, 80, 120, 255);

std::string Script(char const* name)
{
    return zntest::SourceDir() + "/tests/graphics/" + name;
}

// The data folders are fixed for the process when first asked for, so this program gets
// temporary ones before main (as the font tests do; whichever is set last serves both).
struct DataSandbox
{
    // The 1 lets setenv replace a value that is already set, so a data folder from the caller's
    // environment is not used by the tests. Root is initialised before the body runs, which is why
    // both paths can be built from it.
    DataSandbox() : root(tooltest::MakeTempFolder("zn_text_sandbox"))
    {
        ::setenv("TESSARYN_SHARED_DATA", (root + "/shared").c_str(), 1);
        ::setenv("TESSARYN_USER_DATA", (root + "/user").c_str(), 1);
    }
    ~DataSandbox() { tooltest::RemoveTree(root); }

    std::string const root;
};
// A namespace-scope object: its constructor runs before main, and its destructor removes the whole
// tree when the process ends. The fonts copied in by one test are therefore still there for the
// next one in the same process.
DataSandbox const sandbox;

// Draw switches on this. The choice also decides who gets the clip rectangle: the bitmap itself
// for Bitmap, the drawer for the other two.
enum class Via
{
    Drawer, // NDrawer::AlignedTextOut, with the drawer's text shadow
    Core,   // NDrawerToNBitmap::AlignedTextOutCore
    Bitmap, // NBitmap::AlignedTextOut with the AlphaBlend functor
};

// The two low bits form one number for the horizontal alignment, so kJustified is 3 and not a flag
// of its own. The others are single bits to be added with |: kMiddle | kCentre is 8 + 1 = 9. The
// script gets the same number in decimal, so a changed value here must be changed there too.
enum Flags : char
{
    kLeft = 0,
    kCentre = 1,
    kRight = 2,
    kJustified = 3,
    kBottom = 4,
    kMiddle = 8,
    kSingleLine = 16,
};

// What the font's owner and the drawer add to a paragraph.
struct Extras
{
    // The first three go to the font in LoadFont under longer names: characterSpacing,
    // baselineShift and extraLineSpacing.
    int spacing = 0, shift = 0, lineSpacing = 0;
    bool uppercase = false;
    uint8_t shadow = 0;             // the drawer's text-shadow alpha
    // Whether there is a clip is decided by right >= left alone, both in Draw and in CaseLine. The
    // two tests must stay alike, or one side would clip and the other not.
    NRectT<int> clip{0, 0, -1, -1}; // none when empty
};

// An aggregate filled by position in the table below, so the order of the fields matters. The last
// two have defaults and may be left out of a row, but a row with extras has to name its entry
// first.
struct Paragraph
{
    char const* name;
    bool roboto; // else DejaVu Sans
    double size;
    int width, height; // of the picture
    // Right and bottom are inclusive: {0, 0, 199, 119} covers the whole of a 200 by 120 picture.
    // It may also reach outside the picture, as one row does on purpose.
    NRectT<int> rect;
    int flags;
    NColor color;
    char const* text; // UTF-8
    Via via = Via::Drawer;
    Extras extras = {};
};

char const kProse[] = "Text is laid out in a rectangle, wrapped after spaces and aligned line by line.\n"
                      "A line feed starts a new line; an overlongwordthatcannotfitonaline is cut.";
// The escapes are UTF-8 for an o with diaeresis and for the euro sign, which makes this text test
// glyphs outside ASCII. A hex escape runs on as long as hex digits follow; here an r and a space
// end them.
char const kShort[] = "Wrapped, centred and justified paragraphs of text, W\xc3\xb6rld \xe2\x82\xac 42.";
char const kOneLine[] = "One line only\nnot this one";
char const kPastTheEnds[] = "A single line runs past both ends of its box";
// The space after \x02 is needed: without it the b and e of "bell" would be read as further digits
// of the escape.
char const kControls[] = "tab\tstop \x01\x02 bell\x07 and more words to wrap";

std::vector<Paragraph> Paragraphs()
{
    NColor const ink(250, 240, 200, 255), green(60, 255, 130, 200), red(255, 40, 60, 150), clear(255, 255, 255, 0);
    // Filled in the order spacing, shift, line spacing, uppercase, shadow, clip. So spaced is 45,
    // 3, 4 and capitals, tight sets nothing but a spacing of -40, and the two shadows differ in
    // their alpha, 170 against 255.
    Extras const spaced{45, 3, 4, true}, tight{-40}, shadow{0, 0, 0, false, 170}, fullShadow{0, 0, 0, false, 255};
    // The second rectangle starts left of its 200 by 70 picture and ends far below it, so the clip
    // itself has to be cut to the bitmap.
    Extras const clipped{0, 0, 0, false, 0, {30, 12, 170, 40}}, clippedLow{0, 0, 0, false, 0, {-10, 20, 120, 300}};
    Extras const clippedShadow{0, 0, 0, false, 255, {50, 0, 150, 33}};
    int const single = kSingleLine;
    Via const core = Via::Core, bitmap = Via::Bitmap, drawer = Via::Drawer;
    // A row's index is also the number of its reference picture, since the case list is written in
    // this order. Rows with a shadow must use Via::Drawer, because Draw passes the shadow on in
    // that case alone, while CaseLine writes it for every row.
    return {
        {"left Roboto 12", true, 12, 220, 130, {6, 4, 205, 125}, kLeft, ink, kProse},
        {"left DejaVu 12", false, 12, 220, 150, {6, 4, 205, 145}, kLeft, ink, kProse, core},
        {"centred Roboto 17", true, 17, 260, 180, {4, 4, 255, 175}, kCentre, green, kProse, bitmap},
        {"centred DejaVu 17", false, 17, 260, 200, {4, 4, 255, 195}, kCentre, ink, kProse},
        {"justified Roboto 12", true, 12, 220, 130, {6, 4, 205, 125}, kJustified, ink, kProse},
        {"justified DejaVu 17", false, 17, 260, 200, {4, 4, 255, 195}, kJustified, red, kProse, core},
        {"right Roboto 17", true, 17, 240, 120, {2, 2, 237, 117}, kRight, ink, kShort},
        {"right DejaVu 12", false, 12, 220, 100, {6, 4, 205, 95}, kRight, green, kShort, bitmap},
        {"middle centred Roboto 12", true, 12, 200, 120, {0, 0, 199, 119}, kMiddle | kCentre, ink, kShort},
        {"bottom right DejaVu 17", false, 17, 220, 160, {3, 3, 216, 156}, kBottom | kRight, ink, kShort},
        {"middle wins over bottom", false, 12, 200, 120, {0, 0, 199, 119}, kMiddle | kBottom, red, kShort},
        // Taller than its rectangle: starts at the top; lines below the rectangle are left out.
        {"middle and too tall", true, 17, 200, 120, {10, 30, 190, 70}, kMiddle | kJustified, ink, kProse},
        {"single line with a line feed", true, 17, 240, 50, {0, 0, 239, 49}, single | kMiddle | kCentre, ink, kOneLine},
        {"single line past both ends", false, 12, 160, 30, {20, 5, 100, 25}, single | kRight, green, kPastTheEnds},
        {"single line ending on a space", true, 12, 160, 30, {4, 4, 155, 25}, single | kRight, ink, "Right aligned "},
        {"an empty line between two", false, 12, 160, 80, {4, 4, 155, 75}, kLeft, ink, "First line\n\nthird line"},
        // Glyphs beyond the picture are cut by the bitmap, nothing else.
        {"cut by the picture's edges", false, 17, 120, 40, {-25, -9, 150, 60}, kLeft, ink, kShort, core},
        {"spacing, shift, leading, caps", true, 12, 220, 160, {6, 4, 205, 155}, kCentre, ink, kShort, drawer, spaced},
        {"negative spacing", false, 12, 220, 90, {6, 4, 205, 85}, kJustified, ink, kShort, drawer, tight},
        {"shadow", true, 17, 220, 120, {6, 4, 205, 115}, kLeft, ink, kShort, drawer, shadow},
        {"shadow of translucent ink", false, 12, 220, 90, {6, 4, 205, 85}, kCentre, green, kShort, drawer, fullShadow},
        {"tabs and control characters", true, 12, 220, 60, {6, 4, 205, 55}, kJustified, ink, kControls},
        {"clipped by the drawer", false, 17, 200, 70, {4, 4, 195, 65}, kCentre, ink, kShort, core, clipped},
        {"clipped bitmap", true, 12, 200, 70, {4, 4, 195, 65}, kLeft, green, kShort, bitmap, clippedLow},
        {"clipped shadow", true, 17, 200, 70, {4, 4, 195, 65}, kRight, ink, kShort, drawer, clippedShadow},
        {"colour of alpha 0", true, 12, 120, 40, {0, 0, 119, 39}, kLeft, clear, "Nothing", core},
        {"empty text", true, 12, 60, 30, {0, 0, 59, 29}, kCentre, ink, ""},
    };
}

// Keeps a text with spaces, line feeds or control characters as one word of the case line. The
// loop variable is unsigned because a plain char may be negative from 0x80 up, and the shift would
// then give a negative index. The byte 0xc3 becomes "c3".
std::string Hex(std::string const& bytes)
{
    static char const digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes)
    {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Red, green, blue, alpha, two digits each: the ink (250, 240, 200, 255) becomes "faf0c8ff".
std::string ColorHex(NColor c)
{
    return Hex(std::string{char(c.r), char(c.g), char(c.b), char(c.a)});
}

// One line of text_oracle.py's case list; (tx, ty) is the place on a sheet.
std::string CaseLine(Paragraph const& p, int tx, int ty)
{
    std::ostringstream out;
    // Thirteen words in a fixed order, from the place at 0 and 1 to the text at 12.
    // FirstMisplacedGlyph drops some of them by index, so a field added or moved here changes the
    // numbers there. An empty text is written as "-", as an empty word would vanish when the line
    // is split.
    out << tx << ' ' << ty << ' ' << (p.roboto ? kRobotoFile : kDejaVuFile) << ' ' << p.size << ' ' << p.width << ' '
        << p.height << ' ' << p.rect.left << ' ' << p.rect.top << ' ' << p.rect.right << ' ' << p.rect.bottom << ' '
        << p.flags << ' ' << ColorHex(p.color) << ' ' << (p.text[0] != 0 ? Hex(p.text) : "-");
    out << " --spacing " << p.extras.spacing << " --shift " << p.extras.shift << " --line-spacing "
        << p.extras.lineSpacing;
    if (p.extras.uppercase)
        out << " --uppercase";
    out << " --shadow " << int(p.extras.shadow);
    // Joined by commas, so that the rectangle stays one word, unlike the paragraph's own rectangle
    // above.
    if (p.extras.clip.right >= p.extras.clip.left)
        out << " --clip " << p.extras.clip.left << ',' << p.extras.clip.top << ',' << p.extras.clip.right << ','
            << p.extras.clip.bottom;
    out << '\n';
    return out.str();
}

class TextPicture : public ::testing::Test
{
protected:
    TextPicture() : shared(tooltest::Utf8(NModule::GetDataPath_Global(NStringT<60>()))) {}
    void SetUp() override
    {
        // Runs before each test on the same shared folder. An existing folder is no error here,
        // and overwrite_existing keeps copy_file from throwing when an earlier test in the process
        // has already copied the font.
        fs::create_directories(shared + "/Fonts");
        for (std::string const* file : {&kRobotoFile, &kDejaVuFile})
            fs::copy_file(*file, shared + "/Fonts/" + fs::path(*file).filename().string(),
                          fs::copy_options::overwrite_existing);
        NFont::Init();
    }
    void TearDown() override { NFont::Close(); }

    static void LoadFont(Paragraph const& p, NFont& font)
    {
        // The font is found by face name here and by file path in the script, so each name must
        // belong to the file that the same roboto flag selects in CaseLine.
        NFontStyle style;
        style.faceName = NStringT<60>(p.roboto ? "Roboto" : "DejaVu Sans Book");
        style.size = p.size;
        font.Load(style);
        font.characterSpacing = p.extras.spacing;
        font.baselineShift = p.extras.shift;
        font.extraLineSpacing = p.extras.lineSpacing;
        font.uppercase = p.extras.uppercase;
    }
    // The paragraph drawn by its entry over the background.
    NBitmap Draw(Paragraph const& p)
    {
        // The background is written to every pixel before any text, because the blend mixes the
        // ink with what is already in the bitmap.
        NBitmap b(NVector2DT<int>(p.width, p.height));
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                b.Pixel(x, y) = kBackground;
        NFont font;
        LoadFont(p, font);
        NStringT<60> const text = Text(p.text);
        NSet<char> const flags(char(p.flags));
        NDrawerToNBitmap drawer(&b);
        // The clip is set on the object whose method is called below: the bitmap clips for its own
        // entry, the drawer for both of its entries.
        if (p.extras.clip.right >= p.extras.clip.left && p.via == Via::Bitmap)
            b.SetClipRect(p.extras.clip);
        else if (p.extras.clip.right >= p.extras.clip.left)
            drawer.SetClipRect(p.extras.clip);
        switch (p.via)
        {
        case Via::Drawer:
            // Set for rows without a shadow as well, where it is 0, so the result does not depend
            // on the drawer's default.
            drawer.textShadowAlpha = p.extras.shadow;
            drawer.AlignedTextOut(font, p.rect, text, flags, p.color, NColorOp::AlphaBlend);
            break;
        case Via::Core: drawer.AlignedTextOutCore(font, p.rect, text, flags, p.color, NColorOp::AlphaBlend); break;
        case Via::Bitmap: b.AlignedTextOut(p.rect, text, font, flags, NColorOp::AlphaBlendOp{p.color}); break;
        }
        return b;
    }

    // Where the first glyph lies that the layout places elsewhere than the reference does.
    std::string FirstMisplacedGlyph(Paragraph const& p)
    {
        // Lays the paragraph out again without drawing it and has the script list its own glyphs
        // for the same case. Both become lines of the form "glyph code x y width height", which
        // can then be compared as plain strings.
        NFont font;
        LoadFont(p, font);
        NRenderingStringSource source(Text(p.text), &font);
        NRenderingDrawer layout(p.rect, source, NSet<char>(char(p.flags)));
        std::vector<std::string> ours;
        // Items without a mask put nothing on the picture and are left out. By the time GetNext
        // returns, the source has moved past the character, so the item's own code is found at
        // position - 1.
        for (NRenderingNextParams item; layout.GetNext(item);)
            if (item.mask != nullptr)
                ours.push_back("glyph " + std::to_string(source.text[source.position - 1].value) + ' ' +
                               std::to_string(item.glyphX) + ' ' + std::to_string(item.glyphY) + ' ' +
                               std::to_string(item.mask->GetWidth()) + ' ' + std::to_string(item.mask->GetHeight()));
        std::istringstream fields(CaseLine(p, 0, 0));
        std::vector<std::string> argv{tooltest::kPython, Script("text_oracle.py"), "layout"};
        std::vector<std::string> words;
        for (std::string w; fields >> w;)
            words.push_back(w);
        // the case line without its sheet place, picture size and colour
        for (size_t k = 2; k < words.size(); ++k)
            if (k != 4 && k != 5 && k != 11)
                argv.push_back(words[k]);
        tooltest::ToolResult const r = tooltest::CaptureStdout(argv);
        EXPECT_EQ(r.status, 0) << r.output;
        std::vector<std::string> theirs;
        std::istringstream in(r.output);
        // Other lines of the script's output are passed over; rfind with position 0 is a test for
        // the prefix.
        for (std::string line; std::getline(in, line);)
            if (line.rfind("glyph ", 0) == 0)
                theirs.push_back(line);
        // Runs to the end of the longer list, so a surplus glyph is reported too: with 5 glyphs
        // here and 6 in the reference, glyph 5 is "none" against the script's line.
        for (size_t k = 0; k < std::max(ours.size(), theirs.size()); ++k)
        {
            std::string const a = k < ours.size() ? ours[k] : "none";
            std::string const b = k < theirs.size() ? theirs[k] : "none";
            if (a != b)
                return "glyph " + std::to_string(k) + " (code x y width height): " + a + ", reference " + b;
        }
        // Reached when the layouts agree, which points to the pixels rather than the positions:
        // coverage, blending, shadow or clipping.
        return "every glyph where the reference puts it";
    }

    // Belongs to the fixture object, which googletest makes anew for each test, so the tests can
    // reuse file names such as cases.txt.
    tooltest::TempFolder folder{"zn_text_picture"};
    std::string const shared;
};

// The first pixel that differs by more than 1 in a channel, and how many do; empty when none.
std::string Compare(NBitmap const& ours, tooltest::Bytes const& theirs)
{
    // A size mismatch is reported at once, since the loop below would otherwise read past the end
    // of a short reference.
    size_t const count = size_t(ours.width) * size_t(ours.height);
    if (theirs.size() != count * 4)
        return "the reference has " + std::to_string(theirs.size()) + " bytes";
    // Reads the bitmap as bytes, so it relies on rows without padding and on four bytes a pixel in
    // the order of the .rgba file.
    auto const* mine = reinterpret_cast<uint8_t const*>(ours.pixels);
    int off = 0;
    std::string first;
    for (size_t i = 0; i < count * 4; ++i)
    {
        // A difference of 1 is allowed for rounding in the blend: 128 against 129 passes, 128
        // against 130 does not.
        if (std::abs(int(mine[i]) - int(theirs[i])) <= 1)
            continue;
        // Every differing byte is counted, but just the first one is described.
        if (off++ == 0)
        {
            // In a picture 200 wide, byte 2410 belongs to pixel 602, which is column 2 of row 3.
            size_t const pixel = i / 4;
            std::ostringstream out;
            out << "pixel (" << pixel % size_t(ours.width) << ", " << pixel / size_t(ours.width) << ") is";
            for (size_t k = 0; k < 4; ++k)
                out << ' ' << int(mine[pixel * 4 + k]);
            out << ", expected";
            for (size_t k = 0; k < 4; ++k)
                out << ' ' << int(theirs[pixel * 4 + k]);
            first = out.str();
        }
    }
    return off == 0 ? std::string() : first + "; " + std::to_string(off) + " bytes differ by more than 1";
}

TEST_F(TextPicture, TheReferenceAgreesWithFreeTypeOnItsOwn)
{
    tooltest::ToolResult const r = tooltest::CaptureTool({tooltest::kPython, Script("text_oracle.py"), "selftest"});
    // The exit status means something only if the process ended by itself, so one killed by a
    // signal has to fail here first.
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.output;
}

TEST_F(TextPicture, ParagraphsEqualTheReferenceWithinOnePerChannel)
{
    // The cases go to the script as one list, so it starts once for the whole table. Each is
    // painted as a picture of its own, hence the place (0, 0).
    std::vector<Paragraph> const paragraphs = Paragraphs();
    std::string list;
    for (Paragraph const& p : paragraphs)
        list += CaseLine(p, 0, 0);
    std::string const listPath = folder.File("cases.txt");
    tooltest::WriteText(listPath, list);
    std::string const prefix = folder.File("reference");
    tooltest::ToolResult const r =
        tooltest::CaptureTool({tooltest::kPython, Script("text_oracle.py"), "paint-list", listPath, prefix});
    // Stops the test here, as the loop below reads the files that the script should have written.
    ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << "text_oracle.py: " << r.output;
    for (size_t i = 0; i < paragraphs.size(); ++i)
    {
        Paragraph const& p = paragraphs[i];
        SCOPED_TRACE(p.name);
        NBitmap const drawn = Draw(p);
        tooltest::Bytes const reference = tooltest::ReadFile(prefix + std::to_string(i) + ".rgba");
        std::string const difference = Compare(drawn, reference);
        // The glyph comparison starts the script again, so it is made only for a paragraph that
        // differs.
        EXPECT_EQ(difference, "") << CaseLine(p, 0, 0) << (difference.empty() ? "" : FirstMisplacedGlyph(p));
    }
}

// The paragraphs side by side on one sheet, as wide as kSheetWidth allows.
constexpr int kSheetWidth = 760;

TEST_F(TextPicture, TheServerShowsTheReferenceParagraphs)
{
    std::vector<Paragraph> const paragraphs = Paragraphs();
    std::vector<NVector2DT<int>> places;
    int x = 0, y = 0, rowHeight = 0, height = 0;
    for (Paragraph const& p : paragraphs)
    {
        // Fills rows from left to right and starts a new one below the tallest picture of the
        // last. The first three take 220 + 220 + 260 = 700; the fourth, 260 wide, would end at
        // 960, so it goes to (0, 180). No picture may be wider than the sheet.
        if (x + p.width > kSheetWidth)
            x = 0, y += rowHeight, rowHeight = 0;
        places.emplace_back(x, y);
        x += p.width, rowHeight = std::max(rowHeight, p.height);
        height = std::max(height, y + p.height);
    }
    // Made after all places are known, because its height comes from them. The gaps between
    // pictures keep the background colour.
    NBitmap sheet(NVector2DT<int>(kSheetWidth, height));
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < kSheetWidth; ++i)
            sheet.Pixel(i, j) = kBackground;
    std::string list;
    for (size_t k = 0; k < paragraphs.size(); ++k)
    {
        Paragraph const& p = paragraphs[k];
        NBitmap const drawn = Draw(p);
        for (int j = 0; j < p.height; ++j)
            for (int i = 0; i < p.width; ++i)
                sheet.Pixel(places[k].x + i, places[k].y + j) = drawn.Pixel(i, j);
        // Here the case line carries the real place, so that the script can find the paragraph on
        // the sheet.
        list += CaseLine(p, places[k].x, places[k].y);
    }
    std::string const drawnPath = folder.File("drawn.rgba");
    std::string const listPath = folder.File("cases.txt");
    tooltest::WriteFile(drawnPath, sheet.pixels, size_t(kSheetWidth) * size_t(height) * 4);
    tooltest::WriteText(listPath, list);
    tooltest::ToolResult const r =
        tooltest::CaptureTool({tooltest::kPython, Script("text_display_check.py"), drawnPath,
                               std::to_string(kSheetWidth), std::to_string(height), listPath, folder.path});
    // Checked apart from the exit code, because 77 is not a failure: it marks the test as skipped
    // and leaves the function before the last check.
    ASSERT_TRUE(WIFEXITED(r.status)) << r.output;
    if (WEXITSTATUS(r.status) == 77)
        GTEST_SKIP() << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
}
} // namespace
