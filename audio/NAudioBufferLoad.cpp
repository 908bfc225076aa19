// Choosing a reader by the file's extension, and the chain of readers tried when
// the system's decoder declines a file.
#include "base/strings/NStringFormatter.h"
#include "base/core/NException.h"
#include "audio/NAudioBuffer.h"
#include "base/paths/NPathFormat.h"

namespace
{
// The lengths are compared as well, so a longer extension that merely begins with the name does
// not match.
bool IsExtension(NStringT<60> const& extension, char const* name)
{
    const NStringT<60> other(name);
    return extension.GetLength() == other.GetLength() &&
           NStringT<60>::CompareStrings(extension, 0, other, 0, 0x7fffffff) == 0;
}

template <class F>
bool Attempt(F&& load)
{
    // Only NException means "try the next reader"; anything else, such as std::bad_alloc, leaves
    // Load.
    try
    {
        load();
        return true;
    }
    catch (NException&)
    {
        return false;
    }
}
} // namespace

void NAudioBuffer::Load(NStringT<60> const& path)
{
    const NStringT<60> extension = NPathFormat<0>::ExtractExtension(path);
    if (IsExtension(extension, "wav"))
        return LoadWAV(path);
    // Compares three characters, so "aif", "aiff" and "aifc" all match.
    if (extension.GetLength() >= 3 && NStringT<60>::CompareStrings(extension, 0, NStringT<60>("aif"), 0, 3) == 0)
        return LoadAIFF(path);
    if (IsExtension(extension, "naf"))
        return LoadNAF(path);
    if (IsExtension(extension, "flac"))
        return LoadFLAC(path, 2147483647);

    if (Attempt([&] { LoadOSX(NPathFormat<0>::GetCorrectPath(path)); }))
        return;
    // Returns directly, so for this extension the MP3 reader's own error reaches the caller.
    if (IsExtension(extension, "mp3"))
        return LoadMP3(path);
    // The first reader that succeeds ends the chain, and the messages of those that failed are
    // dropped.
    bool loaded = Attempt([&] { LoadWAV(path); }) || Attempt([&] { LoadAIFF(path); }) ||
                  Attempt([&] { LoadNAF(path); }) || Attempt([&] { LoadFLAC(path, 2147483647); });
    if (!loaded && (IsExtension(extension, "mpg") || IsExtension(extension, "mpeg")))
        loaded = Attempt([&] { LoadMP3(path); });
    if (!loaded)
        throw NException(NStringT<60>(), NStringFormatter(NStringT<60>("Unknown audio format {0}.")).arg(path), 0);
    // Reached only through the chain above; the branches that return directly skip this test.
    if (length == 0)
        throw NException(NStringT<60>(), NStringT<60>("Empty audio file."), 0);
}
