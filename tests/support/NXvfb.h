#pragma once

// One private X server for a test program: Xvfb on a display number it picks itself
// (-displayfd), never the user's display. It starts on first use, DISPLAY then names it
// (so our own connection and the tools the tests run meet there), and it ends when the
// program does. A missing server or tool fails the test that needs it with a message
// naming the package; it never skips.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/NToolTestSupport.h"

namespace tooltest
{
// True when an executable of that name is on PATH.
inline bool HasTool(std::string const& name)
{
    char const* path = std::getenv("PATH");
    std::string const dirs = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size())
    {
        size_t const end = dirs.find(':', start);
        std::string const dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string const file = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (::access(file.c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

class Xvfb
{
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1024;

    // The program's server, started on the first call.
    static Xvfb& Shared()
    {
        static Xvfb server;
        return server;
    }

    bool Ok() const noexcept { return error.empty(); }
    // Why the server is not there; empty when it is.
    std::string const& Error() const noexcept { return error; }
    // ":N".
    std::string const& Name() const noexcept { return name; }

    ~Xvfb()
    {
        if (pid > 0)
        {
            // The server may miss a terminate that lands just before it sleeps (it then
            // sleeps out its screen-saver timer): after two seconds it is killed.
            ::kill(pid, SIGTERM);
            int status = 0;
            for (int i = 0; i < 200 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
                ::usleep(10000);
            if (::waitpid(pid, &status, WNOHANG) == 0)
            {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
            }
        }
    }
    Xvfb(Xvfb const&) = delete;
    Xvfb& operator=(Xvfb const&) = delete;

private:
    Xvfb()
    {
        if (!HasTool("Xvfb"))
        {
            error = "Xvfb is missing: install the xvfb package (scripts/install-deps.sh)";
            return;
        }
        int fds[2];
        if (::pipe(fds) != 0)
        {
            error = std::string("pipe failed: ") + std::strerror(errno);
            return;
        }
        std::string const screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
        // Without -noreset the server resets, clearing the root window, each time the last
        // client leaves.
        std::vector<std::string> argv = {"Xvfb",      "-displayfd", "3",        "-screen",    "0",      screen,
                                         "-nolisten", "tcp",        "-noreset", "+extension", "MIT-SHM"};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        int const spawned = SpawnTool(argv, actions, pid);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0)
        {
            ::close(fds[0]);
            pid = 0;
            error = std::string("cannot start Xvfb: ") + std::strerror(spawned);
            return;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // The server writes its number and a newline once it accepts connections.
        while (number.find('\n') == std::string::npos && ::poll(&p, 1, 20000) > 0)
        {
            char c[16];
            ssize_t const got = ::read(fds[0], c, sizeof c);
            if (got <= 0)
                break;
            number.append(c, size_t(got));
        }
        ::close(fds[0]);
        size_t const nl = number.find('\n');
        if (nl == std::string::npos || nl == 0)
        {
            error = "Xvfb did not report a display number";
            return;
        }
        name = ":" + number.substr(0, nl);
        ::setenv("DISPLAY", name.c_str(), 1);
        // Tools must not read the user's resources or authority.
        ::unsetenv("XAUTHORITY");
    }

    pid_t pid = 0;
    std::string name;
    std::string error;
};

// Fails the current test unless the program's server and every named tool are there.
inline ::testing::AssertionResult XvfbWith(std::vector<std::string> const& tools)
{
    Xvfb& server = Xvfb::Shared();
    if (!server.Ok())
        return ::testing::AssertionFailure() << server.Error();
    for (std::string const& tool : tools)
        if (!HasTool(tool))
            return ::testing::AssertionFailure() << "'" << tool << "' is missing: install it (scripts/install-deps.sh)";
    return ::testing::AssertionSuccess();
}

// Runs a tool on the program's server and returns what it printed.
inline ToolResult RunOnXvfb(std::vector<std::string> const& argv, std::string const& inputPath = std::string())
{
    Xvfb::Shared();
    return CaptureTool(argv, inputPath);
}
// A bitmap's pixels as RGB rows, the form an X capture is compared in. A template, so that
// this header needs no graphics header (they clash with Xlib's names).
template <class Bitmap>
std::string Rgb(Bitmap const& b)
{
    std::string out;
    out.reserve(size_t(b.GetWidth()) * size_t(b.GetHeight()) * 3);
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
        {
            auto const c = b.Pixel(x, y);
            out += {char(c.r), char(c.g), char(c.b)};
        }
    return out;
}
// Loads X resources on the shared server for the test, and restores what was there.
class XResources
{
public:
    explicit XResources(std::string const& text)
        : dir(tooltest::MakeTempFolder("zn_xrdb")), saved(tooltest::RunOnXvfb({"xrdb", "-query"}).output)
    {
        tooltest::WriteText(dir + "/res", text);
        loaded = tooltest::RunOnXvfb({"xrdb", "-nocpp", "-load", dir + "/res"}).status == 0;
    }
    ~XResources()
    {
        if (saved.empty())
            tooltest::RunOnXvfb({"xrdb", "-remove"});
        else
        {
            tooltest::WriteText(dir + "/saved", saved);
            tooltest::RunOnXvfb({"xrdb", "-nocpp", "-load", dir + "/saved"});
        }
        tooltest::RemoveTree(dir);
    }
    XResources(XResources const&) = delete;
    XResources& operator=(XResources const&) = delete;
    bool loaded = false;

private:
    std::string dir, saved;
};
} // namespace tooltest
