/*
 * Decides whether windows draw through OpenGL, and keeps the machine's part of the answer in one
 * process-wide value. The environment is read on each call and can settle the matter; otherwise
 * the first call looks for a device node, then has a forked child create a context and send its
 * renderer name back through a pipe. That call can block for the whole timeout, later ones return
 * the stored result.
 */
#include "gui/windows/opengl/NOpenGLChoice.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "gui/core/NWindowManager.h"
#include "gui/windows/opengl/NOpenGLContext.h"
#include "platform/layers/opengl/ZnGL.h"

namespace
{
// -1 not asked, 0 software only, 1 worth drawing through.
int machine = -1;

bool Starts(char const* name, char const* prefix)
{
    return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// A folder that is missing or can't be opened counts as holding nothing. The match is by prefix,
// so "renderD" finds renderD128.
bool FolderHolds(std::string const& folder, char const* prefix)
{
    DIR* const d = opendir(folder.c_str());
    if (d == nullptr)
        return false;
    bool found = false;
    while (dirent const* e = readdir(d))
        if (Starts(e->d_name, prefix))
        {
            found = true;
            break;
        }
    closedir(d);
    return found;
}

// A pipe may take fewer bytes than offered, so the rest is sent again from where the last write
// ended.
bool WriteAll(int fd, char const* p, size_t n)
{
    while (n > 0)
    {
        ssize_t const w = write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Monotonic, so a change of the system's date neither shortens nor stretches a deadline.
long long NowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}
} // namespace

bool NOpenGLChoice::HasGPUDevice(std::string const& devices)
{
    return FolderHolds(devices + "/dri", "renderD") || FolderHolds(devices, "nvidia");
}

bool NOpenGLChoice::IsSoftwareRenderer(std::string_view renderer) noexcept
{
    std::string lower(renderer);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // The words are lower case because the name was lowered first. The space in "swr " keeps it
    // from matching inside a longer word.
    for (char const* word : {"llvmpipe", "softpipe", "swrast", "software", "swr "})
        if (lower.find(word) != std::string::npos)
            return true;
    return false;
}

std::string NOpenGLChoice::AskRenderer(int timeoutMs)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    pid_t const child = fork();
    if (child < 0)
    {
        close(fds[0]);
        close(fds[1]);
        return {};
    }
    if (child == 0)
    {
        // The child loads the driver, names it and ends without running anything of the
        // parent's at exit.
        close(fds[0]);
        char const* name = nullptr;
        if (auto context = NOpenGLContext::CreateHeadless(); context != nullptr && context->MakeCurrent(1, 1))
            name = reinterpret_cast<char const*>(zn::opengl::GL().glGetString(0x1F01 /* GL_RENDERER */));
        if (name != nullptr)
            WriteAll(fds[1], name, std::strlen(name));
        _exit(name != nullptr ? 0 : 1);
    }
    // The parent's write end must go first: while it is open, read would never report the end of
    // the child's answer.
    close(fds[1]);
    std::string answer;
    // A fixed end rather than a wait per poll: with 5000 ms, a piece arriving after 1200 leaves
    // 3800 for the rest.
    long long const end = NowMs() + timeoutMs;
    bool done = false;
    while (!done)
    {
        long long const left = end - NowMs();
        if (left <= 0)
            break;
        pollfd p{fds[0], POLLIN, 0};
        int const r = poll(&p, 1, int(left));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        char buffer[256];
        ssize_t const n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file is the normal finish, also for a child that crashed. Past 4096 bytes the
        // input is still read but dropped, so the child can't block on a full pipe.
        if (n <= 0)
            done = true;
        else if (answer.size() < 4096)
            answer.append(buffer, size_t(n));
    }
    close(fds[0]);
    if (!done)
    {
        // A driver that hangs answers nothing.
        kill(child, SIGKILL);
        answer.clear();
    }
    int status = 0;
    // Reaps the child on both paths, so no zombie stays behind.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return answer;
}

bool NOpenGLChoice::UseForWindows()
{
    // Any other value falls through to the machine's answer, and an override is never stored in
    // it.
    if (char const* force = std::getenv("ZN_GL"); force != nullptr)
    {
        if (std::strcmp(force, "force") == 0)
            return true;
        if (std::strcmp(force, "off") == 0)
            return false;
    }
    if (machine < 0)
    {
        if (!HasGPUDevice())
            machine = 0;
        else
        {
            // A device is there, but the driver may still be software (an unsupported card,
            // LIBGL_ALWAYS_SOFTWARE): only a renderer that names no rasteriser is worth it.
            // No answer (no context, a driver that crashed or hung in the child) would do
            // no better here.
            std::string const renderer = AskRenderer();
            machine = !renderer.empty() && !IsSoftwareRenderer(renderer) ? 1 : 0;
        }
    }
    return machine == 1;
}

bool NOpenGLChoice::WindowsDrawThroughGL()
{
    // The setting is tested first, so no child is started while it is off.
    return NWindowSwitches::EnableGPU != 0 && UseForWindows();
}

void NOpenGLChoice::Forget() noexcept
{
    machine = -1;
}
