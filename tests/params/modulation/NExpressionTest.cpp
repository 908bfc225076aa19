/*
 * Compiles expression text into a tree of items and checks its values, its error messages and its
 * limits. Parse takes the text and a table of variables and returns the root, and Get on the root
 * computes a result from the current variable values without parsing again. Parse reports bad text
 * by throwing an NException, which ErrorOf turns into a string for comparison. The table stores
 * addresses, so a variable must live as long as the tree that reads it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "base/core/NException.h"
#include "base/core/NRandT.h"
#include "params/modulation/NExpression.h"

namespace {

using Expr = NExpressionT<double>;

// Narrows each character to one byte, which is enough for the plain ASCII texts used here.
std::string Utf8(NStringT<60> const& s)
{
    std::string r;
    for (int i = 0; i < s.GetLength(); ++i)
        r.push_back(char(s[i]));
    return r;
}

// The table holds the address of x in this same object. Assigning x therefore changes the next
// Get, and a moved object would go on reading the x of the old one.
struct Compiled
{
    Expr::Parameters variables;
    double x = 0.0;
    std::unique_ptr<Expr::Item> root;
    explicit Compiled(char const* text)
    {
        variables.SetVariableCount(1);
        variables.AddVariable(NStringT<60>("x"), &x);
        root.reset(Expr::Parse(NStringT<60>(text), variables));
    }
    double Get() { return root->Get(variables); }
};

// Parses and returns the message of the error, or "" when it compiled.
std::string ErrorOf(std::string const& text)
{
    // The table stays empty, yet "X" and "y" compile through here: an unknown name is not an error
    // but reads as 0.
    Expr::Parameters variables;
    try
    {
        std::unique_ptr<Expr::Item> root(Expr::Parse(NStringT<60>(text.c_str()), variables));
    }
    catch (NException const& e)
    {
        EXPECT_EQ(e.code, 0);
        EXPECT_TRUE(e.context.IsEmpty());
        return Utf8(e.message);
    }
    return "";
}

struct ValueCase
{
    char const* text;
    double expected;
};

TEST(NExpression, WorkedExamplesEvaluate)
{
    double const pi = 3.141592653589793;
    // Operators group to the left, even powers: 2^3^2 is 8^2 = 64. A leading minus binds tighter
    // than ^, so -2^2 is 4. A zero divisor acts as 1e-10, so 1/0 gives 1e10. Comparisons and
    // conditions ignore differences as small as 1e-11. Spaces vanish before parsing, which makes
    // "2 3" the number 23, and a missing closing bracket is accepted. ffrom01(2) limits its input
    // to 1 and gives 20000.
    ValueCase const cases[] = {
        {"2+3*4", 14},       {"(2+3)*4", 20},          {"10-2-3", 5},          {"2^3^2", 64},
        {"10%3", 1},         {"7%3*2", 2},             {"2*-3", -6},           {"-2^2", 4},
        {"--2", 2},          {"1/0", 1e10},            {"ln(0)", std::log(1e-10)}, {"sqrt(-4)", 0},
        {"1==1.00000000001", 1}, {"1<1.00000000001", 0}, {"1?2:3", 2},         {"0?2:3", 3},
        {"0.00000000001?2:3", 3}, {"limit(5,0,1)", 1},  {"to01(5,0,10)", 0.5},  {"from01(0.5,0,10)", 5},
        {"tom11(5,0,10)", 0}, {"fromm11(0,0,10)", 5},  {"PI", pi},             {"Pi", pi},
        {"X", 0.25},         {"y", 0},                 {"2 3", 23},            {"(1+2", 3},
        {"1)", 1},           {"1e+5", 100000},         {"max(1+2,3*4)", 12},   {"2*max(1,3)", 6},
        {"log(8,2)", 3},     {"sgn(-3)", -1},          {"round(-2.5)", -3},    {"f01(632.4555320336759)", 0.5},
        {"ffrom01(2)", 20000}, {"todb(10)", 20},       {"fromdb(-20)", 0.1},   
        {"1-1?5:7", 7},      {"inv(4)", 0.25},
    };
    for (ValueCase const& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Stops at a case that does not parse, since building Compiled from it would throw out of
        // the test.
        ASSERT_EQ(ErrorOf(c.text), "");
        Compiled e(c.text);
        e.x = 0.25;
        // The tolerance grows with the expected value but not below 1e-9, so an expected 0 can
        // still be compared.
        EXPECT_NEAR(e.Get(), c.expected, 1e-9 * std::fmax(1.0, std::fabs(c.expected)));
    }
    // Plain IEEE results outside the guarded functions.
    EXPECT_TRUE(std::isinf(Compiled("inv(0)").Get()));
    EXPECT_TRUE(std::isnan(Compiled("asin(2)").Get()));
}

TEST(NExpression, ErrorsCarryTheLanguagesMessages)
{
    struct ErrorCase
    {
        char const* text;
        char const* message;
    };
    // The messages quote the text after its spaces are removed. A bracket that closes too early is
    // an error only if text follows: "1)+2" fails while "1)" gives 1. An exponent needs its sign,
    // so "1e5" fails and "1e+5" works. A missing second argument, as in max(1), is reported as
    // empty.
    ErrorCase const cases[] = {
        {"1)+2", "Expression '1)+2' terminated before ending."},
        {"", "Expression '' is empty."},
        {"max(1)", "Expression 'max(1)' is empty."},
        {"+", "Not enough arguments for '+' in '+'."},
        {"sin", "Invalid function in 'sin'."},
        {"1e5", "Invalid floating point number."},
        {"a<>b", "Expression 'a<>b' could not be completely parsed."},
        {" 1 ) + 2 ", "Expression '1)+2' terminated before ending."},
    };
    for (ErrorCase const& c : cases)
        EXPECT_EQ(ErrorOf(c.text), c.message) << c.text;
}

// Untrusted text must never exhaust the stack: deep nesting and long operator
// chains are refused as parse errors instead of recursing without limit.
TEST(NExpression, DepthIsCappedForUntrustedText)
{
    // Unclosed brackets alone are accepted, as "(1+2" shows, so it is the depth that gets this
    // text refused.
    std::string open(10000, '(');
    EXPECT_EQ(ErrorOf(open + "1"), "Expression '" + open + "1' could not be completely parsed.");
    auto refused = [](std::string const& text) {
        return ErrorOf(text).find("could not be completely parsed") != std::string::npos;
    };
    EXPECT_TRUE(refused(std::string(5000, '-') + "x"));
    // No brackets at all: the chain is refused for its length, because each further operator adds
    // a level too.
    std::string chain = "1";
    for (int i = 0; i < 3000; ++i)
        chain += "+1";
    EXPECT_TRUE(refused(chain));
    std::string calls;
    for (int i = 0; i < 3000; ++i)
        calls += "abs(";
    EXPECT_TRUE(refused(calls + "1"));
    // Within the cap everything still works.
    std::string nested = std::string(200, '(') + "2" + std::string(200, ')');
    EXPECT_DOUBLE_EQ(Compiled(nested.c_str()).Get(), 2.0);
    std::string sum = "1";
    // 200 additions to the first 1 give 201. Changing the cap must keep 200 levels working and
    // 3000 refused.
    for (int i = 0; i < 200; ++i)
        sum += "+1";
    EXPECT_DOUBLE_EQ(Compiled(sum.c_str()).Get(), 201.0);
}

TEST(NExpression, RandDrawsFromTheProcessGenerator)
{
    // Seeds the shared generator and a private one alike, so both give the same sequence. The
    // expression is compiled after seeding, so a draw during parsing would shift the values and
    // fail the test.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(12345);
    NRandBase reference(12345);
    Compiled e("rand(2)");
    // Each Get takes one 32-bit draw and divides it by 4294967295, the largest such value, so
    // rand(2) can reach both 0 and 2.
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(e.Get(), 2.0 * double(reference.NextBits32()) / 4294967295.0);
}

TEST(NExpression, VariablesFollowTheirValues)
{
    // One tree is evaluated three times with new values of x; at -3 it gives 9 + 1 = 10.
    Compiled e("x*x+1");
    for (double v : {0.0, 0.5, -3.0})
    {
        e.x = v;
        EXPECT_DOUBLE_EQ(e.Get(), v * v + 1);
    }
}

} // namespace
