/*
 * Reads one stored file through a chain of streams: a bounded source (the mapped view or
 * storedBounds), a decompressor for the compressed kinds, then the window. Initialize begins with
 * Clear, so one loader can move on to another file.
 */
#include "system/resource_libraries/NLargeResourceLibraryLoader.h"

#include "system/resource_libraries/NResourceLibraryIO.h"

NLargeResourceLibraryLoader::~NLargeResourceLibraryLoader()
{
    Clear();
}

void NLargeResourceLibraryLoader::Clear()
{
    bzip2.Close();
    zlib.Close();
    window.Close();
    storedBounds.Close();
    NMemoryStream::Clear();
}

void NLargeResourceLibraryLoader::Initialize(unsigned char* mapped, NStream& sourceStream, long long start,
                                             long long length, long long limit, int kind, char scrambled)
{
    Clear();
    source = &sourceStream;
    fileStart = start;
    fileSize = length;
    // For a compressed kind, length is the plain size and may exceed the stored bytes, so only a
    // stored file is held to the limit. With start 900 and limit 1000, a stored length of 100
    // passes and 101 raises.
    if (start < 0 || length < 0 || start > limit || (kind == kStored && length > limit - start))
        NRLibThrowCorrupt();

    NStream* chain;
    if (mapped != nullptr)
    {
        Attach(mapped + start, limit - start);
        chain = this;
    }
    else
    {
        sourceStream.Seek(start, NStream::FromBeginning);
        storedBounds.Open(&sourceStream, limit - start, false, false);
        chain = &storedBounds;
    }

    NStream* plain = nullptr;
    switch (kind)
    {
    case kStored:
        plain = chain;
        break;
    case kBZip2:
        bzip2.Reset(chain, 0, 100);
        plain = &bzip2;
        break;
    case kZLib:
        zlib.scramble = scrambled != 0 ? 1 : 0;
        zlib.Reset(chain, 0, 100);
        plain = &zlib;
        break;
    default:
        break;
    }
    window.Open(plain, plain != nullptr ? length : 0, false, false);
}
