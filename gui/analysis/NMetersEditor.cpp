#include "gui/analysis/NMetersEditor.h"

NControl* NBuildMetersGUI(NControl&, NMeters&, NMetersViewEntry const*, int)
{
    return nullptr;
}
