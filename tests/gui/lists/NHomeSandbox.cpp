// The folder tests ask for the user's standard folders, which are made on first use: the
// gui test program gets a temporary home, set before main, never the real one.

#include <cstdlib>
#include <string>

#include "tests/support/NToolTestSupport.h"

namespace
{
struct HomeSandbox
{
    HomeSandbox() : root(tooltest::MakeTempFolder("zn_gui_home")) { ::setenv("HOME", root.c_str(), 1); }
    ~HomeSandbox() { tooltest::RemoveTree(root); }
    std::string const root;
};
HomeSandbox const homeSandbox;
} // namespace
