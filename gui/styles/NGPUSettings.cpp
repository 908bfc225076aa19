// The GPU settings: the window manager's process-wide switches kept in "GPU.xml", which
// every plug-in of the publisher shares.
#include "base/core/NException.h"
#include "base/paths/NPathFormat.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "gui/styles/NWindows.h"
#include "system/files/NFile.h"
#include "system/files/NFilePrivate.h"
#include "system/module/NModule.h"

namespace
{
// A key of the file: written only when the value differs from its default, and deleted
// when it does not, so a file at the defaults holds no keys of ours.
void StoreInt32(NXmlStore& store, char const* key, int32_t& value, int32_t defaultValue)
{
    NXmlItem& item = *store.GetItem();
    NStringAndHashT<24> const name(key);
    if (store.IsStoring())
    {
        if (value != defaultValue)
            item.SetAttribute(name, NVariant(value));
        else
            item.DeleteAttribute(name);
    }
    else
        value = item.HasAttribute(name) ? item.GetAttribute().GetInt32() : defaultValue;
}

// Bools travel as 8-bit 0 or 1. A default of true counts any non-zero value as default.
int8_t StoreBool(NXmlStore& store, char const* key, int8_t value, bool defaultValue)
{
    NXmlItem& item = *store.GetItem();
    NStringAndHashT<24> const name(key);
    if (store.IsStoring())
    {
        if ((value != 0) != defaultValue)
            item.SetAttribute(name, NVariant(int8_t(value != 0 ? 1 : 0)));
        else
            item.DeleteAttribute(name);
        return value;
    }
    return item.HasAttribute(name) ? item.GetAttribute().GetInt8() : int8_t(defaultValue ? 1 : 0);
}

template <class T>
void StoreBoolField(NXmlStore& store, char const* key, T& value, bool defaultValue)
{
    value = T(StoreBool(store, key, int8_t(value), defaultValue));
}

template <class T>
void StoreBoolAtomic(NXmlStore& store, char const* key, std::atomic<T>& value, bool defaultValue)
{
    int8_t const read = StoreBool(store, key, int8_t(value.load(std::memory_order_relaxed)), defaultValue);
    if (store.IsLoading())
        value.store(T(read), std::memory_order_relaxed);
}

bool SameFolderName(NStringT<60> const& a, NStringT<60> const& b)
{
    return NStringT<60>::CompareStrings(a, 0, b, 0, 0x7fffffff) == 0;
}
} // namespace

NStringT<60> const& NWindows::GetSampleRootDefault()
{
    // The peek never makes the documents folder: only a user's own sample folder should.
    if (SampleRootDefault.IsEmpty())
        SampleRootDefault =
            NPathFormat<0>::AppendPath(NSystemPathPeek(NFile::SystemPath::Documents), NStringT<60>("Samples"));
    return SampleRootDefault;
}

NStringT<60> NWindows::GetGPUSettingsPath()
{
    return NModule::GetDataPath_File_User_RootLevel(NStringT<60>("GPU.xml"), 0);
}

void NWindows::StoreGPUSettings(NXmlStore& store)
{
    NStringT<60> const& sampleRootDefault = GetSampleRootDefault();
    StoreInt32(store, "Enable", EnableGPU, 1);
    StoreBoolField(store, "HDPI", EnableHDPI, true);
    StoreInt32(store, "FPS", FPS, 40);
    // 1000 / FPS is the heartbeat's period: 0 would divide by zero and a negative rate
    // give a negative period.
    if (store.IsLoading() && FPS < 1)
        FPS = 40;
    StoreBoolField(store, "EnablePluginKeyboardInput", EnablePluginKeyboardInput, true);
    StoreBoolAtomic(store, "PluginSleepOnSilence", PluginSleepOnSilence, true);
    StoreBoolField(store, "CheckForUpdates", CheckForUpdates, true);
    StoreBoolAtomic(store, "SaturationAntialiasing", SaturationAntialiasing, true);
    StoreInt32(store, "SamplePreloadingLength", SamplePreloadingLength, 1);
    StoreInt32(store, "SampleMaxMemory", SampleMaxMemory, 4000);
    StoreBoolField(store, "SampleMinimizeSize", SampleMinimizeSize, true);
    StoreBoolField(store, "DisableNBX", NXmlItem::DisableNBX, false);
    StoreInt32(store, "ParallelLoadingThreads", ParallelLoadingThreads, 4);
    {
        NXmlItem& item = *store.GetItem();
        NStringAndHashT<24> const name("SampleRoot");
        if (store.IsStoring())
        {
            if (!SameFolderName(SampleRoot, sampleRootDefault))
                item.SetAttribute(name, NVariant(SampleRoot));
            else
                item.DeleteAttribute(name);
        }
        else
            SampleRoot = item.HasAttribute(name) ? item.GetAttribute().GetString() : sampleRootDefault;
    }
    StoreBoolField(store, "TabletMode", EnableTabletMode, false);

    // An empty root stays empty: corrected, it would become the current folder.
    if (!SampleRoot.IsEmpty())
        SampleRoot = NPathFormat<0>::GetCorrectPath(SampleRoot);
    if (store.IsLoading() && (SampleRoot.IsEmpty() || NFile::IsDirectory(SampleRoot, 1) == 0))
        SampleRoot = sampleRootDefault;
}

void NWindows::LoadGPUSettings()
{
    // Read whole before anything changes: a damaged file leaves every value as it was.
    NXmlItem item;
    try
    {
        item.Load(GetGPUSettingsPath());
    }
    catch (NException const&)
    {
        return;
    }
    NXmlStore store(&item, 0);
    StoreGPUSettings(store);
}

void NWindows::StoreGPUSettings()
{
    NStringT<60> const path = GetGPUSettingsPath();
    NXmlItem item;
    try
    {
        NXmlItem old;
        old.Load(path);
        item = old;
    }
    catch (NException const&)
    {
        // No file, or one that cannot be read: written anew.
    }
    item.name = NStringT<60>("GPU");
    NXmlStore store(&item, NXmlStore::kStoring);
    StoreGPUSettings(store);
    item.SaveXML(path, 0);
    NWindows* const windows = Instance != nullptr ? Instance : dynamic_cast<NWindows*>(NWindowManager::Get());
    // A manager that drives its heartbeat itself (tests, tools) keeps it stopped.
    if (windows != nullptr && windows->IsHeartbeatRunning())
        windows->StartHeartbeat();
}
