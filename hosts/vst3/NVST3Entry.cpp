#include <cstring>
#include <mutex>

#include "base/core/NException.h"
#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "modules/registry/NModules.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "system/files/NCompany.h"
#include "system/module/NModule.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

std::mutex gFactoryLock;
CPluginFactory* gFactory = nullptr;

// Drops the module's own reference to the factory; the factory goes when the
// host has released its references too.
void ReleaseFactory()
{
    std::lock_guard<std::mutex> hold(gFactoryLock);
    if (gFactory)
        gFactory->release();
    gFactory = nullptr;
}

// A library closed without NVST3ModuleExitFace must not leave its factory behind.
struct NFactoryKeeper
{
    ~NFactoryKeeper() { ReleaseFactory(); }
} gFactoryKeeper;

FUnknown* NVST3CreateInstance(void* context)
{
    return NVST3DispatchCreateInstanceFace(context, "Zentrave", "");
}

} // namespace

// The process-wide factory; built on the first call, which hands out its
// first reference; every later call adds one.
extern "C" IPluginFactory* NVST3GetPluginFactoryFace()
{
    std::lock_guard<std::mutex> hold(gFactoryLock);
    if (gFactory)
    {
        gFactory->addRef();
        return gFactory;
    }
    try
    {
        PFactoryInfo info{};
        ZnCopyString(info.vendor, PFactoryInfo::kNameSize, NCompany);
        ZnCopyString(info.url, PFactoryInfo::kURLSize, NCompanyWWW);
        ZnCopyString(info.email, PFactoryInfo::kEmailSize, NCompanyEmail);
        info.flags = PFactoryInfo::kUnicode;
        auto* factory = new CPluginFactory(info);

        PClassInfo2 cls{};
        std::memcpy(cls.cid, "TsynaproZentZent", 16);
        cls.cardinality = PClassInfo::kManyInstances;
        ZnCopyString(cls.category, PClassInfo::kCategorySize, "Audio Module Class");
        ZnCopyString(cls.name, PClassInfo::kNameSize, "Zentrave");
        cls.classFlags = 0;
        ZnCopyString(cls.subCategories, PClassInfo2::kSubCategoriesSize, "Fx");
        ZnCopyString(cls.version, PClassInfo2::kVersionSize, NVersion);
        ZnCopyString(cls.sdkVersion, PClassInfo2::kVersionSize, "VST 3.6.5");
        factory->registerClass(&cls, NVST3CreateInstance, nullptr);
        // The module keeps its own reference until NVST3ModuleExitFace (or unloading):
        // hosts may release theirs and ask again.
        factory->addRef();
        gFactory = factory;
        return factory;
    }
    catch (...)
    {
        NReportSystemException("VST3 Plugin main");
        return nullptr;
    }
}

// The Linux module entries: nothing to set up; leaving drops the factory.
extern "C" bool NVST3ModuleEntryFace(void*)
{
    return true;
}
extern "C" bool NVST3ModuleExitFace()
{
    ReleaseFactory();
    return true;
}

// ---- creation ----

extern "C" FUnknown* NVST3DispatchCreateInstanceFace(void*, char const* name, char const* subName)
{
    try
    {
        NRegisterModules();
        NStringT<60> moduleName;
        for (char const* c = name; c && *c; ++c)
            moduleName.AppendCharacters(NChar(static_cast<uint16_t>(static_cast<unsigned char>(*c))), 1);
        NStringT<60> sub;
        for (char const* c = subName; c && *c; ++c)
            sub.AppendCharacters(NChar(static_cast<uint16_t>(static_cast<unsigned char>(*c))), 1);
        NDLLEXPORTENTER(moduleName);
        NPluginCreateParams params(moduleName, sub);
        NAudioPlugin& plugin = NAudioPlugin::CreatePlugin(params);
        NAudioPluginVST3Adapter* adapter = nullptr;
        try
        {
            adapter = new NAudioPluginVST3Adapter(plugin);
        }
        catch (...)
        {
            try
            {
                plugin.DestroyPlugin();
            }
            catch (...)
            {
            }
            delete &plugin;
            throw;
        }
        return static_cast<IAudioProcessor*>(adapter);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("VST3 Plugin main");
    }
    return nullptr;
}
