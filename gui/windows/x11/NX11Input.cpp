#include "gui/windows/x11/NX11Input.h"

bool NX11TranslateEvent(XEvent const&, NX11ViewGeometry const&, NX11InputState&, zn::appkit::ZnNativeEvent&)
{
    return false;
}
