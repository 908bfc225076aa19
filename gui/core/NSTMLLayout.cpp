// Rich-text layout and painting.
#include "gui/core/NSTML.h"

#include "graphics/NDrawer.h"

void NSTML::Paint(NDrawer&, NRectT<int>, char, NStdFont::Enum, NColor) {}

int NSTML::GetWidth(NDrawer&, int, NStdFont::Enum)
{
    return 0;
}
