/*
 * Checks how NStringList stores its entries: where insertions land, how capacity follows the
 * count, and whether copies share text memory.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/core/NException.h"
#include "base/strings/NStringList.h"
#include "tests/system/files/FilesTestSupport.h"

using namespace filestest;
using Names = std::vector<std::string>;

namespace
{
// The list operations listings rely on: clamped insertion, checked deletion
// with tight shrinking, and copies that share their texts.
TEST(NStringListStorage, InsertClampsAndDeleteChecks)
{
    NStringList list;
    // Insert returns the index it really used: 5 in an empty list becomes 0, and 99 with three
    // entries becomes 3.
    EXPECT_EQ(list.Insert(5, NStringT<60>("c")), 0);
    EXPECT_EQ(list.Insert(-3, NStringT<60>("a")), 0);
    EXPECT_EQ(list.Insert(1, NStringT<60>("b")), 1);
    EXPECT_EQ(list.Insert(99, NStringT<60>("d")), 3);
    EXPECT_EQ(ToVector(list), (Names{"a", "b", "c", "d"}));
    EXPECT_EQ(list.GetCapacity(), 4);
    // The nearest invalid indexes on either side of 0 to 3; a refused delete must leave the list
    // intact for the steps below.
    for (int bad : {-1, 4})
    {
        try
        {
            list.Delete(bad);
            ADD_FAILURE() << "index " << bad << " accepted";
        }
        catch (NException const& e)
        {
            EXPECT_EQ(Utf8(e.message), "Index out of range.");
        }
    }
    list.Delete(1, 0, 1);
    list.Delete(0, 0, 1);
    EXPECT_EQ(ToVector(list), (Names{"c", "d"}));
    EXPECT_EQ(list.GetCapacity(), 2) << "counts below 3 shrink to exactly the count";
    list.Delete(0, 0, 1);
    list.Delete(0, 0, 1);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCapacity(), 0);
}

TEST(NStringListStorage, CopiesShareTheTexts)
{
    NStringList source;
    NStringT<60> const longText(Text(std::string(100, 'x')));
    for (int i = 0; i < 5; ++i)
        source.Add(longText);
    NStringList copy;
    // The old entry must vanish on assignment, or the count would be 6.
    copy.Add(NStringT<60>("old"));
    copy = source;
    EXPECT_EQ(copy.GetCount(), 5);
    EXPECT_EQ(copy.GetCapacity(), 8);
    // Equal addresses prove sharing; equal text alone would not.
    EXPECT_EQ(copy[4].GetUnits(), longText.GetUnits()) << "a shared copy, not a new text";
    NStringList one;
    one.Add(NStringT<60>("only"));
    // A single entry comes back without any separator.
    EXPECT_EQ(Utf8(one.GetString()), "only");
}
} // namespace
