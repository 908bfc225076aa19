// Plug-ins read their per-user configuration and windows keep their state files in the
// per-user data folder: every test program sees temporary data folders of its own, set
// before main, never the real home (a state file left there would change the next run).
#include <cstdlib>
#include <string>

#include "tests/support/NToolTestSupport.h"

namespace
{
struct NUserDataSandbox
{
    NUserDataSandbox() : root(tooltest::MakeTempFolder("zn_user_data"))
    {
        ::setenv("TESSARYN_USER_DATA", (root + "/user").c_str(), 1);
        ::setenv("TESSARYN_SHARED_DATA", (root + "/shared").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    }
    ~NUserDataSandbox() { tooltest::RemoveTree(root); }

    std::string root;
};

NUserDataSandbox const sandbox;
} // namespace
