/*
 * Checks icon lookup for files and folders from three sides: the built-in icon of a kind, the kind
 * a path maps to, and pictures that folders carry in a .directoryicon file. Expected pixels come
 * from Python, either the icon generator script or PIL, as raw RGBA bytes, and Pixels brings a
 * bitmap into that same layout so both sides compare as byte vectors. Whether a bitmap was kept or
 * loaded anew is judged by comparing pointers. Folder trees are built in temporary folders before
 * the first lookup in them, because a picture once loaded is expected to stay.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "graphics/NFileIcons.h"
#include "system/files/NFile.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using tooltest::Bytes;

NFileIcon Kind(NFileIcon::Kind kind)
{
    NFileIcon choice;
    choice.kind = kind;
    return choice;
}

NBitmap* Icon(std::string const& path)
{
    return NFileIcons::GetFileIcon(Text(path));
}

Bytes Pixels(NBitmap const& bitmap)
{
    // Converts a local copy, because the bitmap passed in is the one that later lookups hand out
    // again.
    NBitmap flat(bitmap);
    flat.MakeNonpalletized();
    // Without pixels the result is empty, so a comparison with a real picture fails instead of
    // reading through null.
    if (flat.GetPixels() == nullptr)
        return Bytes();
    auto const* bytes = reinterpret_cast<unsigned char const*>(flat.GetPixels());
    // Four bytes a pixel and no padding between rows: a 32 x 32 icon gives 4096 bytes.
    return Bytes(bytes, bytes + size_t(flat.GetWidth()) * flat.GetHeight() * 4);
}

// PIL writes a size x size RGBA PNG of a pattern no two rows share and prints its pixels.
Bytes WritePng(std::string const& path, int size)
{
    // At size 24 the second channel ends at 23 * 10 + 3 = 233, so it does not wrap and tells the
    // rows apart; it would wrap from size 27 on. The last channel falls from 255 to 140, so
    // partial transparency is compared too.
    tooltest::ToolResult const r = tooltest::RunPython(
        "import sys\n"
        "import numpy as np\n"
        "from PIL import Image\n"
        "n = int(sys.argv[2])\n"
        "y, x = np.mgrid[0:n, 0:n]\n"
        "px = np.stack([x * 9 + 7, y * 10 + 3, (x * y) % 256, 255 - x * 5], axis=2).astype(np.uint8)\n"
        "Image.fromarray(px, 'RGBA').save(sys.argv[1], 'PNG')\n"
        "sys.stdout.buffer.write(px.tobytes())\n",
        {path, std::to_string(size)});
    // EXPECT is used because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_EQ(r.status, 0) << "PIL could not write " << path;
    return Bytes(r.output.begin(), r.output.end());
}

// Reads back through PIL what it made, so a fixture that came out otherwise fails here.
Bytes PilPixels(std::string const& path)
{
    tooltest::ToolResult const r = tooltest::CaptureStdout(
        {tooltest::kPython, zntest::SourceDir() + "/tests/graphics/image_files_oracle.py", "decode", path});
    EXPECT_EQ(r.status, 0) << "PIL could not read " << path << ": " << r.output;
    // The pixels start after the first eight bytes of output; anything shorter gives an empty
    // result.
    return r.output.size() < 8 ? Bytes() : Bytes(r.output.begin() + 8, r.output.end());
}

struct BuiltIn
{
    char const* name;
    NFileIcon::Kind kind;
};

// The names also go to the generator script as its argument, so they have to be names it knows.
BuiltIn const kBuiltIns[] = {
    {"home", NFileIcon::Home},           {"documents", NFileIcon::Documents}, {"downloads", NFileIcon::Downloads},
    {"desktop", NFileIcon::Desktop},     {"folder", NFileIcon::Folder},       {"fileaudio", NFileIcon::AudioFile},
    {"fileimage", NFileIcon::ImageFile}, {"filetext", NFileIcon::TextFile},   {"file", NFileIcon::File},
};

// Every kind has its own double-resolution icon, decoded to exactly the pixels the
// generator drew, and handed out as the same bitmap on every call.
TEST(NFileIcons, EachKindGivesItsBuiltInIconAsTheGeneratorDrewIt)
{
    std::string const script = zntest::SourceDir() + "/scripts/gen/gen_file_icons.py";
    // Keeps the icons of earlier rows, so two kinds that share one bitmap are caught.
    NBitmap const* seen[std::size(kBuiltIns)] = {};
    for (size_t i = 0; i < std::size(kBuiltIns); ++i)
    {
        BuiltIn const& row = kBuiltIns[i];
        SCOPED_TRACE(row.name);
        NBitmap* const icon = NFileIcons::GetFileIcon(Kind(row.kind));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->resolutionFactor, 2);
        EXPECT_EQ(icon->GetWidth(), 32);
        EXPECT_EQ(icon->GetHeight(), 32);
        EXPECT_EQ(NFileIcons::GetFileIcon(Kind(row.kind)), icon);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(seen[j], icon) << kBuiltIns[j].name;
        seen[i] = icon;

        tooltest::ToolResult const drawn = tooltest::CaptureTool({tooltest::kPython, script, "--rgba", row.name});
        ASSERT_EQ(drawn.status, 0) << drawn.output;
        Bytes const expected(drawn.output.begin(), drawn.output.end());
        // The size is settled first, so output of another length is reported as such and not as a
        // pixel difference.
        ASSERT_EQ(expected.size(), size_t(32 * 32 * 4));
        EXPECT_TRUE(Pixels(*icon) == expected);
    }
}

TEST(NFileIcons, PathsGetTheIconOfTheirKind)
{
    tooltest::TempFolder tree("zn_file_icons");
    std::filesystem::create_directories(tree.File("Documents"));
    // Nothing is created under /nowhere, so those kinds have to follow from the extension, and
    // .WAV shows that upper case counts. A folder that merely has the name Documents still gets
    // the plain folder icon.
    struct Row
    {
        char const* name;
        std::string path;
        NFileIcon::Kind kind;
    } const rows[] = {
        {"folder", tree.path, NFileIcon::Folder},
        {"documentsNamesake", tree.File("Documents"), NFileIcon::Folder},
        {"home", Utf8(NFile::SystemPath::Get(NFile::SystemPath::Home)), NFileIcon::Home},
        {"audio", "/nowhere/song.WAV", NFileIcon::AudioFile},
        {"otherAudio", "/nowhere/take.aiff", NFileIcon::AudioFile},
        {"image", "/nowhere/cover.jpeg", NFileIcon::ImageFile},
        {"text", "/nowhere/readme.pdf", NFileIcon::TextFile},
        {"other", "/nowhere/patch.xyz", NFileIcon::File},
    };
    for (Row const& row : rows)
        EXPECT_EQ(Icon(row.path), NFileIcons::GetFileIcon(Kind(row.kind))) << row.name;
}

// A folder's own PNG serves every folder below it, is read once and then kept,
// and is a double-resolution image from 20 pixels wide on.
TEST(NFileIcons, FolderIconsComeFromTheirPngOnceAndStay)
{
    tooltest::TempFolder tree("zn_file_icons");
    std::filesystem::create_directories(tree.File("wide/inner/deeper"));
    std::filesystem::create_directories(tree.File("narrow"));
    Bytes const wide = WritePng(tree.File("wide/.directoryicon"), 24);
    Bytes const narrow = WritePng(tree.File("narrow/.directoryicon"), 16);
    ASSERT_TRUE(PilPixels(tree.File("wide/.directoryicon")) == wide);

    // The deepest folder is asked first, so the load itself has to search two levels upwards; the
    // requests for the folders above it must then find the same bitmap.
    NBitmap* const icon = Icon(tree.File("wide/inner/deeper"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetWidth(), 24);
    EXPECT_EQ(icon->GetHeight(), 24);
    EXPECT_EQ(icon->resolutionFactor, 2);
    EXPECT_TRUE(Pixels(*icon) == wide);
    EXPECT_EQ(Icon(tree.File("wide")), icon);
    EXPECT_EQ(Icon(tree.File("wide/inner")), icon);

    // Kept from the first load: the file changing or going bad afterwards is not read again.
    tooltest::WriteText(tree.File("wide/.directoryicon"), "not a picture");
    EXPECT_EQ(Icon(tree.File("wide/inner/deeper")), icon);
    EXPECT_TRUE(Pixels(*icon) == wide);

    NBitmap* const small = Icon(tree.File("narrow"));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->GetWidth(), 16);
    EXPECT_EQ(small->resolutionFactor, 1);
    EXPECT_TRUE(Pixels(*small) == narrow);
    EXPECT_NE(small, icon);
}

// An icon file that is no PNG (cut short, empty, a folder) gives no icon, is not
// remembered, and loads once mended.
TEST(NFileIcons, UnreadableFolderIconGivesNullUntilMended)
{
    tooltest::TempFolder tree("zn_file_icons");
    std::filesystem::create_directories(tree.File("broken/below"));
    std::filesystem::create_directories(tree.File("empty"));
    // Here the name exists but belongs to a folder, so finding it is not enough to have a picture.
    std::filesystem::create_directories(tree.File("folderNamedLikeTheIcon/.directoryicon"));
    std::string const iconFile = tree.File("broken/.directoryicon");
    Bytes const drawn = WritePng(iconFile, 24);
    Bytes const png = tooltest::ReadFile(iconFile);
    ASSERT_GT(png.size(), size_t(60));
    // A PNG's signature and header chunk take 33 bytes, so 60 bytes keep the size information
    // whole and break off later.
    tooltest::WriteFile(iconFile, Bytes(png.begin(), png.begin() + 60));
    tooltest::WriteText(tree.File("empty/.directoryicon"), "");

    EXPECT_EQ(Icon(tree.File("broken/below")), nullptr);
    EXPECT_EQ(Icon(tree.File("broken")), nullptr);
    EXPECT_EQ(Icon(tree.File("empty")), nullptr);
    EXPECT_EQ(Icon(tree.File("folderNamedLikeTheIcon")), nullptr);

    // This path gave null above, so a remembered failure would show here as null again.
    tooltest::WriteFile(iconFile, png);
    NBitmap* const mended = Icon(tree.File("broken/below"));
    ASSERT_NE(mended, nullptr);
    EXPECT_TRUE(Pixels(*mended) == drawn);
}
} // namespace
