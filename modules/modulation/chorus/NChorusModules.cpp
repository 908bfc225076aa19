#include "modules/modulation/NModulationModules.h"

void NRegisterChorusModules()
{
}
