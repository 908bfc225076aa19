#pragma once

// Helpers of the selection tests: a connection to the private server, a pump that hands
// our connection's events to a filter while something else happens (a tool running,
// a peer thread working), and a tool run with its output collected meanwhile.

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

namespace x11test
{
// A connection to the program's private server; closed with the object.
struct Connection
{
    Connection() : display(XOpenDisplay(tooltest::Xvfb::Shared().Name().c_str())) {}
    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    Connection(Connection const&) = delete;
    Connection& operator=(Connection const&) = delete;
    Display* display;
};

using Filter = std::function<bool(XEvent&)>;

// Hands every event of the connection to the filter until done() holds or the bound
// passes; false when the bound passed first.
inline bool PumpUntil(Display* display, Filter const& filter, std::function<bool()> const& done, int boundMs = 10000)
{
    auto const end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!done())
    {
        while (XPending(display) > 0)
        {
            XEvent e;
            XNextEvent(display, &e);
            filter(e);
        }
        if (done())
            break;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        ::poll(&p, 1, 10);
    }
    return true;
}

// Runs a tool with stdin from a file (or /dev/null), pumping the connection while it
// runs; its stdout, and its status as waitpid gives it (-1 when it did not end in time).
inline tooltest::ToolResult RunPumping(std::vector<std::string> const& argv, Display* display, Filter const& filter,
                                       std::string const& inputPath = std::string())
{
    tooltest::ToolResult result;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.empty() ? "/dev/null" : inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int const spawned = tooltest::SpawnTool(argv, actions, pid);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0)
    {
        ::close(fds[0]);
        return result;
    }
    bool eof = false;
    int status = 0;
    bool exited = false;
    PumpUntil(
        display, filter,
        [&] {
            char chunk[512];
            while (!eof)
            {
                ssize_t const got = ::read(fds[0], chunk, sizeof chunk);
                if (got > 0)
                    result.output.append(chunk, size_t(got));
                else if (got == 0)
                    eof = true;
                else
                    break; // nothing more for now
            }
            if (!exited && ::waitpid(pid, &status, WNOHANG) == pid)
                exited = true;
            return exited && eof;
        },
        10000);
    if (!exited)
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        status = -1;
    }
    ::close(fds[0]);
    result.status = status;
    return result;
}
} // namespace x11test
