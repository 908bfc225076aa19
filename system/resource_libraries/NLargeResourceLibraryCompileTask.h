#pragma once

#include <cstdint>
#include <memory>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "system/threads/NThreadPool.h"

class NLock;
class NXmlItem;

// Compresses one file of a large resource library on a pool worker and
// appends it to the output whole, under the output lock.
class NLargeResourceLibraryCompileTask : public NThreadPool::Task
{
public:
    // Takes ownership of source.
    NLargeResourceLibraryCompileTask(NXmlItem& item, NStream* source, int32_t flags, NStream& output,
                                     NLock& outputLock, long long start) noexcept;
    ~NLargeResourceLibraryCompileTask() override;

    // Worker thread; allocates the compressed copy. Any failure is kept in
    // error for the compiler to raise, never let out to the worker.
    void ProcessTask() override;

    // Calling thread, after the task is idle again. Raises the kept failure,
    // or "Resource library compilation was cancelled." (0) for a task that
    // never ran.
    void RaiseError() const;

    // Compresses source into target as one bzip2 or zlib stream (scrambled
    // with kScramble), quality 100, in 64 KiB chunks.
    static void Compress(NStream& source, NStream& target, int32_t flags);
    // Appends the file's bytes at the output's position and records
    // "filestart" (relative to start) and "filesize" on the item.
    static void Append(NXmlItem& item, NStream& fileBytes, long long fileSize, NStream& output, long long start);

    NXmlItem* item;
    NStream* source;
    NMemoryStream compressed;
    int32_t flags;
    NStream* output;
    NLock* outputLock;
    int64_t start;
    std::unique_ptr<NException> error;
    // Set when the file reached the output; a task dropped by the pool never runs.
    bool written = false;
};
