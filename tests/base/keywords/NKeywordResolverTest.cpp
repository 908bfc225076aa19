/*
 * Checks the keyword resolver from the inside out: first the hash, then the slot and chain layout
 * built from it, then lookups, and last the first use by several threads at once. A resolver
 * starts unbuilt and its first Get builds the layout, so the tests call Get before they read the
 * hash length, slots or links. The expected numbers are worked out by hand for tables of three
 * keywords, small enough to follow on paper.
 */
#include "base/keywords/NKeywordResolver.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/keywords/NSystemKeywords.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using Resolver3 = NKeywordResolver<3, 2, int>;

struct HashCase
{
    char const* name;
    NStringT<60> text;
    int length;
    uint32_t hash;
};

// The hash starts at 1 and XORs in one term per character: the folded low byte times 5 for the
// first, 6 for the second, 7 for the third. "abc" gives 1 ^ 485 ^ 588 ^ 693 = 285. It stops at the
// end of the text or at the given length, whichever comes first, so an empty text or a length of
// zero leaves 1.
TEST(NKeywordResolver, HashKnownValues)
{
    HashCase const cases[] = {
        {"abc", "abc", 3, 285},
        {"capitals fold", "ABC", 3, 285},
        {"length beyond text", "abc", 100, 285},
        {"first two only", "abcdef", 2, 1u ^ 485u ^ 588u},
        {"empty", "", 5, 1},
        {"length zero", "abc", 0, 1},
        {"Left", "Left", 1, 541},
        {"Center", "Center", 1, 494},
        {"Right", "Right", 1, 571},
        // Only 'A'..'Z' fold: U+0141 counts by its low byte 'A' unfolded.
        {"unit above 255", AppendedUnits({0x0141}), 1, 1u ^ 325u},
        {"16-bit A folds", AppendedUnits({'A'}), 1, 1u ^ 485u},
        // The low byte is signed: 0xFF is -1, so the term is -5.
        {"high byte negative", AppendedUnits({0x00FF}), 1, 1u ^ uint32_t(-5)},
        {"literal byte negative", "\xff", 1, 1u ^ uint32_t(-5)},
    };
    for (HashCase const& c : cases)
        EXPECT_EQ(Resolver3::Hash(c.text, c.length), c.hash) << c.name;
}

struct LayoutCase
{
    char const* name;
    char const* const (*keywords)[3];
    int hashLength;
    // The keyword index held by each slot.
    int slots[3];
    // The slot to try after this one; 3, the table size, ends the chain.
    int next[3];
};

char const* const kHorizontal[3] = {"Left", "Center", "Right"};
char const* const kLimiter[3] = {"Manual", "Automatic output gain compensation", "Automatic threshold compensation"};
char const* const kVertical[3] = {"Top", "Center", "Bottom"};

TEST(NKeywordResolver, WorkedExamplesBuildTheirLayout)
{
    // In the first case the hashes 541, 494 and 571 modulo 3 give the homes 1, 2 and 1. "Left"
    // takes slot 1 and "Center" slot 2, so "Right" goes to the free slot 0 and is linked from slot
    // 1, hence next[1] is 0.
    LayoutCase const cases[] = {
        {"left center right", &kHorizontal, 1, {2, 0, 1}, {3, 0, 3}},
        // Length 4 costs 2 + 4, not below the stored best of 6: length 1 stays.
        {"manual automatic", &kLimiter, 1, {1, 0, 2}, {3, 2, 0}},
    };
    for (LayoutCase const& c : cases)
    {
        Resolver3 resolver(*c.keywords);
        EXPECT_FALSE(resolver.IsBuilt()) << c.name;
        EXPECT_EQ(resolver.Get((*c.keywords)[2]), 2) << c.name;
        EXPECT_TRUE(resolver.IsBuilt()) << c.name;
        EXPECT_EQ(resolver.GetHashLength(), c.hashLength) << c.name;
        for (int s = 0; s < 3; ++s)
        {
            EXPECT_EQ(resolver.GetSlot(s), c.slots[s]) << c.name << " slot " << s;
            EXPECT_EQ(resolver.GetNext(s), c.next[s]) << c.name << " next " << s;
        }
    }
    // One character is not enough here: 581, 494 and 491 all have home 2. With two characters the
    // hashes are 223, 944 and 881, which moves "Top" to home 1 and shortens the chain.
    Resolver3 vertical(kVertical);
    EXPECT_EQ(vertical.Get("bottom"), 2);
    EXPECT_EQ(vertical.GetHashLength(), 2);
}

// Holds even where one character cannot tell the keywords apart: "Mode 1" and "Mode 2" share a
// hash, so the second one looked up relies on the chain and the full comparison.
TEST(NKeywordResolver, TwoKeywordsAlwaysHashOneCharacter)
{
    char const* const pairs[][2] = {{"Mode 1", "Mode 2"}, {"Off", "Linear frequency"}, {"aaaaaaaa", "aaaaaaab"}, {"x", "y"}};
    for (auto const& pair : pairs)
    {
        NKeywordResolver<2, 2, int> resolver(pair);
        EXPECT_EQ(resolver.Get(pair[1]), 1) << pair[0];
        EXPECT_EQ(resolver.Get(pair[0]), 0) << pair[0];
        EXPECT_EQ(resolver.GetHashLength(), 1) << pair[0];
    }
}

struct LookupCase
{
    char const* name;
    NStringT<60> text;
    int expected;
};

TEST(NKeywordResolver, LookupComparesWholeTextsIgnoringCaseAndDiacritics)
{
    // This table hashes one character, so "Lef", "Lefts" and "Left " all land on the home of
    // "Left", and only the comparison of whole texts turns them away.
    Resolver3 horizontal(kHorizontal);
    Resolver3 limiter(kLimiter);
    // 'é' (U+00E9) after the one hashed character still meets 'e'.
    LookupCase const horizontalCases[] = {
        {"exact", "Center", 1},
        {"lower", "center", 1},
        {"upper stored", AppendedUnits({'R', 'I', 'G', 'H', 'T'}), 2},
        {"diacritic after the hash", AppendedUnits({'C', 0x00E9, 'n', 't', 'e', 'r'}), 1},
        {"empty", "", -1},
        {"letter removed", "Lef", -1},
        {"letter added", "Lefts", -1},
        {"blank added", "Left ", -1},
        {"long text in a block", NStringT<60>("Center") << NStringT<60>("................................................................"), -1},
    };
    for (LookupCase const& c : horizontalCases)
        EXPECT_EQ(horizontal.Get(c.text), c.expected) << c.name;
    // The third keyword shares its home with the first and is found down the chain.
    EXPECT_EQ(limiter.Get("AUTOMATIC THRESHOLD COMPENSATION"), 2);
    EXPECT_EQ(limiter.Get("Automatic output gain compensation"), 1);
    // Shares its first letter, and so its hash, with two keywords; the lookup has to reach the end
    // of the chain before it can answer -1.
    EXPECT_EQ(limiter.Get("Automatic"), -1);
}

// The build runs once even when the first lookups race: every thread starts
// its first lookup at the same moment on a fresh resolver of the largest table.
TEST(NKeywordResolver, ConcurrentFirstLookupsAllSucceed)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round)
    {
        NKeywordResolver<NLocaleCountry::KeywordCount, 2, int> resolver(NLocaleCountry::Names);
        std::atomic<int> ready{0};
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                // Gives each thread of a round a different keyword: in round 0 they look up 0, 31,
                // 62 and so on to 217. The variable t is captured by value because the loop goes
                // on changing it.
                int const k = (round * kThreads + t * 31) % NLocaleCountry::KeywordCount;
                ready.fetch_add(1);
                // Spinning instead of blocking releases the threads as close together as possible,
                // which is what makes their first lookups overlap.
                while (ready.load() < kThreads)
                {
                }
                if (resolver.Get(NLocaleCountry::Names[k]) != k)
                    wrong.fetch_add(1);
            });
        for (std::thread& thread : threads)
            thread.join();
        // Stands after the joins because a failing ASSERT leaves the function, and destroying a
        // thread that is still joinable would end the process.
        ASSERT_EQ(wrong.load(), 0) << "round " << round;
        ASSERT_TRUE(resolver.IsBuilt());
    }
}

// The function-local resolvers of the tables face the same race on their first use.
TEST(NKeywordResolver, ConcurrentFirstParseOfATable)
{
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads)
            {
            }
            // Starting at t with a step of 3 makes the threads overlap: from index 3 on, each
            // keyword is parsed by two or three of them.
            for (int k = t; k < NLocaleLanguage::KeywordCount; k += 3)
                if (NLocaleLanguage::ParseString(NLocaleLanguage::Names[k]) != k)
                    wrong.fetch_add(1);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}
} // namespace
