// Documents: loading one in whichever form it comes, and saving it to files
// without ever leaving a half-written file behind.

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlMinimalFile.h"
#include "base/paths/NPathFormat.h"
#include "base/streams/NFileStream.h"
#include "base/streams/NMemoryStream.h"

namespace
{
[[noreturn]] void ThrowData(NStringT<60> const& message)
{
    throw NException(NStringT<60>(), message, 256);
}

NStringT<60> const kInvalidContents("Invalid file contents.");

bool BeginsWith(NStringT<60> const& text, NStringT<60> const& prefix)
{
    return text.GetLength() >= prefix.GetLength() &&
           NStringT<60>::CompareStringsCS(text, 0, prefix, 0, prefix.GetLength()) == 0;
}

// Data in no known form. When it starts like text XML the text reader's
// complaint says most about what is wrong, so it is kept.
[[noreturn]] void ThrowUnrecognised(unsigned char firstByte, NStringT<60> const& textError)
{
    const bool looksLikeText = firstByte == '<' || firstByte <= ' ' || firstByte == 0xEF;
    if (!looksLikeText || textError.IsEmpty())
        ThrowData(kInvalidContents);
    if (BeginsWith(textError, kInvalidContents))
        ThrowData(textError);
    NStringT<60> message(kInvalidContents);
    message << NStringT<60>(" ") << textError;
    ThrowData(message);
}

std::string SystemName(NStringT<60> const& path)
{
    NBuffer bytes = path.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

NStringT<60> FromSystemName(std::string const& name)
{
    NBuffer bytes;
    bytes.Attach(const_cast<char*>(name.data()), static_cast<long long>(name.size()));
    NStringT<60> text;
    text.SetUTF8(bytes);
    return text;
}

// A file replaced only when its new contents are complete: they go to a
// temporary file in the same folder (so the rename stays on one file system),
// which is renamed over the target by Commit. Until then, and after any
// failure, the old file is untouched and the temporary file is removed.
class NReplacingFile
{
public:
    explicit NReplacingFile(NStringT<60> const& path)
        : target(NPathFormat<0>::GetCorrectPath(path)), targetName(SystemName(target))
    {
        static std::atomic<unsigned> sequence{0};
        const NStringT<60> folder = NPathFormat<0>::ExtractPath(target);
        const std::string file = SystemName(NPathFormat<0>::ExtractFileName(target));
        char suffix[48];
        std::snprintf(suffix, sizeof(suffix), ".%ld-%u.tmp", static_cast<long>(::getpid()), ++sequence);
        temporary = NPathFormat<0>::AppendPath(folder, FromSystemName("." + file + suffix));
        temporaryName = SystemName(temporary);
        try
        {
            stream.Open(temporary, NSet<unsigned char>(NFileStream::ModeWrite | NFileStream::ModeCreate));
        }
        catch (NException const&)
        {
            ::unlink(temporaryName.c_str());
            NStringT<60> message("File \"");
            message << target << NStringT<60>("\" could not be created. Make sure there is no write-protected file already existing.");
            throw NException(NStringT<60>(), message, 257);
        }
    }
    NReplacingFile(NReplacingFile const&) = delete;
    NReplacingFile& operator=(NReplacingFile const&) = delete;
    ~NReplacingFile()
    {
        if (!committed)
        {
            stream.Close();
            ::unlink(temporaryName.c_str());
        }
    }

    NStream& GetStream() noexcept { return stream; }

    // Makes the data durable, keeps the old file's permissions, then renames.
    void Commit()
    {
        stream.Flush();
        stream.Close();
        struct stat old;
        if (::stat(targetName.c_str(), &old) == 0)
            ::chmod(temporaryName.c_str(), old.st_mode & 07777);
        if (::rename(temporaryName.c_str(), targetName.c_str()) != 0)
        {
            NStringT<60> message("File \"");
            message << target << NStringT<60>("\" could not be created. Make sure there is no write-protected file already existing.");
            throw NException(NStringT<60>(), message, 257);
        }
        committed = true;
    }

    // Errors of the stream name the temporary file; callers know only the target.
    [[noreturn]] void Rethrow(NException error) const
    {
        error.message.ReplaceAllT(temporary, target, 1);
        throw error;
    }

private:
    NStringT<60> target;
    std::string targetName;
    NStringT<60> temporary;
    std::string temporaryName;
    NFileStream stream;
    bool committed = false;
};

template <class Writer>
void WriteReplacing(NStringT<60> const& path, Writer&& write)
{
    NReplacingFile file(path);
    try
    {
        write(file.GetStream());
        file.Commit();
    }
    catch (NException const& error)
    {
        file.Rethrow(error);
    }
}
} // namespace

char NXmlItem::DisableNBX = 0;

void NXmlItem::Load(NStream& in)
{
    long long start = 0;
    try
    {
        start = in.GetPosition();
    }
    catch (NException const&)
    {
        start = 0;
    }
    try
    {
        LoadNBXCompressed(in);
        return;
    }
    catch (NException const&)
    {
        in.Seek(start, NStream::FromBeginning);
    }
    NStringT<60> textError;
    try
    {
        LoadXMLCompressed(in);
        return;
    }
    catch (NException const& error)
    {
        textError = error.message;
        in.Seek(start, NStream::FromBeginning);
    }
    unsigned char first = 0;
    if (in.Read(&first, 1) < 1)
        ThrowData(NStringT<60>("Could not read the required data from stream."));
    if (first != '$')
        ThrowUnrecognised(first, textError);
    const NStringT<60> line = in.ReadLine();
    NMemoryStream decoded;
    decoded.WriteBinarizedBASE64String(line, 0);
    decoded.Seek(0, NStream::FromBeginning);
    Load(decoded);
}

void NXmlItem::Load(NStringT<60> const& path)
{
    NFileStream file(path, NSet<unsigned char>(NFileStream::ModeRead));
    Load(file);
}

void NXmlItem::SaveNBX(NStringT<60> const& path, char compress) const
{
    if (DisableNBX != 0)
    {
        SaveXML(path, compress);
        return;
    }
    // The whole document first: a failure while producing it touches no file.
    NMemoryStream document;
    SaveNBX(document, compress);
    WriteReplacing(path, [&document](NStream& file) {
        document.Seek(0, NStream::FromBeginning);
        document.CopyTo(file, document.GetSize());
    });
}

void NXmlItem::SaveXML(NStringT<60> const& path, char compress) const
{
    WriteReplacing(path, [this, compress](NStream& file) { SaveXML(file, compress, 0); });
}

void NSaveMinimalXML(NXmlItem const& item, NStringT<60> const& path)
{
    WriteReplacing(path, [&item](NStream& file) { item.SaveXML(file, 0, 1); });
}

void NSaveFileReplacing(NStringT<60> const& path, std::function<void(NStream&)> const& write)
{
    WriteReplacing(path, write);
}

NStringT<60> NXmlItem::SaveBASE64() const
{
    NMemoryStream document;
    SaveNBX(document, 1);
    return document.GetBASE64String(1, 1);
}
