// The plug-in configuration is read once per process, by the first plug-in:
// each case runs in a child process of this program, which never constructs
// a plug-in itself.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "base/xml/NXmlItem.h"
#include "plugin/core/NAudioPlugin.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Runs body in a child whose data folders are fresh temporary ones; the
// child's exit code is body's result.
int InChild(std::string const& userFile, std::function<int(std::string const&)> const& body)
{
    // The child leaves through _exit, which runs no destructors, so only the parent's copy of this
    // object is destroyed, after waitpid has returned.
    tooltest::TempFolder folder("zn_plugin_config");
    pid_t const pid = ::fork();
    if (pid == 0)
    {
        // An exit status keeps just its low eight bits, so body's result must fit 0 to 255. The
        // codes 250 and up report trouble in the harness itself.
        int code = 250;
        try
        {
            // The variables are set after the fork and before body builds its first plug-in, so
            // the parent's environment stays as it was.
            std::string const user = folder.path + "/user";
            ::setenv("TESSARYN_USER_DATA", user.c_str(), 1);
            ::setenv("TESSARYN_SHARED_DATA", (folder.path + "/shared").c_str(), 1);
            ::setenv("XDG_DATA_HOME", (folder.path + "/data").c_str(), 1);
            // An empty text means no file at all; the user folder is then not created either.
            if (!userFile.empty())
            {
                ::mkdir(user.c_str(), 0700);
                tooltest::WriteText(user + "/NPluginConfiguration.xml", userFile);
            }
            code = body(user);
        }
        catch (...)
        {
            // An exception let out of here would unwind into the child's copy of the test runner,
            // which would go on running tests there.
            code = 251;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and gives 252.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 252;
}

// 200 when the mode was not 255 before the first plug-in; else the mode after it.
int ModeAfterFirstPlugin(std::string const&)
{
    if (NAudioPluginBase::AutomationCompatibilityMode.load() != 255)
        return 200;
    NAudioPlugin first;
    // The mode is read after both constructions, so the second plug-in must leave what the first
    // one loaded.
    NAudioPlugin second;
    return NAudioPluginBase::AutomationCompatibilityMode.load();
}
} // namespace

TEST(NAudioPluginConfigurationTest, AutomationCompatibilityModeIsReadByTheFirstPlugin)
{
    struct Case
    {
        char const* name;
        std::string file;
        int expected;
    };
    // A missing file, a missing attribute and text that does not parse must all end in 0, the same
    // as an explicit ACM="0".
    Case const cases[] = {
        {"no file", "", 0},
        {"no ACM", "<NPluginConfiguration Surround=\"1\"/>", 0},
        {"ACM 1", "<NPluginConfiguration ACM=\"1\"/>", 1},
        {"ACM 0", "<NPluginConfiguration ACM=\"0\"/>", 0},
        {"unreadable file", "<NPluginConfiguration ACM=", 0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(InChild(c.file, ModeAfterFirstPlugin), c.expected) << c.name;
}

TEST(NAudioPluginConfigurationTest, SwitchesOfTheConfigurationFile)
{
    // The exit code is all that comes back from the child, so the three switches are packed as
    // bits 1, 2 and 4. Here fitting is off, surround is on and ambisonics is not mentioned: 0 + 2
    // + 0 = 2.
    int const code = InChild("<NPluginConfiguration AllowStyleChangeToFit=\"0\" Surround=\"1\"/>", [](std::string const&) {
        NAudioPlugin p;
        return (NAudioPlugin::AllowStyleChangeToFit ? 1 : 0) + (NAudioPlugin::SurroundActivated ? 2 : 0)
               + (NAudioPlugin::AmbisonicsActivated ? 4 : 0);
    });
    EXPECT_EQ(code, 2);
    EXPECT_EQ(InChild("", [](std::string const&) {
                  NAudioPlugin p;
                  return NAudioPlugin::AllowStyleChangeToFit ? 1 : 0;
              }),
              1)
        << "allowed unless the file says otherwise";
}

TEST(NAudioPluginConfigurationTest, GlobalConfigurationRoundTripsItsItem)
{
    // The codes 1, 2 and 3 tell which step failed: loading with nothing saved, reading back the
    // saved 7, or loading the damaged file.
    int const code = InChild("", [](std::string const& user) {
        NAudioPlugin p;
        NXmlItem empty;
        p.LoadGlobalConfiguration(empty, 0);
        if (empty.HasAttribute(NStringAndHashT<24>(NStringT<60>("GUI"))))
            return 1;
        NXmlItem configuration;
        configuration.SetAttribute(NStringAndHashT<24>(NStringT<60>("GUI")), NVariant(int32_t(7)));
        p.SaveGlobalConfiguration(configuration);
        NXmlItem loaded;
        p.LoadGlobalConfiguration(loaded, 0);
        // GetAttribute is given no name, so it relies on the HasAttribute call just before it;
        // keep the two in this order.
        if (!loaded.HasAttribute(NStringAndHashT<24>(NStringT<60>("GUI"))) || loaded.GetAttribute().GetInt32() != 7)
            return 2;
        // A damaged file reads as no configuration.
        tooltest::WriteText(user + "/GlobalConfiguration.xml", "<Global");
        // A fresh item is used so that the 7 loaded earlier cannot be mistaken for a result of
        // this load.
        NXmlItem damaged;
        p.LoadGlobalConfiguration(damaged, 0);
        return damaged.HasAttribute(NStringAndHashT<24>(NStringT<60>("GUI"))) ? 3 : 0;
    });
    EXPECT_EQ(code, 0);
}
