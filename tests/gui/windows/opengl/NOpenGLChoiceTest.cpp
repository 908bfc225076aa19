// Whether windows draw through OpenGL: the environment's word first, then the machine's
// devices, then the renderer a child process names; the renderer is asked without the
// driver being loaded here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/core/NWindowManager.h"
#include "gui/windows/opengl/NOpenGLChoice.h"
#include "tests/support/NMappedLibraries.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Creates the file by writing one newline. The parent folder must already exist: an ofstream makes
// no folders, and a failed open passes silently here.
void Touch(std::string const& path)
{
    std::ofstream(path).put('\n');
}
} // namespace

TEST(NOpenGLChoiceTest, SoftwareRasterisersAreToldFromHardwareByTheirRendererString)
{
    struct Case
    {
        char const* renderer;
        bool software;
    };
    // The near misses matter most: the AMD row names LLVM just as the llvmpipe row does, yet is
    // hardware, so "LLVM" alone can't decide. An empty string, which is also what a failed query
    // gives, counts as not software.
    for (Case const& c : std::vector<Case>{{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                                           {"softpipe", true},
                                           {"Software Rasterizer", true},
                                           {"Mesa X11 swrast", true},
                                           {"Gallium 0.4 on SWR 18.1", true},
                                           {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                                           {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
                                           {"NVIDIA GeForce GTX 1080/PCIe/SSE2", false},
                                           {"virgl (Mesa Intel(R) Xe Graphics)", false},
                                           {"", false}})
        EXPECT_EQ(NOpenGLChoice::IsSoftwareRenderer(c.renderer), c.software) << c.renderer;
}

TEST(NOpenGLChoiceTest, OnlyARenderNodeOrAnNvidiaDeviceCountsAsAGPU)
{
    struct Case
    {
        std::vector<std::string> files;
        bool gpu;
    };
    // A card node alone is not enough, and the render node's number may vary (128 or 129). The
    // NVIDIA row has no dri folder at all, so its device files must count by themselves.
    for (Case const& c : std::vector<Case>{{{}, false},
                                           {{"dri/card0"}, false},
                                           {{"dri/renderD128"}, true},
                                           {{"dri/card0", "dri/renderD129"}, true},
                                           {{"nvidia0", "nvidiactl"}, true},
                                           {{"null", "zero", "fb0"}, false}})
    {
        tooltest::TempFolder dev("zn_gl_devices");
        // rfind with position 0 is a prefix test: "dri/card0" sets the flag, "nvidia0" does not.
        bool dri = false;
        for (std::string const& f : c.files)
            dri = dri || f.rfind("dri/", 0) == 0;
        // Must come before the Touch loop, or the dri files could not be created. Rows without
        // such files leave the folder absent, which HasGPUDevice has to accept too.
        if (dri)
            std::filesystem::create_directory(dev.File("dri"));
        for (std::string const& f : c.files)
            Touch(dev.File(f));
        EXPECT_EQ(NOpenGLChoice::HasGPUDevice(dev.path), c.gpu) << testing::PrintToString(c.files);
    }
    EXPECT_FALSE(NOpenGLChoice::HasGPUDevice("/nonexistent-folder"));
}

// Mesa's software rasteriser, asked in a child: it names itself, and nothing of the driver
// is mapped in this process afterwards.
TEST(NOpenGLChoiceTest, TheRendererIsAskedInAChildAndLeavesNoDriverHere)
{
    tooltest::ScopedEnv software("LIBGL_ALWAYS_SOFTWARE", "1");
    // Without this precondition, a driver mapped earlier in the process would make the last check
    // fail for a reason unrelated to AskRenderer.
    ASSERT_TRUE(tooltest::MappedGLLibraries().empty());
    std::string const renderer = NOpenGLChoice::AskRenderer();
    // An empty answer skips only if the variable is set, whatever its value; otherwise the
    // assertion below fails.
    if (renderer.empty() && std::getenv("ZN_ALLOW_NO_GL") != nullptr)
        GTEST_SKIP() << "no OpenGL context on this machine";
    ASSERT_FALSE(renderer.empty()) << "Mesa made no headless context (ZN_ALLOW_NO_GL=1 skips)";
    EXPECT_TRUE(NOpenGLChoice::IsSoftwareRenderer(renderer)) << renderer;
    EXPECT_TRUE(tooltest::MappedGLLibraries().empty()) << testing::PrintToString(tooltest::MappedGLLibraries());
}

TEST(NOpenGLChoiceTest, TheEnvironmentDecidesFirstAndTheSettingAlways)
{
    int const saved = NWindowSwitches::EnableGPU;
    NOpenGLChoice::Forget();
    // The machine's own answer: without a GPU device, software only.
    bool const machine = [] {
        tooltest::ScopedEnv unset("ZN_GL", nullptr);
        return NOpenGLChoice::UseForWindows();
    }();
    // Only this direction is certain. With a device present the answer also depends on the
    // renderer, so nothing is asserted.
    if (!NOpenGLChoice::HasGPUDevice())
    {
        EXPECT_FALSE(machine);
    }
    struct Case
    {
        int gpu;
        char const* env;
        bool draws;
    };
    // With the setting at 2, "force" and "off" override the machine, while an unset or unknown
    // word falls back to its answer. With 0, even "force" draws nothing through OpenGL. Forget is
    // not called between rows, so each change must take effect without it.
    for (Case const& c : std::vector<Case>{{2, "force", true},
                                           {2, "off", false},
                                           {2, nullptr, machine},
                                           {2, "anything else", machine},
                                           {0, "force", false},
                                           {0, nullptr, false}})
    {
        tooltest::ScopedEnv env("ZN_GL", c.env);
        NWindowSwitches::EnableGPU = c.gpu;
        // The null check is needed because streaming a null char pointer is undefined.
        EXPECT_EQ(NOpenGLChoice::WindowsDrawThroughGL(), c.draws) << c.gpu << " " << (c.env ? c.env : "unset");
    }
    // The loop uses EXPECT, which carries on after a failure, so this restore is still reached; a
    // failing ASSERT would leave the switch changed for later tests.
    NWindowSwitches::EnableGPU = saved;
    NOpenGLChoice::Forget();
    EXPECT_TRUE(tooltest::MappedGLLibraries().empty()) << "asking loads no driver here";
}
