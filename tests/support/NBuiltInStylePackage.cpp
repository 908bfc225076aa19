#include "tests/support/NBuiltInStylePackage.h"

#include <cstdint>

#include "base/streams/NMemoryStream.h"
#include "system/module/NGlobals.h"
#include "system/resource_libraries/NResourceLibrary.h"

// Embedded into the plug-in layer at build time (plugin/CMakeLists.txt).
extern unsigned char const NProductResources[];
extern long long const NProductResourcesSize;

void NInstallBuiltInStylePackage()
{
    NModuleResourceBuffer = NProductResources;
    NModuleResourceBufferSize = int32_t(NProductResourcesSize);
    NResourceLibrary& library = NGetGlobals().resourceLibrary;
    // Already read in place from the embedded bytes: nothing to do.
    auto const at = reinterpret_cast<uintptr_t>(library.GetData().data);
    auto const begin = reinterpret_cast<uintptr_t>(NProductResources);
    if (library.GetItemCount() > 0 && at >= begin && at < begin + uintptr_t(NProductResourcesSize))
        return;
    NMemoryStream embedded;
    embedded.Attach(const_cast<unsigned char*>(NProductResources), NProductResourcesSize);
    library.Load(embedded);
}
