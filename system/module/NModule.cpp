/*
 * Creates, finds and releases modules, which the registry owns under their identifiers.
 * NCreateModule runs construction, registration and Initialize under one lock; the last
 * NModuleDecRef takes the same lock, deletes the module and, once the registry is empty, empties
 * the globals. The count starts at 0 and creation leaves it there, so a user pairs its own
 * NModuleAddRef with NModuleDecRef. Data-folder calls go straight on to NDataPaths, with the
 * module name or an empty one for the root level.
 */
#include "system/module/NModule.h"

#include <string>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/encodings/NEncoding.h"
#include "platform/layers/corefoundation/ZnCFModule.h"
#include "system/files/NDataPaths.h"
#include "system/files/NFile.h"
#include "base/paths/NPathFormat.h"
#include "system/module/NGlobals.h"
#include "system/module/NMessageBox.h"
#include "system/module/NModuleHooks.h"
#include "system/module/NTranslator.h"
#include "system/resource_libraries/NResourceLibrary.h"
#include "base/locks/NThreadID.h"

// ---- the module ----

NModule::NModule()
{
    // The globals come first, so that the created hooks run with them initialised.
    NGetGlobals().Initialize();
    mainThread = NCurrentThreadID();
    NRunModuleCreatedHooks();
}

NModule::~NModule()
{
    // The hooks run first, while the encoding tables and the translator are still there.
    NRunModuleDestroyedHooks();
    try
    {
        // A destructor is noexcept by default, so an exception leaving it would end the process.
        NEncoding::Clear();
    }
    catch (...)
    {
    }
    delete NTranslator::Translator;
    // The pointer is static and outlives this module: reset, it makes the next module's delete a
    // no-op instead of a second delete of the same object.
    NTranslator::Translator = nullptr;
}

void NModule::SetModuleID(NStringT<60> const& identifier)
{
    moduleID = identifier;
}

void NModule::Initialize()
{
    try
    {
        // Only empty fields are filled, so values set before this call stay. The path comes first
        // because the name and the resource file are derived from it.
        if (bundlePath.IsEmpty())
        {
            std::string const path = zn::corefoundation::CopyBundlePath();
            NBuffer bytes;
            bytes.Allocate(static_cast<long long>(path.size()));
            if (!path.empty())
                std::copy(path.begin(), path.end(), bytes.data);
            bundlePath.SetUTF8(bytes);
        }
        if (moduleName.IsEmpty())
            moduleName = NPathFormat<0>::ExtractFileNameNoExt(bundlePath);

        NResourceLibrary& library = NGetGlobals().resourceLibrary;
        if (library.GetItemCount() == 0)
        {
            // For a bundle /P/Synth.bundle this tries /P/Synth with the library's extension, then
            // the same file name inside /P/Synth.bundle/Contents/Resources.
            NStringT<60> candidate = NPathFormat<0>::ChangeExtension(bundlePath, NResourceLibrary::FileExt);
            if (!NFile::Exists(candidate))
            {
                NStringT<60> const resources = NPathFormat<0>::AppendPath(bundlePath, NStringT<60>("Contents/Resources"));
                candidate = NPathFormat<0>::AppendPath(resources, NPathFormat<0>::ExtractFileName(candidate));
            }
            if (NFile::Exists(candidate))
                library.Load(candidate);
        }
    }
    catch (...)
    {
        // A module without its resource file still works with the embedded ones.
    }
}

// ---- data folders ----

NStringT<60> NModule::GetDataPath_Global(NStringT<60> subFolder)
{
    return NDataPaths::Global(subFolder);
}

NStringT<60> NModule::GetDataPath_User(NStringT<60> subFolder, char fallBack)
{
    return NDataPaths::User(subFolder, fallBack);
}

NStringT<60> NModule::GetDataPath_File_Global(NStringT<60> fileName) const
{
    return NDataPaths::FileGlobal(moduleName, fileName);
}

NStringT<60> NModule::GetDataPath_File_User(NStringT<60> fileName, char seed) const
{
    return NDataPaths::FileUser(moduleName, fileName, seed);
}

NStringT<60> NModule::GetDataPath_File_Global_RootLevel(NStringT<60> fileName)
{
    return NDataPaths::FileGlobal(NStringT<60>(), fileName);
}

NStringT<60> NModule::GetDataPath_File_User_RootLevel(NStringT<60> fileName, char seed)
{
    return NDataPaths::FileUser(NStringT<60>(), fileName, seed);
}

// ---- the registry ----

bool NModuleRegistry::Delete(NStringT<60> const& key, char keep)
{
    if (buckets.count == 0)
        return false;
    // The mask cuts the hash down to a bucket number: with mask 15, hash 42 gives bucket 10. An
    // empty bucket is searched from 0 to -1, which is an empty range.
    Bucket& bucket = buckets.data[NHashMapHash(key) & mask];
    int const index = NAlgorithms::BinarySearch<1>(bucket, 0, bucket.count - 1, KeyComparator(), key);
    if (index < 0)
        return false;
    // Out of the registry first, so the module's destructor never meets itself there.
    NModule* module = bucket.data[index].value.value;
    // The registry owns its values, so the pointer is nulled before the entry goes: removing the
    // entry then has no module to delete, and keep alone decides its fate.
    bucket.data[index].value.value = nullptr;
    bucket.Delete(index, 0, 0);
    --itemCount;
    if (keep == 0)
        delete module;
    return true;
}

NModuleRegistry& ModuleInstances()
{
    NGetGlobals(); // constructed first, destroyed last
    static NModuleRegistry registry;
    return registry;
}

// ---- entry points ----

__attribute__((weak)) NModule* NCreateModuleInstance(NStringT<60> identifier)
{
    NModule* module = new NModule();
    module->SetModuleID(identifier);
    return module;
}

void NDLLEXPORTENTER(NStringT<60> identifier)
{
    NCreateModule(identifier);
}

NModule& NCreateModule(NStringT<60> identifier)
{
    NModuleRegistry& registry = ModuleInstances();
    NLockerT<1> lock(NGetGlobals().moduleRegistryLock, true, 1);
    // Looked up under the lock, so two threads asking for the same new identifier get one module.
    if (NModule* found = registry.Get(identifier))
        return *found;
    NModule* module = NCreateModuleInstance(identifier);
    registry.Add(identifier, module);
    module->Initialize();
    return *module;
}

NModule* NGetModuleByID(NStringT<60> identifier)
{
    return ModuleInstances().Get(identifier);
}

void NModuleAddRef(NModule& module) noexcept
{
    module.referenceCount.fetch_add(1, std::memory_order_acq_rel);
}

void NModuleDecRef(NModule& module) noexcept
{
    // fetch_sub gives the count before the decrement: 2 means one user is left, 1 means this was
    // the last release.
    if (module.referenceCount.fetch_sub(1, std::memory_order_acq_rel) >= 2)
        return;
    try
    {
        // The same lock as creation: a module found by NCreateModule on
        // another thread is never deleted underneath it, and the globals are
        // never emptied while a new module initialises them.
        NLockerT<1> lock(NGetGlobals().moduleRegistryLock, true, 1);
        if (module.referenceCount.load(std::memory_order_acquire) > 0)
            return; // counted again meanwhile
        NModuleRegistry& registry = ModuleInstances();
        // A copy, because the module's own moduleID is destroyed with it inside Delete.
        NStringT<60> const identifier(module.moduleID);
        // Addresses are compared, so a module that is not the one registered under its identifier
        // is left alone.
        if (registry.Get(identifier) != &module)
            return;
        registry.Delete(identifier, 0);
        // A module created later initialises the globals again in its constructor.
        if (registry.GetCount() == 0)
            NGetGlobals().Destroy();
    }
    catch (...)
    {
    }
}

void NShowFatalError(NStringT<60> const& message)
{
    NShowMessageBox(message);
}
