#pragma once

#include <initializer_list>
#include <vector>

// Sanitizer builds run many times slower. Tests that build the whole product
// again and again do fewer rounds there; the release build runs them all.
namespace zntest
{
#if defined(ZN_TEST_SANITIZED)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// The rates a product-heavy test plays: all of them, or under a sanitizer
// the first and the last.
inline std::vector<double> BudgetRates(std::initializer_list<double> rates)
{
    std::vector<double> all(rates);
    if (kSanitized && all.size() > 2)
        return {all.front(), all.back()};
    return all;
}
} // namespace zntest
