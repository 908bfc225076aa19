#pragma once

#include <cstdint>

#include "base/strings/NString.h"

class NParameter;
class NSynchronizer;

// The plug-in's settings for registering its macro controls' automation.
struct NMacroControlAutomationSettings
{
    // Version of the macro controls from firstVersionedIndex on (0: none).
    int32_t version = 0;
    int32_t firstVersionedIndex = 0;
    // Value parameters below this index get version -1 (nested) or -2.
    int32_t indexLimit = 0;
    bool legacy = false;
    // The sub-parameters and range proxies are registered too.
    bool extended = true;
    bool nested = false;
};

// What parameter accesses, their sets and proxies need of the plug-in that
// owns the targets. The plug-in core implements it, so the accesses never
// include the plug-in headers. Members say their threads.
class NParameterAccessHost
{
public:
    // Any thread. Every registered parameter, and the one at an index (null
    // outside 0 .. count - 1).
    virtual int GetAccessParameterCount() const noexcept = 0;
    virtual NParameter* GetAccessParameter(int index) const noexcept = 0;
    // Main thread; may allocate. The index of the parameter an identifier
    // names (older identifiers translated), -1 when none; found receives the
    // identifier actually used.
    virtual int FindAccessTarget(NStringT<60> const& id, NStringT<60>* found) = 0;
    // The lock a target list is rebuilt under (taken exclusively, waiting).
    virtual NSynchronizer* GetAccessSynchronizer() noexcept = 0;

    // Macro controls, numbered 0 .. count - 1; none unless the plug-in has them.
    virtual int GetMacroControlCount() const noexcept { return 0; }
    // Any thread: the edited value 0..1 of a macro control's value parameter.
    virtual double GetMacroControlValue(int) const noexcept { return 0.0; }
    // Main thread: adds or removes a dependent macro control under the
    // macro control's own lock.
    virtual void ManageMacroControlDependent(int, int, bool) {}

    // Any thread; no allocation. Recomputes whether some macro control needs
    // work before each block (smoothing, transitions, triggers, meters).
    virtual void UpdateAnyMultiParameterProcessing() noexcept {}
    // Any thread. Whether an undo step is being applied now.
    virtual bool IsUndoInProgress() const noexcept { return false; }
    // Main thread. The read default of a macro control's "GUISameRow".
    virtual bool IsMultiParameterSameRowDefault() const noexcept { return false; }
    // Main thread. Registration of a macro control's parameters with the
    // plug-in's automation list (see NAudioPluginBase::AddParameter).
    virtual NMacroControlAutomationSettings GetMacroControlAutomationSettings() const { return {}; }
    virtual void AddAccessParameter(NParameter&, NStringT<60> const&) {}
    virtual void AddAccessParameter(NParameter&, NStringT<60> const&, int, int, char) {}
    // Main thread. Both synchronizers exclusively (waiting) around a random
    // trigger, and the undo snapshot with its suppress counter.
    virtual NSynchronizer* GetAccessStoreSynchronizer() noexcept { return nullptr; }
    virtual void StoreUndoSnapshot() {}
    virtual void SuppressUndo(bool) noexcept {}
    // Main thread. The editor's refresh after a switch click or a bypass.
    virtual void InitializeAccessEditor() {}
    virtual void InitializeAccessEditorAndDetectMinimalSize() {}
    virtual bool IsAccessBypassed() const noexcept { return false; }
    // Any thread. The processing sample rate (host rate times oversampling).
    virtual double GetAccessProcessingSampleRate() const noexcept { return 0.0; }

    // Main thread. The replacement log of identifier lookups.
    virtual void ClearReplacementLog() {}
    virtual void DisplayMappingChanges(bool, NStringT<60> const*) {}
    // Main thread. Whether automation, a modulator or a controller refers to it.
    virtual bool IsParameterAttached(NParameter&) { return false; }
    // The top of the plug-in tree.
    virtual NParameterAccessHost* GetAccessRoot() noexcept { return this; }

protected:
    ~NParameterAccessHost() = default;
};
