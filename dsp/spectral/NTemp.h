#pragma once

#include <cstdint>

#include "base/locks/NLock.h"

// Scratch memory lent per call from process-wide pools. A handle takes a buffer of at least
// the requested bytes and returns it to its pool when it goes out of scope. Five pools hold
// buffers of exactly 256·4^c bytes (c = 0..4, up to 64 KiB); requests above that go to one
// unlimited pool. Pools never shrink while the library is loaded.
class NTemp
{
public:
    struct NBufferRecord
    {
        NBufferRecord* previous = nullptr;
        NBufferRecord* next = nullptr;
        void* data = nullptr;
        int32_t sizeClass = 0; // 0..4, or -1 for the unlimited pool
        int32_t size = 0;      // usable bytes
    };

    // One pool: a LIFO free list under its own lock. Owns the records it lists.
    class NPipeline
    {
    public:
        NPipeline() = default;
        NPipeline(NPipeline const&) = delete;
        NPipeline& operator=(NPipeline const&) = delete;
        ~NPipeline();

        // Any thread; takes the lock, never allocates.
        void Push(NBufferRecord* record);
        // Frees every listed record and its data; any thread, takes the lock.
        void FreeAll();
        // Any thread; introspection for tests and benchmarks.
        int32_t GetCount();

        NBufferRecord* head = nullptr;
        NBufferRecord* tail = nullptr;
        int32_t count = 0;
        NLock lock;
    };

    static constexpr int kClassCount = 5;
    static constexpr int kLargestClassBytes = 65536;

    static NPipeline Pipelines[kClassCount];
    static NPipeline PipelineUnlimited;

    // Any thread. Allocates only when the pool has no fitting buffer (never after Reserve for
    // the same sizes). Throws NException "Out of memory." and leaves the pool unchanged when
    // the system allocator fails.
    explicit NTemp(int bytes) : record(GetBuffer(bytes)) {}
    // Any thread; returns the buffer to its pool. Never allocates.
    ~NTemp() { ReturnBuffer(record); }
    NTemp(NTemp const&) = delete;
    NTemp& operator=(NTemp const&) = delete;

    void* GetData() const { return record ? record->data : nullptr; }
    int GetSize() const { return record ? record->size : 0; }
    template <typename T>
    T* Get() const
    {
        return static_cast<T*>(GetData());
    }

    // Any thread: a record with at least bytes usable bytes (exactly the class size up to
    // 64 KiB). May allocate; throws NException "Out of memory." on allocator failure.
    static NBufferRecord* GetBuffer(int bytes);
    // Any thread; null is ignored. Never allocates.
    static void ReturnBuffer(NBufferRecord* record);
    // Set-up (main thread): makes sure count requests of bytes each can be served at the same
    // time without allocating, so block processing that asks for them never allocates.
    // Throws NException "Out of memory." on allocator failure.
    static void Reserve(int bytes, int count = 1);
    // Module teardown: frees every record in all six pools, each under its own lock.
    static void Close();

    // Size class of a request up to 64 KiB (zero and negative counts give class 0).
    static int GetSizeClass(int bytes);

private:
    NBufferRecord* record;
};
