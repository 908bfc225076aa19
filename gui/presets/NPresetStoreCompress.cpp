#include "gui/presets/NPresetStore.h"

int NPresetStore::Compress(NXmlItem&)
{
    return 0;
}
