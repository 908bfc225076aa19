/*
 * Checks a byte buffer that either owns its bytes or is attached to bytes of someone else, and
 * reads its public fields after each step to see which state it is in. Failing calls go through
 * ExpectInsideException, which also compares the message. The last test looks at the global pool
 * that NBuffer objects themselves come from.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/core/NBuffer.h"
#include "system/module/NGlobals.h"
#include "tests/base/core/NCoreTestUtil.h"

TEST(NBuffer, CopyAllocateAttachClear)
{
    NBuffer a;
    EXPECT_EQ(a.data, nullptr);
    std::memcpy(a.Allocate(5), "hello", 5);
    EXPECT_EQ(a.size, 5);
    a.Allocate(8); // keeps the prefix
    EXPECT_EQ(std::memcmp(a.data, "hello", 5), 0);
    // Shrinking keeps the start of the contents as well, here "he".
    a.Allocate(2);
    EXPECT_EQ(a.size, 2);
    EXPECT_EQ(std::memcmp(a.data, "he", 2), 0);

    NBuffer copy(a);
    EXPECT_NE(copy.data, a.data);
    EXPECT_EQ(copy.size, 2);
    EXPECT_EQ(copy.attached, 0);
    EXPECT_EQ(std::memcmp(copy.data, "he", 2), 0);

    NBuffer empty;
    NBuffer emptyCopy(empty);
    EXPECT_EQ(emptyCopy.data, nullptr);

    char outside[4] = {'w', 'x', 'y', 'z'};
    a.Attach(outside, 4);
    EXPECT_EQ(a.attached, 1);
    EXPECT_EQ(a.data, reinterpret_cast<uint8_t*>(outside));
    NBuffer attachedCopy(a); // copies of attached bytes own their copy
    EXPECT_EQ(attachedCopy.attached, 0);
    a.Clear(); // attached bytes are only forgotten
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.attached, 0);
    EXPECT_EQ(outside[0], 'w');
}

// The request for 3 bytes would fit in the 5 attached ones, yet the buffer must move to memory of
// its own, copying the prefix. Resizing in place would hand the allocator an array on the stack.
TEST(NBuffer, AllocateOnAttachedBytesNeverReallocatesThem)
{
    char outside[6] = "abcde";
    NBuffer b;
    b.Attach(outside, 5);
    b.Allocate(3);
    EXPECT_NE(b.data, reinterpret_cast<uint8_t*>(outside));
    EXPECT_EQ(b.attached, 0);
    EXPECT_EQ(std::memcmp(b.data, "abc", 3), 0);
    EXPECT_STREQ(outside, "abcde");
    ExpectInsideException([&] { b.Allocate(-1); }, "Invalid buffer size.");
}

TEST(NBuffer, GetStringLength)
{
    NBuffer b;
    // The bytes are a, b, 0, c, d, e, 0. Offset 0 therefore gives 2, offset 2 stands on a
    // terminator and gives 0, and offset 3 gives 3.
    std::memcpy(b.Allocate(7), "ab\0cde\0", 7);
    struct Case
    {
        char const* name;
        long long offset;
        long long length;
        char const* error;
    };
    Case const cases[] = {
        {"from start", 0, 2, nullptr},
        {"at terminator", 2, 0, nullptr},
        {"second text", 3, 3, nullptr},
        {"negative", -1, 0, "Invalid buffer GetStringLength call."},
        {"at size", 7, 0, "Invalid buffer GetStringLength call."},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.error)
            ExpectInsideException([&] { b.GetStringLength(c.offset); }, c.error);
        else
            EXPECT_EQ(b.GetStringLength(c.offset), c.length);
    }
    // With no zero among the 3 bytes, the search must stop at the size and raise instead of
    // reading on.
    NBuffer unterminated;
    std::memcpy(unterminated.Allocate(3), "abc", 3);
    ExpectInsideException([&] { unterminated.GetStringLength(0); },
                          "Not a terminated string for GetStringLength.");
}

TEST(NBuffer, EnsureAvailable)
{
    NBuffer b;
    b.Allocate(10);
    struct Case
    {
        char const* name;
        long long position, count;
        bool ok;
    };
    // With 10 bytes, an empty range at position 10 is valid, but 5 + 6 = 11 is not. In the
    // overflow case the sum would pass the largest 64-bit value, so a plain comparison of position
    // plus count cannot be relied on.
    Case const cases[] = {
        {"all", 0, 10, true},
        {"empty at end", 10, 0, true},
        {"one past", 5, 6, false},
        {"negative position", -1, 1, false},
        {"sum overflows", 1, 0x7fffffffffffffffLL, false},
        {"negative count", 2, -5, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.ok)
            EXPECT_NO_THROW(b.EnsureAvailable(c.position, c.count));
        else
            ExpectInsideException([&] { b.EnsureAvailable(c.position, c.count); }, "Data range not available.");
    }
}

TEST(NBuffer, ObjectsComeFromThePoolMostRecentFirst)
{
    auto& pool = NGetGlobals().bufferPool;
    NBuffer* first = new NBuffer;
    NBuffer* second = new NBuffer;
    EXPECT_EQ(second->data, nullptr);
    // Each delete puts the object at the head of the free list, so second, deleted last, comes
    // back first. The pool is global: another NBuffer made or deleted in between would upset these
    // address checks.
    delete first;
    delete second;
    EXPECT_EQ(pool.freeList, second);
    NBuffer* again = new NBuffer;
    EXPECT_EQ(again, second);
    NBuffer* next = new NBuffer;
    EXPECT_EQ(next, first);
    delete again;
    delete next;
}
