#pragma once

#include <cstdint>

// Reserved address ranges that take physical pages only when touched; the
// channel storage of audio buffers lives in them. Any thread; these make
// system calls, so never on the audio thread.

// The system page size; fetched once.
int64_t NGetPageSize() noexcept;
// A page-aligned, zero-filled range of bytes rounded up to whole pages;
// null for bytes < 1 or when the system refuses.
void* NVirtualReserve(long long bytes) noexcept;
// Lets the system reclaim the pages between the wanted and the current size
// (both rounded up to pages); they read as zeros when touched again. Growing
// changes nothing. The range stays reserved.
void NVirtualAlloc(void* range, long long currentBytes, long long wantedBytes) noexcept;
// Returns a range from NVirtualReserve; null does nothing.
void NVirtualFree(void* range, long long bytes) noexcept;
