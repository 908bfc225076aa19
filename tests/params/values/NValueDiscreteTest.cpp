// Which value types are discrete: integer numbers and lists, whose available values are
// the whole range, and not the continuous numbers.

#include <gtest/gtest.h>

#include "params/values/NValueList.h"
#include "params/values/NValueNumber.h"

TEST(NValueDiscrete, IntegersAndListsAreDiscreteAndRealNumbersAreNot)
{
    static char const* const kTexts[] = {"Sine", "Saw", "Square"};
    NValueNumber<int, int, 1, 0> integer(NTypeStorage<int, int>(2), 0, 9);
    NValueNumber<short, int, 1, 0> shortInteger(NTypeStorage<short, int>(short(2)), 0, 9);
    NValueNumber<double, double, 0, 0> real(NTypeStorage<double, double>(0.5), 0.0, 1.0);
    NValueNumber<float, double, 0, 0> single(NTypeStorage<float, double>(0.5f), 0.0, 1.0);
    NValueStaticStringList list(kTexts, 3, NTypeStorage<int, int>(1));
    EXPECT_EQ(integer.discrete, 1);
    EXPECT_EQ(shortInteger.discrete, 1);
    EXPECT_EQ(real.discrete, 0);
    EXPECT_EQ(single.discrete, 0);
    EXPECT_EQ(list.discrete, 1);
}
