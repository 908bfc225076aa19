#pragma once

#include "params/access/NParameterAccessHost.h"
#include "plugin/core/NAudioPluginBase.h"

class NParameterAccess;
template <class T>
class NParameterAccessSetT;
class NXmlStore;

// The plug-in object every effect and every module of the graph is. This
// level brings the parent link, the parameter lock and the store-and-update
// of a whole state. Oversampling, bypass, automatic gain control, the
// processing pipeline, voices, latency and the editor arrive with their own
// parts. Main thread unless a member says otherwise.
class NAudioPlugin : public NAudioPluginBase, public NParameterAccessHost
{
public:
    // The access and access-set classes live with the parameters
    // (params/access); the parameter lock in plugin/core/NParamLock.h.
    using NParameterAccess = ::NParameterAccess;
    template <class T>
    using NParameterAccessSetT = ::NParameterAccessSetT<T>;
    class NParamLockParameter;
    class NParamLock;

    NAudioPlugin() = default;
    // Deletes the parameter lock.
    ~NAudioPlugin() override;

    // The end of the parent links; the plug-in itself at the top level.
    NAudioPlugin* GetTopLevelPlugin() noexcept;

    // Saves or loads the whole state under the exclusive processing lock
    // (waits; "Could not acquire lock." when this thread reads it). A load
    // runs inside the parameter locks' capture and restore, keeps a copy of
    // the state it replaces and puts that copy back when the load raises, so
    // a failed load leaves the previous state, then rethrows. After a load
    // the parameters-changed flag is set, then LoadUpdate runs when update
    // is set and LoadUpdateGUI when updateGUI is set. Allocates.
    void PerformStoreAndUpdate(NXmlStore& store, char update, char updateGUI);
    // The complete settings through the virtual Store.
    virtual void StorePluginSettings(NXmlStore& store);
    // The steps after a load: set-up of the plug-in tree, then the editor.
    // They come with the set-up and editor parts; the base has nothing to do.
    virtual void LoadUpdate();
    virtual void LoadUpdateGUI();

    // What the parameter accesses read of the plug-in: the registry, the
    // identifier lookup, the processing lock and the top of the tree.
    int GetAccessParameterCount() const noexcept override { return GetRegisteredCount(); }
    NParameter* GetAccessParameter(int index) const noexcept override { return GetParameter(index); }
    int FindAccessTarget(NStringT<60> const& id, NStringT<60>* found) override { return GetParameterByID(id, found); }
    NSynchronizer* GetAccessSynchronizer() noexcept override { return &processingLock; }
    NParameterAccessHost* GetAccessRoot() noexcept override { return GetTopLevelPlugin(); }

    // Null at the top level; a module's parent is the grid that holds it.
    NAudioPlugin* parent = nullptr;
    // Owned; null when the plug-in has no parameter lock.
    NParamLock* paramLock = nullptr;
};
