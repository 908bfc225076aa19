#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "base/core/NLockerT.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "system/module/NGlobals.h"
#include "system/resource_libraries/NLargeResourceLibrary.h"
#include "system/resource_libraries/NLargeResourceLibraryCompileTask.h"
#include "system/resource_libraries/NResourceLibraryIO.h"
#include "base/streams/NHashStream.h"
#include "base/streams/NZLibStream.h"
#include "base/locks/NLock.h"

namespace
{
constexpr long long kChunk = 65536;
// Tasks are queued in batches once more than this many wait, which bounds the
// source files held open at once.
constexpr size_t kBatch = 64;
constexpr int kCompilePriority = 2;

void CopyInChunks(NStream& from, NStream& to)
{
    std::unique_ptr<unsigned char[]> chunk(new unsigned char[kChunk]);
    for (long long n; (n = from.Read(chunk.get(), kChunk)) > 0;)
        to.Write(chunk.get(), n);
}

// A reader's decoder takes 2.5 bytes per byte of the block size the stream
// names, whatever the file holds: every file gets bzip2's smallest block
// (100,000 bytes), which packs within 1 % of one block for the whole file and
// keeps a reader's decoder near 250 KB instead of 1.5 MB for the 570 KB banks.
// NBZIPStream takes a quality of 1..100 in tens per level.
constexpr int kBZip2Quality = 11;

[[noreturn]] void ThrowCancelled()
{
    throw NException(NStringT<60>(), NStringT<60>("Resource library compilation was cancelled."), 0);
}
} // namespace

// ---- compile task ----

NLargeResourceLibraryCompileTask::NLargeResourceLibraryCompileTask(NXmlItem& item_, NStream* source_, int32_t flags_,
                                                                   NStream& output_, NLock& outputLock_,
                                                                   long long start_) noexcept
    : item(&item_), source(source_), flags(flags_), output(&output_), outputLock(&outputLock_), start(start_)
{
}

NLargeResourceLibraryCompileTask::~NLargeResourceLibraryCompileTask()
{
    delete source;
}

void NLargeResourceLibraryCompileTask::Compress(NStream& from, NStream& target, int32_t flags)
{
    if ((flags & NLargeResourceLibrary::kBZip2) != 0)
    {
        NBZIPStream bzip2;
        bzip2.Reset(&target, 1, kBZip2Quality);
        CopyInChunks(from, bzip2);
        bzip2.Finalize();
    }
    else
    {
        NZLibStream zlib;
        zlib.scramble = (flags & NLargeResourceLibrary::kScramble) != 0 ? 1 : 0;
        zlib.Reset(&target, 1, 100);
        CopyInChunks(from, zlib);
        zlib.Finalize();
    }
}

void NLargeResourceLibraryCompileTask::Append(NXmlItem& item, NStream& fileBytes, long long fileSize,
                                              NStream& output, long long start)
{
    const long long position = output.GetPosition();
    CopyInChunks(fileBytes, output);
    item.SetAttribute(NStringAndHashT<24>(NLargeResourceLibrary::AttributeFileStart),
                      NVariant(int64_t(position - start)));
    item.SetAttribute(NStringAndHashT<24>(NLargeResourceLibrary::AttributeFileSize), NVariant(int64_t(fileSize)));
}

void NLargeResourceLibraryCompileTask::ProcessTask()
{
    try
    {
        Compress(*source, compressed, flags);
        compressed.Seek(0, NStream::FromBeginning);
        {
            NLockerT<1> lock(outputLock, true, 0);
            Append(*item, compressed, source->GetSize(), *output, start);
        }
        written = true;
    }
    catch (NException const& e)
    {
        error = std::make_unique<NException>(e);
    }
    catch (std::bad_alloc const&)
    {
        error = std::make_unique<NException>(NStringT<60>(), NStringT<60>("Out of memory."), 0);
    }
    delete source;
    source = nullptr;
    compressed.Clear();
}

void NLargeResourceLibraryCompileTask::RaiseError() const
{
    if (error != nullptr)
        throw NException(*error);
    if (!written)
        ThrowCancelled();
}

// ---- compiler ----

namespace
{
using TaskList = std::vector<std::unique_ptr<NLargeResourceLibraryCompileTask>>;

// Queues the tasks from index first on and waits until each is idle again.
void RunBatch(NThreadPool& pool, TaskList& tasks, size_t first)
{
    size_t queued = first;
    try
    {
        for (; queued < tasks.size(); ++queued)
            pool.AddTask(*tasks[queued], kCompilePriority, 1);
    }
    catch (...)
    {
        for (size_t i = first; i < queued; ++i)
            tasks[i]->TaskWait(false);
        throw;
    }
    for (size_t i = first; i < tasks.size(); ++i)
        tasks[i]->TaskWait(false);
}

void CompileOnPool(NStringT<60> const& folder, NXmlItem& root, NStream& out,
                   NLargeResourceLibrary::NItemResolver& resolver, int flags, long long start)
{
    NThreadPool& pool = NGetGlobals().threadPool;
    pool.Initialize(-1);
    NLock outputLock;
    TaskList tasks;
    size_t firstWaiting = 0;
    try
    {
        NXmlItem::IteratorRecursive walk(root);
        ++walk;  // the root itself is not a file
        while (++walk)
        {
            NStream* const source = resolver.IsFile(folder, *walk.GetCurrent());
            if (source == nullptr)
                continue;
            tasks.push_back(
                std::make_unique<NLargeResourceLibraryCompileTask>(*walk.GetCurrent(), source, flags, out, outputLock,
                                                                   start));
            if (tasks.size() - firstWaiting > kBatch)
            {
                RunBatch(pool, tasks, firstWaiting);
                firstWaiting = tasks.size();
            }
        }
        RunBatch(pool, tasks, firstWaiting);
        firstWaiting = tasks.size();
    }
    catch (...)
    {
        // Tasks refer to the output, the lock and their items: none may be
        // left queued or running when they go. Those not yet queued never run.
        for (size_t i = 0; i < firstWaiting; ++i)
            tasks[i]->TaskWait(false);
        throw;
    }
    for (auto const& task : tasks)
        task->RaiseError();
}

void CompileInOrder(NStringT<60> const& folder, NXmlItem& root, NStream& out,
                    NLargeResourceLibrary::NItemResolver& resolver, int flags, long long start)
{
    NXmlItem::IteratorRecursive walk(root);
    ++walk;  // the root itself is not a file
    while (++walk)
    {
        std::unique_ptr<NStream> source(resolver.IsFile(folder, *walk.GetCurrent()));
        if (source == nullptr)
            continue;
        const long long position = out.GetPosition();
        if ((flags & NLargeResourceLibrary::kCompressFiles) != 0)
            NLargeResourceLibraryCompileTask::Compress(*source, out, flags);
        else
            CopyInChunks(*source, out);
        NXmlItem& item = *walk.GetCurrent();
        item.SetAttribute(NStringAndHashT<24>(NLargeResourceLibrary::AttributeFileStart),
                          NVariant(int64_t(position - start)));
        item.SetAttribute(NStringAndHashT<24>(NLargeResourceLibrary::AttributeFileSize),
                          NVariant(int64_t(source->GetSize())));
    }
}
} // namespace

void NLargeResourceLibrary::Compile(NStringT<60> const& folder, NXmlItem& root, NStream& out,
                                    NItemResolver& resolver, int flags)
{
    const long long start = out.GetPosition();
    if ((flags & kCompressFiles) != 0 && (flags & kNoThreadPool) == 0)
        CompileOnPool(folder, root, out, resolver, flags, start);
    else
        CompileInOrder(folder, root, out, resolver, flags, start);
    WriteTail(root, out, flags);
}

void NLargeResourceLibrary::WriteTail(NXmlItem& root, NStream& out, int flags)
{
    NMemoryStream nbx;
    root.SaveNBX(nbx, 1);
    nbx.Seek(0, NStream::FromBeginning);

    // Stored form first: a definition too large to be read back is refused
    // before anything of it reaches the output.
    NMemoryStream packed;
    NMemoryStream* stored = &nbx;
    if ((flags & kCompressDefinition) != 0)
    {
        NLargeResourceLibraryCompileTask::Compress(nbx, packed, flags);
        stored = &packed;
    }
    const long long definitionSize = stored->GetSize();
    if (definitionSize > kMaxDefinitionSize)
        throw NException(NStringT<60>(),
                         NStringT<60>::Format("Invalid large resource library format (incorrect definition size {0}).")
                             .arg(definitionSize),
                         0);
    out.Write(stored->GetData(), definitionSize);

    NMD5Stream md5;
    md5.Write(nbx.GetData(), nbx.GetSize());
    md5.Finalize();
    md5.WriteHash(out);
    NRLibWriteInt64(out, definitionSize);
    NRLibWriteInt32(out, flags);
}
