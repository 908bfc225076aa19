#pragma once

#include <cstdint>

#include "base/streams/NMemoryStream.h"
#include "base/streams/NZLibStream.h"

// Reads one file of a large resource library. The loader's own memory stream
// is its view of the mapped bytes; the window yields the file's plain bytes,
// decompressing on the fly when the file is stored compressed.
//
// One thread at a time. Loaders over a mapping each have their own view and
// position; loaders over a stream share the stream's position.
class NLargeResourceLibraryLoader : public NMemoryStream
{
public:
    // Compression kinds of Initialize.
    enum Kind : int
    {
        kStored = 0,
        kZLib = 1,
        kBZip2 = 2,
    };

    NLargeResourceLibraryLoader() noexcept = default;
    ~NLargeResourceLibraryLoader() override;

    // Allocates the decompressor state. mapped: the library's first byte, or
    // null to read from source (sought to fileStart). The stored bytes may run
    // from fileStart up to limit (the end of the stored files) and never
    // beyond. Raises "Resource library file is corrupt." (0) when fileStart or
    // fileSize lies outside that range. An unknown kind leaves a window that
    // yields nothing.
    void Initialize(unsigned char* mapped, NStream& source, long long fileStart, long long fileSize,
                    long long limit, int kind, char scrambled);
    // Closes both decompressors, forgets the window's stream, releases the view.
    void Clear();

    // The file's plain bytes: exactly the file size, then the end.
    NSizeStream& GetWindow() noexcept { return window; }
    long long GetFileStart() const noexcept { return fileStart; }
    long long GetFileSize() const noexcept { return fileSize; }

private:
    NBZIPStream bzip2;
    NZLibStream zlib;
    NSizeStream window;
    NStream* source = nullptr;
    int64_t fileStart = 0;
    int64_t fileSize = 0;
    // Keeps a stream-read file's stored bytes before the library's end.
    NSizeStream storedBounds;
};
