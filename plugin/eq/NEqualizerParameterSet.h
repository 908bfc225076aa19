#pragma once

// The band parameters of an equaliser: one bundle per band whose values live in the band
// records, registered with the plug-in under "EQ n" sections. Moving a parameter moves the
// band and marks the equaliser for a redesign before its next block.

#include <memory>
#include <vector>

#include "dsp/eq/NEqualizerBase.h"
#include "params/eq/NValueQ.h"
#include "params/parameters/NParameter.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterEnum.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NValueGain.h"
#include "params/values/NValueOffT.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueStereo.h"
#include "params/values/NValueTime.h"

class NEqualizerParameterSet : public NEqualizerParameters, public NParameterExt
{
public:
    // A band parameter: P whose storage is a band field; every change announces itself to
    // the equaliser. SetParameterProcessing may run on the audio thread (a flag write only).
    template <class P>
    class NCPTBase : public P
    {
    public:
        using P::P;
        void SetParameterProcessing(double ratio) override
        {
            P::SetParameterProcessing(ratio);
            Announce();
        }
        bool SetParameterEdited(double ratio) override
        {
            const bool changed = P::SetParameterEdited(ratio);
            Announce();
            return changed;
        }
        // Main thread: the processing value follows the edited one and every band's snapshot
        // follows its live values.
        void InitializeByEdited() override
        {
            P::InitializeByEdited();
            if (equalizer)
                for (int i = 0; i < equalizer->bands.GetCount(); ++i)
                    equalizer->bands[i].RefreshSnapshot();
        }
        void Announce()
        {
            if (equalizer)
            {
                equalizer->needsInitialize = true;
                equalizer->QueueChange(this);
            }
        }

        NEqualizerBase* equalizer = nullptr;
    };

    using Storage = NTypeStorage<double, double>;
    using TimeAuto = NValueMinAutoT<NValueScalePowerT<NValueTimeMS, 4>>;
    using TimePower = NValueScalePowerT<NValueTimeMS, 4>;

    struct NBandParameters
    {
        NBandParameters(bool dynamic);

        NCPTBase<NParameterBool> enable;
        NCPTBase<NParameterFrequency_GetSetLogT<NValueFrequencyLog>> frequency{Storage(MINEQFREQUENCYLOG),
                                                                               MINEQFREQUENCYLOG, MAXEQFREQUENCYLOG};
        NCPTBase<NParameterGainT<NValueGainCO>> gain;
        NCPTBase<NParameterDoubleT<NValueQ, double>> q{Storage(kEqDefaultWidth)};
        NCPTBase<NParameterEnumT<NFilterType>> type;
        NCPTBase<NParameterDoubleT<NValuePercentsCO, double>> harmonics{Storage(0.0), -1.0, 1.0};
        NCPTBase<NParameterDoubleT<NValueDouble2, double>> semitones{Storage(12.0), 1.0, 48.0};
        NCPTBase<NParameterGainT<NValueGainCO>> dynamics;
        NCPTBase<NParameterDoubleT<TimeAuto, double>> attack{Storage(0.0), 0.0, 1.0};
        NCPTBase<NParameterDoubleT<TimeAuto, double>> release{Storage(0.0), 0.0, 10.0};
        NCPTBase<NParameterDoubleT<TimePower, double>> rmsLength{Storage(0.002), 0.0, 1.0};
        NCPTBase<NParameterDoubleT<TimePower, double>> peakHold{Storage(0.002), 0.0, 1.0};
        NCPTBase<NParameterVolumeSqrT<NValueVolumeSqr>> threshold;
        NCPTBase<NParameterGainT<NValueGainCO>> levelGain;
        NCPTBase<NParameterDoubleT<NValuePercents, double>> link{Storage(1.0), 0.0, 1.0};
        NCPTBase<NParameterDoubleT<NValueTimeMS, double>> delay{Storage(0.0), 0.0, 1.0};
        NCPTBase<NParameterDoubleT<NValuePercents, double>> transient{Storage(0.0), 0.0, 1.0};

        // The parameters the equaliser's form uses, in registration order.
        std::vector<NParameter*> Used(bool dynamic);
    };

    explicit NEqualizerParameterSet(NEqualizerBase& equalizer);
    ~NEqualizerParameterSet() override;

    // Main thread; allocates. One bundle per band, named "Enable 1" ... (the equaliser's
    // static bands use the first seven parameters, dynamic bands all seventeen).
    void Create(NModule* module, int bandCount, char flag) override;
    // Main thread: points every bundle at the band record of the same index.
    void UpdateParameterAssociations() override;
    // Main thread; allocates. Registers the parameters under "<name> - EQ n".
    void AddParametersToPlugin(NAudioPluginBase& plugin) override;

    // Main thread; allocates. Creates (again) the high-pass or low-pass section parameters
    // of the equaliser, registered with the plug-in under identifiers followed by the section
    // text; their values are the equaliser's section settings.
    void ActivateHP(NParameterOwner* plugin, NStringT<60> const& section);
    void ActivateLP(NParameterOwner* plugin, NStringT<60> const& section);

    using FrequencyHP = NCPTBase<NParameterFrequency_GetSetLogT<NValueMinOffT<NValueFrequencyLog>>>;
    using FrequencyLP = NCPTBase<NParameterFrequency_GetSetLogT<NValueMaxOffT<NValueFrequencyLog>>>;
    using SectionType = NCPTBase<NParameterEnumT<NHighPassType>>;
    std::unique_ptr<FrequencyHP> highPassFrequency;
    std::unique_ptr<FrequencyLP> lowPassFrequency;
    std::unique_ptr<SectionType> highPassType, lowPassType;

    // Makes this the equalisers' parameter factory. Main thread, at start-up.
    static void Register();

    NEqualizerBase* equalizer;
    NStringT<60> name;

    std::vector<std::unique_ptr<NBandParameters>> bandParameters;
};
