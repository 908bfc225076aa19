#pragma once

// The built-in style package on the headless window system, shared by the benchmarks that
// run in the product's own style: the product's resources read into the globals, and a
// started window module with an application control on its desktop.

#include <cstdint>
#include <cstdlib>

#include "bench/gui_windows_fixture.h"
#include "base/streams/NMemoryStream.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/styles/NWindowsModule.h"
#include "system/module/NGlobals.h"
#include "system/resource_libraries/NResourceLibrary.h"

// Embedded into the plug-in layer at build time (plugin/CMakeLists.txt).
extern unsigned char const NProductResources[];
extern long long const NProductResourcesSize;

namespace benchstyle
{
// The product's resources as the globals hold them, so the window module finds the
// built-in style package.
inline void InstallProductResources()
{
    NModuleResourceBuffer = NProductResources;
    NModuleResourceBufferSize = int32_t(NProductResourcesSize);
    NResourceLibrary& library = NGetGlobals().resourceLibrary;
    if (library.GetItemCount() > 0)
        return;
    NMemoryStream embedded;
    embedded.Attach(const_cast<unsigned char*>(NProductResources), NProductResourcesSize);
    library.Load(embedded);
}

// What a benchmark in the product's style needs before its desk, once per process: the
// window module's data folders in a private folder (never the real home), the product's
// resources and the content painter. True, for use as a member's initialiser.
inline bool PrepareProductStyle()
{
    static bool const prepared = [] {
        static char folder[] = "/tmp/zn_bench_style_XXXXXX";
        if (mkdtemp(folder) != nullptr)
        {
            setenv("TESSARYN_USER_DATA", folder, 1);
            setenv("TESSARYN_SHARED_DATA", folder, 1);
        }
        InstallProductResources();
        NRegisterContentPainter();
        return true;
    }();
    return prepared;
}

// Made once the resources are installed and the data folders point at a private folder: the
// module reads the package and keeps its per-user files there.
struct Desk
{
    benchwindows::HeadlessManager system;
    NWindowsModule module;
    bool started = (module.InitNWindows(nullptr, nullptr, nullptr), true);
    NControl app{*module.desktop, NStringT<60>("app")};
};
} // namespace benchstyle
