#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/core/NHashMapBaseT.h"
#include "base/strings/NStringList.h"
#include "base/xml/NXmlItem.h"
#include "base/streams/NFileMapping.h"

class NLargeResourceLibraryLoader;

// Many files packed into one file or memory block that opens without being
// read whole: the files' stored bytes, then the definition tree (which records
// where each file lies), then a 28-byte tail: MD5 of the definition's NBX
// bytes, the definition's stored length D (int64) and the flags (int32), all
// little-endian. The library is the root of its definition tree.
//
// Libraries are untrusted (preset backups are user files): the tail, D and
// every file's "filestart" and "filesize" are checked against the bytes
// present before anything is read.
//
// Not synchronised. Loaders over a file-mapped library are independent and may
// be read on several threads at once; a stream-loaded library and a mapper are
// used by one thread at a time.
class NLargeResourceLibrary : public NXmlItem
{
public:
    class NItemResolver;
    class NResourceMapper;

    // Stored in every library's tail: never renumber.
    enum Flags : int32_t
    {
        kCompressFiles = 1,
        kCompressDefinition = 2,
        kBZip2 = 4,          // otherwise zlib, for files and definition alike
        kNoThreadPool = 8,   // compile only
        kScramble = 16,      // zlib bytes only
    };
    static constexpr int kTailSize = 28;
    static constexpr int64_t kMaxDefinitionSize = 2097152;

    static NStringT<60> const FileItemName;         // "file"
    static NStringT<60> const DirItemName;          // "dir"
    static NStringT<60> const AttributePath;        // "path"
    static NStringT<60> const AttributeSourcePath;  // "srcpath"
    static NStringT<60> const AttributeFileStart;   // "filestart"
    static NStringT<60> const AttributeFileSize;    // "filesize"

    NLargeResourceLibrary() noexcept;
    NLargeResourceLibrary(NLargeResourceLibrary const&) = delete;
    NLargeResourceLibrary& operator=(NLargeResourceLibrary const&) = delete;
    ~NLargeResourceLibrary();

    // Not from the XML item pool: that pool hands out plain items only.
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    // Main thread or workers; allocates. Checks the tail and loads the
    // definition; the stream must outlive the files read from it. On any
    // failure the previous tree, source, flags and mapping stay as they were.
    // Raises "Could not read the required data from stream." (256) for a
    // source too short for the tail, "Invalid large resource library format
    // (incorrect definition size {0})." (0), "Resource library file is
    // corrupt." (0), or the decompressors' and the XML loader's errors.
    void Load(NStream& in);
    // Maps the file and loads from the mapping (the mapping's errors, code 0).
    void Load(NStringT<60> const& path);

    // Allocates. A new loader (the caller deletes it) whose window yields the
    // file's bytes. Raises the XML layer's error for a missing "filestart" or
    // "filesize" and "Resource library file is corrupt." when they do not lie
    // within the stored files. The flag has no effect.
    NLargeResourceLibraryLoader* GetFile(NXmlItem& item, char flag = 0);

    // Calling thread, using the shared thread pool unless flags say otherwise.
    // Writes every file that the resolver opens, then the definition and the
    // tail; sets "filestart" (from the output's position at the call) and
    // "filesize" on the file items. A failure of any file is raised after
    // every queued compile task has finished.
    static void Compile(NStringT<60> const& folder, NXmlItem& root, NStream& out, NItemResolver& resolver,
                        int flags);
    // Writes the definition (stored as the flags say) and the tail.
    static void WriteTail(NXmlItem& root, NStream& out, int flags);
    // One "file" or "dir" item per path, in list order; folders are not entered.
    static void CreateDefinitionFromPath(NStringList const& paths, NXmlItem& root);
    // Appends a "dir" (a folder) or "file" item with "path" as parent's last child.
    static void AddToDefinition(NStringT<60> path, NXmlItem& parent);

    int32_t GetFlags() const noexcept { return flags; }
    NStream* GetSource() const noexcept { return source; }
    bool IsMapped() const noexcept { return mapping != nullptr; }

private:
    void LoadFrom(NStream& in, std::unique_ptr<NFileMapping> newMapping);

    std::unique_ptr<NFileMapping> mapping;  // set when opened from a file
    NStream* source = nullptr;
    int32_t flags = 0;
    int64_t filesEnd = 0;  // where the definition begins; stored files lie before it
};

// Decides which definition items are files and opens their source.
class NLargeResourceLibrary::NItemResolver
{
public:
    virtual ~NItemResolver() = default;
    // Calling thread of Compile; allocates. Null for the root or an item not
    // named "file"; else a new open file stream (the caller owns it) on the
    // folder joined with "srcpath", or with the required "path" without one.
    virtual NStream* IsFile(NStringT<60> const& folder, NXmlItem& item);
};

// Finds files by their "id" among the items "resource..." under the root's
// first "resources" child, and keeps one loader open at a time.
class NLargeResourceLibrary::NResourceMapper
{
public:
    NResourceMapper() noexcept = default;
    NResourceMapper(NResourceMapper const&) = delete;
    NResourceMapper& operator=(NResourceMapper const&) = delete;
    ~NResourceMapper();

    // Allocates. Maps every resource item by its "id" (letter case ignored).
    void Open(NLargeResourceLibrary& library);
    // The window stream of the named file, valid until the next Get,
    // ReleaseResource, Open or Clear. Raises "Resource \"{0}\" does not exist."
    // (0); the previous loader is gone in any case.
    NStream& Get(NStringT<60> const& name);
    void ReleaseResource();
    void Clear();

    NLargeResourceLibrary* library = nullptr;
    NHashMapBaseT<NHashMapItemT<NStaticListItemC<NStringT<60>>, NPointerListItem<NXmlItem>, 0>> names;
    NLargeResourceLibraryLoader* currentLoader = nullptr;
    NXmlItem* currentItem = nullptr;
};
