// Backups of every preset store of a data folder, and restores from them. A backup is a user
// file that may come from anywhere: its paths decide where a restore writes, so each one is
// checked on its own, and all of them are checked and read before the first file is written.

#include "gui/presets/NPresetBackup.h"
#include "gui/presets/NPresetStoreItems.h"

#include <cerrno>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/core/NFileFilter.h"
#include "base/paths/NPathFormat.h"
#include "base/streams/NFileStream.h"
#include "base/streams/NMemoryStream.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlMinimalFile.h"
#include "system/files/NFile.h"
#include "system/presets/NPresetManager.h"
#include "system/resource_libraries/NLargeResourceLibrary.h"
#include "system/resource_libraries/NLargeResourceLibraryLoader.h"

char const* const NPresetBackup::FileTypeDescription = "Preset backup files";
char const* const NPresetBackup::FileExtension = "presetbackup";
char const* const NPresetBackup::RootName = "PresetBackup";
char const* const NPresetBackup::SafetyFolder = "PRESETBACKUP";

namespace
{
// Stored files compressed with zlib on the thread pool, the definition compressed too.
constexpr int kFlags = NLargeResourceLibrary::kCompressFiles | NLargeResourceLibrary::kCompressDefinition;
constexpr int kMergeReplace = 1;

char const* const kStoreEnding = ".presets";
char const* const kLegacyEnding = "presets.xml";
char const* const kCorrupt = "Resource library file is corrupt.";
char const* const kRefusedPath = "Refused: not the path of a preset file inside the data folder.";
char const* const kRefusedLink = "Refused: the path passes a symbolic link or a file that is not a folder.";
char const* const kRefusedSize = "Refused: the file is too large.";

std::string Utf8(NStringT<60> const& text)
{
    NBuffer const bytes = text.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

NStringT<60> FromUtf8(std::string const& text)
{
    NBuffer bytes;
    bytes.Attach(const_cast<char*>(text.data()), static_cast<long long>(text.size()));
    NStringT<60> result;
    result.SetUTF8(bytes);
    return result;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

bool SameMessage(NStringT<60> const& message, char const* expected)
{
    NStringT<60> const e(expected);
    return message.GetLength() == e.GetLength() && NStringT<60>::CompareStrings(message, 0, e, 0, e.GetLength()) == 0;
}

[[noreturn]] void ThrowCorrupt()
{
    throw NException(NStringT<60>(), NStringT<60>(kCorrupt), 0);
}

void AddError(NStringT<60>& errors, NStringT<60> const& path, NStringT<60> const& message)
{
    if (!path.IsEmpty())
        errors << path << NStringT<60>(": ");
    errors << message << NStringT<60>("\n");
}

// Whether a relative path lies below the folder of the restores' safety copies.
bool InSafetyFolder(std::string const& relative)
{
    std::string const folder = std::string(NPresetBackup::SafetyFolder) + "/";
    return relative.compare(0, folder.size(), folder) == 0;
}

// Whether every part of root + "/" + relative that exists is a real folder (the last one a
// plain file) rather than a symbolic link or something else: what is not there yet is made
// as a folder or written as a file, always inside root.
bool ReachableWithoutLinks(std::string const& root, std::string const& relative)
{
    std::string current = root;
    size_t start = 0;
    for (;;)
    {
        size_t const slash = relative.find('/', start);
        bool const last = slash == std::string::npos;
        current += "/";
        current += relative.substr(start, last ? std::string::npos : slash - start);
        struct stat status;
        if (::lstat(current.c_str(), &status) != 0)
            return errno == ENOENT;
        if (S_ISLNK(status.st_mode))
            return false;
        if (last)
            return S_ISREG(status.st_mode);
        if (!S_ISDIR(status.st_mode))
            return false;
        start = slash + 1;
    }
}

// Whether a restore may write the file: its path is free of links, and when the file exists
// (so it is merged) the safety copy's path is too.
bool MayWrite(std::string const& root, std::string const& relative)
{
    if (!ReachableWithoutLinks(root, relative))
        return false;
    struct stat status;
    if (::lstat((root + "/" + relative).c_str(), &status) != 0)
        return true;
    return ReachableWithoutLinks(root, std::string(NPresetBackup::SafetyFolder) + "/" + relative);
}

void WriteBytes(NStringT<60> const& path, NMemoryStream const& bytes)
{
    NSaveFileReplacing(path, [&bytes](NStream& file) {
        if (bytes.GetSize() > 0)
            file.Write(bytes.GetData(), bytes.GetSize());
    });
}

void ReadFile(NStringT<60> const& path, NMemoryStream& bytes)
{
    NFileStream file(path, NSet<unsigned char>(NFileStream::ModeRead));
    unsigned char chunk[65536];
    for (long long n; (n = file.Read(chunk, sizeof(chunk))) > 0;)
        bytes.Write(chunk, n);
}

// One "file" item that passed the checks, with its stored bytes.
struct Accepted
{
    NStringT<60> path;
    std::string relative;
    NMemoryStream bytes;
};

// Reads a stored file whole. Bytes that cannot be read mean a damaged library.
void ReadStored(NLargeResourceLibrary& library, NXmlItem& item, NMemoryStream& bytes, long long& total, bool& tooLarge)
{
    std::unique_ptr<NLargeResourceLibraryLoader> loader;
    try
    {
        loader.reset(library.GetFile(item));
    }
    catch (NException const&)
    {
        ThrowCorrupt();
    }
    long long const size = loader->GetFileSize();
    if (size < 0)
        ThrowCorrupt();
    if (size > NPresetBackup::kMaxFileSize || total + size > NPresetBackup::kMaxTotalSize)
    {
        tooLarge = true;
        return;
    }
    try
    {
        NStream& window = loader->GetWindow();
        std::unique_ptr<unsigned char[]> chunk(new unsigned char[65536]);
        for (long long n; (n = window.Read(chunk.get(), 65536)) > 0;)
            bytes.Write(chunk.get(), n);
    }
    catch (NException const&)
    {
        ThrowCorrupt();
    }
    if (bytes.GetSize() != size)
        ThrowCorrupt();
    total += size;
}

// Restores one checked item; a failure is the item's alone.
void RestoreOne(Accepted& item, NStringT<60> const& root, NPresetBackup::Report& report)
{
    NStringT<60> const destination = NPathFormat<0>::AppendPath(root, item.path);
    NStringT<60> safety(NPresetBackup::SafetyFolder);
    safety << NStringT<60>("/") << item.path;
    safety = NPathFormat<0>::AppendPath(root, safety);
    try
    {
        NFile::CreatePath(NPathFormat<0>::ExtractPath(destination));
        if (!NFile::Exists(destination))
        {
            WriteBytes(destination, item.bytes);
            ++report.written;
            return;
        }
        NXmlItem stored, existing;
        NMemoryStream& storedBytes = item.bytes;
        storedBytes.Seek(0, NStream::FromBeginning);
        NPresetLoadUntrusted(storedBytes, stored);
        NMemoryStream old;
        ReadFile(destination, old);
        old.Seek(0, NStream::FromBeginning);
        NPresetLoadUntrusted(old, existing);
        NFile::CreatePath(NPathFormat<0>::ExtractPath(safety));
        WriteBytes(safety, old);
        try
        {
            if (NPresetManager::Merge(existing, stored, 0, kMergeReplace, 0, 0) > 0)
            {
                existing.SaveXML(destination, 0);
                ++report.written;
            }
        }
        catch (NException const& e)
        {
            if (!SameMessage(e.message, kPresetNamelessMerge))
                throw;
            WriteBytes(destination, item.bytes);
            ++report.written;
        }
    }
    catch (NException const& e)
    {
        AddError(report.errors, item.path, e.message);
    }
}
} // namespace

// ---- backup ----

NStringList NPresetBackup::Write(NStringT<60> const& dataFolder, NStringT<60> const& path)
{
    NStringT<60> const root = NPathFormat<0>::GetCorrectPath(dataFolder);
    NFileFilter const filter{NStringT<60>("presets")};
    NStringList listed, paths;
    NFile::GetFileList(0, 1, root, root, 1, listed, &filter, nullptr);
    // The safety copies of earlier restores stay on this machine: carried along, every
    // restore would nest them one level deeper.
    for (int i = 0; i < listed.GetCount(); ++i)
        if (!InSafetyFolder(Utf8(listed[i])))
            paths.Add(listed[i]);

    // The items are made here rather than asked of the file system: every listed path is a file.
    NXmlItem definition;
    definition.name = NStringT<60>(RootName);
    for (int i = 0; i < paths.GetCount(); ++i)
    {
        auto* const item = new NXmlItem;
        item->name = NLargeResourceLibrary::FileItemName;
        item->parent = &definition;
        definition.children.Append(item);
        item->SetAttribute(NStringAndHashT<24>(NLargeResourceLibrary::AttributePath), NVariant(paths[i]));
    }
    NSaveFileReplacing(path, [&](NStream& out) {
        NLargeResourceLibrary::NItemResolver resolver;
        NLargeResourceLibrary::Compile(root, definition, out, resolver, kFlags);
    });
    return paths;
}

NStringT<60> NPresetBackup::BackupReport(NStringList const& paths)
{
    return NStringT<60>::Format("Backup has been successful, processed {0} preset files:\n\n{1}")
        .arg(static_cast<long long>(paths.GetCount()))
        .arg(paths.GetString(NStringT<60>(", ")));
}

// ---- restore ----

NStringT<60> NPresetBackup::GetRestorePath(NStringT<60> const& storedPath)
{
    // Control characters and backslashes have no place in a store's path; a backslash would
    // become a separator on the way to the system.
    NChar const* const units = storedPath.GetUnits();
    for (int i = 0; i < storedPath.GetLength(); ++i)
        if (units[i] < 0x20 || units[i] == 0x7F || units[i] == '\\')
            return {};
    std::string path = Utf8(storedPath);
    size_t const legacy = LowerAscii(path).find(kLegacyEnding);
    if (legacy != std::string::npos && legacy > 0)
        path = path.substr(0, legacy) + kStoreEnding;
    if (path.empty() || path[0] == '/')
        return {};
    size_t start = 0;
    std::string name;
    for (;;)
    {
        size_t const slash = path.find('/', start);
        name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (name.empty() || name == "." || name == "..")
            return {};
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string const ending(kStoreEnding);
    if (name.size() <= ending.size() || LowerAscii(name.substr(name.size() - ending.size())) != ending)
        return {};
    if (InSafetyFolder(path))
        return {};
    return FromUtf8(path);
}

NPresetBackup::Report NPresetBackup::Restore(NStringT<60> const& path, NStringT<60> const& dataFolder)
{
    NStringT<60> const root = NPathFormat<0>::GetCorrectPath(dataFolder);
    std::string const rootName = Utf8(root);
    NLargeResourceLibrary library;
    try
    {
        library.Load(path);
    }
    catch (NException const&)
    {
        // A file that cannot be opened says so; one that opens but does not load is damaged.
        if (NFile::GetFileSize(path) < 0)
            throw;
        ThrowCorrupt();
    }

    Report report;
    std::vector<std::unique_ptr<Accepted>> accepted;
    long long total = 0;
    NStringAndHashT<24> const pathKey(NLargeResourceLibrary::AttributePath);
    for (NXmlItem::IteratorName it(library, NLargeResourceLibrary::FileItemName); ++it;)
    {
        NXmlItem& item = *it.GetCurrent();
        if (!item.HasAttribute(pathKey))
        {
            AddError(report.errors, NStringT<60>(),
                     NStringT<60>::Format("Could not find required attribute ({0}).").arg(NStringT<60>("path")));
            continue;
        }
        NStringT<60> const stored = item.GetAttribute().GetString();
        auto candidate = std::make_unique<Accepted>();
        candidate->path = GetRestorePath(stored);
        if (candidate->path.IsEmpty())
        {
            AddError(report.errors, stored, NStringT<60>(kRefusedPath));
            continue;
        }
        candidate->relative = Utf8(candidate->path);
        if (!MayWrite(rootName, candidate->relative))
        {
            AddError(report.errors, candidate->path, NStringT<60>(kRefusedLink));
            continue;
        }
        bool tooLarge = false;
        ReadStored(library, item, candidate->bytes, total, tooLarge);
        if (tooLarge)
        {
            AddError(report.errors, candidate->path, NStringT<60>(kRefusedSize));
            continue;
        }
        accepted.push_back(std::move(candidate));
    }

    for (auto const& item : accepted)
    {
        // A file written by an earlier item (the same path twice) is checked again as it is now.
        if (!MayWrite(rootName, item->relative))
            AddError(report.errors, item->path, NStringT<60>(kRefusedLink));
        else
            RestoreOne(*item, root, report);
        report.processed.Add(item->path);
    }
    return report;
}

NStringT<60> NPresetBackup::Report::GetText() const
{
    NStringT<60> const list = processed.GetString(NStringT<60>(", "));
    if (errors.IsEmpty())
        return NStringT<60>::Format("Restore has been successful, processed {0} preset files:\n\n{1}")
            .arg(static_cast<long long>(written))
            .arg(list);
    return NStringT<60>::Format("There have been errors:\n\n{0}\nProcessed {1} preset files:\n\n{2}")
        .arg(errors)
        .arg(static_cast<long long>(written))
        .arg(list);
}
