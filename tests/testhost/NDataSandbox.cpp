// Editors remember where their windows were (the preset window, a dialog) in the user's
// data folder: the hosts test program gets a temporary one, set before main, so a run never
// reads or writes the real one and every run opens them where a first run does.

#include <cstdlib>
#include <string>

#include "tests/support/NToolTestSupport.h"

namespace
{
struct DataSandbox
{
    DataSandbox() : root(tooltest::MakeTempFolder("zn_hosts_user_data"))
    {
        ::setenv("TESSARYN_USER_DATA", root.c_str(), 1);
    }
    ~DataSandbox() { tooltest::RemoveTree(root); }
    std::string const root;
};
DataSandbox const dataSandbox;
} // namespace
