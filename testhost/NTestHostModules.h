#pragma once

// Module kinds of the test host's own, for comparisons and smoke renders of engine parts that
// no product module exposes alone. Main thread; NTestHostCreatePlugin registers them once.
//   "TestMB3Analog": a multiband module of six pass-through bands, three in use, "Analog"
//                    crossover at 24 dB/oct (the multiband base's defaults).
void NTestHostRegisterTestModules();
