/*
 * Checks how string lists are joined, scored, sorted and searched, and how a string set keeps
 * narrowed copies of what it is given. Most tests build their list from UTF-16 words with ListOf,
 * run one operation, and turn the result back into standard strings so that whole sequences
 * compare exactly. Randomised tests use fixed seeds and hold the list against a plain
 * standard-library reference. The list's join depends on a builder that collects units and flushes
 * them in chunks, so several inputs are sized to cross the chunk borders.
 */
#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/core/NException.h"
#include "base/strings/NStringList.h"
#include "base/strings/NStringSet.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
// Entries keep the order of the braces, and the sort and search tests rely on that for their index
// positions and for the order of ties.
NStringList ListOf(std::vector<std::u16string> const& words)
{
    NStringList list;
    for (auto const& w : words)
        list.Add(Wide(w));
    return list;
}

// Converts back to exact units, so a comparison still tells "a" from "A" where the list itself
// treats them as equal.
std::vector<std::u16string> Words(NStringList const& list)
{
    std::vector<std::u16string> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(Utf16(list[i]));
    return out;
}

// Plain reference for the insensitive order: ASCII folded, diacritics of the
// Latin-1 letters used in these tests removed.
std::u16string Key(std::u16string s)
{
    for (char16_t& c : s)
    {
        // Diacritics go first because what remains may be a capital: U+00C1 becomes 'A', and the
        // range test below then turns it into 'a'. The other way round the capital would stay.
        c = char16_t(NChar(uint16_t(c)).GetWithoutDiacritics().value);
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
    }
    return s;
}
} // namespace

TEST(NStringList, JoinsAcrossBuilderChunks)
{
    EXPECT_EQ(Utf16(ListOf({u"ab", u"c"}).GetString()), u"abc");
    EXPECT_TRUE(NStringList().GetString().IsEmpty());

    // 600 units in entries of odd lengths, mixed literal and 16-bit: the
    // builder flushes at 255 and 510 and must lose nothing at the seams.
    NStringList list;
    std::u16string expected;
    // The engine's raw output is fixed by the standard, so a given seed yields the same entries on
    // every run.
    std::mt19937 rng(7);
    while (expected.size() < 600)
    {
        // Lengths run from 1 to 37, cut so that a random entry ends at 600 at the latest. A
        // literal added at 599 can still bring the total to 602.
        size_t n = std::min<size_t>(1 + rng() % 37, 600 - expected.size());
        std::u16string entry;
        // Every third unit, from the first on, lies in 0x100 to 0x1C7 and does not fit in a byte;
        // the others are small letters.
        for (size_t k = 0; k < n; ++k)
            entry += char16_t(k % 3 == 0 ? 0x100 + rng() % 200 : 'a' + rng() % 26);
        list.Add(Wide(entry));
        expected += entry;
        // The count includes the literals, so they land at indexes 5, 10, 15 and so on, between
        // 16-bit entries.
        if (expected.size() < 600 && list.GetCount() % 5 == 0)
        {
            list.Add(NStringT<60>("lit"));
            expected += u"lit";
        }
    }
    NStringT<60> joined = list.GetString();
    EXPECT_EQ(Utf16(joined), expected);
}

// A zero unit inside an entry used to cut off the rest of the builder's chunk,
// dropping the units of the following strings as well.
TEST(NStringList, JoinKeepsZeroUnits)
{
    // Assembled in three steps, since a std::u16string made from a literal's pointer would end at
    // the first zero unit.
    std::u16string withZero = u"a";
    withZero += char16_t(0);
    withZero += u"b";
    NStringList list = ListOf({withZero, u"cd"});
    EXPECT_EQ(Utf16(list.GetString()), withZero + u"cd");
}

TEST(NStringList, JoinsWithASeparator)
{
    struct Case
    {
        char const* name;
        std::vector<std::u16string> items;
        std::u16string separator;
        std::u16string expected;
    };
    // The separator goes between neighbours whatever their content: three entries, two of them
    // empty, still give two commas in ",x,". An empty separator must give the same text as the
    // join without one.
    Case const cases[] = {
        {"empty list", {}, u";", u""},
        {"one string has no separator", {u"wav"}, u";", u"wav"},
        {"between each two", {u"wav", u"aif", u"mp3"}, u";", u"wav;aif;mp3"},
        {"long wide separator", {u"a", u"b"}, u" \u00e9\u20ac ", u"a \u00e9\u20ac b"},
        {"empty strings kept", {u"", u"x", u""}, u",", u",x,"},
        {"empty separator", {u"ab", u"c"}, u"", u"abc"},
    };
    for (Case const& c : cases)
    {
        NStringList list;
        for (std::u16string const& item : c.items)
            list.Add(Wide(item));
        EXPECT_EQ(Utf16(list.GetString(Wide(c.separator))), c.expected) << c.name;
    }
    // Longer than the builder's chunk, so separators straddle its seams.
    NStringList many;
    // 200 items give 400 + 398 = 798 units. With a flush every 255 units, the first seam falls
    // between ',' and ' ', the second between an item and its separator, and the third inside an
    // item.
    std::u16string expected;
    for (int i = 0; i < 200; ++i)
    {
        many.Add(NStringT<60>("ab"));
        expected += i == 0 ? u"ab" : u", ab";
    }
    EXPECT_EQ(Utf16(many.GetString(NStringT<60>(", "))), expected);
}

TEST(NStringBuilder, FlushesEvery255Units)
{
    // The target starts with one unit, so the lengths below also show that the builder appends and
    // does not overwrite.
    NStringT<60> target("x");
    {
        NStringBuilder builder(target);
        for (int i = 0; i < 254; ++i)
            builder.Append(NChar(uint16_t('a')));
        // 254 units are still held in the builder, and the target keeps its own single unit.
        EXPECT_EQ(target.GetLength(), 1);
        builder.Append(NChar(uint16_t('b')));
        // The 255th unit flushes at once, without waiting for the 256th: the builder is empty and
        // the target holds 1 + 255 = 256 units.
        EXPECT_EQ(builder.GetCount(), 0);
        EXPECT_EQ(target.GetLength(), 256);
        // This unit stays pending until the closing brace below destroys the builder, so the
        // target must not be read for it any earlier.
        builder.Append(NChar(uint16_t('c')));
    }
    EXPECT_EQ(target.GetLength(), 257); // the destructor flushed the last unit
    EXPECT_EQ(target[256], NChar(uint16_t('c')));
    EXPECT_EQ(target[0], NChar(uint16_t('x')));
}

struct SimilarityCase
{
    // Also used as the generated test's name, so it must be unique and made of letters, digits or
    // underscores.
    char const* name;
    std::vector<std::u16string> a, b;
    int expected;
};

class NStringListSimilarity : public ::testing::TestWithParam<SimilarityCase>
{
};

TEST_P(NStringListSimilarity, Score)
{
    SimilarityCase const& c = GetParam();
    EXPECT_EQ(ListOf(c.a).GetSimilarity_Words(ListOf(c.b)), c.expected);
}

// The table shows two scales. If all words of one side are found in the other, the score is
// INT_MAX less the difference of the word counts: {Gain} against {Gain, L} gives INT_MAX - 1.
// Otherwise a run of n equal words adds 16384 * n * n, counted anew from each start: three words
// in a row give 147456 + 65536 + 16384. The first test respects case, the runs ignore it.
INSTANTIATE_TEST_SUITE_P(
    Words, NStringListSimilarity,
    ::testing::Values(
        // m = 0 case-sensitively: a run of 2 from i = 0 and a run of 1 from i = 1.
        SimilarityCase{"RunsIgnoreCase", {u"low", u"cut"}, {u"Low", u"Cut", u"Freq"}, 65536 + 16384},
        SimilarityCase{"AllOfAFound", {u"Gain"}, {u"Gain", u"L"}, INT_MAX - 1},
        SimilarityCase{"EmptyA", {}, {u"a", u"b"}, INT_MAX - 2},
        SimilarityCase{"AllOfBFound", {u"x", u"Mix", u"y"}, {u"Mix"}, INT_MAX - 2},
        SimilarityCase{"DiacriticsIgnoredForM", {u"caf\u00e9", u"b"}, {u"cafe", u"b"}, INT_MAX},
        SimilarityCase{"RunOfThree", {u"A", u"B", u"C", u"q"}, {u"a", u"b", u"c", u"r"}, 147456 + 65536 + 16384 + 0},
        // No equal word: only the exact common beginnings count ('Fre' and 'L').
        SimilarityCase{"PrefixesOnly", {u"Freq", u"Lx"}, {u"Fre", u"L"}, 3 + 1},
        SimilarityCase{"PrefixIsCaseSensitive", {u"freqs", u"z"}, {u"Freq", u"y"}, 0},
        SimilarityCase{"RepeatedWordsEachCount", {u"a", u"a"}, {u"a", u"q", u"r"}, INT_MAX - 1},
        SimilarityCase{"RunsRestartForEachWord", {u"a", u"a", u"z", u"w"}, {u"a", u"q", u"r"}, 16384 + 16384}),
    [](auto const& p) { return std::string(p.param.name); });

// A unit-by-unit order would put "Take 10" before "take 2", because '1' is less than '2'. The
// mixed capitals show that case does not separate the entries either.
TEST(NStringList, SortAlphaNumOrdersDigitRunsByValue)
{
    NStringList list = ListOf({u"Take 10", u"take 2", u"Take 1"});
    list.SortAlphaNum();
    EXPECT_EQ(Words(list), (std::vector<std::u16string>{u"Take 1", u"take 2", u"Take 10"}));
}

// Strings with equal keys differ in spelling, which makes their order visible: "A" came before
// "a", "b" before "B", and the accented e before both plain ones, and each group must keep that
// order.
TEST(NStringList, MergeSortIsInsensitiveAndStable)
{
    NStringList list = ListOf({u"b", u"A", u"\u00e9", u"a", u"B", u"e", u"E"});
    list.MergeSort();
    EXPECT_EQ(Words(list), (std::vector<std::u16string>{u"A", u"a", u"b", u"B", u"\u00e9", u"e", u"E"}));
}

// Sorted insertion against a plain stable reference, through the short linear
// path (up to 7 items) and the binary search beyond it.
TEST(NStringList, InsertSortedKeepsOrderAgainstReference)
{
    std::mt19937 rng(1234);
    NStringList list;
    std::vector<std::u16string> reference;
    for (int n = 0; n < 200; ++n)
    {
        std::u16string w;
        // One to three units that fold to a, b or c allow just 3 + 9 + 27 = 39 different keys, so
        // 200 insertions produce many ties.
        int len = 1 + int(rng() % 3);
        for (int k = 0; k < len; ++k)
        {
            uint32_t r = rng() % 8;
            w += r < 3 ? char16_t('a' + r) : r < 6 ? char16_t('A' + r - 3) : r == 6 ? u'\u00e0' : u'\u00c1';
        }
        int at = list.InsertSorted(Wide(w));
        ASSERT_GE(at, 0);
        // The returned index must already hold the new string, compared by exact units and not by
        // key.
        ASSERT_EQ(Utf16(list[at]), w);
        auto pos = std::upper_bound(reference.begin(), reference.end(), w,
                                    [](std::u16string const& x, std::u16string const& y) { return Key(x) < Key(y); });
        reference.insert(pos, w);
        ASSERT_EQ(list.GetCount(), int(reference.size()));
        // Keys are compared and not the units, because ties may be ordered differently:
        // upper_bound inserts after equal strings, while the list's short path inserts before
        // them, as the next test shows.
        for (int i = 0; i < list.GetCount(); ++i)
            ASSERT_EQ(Key(Utf16(list[i])), Key(reference[size_t(i)])) << "after " << n << " insertions, index " << i;
    }
}

TEST(NStringList, InsertSortedShortListGoesBeforeEqual)
{
    NStringList list = ListOf({u"a", u"b", u"c"});
    // "B" equals "b" when case is ignored and takes its index 1, moving it to 2. The list then has
    // four strings, so "z" is appended at index 4.
    EXPECT_EQ(list.InsertSorted(NStringT<60>("B")), 1);
    EXPECT_EQ(list.InsertSorted(NStringT<60>("z")), 4);
}

// Fault: a key greater than the last string bracketed to the last index, and a
// one-element range to 0 whatever the key, so a sorted insertion put the new last
// string before the old one.
TEST(NStringList, BinarySearchForInsertPlacesAGreaterStringAfterTheLast)
{
    NStringList const list = ListOf({u"bravo", u"delta", u"foxtrot"});
    auto const cmp = [](NStringT<60> const& a, NStringT<60> const& b) {
        return NStringT<60>::CompareStrings(a, 0, b, 0, 0x7fffffff);
    };
    struct Case
    {
        char const* key;
        // The last index is inclusive and -1 means an empty range. The insert column is the first
        // index whose string is not less than the key, or last + 1 if there is none: "zulu" with
        // last = 1 gives 2, and index 2 is not looked at. The below column is the last index whose
        // string is not greater than the key, held at 0 for a key before the first string, as with
        // "alpha".
        int last, insert, below;
    } const cases[] = {
        {"alpha", 2, 0, 0}, {"bravo", 2, 0, 0},   {"charlie", 2, 1, 0}, {"delta", 2, 1, 1},
        {"echo", 2, 2, 1},  {"foxtrot", 2, 2, 2}, {"golf", 2, 3, 2},    {"alpha", 0, 0, 0},
        {"bravo", 0, 0, 0}, {"charlie", 0, 1, 0}, {"zulu", 1, 2, 1},    {"alpha", -1, -1, -1},
    };
    for (Case const& c : cases)
    {
        NStringT<60> const key(c.key);
        // The final argument picks the answer: 1 asks for the insertion index, 0 for the index
        // below.
        EXPECT_EQ(NAlgorithms::BinarySearch<0>(list, 0, c.last, cmp, key, char(1)), c.insert) << c.key << " " << c.last;
        EXPECT_EQ(NAlgorithms::BinarySearch<0>(list, 0, c.last, cmp, key, char(0)), c.below) << c.key << " " << c.last;
    }

    // Inserting at the position found keeps a list sorted as std::sort sorts the same words.
    std::vector<std::string> words;
    std::mt19937 random(7);
    // The order in which the two random() calls run is unspecified, which does no harm, as both
    // sides of the comparison receive the same words.
    for (int i = 0; i < 200; ++i)
        words.push_back(std::string(1, char('a' + random() % 26)) + char('a' + random() % 26));
    NStringList sorted;
    for (std::string const& w : words)
    {
        NStringT<60> const s(w.c_str());
        // The empty list needs its own branch: a search from 0 to -1 returns -1, as the table
        // shows, and that is no insertion index.
        int const at = sorted.GetCount() == 0
                           ? 0
                           : NAlgorithms::BinarySearch<0>(sorted, 0, sorted.GetCount() - 1, cmp, s, char(1));
        sorted.Insert(at, s);
    }
    std::vector<std::string> got;
    for (int i = 0; i < sorted.GetCount(); ++i)
        got.push_back(Narrow(sorted[i]));
    // Equal words cannot be told apart here, so the order among ties does not affect the
    // comparison.
    std::sort(words.begin(), words.end());
    EXPECT_EQ(got, words);
}

// With 1 as template argument the search answers with the index of an equal key or -1, not with a
// place to insert. The list must already be sorted in the comparator's order, which ignores case
// and diacritics: "delta" finds the accented entry at index 2.
TEST(NStringList, BinarySearchFindsEqualKey)
{
    NStringList list = ListOf({u"alpha", u"Beta", u"d\u00e9lta", u"gamma", u"omega"});
    using Cmp = NStringList::KeyComparatorMethod<NStringT<60>>;
    int const last = list.GetCount() - 1;
    EXPECT_EQ(NAlgorithms::BinarySearch<1>(list, 0, last, Cmp(), NStringT<60>("BETA")), 1);
    EXPECT_EQ(NAlgorithms::BinarySearch<1>(list, 0, last, Cmp(), NStringT<60>("delta")), 2);
    EXPECT_EQ(NAlgorithms::BinarySearch<1>(list, 0, last, Cmp(), NStringT<60>("Omega")), 4);
    EXPECT_EQ(NAlgorithms::BinarySearch<1>(list, 0, last, Cmp(), NStringT<60>("epsilon")), -1);
    EXPECT_EQ(NAlgorithms::BinarySearch<1>(list, 0, last, Cmp(), NStringT<60>("zeta")), -1);
    EXPECT_EQ(NAlgorithms::BinarySearch<1>(list, 0, -1, Cmp(), NStringT<60>("alpha")), -1);
    // "alpha" is in the list at index 0, but the range starts at 2, so it must not be found.
    EXPECT_EQ(NAlgorithms::BinarySearch<1>(list, 2, 4, Cmp(), NStringT<60>("alpha")), -1);
}

TEST(NStringSet, StoresNarrowedCopies)
{
    NStringSet set;
    char const* groesse = set.Add(Wide(u"Gr\u00f6\u00dfe"));
    // Latin-1 units keep their value as one byte. Each byte is written as an escape because a
    // hexadecimal escape takes in all hex digits after it, so a plain 'e' behind \xDF would join
    // it.
    EXPECT_EQ(std::string(groesse), std::string("\x47\x72\xF6\xDF\x65"));
    // U+0100 does not fit in a byte and is stored as its base letter.
    EXPECT_STREQ(set.Add(Wide(u"\u0100")), "A");

    // A literal is handed back as it is; nothing is stored.
    static char const literal[] = "Cutoff";
    NStringT<60> lit(literal);
    // Compares the pointers, not the text: the set must return the very address of the literal.
    EXPECT_EQ(set.Add(lit), literal);
    EXPECT_EQ(set.GetBlockCount(), 1);
}

TEST(NStringSet, SizeLimitAndBlockChaining)
{
    NStringSet set;
    // The longest text accepted: 8191 units and the terminating zero make up the 8192 bytes
    // reported below.
    char const* big = set.Add(Wide(std::u16string(8191, u'x')));
    EXPECT_EQ(std::strlen(big), 8191u);
    EXPECT_EQ(set.GetBlockCount(), 1);
    EXPECT_EQ(set.GetBytesUsed(), 8192);

    // Noted before the failing call, to show afterwards that a refused string opens no block and
    // takes no bytes.
    int const blocks = set.GetBlockCount();
    int const used = set.GetBytesUsed();
    try
    {
        set.Add(Wide(std::u16string(8192, u'y')));
        ADD_FAILURE() << "8192 units accepted";
    }
    catch (NException& e)
    {
        EXPECT_EQ(Utf16(e.message), u"NStringSet failure");
        EXPECT_EQ(e.code, 0);
        EXPECT_TRUE(e.context.IsEmpty());
    }
    EXPECT_EQ(set.GetBlockCount(), blocks);
    EXPECT_EQ(set.GetBytesUsed(), used);
    EXPECT_EQ(std::strlen(big), 8191u);
}

// Copies stay where they were put while later blocks are opened.
TEST(NStringSet, CopiesStayValid)
{
    NStringSet set;
    // Pairs the returned pointer with an independent copy of the text, so a moved or overwritten
    // entry shows up.
    std::vector<std::pair<char const*, std::string>> stored;
    std::mt19937 rng(99);
    for (int i = 0; i < 3000; ++i)
    {
        std::string s = "id" + std::to_string(i) + std::string(rng() % 40, char('a' + i % 26));
        std::u16string w(s.begin(), s.end());
        stored.emplace_back(set.Add(Wide(w)), s);
    }
    EXPECT_GT(set.GetBlockCount(), 5);
    // Checked after the last insertion, because only then has each copy lived through all the
    // blocks opened after it.
    for (auto const& [p, s] : stored)
        ASSERT_EQ(std::string(p), s);
}
