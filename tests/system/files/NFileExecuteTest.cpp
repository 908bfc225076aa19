/*
 * Checks how NFile starts other programs: opening paths, web addresses and mail addresses through
 * the desktop's opener, and running programs directly. Small shell scripts stand in for the real
 * targets and write the arguments they receive to a log, which the tests compare byte by byte.
 * Some calls return before the script has finished, so those tests poll for the log, while the
 * others read it straight away and thereby also check that the call waited.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "base/core/NException.h"
#include "system/files/NFile.h"
#include "tests/system/files/FilesTestSupport.h"

using namespace filestest;

namespace
{
// Texts that a shell would act on; they must reach the opener as they are.
char const kHostile[] = "q\"uo'te $HOME `touch pwned`; rm -rf x";

// A stand-in opener that writes each argument on a line of its log, whole
// files only (renamed into place), so a reader never sees half a log.
struct FakeOpener
{
    // The order of the members matters: script is built from tree, log from script, and env takes
    // the script's path. Destruction runs the other way round, so env goes before the folder with
    // the script is removed.
    TempTree tree;
    std::string script = tree.Path("opener.sh");
    std::string log = script + ".log";
    ScopedEnv env{"ZN_OPENER", script.c_str()};

    explicit FakeOpener(int exitCode = 0)
    {
        // The log is moved into place before the script exits, so it appears even when the exit
        // code reports a failure.
        tree.File("opener.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.part\"\nmv \"$0.part\" \"$0.log\"\nexit " +
                                   std::to_string(exitCode) + "\n");
        ::chmod(script.c_str(), 0755);
    }

    // The opener runs on its own for calls that do not wait: give it time.
    std::string WaitForLog() const
    {
        // Polls up to 1000 times with 10 ms between, about ten seconds in all, then reads whatever
        // is there, so a lost launch fails the comparison instead of hanging the test.
        for (int i = 0; i < 1000 && !PathExists(log); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ReadAll(log);
    }
};

TEST(NFileExecuteBrowser, APathReachesTheOpenerUnchanged)
{
    FakeOpener opener;
    std::string const path = opener.tree.Path(kHostile);
    NFile::ExecuteBrowser(Text(path));
    // The log is read without polling, so ExecuteBrowser has to return only after the opener has
    // finished.
    EXPECT_EQ(ReadAll(opener.log), path + "\n");
    // Had a shell run the backquoted command, "pwned" would appear in the tree or in the current
    // folder.
    EXPECT_FALSE(PathExists(opener.tree.Path("pwned")));
    EXPECT_FALSE(PathExists("pwned"));
}

struct AddressCase
{
    // The name becomes part of the test's name, where GoogleTest wants unique names made of
    // letters, digits and underscores.
    char const* name;
    char const* address;
    char const* launched;
};

class NFileExecuteWWW : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(NFileExecuteWWW, LaunchesTheAddress)
{
    FakeOpener opener;
    NFile::ExecuteWWW(Text(GetParam().address));
    EXPECT_EQ(opener.WaitForLog(), std::string(GetParam().launched) + "\n");
}

// A local path becomes a file address in which characters with a meaning in addresses are escaped:
// "#1?%" turns into "%231%3F%25", and the two UTF-8 bytes of the accented letter into "%C3%A9". In
// a web address "?", "&" and "#" already do their work and must stay, so only the space changes
// there.
INSTANTIATE_TEST_SUITE_P(
    Addresses, NFileExecuteWWW,
    ::testing::Values(
        AddressCase{"localPath", "/Users/x/manual.pdf", "file:///Users/x/manual.pdf"},
        AddressCase{"localPathEscapes", "/tmp/a b/#1?%/caf\xC3\xA9.pdf", "file:///tmp/a%20b/%231%3F%25/caf%C3%A9.pdf"},
        AddressCase{"localPathShellCharacters", "/tmp/q\"uo'te $HOME `x`;y", "file:///tmp/q\"uo'te%20$HOME%20`x`;y"},
        AddressCase{"webAddress", "https://example.com/a?b=1&c=$`x`;\"y\"#top",
                    "https://example.com/a?b=1&c=$`x`;\"y\"#top"},
        AddressCase{"webAddressSpaces", "https://example.com/a b", "https://example.com/a%20b"}),
    [](auto const& p) { return std::string(p.param.name); });

TEST(NFileExecuteMail, BuildsTheMailAddress)
{
    {
        // Each block has its own opener, because a log left by the first mail would end the wait
        // for the second at once. An empty subject adds no "?subject=" part.
        FakeOpener opener;
        NFile::ExecuteMail(NStringT<60>("help@example.com"), NStringT<60>());
        EXPECT_EQ(opener.WaitForLog(), "mailto:%20help@example.com\n");
    }
    {
        FakeOpener opener;
        NFile::ExecuteMail(NStringT<60>("help@example.com"), NStringT<60>("Zentrave; $5 `off`"));
        EXPECT_EQ(opener.WaitForLog(), "mailto:%20help@example.com?subject=Zentrave;%20$5%20`off`\n");
    }
}

TEST(NFileExecuteFile, FoldersGoToTheOpenerWithoutArguments)
{
    FakeOpener opener;
    opener.tree.Folder("A Bundle.app");
    NStringList arguments;
    arguments.Add(NStringT<60>("--ignored"));
    // For a folder the argument list is dropped: the log holds the folder's path and nothing else.
    EXPECT_EQ(NFile::ExecuteFile(Text(opener.tree.Path("A Bundle.app")), &arguments, NStringT<60>(), 0), 0);
    EXPECT_EQ(ReadAll(opener.log), opener.tree.Path("A Bundle.app") + "\n");
}

TEST(NFileExecuteFile, AFolderTheDesktopRefusesRaises)
{
    // The opener exits with 4, and for a folder such a failure must surface as an exception, not
    // as a return value.
    FakeOpener opener(4);
    std::string const folder = opener.tree.root;
    try
    {
        NFile::ExecuteFile(Text(folder), nullptr, NStringT<60>(), 0);
        ADD_FAILURE() << "nothing raised";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Utf8(e.message), "Could not execute file \"" + folder + "\".");
    }
}

TEST(NFileExecuteFile, ProgramsGetTheirArgumentsAndFolder)
{
    TempTree tree;
    tree.Folder("work dir");
    tree.File("tool.sh", "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$(dirname \"$0\")/tool.log\"\nexit 3\n");
    ::chmod(tree.Path("tool.sh").c_str(), 0755);
    NStringList arguments;
    arguments.Add(Text(kHostile));
    arguments.Add(Text("caf\xC3\xA9"));
    // With waiting on, the result is a raw wait status, not the exit code, so it has to go through
    // WIFEXITED and WEXITSTATUS to give the script's 3.
    int const status = NFile::ExecuteFile(Text(tree.Path("tool.sh")), &arguments, Text(tree.Path("work dir")), 1);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    // The script prints its working folder first and then one argument per line, which checks the
    // folder, the order and the exact bytes together.
    EXPECT_EQ(ReadAll(tree.Path("tool.log")), tree.Path("work dir") + "\n" + kHostile + "\ncaf\xC3\xA9\n");
    EXPECT_FALSE(PathExists(tree.Path("work dir/pwned")));

    // Without waiting the call returns at once; the program still runs.
    ::unlink(tree.Path("tool.log").c_str());
    // The log of the first run is gone by now, so the file the loop waits for can come only from
    // this second start.
    EXPECT_EQ(NFile::ExecuteFile(Text(tree.Path("tool.sh")), nullptr, NStringT<60>(), 0), 0);
    for (int i = 0; i < 1000 && !PathExists(tree.Path("tool.log")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(PathExists(tree.Path("tool.log")));
}

TEST(NFileExecuteFile, AProgramThatCannotStartRaises)
{
    TempTree tree;
    // Files made by the tree have no execute permission, so this one exists but can't be started.
    tree.File("not-executable.sh", "#!/bin/sh\n");
    for (std::string const& path : {tree.Path("missing-program"), tree.Path("not-executable.sh")})
        for (char wait : {0, 1})
        {
            try
            {
                NFile::ExecuteFile(Text(path), nullptr, NStringT<60>(), wait);
                ADD_FAILURE() << "nothing raised for " << path;
            }
            catch (NException const& e)
            {
                EXPECT_EQ(Utf8(e.message), "Could not execute file \"" + path + "\".");
            }
        }
}

TEST(NFileExecuteFile, BareNamesAreSearchedOnThePath)
{
    // The name has no slash, so it must be found through PATH; the test relies on the system's
    // "true" command, which exits with 0.
    int const status = NFile::ExecuteFile(NStringT<60>("true"), nullptr, NStringT<60>(), 1);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
} // namespace
