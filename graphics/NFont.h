#pragma once

#include <atomic>

#include "system/module/NGlobalsOwned.h"
#include "system/module/NModuleHooks.h"

// Least stand-in of the font system until the graphics code defines it:
// counts the users of the font library. The globals' font cache owns
// processors and deletes them through the virtual destructor.
class NFontProcessor : public NGlobalsOwned
{
};

class NFont
{
public:
    // Any thread. Counts a user; the first initialises the font library.
    static void Init() noexcept { users.fetch_add(1, std::memory_order_acq_rel); }
    // Any thread. Counts a user down; the last releases the font library.
    static void Close() noexcept
    {
        int current = users.load(std::memory_order_acquire);
        while (current > 0 && !users.compare_exchange_weak(current, current - 1, std::memory_order_acq_rel))
        {
        }
    }
    static int GetUserCount() noexcept { return users.load(std::memory_order_acquire); }

private:
    static inline std::atomic<int> users{0};
};

// Every module counts as a user of the font library while it lives.
inline bool const NFontModuleHookRegistered = NAddModuleHooks(&NFont::Init, &NFont::Close);
