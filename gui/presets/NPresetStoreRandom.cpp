#include "gui/presets/NPresetStore.h"

// Until the randomiser lands: the owner's own randomness and the event.
int NPresetStore::Randomize(NPresetManager& manager)
{
    manager.Owner->RandomizeUsingPresets();
    manager.OnRandomized.ExecuteImmediately(NOnNotifyParams(&manager, 0));
    return 0;
}

void NPresetStore::OnRandomizeHandler(NPresetManager& manager, NOnNotifyParams&)
{
    manager.Randomize();
}
