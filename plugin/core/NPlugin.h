#pragma once

#include <atomic>
#include <cstdint>

#include "base/core/NListT.h"
#include "base/events/NEventTarget.h"
#include "base/strings/NString.h"
#include "base/events/NEventParams.h"
#include "params/parameters/NParameterOwner.h"
#include "plugin/core/NPluginFlags.h"
#include "plugin/core/NPluginShared.h"

class NParameter;
class NParameterWithGUI;
class NXmlStore;

// The root of the plug-in chain: the parameter list that parameter set-ups
// append to, the parameters-changed flags and the symmetric store of the
// list. Main thread unless a member says otherwise.
class NPlugin : public NEventTarget, public NParameterOwner
{
public:
    // Bit of the change flags that processing changes set; block processing
    // tests and clears it.
    static constexpr uint32_t kParametersChanged = NPluginChangeFlags::AnyChange;
    // The identifier of the sibling drum host.
    static constexpr char const* kKorbaltID = "Korbalt";

    NPlugin() = default;
    NPlugin(NPlugin const&) = delete;
    NPlugin& operator=(NPlugin const&) = delete;
    ~NPlugin() override;

    // Main thread; allocates (capacity grows to the next power of two).
    void AppendParameter(NParameter& parameter) override { parameters.Add(&parameter); }
    // Any thread, the audio thread included: no allocation, no lock.
    void SetParametersChanged() noexcept override
    {
        parameterChangeFlags.fetch_or(kParametersChanged, std::memory_order_relaxed);
    }

    // Saves or loads every Stored parameter of the list, in list order, with
    // group-relative 0; marks or reads the document's identifier scheme first.
    // Main thread under the plug-in's exclusive lock; allocates.
    virtual void Store(NXmlStore& store);
    // Saves or loads a group and the run of parameters that follow it in the
    // list, up to the next tab or group that ends it. Nothing when the group
    // is not in the list. Main thread under the exclusive lock; allocates.
    void StoreGroup(NParameterWithGUI& group, NXmlStore& store);

    // Position of a parameter in the list, -1 when absent. Main thread.
    int FindParameter(NParameter const& parameter) const noexcept;
    // The group asks its owner to store it with its members: StoreGroup.
    void StoreGroupMembers(NParameterWithGUI& group, NXmlStore& store) override { StoreGroup(group, store); }

    // ---- identity (main thread) ----

    // Sets the identifier, copies it through the four derived names in
    // order (each from the previous one) and sets the second text.
    void InitializePluginID(NStringT<60> const& id, NStringT<60> const& second);
    // The fourth derived name.
    NStringT<60> GetPluginNameVisual() const { return derivedNames[3]; }
    // Empty in the base.
    virtual NStringT<60> GetCurrentPresetName();
    // Whether the identifier contains the sibling drum host's identifier.
    bool IsKorbalt() const;

    // ---- change notification ----

    // Reacts to accumulated changes. Audio thread at the start of a block
    // (once per pending flag), or main thread after set-up and loading.
    virtual void AnyChangeNotify() {}
    // Any thread; no allocation, no lock. Sets the pending flag only, so any
    // number of requests before a block give one AnyChangeNotify.
    void OnRequestAnyChangeNotify(NOnNotifyParams& params);
    // Audio thread (or set-up): clears the pending flag and answers whether
    // it was set. No allocation, no lock.
    bool TakeAnyChangePending() noexcept
    {
        // Most blocks see no change: a plain load spares them the read-modify-write.
        if ((parameterChangeFlags.load(std::memory_order_relaxed) & kParametersChanged) == 0)
            return false;
        return (parameterChangeFlags.fetch_and(~kParametersChanged, std::memory_order_acq_rel) & kParametersChanged) !=
               0;
    }
    // Sets (non-zero) or clears the owner notification of every parameter
    // of the list: with 0 no parameter change calls AnyChangeNotify by itself.
    void SetAnyChangeNotifyToAll(bool on);

    // Runs embedded in a host plug-in (see NPluginChangeFlags::Basic).
    bool IsBasic() const noexcept
    {
        return (parameterChangeFlags.load(std::memory_order_relaxed) & NPluginChangeFlags::Basic) != 0;
    }
    void SetBasic(bool on) noexcept
    {
        if (on)
            parameterChangeFlags.fetch_or(NPluginChangeFlags::Basic, std::memory_order_relaxed);
        else
            parameterChangeFlags.fetch_and(~uint32_t(NPluginChangeFlags::Basic), std::memory_order_relaxed);
    }

    NListT<NParameter, NItemType::Borrowed, 0, 0> parameters;
    // Set from any thread, the audio thread included.
    std::atomic<uint32_t> parameterChangeFlags{0};
    // The tree's shared settings: this plug-in's own until an owner's
    // PrepareSubPlugin points it at the root's. Never null.
    NPluginShared* shared = &ownShared;
    NStringT<60> pluginID;
    NStringT<60> derivedNames[4];
    NStringT<60> secondText;

private:
    NPluginShared ownShared;
};
