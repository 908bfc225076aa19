#include <gtest/gtest.h>

#include <string>

#include "tests/system/module/ModuleTestSupport.h"

using zn_test::Utf8;

namespace {

// Key, text pairs ended by a null key, used in place.
char const* const kDocumentation[] = {
    "main", "A{{{x}}}B",
    "x", "1{{{y}}}2",
    "y", "Y",
    "missing", "<{{{nobody}}}>",
    "open", "a{{{x}}}b{{{y",
    "self", "s{{{self}}}e",
    "ping", "p{{{pong}}}",
    "pong", "q{{{ping}}}",
    "twice", "{{{y}}}{{{Y}}}",
    "empty", "",
    nullptr, nullptr,
};

class Documentation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(zn_test::GlobalsAreAtRest());
        NModuleDocumentation = kDocumentation;
        module = &NCreateModule(NStringT<60>("Docs"));
        NModuleAddRef(*module);
    }
    void TearDown() override
    {
        NModuleDecRef(*module);
        NModuleDocumentation = nullptr;
        EXPECT_TRUE(zn_test::GlobalsAreAtRest());
    }
    NModule* module = nullptr;
};

} // namespace

TEST_F(Documentation, PlaceholdersExpand)
{
    struct Case
    {
        char const* key;
        std::string expected;
    };
    // Self references stop after 16 levels of nesting, their innermost
    // placeholder removed.
    std::string const selfExpanded = std::string(17, 's') + std::string(17, 'e');
    std::string pingPong;
    for (int i = 0; i < 17; ++i)
        pingPong += (i % 2 == 0) ? 'p' : 'q';
    Case const cases[] = {
        {"main", "A1Y2B"},
        {"MAIN", "A1Y2B"},               // keys ignore letter case
        {"missing", "<>"},               // a name without an entry disappears
        {"open", "a1Y2b{{{y"},          // "{{{" without "}}}" stays with what follows
        {"self", selfExpanded},
        {"ping", pingPong},
        {"twice", "YY"},
        {"empty", ""},
        {"unknown", ""},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Utf8(NGetGlobals().LoadDocumentation(NStringT<60>(c.key))), c.expected);
    }
}
