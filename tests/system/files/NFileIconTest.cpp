/*
 * Checks which icon kind NFileIcon::Choose picks for a path. Folders are compared with the
 * sandbox's standard folders and searched upwards for an icon file of their own, while files go by
 * their name's ending.
 */
#include <gtest/gtest.h>

#include <string>

#include "system/files/NFile.h"
#include "system/files/NFileIcon.h"
#include "tests/system/files/FilesTestSupport.h"

using namespace filestest;

namespace
{
NFileIcon Choose(std::string const& path)
{
    return NFileIcon::Choose(Text(path));
}

TEST(NFileIcon, FoldersTakeTheNearestOwnIcon)
{
    TempTree tree;
    // The icon file sits two levels above "deeper", so the search has to climb past "inner" to
    // find it. A trailing slash must not change the answer, and "plain" has no icon above it.
    tree.File("styled/.directoryicon", "png");
    tree.Folder("styled/inner/deeper");
    tree.Folder("plain");
    NFileIcon const inner = Choose(tree.Path("styled/inner/deeper"));
    EXPECT_EQ(inner.kind, NFileIcon::CustomFolder);
    EXPECT_EQ(Utf8(inner.iconFile), tree.Path("styled/.directoryicon"));
    EXPECT_EQ(Choose(tree.Path("styled") + "/").kind, NFileIcon::CustomFolder);
    EXPECT_EQ(Choose(tree.Path("plain")).kind, NFileIcon::Folder);
}

TEST(NFileIcon, StandardFoldersAndFileTypes)
{
    Sandbox const& box = GetSandbox();
    // The results are dropped; the lookups are here to make sure that the Downloads and Desktop
    // folders exist.
    NFile::SystemPath::Get(NFile::SystemPath::Downloads);
    NFile::SystemPath::Get(NFile::SystemPath::Desktop2);
    TempTree tree;
    // Standard folders are recognised by their full path, so a folder merely called "Documents"
    // elsewhere stays a plain one.
    tree.Folder("Documents");
    // The "/nowhere" paths need no real files, and the upper-case ".WAV" must count like ".wav".
    struct Row
    {
        char const* name;
        std::string path;
        NFileIcon::Kind kind;
    } const rows[] = {
        {"home", box.home, NFileIcon::Home},
        {"homeWithTilde", "~", NFileIcon::Home},
        {"documents", Utf8(NFile::SystemPath::Get(NFile::SystemPath::Documents)), NFileIcon::Documents},
        {"downloads", box.home + "/Downloads", NFileIcon::Downloads},
        {"desktop", box.home + "/Desktop", NFileIcon::Desktop},
        {"documentsNamesakeElsewhere", tree.Path("Documents"), NFileIcon::Folder},
        {"audio", "/nowhere/song.WAV", NFileIcon::AudioFile},
        {"image", "/nowhere/cover.jpeg", NFileIcon::ImageFile},
        {"text", "/nowhere/readme.pdf", NFileIcon::TextFile},
        {"other", "/nowhere/patch.xyz", NFileIcon::File},
        {"noExtension", "/nowhere/Makefile", NFileIcon::File},
    };
    for (Row const& row : rows)
        EXPECT_EQ(Choose(row.path).kind, row.kind) << row.name;
}
} // namespace
