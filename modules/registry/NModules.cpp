#include "modules/registry/NModules.h"

#include "modules/delay/NDelayPlugin.h"

#include <mutex>

// Each module family adds its registration call here.
void NRegisterModules()
{
    static std::once_flag once;
    std::call_once(once, [] {
        NRegisterDelayModules();
    });
}
