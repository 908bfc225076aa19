#include "modules/modulation/NModulationModules.h"

void NRegisterFlangerModules()
{
}
