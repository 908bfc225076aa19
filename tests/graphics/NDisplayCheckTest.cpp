#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>

#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "tests/graphics/NDrawerGallery.h"
#include "tests/support/NToolTestSupport.h"

// The drawer's gallery on a real X server: shown over black by ImageMagick's display on
// the root window of a private Xvfb (24-bit), read back with import, it equals both the
// picture handed to the server and the reference's gallery over black, byte for byte.
// Skipped, saying why, where Xvfb, ImageMagick or PIL is missing.
TEST(NDisplayCheck, TheServerShowsTheReferenceGallery)
{
    using zngallery::kHeight;
    using zngallery::kWidth;
    NBitmap b(NVector2DT<int>(kWidth, kHeight));
    zngallery::PaintBackground(b);
    NDrawerToNBitmap drawer(&b);
    zngallery::DrawGallery(drawer);

    tooltest::TempFolder folder("zn_display");
    std::string const drawn = folder.File("drawn.rgba");
    tooltest::WriteFile(drawn, b.pixels, size_t(kWidth) * kHeight * 4);
    tooltest::ToolResult const r =
        tooltest::CaptureTool({tooltest::kPython, zngallery::Script("display_check.py"), drawn, std::to_string(kWidth),
                               std::to_string(kHeight), folder.path});
    ASSERT_TRUE(WIFEXITED(r.status)) << r.output;
    if (WEXITSTATUS(r.status) == 77)
        GTEST_SKIP() << r.output;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.output;
}
