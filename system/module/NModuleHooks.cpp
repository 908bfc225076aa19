/*
 * Keeps a fixed table of hook pairs and runs them as modules are created and destroyed.
 * Registration takes a slot, fills it and then counts it as ready; the runners go by that ready
 * count.
 */
#include "system/module/NModuleHooks.h"

#include <atomic>

namespace
{
struct HookPair
{
    std::atomic<NModuleHook> created{nullptr};
    std::atomic<NModuleHook> destroyed{nullptr};
};

constexpr int kMaxHooks = 16;
// Constant-initialised, so registrations from other units' static
// initialisers always find it ready.
HookPair gHooks[kMaxHooks];
std::atomic<int> gHookCount{0};
std::atomic<int> gHooksReady{0};

// A throwing hook must not keep the others from running, and an exception leaving a noexcept
// function would end the process.
void Run(NModuleHook hook) noexcept
{
    if (hook == nullptr)
        return;
    try
    {
        hook();
    }
    catch (...)
    {
    }
}
} // namespace

bool NAddModuleHooks(NModuleHook onModuleCreated, NModuleHook onModuleDestroyed) noexcept
{
    int const slot = gHookCount.fetch_add(1);
    if (slot >= kMaxHooks)
        return true;
    gHooks[slot].created.store(onModuleCreated);
    gHooks[slot].destroyed.store(onModuleDestroyed);
    // Release pairs with the runners' acquire: a runner that sees this count also sees the two
    // stores above.
    gHooksReady.fetch_add(1, std::memory_order_release);
    return true;
}

void NRunModuleCreatedHooks() noexcept
{
    int const n = gHooksReady.load(std::memory_order_acquire);
    for (int i = 0; i < n && i < kMaxHooks; ++i)
        Run(gHooks[i].created.load());
}

void NRunModuleDestroyedHooks() noexcept
{
    int const n = gHooksReady.load(std::memory_order_acquire);
    // With three ready pairs the order is 2, 1, 0.
    for (int i = (n < kMaxHooks ? n : kMaxHooks) - 1; i >= 0; --i)
        Run(gHooks[i].destroyed.load());
}
