#pragma once

#include <atomic>
#include <cstdint>

#include "base/core/NListT.h"
#include "base/events/NEventTarget.h"
#include "base/strings/NString.h"
#include "params/parameters/NParameterOwner.h"

class NParameter;
class NParameterWithGUI;
class NXmlStore;

// Settings a plug-in shares with the plug-ins nested in it.
struct NPluginShared
{
    // What identifier lookups had to replace since the parameter list was
    // initialised; shown to the user after a target list is loaded.
    NStringT<60> parameterReplacementLog;
};

// The root of the plug-in chain: the parameter list that parameter set-ups
// append to, the parameters-changed flags and the symmetric store of the
// list. Main thread unless a member says otherwise.
class NPlugin : public NEventTarget, public NParameterOwner
{
public:
    // Bit of the change flags that processing changes set; block processing
    // tests and clears it.
    static constexpr uint32_t kParametersChanged = 1u << 10;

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

    NListT<NParameter, NItemType::Borrowed, 0, 0> parameters;
    // Set from any thread, the audio thread included.
    std::atomic<uint32_t> parameterChangeFlags{0};
    NPluginShared shared;
};
