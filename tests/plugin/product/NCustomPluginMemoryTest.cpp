#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "base/events/NEvent.h"
#include "modules/registry/NModules.h"
#include "params/access/NMultiParameter.h"
#include "params/parameters/NParameter.h"
#include "plugin/core/NAudioPluginBase.h"
#include "plugin/product/NCustomPlugin.h"
#include "tests/plugin/product/NProductInstance.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NSanitizerBudget.h"

// The layouts the registry's size rests on: one entry per parameter and
// ancestor, one word per slot of the parameter-to-entry map.
static_assert(sizeof(NAudioPluginBase::NAutomationEntry) <= 88, "a registry entry grew");
static_assert(sizeof(NParameterEvent) <= 88, "a parameter event grew");
static_assert(sizeof(NParameter) <= 456, "the parameter base grew");
// A target's curve is made by the document that enables it, not held inline.
static_assert(sizeof(NParameterAccess) <= 2824, "a parameter access grew");
static_assert(sizeof(NMultiParameter) <= 4968, "a macro control grew");

namespace
{
using producttest::MakeDefaultProduct;
using producttest::ProductPtr;

// Bytes the C heap holds in use (glibc's arenas and mapped blocks).
int64_t HeapInUse()
{
    struct mallinfo2 const m = mallinfo2();
    return int64_t(m.uordblks) + int64_t(m.hblkhd);
}

class NCustomPluginMemoryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { NRegisterModules(); }
};
} // namespace

// One idle instance of the default product (the graph built, initialised and
// set up) holds at most this much heap, and asks for at most this much on the
// way; a second instance costs what the first did, so nothing is a one-off
// shared table counted twice. The bounds sit a little above what the product
// needs now: growth in the parameters, the registry or the macro controls
// fails here before it shows up in a host.
TEST_F(NCustomPluginMemoryTest, AnIdleInstanceStaysWithinItsHeapBudget)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    constexpr int64_t kMiB = 1024 * 1024;
    constexpr int64_t kLiveBudget = 50 * kMiB;
    constexpr int64_t kAskedBudget = 70 * kMiB;
    // The first instance also makes the process-wide tables.
    ProductPtr const warm = MakeDefaultProduct();
    int64_t live = 0;
    int64_t asked = 0;
    int64_t calls = 0;
    ProductPtr second;
    {
        int64_t const before = HeapInUse();
        zntest::AllocationScope scope;
        second = MakeDefaultProduct();
        asked = scope.Bytes();
        calls = scope.Count();
        live = HeapInUse() - before;
    }
    std::printf("idle instance: %.2f MiB live, %.2f MiB asked in %lld calls\n", double(live) / double(kMiB),
                double(asked) / double(kMiB), (long long)calls);
    EXPECT_GT(asked, 16 * kMiB) << "the count sees the instance at all";
    EXPECT_LE(asked, kAskedBudget);
    if (!zntest::kSanitized)
    {
        EXPECT_GT(live, 16 * kMiB);
        EXPECT_LE(live, kLiveBudget);
    }
    // Destroying it gives the heap back (within what the allocator keeps for itself).
    int64_t const beforeRelease = HeapInUse();
    second.reset();
    if (!zntest::kSanitized)
    {
        EXPECT_GE(beforeRelease - HeapInUse(), live - live / 8);
    }
}
