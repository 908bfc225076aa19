// A style chosen in the style configuration window and saved is in effect when the next
// process starts, with the built-in package present. The two processes are this test program
// run twice with one disabled phase each, over data folders of the parent's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NTexturedStyleConfiguration.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NSelector.h"
#include "gui/windows/NHeadlessBackend.h"
#include "system/module/NModule.h"
#include "tests/gui/styles/NWindowsModuleSupport.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NToolTestSupport.h"

using namespace moduletest;

namespace
{
char const* const kFolderVariable = "ZN_STYLE_RESTART_FOLDER";
char const* const kPerModuleVariable = "ZN_STYLE_RESTART_PER_MODULE";
// "Highlights", as the colour editor would set it.
NColor const kHighlights(0x12, 0xC4, 0x7A, 255);

// One process's module over the parent's data folders, its GUI started as an editor does.
class RestartPhase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char const* const folder = std::getenv(kFolderVariable);
        ASSERT_NE(folder, nullptr) << "run by NWindowsModuleRestart.AStyleChosenIsInEffectInTheNextProcess";
        ::setenv("TESSARYN_USER_DATA", (std::string(folder) + "/user").c_str(), 1);
        ::setenv("TESSARYN_SHARED_DATA", (std::string(folder) + "/shared").c_str(), 1);
        char const* const flag = std::getenv(kPerModuleVariable);
        NHeadlessBackend& b = NHeadlessBackend::Get();
        b.Reset();
        b.screens = {NHeadlessScreen::Make(NPointFrame{0, 0, 1920, 1200}, 1.0, 0.0)};
        NInstallBuiltInStylePackage();
        NModule& data = NCreateModule(NStringT<60>("StyleRestartTest"));
        NModuleAddRef(data);
        data.moduleName = NStringT<60>("StyleRestartTest");
        module = std::make_unique<NWindowsModule>();
        module->dataModule = &data;
        module->perModuleStyleSettings = flag != nullptr && std::string(flag) == "1";
        // The data folders are read once per process: they must be the parent's.
        ASSERT_EQ(Text(module->GetStyleSettingsPath(module->perModuleStyleSettings ? 1 : 0)).rfind(folder, 0), 0u);
        NXmlItem colours;
        colours.SetAttribute(Key("MainColor0"), NVariant(NStringT<60>("2A9DF4FF")));
        module->InitNWindows(&colours, nullptr, nullptr);
        textured = dynamic_cast<NTexturedStyle*>(module->style);
        ASSERT_NE(textured, nullptr);
        ASSERT_TRUE(textured->HasBuiltInPackage());
    }
    void TearDown() override
    {
        window.reset();
        module.reset();
        NHeadlessBackend::Get().Reset();
    }
    NTexturedStyleConfiguration& Open()
    {
        window.reset(static_cast<NTexturedStyleConfiguration*>(module->style->ShowConfiguration(*module->rootControl)));
        window->Show();
        return *window;
    }

    std::unique_ptr<NWindowsModule> module;
    NTexturedStyle* textured = nullptr;
    std::unique_ptr<NTexturedStyleConfiguration> window;
};

int IndexOfSize(char const* name)
{
    for (int i = 0; i < NTexturedStyleSizes::Count; ++i)
        if (std::string(NTexturedStyleSizes::Names[i]) == name)
            return i;
    return -1;
}
} // namespace

// First process: the window's size, upper-case switch and highlight colour, then Ok, after
// which the editor's menu saves the settings.
TEST_F(RestartPhase, DISABLED_ChooseInTheStyleWindowAndSave)
{
    EXPECT_DOUBLE_EQ(textured->GetResizeFactor(), 1.0) << "the package's own size at first";
    NTexturedStyleConfiguration& w = Open();
    NOnNotifyParams params;
    w.resizeSelector->SetSelected(NTypeStorage<int, int>(IndexOfSize("140%")), 0);
    w.OnStyleResizeChange(params);
    w.upperCase = 1;
    w.mainColors[3] = kHighlights;
    w.OnStyleSettingsChange(params);
    window.reset();
    auto* const inEffect = dynamic_cast<NTexturedStyle*>(module->style);
    ASSERT_NE(inEffect, nullptr);
    EXPECT_DOUBLE_EQ(inEffect->GetResizeFactor(), 1.4);
    module->SaveStyleSettings(-1);
}

// Second process: the saved choice is in effect from the start, and the window shows it.
TEST_F(RestartPhase, DISABLED_StartWithTheSavedChoice)
{
    EXPECT_DOUBLE_EQ(textured->GetResizeFactor(), 1.4);
    EXPECT_NE(textured->enableUpperCase, 0);
    EXPECT_EQ(textured->mainColors[3], kHighlights);
    EXPECT_EQ(textured->mainColors[0], NColor::ParseString(NStringT<60>("2A9DF4FF"))) << "the product's colour kept";
    EXPECT_EQ(Text(textured->styleName), "Lumen");
    NTexturedStyleConfiguration& w = Open();
    EXPECT_EQ(Text(w.sizeValue.GetText()), "140%");
    EXPECT_NE(w.upperCase, 0);
    EXPECT_EQ(w.mainColors[3], kHighlights);
}

TEST(NWindowsModuleRestart, AStyleChosenIsInEffectInTheNextProcess)
{
    std::string const self = std::filesystem::read_symlink("/proc/self/exe").string();
    // A sharded run's variables would give each phase another shard of its one test.
    tooltest::ScopedEnv const index("GTEST_SHARD_INDEX", nullptr);
    tooltest::ScopedEnv const total("GTEST_TOTAL_SHARDS", nullptr);
    tooltest::ScopedEnv const status("GTEST_SHARD_STATUS_FILE", nullptr);
    for (char const* perModule : {"1", "0"})
    {
        SCOPED_TRACE(std::string("per-module settings ") + perModule);
        tooltest::TempFolder folder("zn_style_restart");
        tooltest::ScopedEnv const where(kFolderVariable, folder.path.c_str());
        tooltest::ScopedEnv const which(kPerModuleVariable, perModule);
        for (char const* phase : {"DISABLED_ChooseInTheStyleWindowAndSave", "DISABLED_StartWithTheSavedChoice"})
        {
            SCOPED_TRACE(phase);
            tooltest::ToolResult const run = tooltest::CaptureTool(
                {self, std::string("--gtest_filter=RestartPhase.") + phase, "--gtest_also_run_disabled_tests"});
            EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
            EXPECT_NE(run.output.find("[  PASSED  ] 1 test."), std::string::npos) << run.output;
        }
        std::string const file = std::string(perModule) == "1"
                                     ? folder.path + "/user/StyleRestartTest/StyleSettingsV13.cfg"
                                     : folder.path + "/user/StyleSettingsV13.cfg";
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
}
