#pragma once

// Hands the factories of the modulation-effect modules to the module
// registry. Main thread; once per process (NRegisterModules calls it).
void NRegisterModulationModules();

// One per family, each defined beside its module.
void NRegisterChorusModules();
void NRegisterFlangerModules();
void NRegisterPhaserModules();
void NRegisterWobblerModules();
