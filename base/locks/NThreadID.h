#pragma once

#include <atomic>
#include <cstdint>

// Identifier of the calling thread: small, non-zero, never reused while the
// process lives. Kept in thread-local storage so asking costs no system call.
inline uint32_t NCurrentThreadID() noexcept
{
    static std::atomic<uint32_t> next{1};
    // Initial-exec: in a dynamically loaded library the first touch from a thread would
    // otherwise allocate its TLS, and that thread may be an audio thread trying a lock.
    __attribute__((tls_model("initial-exec"))) static thread_local uint32_t id = 0;
    if (id == 0) [[unlikely]]
    {
        uint32_t v = next.fetch_add(1, std::memory_order_relaxed);
        if (v == 0) // wrapped after four billion threads: 0 means none
            v = next.fetch_add(1, std::memory_order_relaxed);
        id = v;
    }
    return id;
}
