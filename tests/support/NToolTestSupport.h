#pragma once

// Helpers shared by the system tests: temporary folders, byte files, texts of
// strings, scoped environment variables and reference tools run without a
// shell, so no path is ever pasted into a command line.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/strings/NString.h"
#include "tests/support/NStringTestUtil.h"

extern char** environ;

namespace tooltest
{
using Bytes = std::vector<unsigned char>;

using ::Narrow;
using ::Utf8;

// Removes a tree without following links; a missing path is no error.
inline void RemoveTree(std::string const& path)
{
    std::error_code ignored;
    if (!path.empty())
        std::filesystem::remove_all(path, ignored);
}

// A fresh, private folder parent/stem_XXXXXX; throws when none can be made,
// which fails the test that asked for it.
inline std::string MakeTempFolder(std::string const& stem, std::string const& parent = "/tmp")
{
    std::string pattern = parent + "/" + stem + "_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
    return pattern;
}

// A fresh folder, removed with everything in it afterwards.
class TempFolder
{
public:
    explicit TempFolder(std::string const& stem = "zn_test", std::string const& parent = "/tmp")
        : path(MakeTempFolder(stem, parent))
    {
    }
    ~TempFolder() { RemoveTree(path); }
    TempFolder(TempFolder const&) = delete;
    TempFolder& operator=(TempFolder const&) = delete;

    std::string File(std::string const& name) const { return path + "/" + name; }

    std::string const path;
};

inline Bytes ReadFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string ReadText(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(std::string const& path, void const* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<char const*>(data), std::streamsize(size));
}

inline void WriteFile(std::string const& path, Bytes const& bytes)
{
    WriteFile(path, bytes.data(), bytes.size());
}

inline void WriteText(std::string const& path, std::string const& bytes)
{
    WriteFile(path, bytes.data(), bytes.size());
}

// Sets (or, with null, unsets) an environment variable for a scope.
class ScopedEnv
{
public:
    ScopedEnv(char const* name_, char const* value) : name(name_)
    {
        if (char const* old = std::getenv(name_))
            previous = std::string(old);
        if (value != nullptr)
            ::setenv(name_, value, 1);
        else
            ::unsetenv(name_);
    }
    ~ScopedEnv()
    {
        if (previous)
            ::setenv(name.c_str(), previous->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    ScopedEnv(ScopedEnv const&) = delete;
    ScopedEnv& operator=(ScopedEnv const&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};

// Whether an executable of that name is on PATH.
inline bool ToolOnPath(std::string const& name)
{
    char const* path = std::getenv("PATH");
    std::string const folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size())
    {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string const folder = end > start ? folders.substr(start, end - start) : ".";
        if (::access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Starts argv[0] from PATH with the file actions given; 0 or an errno value.
inline int SpawnTool(std::vector<std::string> const& argv, posix_spawn_file_actions_t const& actions, pid_t& pid)
{
    std::vector<char*> args;
    for (auto const& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
}

// Runs a reference tool with stdin and stdout redirected to files (stdin from
// /dev/null when inputPath is empty). Fails the test (never skips) when the
// tool is missing or exits non-zero.
inline void RunTool(std::vector<std::string> const& argv, std::string const& inputPath = std::string(),
                    std::string const& outputPath = "/dev/null")
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.empty() ? "/dev/null" : inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = SpawnTool(argv, actions, pid);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0) << "reference tool '" << argv[0] << "' is missing: install it (scripts/install-deps.sh)";
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "reference tool '" << argv[0] << "' failed with status " << status;
}

struct ToolResult
{
    int status = -1;    // as waitpid gives it; -1 when the tool could not be started
    std::string output; // stdout and stderr together
};

// Runs a reference tool with stdin from inputPath (/dev/null when empty) and
// returns what it wrote to stdout (and stderr too, unless it goes to
// errorPath); the caller judges the status. No shell is involved.
inline ToolResult CaptureTool(std::vector<std::string> const& argv, std::string const& inputPath = std::string(),
                              char const* errorPath = nullptr)
{
    ToolResult result;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
    {
        result.output = std::string("pipe failed: ") + std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.empty() ? "/dev/null" : inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    if (errorPath != nullptr)
        posix_spawn_file_actions_addopen(&actions, 2, errorPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    else
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    pid_t pid = 0;
    const int spawned = SpawnTool(argv, actions, pid);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0)
    {
        ::close(fds[0]);
        result.output = "cannot start '" + argv[0] + "': " + std::strerror(spawned);
        return result;
    }
    char chunk[512];
    for (ssize_t got; (got = ::read(fds[0], chunk, sizeof chunk)) != 0;)
    {
        if (got > 0)
            result.output.append(chunk, size_t(got));
        else if (errno != EINTR)
            break;
    }
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid)
        result.status = status;
    return result;
}

// Debian's interpreter, which has numpy and scipy: never another python3 on PATH.
inline char const* const kPython = "/usr/bin/python3";

// Python lines that end a picture check whose picture is `im` and whose golden path is
// `golden`: with `update` true they rewrite the golden picture, else `im` must equal it
// pixel for pixel. Append them to a script that defines those three names.
inline char const* const kPythonGoldenTail = R"(
if update:
    im.save(golden)
    sys.exit(0)
ref = Image.open(golden).convert(im.mode)
if ref.size != im.size:
    print('size %s, golden %s' % (im.size, ref.size))
    sys.exit(1)
diff = [i for i, (a, b) in enumerate(zip(im.getdata(), ref.getdata())) if a != b]
if diff:
    print('%d pixels differ from the golden picture, the first at %d, %d'
          % (len(diff), diff[0] % im.size[0], diff[0] // im.size[0]))
    sys.exit(1)
)";

// The PNG at `picture` against the golden picture at `golden`, pixel for pixel as RGBA;
// with ZN_UPDATE_GOLDEN=1 the golden picture is rewritten instead.
inline ToolResult CheckGoldenPicture(std::string const& picture, std::string const& golden);

// A waitpid status in words: "exit status 1", "signal 11" or "not started".
inline std::string StatusText(int status)
{
    if (status == -1)
        return "not started";
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Runs a tool (a reference script, most often) with stdin from inputPath (/dev/null when
// empty) and returns its stdout, which the caller parses; stderr is kept apart. When the tool
// fails, its exit status and what it wrote to stderr follow stdout, for the caller's message.
inline ToolResult CaptureStdout(std::vector<std::string> const& argv, std::string const& inputPath = std::string())
{
    std::string const folder = MakeTempFolder("zn_stderr");
    std::string const errorPath = folder + "/stderr";
    ToolResult result = CaptureTool(argv, inputPath, errorPath.c_str());
    if (result.status != 0)
    {
        if (!result.output.empty() && result.output.back() != '\n')
            result.output += '\n';
        result.output += argv[0] + " failed (" + StatusText(result.status) + ")";
        std::string const errors = ReadText(errorPath);
        result.output += errors.empty() ? std::string(", nothing on stderr") : ":\n" + errors;
    }
    RemoveTree(folder);
    return result;
}

// Runs a Python script (as -c) with the arguments and the bytes on stdin, as CaptureStdout
// runs a tool. The caller judges the status.
inline ToolResult RunPython(std::string const& script, std::vector<std::string> const& arguments = {},
                            Bytes const& input = Bytes())
{
    std::string inputPath;
    std::string folder;
    if (!input.empty())
    {
        folder = MakeTempFolder("zn_python");
        inputPath = folder + "/stdin";
        WriteFile(inputPath, input);
    }
    std::vector<std::string> argv;
    argv.reserve(3 + arguments.size());
    argv.push_back(kPython);
    argv.push_back("-c");
    argv.push_back(script);
    for (std::string const& argument : arguments)
        argv.push_back(argument);
    ToolResult result = CaptureStdout(argv, inputPath);
    RemoveTree(folder);
    return result;
}

// Runs body and checks that it raises NException with that message and code.
template <class F>
void ExpectError(F&& body, std::string const& message, int code)
{
    try
    {
        body();
        ADD_FAILURE() << "no exception, expected \"" << message << "\"";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Narrow(e.message), message);
        EXPECT_EQ(e.code, code) << Narrow(e.message);
    }
}
// The first pixels where two pictures differ, as PIL reads them; empty when they are equal.
inline std::string PictureDifference(std::string const& a, std::string const& b)
{
    tooltest::ToolResult const r = tooltest::CaptureTool(
        {"/usr/bin/python3", "-c",
         "import sys\n"
         "from PIL import Image, ImageChops\n"
         "a, b = (Image.open(p).convert('RGB') for p in sys.argv[1:3])\n"
         "if a.size != b.size: sys.exit('sizes %s and %s' % (a.size, b.size))\n"
         "box = ImageChops.difference(a, b).getbbox()\n"
         "if box: sys.exit('differ in %s: %s, headless %s' % (box, a.getpixel(box[:2]), b.getpixel(box[:2])))\n",
         a, b});
    return r.status == 0 ? std::string() : r.output.empty() ? "python3 with PIL failed" : r.output;
}

inline ToolResult CheckGoldenPicture(std::string const& picture, std::string const& golden)
{
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::string const head = "import sys\nfrom PIL import Image\nours, golden, update = sys.argv[1], sys.argv[2], "
                             "sys.argv[3] == '1'\nim = Image.open(ours).convert('RGBA')\n";
    return RunPython(head + kPythonGoldenTail,
                     {picture, golden, update != nullptr && std::string(update) == "1" ? "1" : "0"});
}

} // namespace tooltest
