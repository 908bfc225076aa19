#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/core/NAtomicBitSet.h"

namespace
{
std::vector<int> Walk(NAtomicBitSet& set)
{
    std::vector<int> seen;
    set.ForEach([&](int i) { seen.push_back(i); });
    return seen;
}

TEST(NAtomicBitSetTest, MarksAreCountedAndWalkedInOrder)
{
    NAtomicBitSet set;
    EXPECT_TRUE(Walk(set).empty()) << "an empty set walks nothing";
    set.Resize(200);
    EXPECT_EQ(set.GetSize(), 200);
    // Word edges and duplicates; indices outside the set are ignored.
    for (int i : {199, 0, 64, 63, 127, 64, -1, 200, 5000})
        set.Mark(i);
    EXPECT_EQ(set.GetMarkedCount(), 5);
    EXPECT_EQ(Walk(set), (std::vector<int>{0, 63, 64, 127, 199}));
    EXPECT_TRUE(set.IsMarked(63));
    EXPECT_FALSE(set.IsMarked(62));
    EXPECT_FALSE(set.IsMarked(200));
    set.Unmark(63);
    set.Unmark(63);
    set.Unmark(62);
    EXPECT_EQ(set.GetMarkedCount(), 4);
    EXPECT_EQ(Walk(set), (std::vector<int>{0, 64, 127, 199}));
    // Growing keeps the marks; shrinking to fewer words drops those beyond.
    set.Resize(300);
    set.Mark(299);
    EXPECT_EQ(Walk(set), (std::vector<int>{0, 64, 127, 199, 299}));
    set.Resize(100);
    EXPECT_EQ(set.GetMarkedCount(), 2);
    EXPECT_EQ(Walk(set), (std::vector<int>{0, 64}));
}

// Marks made during a walk: above the current index in the same walk, at or
// below it in the next one; unmarking the current one ends its visits.
TEST(NAtomicBitSetTest, MarksDuringAWalk)
{
    NAtomicBitSet set;
    set.Resize(130);
    set.Mark(10);
    set.Mark(70);
    std::vector<int> seen;
    set.ForEach([&](int i) {
        seen.push_back(i);
        if (i == 10)
        {
            set.Mark(5);
            set.Mark(11);
            set.Mark(129);
        }
        if (i == 70)
            set.Unmark(70);
    });
    EXPECT_EQ(seen, (std::vector<int>{10, 11, 70, 129}));
    EXPECT_EQ(Walk(set), (std::vector<int>{5, 10, 11, 129}));
}

// Marks from another thread while the reader walks and unmarks: the count
// stays the number of marked indices, and a mark made after the reader's
// last walk is still there.
TEST(NAtomicBitSetTest, MarksFromAnotherThreadKeepTheCount)
{
    NAtomicBitSet set;
    set.Resize(256);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int round = 0; round < 2000; ++round)
            for (int i = 0; i < 256; i += 3)
                set.Mark(i);
        done = true;
    });
    while (!done.load())
        set.ForEach([&](int i) { set.Unmark(i); });
    writer.join();
    std::vector<int> const left = Walk(set);
    EXPECT_EQ(set.GetMarkedCount(), int(left.size()));
    for (int i : left)
        EXPECT_EQ(i % 3, 0) << i;
    set.Mark(254);
    EXPECT_TRUE(set.IsMarked(254));
    EXPECT_EQ(set.GetMarkedCount(), int(left.size()) + 1);
}
} // namespace
