// Random two-word preset names drawn from the word lists in the user's data folder.
//
// The lists are product data built into the library. A user folder that has no list yet
// gets the built-in copy written once, so that names work on a fresh install without a
// set-up step; a list that is there (edited, emptied, even unreadable) is the user's and
// is never written to.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "NPresetWordList1.h"
#include "NPresetWordList2.h"
#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/core/NRandT.h"
#include "base/streams/NFileStream.h"
#include "base/streams/NStreamErrors.h"
#include "gui/presets/NPresetStore.h"
#include "system/module/NModule.h"

namespace
{
std::string ToPath(NStringT<60> const& path)
{
    NBuffer const bytes = path.GetUTF8(0);
    return bytes.size > 0 ? std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size)) : std::string();
}

bool WriteAll(int descriptor, unsigned char const* data, long long size)
{
    while (size > 0)
    {
        ssize_t const written = ::write(descriptor, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Writes the built-in list to path when nothing is there. The bytes go to a synced
// temporary file that is then linked in under the final name: link never replaces, so a
// list that another instance (or the user) put there meanwhile stays as it is, and no
// reader ever sees a half-written list. Failing to write is not an error here: the read
// that follows reports the missing file.
void ProvideBuiltInList(std::string const& path, unsigned char const* data, long long size)
{
    struct stat info;
    if (path.empty() || ::lstat(path.c_str(), &info) == 0 || errno != ENOENT)
        return;
    std::string::size_type const slash = path.rfind('/');
    std::string const folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    std::string const name = slash == std::string::npos ? path : path.substr(slash + 1);
    static int counter = 0;
    std::string const temporary =
        folder + "/." + name + "." + std::to_string(long(::getpid())) + "-" + std::to_string(++counter) + ".tmp";
    int const descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return;
    bool const written = WriteAll(descriptor, data, size) && ::fsync(descriptor) == 0;
    ::close(descriptor);
    if (written && ::link(temporary.c_str(), path.c_str()) == 0)
    {
        int const folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderDescriptor >= 0)
        {
            ::fsync(folderDescriptor);
            ::close(folderDescriptor);
        }
    }
    ::unlink(temporary.c_str());
}

NStringT<60> Trimmed(NStringT<60> text)
{
    text.CutOffFromBeginningT(NStringT<60>::CutOffClassificators::Whitespace());
    text.CutOffFromEndT(NStringT<60>::CutOffClassificators::Whitespace());
    return text;
}
} // namespace

NStringT<60> NPresetStore::ReadWordFromWordList(int list)
{
    NStringT<60> const path = NModule::GetDataPath_File_User_RootLevel(
        NStringT<60>(NStringT<60>::Format("WORDLIST{0}.txt").arg((long long)list)), 0);
    if (list == 1)
        ProvideBuiltInList(ToPath(path), NPresetWordList1, NPresetWordList1Size);
    else if (list == 2)
        ProvideBuiltInList(ToPath(path), NPresetWordList2, NPresetWordList2Size);

    NFileStream stream(path, NSet<unsigned char>(NFileStream::ModeRead));
    long long const size = stream.GetSize();
    // An empty list has no position to pick (and must not be divided by).
    if (size <= 0)
        NThrowStreamError("Could not load a line from stream.", 256);
    unsigned int const r = NRandT<NRandBase, unsigned int>::Global.Get();
    stream.Seek((long long)(r % (unsigned long long)size), NStream::FromBeginning);
    NStringT<60> word;
    stream.ReadLine(word); // the rest of the line the position fell into
    if (!stream.ReadLine(word))
    {
        // The position lay in the last line: the list goes round to its first line.
        stream.Seek(0, NStream::FromBeginning);
        word = stream.ReadLine();
    }
    stream.Close();
    return Trimmed(word);
}

NStringT<60> NPresetStore::GenerateRandomName()
{
    NStringT<60> name = NPresetManager::ReadWordFromWordList(1);
    name << NStringT<60>(" ") << NPresetManager::ReadWordFromWordList(2);
    name.LowerCase();
    NChar const first = name.GetCharacter(0);
    if (first >= 'a' && first <= 'z')
    {
        NStringT<60> head = name.GetSubString(0, 1);
        head.UpperCase();
        head << name.GetSubString(1, name.GetLength() - 1);
        name = head;
    }
    return name;
}
