/*
 * Lends scratch buffers from process-wide free lists so that repeated requests reuse memory. A
 * request goes to the pool of its size class, or to the unlimited pool above the largest class,
 * and is allocated when that pool cannot serve it. A lent record belongs to no list until
 * ReturnBuffer pushes it back to the pool named by its sizeClass. Each pool has its own lock, held
 * while its list changes.
 */
#include "dsp/spectral/NTemp.h"

#include <new>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "system/module/NModuleHooks.h"

NTemp::NPipeline NTemp::Pipelines[NTemp::kClassCount];
NTemp::NPipeline NTemp::PipelineUnlimited;

namespace
{

[[noreturn]] void ThrowOutOfMemory()
{
    throw NException(NStringT<60>(""), NStringT<60>("Out of memory."), 0);
}

// 64-byte alignment so vector kernels may use aligned loads.
constexpr std::align_val_t kAlignment{64};

void* AllocateData(int bytes)
{
    // Requests at least one byte and reports failure as null, which callers turn into the
    // exception.
    return ::operator new(size_t(bytes > 0 ? bytes : 1), kAlignment, std::nothrow);
}

void FreeData(void* data)
{
    ::operator delete(data, kAlignment);
}

// Allocates record and data together or neither.
NTemp::NBufferRecord* NewRecord(int sizeClass, int bytes)
{
    auto* record = new (std::nothrow) NTemp::NBufferRecord;
    if (!record)
        return nullptr;
    void* data = AllocateData(bytes);
    if (!data)
    {
        delete record;
        return nullptr;
    }
    *record = NTemp::NBufferRecord{nullptr, nullptr, data, sizeClass, bytes};
    return record;
}

// The caller must hold the pool's lock, and the record must be listed in this very pool.
void Unlink(NTemp::NPipeline& pool, NTemp::NBufferRecord* record)
{
    if (record->previous) record->previous->next = record->next;
    else pool.head = record->next;
    if (record->next) record->next->previous = record->previous;
    else pool.tail = record->previous;
    record->previous = record->next = nullptr;
    --pool.count;
}

} // namespace

NTemp::NPipeline::~NPipeline()
{
    FreeAll();
}

// Overwrites both links, so the record must not be listed anywhere. Adding at the head makes the
// latest returned buffer the next one lent from a class pool.
void NTemp::NPipeline::Push(NBufferRecord* entry)
{
    NLockerT<1> guard(lock, true, 1);
    entry->previous = nullptr;
    entry->next = head;
    if (head) head->previous = entry;
    else tail = entry;
    head = entry;
    ++count;
}

// Frees listed records; buffers on loan are untouched and join the list again when returned.
void NTemp::NPipeline::FreeAll()
{
    NLockerT<1> guard(lock, true, 1);
    for (NBufferRecord* r = head; r;)
    {
        NBufferRecord* next = r->next;
        FreeData(r->data);
        delete r;
        r = next;
    }
    head = tail = nullptr;
    count = 0;
}

int32_t NTemp::NPipeline::GetCount()
{
    NLockerT<1> guard(lock, true, 1);
    return count;
}

int NTemp::GetSizeClass(int bytes)
{
    if (bytes <= 1)
        return 0;
    int log2p = 0;
    while ((1 << log2p) < bytes)
        ++log2p;
    // 256 bytes give log2p = 8 and class 0, 257 give 9 and class 1, 65536 give 16 and class 4.
    // 65537 would give class 5, beyond the pool array, so GetBuffer compares with the limit first.
    const int c = (log2p - 1 - 6) / 2;
    return c < 0 ? 0 : c;
}

NTemp::NBufferRecord* NTemp::GetBuffer(int bytes)
{
    if (bytes <= kLargestClassBytes)
    {
        const int c = GetSizeClass(bytes);
        NPipeline& pool = Pipelines[c];
        NLockerT<1> guard(pool.lock, true, 1);
        if (pool.head)
        {
            NBufferRecord* record = pool.head;
            Unlink(pool, record);
            return record;
        }
        NBufferRecord* record = NewRecord(c, 256 << (2 * c));
        if (!record)
            ThrowOutOfMemory();
        return record;
    }

    NPipeline& pool = PipelineUnlimited;
    NLockerT<1> guard(pool.lock, true, 1);
    if (!pool.head)
    {
        NBufferRecord* record = NewRecord(-1, bytes);
        if (!record)
            ThrowOutOfMemory();
        return record;
    }
    // Takes the first buffer that is large enough, otherwise enlarges the largest one. With 70000
    // and 100000 listed, a request for 90000 takes the second and one for 200000 reallocates it.
    // Old contents are not copied.
    NBufferRecord* largest = pool.head;
    for (NBufferRecord* r = pool.head; r; r = r->next)
    {
        if (r->size >= bytes)
        {
            Unlink(pool, r);
            return r;
        }
        if (r->size > largest->size)
            largest = r;
    }
    // Grow the largest; allocate first so a failure leaves it listed and intact.
    void* data = AllocateData(bytes);
    if (!data)
        ThrowOutOfMemory();
    FreeData(largest->data);
    largest->data = data;
    largest->size = bytes;
    Unlink(pool, largest);
    return largest;
}

void NTemp::ReturnBuffer(NBufferRecord* record)
{
    if (!record)
        return;
    NPipeline& pool = record->sizeClass < 0 ? PipelineUnlimited : Pipelines[record->sizeClass];
    pool.Push(record);
}

void NTemp::Reserve(int bytes, int count)
{
    // Taking count buffers at once and giving them back leaves count fitting buffers listed.
    std::vector<NBufferRecord*> taken;
    // Reserving first keeps push_back from throwing after GetBuffer has handed over a record,
    // which would then be lost.
    taken.reserve(size_t(count > 0 ? count : 0));
    try
    {
        for (int i = 0; i < count; ++i)
            taken.push_back(GetBuffer(bytes));
    }
    catch (...)
    {
        for (NBufferRecord* r : taken)
            ReturnBuffer(r);
        throw;
    }
    for (NBufferRecord* r : taken)
        ReturnBuffer(r);
}

void NTemp::Close()
{
    for (NPipeline& pool : Pipelines)
        pool.FreeAll();
    PipelineUnlimited.FreeAll();
}

namespace
{
// The pools are released with every module, as the module used to do itself.
bool const gTempCloseRegistered = NAddModuleHooks(nullptr, &NTemp::Close);
} // namespace
