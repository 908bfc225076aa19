#include "modules/modulation/NModulationModules.h"

void NRegisterWobblerModules()
{
}
