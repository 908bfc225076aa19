/*
 * Covers exceptions, lock guards, two memory pools and tag sets. RecordingSync logs what a guard
 * calls, and Counted turns ownership into a number, so a leak or a wrong delete shows up as a
 * wrong count. That count is static, which is why each test using it sets it to 0 first. The pool
 * tests compare raw addresses to see where objects were placed and in what order they are reused.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "base/core/NArrayBase.h"
#include "base/core/NLockerT.h"
#include "base/core/NMemoryPoolT.h"
#include "base/core/NTagSet.h"
#include "base/strings/NStringFormatter.h"
#include "tests/base/core/NCoreTestUtil.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
// Records the calls a guard makes.
class RecordingSync final : public NSynchronizer
{
public:
    bool Enter(bool wait, int mode, bool noYield) override
    {
        // Logged before the result is returned, so a refused entry leaves its record too.
        calls.push_back({'E', wait, mode, noYield});
        return succeed;
    }
    void Exit(int mode) override { calls.push_back({'X', false, mode, false}); }

    struct Call
    {
        char what;
        bool wait;
        int mode;
        bool noYield;
    };
    std::vector<Call> calls;
    bool succeed = true;
};

// Copies are not counted, only default construction and destruction. The destructor overrides that
// of NTagObject, so deleting through a base pointer lowers the count as well.
struct Counted : NTagObject
{
    static inline int live = 0;
    Counted() { ++live; }
    ~Counted() override { --live; }
};
} // namespace

TEST(NException, CarriesTextsAndCode)
{
    NException e(NStringT<60>("file.xml"), NStringT<60>("Broken."), 256);
    NException copy(e);
    EXPECT_EQ(Narrow(copy.context), "file.xml");
    EXPECT_EQ(Narrow(copy.message), "Broken.");
    EXPECT_EQ(copy.code, 256);
}

TEST(NException, FormatterConstructorTakesTheFinishedText)
{
    NStringFormatter f(NStringT<60>("Value {0} of {1}"));
    // Arguments fill the placeholders in the order of the calls: "x" goes to {0} and 7 to {1}.
    f.arg(NStringT<60>("x")).arg(7LL);
    NException e(NStringT<60>(), f, 3);
    EXPECT_EQ(Narrow(e.message), "Value x of 7");
    EXPECT_EQ(e.code, 3);
}

TEST(NLockerT, NullGuardDoesNothing)
{
    // The inner braces end the guard's life inside the macro, so its destructor is covered by the
    // check as well.
    EXPECT_NO_THROW({ NLockerT<1> guard(static_cast<NSynchronizer*>(nullptr), false, 1); });
    NLockerT<0> guard(static_cast<NSynchronizer*>(nullptr), true, 0);
    EXPECT_EQ(guard.synchronizer, nullptr);
}

TEST(NLockerT, EntersAndExitsWithTheSameMode)
{
    for (int mode : {0, 1})
    {
        RecordingSync sync;
        {
            // The scope around the guard makes its destructor run before the calls are counted.
            NLockerT<1> guard(sync, true, mode);
            EXPECT_EQ(guard.synchronizer, &sync);
        }
        ASSERT_EQ(sync.calls.size(), 2u);
        EXPECT_EQ(sync.calls[0].what, 'E');
        EXPECT_TRUE(sync.calls[0].wait);
        EXPECT_EQ(sync.calls[0].mode, mode);
        EXPECT_FALSE(sync.calls[0].noYield);
        EXPECT_EQ(sync.calls[1].what, 'X');
        EXPECT_EQ(sync.calls[1].mode, mode);
    }
}

TEST(NLockerT, FailedEntryRaisesAndLeavesNothing)
{
    RecordingSync sync;
    sync.succeed = false;
    // The constructor throws, and C++ runs no destructor for an object that was never fully built,
    // so Exit cannot follow.
    ExpectInsideException([&] { NLockerT<0> guard(&sync, false, 1); }, "Could not acquire lock.");
    ASSERT_EQ(sync.calls.size(), 1u); // no Exit after the failed Enter
    EXPECT_FALSE(sync.calls[0].wait);
}

TEST(NMemoryPoolT, CarvesBlocksAndReusesNewestReturnFirst)
{
    struct Item
    {
        char bytes[40];
    };
    NMemoryPoolT<Item, (char)1, 4096> pool;
    void* first = pool.Alloc();
    unsigned char* block = pool.blocks;
    // Objects start 8 * 40 = 320 bytes into the block, and the block's first word links to the
    // block before it.
    EXPECT_EQ(static_cast<unsigned char*>(first), block + 8 * sizeof(Item));
    // Objects are carved while a whole one fits: (4096 - 320) / 40 = 94 per block.
    std::vector<void*> all{first};
    // One object is already taken, so the loop stops at 94. The last one ends at 320 + 94 * 40 =
    // 4080, and the 16 bytes left cannot hold another.
    for (int i = 1; i < 94; ++i)
        all.push_back(pool.Alloc());
    EXPECT_EQ(pool.blocks, block);
    EXPECT_LE(static_cast<unsigned char*>(all.back()) + sizeof(Item), block + 4096);
    void* fromNewBlock = pool.Alloc();
    EXPECT_NE(pool.blocks, block);
    EXPECT_EQ(*reinterpret_cast<unsigned char**>(pool.blocks), block); // chained
    EXPECT_EQ(static_cast<unsigned char*>(fromNewBlock), pool.blocks + 8 * sizeof(Item));

    // Freed objects form a stack: 3 is returned and then 7, so 7 is handed out first.
    pool.Free(all[3]);
    pool.Free(all[7]);
    EXPECT_EQ(pool.Alloc(), all[7]);
    EXPECT_EQ(pool.Alloc(), all[3]);
}

// A process-wide pool outlives no object and no object outlives it: a library
// unloaded after its last object went must leave nothing behind.
TEST(NSharedPoolT, ExistsExactlyWhileSomeObjectDoes)
{
    // The type is local to the test, which makes Pool a different instantiation from the one in
    // the next test.
    struct Item
    {
        char bytes[40];
    };
    using Pool = NSharedPoolT<Item, 4096>;
    EXPECT_FALSE(Pool::HoldsBlocks());
    // The second round shows that a pool which gave everything back can start again.
    for (int round = 0; round < 2; ++round)
    {
        // Three blocks' worth, freed neither in nor against allocation order.
        std::vector<void*> all;
        // 250 objects of 40 bytes take 10000 bytes, more than two blocks of 4096 can hold.
        for (int i = 0; i < 250; ++i)
            all.push_back(Pool::Alloc());
        EXPECT_EQ(Pool::Live(), 250u);
        std::set<void*> distinct(all.begin(), all.end());
        EXPECT_EQ(distinct.size(), all.size());
        // Even indices go in rising order, which leaves 125 objects and so keeps the pool in
        // being.
        for (size_t i = 0; i < all.size(); i += 2)
            Pool::Free(all[i]);
        EXPECT_EQ(Pool::Live(), 125u);
        EXPECT_TRUE(Pool::HoldsBlocks());
        // Odd indices go from 249 down. After index 1 the unsigned subtraction wraps to a huge
        // number, so the test against size() ends the loop.
        for (size_t i = all.size() - 1; i < all.size(); i -= 2)
            Pool::Free(all[i]);
        EXPECT_EQ(Pool::Live(), 0u);
        EXPECT_FALSE(Pool::HoldsBlocks()) << "round " << round;
    }
    // Freeing null must do nothing, and must not bring the pool into being either.
    Pool::Free(nullptr);
    EXPECT_FALSE(Pool::HoldsBlocks());
}

// Instances come and go while others live: the blocks a destroyed one filled
// go back to the system, and its neighbours' objects stay where they are.
TEST(NSharedPoolT, ABlockGoesBackWithTheLastObjectCarvedFromIt)
{
    struct Item
    {
        char bytes[40];
    };
    using Pool = NSharedPoolT<Item, 4096>;
    size_t const perBlock = Pool::PerBlock();
    ASSERT_GT(perBlock, 50u);
    // Clears the low 12 bits to get the start of the block, which works only if blocks are aligned
    // to 4096: 0x12345678 becomes 0x12345000.
    auto blockOf = [](void* p) { return reinterpret_cast<uintptr_t>(p) & ~uintptr_t(4095); };
    std::vector<void*> first, second;
    // Whole multiples of perBlock mean that no block holds objects of both owners, so 2 + 3 = 5
    // blocks.
    for (size_t i = 0; i < 2 * perBlock; ++i)
        first.push_back(Pool::Alloc());
    for (size_t i = 0; i < 3 * perBlock; ++i)
        second.push_back(Pool::Alloc());
    EXPECT_EQ(Pool::Blocks(), 5u);
    // Marks the first owner's objects, so that damage done while the second owner's are freed can
    // be seen at the end.
    for (void* p : first)
        *static_cast<Item*>(p) = Item{{'a'}};
    // A freed object is handed out again before the pool carves or makes a block.
    Pool::Free(second[perBlock + 7]);
    void* again = Pool::Alloc();
    EXPECT_EQ(again, second[perBlock + 7]);
    EXPECT_EQ(Pool::Blocks(), 5u);
    for (void* p : second)
        Pool::Free(p);
    EXPECT_EQ(Pool::Blocks(), 2u) << "the second owner's blocks stay held";
    EXPECT_EQ(Pool::Live(), 2 * perBlock);
    // Freeing all but one object of a block keeps it; the last one gives it back.
    std::set<uintptr_t> blocks;
    for (void* p : first)
        blocks.insert(blockOf(p));
    EXPECT_EQ(blocks.size(), 2u);
    // Stops one short: the object at perBlock - 1 stays and alone keeps its block alive.
    for (size_t i = 0; i + 1 < perBlock; ++i)
        Pool::Free(first[i]);
    EXPECT_EQ(Pool::Blocks(), 2u);
    // A block with room is used before a new one is made.
    void* refill = Pool::Alloc();
    // The other block is still full, so the only room is in the block just emptied down to one
    // object.
    EXPECT_EQ(blockOf(refill), blockOf(first[0]));
    Pool::Free(refill);
    Pool::Free(first[perBlock - 1]);
    EXPECT_EQ(Pool::Blocks(), 1u);
    for (size_t i = perBlock; i < first.size(); ++i)
    {
        // The mark is read before the object is freed, as its memory belongs to the pool
        // afterwards.
        EXPECT_EQ(static_cast<Item*>(first[i])->bytes[0], 'a');
        Pool::Free(first[i]);
    }
    EXPECT_FALSE(Pool::HoldsBlocks());
    EXPECT_EQ(Pool::Live(), 0u);
}

TEST(NTagSet, DestructionDeletesOnlyOwnedObjects)
{
    Counted::live = 0;
    Counted borrowed;
    {
        NTagSet<8> tags;
        for (auto const& s : tags.slots)
            EXPECT_EQ(s.tag, -1);
        tags.slots[0] = {0x44573357, 2, {new Counted}};
        // The second field tells ownership: an object stored with 2 is deleted with the set, one
        // stored with 1 is left alone. The third slot shows that an owned null is accepted.
        tags.slots[1] = {1, 1, {&borrowed}};
        tags.slots[2] = {2, 2, {nullptr}};
        EXPECT_EQ(Counted::live, 2);
    }
    EXPECT_EQ(Counted::live, 1);
}

TEST(NTagSet, OnDemandSetIsMadeOnceByTheFirstGetAndDeletesItsObjects)
{
    Counted::live = 0;
    {
        NTagSetOnDemandT<8> tags;
        EXPECT_EQ(sizeof(tags), sizeof(void*)) << "nothing inline";
        EXPECT_EQ(tags.Find(), nullptr);
        int64_t bytes = 0;
        {
            // The scope spans just the first Get. The new Counted is allocated inside it as well,
            // so the byte count can only be checked as a lower bound.
            zntest::AllocationScope scope;
            tags.Get().slots[3] = {7, 2, {new Counted}};
            bytes = scope.Bytes();
        }
        EXPECT_GE(bytes, int64_t(sizeof(NTagSet<8>))) << "the set is made by the first Get";
        ASSERT_NE(tags.Find(), nullptr);
        EXPECT_EQ(&tags.Get(), tags.Find()) << "made once";
        EXPECT_EQ(tags.Find()->slots[3].tag, 7);
        EXPECT_EQ(tags.Find()->slots[0].tag, -1);
        EXPECT_EQ(Counted::live, 1);
    }
    EXPECT_EQ(Counted::live, 0);
}

TEST(NTagSet, PlainValuesKeepOneSlotPerTagAndAFullSetRefusesANewTag)
{
    Counted::live = 0;
    NTagSet<3> tags;
    // An absent tag yields the second argument, or 0 when none is given.
    EXPECT_EQ(tags.GetValue(5), 0);
    EXPECT_EQ(tags.GetValue(5, -1), -1);
    ASSERT_TRUE(tags.SetValue(5, 10));
    ASSERT_TRUE(tags.SetValue(6, 20));
    // A slot freed before the tag's own slot must not take a second copy of the tag.
    tags.slots[0].tag = -1;
    // Tag 5 went to slot 0 and tag 6 to slot 1. With slot 0 free again, SetValue must look for the
    // tag in all slots before it takes a free one, or tag 6 would exist twice.
    ASSERT_TRUE(tags.SetValue(6, 21));
    EXPECT_EQ(tags.GetValue(6), 21);
    EXPECT_EQ(tags.slots[0].tag, -1);
    // An owned object under the tag is deleted when a plain value replaces it.
    tags.slots[0] = {7, 2, {new Counted}};
    ASSERT_TRUE(tags.SetValue(7, 30));
    EXPECT_EQ(Counted::live, 0);
    EXPECT_EQ(tags.GetValue(7), 30);
    // Tags 7 and 6 hold the first two slots, so 9 takes the third and the set is full.
    ASSERT_TRUE(tags.SetValue(9, 40)) << "the last free slot";
    EXPECT_FALSE(tags.SetValue(8, 1)) << "no free slot";
    EXPECT_EQ(tags.GetValue(9), 40);
    // The fallback of -2 comes back, so the refused call stored nothing.
    EXPECT_EQ(tags.GetValue(8, -2), -2);
}

TEST(NArrayBase, FixedArrayIndexing)
{
    NArray<int, 32, 0> a{};
    // Index 31 is the last valid one of the 32 elements.
    a[31] = 5;
    EXPECT_EQ(a.GetCount(), 32);
    EXPECT_EQ(a[31], 5);
}
