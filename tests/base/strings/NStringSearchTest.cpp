/*
 * Checks searching, replacing, cutting and splitting of strings, together with the character
 * filters that can drive a cut. Tables hold the edge cases by name, and a random run compares the
 * searches and the text replacement with short references built on std::u16string. Several tests
 * also look at the storage kind or at a second copy, since an edit must not reach text shared with
 * another string. Literal and 16-bit texts are mixed, because both forms have to give the same
 * positions.
 */
#include <list>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/strings/NString.h"
#include "base/strings/NStringList.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using Classes = NStringT<60>::CutOffClassificators;

std::vector<std::u16string> Parts(NStringList const& list)
{
    std::vector<std::u16string> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(Utf16(list[i]));
    return out;
}

// Folds ASCII capitals only, in line with the searches, for which U+00C9 and U+00E9 are different.
// The length does not change, so a position found in folded text is valid in the original too.
std::u16string Fold(std::u16string s)
{
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
    return s;
}

// Plain references built on std::u16string, for the randomised comparison.
int ReferenceSearch(std::u16string const& t, std::u16string const& p, int start, bool fold)
{
    if (start < 0)
        start = 0;
    // find returns npos for a start beyond the end, even with an empty pattern; the table below
    // expects the same -1.
    size_t const at = (fold ? Fold(t) : t).find(fold ? Fold(p) : p, size_t(start));
    return at == std::u16string::npos ? -1 : int(at);
}
int ReferenceSearchFromEnd(std::u16string const& t, std::u16string const& p, int start)
{
    // Without this return a start of -1 would become the largest size_t, and rfind would search
    // the whole text.
    if (start < 0)
        return -1;
    // The start is the highest index at which a match may begin, not where it ends. An empty
    // pattern yields the smaller of start and length.
    size_t const at = Fold(t).rfind(Fold(p), size_t(start));
    return at == std::u16string::npos ? -1 : int(at);
}
int ReferenceReplace(std::u16string& t, std::u16string const& what, std::u16string const& with, bool cs)
{
    // An empty pattern is found at every position, and the loop below would never end.
    if (what.empty())
        return 0;
    int count = 0;
    size_t q = 0;
    for (;;)
    {
        // The text is folded anew in each round because the last replacement changed it; the edit
        // itself is made on the unfolded text.
        size_t const at = (cs ? t : Fold(t)).find(cs ? what : Fold(what), q);
        if (at == std::u16string::npos)
            return count;
        t.replace(at, what.size(), with);
        // Goes on behind the inserted text. Replacing "ab" by "xab" in "abab" therefore gives
        // "xabxab" and stops, although the new text contains "ab" again.
        q = at + with.size();
        ++count;
    }
}

struct CountingFilter final : NCharFilter::Interface
{
    // Mutable because the counting happens inside a const method of the interface.
    mutable int calls = 0;
    bool IsGoodCharacter(NChar c) const override
    {
        ++calls;
        return c != '#';
    }
    int GetCharacterMask() const override { return 0; }
};
} // namespace

TEST(NStringSearch, Searches)
{
    struct Case
    {
        char const* name;
        std::u16string text, pattern;
        int start;
        // One start serves three searches: forwards ignoring case, forwards respecting case, and
        // backwards ignoring case. -1 means not found.
        int search, searchCS, fromEnd;
    };
    // The start is a lower bound for the forward searches and an upper bound for the backward one.
    // "WORLD" at index 6 is thus found forwards from 0 but not from 7, and backwards from 7 but
    // not from 0. In "foo boo" the backward search from 4 gives 2, the last 'o' that begins at or
    // before index 4.
    Case const cases[] = {
        {"upper-case pattern", u"Hello world", u"WORLD", 0, 6, -1, -1},
        {"lower-case pattern", u"Hello world", u"world", 0, 6, 6, -1},
        {"start after the only match", u"Hello world", u"WORLD", 7, -1, -1, 6},
        {"from end walks back", u"foo boo", u"o", 100, -1, -1, 6},
        {"from end at 4", u"foo boo", u"o", 4, 5, 5, 2},
        {"accents are not removed", u"cafe", u"caf\u00E9", 0, -1, -1, -1},
        {"accented text needs accented pattern", u"caf\u00E9", u"CAF\u00E9", 0, 0, -1, 0},
        {"non-ASCII capitals are not folded", u"\u00C9t\u00E9", u"\u00E9T\u00C9", 0, -1, -1, -1},
        {"start beyond the length", u"abc", u"c", 4, -1, -1, 2},
        {"pattern longer than the text", u"ab", u"abc", 0, -1, -1, -1},
        {"match at the very end", u"abcabc", u"BC", 2, 4, -1, 1},
        {"empty pattern gives the start", u"abc", u"", 2, 2, 2, 2},
        {"empty pattern at the end", u"abc", u"", 3, 3, 3, 3},
        {"empty pattern past the end", u"abc", u"", 5, -1, -1, 3},
        {"empty text", u"", u"a", 0, -1, -1, -1},
        {"negative start reads as 0", u"abc", u"a", -3, 0, 0, -1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NStringT<60> const text = Wide(c.text);
        NStringT<60> const pattern = Wide(c.pattern);
        EXPECT_EQ(text.SearchT(pattern, c.start), c.search);
        EXPECT_EQ(text.SearchCST(pattern, c.start), c.searchCS);
        EXPECT_EQ(text.SearchFromEndT(pattern, c.start), c.fromEnd);
        // The pattern's width may differ from the text's, and the result must not depend on it.
        EXPECT_EQ(text.SearchT(NStringT<24>(pattern), c.start), c.search) << "pattern of the name width";
    }
}

// Runs the same search with text and pattern each as an 8-bit literal or as 16-bit units; index 6
// must come out for all pairings tried.
TEST(NStringSearch, LiteralTextAndPatternsMixWithWideOnes)
{
    NStringT<60> const literal("Hello world");
    NStringT<60> const wide = Wide(u"Hello world");
    EXPECT_EQ(literal.SearchT(NStringT<60>("WORLD"), 0), 6);
    EXPECT_EQ(literal.SearchT(Wide(u"WORLD"), 0), 6);
    EXPECT_EQ(wide.SearchT(NStringT<60>("WORLD"), 0), 6);
    EXPECT_EQ(literal.SearchCST(NStringT<60>("world"), 0), 6);
    EXPECT_EQ(literal.SearchFromEndT(NStringT<60>("L"), 100), 9);
    EXPECT_EQ(literal.GetStorageKind(), int(NStringT<60>::kLiteral)) << "searches leave the source untouched";
}

TEST(NStringSearch, SearchesAgreeWithAPlainReference)
{
    std::mt19937 random(20261217);
    // Six units keep matches and near matches frequent in short texts. The accented letter is
    // there as one that must not be folded.
    char16_t const alphabet[] = {u'a', u'A', u'b', u'B', u'\u00E9', u' '};
    auto make = [&](int maxLength) {
        // Lengths start at 0, so empty texts, patterns and replacements occur as well.
        std::u16string s(size_t(random() % unsigned(maxLength + 1)), u' ');
        for (char16_t& c : s)
            c = alphabet[random() % std::size(alphabet)];
        return s;
    };
    for (int round = 0; round < 3000; ++round)
    {
        std::u16string const t = make(12), p = make(3);
        // Starts run from -2 to 13, which covers negative values and one past the longest text of
        // 12 units.
        int const start = int(random() % 16) - 2;
        SCOPED_TRACE(testing::Message() << "round " << round << " start " << start);
        NStringT<60> const text = Wide(t);
        ASSERT_EQ(text.SearchT(Wide(p), start), ReferenceSearch(t, p, start, true));
        ASSERT_EQ(text.SearchCST(Wide(p), start), ReferenceSearch(t, p, start, false));
        ASSERT_EQ(text.SearchFromEndT(Wide(p), start), ReferenceSearchFromEnd(t, p, start));

        std::u16string const with = make(3);
        // Odd rounds replace with regard to case, even rounds without.
        bool const cs = (round & 1) != 0;
        std::u16string expected = t;
        int const expectedCount = ReferenceReplace(expected, p, with, cs);
        NStringT<60> edited = Wide(t);
        // Both the count and the text are compared: a wrong count can go with a right text, for
        // instance when a match is replaced by itself.
        ASSERT_EQ(edited.ReplaceAllT(Wide(p), Wide(with), char(cs)), expectedCount);
        ASSERT_EQ(Utf16(edited), expected);
    }
}

TEST(NStringSearch, ReplaceCharacter)
{
    NStringT<60> number("1,5");
    EXPECT_EQ(number.ReplaceAll(',', '.'), 1);
    EXPECT_EQ(Utf16(number), u"1.5");

    NStringT<60> empty;
    EXPECT_EQ(empty.ReplaceAll(',', '.'), 0);
    EXPECT_EQ(empty.GetStorageKind(), int(NStringT<60>::kLiteral)) << "an empty string stays untouched";

    NStringT<60> literal("abc");
    // Replacing a single character makes the string writable before looking for matches, whereas
    // ReplaceAllT leaves a literal alone when nothing is found.
    EXPECT_EQ(literal.ReplaceAll('x', 'y'), 0);
    EXPECT_NE(literal.GetStorageKind(), int(NStringT<60>::kLiteral)) << "made writable even without a match";

    NStringT<24> name = NStringT<24>(Wide(u"a\u00E9a\u00E9"));
    EXPECT_EQ(name.ReplaceAll(0x00E9, 'e'), 2);
    EXPECT_EQ(Utf16(name), u"aeae");

    // 80 units are more than fit inline, so the copy can share the original's block. Writing to
    // the copy must separate the two first, or the original would change as well.
    std::u16string const long80(80, u'x');
    NStringT<60> original = Wide(long80);
    NStringT<60> copy(original);
    EXPECT_EQ(copy.ReplaceAll('x', 'y'), 80);
    EXPECT_EQ(Utf16(original), long80);
    EXPECT_EQ(Utf16(copy), std::u16string(80, u'y'));
}

TEST(NStringSearch, ReplaceText)
{
    struct Case
    {
        char const* name;
        std::u16string text, what, with;
        bool caseSensitive;
        std::u16string result;
        int count;
    };
    // Matches are taken from the left without overlap, so "aaaa" holds "aa" twice and not three
    // times. The last case grows from 19 to 109 units, past what fits inline.
    Case const cases[] = {
        {"inserted text is not searched again", u"abab", u"ab", u"xab", true, u"xabxab", 2},
        {"ASCII case ignored", u"aAa", u"A", u"b", false, u"bbb", 3},
        {"case-sensitive skips other case", u"aAa", u"A", u"b", true, u"aba", 1},
        {"no overlap", u"aaaa", u"aa", u"b", true, u"bb", 2},
        {"removal", u"a--b--c", u"--", u"", true, u"abc", 2},
        {"empty text to find changes nothing", u"abc", u"", u"x", true, u"abc", 0},
        {"accents are not removed", u"caf\u00E9 cafe", u"CAFE", u"tea", false, u"caf\u00E9 tea", 1},
        {"grows into a block", u"a a a a a a a a a a", u"a", u"0123456789", true,
         u"0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 "
         u"0123456789 0123456789",
         10},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NStringT<60> s = Wide(c.text);
        EXPECT_EQ(s.ReplaceAllT(Wide(c.what), Wide(c.with), char(c.caseSensitive)), c.count);
        EXPECT_EQ(Utf16(s), c.result);
    }

    NStringT<60> literal("keep me");
    EXPECT_EQ(literal.ReplaceAllT(NStringT<60>("zz"), NStringT<60>("y"), 1), 0);
    EXPECT_EQ(literal.GetStorageKind(), int(NStringT<60>::kLiteral)) << "no occurrence, no copy";
    // The replacement may have another width than the string being edited.
    EXPECT_EQ(literal.ReplaceAllT(NStringT<60>("ME"), NStringT<24>("you"), 0), 1);
    EXPECT_EQ(Utf16(literal), u"keep you");
}

// The string is edited while it also serves as pattern or replacement, so the argument's text must
// be read as it was before the edit. Replacing "b" by the whole "ab" gives "a" + "ab", in a single
// replacement.
TEST(NStringSearch, ReplaceTextWithItselfAsArgument)
{
    NStringT<60> s("abc");
    EXPECT_EQ(s.ReplaceAllT(s, NStringT<60>("x"), 1), 1);
    EXPECT_EQ(Utf16(s), u"x");

    NStringT<60> t("ab");
    EXPECT_EQ(t.ReplaceAllT(NStringT<60>("b"), t, 1), 1);
    EXPECT_EQ(Utf16(t), u"aab");
}

TEST(NStringSearch, CutOff)
{
    NStringT<60> preset(" 12 Preset 3 ");
    // Cuts while the units belong to the class and stops at the first other one, so " 12 " goes as
    // a whole although blanks and digits alternate.
    preset.CutOffFromBeginningT(Classes::WhitespaceAndNumber());
    preset.CutOffFromEndT(Classes::WhitespaceAndNumber());
    EXPECT_EQ(Utf16(preset), u"Preset");

    // The literal is split before the 'e' because a hexadecimal escape takes in all hex digits
    // that follow, and \x1Fe would be a single unit.
    NStringT<60> lines = Wide(u"a\rb\tc\nd\x01\x1F"
                              u"e");
    lines.CutOffInsideT(Classes::BadCharacter());
    // The carriage return and the two control units are removed, while tab and line feed stay.
    EXPECT_EQ(Utf16(lines), u"ab\tc\nde");

    NStringT<60> name = Wide(u"R\u00E9-Verb 2");
    name.CutOffInsideT(Classes::AllExceptAlpha());
    // Digits survive this class despite its name; the accented letter, the hyphen and the blank do
    // not.
    EXPECT_EQ(Utf16(name), u"RVerb2");

    // With every unit in the class, the cut has to stop at an empty string, from either end.
    NStringT<60> spaces("    ");
    spaces.CutOffFromEndT(Classes::Whitespace());
    EXPECT_EQ(spaces.GetLength(), 0);
    NStringT<60> spaces2("  \t ");
    spaces2.CutOffFromBeginningT(Classes::Whitespace());
    EXPECT_EQ(spaces2.GetLength(), 0);

    NStringT<60> inside(" a b\tc ");
    inside.CutOffInsideT(Classes::Whitespace());
    EXPECT_EQ(Utf16(inside), u"abc");

    NStringT<60> one("a|b|c");
    one.CutOffInsideT(Classes::SpecificCharacter('|'));
    EXPECT_EQ(Utf16(one), u"abc");

    NStringT<60> untouched("Plain");
    untouched.CutOffFromEndT(Classes::Whitespace());
    EXPECT_EQ(Utf16(untouched), u"Plain");
    EXPECT_NE(untouched.GetStorageKind(), int(NStringT<60>::kLiteral)) << "made writable even when nothing is cut";
}

TEST(NStringSearch, CutOffWithFilterAsksOncePerUnit)
{
    CountingFilter filter;
    NStringT<60> s("a#b##c");
    s.CutOffInsideT(Classes::Filter(filter));
    EXPECT_EQ(Utf16(s), u"abc");
    // Six units and six calls: a unit that is kept is not asked about a second time when it is
    // moved.
    EXPECT_EQ(filter.calls, 6);

    NStringT<60> number("-1a2.5b");
    number.CutOffInsideT(Classes::Filter(NCharFilter::Integer));
    // Each unit is judged by itself and not as part of a number, so the digits on both sides of
    // the rejected full stop run together.
    EXPECT_EQ(Utf16(number), u"-125");
}

TEST(NStringSearch, CutOffKeepsSharingCopiesIntact)
{
    // 76 units, and 70 after the cuts, are both too many to fit inline, so the copy starts out
    // sharing a block and cutting must not shift the original's text.
    std::u16string const text = u"   " + std::u16string(70, u'z') + u"   ";
    NStringT<60> original = Wide(text);
    NStringT<60> copy(original);
    copy.CutOffFromBeginningT(Classes::Whitespace());
    copy.CutOffFromEndT(Classes::Whitespace());
    EXPECT_EQ(Utf16(copy), std::u16string(70, u'z'));
    EXPECT_EQ(Utf16(original), text);
}

TEST(NStringSearch, Split)
{
    struct Case
    {
        char const* name;
        std::u16string source;
        std::vector<std::u16string> parts;
    };
    Case const cases[] = {
        {"two words", u"a b", {u"a", u"b"}},
        {"leading separator", u" a", {u"E", u"a"}},
        {"trailing separator", u"a ", {u"a"}},
        {"double separator", u"a  b", {u"a", u"E", u"b"}},
        {"only separators", u"   ", {u"E", u"E", u"E"}},
        {"empty source", u"", {}},
        {"control characters separate", u"x\ty\nz", {u"x", u"y", u"z"}},
        {"single part", u"word", {u"word"}},
        {"parts keep other characters", u"a,b c", {u"a,b", u"c"}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NStringList list;
        Wide(c.source).SplitT(Classes::Whitespace(), list, NStringT<60>("E"));
        EXPECT_EQ(Parts(list), c.parts);
    }

    NStringList list;
    list.Add(NStringT<60>("kept"));
    NStringT<60>("bass&deep||kick").SplitT(Classes::SpecificCharacter('|'), list, NStringT<60>(""));
    EXPECT_EQ(Parts(list), (std::vector<std::u16string>{u"kept", u"bass&deep", u"", u"kick"}))
        << "appends to the list, never clears it";

    NStringList parts;
    NStringT<60>(" a b ").SplitT(Classes::SpecificCharacter('|'), parts, NStringT<60>(""));
    EXPECT_EQ(Parts(parts), std::vector<std::u16string>{u" a b "}) << "no trimming";
}

TEST(NStringSearch, SplitSharesLongParts)
{
    std::u16string const longWord(100, u'w');
    NStringT<60> const source = Wide(longWord);
    NStringList list;
    source.SplitT(Classes::Whitespace(), list, NStringT<60>(""));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(Utf16(list[0]), longWord);
    // The two holders are the source and the list entry. The word has 100 units because a text
    // short enough to be inline has no block to share.
    EXPECT_EQ(source.GetReferenceCount(), 2) << "a whole-text part shares the source's block";
}

TEST(NStringSearch, CharacterFilters)
{
    struct Case
    {
        char const* name;
        // Held by reference, so the filter objects must outlive the table.
        NCharFilter::Interface const& filter;
        int mask;
        char const* good;
        char const* bad;
    };
    // The rejected characters include the neighbours of the accepted ranges, such as '@', '[', '`'
    // and '{' around the letters, where a range check off by one would show.
    Case const cases[] = {
        {"All", NCharFilter::All, 23, "aZ09 +-.,#\t", ""},
        {"AlphaStrict", NCharFilter::AlphaStrict, 3, "azAZ09", " -_.,+@[`{/:"},
        {"Integer", NCharFilter::Integer, 2, "0123456789-", "+.,e aZ/:"},
        {"Float", NCharFilter::Float, 6, "0123456789-,.", "+eE /: "},
        {"Frequency", NCharFilter::Frequency, 6, "0123456789-,. kKhHzZ", "+eEaM/:\t"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.filter.GetCharacterMask(), c.mask);
        // The zero that ends the text also ends the loop, so a zero unit itself is not tried.
        for (char const* p = c.good; *p != 0; ++p)
            EXPECT_TRUE(c.filter.IsGoodCharacter(NChar(uint16_t(*p)))) << "'" << *p << "'";
        for (char const* p = c.bad; *p != 0; ++p)
            EXPECT_FALSE(c.filter.IsGoodCharacter(NChar(uint16_t(*p)))) << "'" << *p << "'";
    }
    // Units above ASCII are tried separately, because the table's char texts are turned into units
    // one byte at a time.
    EXPECT_TRUE(NCharFilter::All.IsGoodCharacter(NChar(0x00E9)));
    EXPECT_FALSE(NCharFilter::AlphaStrict.IsGoodCharacter(NChar(0x00E9))) << "ASCII letters only";
    EXPECT_FALSE(NCharFilter::AlphaStrict.IsGoodCharacter(NChar(0xFF21))) << "fullwidth A";
}
