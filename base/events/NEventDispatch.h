#pragma once

#include <atomic>
#include <cstdint>

// Immediate dispatch reads handler snapshots without a lock. Each dispatch is
// counted in one of two slots; a thread that must know that no other thread
// still runs a handler it removed flips the phase and waits for the old
// slot to drain. Old snapshots are retired and freed only after such a wait.
namespace NEventDispatchDetail
{
inline std::atomic<uint32_t> phase{0};
inline std::atomic<int64_t> active[2]{};
// Dispatches of the calling thread per slot, so that a wait never waits for
// the thread's own (outer) dispatches. Initial-exec, so that a thread's first dispatch
// does not allocate the library's TLS.
__attribute__((tls_model("initial-exec"))) inline thread_local int32_t ownActive[2]{};
} // namespace NEventDispatchDetail

// A snapshot of an event's handlers: this header, then count entries.
// Immutable once published, except for the link to its replacement and the
// mark that its event is gone.
struct NEventSnapshotBase
{
    // Set when replaced; a running dispatch follows it to the newest list.
    std::atomic<NEventSnapshotBase*> replacement{nullptr};
    // Set on the newest snapshot when its event is destroyed.
    std::atomic<bool> isEventGone{false};
    uint32_t count = 0;

    NEventSnapshotBase* GetNewest() noexcept
    {
        NEventSnapshotBase* s = this;
        while (NEventSnapshotBase* r = s->replacement.load(std::memory_order_acquire))
            s = r;
        return s;
    }
};

// Precedes a snapshot on the heap: how a retired one waits and is freed.
// The snapshot an event keeps inline has none and is never retired.
struct NEventRetiredLink
{
    NEventRetiredLink* nextRetired = nullptr;
    void (*destroy)(NEventRetiredLink*) = nullptr;
};

// Counts one dispatch for its scope. Any thread, audio thread included:
// never blocks or allocates (a retry happens only while a phase flips).
class NEventDispatchGuard
{
public:
    NEventDispatchGuard() noexcept
    {
        using namespace NEventDispatchDetail;
        for (;;)
        {
            slot = phase.load(std::memory_order_seq_cst) & 1u;
            active[slot].fetch_add(1, std::memory_order_seq_cst);
            // Counted in a slot the current phase names: any later wait sees us.
            if ((phase.load(std::memory_order_seq_cst) & 1u) == slot)
                break;
            active[slot].fetch_sub(1, std::memory_order_release);
        }
        ++ownActive[slot];
    }
    ~NEventDispatchGuard()
    {
        using namespace NEventDispatchDetail;
        --ownActive[slot];
        active[slot].fetch_sub(1, std::memory_order_release);
    }
    NEventDispatchGuard(NEventDispatchGuard const&) = delete;
    NEventDispatchGuard& operator=(NEventDispatchGuard const&) = delete;

private:
    uint32_t slot;
};

// Any thread but the audio thread; blocks. Returns once every dispatch that
// other threads began before the call has ended. Must not be called while
// holding the event lock (a handler on another thread may be waiting for it).
void NEventWaitForDispatches();

// Any thread, under the event lock. Hands over a heap snapshot that is no
// longer published; it is freed at once when no dispatch runs anywhere, else
// later by NEventReclaimSnapshots.
void NEventRetireSnapshot(NEventRetiredLink* snapshot) noexcept;

// Any thread; no lock. Whether a thread other than the caller is inside a
// dispatch. When it is not, no other thread can still read a snapshot
// unpublished before the call; the caller's own dispatches sit inside handler
// calls and read nothing of a one-entry snapshot after them.
bool NEventIsOtherDispatchRunning() noexcept;

// Main thread (the heartbeat) or any thread not running a handler; blocks
// briefly. Frees retired snapshots once no dispatch can still read them.
void NEventReclaimSnapshots();
