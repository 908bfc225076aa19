#pragma once

#include <gtest/gtest.h>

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

#if defined(ZN_TEST_THREAD_SANITIZED)
inline constexpr bool kThreadSanitized = true;
#else
inline constexpr bool kThreadSanitized = false;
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

// Under the thread sanitizer one product instance takes gigabytes and most of a minute to
// build, so a few such tests side by side exhaust the machine. Tests that build the whole
// product run in the release and address-sanitizer builds; the thread sanitizer keeps the
// product test that plays it while other threads work, and the faces' own tests.
#define ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN()                                                        \
    if (zntest::kThreadSanitized)                                                                 \
    GTEST_SKIP() << "builds the whole product: the release and address-sanitizer builds run it"
