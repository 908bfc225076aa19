/*
 * Exercises the static buffer pools behind NTemp, both through the scoped handle and through
 * GetBuffer and ReturnBuffer directly. Requests up to 65536 bytes come from fixed size classes in
 * Pipelines, larger ones from PipelineUnlimited, and a returned buffer waits in its pool for the
 * next request. That state outlives a test, so the fixture closes the pools on both sides of each
 * one, and the expected counts rely on that empty start.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <set>

#include "tests/support/NCountingAllocator.h"
#include "base/core/NException.h"
#include "dsp/spectral/NTemp.h"


namespace
{

class NTempTest : public ::testing::Test
{
protected:
    void SetUp() override { NTemp::Close(); }
    void TearDown() override { NTemp::Close(); }
};

TEST_F(NTempTest, SizeClassesFollowTheRequest)
{
    struct Case { int bytes; int sizeClass; int size; };
    // Class k holds 256 * 4^k bytes, so 1025 skips 1024 and lands in class 2 with 4096. Above
    // 65536 there is no class and the size stays as requested; the -1 is a filler that the check
    // below skips.
    const Case cases[] = {{-5, 0, 256}, {0, 0, 256}, {1, 0, 256}, {2, 0, 256}, {256, 0, 256}, {257, 1, 1024},
                          {1024, 1, 1024}, {1025, 2, 4096}, {4097, 3, 16384}, {16385, 4, 65536},
                          {65536, 4, 65536}, {65537, -1, 65537}};
    for (auto const& c : cases)
    {
        NTemp t(c.bytes);
        ASSERT_NE(t.GetData(), nullptr);
        EXPECT_EQ(t.GetSize(), c.size) << c.bytes;
        if (c.bytes <= 65536)
        {
            EXPECT_EQ(NTemp::GetSizeClass(c.bytes), c.sizeClass) << c.bytes;
        }
    }
}

TEST_F(NTempTest, PoolsAreLastInFirstOut)
{
    void* a;
    void* b;
    {
        NTemp first(100), second(100);
        a = first.GetData();
        b = second.GetData();
        EXPECT_NE(a, b);
    } // second is returned first, then first
    NTemp again(100);
    EXPECT_EQ(again.GetData(), a);
    // Two buffers came back and one is out again, which leaves one waiting.
    EXPECT_EQ(NTemp::Pipelines[0].GetCount(), 1);
}

TEST_F(NTempTest, LargePoolTakesFirstFitOrGrowsTheLargest)
{
    NTemp::NBufferRecord* big = NTemp::GetBuffer(100000);
    NTemp::NBufferRecord* small = NTemp::GetBuffer(80000);
    // List order 100000, 80000: return the smaller first so the larger ends at the head.
    NTemp::ReturnBuffer(small);
    NTemp::ReturnBuffer(big);
    NTemp::NBufferRecord* fit = NTemp::GetBuffer(90000);
    EXPECT_EQ(fit, big);
    NTemp::ReturnBuffer(fit);
    // No waiting record holds 120000 bytes, so the 100000 one is enlarged and keeps its record
    // address; the pool still ends with two records.
    NTemp::NBufferRecord* grown = NTemp::GetBuffer(120000);
    EXPECT_EQ(grown, big);
    EXPECT_EQ(grown->size, 120000);
    NTemp::ReturnBuffer(grown);
    EXPECT_EQ(NTemp::PipelineUnlimited.GetCount(), 2);
}

TEST_F(NTempTest, EmptyHandleReturnIsIgnored)
{
    NTemp::ReturnBuffer(nullptr);
    EXPECT_EQ(NTemp::Pipelines[0].GetCount(), 0);
}

// Fault pinned: allocator failure used to go unchecked; now it raises and the pool stays.
TEST_F(NTempTest, AllocatorFailureThrowsAndLeavesPoolUnchanged)
{
    NTemp::Reserve(100000, 1);
    NTemp::Reserve(100, 1);
    const int small = NTemp::Pipelines[0].GetCount();
    const int large = NTemp::PipelineUnlimited.GetCount();
    struct Case { char const* name; int firstBytes, secondBytes; };
    // The first case holds the only reserved small record, so the next request must allocate. The
    // second holds nothing, and 200000 exceeds the reserved 100000, so that record would have to
    // grow.
    for (auto const& c : {Case{"class record", 100, 100}, Case{"grow largest", 200000, 200000}})
    {
        NTemp::NBufferRecord* held = c.firstBytes <= 65536 ? NTemp::GetBuffer(c.firstBytes) : nullptr;
        {
            zntest::AllocationScope counting;
            zntest::InjectAllocationFailures(2);
            EXPECT_THROW(NTemp::GetBuffer(c.secondBytes), NException) << c.name;
        }
        NTemp::ReturnBuffer(held);
    }
    EXPECT_EQ(NTemp::Pipelines[0].GetCount(), small);
    EXPECT_EQ(NTemp::PipelineUnlimited.GetCount(), large);
    EXPECT_EQ(NTemp::PipelineUnlimited.head->size, 100000);
}

// Fault pinned: the first block of a size used to allocate; Reserve in set-up prevents it.
TEST_F(NTempTest, SteadyStateBlocksAllocateNothingAfterReserve)
{
    const int sizes[] = {4 * 32, 4 * 4096, 4 * 16384, 4 * 100000};
    // Two per size, because a and b are alive together in each block.
    for (int bytes : sizes)
        NTemp::Reserve(bytes, 2);
    zntest::AllocationScope counting;
    for (int block = 0; block < 100; ++block)
        for (int bytes : sizes)
        {
            NTemp a(bytes), b(bytes);
            static_cast<float*>(a.GetData())[0] = 1.0f;
            static_cast<float*>(b.GetData())[bytes / 4 - 1] = 2.0f;
        }
    EXPECT_EQ(counting.Count(), 0);
}

TEST_F(NTempTest, WithoutReserveTheFirstUseAllocates)
{
    zntest::AllocationScope counting;
    { NTemp t(4 * 100000); }
    EXPECT_GT(counting.Count(), 0);
}

} // namespace
