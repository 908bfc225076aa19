#pragma once

#include <cstdint>

#include "base/core/NListT.h"
#include "dsp/generators/NEnvelope.h"
#include "params/parameters/NParameterMulti.h"

// The points of a point envelope as plug-in parameters: position, level,
// curvature and smoothness of each of the first maximumPoints points.
// Parameter i belongs to point i / 4, field i % 4.
//
// Threads: UpdateParameterSet and AddParametersToPlugin run on the main
// thread and allocate. Processing writes take the envelope's lock
// exclusively, waiting (the envelope's editors hold it only briefly);
// processing reads take no lock.
class NParameterExtEnvelope : public NParameterMultiHost
{
public:
    NParameterExtEnvelope() = default;
    ~NParameterExtEnvelope() override = default;

    // Main thread. Creates or removes the parameters as the envelope's
    // Assignable switch (or the compatibility mode) asks; false only when
    // there are none and none are wanted.
    bool UpdateParameterSet();
    // Main thread. Registers every parameter under the section.
    template <class H>
    void AddParametersToPlugin(H& plugin);
    // The plug-in's own registration of its parameter bundles (defined with
    // the plug-in core, which knows the plug-in).
    void AddParametersToPlugin(NAudioPluginBase& plugin) override;
    // Whether the plug-in has any of the parameters attached.
    template <class H>
    bool IsAttached(H& plugin);

    // Applies field index % 4 of value r to a point.
    void SetParameter(NEnvelopeItem& point, int pointNumber, int index, double r);
    // r of field index % 4 of a point.
    double GetField(NEnvelopeItem const& point, int index) const;

    void SetParameterProcessing(int index, double ratio) override;
    bool SetParameterEdited(int index, double ratio) override;
    double GetParameterProcessing(int index) override;
    double GetParameterEdited(int index) override;
    void InitializeByEdited(int index) override;
    NStringT<60> GetParameterName(int index) override;
    NStringT<60> GetParameterValueText(int index) override;
    NStringT<60> GetParameterValueTextFrom01(int index, double ratio) override;
    double ParseParameterValueText(int index, NStringT<60> const& text) override;

    // The envelope's item event: refresh the parameters and the processing copy.
    void OnEnvelopeChange(NOnItemParams<int>& params);

    int32_t version = 0;
    bool flag = false;
    NEnvelope* envelope = nullptr;
    NListT<NParameterMulti, NItemType::Owned, 0, 0> parameters;
    NStringT<60> section;
    int32_t maximumPoints = 32;
    int32_t flaggedPoints = 5;

protected:
    // Copies the first min(points, 32) edited points into the processing copy
    // and bumps the change stamp. Caller holds the lock.
    void CopyToProcessing();
};

template <class H>
void NParameterExtEnvelope::AddParametersToPlugin(H& plugin)
{
    if (envelope != nullptr)
        envelope->HasParameters = 1;
    for (int i = 0; i < parameters.GetCount(); ++i)
        plugin.AddParameter(*parameters[i], section);
}

template <class H>
bool NParameterExtEnvelope::IsAttached(H& plugin)
{
    if (envelope == nullptr || envelope->Assignable == 0 || parameters.GetCount() == 0)
        return false;
    for (int i = 0; i < parameters.GetCount(); ++i)
        if (plugin.IsParameterAttached(*parameters[i]))
            return true;
    return false;
}

// Process-wide: optional parameter groups stay even when nothing uses them.
extern bool NParameterAccessAutomationCompatibilityMode;
