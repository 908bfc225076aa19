#include "gui/styles/NTexturedStyleConfiguration.h"

NControl* NTexturedStyle::ShowConfiguration(NControl& parent)
{
    return NBaseStyle::ShowConfiguration(parent);
}
