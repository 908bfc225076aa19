/*
 * Creates the VST2 effect for a host: the entry point checks the host's callback, the factory
 * builds a plug-in and the adapter around it, and the host receives the adapter's AEffect. A
 * failure inside the factory ends as a null answer, since no exception may cross into the host.
 */
#include "base/core/NException.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "modules/registry/NModules.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "system/module/NModule.h"

namespace Vst2
{

// ---- creation ----

extern "C" NAudioPluginVSTAdapter* NVST2DispatchCreateInstanceFace(char const* name, char const* subName,
                                                                   VstInt32 uniqueId, audioMasterCallback master)
{
    try
    {
        NRegisterModules();
        NStringT<60> moduleName(const_cast<char*>(name ? name : ""));
        NStringT<60> sub(const_cast<char*>(subName ? subName : ""));
        NDLLEXPORTENTER(moduleName);
        NPluginCreateParams params(moduleName, sub);
        NAudioPlugin& plugin = NAudioPlugin::CreatePlugin(params);
        auto* adapter = new NAudioPluginVSTAdapter(master, plugin, uniqueId);
        if (!adapter->Valid())
        {
            // A half-built instance has no pins, counts or editor: none at all
            // is the sound answer.
            if (!adapter->plugin)
            {
                // DestroyPlugin may throw; swallowing that lets both deletes below still run. This
                // branch is only for an adapter that did not take the plug-in.
                try
                {
                    plugin.DestroyPlugin();
                }
                catch (...)
                {
                }
                delete &plugin;
            }
            delete adapter;
            return nullptr;
        }
        return adapter;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("VST Plugin main");
    }
    return nullptr;
}

} // namespace Vst2

extern "C" Vst2::AEffect* NVST2PluginMainFace(Vst2::audioMasterCallback master)
{
    // No effect exists yet, so the callback gets null in its place; a version of 0 ends the load.
    if (!master || master(nullptr, Vst2::audioMasterVersion, 0, 0, nullptr, 0) == 0)
        return nullptr;
    Vst2::NAudioPluginVSTAdapter* adapter =
        Vst2::NVST2DispatchCreateInstanceFace("Zentrave", "", Vst2::ZnFourCC('Z', 'e', 'n', 't'), master);
    return adapter ? adapter->getAeffect() : nullptr;
}
