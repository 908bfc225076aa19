/*
 * Passes semicolon-separated item lists from a parameter's Info text into an order editor and
 * checks the names, colours, links and watched values that come out. The fixture puts two
 * parameters into one sibling list, and an item's *n picks the nth sibling counted from 1, so *2
 * means the second parameter. Each test sets Info before InitializeOrder, which parses it and
 * fills the editor.
 */
#include <gtest/gtest.h>

#include "gui/graphs/NOrder12Editor.h"
#include "params/access/NMultiParameter.h"
#include "tests/params/access/NAccessTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace
{

struct OrderFixture
{
    NTestAccessHost host;
    NMultiParameter mp{&host};
    NMultiParameter second{&host};
    NMultiParameter* list[2] = {&mp, &second};
    NOrder12Editor editor;

    OrderFixture()
    {
        // The list points at the fixture's own members, so the fixture must stay where it was
        // built.
        mp.siblings = second.siblings = list;
        mp.siblingCount = second.siblingCount = 2;
    }
};

TEST(NOrder12Editor, MacroControlFillsItsItems)
{
    OrderFixture f;
    // Blanks around Mid are trimmed, and the help text starts at the paragraph tag, which it
    // keeps.
    f.mp.Info = NStringT<60>("Low#ff0000*2; Mid*2 ;High*9<p>Help");
    ASSERT_TRUE(f.mp.InitializeOrder(f.editor));
    ASSERT_EQ(f.editor.GetItemCount(), 3);
    EXPECT_EQ(Utf8(f.editor.GetItem(0).name), "Low");
    EXPECT_EQ(f.editor.GetItem(0).colour.r, 255);
    EXPECT_EQ(f.editor.GetItem(0).colour.g, 0);
    EXPECT_EQ(f.editor.GetItem(0).link, &f.second.value);
    EXPECT_EQ(Utf8(f.editor.GetItem(1).name), "Mid");
    EXPECT_TRUE(f.editor.GetItem(2).hasLink);
    EXPECT_EQ(f.editor.GetItem(2).link, nullptr) << "no macro control 9";
    EXPECT_EQ(f.editor.GetWatchedCount(), 1) << "one linked value, watched once";
    EXPECT_EQ(Utf8(f.editor.GetHelpText()), "<p>Help");
    EXPECT_EQ(f.editor.GetValueReads(), 1);

    // An empty Info leaves the editor as it was.
    f.mp.Info = NStringT<60>();
    EXPECT_FALSE(f.mp.InitializeOrder(f.editor));
    EXPECT_EQ(f.editor.GetItemCount(), 3);
    EXPECT_EQ(f.editor.GetValueReads(), 1);
}

TEST(NOrder12Editor, HoldsTwelveItemsAtMost)
{
    OrderFixture f;
    // Fourteen items, a to n: the twelfth is l, and m and n are dropped.
    f.mp.Info = NStringT<60>("a;b;c;d;e;f;g;h;i;j;k;l;m;n");
    ASSERT_TRUE(f.mp.InitializeOrder(f.editor));
    ASSERT_EQ(f.editor.GetItemCount(), 12);
    EXPECT_EQ(Utf8(f.editor.GetItem(11).name), "l");

    // Fed directly, the editor still stops at twelve.
    f.editor.SetItemCount(13);
    for (int i = 0; i < 13; ++i)
        f.editor.AddOrderItem(NStringT<60>("x"), NStringT<60>(), false, nullptr);
    EXPECT_EQ(f.editor.GetItemCount(), NOrder12Editor::kMaxItems);
}

} // namespace
