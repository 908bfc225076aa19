// The VST2 entry under its old name, "main", which older hosts still look up. It is an object of
// its own that only the plug-in library links: in a test or tool executable "main" is the
// program's. The C++ name differs (a function named main is the program's entry), the symbol
// takes the old name through its assembler label.

#include "library/NLibraryEntry.h"
#include "library/NLibraryExports.h"

extern "C" __attribute__((visibility("default"))) Vst2::AEffect*
NVST2MainEntry(Vst2::audioMasterCallback master) __asm__("main");

extern "C" Vst2::AEffect* NVST2MainEntry(Vst2::audioMasterCallback master)
{
    return NLibraryEntry<Vst2::AEffect*>("main", nullptr, [&] { return NVST2PluginMainFace(master); });
}
