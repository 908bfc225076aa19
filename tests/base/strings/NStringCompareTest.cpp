/*
 * Checks that comparing two strings gives the same number however they are stored, and covers
 * ordering, in-place changes, hashed names and a character map as well. One table of text pairs
 * feeds two tests: one wraps each pair in string objects of two widths, as wide units and, for
 * ASCII, as literals; the other hands zero-terminated arrays to the comparison templates. A second
 * table covers number-aware ordering and runs each pair in both directions. Expected results are
 * mostly exact values, not just signs, so a change that keeps the order can still fail here.
 */
#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/strings/NString.h"
#include "base/strings/NCharByteMap.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
// Used as a count that no text here reaches, so that the end of a text stops the comparison.
constexpr int kWhole = 2147483647;

// Guards the calls to Literal, which narrows each unit to char. An empty text passes, because
// all_of over nothing is true.
bool IsAscii(std::u16string const& text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

// Literal storage for ASCII texts, kept alive for the whole test program.
char const* Literal(std::u16string const& text)
{
    // The list is allocated once and not deleted, so the returned pointers stay valid even while
    // static objects are destroyed at exit.
    static std::list<std::string>* keep = new std::list<std::string>; // nodes never move
    keep->emplace_back(text.begin(), text.end());
    return keep->back().c_str();
}

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// One pair of texts with both expected results. A result is the difference of the first units that
// differ after folding, and an ended text counts as 0: abc against abcd gives 0 - 'd' = -100.
struct CompareCase
{
    char const* name;
    std::u16string a, b;
    int count;
    // Folding goes to lower case, which shows in the value: U+00C6 against A gives 0xC6 - 'a'.
    int insensitive; // expected CompareStrings result
    // Accents are dropped here too and only case counts: U+00C4 against a gives 'A' - 'a' = -32.
    int sensitive;   // expected CompareStringsCS result
};

std::vector<CompareCase> const& CompareCases()
{
    // The bracket row guards the case folding: '[' and '{' are 32 apart, just like 'A' and 'a', so
    // a fold that shifted more than letters would make them equal.
    static std::vector<CompareCase> const cases = {
        {"count 0 equal whatever the texts", u"abc", u"xyz", 0, 0, 0},
        {"negative count equal", u"abc", u"xyz", -5, 0, 0},
        {"identical", u"Gain", u"Gain", kWhole, 0, 0},
        {"ASCII case only differs", u"GAIN", u"gain", kWhole, 0, 'G' - 'g'},
        {"cafe with accent", u"CAF\u00C9", u"cafe", kWhole, 0, 'C' - 'c'},
        {"accent removed case-sensitively", u"CAF\u00C9", u"CAFE", kWhole, 0, 0},
        {"shorter sorts first", u"abc", u"abcd", kWhole, -100, -100},
        {"longer sorts last", u"abcd", u"abc", kWhole, 100, 100},
        {"AE ligature is no pair", u"\u00C6", u"AE", kWhole, 0xC6 - 'a', 0xC6 - 'A'},
        {"sharp s is no pair", u"\u00DF", u"ss", kWhole, 0xDF - 's', 0xDF - 's'},
        {"O stroke keeps its stroke", u"\u00D8", u"O", kWhole, 0xD8 - 'o', 0xD8 - 'O'},
        {"angstrom sign is not A", u"\u212B", u"A", kWhole, 0x212B - 'a', 0x212B - 'A'},
        {"A ring is A", u"\u00C5", u"A", kWhole, 0, 0},
        {"not-equal sign meets equals", u"\u2260", u"=", kWhole, 0, 0},
        {"not-less sign meets less", u"\u226E", u"<", kWhole, 0, 0},
        {"Cyrillic case is not folded", u"\u0416", u"\u0436", kWhole, 0x0416 - 0x0436, 0x0416 - 0x0436},
        {"prefix test", u"Preset 10", u"Preset", 6, 0, 0},
        {"count stops before the difference", u"abcX", u"abcY", 3, 0, 0},
        {"umlaut meets lower-case base", u"\u00C4", u"a", kWhole, 0, 'A' - 'a'},
        {"both empty", u"", u"", kWhole, 0, 0},
        {"empty sorts first", u"", u"a", kWhole, -'a', -'a'},
        {"brackets are not folded onto letters", u"[", u"{", kWhole, '[' - '{', '[' - '{'},
    };
    return cases;
}

// Runs one case in every storage pairing the two texts allow.
template <int NA, int NB>
void CheckStoragePairings(CompareCase const& c)
{
    // Each side starts as wide units and gains a literal form only if its text is ASCII. Two ASCII
    // texts give 2 * 2 = 4 pairings, an accented text against an ASCII one gives 1 * 2 = 2.
    std::vector<NStringT<NA>> as = {Wide<NA>(c.a)};
    std::vector<NStringT<NB>> bs = {Wide<NB>(c.b)};
    if (IsAscii(c.a))
        as.emplace_back(Literal(c.a));
    if (IsAscii(c.b))
        bs.emplace_back(Literal(c.b));
    for (auto const& a : as)
    {
        for (auto const& b : bs)
        {
            SCOPED_TRACE(testing::Message() << "kinds " << a.GetStorageKind() << "/" << b.GetStorageKind()
                                            << " widths " << NA << "/" << NB);
            EXPECT_EQ((NStringT<60>::CompareStrings(a, 0, b, 0, c.count)), c.insensitive);
            EXPECT_EQ((NStringT<60>::CompareStringsCS(a, 0, b, 0, c.count)), c.sensitive);
            // The class through which the comparison is called has a width of its own, which must
            // not affect the result.
            EXPECT_EQ((NStringT<24>::CompareStrings(a, 0, b, 0, c.count)), c.insensitive);
        }
    }
}
} // namespace

TEST(NStringCompare, CaseAndDiacriticsRulesInEveryStorage)
{
    for (CompareCase const& c : CompareCases())
    {
        SCOPED_TRACE(c.name);
        CheckStoragePairings<60, 60>(c);
        CheckStoragePairings<60, 24>(c);
        CheckStoragePairings<24, 60>(c);
        CheckStoragePairings<24, 24>(c);
    }
}

TEST(NStringCompare, RawUnitArraysInEveryWidthPairing)
{
    for (CompareCase const& c : CompareCases())
    {
        SCOPED_TRACE(c.name);
        std::vector<NChar> a(c.a.begin(), c.a.end()), b(c.b.begin(), c.b.end());
        // A vector has no terminator of its own, and with kWhole as count the comparison would run
        // past the end without this zero. It also gives the empty texts an element to point at.
        a.push_back(0);
        b.push_back(0);
        EXPECT_EQ(NStringT<60>::CompareStringsTemplate(a.data(), b.data(), c.count), c.insensitive);
        EXPECT_EQ(NStringT<60>::CompareStringsCSTemplate(a.data(), b.data(), c.count), c.sensitive);
        EXPECT_EQ(NStringT<24>::CompareStringsTemplate(a.data(), b.data(), c.count), c.insensitive);
        EXPECT_EQ(NStringT<24>::CompareStringsCSTemplate(a.data(), b.data(), c.count), c.sensitive);
        if (IsAscii(c.a) && IsAscii(c.b))
        {
            char const* la = Literal(c.a);
            char const* lb = Literal(c.b);
            EXPECT_EQ(NStringT<60>::CompareStringsTemplate(la, lb, c.count), c.insensitive);
            EXPECT_EQ(NStringT<60>::CompareStringsTemplate(la, b.data(), c.count), c.insensitive);
            EXPECT_EQ(NStringT<60>::CompareStringsCSTemplate(a.data(), lb, c.count), c.sensitive);
            // The template arguments contain a comma, so the call needs its extra parentheses to
            // reach the macro as one argument.
            EXPECT_EQ((NStringT<60>::CompareStringsTemplate<char const, NChar>(la, b.data(), c.count)),
                      c.insensitive);
        }
    }
}

TEST(NStringCompare, StartsSelectTheComparedParts)
{
    NStringT<60> const a = Wide(u"xxCr\u00E8me");
    NStringT<60> const b("CREME");
    EXPECT_EQ(NStringT<60>::CompareStrings(a, 2, b, 0, kWhole), 0);
    // Compares r, accented e and m with R, E and M; the count of 3 leaves out the last letter of
    // both texts.
    EXPECT_EQ(NStringT<60>::CompareStrings(a, 3, b, 1, 3), 0);
    // The x meets a C folded to lower case, so the result is 120 - 99 = 21.
    EXPECT_EQ(NStringT<60>::CompareStrings(a, 0, b, 0, kWhole), 'x' - 'c');
}

// A start outside the text compares its empty tail instead of reading outside the storage.
TEST(NStringCompare, StartsOutsideTheTextAreClamped)
{
    NStringT<60> const a("abc");
    NStringT<60> const wide = Wide(u"abc");
    NStringT<60> const empty;
    EXPECT_EQ(NStringT<60>::CompareStrings(a, 50, empty, 0, kWhole), 0);
    EXPECT_EQ(NStringT<60>::CompareStrings(wide, 1000, empty, 0, kWhole), 0);
    // A negative start is taken as 0, so the whole text takes part and matches, unlike the empty
    // tails above.
    EXPECT_EQ(NStringT<60>::CompareStringsCS(wide, -4, a, 0, kWhole), 0);
}

TEST(NStringCompare, AlphaNumericCases)
{
    // A digit run at the start, or after a space or control character, compares by value: 9
    // against 10 gives -1. Digits glued to letters compare as text, so Preset9 against Preset10
    // gives '9' - '1' = 8.
    struct Case
    {
        char const* name;
        std::u16string a, b;
        int count;
        int expected; // compared by sign unless exact is set
        // When false, expected is not looked at; the row only has to return and give the same
        // result for narrow and wide units.
        bool exact;
    };
    // Skipped separators use up the count: with 3, "1 ab" and "1 ac" spend it on 1, the space and
    // a, so b and c are not reached. The count also cuts digit runs: 123 and 124 with 2 both read
    // as 12.
    Case const cases[] = {
        {"space then 9 before 10", u"Preset 9", u"Preset 10", kWhole, -1, true},
        {"glued digits compare as characters", u"Preset9", u"Preset10", kWhole, '9' - '1', true},
        {"leading zero has the same value", u"10", u"010", kWhole, 0, true},
        {"number then end against space", u"10", u"10 x", kWhole, -32, true},
        {"space against end", u"10 x", u"10", kWhole, 1, true},
        {"value first", u"2 apples", u"10 apples", kWhole, -1, true},
        {"text after equal numbers", u"10abc", u"10abd", kWhole, -1, true},
        {"separator after equal numbers is skipped", u"10 x", u"10\tx", kWhole, 0, true},
        {"skipped separator still counts against count", u"1 ab", u"1 ac", 3, 0, true},
        {"case and accents folded in text", u"Cr\u00C8ME 2", u"creme 2", kWhole, 0, true},
        {"number after a control character", u"a\t9", u"a\t10", kWhole, -1, true},
        {"count 0", u"1", u"2", 0, 0, true},
        {"count runs out in text", u"abX", u"abY", 2, 0, true},
        {"count limits the digit run", u"123", u"124", 2, 0, true},
        {"numbers in the middle after spaces", u"Take 2 b 10", u"Take 2 b 9", kWhole, 1, true},
        {"minus folds as its own digit", u"-5", u"5", kWhole, -1, true},
        {"empty against text", u"", u"a", kWhole, -'a', true},
        {"both empty", u"", u"", kWhole, 0, true},
        {"long runs do not trap", u"99999999999999999999999", u"1", kWhole, 0, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<NChar> a(c.a.begin(), c.a.end()), b(c.b.begin(), c.b.end());
        a.push_back(0);
        b.push_back(0);
        int const wide = NStringT<60>::CompareStringsAlphaNumTemplate(a.data(), b.data(), c.count);
        if (c.exact)
        {
            EXPECT_EQ(wide, c.expected);
        }
        if (IsAscii(c.a) && IsAscii(c.b))
        {
            int const narrow = NStringT<60>::CompareStringsAlphaNumTemplate(Literal(c.a), b.data(), c.count);
            EXPECT_EQ(narrow, wide);
            EXPECT_EQ(NStringT<60>::CompareStringsAlphaNumTemplate(Literal(c.a), Literal(c.b), c.count), wide);
        }
        // Swapping the sides flips the order.
        int const swapped = NStringT<60>::CompareStringsAlphaNumTemplate(b.data(), a.data(), c.count);
        if (c.exact)
        {
            // Only signs can be compared, because the size may depend on the direction: "10"
            // against "10 x" gives -32, the reverse gives 1.
            EXPECT_EQ(Sign(swapped), -Sign(c.expected));
        }
    }
}

TEST(NStringCompare, AlphaNumericSortOrder)
{
    std::vector<char const*> names = {"Take 10", "take 2", "Take 1", "Preset 100", "Preset 9", "Preset 10",
                                      "Preset", "Bass 2 b", "Bass 2 a", "Bass 10"};
    // The sort needs a consistent strict order from the comparison. Case folding puts "take 2"
    // between "Take 1" and "Take 10".
    std::stable_sort(names.begin(), names.end(), [](char const* a, char const* b) {
        return NStringT<60>::CompareStringsAlphaNumTemplate(a, b, kWhole) < 0;
    });
    std::vector<std::string> const expected = {"Bass 2 a", "Bass 2 b", "Bass 10", "Preset", "Preset 9",
                                               "Preset 10", "Preset 100", "Take 1", "take 2", "Take 10"};
    // Converting to std::string makes this compare the texts instead of the pointers.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), expected);
}

TEST(NStringCompare, CaseConversionAndDiacriticsRemovalInPlace)
{
    NStringT<60> s = Wide(u"\u00C4BC");
    s.LowerCase();
    EXPECT_EQ(Utf16(s), u"\u00C4bc") << "no case mapping outside ASCII";
    s.UpperCase();
    EXPECT_EQ(Utf16(s), u"\u00C4BC");

    NStringT<60> dessert = Wide(u"Cr\u00E8me Br\u00FBl\u00E9e");
    dessert.RemoveDiacritics();
    EXPECT_EQ(Utf16(dessert), u"Creme Brulee");

    // A literal refers to constant characters, so the text has to move to storage of its own
    // before its case can change.
    NStringT<60> literal("Mixed Case 1");
    literal.UpperCase();
    EXPECT_NE(literal.GetStorageKind(), int(NStringT<60>::kLiteral));
    EXPECT_EQ(literal.GetLength(), 12);
    EXPECT_EQ(Utf16(literal), u"MIXED CASE 1");

    NStringT<60> empty;
    empty.LowerCase();
    EXPECT_EQ(empty.GetLength(), 0);
}

TEST(NStringCompare, InPlaceChangesLeaveSharingCopiesAlone)
{
    // Seventy units exceed the 60 of the type, and the reference count of 2 below confirms that
    // the copy shares the storage.
    std::u16string long70(70, u'A');
    long70[3] = u'\u00C9';
    NStringT<60> original = Wide(long70);
    NStringT<60> copy(original);
    ASSERT_EQ(original.GetReferenceCount(), 2);
    int const blockSize = copy.GetBlockSize();

    // Changing one of two sharers has to detach it first: both counts end at 1 and the original
    // keeps its capitals.
    copy.LowerCase();
    EXPECT_EQ(Utf16(original), long70);
    EXPECT_EQ(original.GetReferenceCount(), 1);
    EXPECT_EQ(copy.GetReferenceCount(), 1);
    std::u16string lowered(70, u'a');
    lowered[3] = u'\u00C9';
    EXPECT_EQ(Utf16(copy), lowered);

    copy.RemoveDiacritics();
    // The result is a capital E because LowerCase left U+00C9 alone and removing the accent does
    // not touch case.
    EXPECT_EQ(copy.GetUnits()[3].value, u'E');
    EXPECT_EQ(copy.GetLength(), 70);
    EXPECT_EQ(copy.GetBlockSize(), blockSize);
}

TEST(NStringCompare, HashedNames)
{
    NStringAndHashT<24> const gain("Gain"), upper("GAIN"), other("Cutoff");
    EXPECT_EQ(gain.Compare(upper), 0);
    EXPECT_EQ(gain.Compare(gain), 0);
    // For different names the result is the hash difference, so its sign does not give
    // alphabetical order.
    EXPECT_EQ(gain.Compare(other), int(gain.GetHash() - other.GetHash()));
    EXPECT_NE(gain.Compare(other), 0);

    // Non-ASCII capitals hash differently, so the names differ although the texts compare equal.
    NStringAndHashT<24> const capital(Wide(u"\u00C9")), small(Wide(u"\u00E9"));
    ASSERT_EQ(NStringT<60>::CompareStrings(capital.GetString(), 0, small.GetString(), 0, kWhole), 0);
    EXPECT_NE(capital.Compare(small), 0);
}

TEST(NStringCompare, CharacterToByteMapBucketsByLowBitsInKeyOrder)
{
    NCharByteMap map;
    EXPECT_EQ(map.Get(NChar(0x20AC)), nullptr);
    struct Entry
    {
        uint16_t unit;
        char byte;
    };
    Entry const entries[] = {{0x20AC, char(0x80)}, {0x00EC, char(0xEC)}, {0x0152, char(0x8C)},
                             {0xFFFD, char(0x81)}, {0xFFFD, char(0x8D)}};
    for (Entry const& e : entries)
    {
        // Add takes an address, and this local ends with each round, yet the lookups below must
        // still find each value.
        char byte = e.byte;
        map.Add(NChar(e.unit), &byte);
    }
    EXPECT_EQ(map.mask, 31u);
    EXPECT_EQ(map.buckets.GetCount(), 32);
    EXPECT_EQ(map.GetCount(), 5);

    auto const& euroBucket = map.buckets[0x20AC & 31];
    ASSERT_EQ(euroBucket.GetCount(), 2) << "0x20AC and 0x00EC share bucket 12";
    // 0x00EC was added after 0x20AC but stands first, since a bucket is ordered by key.
    EXPECT_EQ(euroBucket[0].key.value.value, 0x00EC);
    EXPECT_EQ(euroBucket[1].key.value.value, 0x20AC);
    EXPECT_EQ(map.buckets[0xFFFD & 31].GetCount(), 2) << "a repeated unit keeps both entries";

    ASSERT_NE(map.Get(NChar(0x20AC)), nullptr);
    EXPECT_EQ(*map.Get(NChar(0x20AC)), char(0x80));
    EXPECT_EQ(*map.Get(NChar(0x0152)), char(0x8C));
    // 0x0153 & 31 is 19, a bucket that received no entry.
    EXPECT_EQ(map.Get(NChar(0x0153)), nullptr);
}
