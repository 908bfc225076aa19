#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "base/core/NException.h"
#include "system/files/NFile.h"
#include "system/files/NFilePrivate.h"
#include "base/paths/NPathFormat.h"

extern char** environ;

namespace
{
std::string Utf8(NStringT<60> const& text)
{
    NBuffer bytes = text.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

// The desktop's opener; ZN_OPENER names a stand-in (tests record what reaches it).
std::string OpenerProgram()
{
    char const* opener = std::getenv("ZN_OPENER");
    return (opener != nullptr && *opener != 0) ? std::string(opener) : std::string("xdg-open");
}

// Starts a program with an argument vector: no shell ever sees the texts.
// 0 and the child's id, or the error of the start.
int Spawn(std::string const& program, std::vector<std::string> const& arguments, std::string const& workingFolder,
          pid_t& child)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string const& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return ENOMEM;
    int result = 0;
    if (!workingFolder.empty())
        result = posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    if (result == 0)
        result = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

int WaitFor(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}

// A child nobody waits for is still collected, so it leaves no zombie behind.
void CollectLater(pid_t child)
{
    std::thread([child] { WaitFor(child); }).detach();
}

// Runs the opener on one argument; with wait, its wait status (-1 when it
// could not be started), else 0 after a successful start.
int RunOpener(std::string const& argument, bool wait)
{
    pid_t child = 0;
    std::string const opener = OpenerProgram();
    if (Spawn(opener, {opener, argument}, std::string(), child) != 0)
        return -1;
    if (wait)
        return WaitFor(child);
    CollectLater(child);
    return 0;
}

bool IsUnreservedPathByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
           || c == '_' || c == '~' || c == '/';
}

// URL bytes: what can never stand in an address (controls, space, bytes of
// other scripts) is percent-encoded; local paths also escape what would start
// a query, a fragment or an escape. Everything else passes unchanged.
std::string EncodeAddress(std::string const& bytes, bool isLocalPath)
{
    static char const hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : bytes)
    {
        bool escape = c <= 0x20 || c >= 0x7F;
        if (isLocalPath && !IsUnreservedPathByte(c))
            escape = escape || c == '%' || c == '#' || c == '?';
        if (escape)
        {
            encoded.push_back('%');
            encoded.push_back(hex[c >> 4]);
            encoded.push_back(hex[c & 15]);
        }
        else
            encoded.push_back(char(c));
    }
    return encoded;
}
} // namespace

int NFile::ExecuteFile(NStringT<60> path, NStringList const* arguments, NStringT<60> const& workingFolder, char wait)
{
    NStringT<60> const corrected = NPathFormat<0>::GetCorrectPath(path);
    if (IsDirectory(corrected))
    {
        // Folders and bundles go to the desktop, which never gets the arguments.
        int const status = RunOpener(Utf8(corrected), true);
        if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            NThrowFileError("Could not execute file \"{0}\".", path);
        return 0;
    }
    // A bare name is searched on PATH; anything with a folder part is taken as
    // the corrected path, fixed before the child changes its folder.
    std::string const given = Utf8(path);
    bool const isBareName = !given.empty() && given.find('/') == std::string::npos && given[0] != '~'
                            && given.find('\\') == std::string::npos;
    std::string const program = isBareName ? given : Utf8(corrected);
    std::vector<std::string> argv{given};
    if (arguments != nullptr)
        for (int i = 0; i < arguments->GetCount(); ++i)
            argv.push_back(Utf8((*arguments)[i]));
    std::string folder;
    if (!workingFolder.IsEmpty())
        folder = Utf8(NPathFormat<0>::GetCorrectPath(workingFolder));
    pid_t child = 0;
    // The start is known to fail here and now, so it is reported whether or not the caller waits.
    if (Spawn(program, argv, folder, child) != 0)
        NThrowFileError("Could not execute file \"{0}\".", path);
    if (!wait)
    {
        CollectLater(child);
        return 0;
    }
    return WaitFor(child);
}

void NFile::ExecuteWWW(NStringT<60> const& address)
{
    if (address.IsEmpty())
        return;
    bool const isLocalPath = address.GetCharacter(0) == NChar(uint16_t('/'));
    std::string const url = isLocalPath ? "file://" + EncodeAddress(Utf8(address), true)
                                        : EncodeAddress(Utf8(address), false);
    RunOpener(url, false);
}

void NFile::ExecuteMail(NStringT<60> const& address, NStringT<60> const& subject)
{
    try
    {
        NStringT<60> text("mailto: ");
        text << address;
        if (!subject.IsEmpty())
            text << NStringT<60>("?subject=") << subject;
        ExecuteWWW(text);
    }
    catch (...)
    {
    }
}

void NFile::ExecuteBrowser(NStringT<60> const& path)
{
    RunOpener(Utf8(NPathFormat<0>::GetCorrectPath(path)), true);
}
