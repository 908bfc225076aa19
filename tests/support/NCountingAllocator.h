#pragma once

// The one counting allocator of every test executable. It replaces the global
// operator new/delete and, outside sanitizer builds, counts malloc, calloc and
// realloc too; outside an AllocationScope it behaves like the default.

#include <cstdint>

namespace zntest
{
// Counts every operator new (and C allocation) of any thread while alive;
// scopes do not nest.
class AllocationScope
{
public:
    AllocationScope() noexcept;
    ~AllocationScope();
    AllocationScope(AllocationScope const&) = delete;
    AllocationScope& operator=(AllocationScope const&) = delete;

    // Allocations since the scope began.
    int64_t Count() const noexcept;
    // Bytes those allocations asked for.
    int64_t Bytes() const noexcept;
};

// Inside an AllocationScope, the next n allocations fail (operator new throws
// std::bad_alloc, the nothrow forms return null). Reset when the scope ends.
void InjectAllocationFailures(int n) noexcept;
} // namespace zntest
