#include "gui/presets/NPresetStore.h"

int NPresetStore::Merge(NXmlItem&, NXmlItem&, int, int, char, char)
{
    return 0;
}
