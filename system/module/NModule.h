#pragma once

#include <atomic>
#include <cstdint>

#include "base/core/NHashMapBaseT.h"
#include "base/events/NEventTarget.h"
#include "base/strings/NString.h"
#include "base/strings/NStringList.h"
#include "base/streams/NFileStream.h"

// The loaded plug-in module: one per module identifier, registered in
// ModuleInstances and counted by the plug-in instances that use it. The
// product's module class derives from it.
class NModule : public NEventTarget
{
public:
    // Under the module registry lock (NCreateModule). Initialises the globals
    // and the font system; a failing font system is ignored. Allocates.
    NModule();
    NModule(NModule const&) = delete;
    NModule& operator=(NModule const&) = delete;
    // Under the module registry lock (NModuleDecRef). Closes the font system,
    // the scratch-buffer pools, the code-page tables and the translator.
    ~NModule() override;

    // Under the module registry lock. Stores the identifier (the registry key).
    virtual void SetModuleID(NStringT<60> const& identifier);
    // Under the module registry lock; allocates. Fills the bundle path and the
    // module name when empty and loads the resource library beside the bundle
    // when the global one holds nothing. Never raises.
    virtual void Initialize();
    // Returns 0.
    virtual int Main() { return 0; }

    // Data-folder paths, normalised; missing folders are made on the way.
    // Creation and seeding failures are dropped (a later open reports them);
    // a name that could leave the data folder raises NException. Main thread;
    // touch the file system and allocate.
    // The shared sub-folder.
    static NStringT<60> GetDataPath_Global(NStringT<60> subFolder);
    // The per-user sub-folder; when missing, with fallBack the shared one.
    static NStringT<60> GetDataPath_User(NStringT<60> subFolder, char fallBack);
    // A file in this module's shared folder.
    NStringT<60> GetDataPath_File_Global(NStringT<60> fileName) const;
    // A file in this module's per-user folder; with seed and no file there,
    // the shared one is copied in first.
    NStringT<60> GetDataPath_File_User(NStringT<60> fileName, char seed) const;
    // The same directly in the shared or per-user data folder.
    static NStringT<60> GetDataPath_File_Global_RootLevel(NStringT<60> fileName);
    static NStringT<60> GetDataPath_File_User_RootLevel(NStringT<60> fileName, char seed);

    std::atomic<int32_t> referenceCount{0};
    NStringT<60> moduleID;
    NStringT<60> bundlePath;
    // The bundle's file name without extension until the product names itself;
    // the data folders use it as the module's folder name.
    NStringT<60> moduleName;
    uint32_t mainThread = 0;
    NStringList strings;
    NConsoleStream console;
    NStringT<60> documentationName{"Doc"};
};

// Registry of modules by identifier: letter case ignored, modules owned.
class NModuleRegistry : public NHashMapStringT<NModule, NItemType::Owned>
{
public:
    // Caller guards (module registry lock). Removes the entry; with keep 0 the
    // module is deleted (after it left the registry). False when absent.
    bool Delete(NStringT<60> const& key, char keep);
};

// Any thread. The module registry; built right after the globals so that it
// is destroyed before them.
NModuleRegistry& ModuleInstances();

// Any thread. First call of every host entry that creates an instance or a
// view: finds or creates the module of the identifier.
void NDLLEXPORTENTER(NStringT<60> identifier);
// Any thread; takes the module registry lock. Finds the module (case
// ignored) or creates, registers and initialises it. Nothing is counted.
NModule& NCreateModule(NStringT<60> identifier);
// Main thread; no lock. The registered module or null.
NModule* NGetModuleByID(NStringT<60> identifier);
// Any thread; atomic, no allocation.
void NModuleAddRef(NModule& module) noexcept;
// Any thread; takes the module registry lock for the last release, which
// deletes the module and, with the registry empty, empties the globals.
// Never raises.
void NModuleDecRef(NModule& module) noexcept;

// Main thread. Shows the message in a plain system alert.
void NShowFatalError(NStringT<60> const& message);

// Defined by the plug-in core: constructs the product's module and calls
// its SetModuleID with the identifier. Until then a weak default makes a
// plain NModule.
NModule* NCreateModuleInstance(NStringT<60> identifier);
