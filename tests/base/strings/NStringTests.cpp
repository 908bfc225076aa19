/*
 * Checks a string template at widths 4, 24 and 60, and the hashed name built on it, looking at
 * where a text is held as well as what it says. A string reports kind 0 when it points at constant
 * text, 1 when its units sit inside the object, and 2 when they sit in a reference-counted block
 * that strings of different widths can share. The tests bring strings into these states with
 * literals or with the helpers for owned text, then copy, append, cut or resize them. Afterwards
 * they read back kind, block size, reference count and text. A write through one holder must leave
 * the block's other holders unchanged.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <thread>
#include <vector>

#include "base/strings/NString.h"
#include "tests/support/NStringTestUtil.h"

namespace {

// An owned copy (kind 1 or 2) of an ASCII text.
template <int N>
NStringT<N> Owned(std::string text)
{
    NStringT<N> s;
    // The parameter is a non-const copy, so data() gives a char*, which the string copies. A
    // constant text may be kept by pointer instead, and that pointer would dangle once the
    // parameter is gone.
    s = text.data();
    return s;
}

// The alphabet repeats every 26 characters, so Letters(30) ends in "abcd". A text cut or joined at
// the wrong place therefore reads back differently.
std::string Letters(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += char('a' + i % 26);
    return out;
}

template <int N>
bool SameBlock(NStringT<N> const& a, NStringT<N> const& b)
{
    // The kinds are tested first because equal units mean sharing only when both strings use a
    // block.
    return a.GetStorageKind() == 2 && b.GetStorageKind() == 2 && a.GetUnits() == b.GetUnits();
}

} // namespace

// Width N holds up to N - 1 characters inline. Beyond that the block is the smallest power of two
// that holds 2 * length + 10 bytes: 123 characters need exactly 256, while 124 need 258 and so get
// 512.
TEST(NStringStorage, KindAndBlockSizeFollowThePowerOfTwoRule)
{
    struct Case { char const* name; int width; int length; int kind; int blockSize; };
    Case const cases[] = {
        {"60: 59 inline", 60, 59, 1, 0},   {"60: 60 first block", 60, 60, 2, 256},
        {"60: 123 same block", 60, 123, 2, 256}, {"60: 124 next block", 60, 124, 2, 512},
        {"24: 23 inline", 24, 23, 1, 0},   {"24: 24 first block", 24, 24, 2, 64},
        {"24: 27 same block", 24, 27, 2, 64}, {"24: 28 next block", 24, 28, 2, 128},
        {"4: 3 inline", 4, 3, 1, 0},       {"4: 4 first block", 4, 4, 2, 32},
        {"4: 11 same block", 4, 11, 2, 32}, {"4: 12 next block", 4, 12, 2, 64},
        {"4: empty copy inline", 4, 0, 1, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string const text = Letters(c.length);
        int kind = 0, blockSize = 0, count = 0;
        std::string back;
        // The width is a template argument and can't come from the table at run time, so a generic
        // lambda reads whichever instantiation the case selects. A new width in the table also
        // needs its own branch below, or the results stay at zero.
        auto inspect = [&](auto const& s) {
            kind = s.GetStorageKind();
            blockSize = s.GetBlockSize();
            count = s.GetReferenceCount();
            back = Narrow(s);
        };
        if (c.width == 60) inspect(Owned<60>(text));
        if (c.width == 24) inspect(Owned<24>(text));
        if (c.width == 4) inspect(Owned<4>(text));
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(blockSize, c.blockSize);
        // Only a block is counted; inline text reports 0 references.
        EXPECT_EQ(count, c.kind == 2 ? 1 : 0);
        EXPECT_EQ(back, text);
    }
}

TEST(NStringStorage, LargestBlockIsTwoToTheThirty)
{
    // 2 * 536870907 + 10 is exactly 2^30. One more character would need the next power of two,
    // which is refused with an exception. Even length 0 needs 10 bytes and so gets 16.
    EXPECT_EQ(NStringBlock::GetSizeFor(536870907), 1 << 30);
    EXPECT_EQ(NStringBlock::GetSizeFor(0), 16);
    EXPECT_THROW(NStringBlock::GetSizeFor(536870908), std::bad_alloc);
}

TEST(NStringStorage, LiteralsKeepTheirPointerAndEachWidthHasItsOwnEmptyText)
{
    // Static storage keeps the array alive for as long as strings point at it.
    static char const text[] = "Gain";
    NStringT<60> a(text);
    EXPECT_EQ(a.GetStorageKind(), 0);
    // EXPECT_EQ on char pointers compares addresses, so this proves that the text was not copied.
    EXPECT_EQ(a.GetLiteral(), text);
    EXPECT_EQ(a.GetLength(), 4);
    // Four characters exceed the inline room of width 4, yet no block is needed because only the
    // pointer is taken over.
    NStringT<4> b(a);
    EXPECT_EQ(b.GetLiteral(), text);

    NStringT<4> e4;
    NStringT<24> e24;
    NStringT<60> e60;
    EXPECT_EQ(e60.GetStorageKind(), 0);
    EXPECT_EQ(e60.GetLength(), 0);
    EXPECT_EQ(e60.GetLiteral()[0], 0);
    EXPECT_NE(static_cast<void const*>(e4.GetLiteral()), static_cast<void const*>(e24.GetLiteral()));
    EXPECT_NE(static_cast<void const*>(e24.GetLiteral()), static_cast<void const*>(e60.GetLiteral()));

    NStringT<60> fromNull(static_cast<char const*>(nullptr));
    EXPECT_EQ(fromNull.GetLength(), 0);
}

TEST(NStringStorage, NonConstantTextIsCopiedAndWidenedUnsigned)
{
    // Where char is signed, 0xE9 is negative, and plain widening would give 0xFFE9 instead of
    // 0x00E9.
    char buffer[] = "ab\xE9";
    NStringT<60> s(buffer);
    buffer[0] = 'X';
    EXPECT_EQ(s.GetStorageKind(), 1);
    EXPECT_EQ(Narrow(s), "ab\xE9");
    EXPECT_EQ(uint16_t(s[2]), 0x00E9);

    NStringT<24> t;
    // Assignment reads the buffer as it is now, with the X, while the string made earlier keeps
    // its own "ab".
    t = buffer;
    EXPECT_EQ(Narrow(t), "Xb\xE9");
}

TEST(NStringStorage, CopiesAcrossWidthsShareOrCopyBySize)
{
    // A long block text is shared whatever the target width.
    NStringT<60> long60 = Owned<60>(Letters(70));
    NStringT<24> shared(long60);
    EXPECT_TRUE(shared.GetStorageKind() == 2 && shared.GetUnits() == long60.GetUnits());
    EXPECT_EQ(long60.GetReferenceCount(), 2);

    // A short text held in a block is copied inline; the count is untouched.
    NStringT<24> block24 = Owned<24>(Letters(30));
    NStringT<60> inline60(block24);
    EXPECT_EQ(inline60.GetStorageKind(), 1);
    EXPECT_EQ(block24.GetReferenceCount(), 1);
    EXPECT_EQ(Narrow(inline60), Letters(30));

    // An inline text too long for the narrower width gets a fresh block.
    NStringT<60> inline10 = Owned<60>(Letters(10));
    NStringT<4> narrow;
    // Ten characters need 2 * 10 + 10 = 30 bytes, hence the block of 32.
    narrow = inline10;
    EXPECT_EQ(narrow.GetStorageKind(), 2);
    EXPECT_EQ(narrow.GetBlockSize(), 32);
    EXPECT_EQ(narrow.GetReferenceCount(), 1);
    EXPECT_EQ(Narrow(narrow), Letters(10));
}

TEST(NStringStorage, AssignmentReleasesTheOldBlock)
{
    NStringT<60> a = Owned<60>(Letters(80));
    NStringT<60> b(a);
    EXPECT_EQ(a.GetReferenceCount(), 2);
    // Taking on a new text gives up the reference to the old block, so the count falls back to 1.
    // The same must hold when the holder has another width, as with c below.
    b = "x";
    EXPECT_EQ(a.GetReferenceCount(), 1);
    NStringT<24> c(a);
    c = Owned<24>("y");
    EXPECT_EQ(a.GetReferenceCount(), 1);
}

TEST(NStringStorage, SelfAssignmentLeavesTheTextUnchanged)
{
    NStringT<60> block = Owned<60>(Letters(90));
    NStringT<60> inlineText = Owned<60>("abc");
    NStringT<60> literal("lit");
    for (NStringT<60>* s : {&block, &inlineText, &literal})
    {
        std::string const before = Narrow(*s);
        // Going through a reference keeps compilers from warning about a plain self-assignment.
        // The block has a single reference here, so releasing it before taking the new one would
        // free the text being assigned.
        NStringT<60>& alias = *s;
        *s = alias;
        EXPECT_EQ(Narrow(*s), before);
    }
    EXPECT_EQ(block.GetReferenceCount(), 1);
}

TEST(NStringStorage, AppendingNothingKeepsLiteralAndSharedStorage)
{
    // An append of nothing must return before it prepares the string for writing. Otherwise the
    // literal would be copied, and the shared block below would be split for no change.
    NStringT<60> literal("fixed");
    literal << NStringT<24>();
    literal.AppendString("xyz", 0);
    literal.AppendCharacters('q', 0);
    EXPECT_EQ(literal.GetStorageKind(), 0);

    NStringT<60> a = Owned<60>(Letters(64));
    NStringT<60> b(a);
    b << NStringT<4>("");
    EXPECT_TRUE(SameBlock(a, b));
    EXPECT_EQ(a.GetReferenceCount(), 2);
}

TEST(NStringStorage, AppendWidensAndGrowsIntoPowerOfTwoBlocks)
{
    NStringT<60> s("ab");
    s << NStringT<4>("cd");
    s.AppendString("ef\xFFgh", 3); // reads exactly three bytes
    s.AppendCharacters(NChar(0x263A), 2);
    EXPECT_EQ(s.GetStorageKind(), 1);
    // 2 + 2 + 3 + 2 characters make 9, so index 6 is the widened 0xFF, index 8 the last repeated
    // unit and index 9 the terminator.
    EXPECT_EQ(s.GetLength(), 9);
    EXPECT_EQ(uint16_t(s[6]), 0x00FF);
    EXPECT_EQ(uint16_t(s[8]), 0x263A);
    EXPECT_EQ(uint16_t(s[9]), 0);

    // Only the first six characters are kept, because 0x263A does not fit into a char.
    std::string expected = Narrow(s).substr(0, 6);
    NStringT<60> grow = Owned<60>(expected);
    int blockSizes = 0, lastBlockSize = 0;
    for (int i = 0; i < 1000; ++i)
    {
        grow.AppendCharacters(NChar(uint16_t('a' + i % 26)), 1);
        expected += char('a' + i % 26);
        // Inline text reports block size 0, the starting value of lastBlockSize, so the inline
        // phase is not counted as a block.
        if (grow.GetBlockSize() != lastBlockSize)
        {
            lastBlockSize = grow.GetBlockSize();
            ++blockSizes;
            // A power of two has a single bit set, so clearing its lowest bit leaves 0.
            EXPECT_EQ(lastBlockSize & (lastBlockSize - 1), 0) << lastBlockSize;
            EXPECT_GE(lastBlockSize, 2 * grow.GetLength() + 10);
        }
    }
    EXPECT_EQ(Narrow(grow), expected);
    EXPECT_EQ(blockSizes, 4); // 256, 512, 1024 and 2048 bytes for 1006 characters
    EXPECT_EQ(grow.GetReferenceCount(), 1);
}

// Source and target are the same object, so the text must still be readable after the append has
// moved it to new storage. The three parts start from a literal, an inline text and a shared
// block.
TEST(NStringStorage, AppendingAStringToItselfDoublesIt)
{
    NStringT<60> literal("abc");
    literal << literal;
    EXPECT_EQ(Narrow(literal), "abcabc");

    NStringT<60> inlineText = Owned<60>(Letters(40)); // doubling leaves inline storage
    inlineText << inlineText;
    EXPECT_EQ(Narrow(inlineText), Letters(40) + Letters(40));
    EXPECT_EQ(inlineText.GetStorageKind(), 2);

    NStringT<60> block = Owned<60>(Letters(200));
    NStringT<60> other(block);
    block << block;
    EXPECT_EQ(Narrow(block), Letters(200) + Letters(200));
    EXPECT_EQ(Narrow(other), Letters(200));
    // The append moved block to storage of its own, which leaves other as the sole holder of the
    // old one.
    EXPECT_EQ(other.GetReferenceCount(), 1);
}

TEST(NStringStorage, ModifyingOneCopyLeavesTheOtherAlone)
{
    NStringT<60> a = Owned<60>(Letters(100));
    NStringT<60> b(a);
    NStringT<24> c(a);
    EXPECT_EQ(a.GetReferenceCount(), 3);
    b.AppendString("!", 1);
    EXPECT_EQ(Narrow(a), Letters(100));
    EXPECT_EQ(Narrow(c), Letters(100));
    EXPECT_EQ(Narrow(b), Letters(100) + "!");
    EXPECT_EQ(a.GetReferenceCount(), 2);
    EXPECT_EQ(b.GetReferenceCount(), 1);
    // Deleting is a write too: c leaves the shared block, and a is then its only holder.
    c.Delete(0, 1);
    EXPECT_EQ(a.GetReferenceCount(), 1);
    EXPECT_EQ(Narrow(a), Letters(100));
}

TEST(NStringStorage, PrepareToModifyAndResizeByKind)
{
    // A shared block shrinking to a short text moves to inline storage.
    NStringT<60> a = Owned<60>(Letters(80));
    NStringT<60> b(a);
    // The shared block can't be cut in place, so the first 10 characters are copied out, and they
    // fit inline.
    b.PrepareToModifyAndResize(10);
    EXPECT_EQ(b.GetStorageKind(), 1);
    EXPECT_EQ(b.GetLength(), 10);
    EXPECT_EQ(Narrow(b), Letters(10));
    EXPECT_EQ(a.GetReferenceCount(), 1);

    // A block held alone never shrinks and stays a block.
    NStringT<60> held = Owned<60>(Letters(80));
    NChar const* units = held.GetUnits();
    held.PrepareToModifyAndResize(5);
    EXPECT_EQ(held.GetStorageKind(), 2);
    EXPECT_EQ(held.GetUnits(), units);
    EXPECT_EQ(held.GetBlockSize(), 256);

    // A literal growing past the inline room goes straight into a block.
    NStringT<24> literal("0123456789");
    // Room for 40 characters takes 90 bytes, hence 128. The resize makes room but adds no text, so
    // the original ten characters are read back.
    literal.PrepareToModifyAndResize(40);
    EXPECT_EQ(literal.GetStorageKind(), 2);
    EXPECT_EQ(literal.GetBlockSize(), 128);
    EXPECT_EQ(Narrow(literal), "0123456789");
}

// A negative index deletes nothing, and a count past the end is cut to what is left: index 2 with
// count 100 leaves "ab".
TEST(NStringStorage, DeleteClampsItsArguments)
{
    struct Case { char const* name; int index; int count; char const* expected; };
    Case const cases[] = {
        {"negative index", -1, 2, "abcdef"}, {"count past the end", 2, 100, "ab"},
        {"index at the end", 6, 1, "abcdef"}, {"index past the end", 9, 1, "abcdef"},
        {"zero count", 1, 0, "abcdef"},      {"negative count", 1, -3, "abcdef"},
        {"middle", 1, 2, "adef"},            {"everything", 0, 2147483647, ""},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NStringT<60> owned = Owned<60>("abcdef");
        owned.Delete(c.index, c.count);
        EXPECT_EQ(Narrow(owned), c.expected);
        EXPECT_EQ(owned.GetCharacter(owned.GetLength()), NChar(0));

        NStringT<60> literal("abcdef");
        literal.Delete(c.index, c.count);
        EXPECT_EQ(Narrow(literal), c.expected);
        bool const changed = std::string(c.expected) != "abcdef";
        // A call that removes nothing leaves the literal in place. A real change, even down to an
        // empty text, makes it inline.
        EXPECT_EQ(literal.GetStorageKind(), changed ? 1 : 0);
    }
}

TEST(NStringStorage, DeleteKeepsTheBlockOfATextHeldAlone)
{
    NStringT<60> s = Owned<60>(Letters(100));
    NChar const* units = s.GetUnits();
    // The ten letters left would fit inline, but a lone holder keeps its block, so the units do
    // not move.
    s.Delete(10, 90);
    EXPECT_EQ(s.GetUnits(), units);
    EXPECT_EQ(s.GetBlockSize(), 256);
    EXPECT_EQ(Narrow(s), Letters(10));

    // A long literal becomes a private block of the same length.
    static char const longText[] = "0123456789012345678901234567890";
    NStringT<24> literal(longText);
    // 30 characters remain, more than the 23 that width 24 holds inline; 70 bytes round up to 128.
    literal.Delete(0, 1);
    EXPECT_EQ(literal.GetStorageKind(), 2);
    EXPECT_EQ(literal.GetBlockSize(), 128);
    EXPECT_EQ(Narrow(literal), std::string(longText + 1));
}

// Unlike Delete, a negative index is raised to 0 and the count is kept, so -3 with count 2 gives
// "ab".
TEST(NStringStorage, GetSubStringClampsAndShares)
{
    struct Case { char const* name; int index; int count; char const* expected; };
    Case const cases[] = {
        {"tail clamped", 4, 10, "ef"}, {"negative index keeps count", -3, 2, "ab"},
        {"zero count", 2, 0, ""},      {"start past the end", 7, 3, ""},
        {"whole", 0, 100, "abcdef"},   {"middle", 1, 3, "bcd"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NStringT<60> literal("abcdef");
        NStringT<60> sub = literal.GetSubString(c.index, c.count);
        EXPECT_EQ(Narrow(sub), c.expected);
        NStringT<4> owned = Owned<4>("abcdef");
        EXPECT_EQ(Narrow(owned.GetSubString(c.index, c.count)), c.expected);
        if (*c.expected == 0)
        {
            // An empty result is the empty literal, with no storage of its own.
            EXPECT_EQ(sub.GetStorageKind(), 0);
        }
    }

    NStringT<60> block = Owned<60>(Letters(70));
    // The count is clamped from 100 to 70. The result is then the whole text, so it can share the
    // block.
    NStringT<60> whole = block.GetSubString(0, 100);
    EXPECT_TRUE(SameBlock(whole, block));
    EXPECT_EQ(block.GetReferenceCount(), 2);

    // A part starting at index 1 can't share the block. At 60 characters it gets its own, while 59
    // fit inline.
    NStringT<60> part = block.GetSubString(1, 60);
    EXPECT_EQ(part.GetStorageKind(), 2);
    EXPECT_EQ(part.GetReferenceCount(), 1);
    EXPECT_EQ(Narrow(part), Letters(70).substr(1, 60));
    EXPECT_EQ(block.GetSubString(1, 59).GetStorageKind(), 1);

    // A 30-character block of a narrow string gives an inline result.
    NStringT<24> narrow = Owned<24>(Letters(30));
    NStringT<60> wide = narrow.GetSubString(0, 30);
    EXPECT_EQ(wide.GetStorageKind(), 1);
}

// Four threads copy and drop references to one block at the same time. The final count of 1 holds
// only if no increment or decrement is lost, so the count must be changed atomically.
TEST(NStringStorage, CopiesMayLiveOnDifferentThreads)
{
    NStringT<60> source = Owned<60>(Letters(500));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&source] {
            for (int i = 0; i < 20000; ++i)
            {
                NStringT<60> copy(source);
                NStringT<24> narrow(copy);
                if (i % 1000 == 0)
                    narrow.AppendString("x", 1); // private copy, the shared block stays intact
            }
        });
    }
    // The threads use source by reference, so they must end before it is read here or destroyed.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(source.GetReferenceCount(), 1);
    EXPECT_EQ(Narrow(source), Letters(500));
}

TEST(NStringAndHash, HashIsOneAtATimeWithAsciiFolding)
{
    // Reference values from a direct implementation of the one-at-a-time hash.
    struct Case { char const* name; NStringT<60> text; uint32_t hash; };
    // Folding covers ASCII letters only: "Name" and "name" share a hash, while the capital and
    // small E acute keep different ones.
    NStringT<60> accentCapital, accentSmall;
    accentCapital.AppendCharacters(NChar(0x00C9), 1);
    accentSmall.AppendCharacters(NChar(0x00E9), 1);
    Case const cases[] = {
        {"empty", "", 0u},
        {"single letter", "a", 0xca2e9442u},
        {"capitals fold", "Name", 0xe6e17f14u},
        {"small letters", Owned<60>("name"), 0xe6e17f14u},
        {"Gain", "Gain", 0x24672fd4u},
        {"E acute capital", accentCapital, 0x346fe8a7u},
        {"e acute small", accentSmall, 0x7d4b7a55u},
        {"sentence", "The quick brown fox", 0xc895bec6u},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The hash depends on the characters alone, so a 60-wide text, literal or owned, gives the
        // same value through a 24-wide name.
        NStringAndHashT<24> name(c.text);
        EXPECT_EQ(name.GetHash(), c.hash);
        EXPECT_EQ(NStringAndHashT<24>::ComputeHash(c.text), c.hash);
    }
}

TEST(NStringAndHash, ConstructionAndSetStringKeepHashAndTextTogether)
{
    static char const text[] = "Volume";
    NStringAndHashT<24> name(text);
    EXPECT_EQ(name.GetString().GetStorageKind(), 0);
    EXPECT_EQ(name.GetString().GetLiteral(), text);
    EXPECT_EQ(name.GetHash(), NStringAndHashT<24>::ComputeHash(NStringT<60>("volume")));

    NStringAndHashT<24> other;
    EXPECT_EQ(other.GetHash(), 0u);
    other.SetString(NStringT<4>("Gain"));
    EXPECT_EQ(other.GetHash(), 0x24672fd4u);
    other.SetString(Owned<60>(Letters(70)));
    EXPECT_EQ(other.GetString().GetStorageKind(), 2);
    EXPECT_EQ(other.GetHash(), NStringAndHashT<24>::ComputeHash(Owned<24>(Letters(70))));
    // The argument comes from the object being changed, so the text must survive its own
    // replacement.
    other.SetString(other.GetString()); // its own text
    EXPECT_EQ(Narrow(other.GetString()), Letters(70));
}
