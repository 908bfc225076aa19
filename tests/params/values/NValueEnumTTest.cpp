// The enumeration value over the keyword tables: fallbacks, the ratio bins against a
// floor computation, stepping at the ends, the changed mark, and the cursors' two
// members without a keyword.

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/keywords/NControlKeywords.h"
#include "base/keywords/NStyleKeywords.h"
#include "base/strings/NLocale.h"
#include "params/values/NValueEnumT.h"
#include "system/threads/NThread.h"
#include "tests/support/NStringTestUtil.h"

namespace valueenumtest
{
// What one enumeration must give; filled by Describe from the independent table below.
struct EnumFacts
{
    std::string name;
    int members;
    int keywords;
    int fallback;
    std::string fallbackText;
    std::string lastKeyword;
    // Runs a check over a fresh value bound to the cell.
    std::function<void(std::function<void(NValue&, int32_t&)> const&)> withValue;
    std::function<std::string(int)> keyword;
};

template <class E>
EnumFacts Describe(std::string name, int fallback, std::string fallbackText, std::string lastKeyword)
{
    EnumFacts f;
    f.name = std::move(name);
    f.members = NValueEnumT<E>::kCount;
    f.keywords = E::KeywordCount;
    f.fallback = fallback;
    f.fallbackText = std::move(fallbackText);
    f.lastKeyword = std::move(lastKeyword);
    f.withValue = [](std::function<void(NValue&, int32_t&)> const& check) {
        int32_t cell = 0;
        NValueEnumT<E> v(&cell);
        check(v, cell);
    };
    f.keyword = [](int i) { return std::string(E::Names[i]); };
    return f;
}

// Member counts, fallbacks and last keywords as the layout language's table gives them.
std::vector<EnumFacts> const& AllEnums()
{
    static std::vector<EnumFacts> const all = [] {
        std::vector<EnumFacts> v;
        v.push_back(Describe<NStdIcon>("stdicon", 0, "left", "controlitem"));
        v.push_back(Describe<NStdBitmap>("stdbitmap", 0, "yes", "exclamation"));
        v.push_back(Describe<NStdCursor>("stdcursor", 0, "arrow", ""));
        v.push_back(Describe<NStdFont>("stdfont", 0, "normal", "large4"));
        v.push_back(Describe<NStdColor>("stdcolor", 1, "shape", "blue"));
        v.push_back(Describe<NHorizontalObjectLayout>("horizontalobjectlayout", 1, "Center", "Right"));
        v.push_back(Describe<NVerticalObjectLayout>("verticalobjectlayout", 1, "Center", "Bottom"));
        v.push_back(Describe<NLocale::Language>("language", 31, "English", "Nynorsk"));
        v.push_back(Describe<NLocale::Country>("country", 0, "Default", "Zimbabwe"));
        v.push_back(Describe<NThread::Priority>("threadpriority", 3, "Normal", "Critical"));
        v.push_back(Describe<NControlType>("controltype", 2, "window", "menubar"));
        v.push_back(Describe<NCaptionType>("captiontype", 0, "none", "large"));
        v.push_back(Describe<NModalValue>("modalvalue", 0, "none", "no"));
        v.push_back(Describe<NCheckBoxState>("checkboxstate", 0, "off", "grayed"));
        return v;
    }();
    return all;
}

int MembersOf(std::string const& name)
{
    static std::vector<std::pair<std::string, int>> const kMembers = {{"stdicon", 139},
                                                                      {"stdbitmap", 5},
                                                                      {"stdcursor", 16},
                                                                      {"stdfont", 8},
                                                                      {"stdcolor", 5},
                                                                      {"horizontalobjectlayout", 3},
                                                                      {"verticalobjectlayout", 3},
                                                                      {"language", 142},
                                                                      {"country", 241},
                                                                      {"threadpriority", 7},
                                                                      {"controltype", 25},
                                                                      {"captiontype", 4},
                                                                      {"modalvalue", 5},
                                                                      {"checkboxstate", 3}};
    for (auto const& [n, count] : kMembers)
        if (n == name)
            return count;
    return -1;
}
} // namespace valueenumtest

using valueenumtest::AllEnums;
using valueenumtest::EnumFacts;

TEST(NValueEnumT, EveryEnumerationHasItsMembersFallbackAndLastMember)
{
    int checked = 0;
    for (EnumFacts const& f : AllEnums())
    {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.members, valueenumtest::MembersOf(f.name));
        f.withValue([&](NValue& v, int32_t& cell) {
            EXPECT_EQ(v.GetAvailableValueCount(), f.members);
            EXPECT_EQ(v.discrete, 1) << "the value set is offered";
            // Empty and unknown words give the fallback, not member 0.
            for (std::string const& word : {std::string(), std::string("no such keyword"), std::string(" left")})
            {
                cell = f.members - 1;
                v.SetText_(Text(word));
                EXPECT_EQ(cell, f.fallback) << "'" << word << "'";
                EXPECT_EQ(Utf8(v.GetText_()), f.fallbackText);
            }
            cell = f.members - 1;
            EXPECT_EQ(Utf8(v.GetText_()), f.lastKeyword);
            EXPECT_EQ(v.GetRatio(), 1.0);
            cell = 0;
            EXPECT_EQ(v.GetRatio(), 0.0);
            // Every keyword in upper case reads back as its own member, through the text
            // and through the ratio text.
            for (int i = 0; i < f.keywords; ++i)
            {
                std::string upper = f.keyword(i);
                for (char& c : upper)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
                v.SetText_(Text(upper));
                ASSERT_EQ(cell, i) << upper;
                EXPECT_DOUBLE_EQ(v.ParseRatioText(Text(upper)), double(i) / double(f.members - 1));
                EXPECT_EQ(Utf8(v.GetText()), f.keyword(i));
            }
        });
        ++checked;
    }
    EXPECT_EQ(checked, 14);
}

// The member of a ratio is the bin k / N < r < (k + 1) / N; each member's own ratio
// i / (N - 1) falls into bin i, so setting GetRatio keeps the member.
TEST(NValueEnumT, RatiosFallIntoEqualBinsAndRoundTrip)
{
    for (EnumFacts const& f : AllEnums())
    {
        SCOPED_TRACE(f.name);
        int const n = f.members;
        f.withValue([&](NValue& v, int32_t& cell) {
            for (int i = 0; i < n; ++i)
            {
                cell = i;
                double const r = v.GetRatio();
                EXPECT_DOUBLE_EQ(r, double(i) / double(n - 1));
                v.SetRatio(r);
                EXPECT_EQ(cell, i);
            }
            // Points strictly inside the bins, away from the edges.
            for (int k = 0; k < n; ++k)
                for (double offset : {0.1, 0.5, 0.9})
                {
                    double const r = (k + offset) / double(n);
                    v.SetRatio(r);
                    EXPECT_EQ(cell, int(std::floor(r * n))) << r;
                    EXPECT_EQ(Utf8(v.GetRatioText(r)), k < f.keywords ? f.keyword(k) : std::string());
                }
        });
    }
}

TEST(NValueEnumT, RatiosOutsideZeroToOneAndNaNGiveAnEndMember)
{
    int32_t cell = 2;
    NValueEnumT<NStdFont> v(&cell);
    struct Case
    {
        double ratio;
        int member;
    } const cases[] = {{-1.0, 0},
                       {-1e300, 0},
                       {1.5, 7},
                       {1e300, 7},
                       {std::numeric_limits<double>::infinity(), 7},
                       {-std::numeric_limits<double>::infinity(), 0},
                       {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (Case const& c : cases)
    {
        cell = 3;
        v.SetRatio(c.ratio);
        EXPECT_EQ(cell, c.member) << c.ratio;
        EXPECT_EQ(Utf8(v.GetRatioText(c.ratio)), NStdFont::Names[c.member]) << c.ratio;
    }
}

// On a bin edge k / N, r x N - 0.5 is a half and goes to the even neighbour (N = 4: 0.25
// -> 0, 0.5 -> 2, 0.75 -> 2); inside the bins it is the bin.
TEST(NValueEnumT, BinEdgesRoundHalvesToEven)
{
    int32_t cell = 0;
    NValueEnumT<NCaptionType> caption(&cell);
    struct Case
    {
        double ratio;
        int member;
    } const cases[] = {{0.125, 0}, {0.375, 1}, {0.625, 2}, {0.875, 3}, {0.25, 0}, {0.5, 2}, {0.75, 2}};
    for (Case const& c : cases)
    {
        caption.SetRatio(c.ratio);
        EXPECT_EQ(cell, c.member) << c.ratio;
    }
}

TEST(NValueEnumT, StepsMoveByNotchesAndStopAtTheEnds)
{
    struct Case
    {
        char const* name;
        int from;
        int notches;
        bool increase; // Increase(notches), else UpDown(notches, 0)
        int to;
        bool result;
    } const cases[] = {
        {"no notch", 3, 0, true, 3, false},
        {"one notch", 3, 1, true, 4, true},
        {"three notches", 3, 3, true, 4, true},
        {"four notches", 3, 4, true, 4, true},
        {"nine notches", 0, 9, true, 2, true},
        {"minus nine", 7, -9, true, 5, true},
        {"past the top", 6, 40, true, 7, true},
        {"at the top", 7, 1, true, 7, false},
        {"most negative", 4, INT_MIN, true, 0, true},
        {"most positive", 4, INT_MAX, true, 7, true},
        {"count zero", 5, 0, false, 5, false},
        {"count -1 at first", 0, -1, false, 0, false},
        {"count 5", 1, 5, false, 6, true},
        {"count INT_MAX", 6, INT_MAX, false, 7, true},
        {"count INT_MIN", 6, INT_MIN, false, 0, true},
    };
    for (auto const& c : cases)
    {
        int32_t cell = c.from;
        NValueEnumT<NStdFont> v(&cell);
        ASSERT_FALSE(v.changed);
        bool const result = c.increase ? v.Increase(c.notches) : v.UpDown(c.notches, 3);
        EXPECT_EQ(cell, c.to) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_TRUE(v.changed) << c.name << ": every step writes the value";
    }
}

// The result says whether the position moved; the changed mark says that something wrote.
TEST(NValueEnumT, WritesOfTheSameMemberSetTheMarkButReportNoChange)
{
    int32_t cell = 2;
    NValueEnumT<NStdColor> v(&cell, 2);
    EXPECT_FALSE(v.changed) << "binding to an owner's cell writes nothing";
    std::vector<std::pair<char const*, std::function<bool()>>> const writes = {
        {"SetText_", [&] { return v.SetText_(Text("Red")); }},
        {"SetRatio", [&] { return v.SetRatio(0.5); }},
        {"SetAvailableValue", [&] { return v.SetAvailableValue(2); }},
        {"UpDown", [&] { return v.UpDown(0, 0); }},
    };
    for (auto const& [name, write] : writes)
    {
        v.changed = false;
        EXPECT_FALSE(write()) << name;
        EXPECT_EQ(cell, 2) << name;
        EXPECT_TRUE(v.changed) << name;
    }
    v.changed = false;
    v.SetDefault();
    EXPECT_TRUE(v.changed);
    EXPECT_TRUE(v.IsDefault());
    cell = 4;
    EXPECT_FALSE(v.IsDefault());
    v.SetDefault();
    EXPECT_EQ(cell, 2);
}

// An owner's cell may hold any number; the value clamps it when asked and never reads a
// keyword past its table meanwhile.
TEST(NValueEnumT, PositionsOutsideTheMembersAreClampedAndShowNoText)
{
    int32_t cell = 99;
    NValueEnumT<NCheckBoxState> v(&cell);
    EXPECT_EQ(Utf8(v.GetText_()), "");
    EXPECT_EQ(v.GetRatio(), 1.0);
    EXPECT_FALSE(v.changed);
    v.EnsureRange();
    EXPECT_EQ(cell, 2);
    EXPECT_TRUE(v.changed);
    cell = -7;
    EXPECT_EQ(Utf8(v.GetText_()), "");
    EXPECT_EQ(v.GetRatio(), 0.0);
    v.changed = false;
    v.EnsureRange();
    EXPECT_EQ(cell, 0);
    EXPECT_TRUE(v.changed);
    v.changed = false;
    v.EnsureRange();
    EXPECT_FALSE(v.changed) << "a position in range is left alone";
    for (int index : {-1, 3, INT_MIN, INT_MAX})
        EXPECT_EQ(Utf8(v.GetAvailableValueContent(index).GetText()), "") << index;
    v.SetAvailableValue(INT_MAX);
    EXPECT_EQ(cell, 2);
    v.SetAvailableValue(-5);
    EXPECT_EQ(cell, 0);
}

// The cursor enumeration has 16 members and 14 keywords. The two last members are
// reached by ratios, steps and entries; their text is empty, no text names them, and
// nothing reads past the 14-entry table for them (the sanitizer builds check the reads).
TEST(NValueEnumT, CursorMembersWithoutKeywordShowNoTextAndNoWordFindsThem)
{
    ASSERT_EQ(NStdCursor::KeywordCount, 14);
    ASSERT_EQ(NValueEnumT<NStdCursor>::kCount, 16);
    int32_t cell = 0;
    NValueEnumT<NStdCursor> v(&cell);
    EXPECT_DOUBLE_EQ(v.ParseRatioText(Text("hollow")), 13.0 / 15.0);

    v.SetRatio(1.0);
    EXPECT_EQ(cell, 15);
    EXPECT_EQ(Utf8(v.GetText_()), "");
    EXPECT_EQ(Utf8(v.GetString()), "");
    EXPECT_EQ(Utf8(v.GetRatioText(1.0)), "");
    EXPECT_EQ(Utf8(v.GetRatioText(14.0 / 15.0)), "");
    EXPECT_EQ(Utf8(v.GetRatioText(13.0 / 15.0)), "hollow");

    cell = 13;
    EXPECT_TRUE(v.Increase(1));
    EXPECT_EQ(cell, 14);
    EXPECT_DOUBLE_EQ(v.GetRatio(), 14.0 / 15.0);
    EXPECT_TRUE(v.UpDown(5, 0));
    EXPECT_EQ(cell, 15);
    v.EnsureRange();
    EXPECT_EQ(cell, 15) << "member 15 is in range";

    EXPECT_EQ(v.GetAvailableValueCount(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Utf8(v.GetAvailableValueContent(i).GetText()), i < 14 ? NStdCursor::Names[i] : "") << i;
    EXPECT_TRUE(v.SetAvailableValue(14));
    EXPECT_EQ(cell, 14);

    // No text selects 14 or 15: not their enumerator names, not an empty or numeric text.
    for (char const* word : {"", "Unnamed14", "kUnnamed15", "14", "15", "hollow2"})
    {
        cell = 15;
        v.SetText_(Text(word));
        EXPECT_EQ(cell, 0) << word;
        EXPECT_EQ(v.ParseRatioText(Text(word)), 0.0) << word;
    }
}

// The creators' form keeps its member in its own cell.
TEST(NValueEnumT, OwnCellValueStartsAtTheFirstMemberWithTheMarksSet)
{
    NValueEnumT<NCaptionType> v;
    EXPECT_EQ(Utf8(v.name), "value");
    EXPECT_EQ(*v.value, 0);
    EXPECT_EQ(v.defaultPosition, 0);
    EXPECT_TRUE(v.changed);
    EXPECT_EQ(v.discrete, 1);
    EXPECT_TRUE(v.IsDefault());
    v.SetText_(Text("large"));
    EXPECT_EQ(*v.value, 3);
    v.ParseString(Text("SMALL"));
    EXPECT_EQ(Utf8(v.GetString()), "small");
}
