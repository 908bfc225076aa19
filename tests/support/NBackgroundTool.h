#pragma once

// A tool run in the background while a test acts on it (zn-host's loop under Xvfb), its
// output in a file, killed if it still runs at the end; and the wait for a word in the log
// it writes.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/NToolTestSupport.h"

namespace tooltest
{
class BackgroundTool
{
public:
    BackgroundTool(std::vector<std::string> const& argv, std::string const& outputPath)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        spawned = SpawnTool(argv, actions, pid) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~BackgroundTool()
    {
        if (Running())
        {
            ::kill(pid, SIGKILL);
            Wait();
        }
    }
    BackgroundTool(BackgroundTool const&) = delete;
    BackgroundTool& operator=(BackgroundTool const&) = delete;

    bool Running()
    {
        if (!spawned || done)
            return false;
        int s = 0;
        if (::waitpid(pid, &s, WNOHANG) == pid)
        {
            done = true;
            status = s;
        }
        return !done;
    }
    // The wait status once it ends (-1 when it never started).
    int Wait()
    {
        if (spawned && !done)
        {
            int s = 0;
            if (::waitpid(pid, &s, 0) == pid)
                status = s;
            done = true;
        }
        return status;
    }
    bool spawned = false;

private:
    pid_t pid = 0;
    bool done = false;
    int status = -1;
};

// The word after marker in the first log line that holds marker (the marker itself when
// nothing follows it, or with atEnd only where it ends the line), once the tool has written
// it; waits up to 30 s while the tool runs. Empty when none. Plain string search: the regex
// library trips the compiler's uninitialised-use check in the sanitizer builds.
inline std::string WaitForLogWord(std::string const& log, std::string const& marker, BackgroundTool& tool,
                                  bool atEnd = false)
{
    for (int i = 0; i < 3000; ++i)
    {
        std::istringstream in(ReadText(log));
        for (std::string l; std::getline(in, l);)
        {
            size_t const at = l.find(marker);
            if (at == std::string::npos || (atEnd && at + marker.size() != l.size()))
                continue;
            size_t const from = at + marker.size();
            std::string const word = l.substr(from, l.find(' ', from) - from);
            return word.empty() ? marker : word;
        }
        if (!tool.Running())
            break;
        ::usleep(10000);
    }
    return std::string();
}
} // namespace tooltest
