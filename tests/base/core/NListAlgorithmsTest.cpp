// Ordering, boundary and capacity rules of the list instances the preset window,
// the caption bar and the help texts rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/core/NColor.h"
#include "base/core/NHashMapBaseT.h"
#include "base/core/NListT.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItemSort.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
// An axis-like item: a value and the order it arrived in.
struct Tick
{
    double value;
    // Tells items of equal value apart; the inserted item carries 99.
    int serial;
};
// Values closer than 1e-10 count as equal.
struct TolerantOrder
{
    // Equality under this order does not carry over: 0 equals 0.8e-10 and that equals 1.6e-10, yet
    // 0 and 1.6e-10 differ. The lists here keep their items 1 apart before the insert, so the
    // sorted order stays well defined.
    int operator()(Tick const& a, Tick const& b) const
    {
        double const d = a.value - b.value;
        return d > 1e-10 ? 1 : (d < -1e-10 ? -1 : 0);
    }
};
using TickList = NListT<Tick, NItemType::Value, 1, 0>;

// Value v ends up at index v - 1, which is how the expected indexes of the cases are read.
TickList Ticks(int n)
{
    TickList list;
    for (int i = 1; i <= n; ++i)
        list.Add(Tick{double(i), i});
    return list;
}
} // namespace

struct SortedInsertCase
{
    // Length of the list before the insert.
    int count;
    double value;
    int expectedIndex;
};

class NListSortedInsert : public ::testing::TestWithParam<SortedInsertCase>
{
};

TEST_P(NListSortedInsert, EqualValuesGoBeforeInShortListsAndAfterAtTheEndOfLongOnes)
{
    SortedInsertCase const c = GetParam();
    TickList list = Ticks(c.count);
    EXPECT_EQ(list.InsertSorted(Tick{c.value, 99}, TolerantOrder()), c.expectedIndex);
    ASSERT_EQ(list.GetCount(), c.count + 1);
    EXPECT_EQ(list[c.expectedIndex].serial, 99);
    // Neighbours may be out of order by the tolerance: 10.0 - 5e-11 is placed after 10.0 because
    // the two count as equal. A plain comparison would fail on that case.
    for (int i = 1; i < list.GetCount(); ++i)
        EXPECT_LE(list[i - 1].value, list[i].value + 1e-10);
}

// The list's length decides where equal items go. Up to seven items the new one goes before its
// equal, so 7.0 into seven gives index 6. From eight on, an item equal to the last is appended, so
// 10.0 into ten gives 10, while an equal item further in gives up its own index: 5.0 sits at 4 and
// the new one takes 4.
INSTANTIATE_TEST_SUITE_P(Axis, NListSortedInsert,
                         ::testing::Values(SortedInsertCase{3, 2.0, 1},            // before the equal item
                                           SortedInsertCase{3, 2.0 + 5e-11, 1},    // within tolerance: equal
                                           SortedInsertCase{3, 2.5, 2},            //
                                           SortedInsertCase{3, 4.0, 3},            // appended
                                           SortedInsertCase{0, 1.0, 0},            // empty list
                                           SortedInsertCase{10, 10.0, 10},         // after the equal last
                                           SortedInsertCase{10, 10.0 - 5e-11, 10}, // within tolerance of the last
                                           SortedInsertCase{10, 1.0, 0},           // equal first goes first
                                           SortedInsertCase{10, 0.5, 0},           //
                                           SortedInsertCase{10, 5.5, 5},           // halving search
                                           SortedInsertCase{10, 5.0, 4},           // equal middle: at its index
                                           SortedInsertCase{8, 7.5, 7},            // eight items: halving
                                           SortedInsertCase{7, 7.0, 6}));          // seven items: linear

TEST(NListAlgorithms, MapBucketTakesMiddleKeyBetweenItsNeighbours)
{
    NHashMapStringT<int, NItemType::Value> map;
    map.Initialize(1); // one bucket holds every key
    int a = 10, b = 30, m = 20;
    // Add returns the index inside the bucket. "gamma" takes 1 after "alpha", then "beta" takes 1
    // as well and moves "gamma" to 2.
    EXPECT_EQ(map.Add(NStringT<60>("alpha"), &a), 0);
    EXPECT_EQ(map.Add(NStringT<60>("gamma"), &b), 1);
    EXPECT_EQ(map.Add(NStringT<60>("beta"), &m), 1);
    auto const& bucket = map.buckets[0];
    using Map = decltype(map);
    EXPECT_EQ(
        NAlgorithms::BinarySearch<1>(bucket, 0, bucket.GetCount() - 1, Map::KeyComparator(), NStringT<60>("beta")), 1);
    // "delta" would belong between "beta" and "gamma". The exact search reports -1 for it and does
    // not give the place where it could be inserted.
    EXPECT_EQ(
        NAlgorithms::BinarySearch<1>(bucket, 0, bucket.GetCount() - 1, Map::KeyComparator(), NStringT<60>("delta")),
        -1);
    // A last index of -1 is what an empty bucket passes, so this range must give -1 as well.
    EXPECT_EQ(NAlgorithms::BinarySearch<1>(bucket, 0, -1, Map::KeyComparator(), NStringT<60>("beta")), -1);
    ASSERT_NE(map.Get(NStringT<60>("beta")), nullptr);
    EXPECT_EQ(*map.Get(NStringT<60>("beta")), 20);
}

TEST(NListAlgorithms, MapAddKeepsAnEqualKeyAndInsertsBeforeIt)
{
    NHashMapStringT<int, NItemType::Value> map;
    map.Initialize(1);
    int first = 1, second = 2;
    map.Add(NStringT<60>("k"), &first);
    // A second Add does not replace the first value. The bucket holds one item, so the rule for
    // short lists puts the new one before its equal, at index 0. The test leaves open which of the
    // two Get would return.
    EXPECT_EQ(map.Add(NStringT<60>("k"), &second), 0);
    EXPECT_EQ(map.GetCount(), 2);
}

namespace
{
std::vector<std::string> SortedChildren(std::vector<std::string> const& names)
{
    NXmlItem root;
    for (size_t i = 0; i < names.size(); ++i)
    {
        NXmlItem* c = new NXmlItem;
        c->name = Text(names[i]);
        // Keeps the input position with the item, so that equal names can be told apart after the
        // sort: the third of "b", "a", "b" is reported as "b2".
        c->SetAttribute("n", NVariant(Text(std::to_string(i))));
        c->parent = &root;
        root.children.Append(c);
    }
    root.children.BubbleSort(NXmlItemComparatorByName());
    std::vector<std::string> out;
    for (NXmlItem* c = root.children.first; c != nullptr; c = c->next)
        out.push_back(Narrow(c->name) + Narrow(c->GetAttribute("n", NStringT<60>())));
    // Walks the same items from the other end. A sort that mended next but not previous or last
    // would pass the forward walk and fail here.
    NXmlItem const* back = root.children.last;
    // Tests i before lowering it, so the unsigned index stops at zero without wrapping and an
    // empty list skips the loop.
    for (size_t i = out.size(); i-- > 0; back = back->previous)
    {
        // An ASSERT cannot be used in a function that returns a value, so the loop is left by hand
        // before a null pointer is read.
        EXPECT_NE(back, nullptr);
        if (back == nullptr)
            break;
        EXPECT_EQ(Narrow(back->name) + Narrow(back->GetAttribute("n", NStringT<60>())), out[i]);
    }
    return out;
}
} // namespace

TEST(NListAlgorithms, BubbleSortOfChildrenIsStableAndRelinksBothEnds)
{
    // The two "b" items keep their input order, 0 before 2.
    EXPECT_EQ(SortedChildren({"b", "a", "b"}), (std::vector<std::string>{"a1", "b0", "b2"}));
    // A full reversal, in which both the first and the last child change.
    EXPECT_EQ(SortedChildren({"c", "b", "a"}), (std::vector<std::string>{"a2", "b1", "c0"}));
    // By character code 'B' comes before 'a', so this result shows that the comparison ignores
    // case.
    EXPECT_EQ(SortedChildren({"B", "a"}), (std::vector<std::string>{"a1", "B0"}));
    EXPECT_EQ(SortedChildren({"a"}), (std::vector<std::string>{"a0"}));
    EXPECT_EQ(SortedChildren({}), (std::vector<std::string>{}));
}

struct HTMLCase
{
    char const* in;
    char const* out;
};

class NCutOffHTMLTags : public ::testing::TestWithParam<HTMLCase>
{
};

TEST_P(NCutOffHTMLTags, GivesThePlainText)
{
    NStringT<60> s = Text(GetParam().in);
    // Changes the string in place.
    s.CutOffHTMLTags();
    EXPECT_EQ(Narrow(s), GetParam().out);
}

// The steps depend on their order. Break tags become newlines before tags are removed, and
// entities are decoded after that; otherwise the brackets from "&lt;b&gt;" would be taken for a
// tag and vanish. In "a<b<c>d" the tag runs from the first "<" to the first ">", so "<b<c>" goes
// and "ad" is left.
INSTANTIATE_TEST_SUITE_P(Help, NCutOffHTMLTags,
                         ::testing::Values(HTMLCase{"one<br>two <b>bold</b> Tom &amp; Jerry&nbsp;end",
                                                    "one\ntwo bold Tom & Jerry end"},
                                           HTMLCase{"a<br />b<br/>c<br>d", "a\nb\nc\nd"}, //
                                           HTMLCase{"a<BR>b", "ab"},                      // exact text only
                                           HTMLCase{"x < y and more", "x < y and more"}, // lone "<" stays with its tail
                                           HTMLCase{"x > y", "x  y"},                    // stray ">" goes
                                           HTMLCase{"a > b < c", "a  b < c"},            //
                                           HTMLCase{"a<b<c>d", "ad"},                    // a tag ends at the first ">"
                                           HTMLCase{"<p>a</p><p>b", "ab"},               //
                                           HTMLCase{"&lt;b&gt;", "<b>"},                 // decoded brackets stay
                                           HTMLCase{"&unknown; &nbsp;", "&unknown;  "},  //
                                           HTMLCase{"plain text", "plain text"},         //
                                           HTMLCase{"", ""},                             //
                                           HTMLCase{"<>", ""}));

TEST(NListAlgorithms, KeysFoldCapitalsAndAnEmptyKeyHashesZero)
{
    NStringAndHashT<24> upper, lower, empty;
    // The stored text keeps its capital while the hash is taken from the folded form, so "Row1"
    // and "row1" give the same hash but different strings.
    upper.SetString(NStringT<60>::Format("Row{0}").arg(1LL));
    lower.SetString(NStringT<60>::Format("row{0}").arg(1LL));
    empty.SetString(NStringT<60>::Format(""));
    EXPECT_EQ(Narrow(upper.GetString()), "Row1");
    EXPECT_EQ(upper.GetHash(), lower.GetHash());
    EXPECT_EQ(upper.GetHash(), 0xc8fd49f6u); // computed independently in Python
    EXPECT_EQ(empty.GetHash(), 0u);
    // Setting a new text must also replace the hash kept from "Row1", hence the comparison with
    // one computed afresh.
    upper.SetString(NStringT<60>::Format("x"));
    EXPECT_EQ(Narrow(upper.GetString()), "x");
    EXPECT_EQ(upper.GetHash(), NStringAndHashT<24>::ComputeHash(NStringT<60>("x")));
}

struct TruncateCase
{
    // First index to delete, followed by the item count and the capacity expected afterwards.
    int from;
    int count;
    int capacity;
};

class NListDeleteAllFrom : public ::testing::TestWithParam<TruncateCase>
{
};

TEST_P(NListDeleteAllFrom, LeavesTheHeadWithItsTightCapacity)
{
    NListT<NStringT<60>, NItemType::Object, 0, 0> list;
    NStringT<60> shared = Text(std::string(80, 's'));
    for (int i = 0; i < 5; ++i)
        list.Add(shared);
    // The five items share the text of one string, so its reference count tells how many of them
    // were really destroyed: deleting from 2 must lower it by 3.
    int const before = shared.GetReferenceCount();
    list.DeleteAllFrom(GetParam().from);
    EXPECT_EQ(list.GetCount(), GetParam().count);
    EXPECT_EQ(list.GetCapacity(), GetParam().capacity);
    EXPECT_EQ(shared.GetReferenceCount(), before - (5 - GetParam().count));
    if (GetParam().capacity == 0)
    {
        EXPECT_EQ(list.data, nullptr);
    }
}

// Five items sit in a capacity of 8. Deleting leaves the smallest power of two that holds the
// rest, so 3 items get 4. Starting at or past the end deletes nothing and keeps 8, and a negative
// start empties the list just as 0 does.
INSTANTIATE_TEST_SUITE_P(BankNames, NListDeleteAllFrom,
                         ::testing::Values(TruncateCase{2, 2, 2}, TruncateCase{7, 5, 8}, TruncateCase{5, 5, 8},
                                           TruncateCase{3, 3, 4}, TruncateCase{1, 1, 1}, TruncateCase{0, 0, 0},
                                           TruncateCase{-1, 0, 0}));

TEST(NListAlgorithms, AllocateSpecificMovesInlineColoursToTheHeapAndBack)
{
    NStaticList<NColor, 4> corners;
    for (uint8_t i = 0; i < 4; ++i)
        corners.Add(NColor(i, uint8_t(i + 10), uint8_t(i + 20), 255));
    ASSERT_EQ(corners.GetCapacity(), 4);
    EXPECT_EQ(static_cast<void*>(corners.data), static_cast<void*>(corners.room.Get()));

    // Takes the number as it is: 6, not rounded up to 8. It is more than the four inline slots, so
    // the colours move to a heap block.
    corners.AllocateSpecific(6);
    EXPECT_EQ(corners.GetCapacity(), 6);
    EXPECT_NE(static_cast<void*>(corners.data), static_cast<void*>(corners.room.Get()));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(corners[i].g, i + 10);

    corners.count = 3; // the caller drops the last corner before narrowing
    // Three fit inside again, so the colours return to the inline room, but the capacity is the 3
    // asked for and not the 4 that the room could hold.
    corners.AllocateSpecific(3);
    EXPECT_EQ(corners.GetCapacity(), 3);
    EXPECT_EQ(static_cast<void*>(corners.data), static_cast<void*>(corners.room.Get()));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(corners[i].b, i + 20);

    corners.count = 0;
    // Capacity zero means a null pointer, even though the list still has its inline room.
    corners.AllocateSpecific(0);
    EXPECT_EQ(corners.GetCapacity(), 0);
    EXPECT_EQ(corners.data, nullptr);
}
