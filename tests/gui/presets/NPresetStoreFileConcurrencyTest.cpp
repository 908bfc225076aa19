// Several instances on one store file: what another manager (in this process or in another)
// saved is seen by the next load, also when size and modification time are forced equal; an
// edit of a tree read before another instance's save is refused; a save waits for the lock
// file and gives up with a clear error; a writer killed at any moment leaves the old or the
// new store, never a broken one.

#include "tests/gui/presets/NPresetStoreFileTestSupport.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>

#include "base/core/NRandT.h"

using storefiletest::AddFolder;
using storefiletest::AddPreset;
using storefiletest::ErrorOf;
using storefiletest::Exists;
using storefiletest::Md5;
using storefiletest::Outline;
using storefiletest::StoreFileTest;

namespace storefileconcurrencytest
{
// Runs body in a forked child and returns its exit status (0 when body returned true). The
// child never returns into the test framework.
int InChild(std::function<bool()> const& body)
{
    pid_t const pid = ::fork();
    if (pid == 0)
    {
        int code = 3;
        try
        {
            code = body() ? 0 : 1;
        }
        catch (NException const&)
        {
            code = 2;
        }
        catch (...)
        {
            code = 4;
        }
        ::_exit(code);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

struct Stamp
{
    long long size = -1;
    long long mtimeNs = 0;
    unsigned long long inode = 0;
};

Stamp StatOf(std::string const& path)
{
    struct stat info;
    Stamp stamp;
    if (::stat(path.c_str(), &info) == 0)
    {
        stamp.size = info.st_size;
        stamp.mtimeNs = (long long)info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
        stamp.inode = info.st_ino;
    }
    return stamp;
}

// "@seconds.nanoseconds", the form touch -d takes for an exact time.
std::string TouchTime(long long ns)
{
    char text[64];
    std::snprintf(text, sizeof text, "@%lld.%09lld", ns / 1000000000LL, ns % 1000000000LL);
    return text;
}

// A store of 200 folders of 50 presets each, packed as a save packs it.
void BuildLargeTree(NXmlItem& root)
{
    storefiletest::MakeStoreRoot(root, "Synth");
    for (int f = 0; f < 200; ++f)
    {
        NXmlItem& folder = AddFolder(root, "Folder " + std::to_string(f));
        for (int p = 0; p < 50; ++p)
            AddPreset(folder, "Preset " + std::to_string(f) + "." + std::to_string(p),
                      "settings of preset " + std::to_string(f * 50 + p), f * 50 + p);
    }
    NPresetStore::Instance().Compress(root);
}

class Pipe
{
public:
    Pipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~Pipe()
    {
        CloseRead();
        CloseWrite();
    }
    void Send() const { EXPECT_EQ(::write(fds[1], "x", 1), 1); }
    bool Receive() const
    {
        char c;
        return ::read(fds[0], &c, 1) == 1;
    }
    void CloseRead()
    {
        if (fds[0] >= 0)
            ::close(fds[0]);
        fds[0] = -1;
    }
    void CloseWrite()
    {
        if (fds[1] >= 0)
            ::close(fds[1]);
        fds[1] = -1;
    }

private:
    int fds[2] = {-1, -1};
};
} // namespace storefileconcurrencytest

using namespace storefileconcurrencytest;

TEST_F(StoreFileTest, AnotherInstancesSaveIsSeenAndAStaleEditIsRefused)
{
    struct Case
    {
        char const* row;
        bool otherProcess;
        bool sameSizeAndTime; // touch -d puts the old modification time on the new file
    } const cases[] = {
        {"manager in this process", false, false},
        {"manager in this process, same size and time", false, true},
        {"other process", true, false},
        {"other process, same size and time", true, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.row);
        std::string const store = StorePath("Synth");
        SaveThroughManager("Synth", {"Lead A", "Pad"});
        NPresetManager seer, editor;
        Bind(seer, "Synth");
        Bind(editor, "Synth");
        seer.LoadXML();
        editor.LoadXML();
        ASSERT_EQ(Outline(seer.Root), "Lead A Pad");
        Stamp const before = StatOf(store);

        // The other instance renames a preset: the file keeps its size.
        auto otherSaves = [&] {
            NPresetManager other;
            Bind(other, "Synth");
            other.LoadXML();
            other.Root.Clear();
            AddPreset(other.Root, "Lead B", "value of Lead B");
            AddPreset(other.Root, "Pad", "value of Pad");
            other.SaveXML();
            return true;
        };
        if (c.otherProcess)
            ASSERT_EQ(InChild(otherSaves), 0);
        else
            otherSaves();
        if (c.sameSizeAndTime)
        {
            tooltest::RunTool({"touch", "-d", TouchTime(before.mtimeNs), store});
            Stamp const after = StatOf(store);
            ASSERT_EQ(after.size, before.size) << "the rename must keep the size for this row";
            ASSERT_EQ(after.mtimeNs, before.mtimeNs);
            ASSERT_NE(after.inode, before.inode);
        }
        std::string const othersMd5 = Md5(store);

        seer.LoadXML();
        EXPECT_EQ(Outline(seer.Root), "Lead B Pad");

        AddPreset(editor.Root, "Mine", "x");
        EXPECT_EQ(ErrorOf([&] { editor.SaveXML(); }),
                  "The preset file " + store + " has been changed by another instance; please repeat the operation.");
        EXPECT_EQ(Md5(store), othersMd5) << "the other instance's presets survive";
        EXPECT_EQ(Outline(editor.Root), "Lead B Pad") << "the refused edit's tree is read again";

        AddPreset(editor.Root, "Mine", "x");
        editor.SaveXML();
        NPresetManager reader;
        Bind(reader, "Synth");
        reader.LoadXML();
        EXPECT_EQ(Outline(reader.Root), "Lead B Pad Mine");
        std::remove(store.c_str());
    }
}

TEST_F(StoreFileTest, SaveWaitsForTheLockFileAndGivesUpClearly)
{
    SaveThroughManager("Synth", {"A"});
    std::string const store = StorePath("Synth");
    std::string const lock = store + ".lock";
    ASSERT_TRUE(Exists(lock)) << "the lock file lies beside the store";
    NPresetManager manager;
    Bind(manager, "Synth");
    manager.LoadXML();
    std::string const md5 = Md5(store);

    Pipe locked, release;
    pid_t const holder = ::fork();
    if (holder == 0)
    {
        int const fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            ::_exit(1);
        locked.Send();
        release.CloseWrite();
        release.Receive(); // returns when the parent closes its end
        ::_exit(0);
    }
    ASSERT_GT(holder, 0);
    locked.CloseWrite();
    release.CloseRead();
    ASSERT_TRUE(locked.Receive());

    AddPreset(manager.Root, "B", "x");
    EXPECT_EQ(ErrorOf([&] { manager.SaveXML(); }),
              "The preset file " + store + " is being saved by another instance; please repeat the operation.");
    EXPECT_EQ(Md5(store), md5);

    release.CloseWrite();
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    manager.SaveXML();
    NPresetManager reader;
    Bind(reader, "Synth");
    reader.LoadXML();
    EXPECT_EQ(Outline(reader.Root), "A B");
    EXPECT_TRUE(Exists(lock)) << "the lock file is never deleted";
}

TEST_F(StoreFileTest, KilledWriterLeavesTheOldOrTheNewStore)
{
    std::string const store = StorePath("Synth");
    SaveThroughManager("Synth", {"Old 1", "Old 2", "Old 3"});
    std::vector<unsigned char> const oldBytes = tooltest::ReadFile(store);
    NXmlItem oldTree, newTree;
    oldTree.Load(Text(store));
    BuildLargeTree(newTree);
    ASSERT_EQ(newTree.GetSubItemCountRecursive(NStringT<60>("preset")), 10000);

    // One writer: loads the old store, takes the new tree and saves it over the old one.
    auto writer = [&](Pipe& ready) {
        NPresetManager manager;
        Bind(manager, "Synth");
        manager.LoadXML();
        manager.Root = newTree;
        ready.Send();
        manager.SaveXML();
        return true;
    };
    auto startWriter = [&](Pipe& ready) {
        pid_t const pid = ::fork();
        if (pid == 0)
        {
            bool done = false;
            try
            {
                done = writer(ready);
            }
            catch (...)
            {
            }
            ::_exit(done ? 0 : 1);
        }
        ready.CloseWrite(); // a writer that dies before it is ready ends the parent's wait
        return pid;
    };

    // A whole save, to spread the kills over its length.
    long long saveMicroseconds = 0;
    {
        Pipe ready;
        pid_t const pid = startWriter(ready);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(ready.Receive());
        auto const start = std::chrono::steady_clock::now();
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        saveMicroseconds =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        NXmlItem written;
        written.Load(Text(store));
        ASSERT_EQ(written.CompareTheEntireXML(newTree), 0);
    }

    NRandT<NRandBase, unsigned int>::Global.SetSeed(5757);
    int sawOld = 0, sawNew = 0;
    for (int round = 0; round < 50; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        tooltest::WriteFile(store, oldBytes);
        Pipe ready;
        pid_t const pid = startWriter(ready);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(ready.Receive());
        long long const delay =
            (long long)(NRandT<NRandBase, unsigned int>::Global.Get() % (unsigned)(saveMicroseconds * 11 / 10 + 1));
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);

        NPresetManager reader;
        Bind(reader, "Synth");
        reader.LoadXML();
        ASSERT_TRUE(reader.DamagedError.IsEmpty()) << Utf8(reader.DamagedError);
        bool const isOld = reader.Root.CompareTheEntireXML(oldTree) == 0;
        bool const isNew = reader.Root.CompareTheEntireXML(newTree) == 0;
        EXPECT_TRUE(isOld || isNew);
        sawOld += isOld ? 1 : 0;
        sawNew += isNew ? 1 : 0;
        // The reader could edit at once: the store was left consistent and unlocked.
        if (isOld)
        {
            AddPreset(reader.Root, "After", "x");
            reader.SaveXML();
        }
    }
    std::size_t const leftovers = storefiletest::TemporaryFiles(user).size();
    std::printf("killed writers: %d left the old store, %d the new one; %zu temporary files left over\n", sawOld,
                sawNew, leftovers);
    EXPECT_EQ(sawOld + sawNew, 50);

    // Temporary files of killed writers, some of them complete, are never taken for the store.
    tooltest::WriteFile(user + "/.Synth.presets.1-1.tmp", tooltest::ReadFile(store));
    std::remove(store.c_str());
    NPresetManager reader;
    Bind(reader, "Synth");
    reader.LoadXML();
    EXPECT_EQ(Outline(reader.Root), "");
    EXPECT_TRUE(reader.DamagedError.IsEmpty());
}

TEST_F(StoreFileTest, ALockFileThatCannotBeOpenedStopsTheSave)
{
    SaveThroughManager("Synth", {"A"});
    std::string const store = StorePath("Synth");
    NPresetManager manager;
    Bind(manager, "Synth");
    manager.LoadXML();
    std::string const md5 = Md5(store);
    std::remove((store + ".lock").c_str());
    ASSERT_EQ(::mkdir((store + ".lock").c_str(), 0755), 0);
    AddPreset(manager.Root, "B", "x");
    EXPECT_EQ(ErrorOf([&] { manager.SaveXML(); }), "The preset file " + store + " cannot be saved: its lock file " +
                                                       store + ".lock cannot be opened (Is a directory).");
    EXPECT_EQ(Md5(store), md5);
    ::rmdir((store + ".lock").c_str());
}
