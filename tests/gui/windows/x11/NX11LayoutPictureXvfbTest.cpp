// The laid-out fixture windows shown by the started X11 backend under the program's
// private Xvfb: import's capture of each window equals the headless rendering of the same
// window and its golden picture (tests/gui/core/pictures/layout_*.png, which
// NLayoutGoldenTest regenerates).
#include <string>

#include "tests/gui/core/NLayoutFixtures.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"

namespace
{
class NX11LayoutPicture : public ::testing::TestWithParam<layoutfixture::Fixture>
{
};
} // namespace

TEST_P(NX11LayoutPicture, TheServerShowsTheHeadlessRenderingAndTheGolden)
{
    layoutfixture::Fixture const& f = GetParam();
    x11picture::ExpectTheServerShowsTheHeadlessRenderingAndTheGolden(
        "zn_layout_picture", std::string("tests/gui/core/pictures/layout_") + f.id + ".png", false,
        [&f] { return layoutfixture::Scene(f); });
}

INSTANTIATE_TEST_SUITE_P(Fixtures, NX11LayoutPicture, ::testing::ValuesIn(layoutfixture::kFixtures),
                         [](auto const& p) { return std::string(p.param.id); });
