#include "modules/modulation/NModulationModules.h"

void NRegisterPhaserModules()
{
}
