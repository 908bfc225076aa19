// Plug-ins read their per-user configuration and windows keep their state files in the
// per-user data folder: every test program sees temporary data folders of its own, set
// before main, never the real home (a state file left there would change the next run).
// Window state files are removed before every test, so a window of one test never reopens
// as another test's window of the same name when a whole program runs in one process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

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

// Walks the data folders in use now: some programs set folders of their own before main.
class ForgetWindowStates : public ::testing::EmptyTestEventListener
{
    void OnTestStart(::testing::TestInfo const&) override
    {
        namespace fs = std::filesystem;
        for (char const* variable : {"TESSARYN_USER_DATA", "TESSARYN_SHARED_DATA"})
        {
            char const* const folder = std::getenv(variable);
            if (folder == nullptr || folder[0] == 0)
                continue;
            std::error_code error;
            for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            {
                std::string const name = it->path().filename().string();
                if (name.rfind("Window_", 0) == 0 && it->path().extension() == ".winstate")
                    fs::remove(it->path(), error);
            }
        }
    }
};

bool const forgetting = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetWindowStates);
    return true;
}();
} // namespace
