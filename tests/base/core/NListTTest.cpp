/*
 * Exercises a list template whose storage is in one of three states: none, with a null pointer;
 * the room inside the list; or a heap block. Adding and deleting move items between these states,
 * so the tests compare capacity and address after each step and use element types that show
 * mistakes: counted objects, owned pointers and lists that point into themselves. Sorting, sorted
 * insertion and binary search follow, with checks on where equal items end up. Tracked keeps its
 * count in a static that its tests reset before use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NListT.h"
#include "tests/base/core/NCoreTestUtil.h"

namespace
{
// The list's pointer is compared with the address of its own room. A list whose bytes were moved
// without mending that pointer still names the old place and fails here too.
template <class L>
bool UsesInlineRoom(L const& list)
{
    return list.data == list.room.Get();
}

// Counts live objects so leaks and double destruction show.
struct Tracked
{
    // Both constructors raise it and the destructor lowers it. Assignment leaves it alone, which
    // is right because no object is born or dies.
    static inline int live = 0;
    int value;
    Tracked(int v = 0) : value(v) { ++live; }
    Tracked(Tracked const& o) : value(o.value) { ++live; }
    ~Tracked() { --live; }
    int Compare(Tracked const& o) const { return value - o.value; }
};

// order records the arrival, so items with equal keys can be told apart after sorting.
struct Keyed
{
    int key;
    int order;
};

} // namespace

TEST(NListT, StorageStatesWithOneInlineSlot)
{
    NStaticList<int, 1> list;
    EXPECT_EQ(list.capacity, 0);
    EXPECT_EQ(list.data, nullptr);

    // The first item uses the single inline slot, the second needs a heap block of 2, and the
    // third doubles that to 4.
    list.Add(10);
    EXPECT_EQ(list.capacity, 1);
    EXPECT_TRUE(UsesInlineRoom(list));

    list.Add(11);
    EXPECT_EQ(list.capacity, 2);
    EXPECT_FALSE(UsesInlineRoom(list));

    list.Add(12);
    EXPECT_EQ(list.capacity, 4);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list[0], 10);
    EXPECT_EQ(list[2], 12);
}

// Pins pointer, capacity and count as the whole of the list, 16 bytes with 8-byte pointers. A
// virtual method or an inline slot would break it.
TEST(NListT, FieldLayoutOfTheSampleList)
{
    using L = NListT<float, NItemType::Value, 1, 0>;
    EXPECT_EQ(offsetof(L, data), 0u);
    EXPECT_EQ(offsetof(L, capacity), sizeof(void*));
    EXPECT_EQ(offsetof(L, count), sizeof(void*) + 4);
    EXPECT_EQ(sizeof(L), sizeof(void*) + 8);
}

// Delete takes the index, a flag to keep a pointed-to object, and a flag to shrink. When
// shrinking, the capacity falls to the smallest power of two that holds the rest, so 3 items still
// need 4.
TEST(NListT, ShrinkOnDeleteFollowsTightCapacity)
{
    NStaticList<int, 2> list;
    for (int i = 0; i < 5; ++i)
        list.Add(i);
    EXPECT_EQ(list.capacity, 8);
    list.Delete(4, 0, 1); // 5 -> 4 items
    EXPECT_EQ(list.capacity, 4);
    list.Delete(0, 0, 1); // 4 -> 3
    EXPECT_EQ(list.capacity, 4);
    list.Delete(0, 0, 1); // 3 -> 2: back inside
    EXPECT_EQ(list.capacity, 2);
    EXPECT_TRUE(UsesInlineRoom(list));
    EXPECT_EQ(list[0], 2);
    EXPECT_EQ(list[1], 3);
    list.Delete(0, 0, 0);
    EXPECT_EQ(list.capacity, 2); // no shrink flag
}

TEST(NListT, NonPowerOfTwoCapacityIsReplacedOnGrowth)
{
    NStaticList<int, 0> list;
    // Takes exactly 5. The first four items ask for 1, 2, 4 and 4, which fit in it.
    list.AllocateSpecific(5);
    for (int i = 0; i < 4; ++i)
        list.Add(i);
    EXPECT_EQ(list.capacity, 5);
    list.Add(4); // growth target 8 exceeds 5 although a slot is free
    EXPECT_EQ(list.capacity, 8);
}

TEST(NListT, AllocateSpecificMovesBetweenInlineAndHeap)
{
    NStaticListC<std::string, 2> list;
    // Forty characters exceed the buffer inside a std::string in the common libraries, so each
    // item owns memory, and a wrong move between room and heap would lose it or free it twice.
    list.Add(std::string(40, 'a'));
    list.Add(std::string(40, 'b'));
    EXPECT_TRUE(UsesInlineRoom(list));
    list.AllocateSpecific(3);
    EXPECT_FALSE(UsesInlineRoom(list));
    EXPECT_EQ(list.capacity, 3);
    list.AllocateSpecific(2);
    EXPECT_TRUE(UsesInlineRoom(list));
    EXPECT_EQ(list[1], std::string(40, 'b'));
    // The second flag gives up the storage as well. The pointer becomes null and does not stay on
    // the inline room.
    list.Clear(0, 1);
    EXPECT_EQ(list.capacity, 0);
    EXPECT_EQ(list.data, nullptr);
}

TEST(NListT, AllocateUpAndAddMultiple)
{
    NListT<float, NItemType::Value, 1, 0> samples;
    // Reserves for five and rounds up to 8 without changing the count.
    samples.AllocateUp(5);
    EXPECT_EQ(samples.capacity, 8);
    EXPECT_EQ(samples.count, 0);
    samples.AllocateUp(3); // never shrinks
    EXPECT_EQ(samples.capacity, 8);
    // From an empty list to nine items, which takes the next power of two, 16. Zero and negative
    // counts below add nothing.
    samples.AddMultiple(9, 0.5f);
    EXPECT_EQ(samples.count, 9);
    EXPECT_EQ(samples.capacity, 16);
    EXPECT_EQ(samples[8], 0.5f);
    samples.AddMultiple(0, 1.0f);
    samples.AddMultiple(-3, 1.0f);
    EXPECT_EQ(samples.count, 9);
}

TEST(NListT, DeleteOutOfRangeRaisesAndChangesNothing)
{
    NStaticList<int, 4> list;
    list.Add(1);
    list.Add(2);
    // The nearest indexes outside 0 to 1. Index 2 lies within the four inline slots but not within
    // the count, and the count is what decides.
    for (int bad : {-1, 2})
    {
        ExpectInsideException([&] { list.Delete(bad, 0, 0); }, "Index out of range.");
        ExpectInsideException([&] { list.DeleteFast(bad, 0, 0); }, "Index out of range.");
    }
    EXPECT_EQ(list.count, 2);
}

TEST(NListT, DeleteRangeAndDeleteAllFromClip)
{
    // Both ends belong to the range, so 1 to 2 leaves 0, 3, 4. A last index past the end is
    // clipped, but a negative first one makes the call do nothing.
    struct Case
    {
        char const* name;
        int first, last;
        std::vector<int> expected;
    };
    Case const cases[] = {
        {"middle", 1, 2, {0, 3, 4}},
        {"last clipped", 3, 99, {0, 1, 2}},
        {"first negative", -1, 2, {0, 1, 2, 3, 4}},
        {"last below first", 3, 2, {0, 1, 2, 3, 4}},
        {"single", 0, 0, {1, 2, 3, 4}},
    };
    for (Case const& c : cases)
    {
        NStaticList<int, 0> list;
        for (int i = 0; i < 5; ++i)
            list.Add(i);
        list.DeleteRange(c.first, c.last, 0, 0);
        EXPECT_EQ(std::vector<int>(list.begin(), list.end()), c.expected) << c.name;
    }

    NStaticList<int, 0> list;
    for (int i = 0; i < 5; ++i)
        list.Add(i);
    list.DeleteAllFrom(6, 0);
    EXPECT_EQ(list.count, 5);
    list.DeleteAllFrom(3, 0);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.capacity, 4);
    // Unlike in DeleteRange, a negative start is taken as 0 here, so everything goes and the
    // storage with it.
    list.DeleteAllFrom(-3, 0);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.capacity, 0);
    EXPECT_EQ(list.data, nullptr);
}

TEST(NListT, ObjectsAreConstructedAndDestroyedOnce)
{
    Tracked::live = 0;
    {
        NStaticListC<Tracked, 2> list;
        for (int i = 0; i < 9; ++i)
            list.Add(Tracked(i));
        // The temporaries are gone by now, leaving one live object per item. The same sum is
        // followed below: two inserts make 11, two deletes 9, one more item 10, and a copy of the
        // list 20.
        EXPECT_EQ(Tracked::live, 9);
        list.Insert(-5, Tracked(100)); // clamped to 0
        list.Insert(99, Tracked(200)); // clamped to count
        EXPECT_EQ(list[0].value, 100);
        EXPECT_EQ(list[10].value, 200);
        list.Delete(0, 0, 1);
        // Before this the list is 0 to 8 followed by 200. The last item moves to index 0, which
        // costs one move but gives up the order.
        list.DeleteFast(0, 0, 0); // the last item fills the hole
        EXPECT_EQ(list[0].value, 200);
        EXPECT_EQ(Tracked::live, 9);
        list.Add(list[0]); // the source lives in the list while it grows
        EXPECT_EQ(list[list.count - 1].value, 200);
        NStaticListC<Tracked, 2> copy(list);
        EXPECT_EQ(Tracked::live, 20);
        // Assigning replaces the ten objects the copy already had, so the count stays at 20.
        copy = list;
        EXPECT_EQ(Tracked::live, 20);
        copy.Clear(0, 1);
        EXPECT_EQ(Tracked::live, 10);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(NListT, OwnedPointersFollowTheKeepFlag)
{
    Tracked::live = 0;
    {
        NList<Tracked, 8> list;
        for (int i = 0; i < 10; ++i)
            list.Add(new Tracked(i));
        // Must be read before the delete, as the slot is then taken by the next item. With the
        // keep flag the caller has to free the object.
        Tracked* kept = list[3];
        list.Delete(3, 1, 0); // keep: the object is not freed
        EXPECT_EQ(Tracked::live, 10);
        delete kept;
        list.Delete(0, 0, 1);
        EXPECT_EQ(Tracked::live, 8);
        EXPECT_EQ(list.capacity, 8);
        EXPECT_TRUE(UsesInlineRoom(list));

        NList<Tracked, 8> copy;
        copy = list; // deep copy: new objects
        EXPECT_EQ(Tracked::live, 16);
        EXPECT_NE(copy[0], list[0]);
        EXPECT_EQ(copy[0]->value, list[0]->value);

        // This list type holds pointers without owning them, so clearing it leaves the object to
        // the first list.
        NPointerList<Tracked, 0> borrowed;
        borrowed.Add(list[0]);
        borrowed.Clear(0, 1);
        EXPECT_EQ(Tracked::live, 16);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(NListT, OwnedSetCountMakesObjectsAndShrinksOnlyWhenAsked)
{
    Tracked::live = 0;
    {
        NList<Tracked, 0> list;
        // Growing creates an object for each new slot, so the pointers are not null. Lowering the
        // count later without the shrink flag is ignored.
        list.SetCount(5, 0);
        EXPECT_EQ(list.count, 5);
        EXPECT_EQ(list.capacity, 8);
        EXPECT_EQ(Tracked::live, 5);
        list.SetCount(2, 0); // no shrink flag: unchanged
        EXPECT_EQ(list.count, 5);
        list.SetCount(3, 1);
        EXPECT_EQ(list.count, 3);
        EXPECT_EQ(list.capacity, 4);
        EXPECT_EQ(Tracked::live, 3);
        list.DeleteAllFrom(0);
        EXPECT_EQ(list.capacity, 0);
        EXPECT_EQ(Tracked::live, 0);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(NListT, MoveToHandsOverStorage)
{
    NStaticList<int, 0> source, target;
    for (int i = 0; i < 3; ++i)
        source.Add(i);
    int* block = source.data;
    // An empty target takes over the heap block itself, so the address stays the same and nothing
    // is copied.
    source.MoveTo(target);
    EXPECT_EQ(target.data, block);
    EXPECT_EQ(target.count, 3);
    EXPECT_EQ(source.data, nullptr);
    EXPECT_EQ(source.capacity, 0);

    NStaticList<int, 0> more;
    more.Add(7);
    // The target already has items, so these go behind them, and the source is still left empty.
    more.MoveTo(target);
    EXPECT_EQ(std::vector<int>(target.begin(), target.end()), (std::vector<int>{0, 1, 2, 7}));
    EXPECT_EQ(more.count, 0);
}

TEST(NListT, NestedListsWithInlineRoomAreRepairedAfterMoves)
{
    NStaticListC<NStaticList<float, 2>, 1> outer;
    for (int i = 0; i < 5; ++i)
    {
        // Two items fit in the inner list's own room, so its pointer aims into the object itself.
        // When the outer list grows or moves it, that pointer has to be set again.
        NStaticList<float, 2> inner;
        inner.Add(float(i));
        inner.Add(float(i) + 0.5f);
        outer.Add(inner);
    }
    // The first values go from 0, 1, 2, 3, 4 to 2, 0, 1, 2, 3, 4. The swap then gives 2, 3, 1, 2,
    // 0, 4, and deleting index 2 leaves 2, 3, 2, 0, 4 for the sort.
    outer.Insert(0, outer[2]);
    outer.Swap(1, 4);
    outer.Delete(2, 0, 1);
    for (int i = 0; i < outer.count; ++i)
    {
        EXPECT_TRUE(UsesInlineRoom(outer[i])) << i;
        EXPECT_EQ(outer[i][1] - outer[i][0], 0.5f);
    }
    outer.MergeSort([](NStaticList<float, 2> const& a, NStaticList<float, 2> const& b) {
        return a[0] < b[0] ? -1 : (a[0] > b[0] ? 1 : 0);
    });
    for (int i = 0; i < outer.count; ++i)
    {
        // Checked again because sorting moves the inner lists once more.
        EXPECT_TRUE(UsesInlineRoom(outer[i])) << i;
        if (i > 0)
        {
            EXPECT_LE(outer[i - 1][0], outer[i][0]);
        }
    }
}

TEST(NListT, MergeSortIsStableAndMatchesStdStableSort)
{
    auto byKey = [](Keyed const& a, Keyed const& b) { return a.key - b.key; };
    // A fixed seed gives the same numbers in each run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (int n : {0, 1, 2, 3, 7, 8, 33, 1000, 30000}) // 30000 takes the heap scratch
    {
        NStaticList<Keyed, 0> list;
        std::vector<Keyed> expected;
        for (int i = 0; i < n; ++i)
        {
            // Keys run from 0 to 16, so with 33 items or more some must be equal, and order then
            // shows whether the sort kept them in sequence.
            Keyed k{int(random() % 17), i};
            list.Add(k);
            expected.push_back(k);
        }
        list.MergeSort(byKey);
        std::stable_sort(expected.begin(), expected.end(), [](Keyed a, Keyed b) { return a.key < b.key; });
        ASSERT_EQ(list.count, n);
        for (int i = 0; i < n; ++i)
        {
            ASSERT_EQ(list[i].key, expected[size_t(i)].key) << n;
            ASSERT_EQ(list[i].order, expected[size_t(i)].order) << n;
        }
    }
}

TEST(NListT, MergeSortKeepsOrderOfValuesWithinTolerance)
{
    // The tolerance comparison of extended doubles: greater only beyond 1e-10.
    auto tolerant = [](double const& a, double const& b) { return a - b > 1e-10 ? 1 : (b - a > 1e-10 ? -1 : 0); };
    NStaticList<double, 8> list;
    // The three values near 1 differ by at most 6e-11, so they count as equal and must keep their
    // falling input order; only 0.5 moves.
    for (double v : {1.0 + 3e-11, 1.0, 0.5, 1.0 - 3e-11})
        list.Add(v);
    list.MergeSort(tolerant);
    EXPECT_EQ(list[0], 0.5);
    EXPECT_EQ(list[1], 1.0 + 3e-11);
    EXPECT_EQ(list[2], 1.0);
    EXPECT_EQ(list[3], 1.0 - 3e-11);
}

TEST(NListT, InsertSortedPlacesEqualItems)
{
    auto byKey = [](Keyed const& a, Keyed const& b) { return a.key - b.key; };
    // Up to 7 items: before the equal ones.
    NStaticList<Keyed, 4> shortList;
    // Gives the keys 0, 5, 10, 30, 40. The next 5 goes before its equal, at index 1.
    for (int i = 0; i < 5; ++i)
        shortList.InsertSorted(Keyed{i == 2 ? 5 : i * 10, i}, byKey);
    EXPECT_EQ(shortList.InsertSorted(Keyed{5, 99}, byKey), 1);

    // Longer list whose last item equals the new one: appended after it.
    NStaticList<Keyed, 4> longList;
    for (int i = 0; i < 8; ++i)
        longList.Add(Keyed{i, i});
    EXPECT_EQ(longList.InsertSorted(Keyed{7, 99}, byKey), 8);
    EXPECT_EQ(longList.InsertSorted(Keyed{-1, 98}, byKey), 0);
    // The list now starts with -1, which moved key 3 from index 3 to index 4. The new item takes
    // that index.
    EXPECT_EQ(longList.InsertSorted(Keyed{3, 97}, byKey), 4); // equal item found by bisection

    // Random inserts keep the order.
    std::mt19937 random(99);
    // Here InsertSorted is called without a comparator, so the list orders the ints itself.
    NStaticList<int, 0> sorted;
    for (int i = 0; i < 500; ++i)
        sorted.InsertSorted(int(random() % 1000));
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
}

TEST(NAlgorithms, SearchesOverSortedInts)
{
    NStaticList<int, 0> list;
    for (int v : {10, 20, 30, 40, 50, 60})
        list.Add(v);
    auto cmp = [](int const& a, int const& b) { return a - b; };
    struct Case
    {
        char const* name;
        int key;
        // What each search gives: the exact index or -1; the place where the key would be
        // inserted; the nearest item below, or 0 when there is none; and the insert place that
        // goes behind an equal last item. For 35 they are -1, 3, 2 and 3; for 60 they are 5, 5, 5
        // and 6.
        int exact, bracketInsert, bracketBelow, forInsert;
    };
    Case const cases[] = {
        {"first", 10, 0, 0, 0, 0},
        {"inner", 40, 3, 3, 3, 3},
        {"last", 60, 5, 5, 5, 6},
        {"below all", 5, -1, 0, 0, 0},
        {"above all", 70, -1, 6, 5, 6},
        {"between", 35, -1, 3, 2, 3},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(NAlgorithms::BinarySearch<1>(list, 0, 5, cmp, c.key), c.exact) << c.name;
        EXPECT_EQ(NAlgorithms::BinarySearch<0>(list, 0, 5, cmp, c.key, char(1)), c.bracketInsert) << c.name;
        EXPECT_EQ(NAlgorithms::BinarySearch<0>(list, 0, 5, cmp, c.key, char(0)), c.bracketBelow) << c.name;
        EXPECT_EQ(NAlgorithms::BinarySearchForInsert(list, 0, 5, cmp, c.key), c.forInsert) << c.name;
    }
    EXPECT_EQ(NAlgorithms::BinarySearch<1>(list, 0, -1, cmp, 10), -1);
    // On an empty range this search returns -1, which is no insert position, while
    // BinarySearchForInsert returns 0 and can be used as an index directly.
    EXPECT_EQ(NAlgorithms::BinarySearch<0>(list, 0, -1, cmp, 10, char(1)), -1);
    EXPECT_EQ(NAlgorithms::BinarySearchForInsert(list, 0, -1, cmp, 10), 0);
}
