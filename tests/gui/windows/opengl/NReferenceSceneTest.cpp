// The reference scene through both drawers: the software drawer's picture is the committed
// golden (exactly), and the OpenGL drawer's (headless, read back) differs from it only by
// the stated tolerances, checked by the comparison script (PIL) and by ImageMagick.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/NDrawerToNBitmap.h"
#include "tests/gui/windows/opengl/NOpenGLTestSupport.h"
#include "tests/gui/windows/opengl/NReferenceScene.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
std::string Golden()
{
    return zntest::SourceDir() + "/tests/gui/windows/opengl/data/reference-scene.png";
}

NBitmap Software(scene::Assets& a)
{
    NBitmap picture(NVector2DT<int>(scene::kWidth, scene::kHeight));
    picture.Fill(NColor(0, 0, 0, 255));
    NDrawerToNBitmap d(&picture);
    d.SetClipRect(NRectT<int>(0, 0, scene::kWidth - 1, scene::kHeight - 1));
    scene::Paint(d, a);
    picture.SetAlpha(255);
    return picture;
}

TEST(ReferenceScene, TheSoftwareDrawerPaintsTheGolden)
{
    scene::Assets a;
    NBitmap picture = Software(a);
    if (std::getenv("ZN_UPDATE_GOLDEN") != nullptr)
        picture.SavePNG(NStringT<60>(Golden().c_str()));
    ASSERT_TRUE(std::filesystem::is_regular_file(Golden())) << "no golden picture " << Golden();
    NBitmap golden;
    golden.LoadPNG(NStringT<60>(Golden().c_str()));
    ASSERT_EQ(golden.GetSize(), picture.GetSize());
    int differ = 0;
    for (int y = 0; y < scene::kHeight; ++y)
        for (int x = 0; x < scene::kWidth; ++x)
        {
            NColor const p = picture.Pixel(x, y);
            NColor const g = golden.Pixel(x, y);
            differ += p.r != g.r || p.g != g.g || p.b != g.b;
        }
    EXPECT_EQ(differ, 0);
}

TEST(ReferenceScene, TheOpenGLDrawerPaintsTheGoldenWithinTheTolerances)
{
    scene::Assets a;
    gltest::Frame f(scene::kWidth, scene::kHeight);
    ZN_REQUIRE_GL(f.context);
    scene::Paint(f.drawer, a);
    NBitmap picture = f.Read();
    tooltest::TempFolder dir("zn_scene");
    std::string const png = dir.path + "/gpu.png";
    picture.SavePNG(NStringT<60>(png.c_str()));
    // Kept for a person to look at when asked.
    if (char const* keep = std::getenv("ZN_SCENE_OUT"))
        picture.SavePNG(NStringT<60>(keep));
    std::vector<std::string> argv = {"/usr/bin/python3", zntest::SourceDir() + "/scripts/compare-renderings.py",
                                     Golden(),           png,
                                     "--shapes-top",     std::to_string(scene::kShapesTop)};
    for (char const* box : scene::kOwnTolerance)
        argv.insert(argv.end(), {"--region", box});
    tooltest::ToolResult const r = tooltest::CaptureTool(argv);
    EXPECT_EQ(r.status, 0) << r.output;
    // ImageMagick on the fills, gradients, blits, tiles and text (the rows above and below
    // the ignored areas): no pixel further apart than 1 %.
    for (std::string const crop : {"400x56+0+0", "400x44+0+106"})
    {
        tooltest::ToolResult const ae = tooltest::CaptureTool(
            {"sh", "-c",
             "compare -metric AE -fuzz 1% '" + Golden() + "[" + crop + "]' '" + png + "[" + crop + "]' null: 2>&1"});
        EXPECT_EQ(ae.output.substr(0, 1), "0") << crop << ": " << ae.output;
    }
}
} // namespace
