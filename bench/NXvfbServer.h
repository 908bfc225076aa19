#pragma once

// A private Xvfb for the X11 benchmarks (never the user's display).

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace benchx11
{
// Xvfb on a display number of its own choosing, for the program's life; DISPLAY names it.
class Server
{
public:
    Server()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid = ::fork();
        if (pid == 0)
        {
            ::dup2(fds[1], 3);
            int const null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
                     "+extension", "MIT-SHM", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (pid > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty())
            ::setenv("DISPLAY", (":" + number).c_str(), 1);
        ok = !number.empty();
    }
    ~Server()
    {
        if (pid > 0)
        {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    Server(Server const&) = delete;
    Server& operator=(Server const&) = delete;
    bool ok = false;

private:
    pid_t pid = -1;
};
} // namespace benchx11
