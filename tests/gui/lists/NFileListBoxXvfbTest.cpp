// The file list shown by the started X11 backend under the program's private Xvfb:
// import's capture equals the headless rendering and the golden picture (which
// NFileListBoxPictureTest regenerates).
#include "tests/gui/lists/NFileListBoxScene.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"

using x11picture::ExpectTheServerShowsTheHeadlessRenderingAndTheGolden;

TEST(FileListXvfb, TheFileListOnTheServerEqualsTheHeadlessRenderingAndTheGolden)
{
    ExpectTheServerShowsTheHeadlessRenderingAndTheGolden("zn_filelist_x11", "tests/gui/lists/pictures/filelist.png",
                                                         true, [] { return liststest::FileListScene(); });
}
