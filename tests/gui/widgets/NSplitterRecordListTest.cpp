// Bulk append of splitter row and column records: capacity rule and references
// that follow each copy rather than the record it was made from.
#include <gtest/gtest.h>

#include "base/core/NListT.h"
#include "gui/widgets/NSplitter.h"

namespace
{
using RecordList = NListT<NSplitter::RowCol, NItemType::Value, 0, 0>;

// The weight goes into the record itself and the pointer is aimed at it, so a copy that took the
// pointer over unchanged would refer to its source.
NSplitter::RowCol Record(double weight, int minimal)
{
    NSplitter::RowCol r;
    r.size.value = weight;
    r.size.pointer = &r.size.value;
    r.minimalSize = minimal;
    r.resizable = 0;
    return r;
}
} // namespace

struct AppendCase
{
    int before;
    int added;
    // The smallest power of two that holds before + added: 2 + 3 = 5 gives 8, 0 + 3 gives 4, and 4
    // + 4 fills 8 exactly.
    int capacity;
};

class NSplitterRecordAppend : public ::testing::TestWithParam<AppendCase>
{
};

TEST_P(NSplitterRecordAppend, CopiesReferToTheirOwnValues)
{
    RecordList list;
    for (int i = 0; i < GetParam().before; ++i)
        list.Add(Record(1.0, 1));
    NSplitter::RowCol const given = Record(2.5, 7);
    list.AddMultiple(GetParam().added, given);
    ASSERT_EQ(list.GetCount(), GetParam().before + GetParam().added);
    EXPECT_EQ(list.GetCapacity(), GetParam().capacity);
    // Only the appended records are checked; the earlier ones have weight 1.0, so 2.5 cannot come
    // from them.
    for (int i = GetParam().before; i < list.GetCount(); ++i)
    {
        EXPECT_EQ(list[i].size.value, 2.5);
        EXPECT_EQ(list[i].size.pointer, &list[i].size.value);
        EXPECT_EQ(list[i].size.Get(), 2.5);
        EXPECT_EQ(list[i].minimalSize, 7);
        EXPECT_EQ(list[i].resizable, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Splitter, NSplitterRecordAppend,
                         ::testing::Values(AppendCase{2, 3, 8}, AppendCase{0, 1, 1}, AppendCase{0, 2, 2},
                                           AppendCase{0, 3, 4}, AppendCase{4, 4, 8}));

TEST(NSplitterRecordAppend, BoundReferenceIsKeptAndCapacityNeverShrinks)
{
    RecordList list;
    // Two records alone would need a capacity of 2, so 16 afterwards shows that appending keeps
    // the larger block.
    list.AllocateSpecific(16);
    double outside = 9.0;
    NSplitter::RowCol bound;
    // This pointer leads outside the record, so a copy must keep it and not turn to its own value.
    bound.size.pointer = &outside;
    list.AddMultiple(2, bound);
    EXPECT_EQ(list.GetCapacity(), 16);
    EXPECT_EQ(list[0].size.pointer, &outside);
    EXPECT_EQ(list[1].size.pointer, &outside);
    list.AddMultiple(0, bound);
    EXPECT_EQ(list.GetCount(), 2);
}
