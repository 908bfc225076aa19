/*
 * Reads a library kept in one stream or memory-mapped file: the stored files come first, then an
 * XML definition that says where each one lies, then a fixed-size tail with the definition's
 * digest, size and flags. LoadFrom works backwards from that tail and makes the definition this
 * object's own item tree. GetFile turns an item of the tree into a loader over its stored bytes,
 * and NResourceMapper finds such items by resource ID and holds one loader at a time. Loaders work
 * on the library's source or mapping, so a library must be loaded first and stay as it is while
 * they are in use.
 */
#include "system/resource_libraries/NLargeResourceLibrary.h"

#include <climits>
#include <cstring>
#include <new>

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "system/files/NFile.h"
#include "base/paths/NPathFormat.h"
#include "system/resource_libraries/NLargeResourceLibraryLoader.h"
#include "system/resource_libraries/NResourceLibrary.h"
#include "system/resource_libraries/NResourceLibraryIO.h"
#include "base/streams/NFileStream.h"
#include "base/streams/NHashStream.h"
#include "base/streams/NMemoryStream.h"
#include "base/streams/NZLibStream.h"

NStringT<60> const NLargeResourceLibrary::FileItemName("file");
NStringT<60> const NLargeResourceLibrary::DirItemName("dir");
NStringT<60> const NLargeResourceLibrary::AttributePath("path");
NStringT<60> const NLargeResourceLibrary::AttributeSourcePath("srcpath");
NStringT<60> const NLargeResourceLibrary::AttributeFileStart("filestart");
NStringT<60> const NLargeResourceLibrary::AttributeFileSize("filesize");

NLargeResourceLibrary::NLargeResourceLibrary() noexcept = default;

NLargeResourceLibrary::~NLargeResourceLibrary() = default;

void* NLargeResourceLibrary::operator new(std::size_t size)
{
    return ::operator new(size);
}

void NLargeResourceLibrary::operator delete(void* p) noexcept
{
    ::operator delete(p);
}

namespace
{
// The whole output of a decompressor, copied in 64 KiB chunks.
void Inflate(NStream& compressed, NMemoryStream& plain, int32_t flags)
{
    // A read of zero or less ends either loop, so truncated input gives a short result here;
    // LoadFrom's digest check is what rejects it.
    unsigned char chunk[65536];
    if ((flags & NLargeResourceLibrary::kBZip2) != 0)
    {
        NBZIPStream bzip2;
        bzip2.Reset(&compressed, 0, 100);
        for (long long n; (n = bzip2.Read(chunk, sizeof(chunk))) > 0;)
            plain.Write(chunk, n);
    }
    else
    {
        NZLibStream zlib;
        // Scrambling applies to the zlib branch only; with kBZip2 set, kScramble has no effect
        // here.
        zlib.scramble = (flags & NLargeResourceLibrary::kScramble) != 0 ? 1 : 0;
        zlib.Reset(&compressed, 0, 100);
        for (long long n; (n = zlib.Read(chunk, sizeof(chunk))) > 0;)
            plain.Write(chunk, n);
    }
    plain.Seek(0, NStream::FromBeginning);
}
} // namespace

void NLargeResourceLibrary::Load(NStream& in)
{
    // No mapping is handed over, so the library keeps a bare pointer to the stream, which the
    // caller must keep alive as long as files are fetched.
    LoadFrom(in, nullptr);
}

void NLargeResourceLibrary::Load(NStringT<60> const& path)
{
    auto newMapping = std::make_unique<NFileMapping>();
    newMapping->Open(path);
    // The reference is taken before the move; the mapping object itself stays in place on the
    // heap, so it remains valid as the source.
    NStream& stream = *newMapping;
    LoadFrom(stream, std::move(newMapping));
}

void NLargeResourceLibrary::LoadFrom(NStream& in, std::unique_ptr<NFileMapping> newMapping)
{
    const long long total = in.GetSize();
    if (total < kTailSize)
        NStream::ThrowOperatorError();
    // The tail is read in stored order: 16 digest bytes, the 64-bit definition size, the 32-bit
    // flags.
    in.Seek(total - kTailSize, NStream::FromBeginning);
    unsigned char digest[16];
    if (in.Read(digest, 16) != 16)
        NStream::ThrowOperatorError();
    int64_t definitionSize = 0;
    int32_t newFlags = 0;
    NRLibReadInt64(in, definitionSize);
    NRLibReadInt32(in, newFlags);

    // The unsigned comparison also refuses negative sizes: -1 turns into the largest 64-bit value.
    if (uint64_t(definitionSize) > uint64_t(kMaxDefinitionSize))
        throw NException(NStringT<60>(),
                         NStringT<60>::Format("Invalid large resource library format (incorrect definition size {0}).")
                             .arg((long long)definitionSize),
                         0);
    if (definitionSize > total - kTailSize)
        NRLibThrowCorrupt();
    // With the tail at offset 10000 and a definition of 500 bytes, the definition starts at 9500,
    // which is also where the stored files end.
    const long long definitionStart = total - kTailSize - definitionSize;

    in.Seek(definitionStart, NStream::FromBeginning);
    NMemoryStream stored;
    NRLibReadExactly(in, stored, definitionSize);
    stored.Seek(0, NStream::FromBeginning);

    NMemoryStream inflated;
    NMemoryStream* definition = &stored;
    if ((newFlags & kCompressDefinition) != 0)
    {
        Inflate(stored, inflated, newFlags);
        definition = &inflated;
    }

    // The digest covers the definition after decompression, so it can only be checked once Inflate
    // has run.
    NMD5Stream md5;
    md5.Write(definition->GetData(), definition->GetSize());
    md5.Finalize();
    unsigned char actual[16];
    md5.GetHash(actual);
    if (std::memcmp(actual, digest, 16) != 0)
        NRLibThrowCorrupt();

    // The tree goes in only when the whole definition has loaded.
    NXmlItem fresh;
    fresh.Load(*definition);
    NXmlItem::operator=(fresh);

    // Members change only after all checks and parsing have passed, so a rejected source leaves
    // the earlier library in use. Loading from a plain stream drops an earlier mapping here.
    mapping = std::move(newMapping);
    source = &in;
    flags = newFlags;
    filesEnd = definitionStart;
}

NLargeResourceLibraryLoader* NLargeResourceLibrary::GetFile(NXmlItem& item, char)
{
    const int64_t start = item.GetExistingAttribute(NStringAndHashT<24>(AttributeFileStart)).GetInt64();
    const int64_t size = item.GetExistingAttribute(NStringAndHashT<24>(AttributeFileSize)).GetInt64();
    if (source == nullptr)
        throw NException(NStringT<60>(), NStringT<60>("Large resource library is not loaded."), 0);

    // kBZip2 only selects the method: without kCompressFiles the files count as stored, whatever
    // the definition's own compression.
    int kind = NLargeResourceLibraryLoader::kStored;
    if ((flags & kCompressFiles) != 0)
        kind = (flags & kBZip2) != 0 ? NLargeResourceLibraryLoader::kBZip2 : NLargeResourceLibraryLoader::kZLib;
    // Null when the library was loaded from a plain stream; the loader receives the source in both
    // cases.
    unsigned char* const mapped = mapping != nullptr ? const_cast<unsigned char*>(mapping->GetAddress()) : nullptr;

    auto* loader = new NLargeResourceLibraryLoader;
    try
    {
        // The limit is the end of the stored files, mapped or not, so that no
        // file reads into the definition or beyond the source.
        loader->Initialize(mapped, *source, start, size, filesEnd, kind, (flags & kScramble) != 0 ? 1 : 0);
    }
    catch (...)
    {
        // The loader isn't handed out until Initialize succeeds; after that the caller owns it and
        // must delete it.
        delete loader;
        throw;
    }
    return loader;
}

// ---- definitions ----

NStream* NLargeResourceLibrary::NItemResolver::IsFile(NStringT<60> const& folder, NXmlItem& item)
{
    // An item without a parent is never a file, even when it is named "file".
    if (item.parent == nullptr || !NXmlItem::NamesMatch(item.name, FileItemName))
        return nullptr;
    const NStringAndHashT<24> sourcePathKey(AttributeSourcePath);
    NStringT<60> path;
    // "srcpath" wins over "path", so a file can be read from a place other than the one it is
    // listed under. GetAttribute takes no key and returns what HasAttribute just found, so no
    // other lookup may come between them.
    if (item.HasAttribute(sourcePathKey))
        path = item.GetAttribute().GetString();
    else
        path = item.GetExistingAttribute(NStringAndHashT<24>(AttributePath)).GetString();
    return new NFileStream(NPathFormat<0>::AppendPath(folder, path), NSet<unsigned char>(NFileStream::ModeRead));
}

void NLargeResourceLibrary::CreateDefinitionFromPath(NStringList const& paths, NXmlItem& root)
{
    for (int i = 0; i < paths.GetCount(); ++i)
        AddToDefinition(paths[i], root);
}

void NLargeResourceLibrary::AddToDefinition(NStringT<60> path, NXmlItem& parent)
{
    // Adds a single item per path; a directory's contents are not listed here, and whatever
    // IsDirectory doesn't confirm is entered as a file.
    auto* const child = new NXmlItem;
    child->name = NFile::IsDirectory(path) ? DirItemName : FileItemName;
    child->parent = &parent;
    parent.children.Append(child);
    child->SetAttribute(NStringAndHashT<24>(AttributePath), NVariant(path));
}

// ---- mapper ----

NLargeResourceLibrary::NResourceMapper::~NResourceMapper()
{
    Clear();
}

void NLargeResourceLibrary::NResourceMapper::Open(NLargeResourceLibrary& newLibrary)
{
    // The current loader belongs to the previous library, so it goes before the mapper is bound to
    // another one.
    ReleaseResource();
    names.Clear();
    library = &newLibrary;
    NXmlItem* const resources = newLibrary.GetExistingSubItem(NResourceLibrary::RootName);
    if (resources == nullptr)
        return;
    // The first pass only sizes the table. Items without an ID are counted but not added: five
    // items, one of them without an ID, give room for five and four names.
    int count = 0;
    for (NXmlItem::IteratorPrefix it(*resources, NResourceLibrary::ItemName); ++it;)
        ++count;
    names.Initialize(count);
    const NStringAndHashT<24> idKey(NResourceLibrary::AttributeID);
    // The table points at the library's own items, so the mapper must be opened again after the
    // library is reloaded.
    for (NXmlItem::IteratorPrefix it(*resources, NResourceLibrary::ItemName); ++it;)
        if (it->HasAttribute(idKey))
            names.Add(it->GetAttribute().GetString(), it.GetCurrent());
}

NStream& NLargeResourceLibrary::NResourceMapper::Get(NStringT<60> const& name)
{
    // The stream returned by the previous call dies here, even when the new name turns out not to
    // exist.
    ReleaseResource();
    NXmlItem* const item = library != nullptr ? names.Get(name) : nullptr;
    if (item == nullptr)
        throw NException(NStringT<60>(), NStringT<60>::Format("Resource \"{0}\" does not exist.").arg(name), 0);
    currentLoader = library->GetFile(*item);
    currentItem = item;
    return currentLoader->GetWindow();
}

void NLargeResourceLibrary::NResourceMapper::ReleaseResource()
{
    delete currentLoader;
    // Cleared so that a later Get, Clear or the destructor can't delete the same loader twice,
    // also when GetFile throws in between.
    currentLoader = nullptr;
    currentItem = nullptr;
}

void NLargeResourceLibrary::NResourceMapper::Clear()
{
    ReleaseResource();
    names.Clear();
    library = nullptr;
}
