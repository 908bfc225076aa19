// Plug-in construction reads the per-user configuration: every test of this
// program sees temporary data folders, set before main, never the real home.
#include <cstdlib>
#include <string>

#include "tests/support/NToolTestSupport.h"

namespace
{
struct NPluginSandbox
{
    NPluginSandbox() : root(tooltest::MakeTempFolder("zn_plugin_sandbox"))
    {
        ::setenv("TESSARYN_USER_DATA", (root + "/user").c_str(), 1);
        ::setenv("TESSARYN_SHARED_DATA", (root + "/shared").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    }
    ~NPluginSandbox() { tooltest::RemoveTree(root); }

    std::string root;
};

NPluginSandbox const sandbox;
} // namespace
