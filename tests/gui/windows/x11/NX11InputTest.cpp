#include <gtest/gtest.h>

#include "gui/windows/x11/NX11Input.h"

namespace
{
TEST(NX11Input, AnEventOfNoInputKindMakesNoRecord)
{
    XEvent e{};
    e.type = Expose;
    NX11InputState state;
    zn::appkit::ZnNativeEvent out;
    EXPECT_FALSE(NX11TranslateEvent(e, NX11ViewGeometry{}, state, out));
}
} // namespace
