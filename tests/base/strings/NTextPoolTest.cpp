#include <gtest/gtest.h>

#include <cstring>

#include "base/strings/NTextPool.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
// A text made anew each time, inline in a wide string.
NStringT<60> Made(char const* text)
{
    NStringT<60> made(text);
    made.PrepareToModifyAndResize(made.GetLength()); // owns its units from here
    return made;
}

bool Equals(NStringT<4> const& a, char const* b)
{
    int const n = int(std::strlen(b));
    if (a.GetLength() != n)
        return false;
    for (int i = 0; i < n; ++i)
    {
        if (a[i] != NChar(uint16_t(static_cast<unsigned char>(b[i]))))
            return false;
    }
    return true;
}

TEST(NTextPool, EqualTextsShareOneBlockAndAnEditedCopyLeavesTheOthers)
{
    NTextPool::Purge();
    size_t const before = NTextPool::GetCount();
    NStringT<60> const source = Made("Feedback 12");
    ASSERT_EQ(source.GetStorageKind(), NStringT<60>::kInline);
    NStringT<4> a = NTextPool::Intern(source);
    NStringT<4> b;
    {
        // Found again from another inline text: no heap call.
        NStringT<60> const again = Made("Feedback 12");
        zntest::AllocationScope scope;
        b = NTextPool::Intern(again);
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_EQ(NTextPool::GetCount(), before + 1);
    ASSERT_EQ(a.GetStorageKind(), NStringT<4>::kBlock);
    EXPECT_EQ(a.GetUnits(), b.GetUnits());
    EXPECT_EQ(a.GetReferenceCount(), 3) << "two holders and the pool";

    // Copy on write: the pool's reference keeps even a lone holder from editing in place.
    b << NStringT<60>(" edited");
    EXPECT_NE(a.GetUnits(), b.GetUnits());
    EXPECT_TRUE(Equals(a, "Feedback 12"));
    EXPECT_TRUE(Equals(b, "Feedback 12 edited"));
    EXPECT_EQ(a.GetReferenceCount(), 2);
    NStringT<4> const c = NTextPool::Intern(Made("Feedback 12"));
    EXPECT_EQ(c.GetUnits(), a.GetUnits());
}

TEST(NTextPool, LiteralAndShortTextsStayOutAndABlockIsAdopted)
{
    NTextPool::Purge();
    size_t const before = NTextPool::GetCount();
    NStringT<4> const literal = NTextPool::Intern(NStringT<60>("Dry/Wet mix of the filter"));
    EXPECT_EQ(literal.GetStorageKind(), NStringT<4>::kLiteral);
    NStringT<4> const shortText = NTextPool::Intern(Made("Q2"));
    EXPECT_EQ(shortText.GetStorageKind(), NStringT<4>::kInline);
    EXPECT_EQ(NTextPool::GetCount(), before);

    // A text already in a block is kept as it is, with no copy (the table
    // itself is made by the first text).
    NStringT<4> const first = NTextPool::Intern(Made("First pooled text"));
    NStringT<60> block = Made("A section name long enough for a block of its own, well past the inline room");
    ASSERT_EQ(block.GetStorageKind(), NStringT<60>::kBlock);
    zntest::AllocationScope scope;
    NStringT<4> const pooled = NTextPool::Intern(block);
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_EQ(pooled.GetUnits(), block.GetUnits());
    EXPECT_EQ(NTextPool::GetCount(), before + 2);
}

TEST(NTextPool, PurgeDropsTheTextsOnlyThePoolHolds)
{
    NTextPool::Purge();
    NStringT<4> kept = NTextPool::Intern(Made("Kept text"));
    NTextPool::Intern(Made("Dropped text"));
    size_t const count = NTextPool::GetCount();
    EXPECT_EQ(NTextPool::Purge(), 1u);
    EXPECT_EQ(NTextPool::GetCount(), count - 1);
    EXPECT_EQ(kept.GetReferenceCount(), 2);
    EXPECT_EQ(NTextPool::Intern(Made("Kept text")).GetUnits(), kept.GetUnits());
    kept = NStringT<4>();
    NTextPool::Purge();
    EXPECT_EQ(NTextPool::GetCount(), 0u) << "the last text takes the table with it";
}
} // namespace
