#pragma once

#include <cstdint>

#include "dsp/generators/NADSR.h"
#include "params/modulation/NModulationProcessorData.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterGain.h"
#include "params/sets/NParameterHolderGroupT.h"
#include "params/values/NParameterFrequency_StoreLogT.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueStereo.h"
#include "params/values/NValueTime.h"

// The envelope generator's settings as plug-in parameters: each reads and
// writes the envelope's Settings field (edited) and Processing field
// (processing) in place, so an edit, a modulation or a loaded state reaches
// the envelope without copying.
//
// Threads: construction, Create and AddParametersToPlugin run on the main
// thread and allocate. A parameter's SetParameterProcessing runs on the
// setting thread, allocates nothing and only flags the envelope for a rebuild.
class NParameterExtADSR : public NParameterExt, public NADSRVoiceLink
{
public:
    // A parameter bound to one field of the envelope.
    template <class P>
    class NCPT : public P
    {
    public:
        template <class... A>
        explicit NCPT(A&&... args) : P(std::forward<A>(args)...)
        {
        }

        void SetParameterProcessing(double ratio) override
        {
            *this->processing = this->Minimum() + (this->Maximum() - this->Minimum()) * this->value.ConvertRatioBack(ratio);
            this->processingChanged = true;
            NParameter::SetParameterProcessing(ratio);
            if (adsr != nullptr)
                adsr->NeedsInitialize = true;
        }
        void InitializeByEdited() override
        {
            *this->processing = *this->value.value;
            this->previous = *this->value.value;
            this->processingChanged = true;
            if (adsr != nullptr)
                adsr->Processing = adsr->Settings;
        }

        NADSR* adsr = nullptr;
        int32_t field = -1;
    };

    using TimeParameter = NCPT<NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 4>, double>>;
    using VolumeParameter = NCPT<NParameterVolumeT<NValueVolume>>;
    using PercentParameter = NCPT<NParameterDoubleT<NValuePercents, double>>;
    using RateParameter = NCPT<NParameterFrequency_GetSetLogT<NValueFrequencyLog>>;

    // A placeholder: 0..1, default 0, bound to nothing.
    class Placeholder : public PercentParameter
    {
    public:
        Placeholder() : PercentParameter(NTypeStorage<double, double>(0.0), 0.0, 1.0) {}
    };

    static constexpr uint8_t kFullSet = 1u << 0;
    static constexpr uint8_t kPlaceholders = 1u << 1;

    NParameterExtADSR();
    ~NParameterExtADSR() override = default;

    // Main thread; allocates. Binds every parameter to the envelope, names the
    // placeholders and, with a manager, gives the parameters modulation.
    void Create(NADSR& envelope, NStringT<60> const& section, NModulationManager* manager);
    // Main thread; allocates. Registers the parameters (and their modulation
    // parameters) with the plug-in in the host order.
    template <class H>
    void AddParametersToPlugin(H& plugin);
    // The plug-in's own registration of its parameter bundles (defined with
    // the plug-in core, which knows the plug-in).
    void AddParametersToPlugin(NAudioPluginBase& plugin) override;

    // The envelope announced a change of a field without a parameter.
    void OnInitializeByEdited(NOnNotifyParams& params);
    // A parameter changed: the envelope's change event follows.
    void OnParameterChanged(NOnNotifyParams& params);

    // What the envelope asks for a note with a voice.
    double GetVoiceValue(int field, NVoiceInfo const* voice) override;
    bool IsModulationActive(int field) override;
    double DrawVoiceRandom(NVoiceInfo const* voice) override;

    // The bound parameter of a field, null for a field the set leaves out.
    NParameterDoubleBase* GetParameter(int field);

    uint32_t parameterFlags = 0;
    uint8_t firstInList = 0;
    NADSR* adsr = nullptr;
    NModulationManager* manager = nullptr;
    NStringT<60> section;
    uint8_t options = kFullSet;

    TimeParameter Delay, Attack, Hold, Decay, Release, TremoloFadeIn;
    VolumeParameter Sustain, HoldLevel;
    PercentParameter Smoothing, Tremolo;
    PercentParameter AttackShape, DecayShape, ReleaseShape;
    RateParameter TremoloRate;
    // Only for the first envelope of a list that keeps the placeholders.
    NParameterHolderGroupT<Placeholder, 7> Reserved;

private:
    template <class P>
    void Bind(P& p, char const* name, char const* id, int field, bool withRange, double lo, double hi);
    bool Has(int field) const;
};

template <class H>
void NParameterExtADSR::AddParametersToPlugin(H& plugin)
{
    auto add = [&](NParameterDoubleBase& p) {
        plugin.AddParameter(p, section);
        if (NModulationProcessor* m = p.GetModulationProcessor())
            m->AddParametersToPlugin(plugin, section);
    };
    bool const full = (options & kFullSet) != 0;
    bool const placeholders = (options & kPlaceholders) != 0;
    auto reserved = [&](int i) {
        if (placeholders)
        {
            Reserved.Make();
            plugin.AddParameter(Reserved[i], section);
        }
    };
    add(Delay);
    add(Attack);
    add(Hold);
    add(Decay);
    add(Release);
    if (full)
    {
        add(TremoloFadeIn);
        reserved(0);
    }
    add(Sustain);
    add(Smoothing);
    if (full)
    {
        add(HoldLevel);
        add(Tremolo);
        reserved(1);
        reserved(2);
    }
    add(AttackShape);
    add(DecayShape);
    add(ReleaseShape);
    if (full)
    {
        reserved(3);
        reserved(4);
        add(TremoloRate);
        reserved(5);
        reserved(6);
    }
    else
    {
        reserved(0);
    }
}
