#include <gtest/gtest.h>

#include <string>

#include "base/strings/NString.h"
#include "tests/support/NStringTestUtil.h"

namespace stringreplaceallcharacters
{
struct Case
{
    char const* text;
    char const* characters;
    char const* replacement;
    char const* expected;
    int count;
};

TEST(NStringReplaceAllCharacters, EachCharacterOfTheSetIsReplacedAndTheTotalCounted)
{
    Case const cases[] = {
        {"1.5 kHz", " ", "\n", "1.5\nkHz", 1},
        {"a b_c d", " _", "\n", "a\nb\nc\nd", 3},
        {"a b", "", "\n", "a b", 0},
        {"", " ", "\n", "", 0},
        {"abcabc", "ab", "", "cc", 4},
        // Exact units: the capital is not the small letter.
        {"kK", "k", "x", "xK", 1},
        // A replacement holding a later character of the set is replaced again.
        {"ab", "ab", "b", "bb", 3},
        // A character given twice is replaced by its first turn only.
        {"a-a", "aa", "zz", "zz-zz", 2},
    };
    for (Case const& c : cases)
    {
        NStringT<60> s = Text(c.text);
        EXPECT_EQ(s.ReplaceAllCharacters(Text(c.characters), Text(c.replacement)), c.count) << c.text;
        EXPECT_EQ(Narrow(s), c.expected) << c.text;
    }
}

TEST(NStringReplaceAllCharacters, TheSetMayBeTheStringItself)
{
    NStringT<60> s = Text("xyz");
    EXPECT_EQ(s.ReplaceAllCharacters(s, Text("-")), 3);
    EXPECT_EQ(Narrow(s), "---");
}
} // namespace stringreplaceallcharacters
