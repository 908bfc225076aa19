#include "plugin/core/NPluginWindowLayer.h"

#include <atomic>
#include <cstring>

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "system/module/NModule.h"

namespace
{
std::atomic<NPluginWindowLayer*> registeredLayer{nullptr};

// Initial-exec: a dynamically loaded library's TLS would otherwise be allocated on
// the first touch from each thread, and the first touch may be an audio block.
__attribute__((tls_model("initial-exec"))) thread_local int audioDepth = 0;

// Failures caught on audio threads wait here for the main pass. A slot is claimed by
// one writer (free -> writing), filled, then published (ready); the reader copies it
// out and frees it. Names longer than a slot are cut.
constexpr int kDeferredSlots = 16;
constexpr size_t kDeferredNameSize = 120;
enum : int
{
    kSlotFree,
    kSlotWriting,
    kSlotReady,
    kSlotReading
};
struct DeferredSlot
{
    std::atomic<int> state{kSlotFree};
    std::atomic<uint32_t> order{0};
    char name[kDeferredNameSize] = {};
};
DeferredSlot deferred[kDeferredSlots];
std::atomic<uint32_t> deferredOrder{0};
std::atomic<uint32_t> deferredDropped{0};

void Defer(char const* function) noexcept
{
    if (function == nullptr)
        function = "";
    for (DeferredSlot& slot : deferred)
    {
        int expected = kSlotFree;
        if (!slot.state.compare_exchange_strong(expected, kSlotWriting, std::memory_order_acquire))
            continue;
        size_t const n = strnlen(function, kDeferredNameSize - 1);
        std::memcpy(slot.name, function, n);
        slot.name[n] = 0;
        slot.order.store(deferredOrder.fetch_add(1, std::memory_order_relaxed), std::memory_order_relaxed);
        slot.state.store(kSlotReady, std::memory_order_release);
        return;
    }
    deferredDropped.fetch_add(1, std::memory_order_relaxed);
}

void ReportNow(NStringT<60> const& text)
{
    if (NPluginWindowLayer* layer = NPluginWindowLayer::Get())
        layer->ReportException(text);
    else
        NFATALEXCEPTION(text);
}
} // namespace

NAudioThreadScope::NAudioThreadScope() noexcept
{
    ++audioDepth;
}

NAudioThreadScope::~NAudioThreadScope()
{
    --audioDepth;
}

bool NOnAudioThread() noexcept
{
    return audioDepth > 0;
}

int NDeferredReportCount() noexcept
{
    int n = 0;
    for (DeferredSlot const& slot : deferred)
        n += slot.state.load(std::memory_order_acquire) == kSlotReady;
    return n + int(deferredDropped.load(std::memory_order_relaxed));
}

void NShowDeferredReports() noexcept
{
    if (NOnAudioThread())
        return;
    for (;;)
    {
        // Oldest first: the ready slot with the smallest order (wrap-safe difference).
        DeferredSlot* oldest = nullptr;
        for (DeferredSlot& slot : deferred)
            if (slot.state.load(std::memory_order_acquire) == kSlotReady &&
                (oldest == nullptr || int32_t(slot.order.load(std::memory_order_relaxed) -
                                              oldest->order.load(std::memory_order_relaxed)) < 0))
                oldest = &slot;
        if (oldest == nullptr)
            break;
        int expected = kSlotReady;
        if (!oldest->state.compare_exchange_strong(expected, kSlotReading, std::memory_order_acquire))
            continue;
        char name[kDeferredNameSize];
        std::memcpy(name, oldest->name, kDeferredNameSize);
        oldest->state.store(kSlotFree, std::memory_order_release);
        NReportSystemException(name);
    }
    if (uint32_t const dropped = deferredDropped.exchange(0, std::memory_order_relaxed))
    {
        try
        {
            NStringT<60> const more(NStringT<60>::Format("{0} more on the audio thread").arg((long long)dropped));
            ReportNow(NStringT<60>(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(more)));
        }
        catch (...)
        {
        }
    }
}

void NPluginWindowLayer::Register(NPluginWindowLayer* layer) noexcept
{
    registeredLayer.store(layer, std::memory_order_release);
}

NPluginWindowLayer* NPluginWindowLayer::Get() noexcept
{
    return registeredLayer.load(std::memory_order_acquire);
}

void NReportSystemException(char const* function) noexcept
{
    // Formatting and showing allocate and lock; an audio block must do neither.
    if (NOnAudioThread())
    {
        Defer(function);
        return;
    }
    try
    {
        ReportNow(NStringT<60>(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>(function))));
    }
    catch (...)
    {
    }
}

void NShowPluginError(NStringT<60> const& text) noexcept
{
    try
    {
        if (NPluginWindowLayer* layer = NPluginWindowLayer::Get())
            layer->ShowError(text);
        else
            NShowFatalError(text);
    }
    catch (...)
    {
    }
}
