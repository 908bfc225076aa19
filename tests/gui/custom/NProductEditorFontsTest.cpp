// The product editor's text comes from the faces compiled into the library: zn-host's
// screenshot of the product, run where every font folder of the machine is an empty
// folder (a private mount namespace), equals the normal screenshot pixel for pixel (which
// the layout test holds to the committed picture), and its title is really drawn: the
// "ZENTRAVE" area holds the ink of Roboto Bold at the title's size as PIL draws it from
// resources/fonts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace nproducteditorfontstest
{
// One zn-host run's user folders, fresh, so that no font cache carries over.
class UserFolders
{
public:
    UserFolders(tooltest::TempFolder const& dir, std::string const& name)
        : home("HOME", dir.File(name + "/home").c_str()),
          documents("XDG_DOCUMENTS_DIR", dir.File(name + "/Documents").c_str()),
          user("TESSARYN_USER_DATA", dir.File(name + "/user").c_str()),
          shared("TESSARYN_SHARED_DATA", dir.File(name + "/shared").c_str())
    {
    }

private:
    tooltest::ScopedEnv home, documents, user, shared;
};

// Runs the command with the machine's font folders covered by empty ones; fails with
// the shell's text when the folders cannot be hidden or are still seen.
char const* const kHideFonts = "for d in /usr/share/fonts /usr/local/share/fonts; do\n"
                               "  if [ -d \"$d\" ]; then mount -t tmpfs tmpfs \"$d\" || exit 96; fi\n"
                               "done\n"
                               "if [ -n \"$(find /usr/share/fonts /usr/local/share/fonts -type f 2>/dev/null)\" ]; then\n"
                               "  echo 'font files are still visible'; exit 97\n"
                               "fi\n"
                               "exec \"$@\"\n";

// Bright pixels (every channel 192 or more) of the title's box in the picture and in
// PIL's drawing of the title, glyph by glyph at the face's advances as the text drawer
// places them, over the box's background: "count width height" each.
std::string TitleInk(std::string const& picture)
{
    tooltest::ToolResult const r = tooltest::CaptureTool(
        {tooltest::kPython, "-c",
         "import sys\n"
         "from PIL import Image, ImageDraw, ImageFont\n"
         "def ink(im):\n"
         "    pts = [(x, y) for y in range(im.height) for x in range(im.width) if min(im.getpixel((x, y))) >= 192]\n"
         "    if not pts: return '0 0 0'\n"
         "    xs = [p[0] for p in pts]; ys = [p[1] for p in pts]\n"
         "    return '%d %d %d' % (len(pts), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)\n"
         // The title control: 56,88 and 460 x 84 in the definition, halved at DPI factor 1.
         "shot = Image.open(sys.argv[1]).convert('RGB').crop((28, 44, 258, 86))\n"
         "font = ImageFont.truetype(sys.argv[2], 32, layout_engine=ImageFont.Layout.BASIC)\n"
         "ref = Image.new('RGB', (300, 60), shot.getpixel((0, 0)))\n"
         "draw = ImageDraw.Draw(ref); x = 10.0\n"
         "for ch in 'ZENTRAVE':\n"
         "    draw.text((round(x), 5), ch, font=font, fill=(238, 238, 238)); x += font.getlength(ch)\n"
         "print(ink(shot)); print(ink(ref))\n",
         picture, zntest::SourceFile("resources/fonts/Roboto-Bold.ttf")});
    return r.status == 0 ? r.output : "python3 with PIL failed: " + r.output;
}

TEST(ProductEditorFonts, WithEveryFontFolderEmptyTheEditorDrawsTheSamePixelsAndItsTitle)
{
    tooltest::TempFolder dir("zn_product_fonts");
    std::string const normal = dir.File("normal.png");
    std::string const hidden = dir.File("hidden.png");
    {
        UserFolders folders(dir, "normal");
        tooltest::ToolResult const r =
            tooltest::CaptureTool({ZN_HOST_TOOL, "screenshot", normal, "--screen", "1440x900@1"});
        ASSERT_EQ(r.status, 0) << r.output;
    }
    {
        UserFolders folders(dir, "hidden");
        tooltest::ToolResult const r =
            tooltest::CaptureTool({"unshare", "--user", "--map-root-user", "--mount", "/bin/sh", "-c", kHideFonts, "sh",
                                   ZN_HOST_TOOL, "screenshot", hidden, "--screen", "1440x900@1"});
        ASSERT_EQ(r.status, 0) << "zn-host in a mount namespace whose font folders are empty "
                                  "(util-linux's unshare with user namespaces): "
                               << r.output;
    }
    EXPECT_EQ(tooltest::PictureDifference(hidden, normal), "");

    std::string const ink = TitleInk(hidden);
    size_t const split = ink.find('\n');
    ASSERT_NE(split, std::string::npos) << ink;
    int count = 0, width = 0, height = 0, refCount = 0, refWidth = 0, refHeight = 0;
    ASSERT_EQ(std::sscanf(ink.c_str(), "%d %d %d\n%d %d %d", &count, &width, &height, &refCount, &refWidth,
                          &refHeight),
              6)
        << ink;
    EXPECT_GT(refCount, 1000) << ink;
    EXPECT_NEAR(count, refCount, refCount / 20) << ink;
    EXPECT_NEAR(width, refWidth, 1) << ink;
    EXPECT_NEAR(height, refHeight, 1) << ink;
}
} // namespace nproducteditorfontstest
