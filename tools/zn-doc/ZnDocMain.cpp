// zn-doc: converts and dumps documents in any of the five forms the library
// reads. Every decision about forms belongs to NXmlItem; this only maps the
// command line onto it.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlWriter.h"
#include "base/streams/NFileStream.h"

namespace
{
char const kUsage[] =
    "usage: zn-doc convert IN OUT --to nbx|nbx-z|xml|xml-z|base64\n"
    "       zn-doc dump IN\n"
    "IN may be compressed or plain NBX, compressed or plain text XML, or \"$\" and Base64 of any of them.\n";

int Usage(char const* problem)
{
    std::fprintf(stderr, "zn-doc: %s\n%s", problem, kUsage);
    // Becomes the exit status: 2 for a wrong command line, 1 for work that failed.
    return 2;
}

// Command-line bytes are UTF-8, as the paths handed back to the system are.
NStringT<60> FromArgument(char const* argument)
{
    NBuffer bytes;
    // The length leaves out the terminating zero, so it does not become part of the text.
    bytes.Attach(const_cast<char*>(argument), static_cast<long long>(std::strlen(argument)));
    NStringT<60> text;
    text.SetUTF8(bytes);
    return text;
}

// The way back from FromArgument, for system calls and for messages on stderr.
std::string Narrow(NStringT<60> const& text)
{
    NBuffer bytes = text.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

void Load(NXmlItem& document, char const* path)
{
    document.Load(FromArgument(path));
}

// The Base64 line is saved as the library saves its forms: into a new file
// beside the target, renamed over it only when complete, with the old mode.
void WriteReplacing(NStringT<60> const& target, std::string const& bytes)
{
    const std::string name = Narrow(target);
    // mkstemp overwrites the six X's in place, so afterwards this string holds the real name.
    // Being in the target's directory keeps both names on one file system, which rename requires.
    std::string temporary = name + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    bool written = fd >= 0;
    // write may take only part of the data: if 4096 of 10000 bytes go out, the next call starts at
    // 4096 with 5904 left. Empty input skips the loop and still counts as written.
    for (size_t done = 0; written && done < bytes.size();)
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal arrived before anything was written, so the same range is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too; otherwise a write that makes no progress would loop forever.
        written = n > 0;
        done += written ? size_t(n) : 0;
    }
    if (written)
    {
        struct stat old;
        mode_t mode = 0;
        if (::stat(name.c_str(), &old) == 0)
            mode = old.st_mode & 07777;
        else
        {
            // The umask can only be read by setting it, so the second call puts it back at once.
            // With a umask of 022 a new file gets 0666 & ~022 = 0644.
            mode = ::umask(0);
            ::umask(mode);
            mode = 0666 & ~mode;
        }
        // mkstemp creates the file readable by its owner only, hence the explicit mode. The fsync
        // comes before the rename so that the target name does not come to stand for data that
        // never reached the disk.
        written = ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    }
    // Closed even after a failed write, and a failing close counts, since some file systems report
    // write errors only then.
    if (fd >= 0 && ::close(fd) != 0)
        written = false;
    if (!written || ::rename(temporary.c_str(), name.c_str()) != 0)
    {
        // Without a descriptor mkstemp created nothing, so there is nothing to remove.
        if (fd >= 0)
            ::unlink(temporary.c_str());
        NStringT<60> message("File \"");
        message << target << NStringT<60>("\" could not be created.");
        throw NException(NStringT<60>(), message, 257);
    }
}

int Convert(char const* in, char const* out, std::string const& form)
{
    NXmlItem document;
    Load(document, in);
    const NStringT<60> target = FromArgument(out);
    // main has already passed the form through IsForm, so the last branch can only mean base64. A
    // form added there needs its own branch here, or it would be written as Base64.
    if (form == "nbx")
        document.SaveNBX(target, 0);
    else if (form == "nbx-z")
        document.SaveNBX(target, 1);
    else if (form == "xml")
        document.SaveXML(target, 0);
    else if (form == "xml-z")
        document.SaveXML(target, 1);
    else
    {
        NBuffer text = document.SaveBASE64().GetUTF8(0);
        WriteReplacing(target, std::string(reinterpret_cast<char const*>(text.data), size_t(text.size)) + "\n");
    }
    return 0;
}

int Dump(char const* in)
{
    NXmlItem document;
    Load(document, in);
    NConsoleStream console;
    document.SaveXML(console, 0, 0);
    std::fflush(stdout);
    return 0;
}

bool IsForm(std::string const& form)
{
    return form == "nbx" || form == "nbx-z" || form == "xml" || form == "xml-z" || form == "base64";
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage("no command given");
    const std::string command = argv[1];
    std::vector<char const*> positional;
    std::string form;
    bool hasForm = false;
    // Options and paths may be mixed in any order, and the last --to wins. The checks on their
    // number wait until the command is known.
    for (int i = 2; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--to")
        {
            if (i + 1 >= argc)
                return Usage("--to needs a form");
            // Takes the next argument whatever it looks like, and steps over it so that it does
            // not count as a path.
            form = argv[++i];
            hasForm = true;
        }
        else if (argument.starts_with("--to="))
        {
            // 5 is the length of "--to=". An empty rest still sets hasForm, so it is reported as
            // an unknown form and not as a missing one.
            form = argument.substr(5);
            hasForm = true;
        }
        else if (argument.starts_with("--") && argument.size() > 2)
            return Usage(("unknown option " + argument).c_str());
        else
            positional.push_back(argv[i]);
    }
    try
    {
        if (command == "convert")
        {
            if (positional.size() != 2)
                return Usage("convert takes IN and OUT");
            if (!hasForm)
                return Usage("convert needs --to");
            // Checked before Convert, so a mistyped form is refused before any file is opened.
            if (!IsForm(form))
                return Usage(("unknown form \"" + form + "\"").c_str());
            return Convert(positional[0], positional[1], form);
        }
        if (command == "dump")
        {
            if (positional.size() != 1 || hasForm)
                return Usage("dump takes IN only");
            return Dump(positional[0]);
        }
        if (command == "--help" || command == "-h" || command == "help")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        return Usage(("unknown command \"" + command + "\"").c_str());
    }
    catch (NException const& error)
    {
        // The library's message is an NStringT and has to be turned into UTF-8 for stderr.
        std::fprintf(stderr, "zn-doc: %s\n", Narrow(error.message).c_str());
        return 1;
    }
    catch (std::exception const& error)
    {
        std::fprintf(stderr, "zn-doc: %s\n", error.what());
        return 1;
    }
}
