#include <gtest/gtest.h>

#include <string>

#include "base/core/NBuffer.h"
#include "base/strings/NString.h"

namespace
{
std::string Utf8(NStringT<60> const& text)
{
    NBuffer bytes = text.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}
} // namespace

// Host name fields are short: names are cut by words, not by their tail.
TEST(NStringShortenTest, KnownAnswers)
{
    struct Case
    {
        char const* text;
        int maximum;
        char const* expected;
    };
    Case const cases[] = {
        {"Delay 1 Feedback", 8, "Del1Fee"},          // cap 3 gives 7; cap 4 would need 9
        {"Delay 1 Feedback", 2, "D1"},               // initials
        {"Delay 1 Feedback", 14, "Delay1Feedback"},  // joined words fit
        {"master bypass", 12, "MasterBypass"},       // first letters capitalised
        {"Limiter 1 - Ceiling", 18, "Limiter1-Ceiling"},
        {"short name", 10, "short name"},            // fits: unchanged
        {"a  b", 4, "a  b"},                         // fits, separators kept
        {"a  b", 3, "AB"},                           // two separators give an empty word
        {"one two three four", 3, "OTT"},            // initials cut to the limit
        {"Wide", 0, ""},
        {"x y", 1, "X"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Utf8(NStringT<60>(c.text).GetSmartShortened(c.maximum)), c.expected) << c.text << " / " << c.maximum;
}
