// The folder tree control's guards around Delete and Rename beyond the places: names
// the path code reads differently, folders holding mount folders or mount points,
// protection checks that must not create the folders they look at, exact names before
// loose ones, and a delete that fails partway.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "system/files/NFile.h"
#include "system/files/NFilePlaces.h"
#include "tests/gui/lists/NDirectoryTreeControlScene.h"
#include "tests/gui/lists/NDirectoryTreeFixture.h"

using namespace dirctltest;
namespace fs = std::filesystem;

namespace
{
class DirectoryTreeGuard : public ::testing::Test
{
protected:
    std::string Path(std::string const& relative = std::string()) const
    {
        return relative.empty() ? folder.path : folder.path + "/" + relative;
    }
    void Folders(std::vector<std::string> const& relatives) const
    {
        for (std::string const& r : relatives)
            fs::create_directories(Path(r));
    }

    tooltest::TempFolder const folder{"zn_dirguard"};
};
} // namespace

TEST_F(DirectoryTreeGuard, CheckingTheButtonsCreatesNoSystemFolders)
{
    std::string const home = Utf8(NFile::SystemPath::Peek(NFile::SystemPath::Home));
    std::vector<std::string> made;
    for (NFile::SystemPath::Enum index :
         {NFile::SystemPath::Desktop2, NFile::SystemPath::Documents, NFile::SystemPath::Downloads})
    {
        std::string const path = Utf8(NFile::SystemPath::Peek(index));
        // Only the private home's or the sandbox's folders are ever removed here.
        bool const own = path.compare(0, home.size() + 1, home + "/") == 0 || path.compare(0, 8, "/tmp/zn_") == 0;
        ASSERT_TRUE(own) << path;
        fs::remove_all(path);
        made.push_back(path);
    }
    Folders({"one", "two"});
    {
        TreeDesk desk(Path());
        for (char const* name : {"one", "two"})
        {
            desk.tree->SetSelectedPath(Text(Path(name)), 0);
            desk.Paint();
            EXPECT_TRUE(desk.ButtonOf("delete")->IsEnabled()) << name;
        }
    }
    for (std::string const& path : made)
        EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_EQ(NFile::SystemPath::Peek(NFile::SystemPath::Count).GetLength(), 0);
}
