/*
 * Checks lists whose value is the index of an entry: choosing by ratio, by text and by steps,
 * restoring the default, and lists with one entry or none. An entry's own ratio is its index
 * divided by the count less one, so three entries sit at 0, 0.5 and 1. Later tests cover a list
 * that shows content items in place of its strings, and the menu entries of plain number ranges.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "params/values/NContent.h"
#include "params/values/NValueContentAndStringListT.h"
#include "params/values/NValueList.h"
#include "params/values/NValueNumber.h"
#include "tests/params/values/NValueTestSupport.h"

namespace
{
// Entry tables are 8-bit (Latin-1) texts.
char const* const kShapes[] = {"Sine", "Triangle", "\xC9" "cho"};

// The test framework builds a new fixture for each TEST_F, so a selection made in one test does
// not reach the next.
class ListFixture : public ::testing::Test
{
protected:
    // Starts on entry 1, "Triangle", leaving room to move both ways.
    NValueStaticStringList list{kShapes, 3, NTypeStorage<int, int>(1)};
};

TEST_F(ListFixture, RatioSelectsEntryWithTiesToEven)
{
    struct Row
    {
        char const* name;
        double ratio;
        int index;
    };
    // The expected indices agree with ratio * 3 - 0.5, rounded half to even and clamped to 0..2.
    // So 1/3 gives 0.5 and entry 0, 2/3 gives 1.5 and entry 2, and 0.6 gives 1.3 and entry 1.
    Row const rows[] = {
        {"zero", 0.0, 0}, {"third rounds half to even", 1.0 / 3.0, 0}, {"half", 0.5, 1},
        {"two thirds rounds half to even", 2.0 / 3.0, 2}, {"0.6", 0.6, 1}, {"one", 1.0, 2}, {"above one clamps", 1.7, 2},
        {"below zero clamps", -0.4, 0}, {"nan gives first", std::nan(""), 0},
    };
    for (Row const& row : rows)
        EXPECT_EQ(list.IndexOfRatio(row.ratio), row.index) << row.name;
    // The literal is in two pieces because the c of "cho" is a hex digit and would otherwise be
    // taken into the \x escape.
    EXPECT_EQ(Utf8(list.GetRatioText(1.0)), "\xC9" "cho") << "literal entry texts are handed out unchanged";
    EXPECT_TRUE(list.SetRatio(1.0));
    EXPECT_DOUBLE_EQ(list.GetRatio(), 1.0);
}

TEST_F(ListFixture, TextSelectsIgnoringCaseAndDiacritics)
{
    EXPECT_TRUE(list.SetText_(Chars("echo")));
    EXPECT_EQ(list.GetIndex(), 2);
    EXPECT_FALSE(list.SetText_(Chars("ECHO"))) << "already selected";

    // Cleared after the successful selection above, so the check below sees only what the unknown
    // text did.
    list.changed = false;
    EXPECT_FALSE(list.SetText_(Chars("Square")));
    EXPECT_EQ(list.GetIndex(), 2);
    EXPECT_FALSE(list.changed) << "unknown text changes nothing";

    EXPECT_DOUBLE_EQ(list.ParseRatioText(Chars("TRIANGLE")), 0.5);
    // An unknown text gives the same 0.0 as the first entry, so the ratio alone does not tell the
    // two apart.
    EXPECT_DOUBLE_EQ(list.ParseRatioText(Chars("Square")), 0.0);
}

TEST_F(ListFixture, StepsStopAtTheEndsAndRaiseTheFlag)
{
    struct Row
    {
        char const* name;
        int start;
        int amount;
        int index;
    };
    // A longer list, so quarter-delta steps are visible.
    static char const* const kLong[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    // Four units of delta make one entry: 8 moves two, -9 / 4 = -2.25 moves two back, and 3
    // already moves one. From entry 6, 40 would move ten and stops at 7, the last.
    Row const wheel[] = {{"3 moves one", 4, 3, 5}, {"8 moves two", 4, 8, 6}, {"-9 moves two back", 4, -9, 2},
                         {"0 stays", 4, 0, 4},     {"past the end", 6, 40, 7}};
    for (Row const& row : wheel)
    {
        NValueStaticStringList l(kLong, 8, NTypeStorage<int, int>(row.start));
        l.Increase(row.amount);
        EXPECT_EQ(l.GetIndex(), row.index) << row.name;
    }

    list.changed = false;
    EXPECT_TRUE(list.UpDown(5, 0));
    EXPECT_EQ(list.GetIndex(), 2);
    list.changed = false;
    // The return value tells whether the index moved, which is separate from the flag checked
    // next.
    EXPECT_FALSE(list.UpDown(1, 0));
    EXPECT_TRUE(list.changed) << "a step that cannot move still raises the flag";
    EXPECT_TRUE(list.UpDown(-10, 0));
    EXPECT_EQ(list.GetIndex(), 0);
}

TEST(ValueList, EmptyAndSingleEntryListsHaveDefinedRatios)
{
    // The stored index 3 has no entry; EnsureRange brings it to 0, and the text is empty as there
    // is no entry 0 either.
    NValueStaticStringList empty(nullptr, 0, NTypeStorage<int, int>(3));
    empty.EnsureRange();
    EXPECT_EQ(empty.GetIndex(), 0);
    EXPECT_EQ(Utf8(empty.GetText_()), "");
    EXPECT_EQ(empty.GetRatio(), 0.0);

    static char const* const kOne[] = {"Only"};
    NValueStaticStringList one(kOne, 1, NTypeStorage<int, int>(0));
    // A one-entry list used to divide 0 by 0 here.
    EXPECT_EQ(one.GetRatio(), 0.0);
    EXPECT_EQ(one.ParseRatioText(Chars("only")), 0.0);
    EXPECT_EQ(Utf8(one.GetRatioText(0.8)), "Only");
}

TEST(ValueList, BoundStorageAndDefault)
{
    // Passing the address binds the list to this variable instead of a number of its own, so the
    // variable must outlive the list.
    int owned = 2;
    NValueStaticStringList list(kShapes, 3, NTypeStorage<int, int>(&owned));
    list.defaultIndex = 1;
    EXPECT_FALSE(list.IsDefault());
    list.SetDefault();
    EXPECT_EQ(owned, 1) << "the owner's variable is the selection";
    EXPECT_TRUE(list.IsDefault());
    EXPECT_EQ(Utf8(list.GetAvailableValueContent(2).GetText()), "\xC9" "cho") << "literal entry texts are handed out unchanged";
    EXPECT_EQ(list.GetAvailableValueContent(2).GetFlags().GetValue(), 24);
}

TEST(ValueList, ContentListPicksItemsByRatio)
{
    NValueContentAndStringListT<NValueStaticStringList> list(kShapes, 3, NTypeStorage<int, int>(0));
    EXPECT_EQ(Utf8(list.GetContent().GetText()), "") << "no content items yet";
    // Items belong to entries by the order in which they are added: the second one answers for
    // index 1, so ratio 0.5 gives its text and not "Triangle".
    list.AddContent(NContent(Chars("~"), NSet<char>(24)));
    list.AddContent(NContent(Chars("/\\"), NSet<char>(24)));
    list.AddContent(NContent(Chars("))"), NSet<char>(24)));
    EXPECT_EQ(Utf8(list.GetRatioText(0.5)), "/\\");
    EXPECT_EQ(Utf8(list.GetRatioContent(1.0).GetText()), "))");
    EXPECT_EQ(Utf8(list.GetAvailableValueContent(0).GetText()), "~");
}

TEST(ValueMenu, NumericMenusOfFewerThanTwoEntriesUseRatioZero)
{
    NValueNumber<int, int, 1, 0> single(NTypeStorage<int, int>(5), 5, 5);
    // Stops the test if it fails, since the next line relies on there being exactly one entry.
    ASSERT_EQ(single.GetAvailableValueCount(), 1);
    EXPECT_EQ(Utf8(single.GetAvailableValueContent(0).GetText()), Utf8(single.GetRatioText(0.0)));

    NValueNumber<int, int, 1, 0> five(NTypeStorage<int, int>(0), 0, 4);
    // Entry 3 of 0..4 lies at ratio 3 / 4, which is the number 3.
    EXPECT_TRUE(five.SetAvailableValue(3));
    EXPECT_EQ(five.GetValue(), 3);
    EXPECT_EQ(Utf8(five.GetAvailableValueContent(4).GetText()), "4");
}
} // namespace
