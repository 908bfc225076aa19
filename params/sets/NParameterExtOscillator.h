#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "dsp/generators/NOscillator.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterEnum.h"
#include "params/sets/NParameterExtEnvelope.h"
#include "params/sets/NParameterHolderGroupT.h"
#include "params/values/NValueList.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueSignalGeneratorShape.h"

// The settings of one shape oscillator as plug-in parameters. The parameters
// own no values: each is bound to the oscillator's edited and processing
// copy of its setting, so a parameter change is an oscillator change and an
// edit in the oscillator shows in the parameter. Four basic parameters always
// exist; the advanced part only while the oscillator asks for it (its
// Assignable switch) or the compatibility mode holds.
//
// Threads: Create, UpdateParameterSet, AddParametersToPlugin, DetectAssignable
// and the item handlers run on the main thread and allocate. A holder's
// SetParameterProcessing writes the oscillator's processing copy, marks the
// harmonic generator and marks the oscillator for rendering without a lock or
// an allocation; the oscillator's owner raises its change event from the main
// thread (NOscillator::RaisePendingChange), where the render happens.
class NParameterExtOscillator : public NParameterExt
{
public:
    // Main thread. Marks the oscillator and raises its change event when
    // something listens.
    static void RaiseChange(NOscillator* oscillator);

    // A continuous holder: B = 1 marks the harmonic generator to run again.
    template <class P, int B>
    class NCPT : public P
    {
    public:
        using Number = std::remove_pointer_t<decltype(P::processing)>;
        template <class... A>
        explicit NCPT(A&&... args) : P(std::forward<A>(args)...)
        {
        }

        void SetParameterProcessing(double ratio) override
        {
            double const lo = double(this->value.minimum);
            double const hi = double(this->value.maximum);
            *this->processing = Number(lo + (hi - lo) * this->value.ConvertRatioBack(ratio));
            this->processingChanged = true;
            NParameter::SetParameterProcessing(ratio);
            // Audio thread: only mark; the owner raises the change from the main thread.
            if (oscillator != nullptr)
                oscillator->MarkForRender(B == 1);
        }
        bool SetParameterEdited(double ratio) override
        {
            bool const changed = P::SetParameterEdited(ratio);
            if (B == 1 && oscillator != nullptr)
                oscillator->HarmonicGenerator(oscillator->editedHarmonics);
            return changed;
        }
        void InitializeByEdited() override
        {
            *this->processing = *this->value.value;
            this->processingChanged = true;
            this->previous = *this->value.value;
            if (oscillator != nullptr)
                oscillator->InitializeByEdited();
        }

        NOscillator* oscillator = nullptr;
    };

    // A step type: the edited integer only.
    class NCPTList : public NParameterEnumBaseT<NValueStaticStringList>
    {
    public:
        NCPTList()
            : NParameterEnumBaseT<NValueStaticStringList>(NOscillator::StepSequencerTypeNames, NOscillator::kStepShapeCount,
                                                          NTypeStorage<int, int>())
        {
        }
        void SetParameterProcessing(double ratio) override { NParameter::SetParameterProcessing(ratio); }
        bool SetParameterEdited(double ratio) override
        {
            bool const changed = NParameterEnumBaseT<NValueStaticStringList>::SetParameterEdited(ratio);
            RaiseChange(oscillator);
            return changed;
        }
        void InitializeByEdited() override
        {
            if (oscillator != nullptr)
                oscillator->InitializeByEdited();
        }
        NOscillator* oscillator = nullptr;
    };

    // The invert switch: the edited byte only.
    class NCPBool : public NParameterBool
    {
    public:
        void SetParameterProcessing(double ratio) override
        {
            NParameter::SetParameterProcessing(ratio);
            if (oscillator != nullptr)
                oscillator->MarkForRender(false);
        }
        void InitializeByEdited() override
        {
            if (oscillator != nullptr)
                oscillator->InitializeByEdited();
        }
        NOscillator* oscillator = nullptr;
    };

    using ShapeHolder = NCPT<NParameterDoubleT<NValueSignalGeneratorShape, double>, 0>;
    using PercentHolder = NCPT<NParameterDoubleT<NValuePercents, double>, 0>;
    using GeneratorHolder = NCPT<NParameterDoubleT<NValuePercents, double>, 1>;
    using PercentFHolder = NCPT<NParameterDoubleT<NValuePercentsF, float>, 0>;

    // An envelope set over one of the oscillator's curves; a processing write
    // also asks the oscillator to render again.
    class NParameterOscillatorEnvelope : public NParameterExtEnvelope
    {
    public:
        void SetParameterProcessing(int index, double ratio) override
        {
            NParameterExtEnvelope::SetParameterProcessing(index, ratio);
            if (oscillator != nullptr)
                oscillator->MarkForRender(false);
        }
        NOscillator* oscillator = nullptr;
    };

    // Holders built empty (0..1, default 0); UpdateParameterSet names and binds them.
    struct Percent : PercentHolder
    {
        Percent() : PercentHolder(NTypeStorage<double, double>(0.0), 0.0, 1.0) {}
    };
    struct Generator : GeneratorHolder
    {
        Generator() : GeneratorHolder(NTypeStorage<double, double>(0.0), 0.0, 1.0) {}
    };
    struct PercentF : PercentFHolder
    {
        PercentF() : PercentFHolder(NTypeStorage<float, double>(0.0f), 0.0, 1.0) {}
    };

    // The generator's and its post-processor's holders.
    struct NGenerator
    {
        Generator Harmonicity, Slope, Fullness, FundamentalMinimum, SampleRatio, Sharpen, Noise, Clean, Compress,
            Harmonize;
    };

    class NAdvanced
    {
    public:
        NParameterHolderGroupT<Percent, 32> stepValues;
        NParameterHolderGroupT<NCPTList, 32> stepTypes;
        Percent Phase, Skew, FullSkew, Halve, CustomSample;
        NCPBool Invert;
        NParameterOscillatorEnvelope customShape, transformation, amplitudeTransformation;
        NParameterHolderGroupT<Percent, 7> shapeLevels, shapePhases;
        Percent Scale, Offset;
        // Only with the generator groups: a modulator's set has none.
        std::unique_ptr<NGenerator> generator;
        NParameterHolderGroupT<PercentF, 64> levels, phases;
    };

    // Automation switches, in this order.
    enum Switch
    {
        kStepSequencer,
        kCustomShape,
        kTransform,
        kShapeHarmonics,
        kHarmonics
    };
    // Feature bits.
    static constexpr uint32_t kGeneratorGroups = 1u << 0;
    static constexpr uint32_t kEnvelopeGroups = 1u << 1;
    static constexpr uint32_t kEnvelopeFlag = 1u << 2;
    static constexpr uint32_t kShapeHarmonicsFlag = 1u << 3;

    NParameterExtOscillator();
    ~NParameterExtOscillator() override;

    // Main thread; allocates. Binds the basic tier (switches: the plug-in's
    // five automation settings) and builds the advanced part when wanted.
    void Create(NOscillator& oscillator_, NStringT<60> const& section_, uint8_t const* switches);
    // Main thread. False only when there was no advanced part and none is wanted.
    bool UpdateParameterSet();
    template <class H>
    void AddParametersToPlugin(H& plugin);
    void AddParametersToPlugin(NAudioPluginBase& plugin) override;
    // Main thread. Keeps the advanced part only while something is attached to it.
    template <class H>
    void DetectAssignable(H& plugin);

    void OnStepSequencerChange(NOnItemParams<int>& params);
    void OnStepSequencerTypeChange(NOnItemParams<int>& params);
    void OnShapeHarmonicsChange(NOnItemParams<int>& params);
    void OnShapeHarmonicPhasesChange(NOnItemParams<int>& params);
    void OnHarmonicsChange(NOnItemParams<int>& params);
    void OnHarmonicPhasesChange(NOnItemParams<int>& params);
    // A holder changed: the oscillator renders again.
    void OnHolderChanged(NOnNotifyParams& params);

    // Raises one of the oscillator's group events, then its change event, when
    // a holder of that group changed (main thread).
    class GroupRelay : public NEventTarget
    {
    public:
        void OnHolderChanged(NOnNotifyParams& params);
        NParameterExtOscillator* owner = nullptr;
        int group = 0;
    };
    GroupRelay groupRelays[NOscillator::kGroupEventCount];

    int32_t version = 0;
    NOscillator* oscillator = nullptr;
    uint8_t automate[5] = {0, 0, 0, 0, 0};
    bool basicFlag = false;
    bool advancedFlag = false;
    NStringT<60> section;
    // Put before every parameter name; empty for a modulator.
    NStringT<60> namePrefix;
    uint32_t features = 15;
    ShapeHolder Shape;
    Percent CustomMorph, StepSequencer, Smoothness;
    std::unique_ptr<NAdvanced> advanced;

private:
    // The name with the set's prefix before it.
    NStringT<60> Named(NStringT<60> const& name) const;
    template <class P, class F>
    void Bind(P& p, NStringT<60> const& name, F& edited, F& processing, int minVersion, bool flag, bool withRange, double lo,
              double hi, int setting, int group);
    // Links a holder to its setting's event (oscillator to parameter; -1: none)
    // and to its group's event (parameter to oscillator).
    void Link(NParameter& p, int setting, int group);
    void BindEnvelope(NParameterOscillatorEnvelope& set, NEnvelope& envelope);
    void Harmonic(NOnItemParams<int>& params, bool phase);
};

template <class H>
void NParameterExtOscillator::AddParametersToPlugin(H& plugin)
{
    plugin.AddParameter(Shape, section);
    plugin.AddParameter(CustomMorph, section);
    plugin.AddParameter(StepSequencer, section);
    plugin.AddParameter(Smoothness, section);
    if (oscillator != nullptr)
        oscillator->BoundParameters = this;
    NAdvanced* a = advanced.get();
    if (a == nullptr)
        return;
    auto in = [this](char const* group) { return NParameter::AppendSectionName(section, NStringT<60>(group)); };
    plugin.AddParameter(a->CustomSample, section);
    if (automate[kStepSequencer] != 0)
    {
        // A switch turned on after the set was built registers empty holders.
        a->stepValues.Make();
        a->stepTypes.Make();
        for (auto& p : a->stepValues)
            plugin.AddParameter(p, in("Step sequencer"));
        for (auto& p : a->stepTypes)
            plugin.AddParameter(p, in("Step sequencer"));
    }
    for (NParameter* p : {static_cast<NParameter*>(&a->Phase), static_cast<NParameter*>(&a->Skew),
                          static_cast<NParameter*>(&a->FullSkew), static_cast<NParameter*>(&a->Halve),
                          static_cast<NParameter*>(&a->Invert)})
        plugin.AddParameter(*p, in("Transformations"));
    if (automate[kCustomShape] != 0 && (features & kEnvelopeGroups) != 0)
    {
        a->customShape.section = in("Custom shape");
        a->customShape.AddParametersToPlugin<H>(plugin);
    }
    if (automate[kTransform] != 0 && (features & kEnvelopeGroups) != 0)
    {
        a->transformation.section = in("Shape transformation");
        a->transformation.AddParametersToPlugin<H>(plugin);
        a->amplitudeTransformation.section = in("Shape amplitude transformation");
        a->amplitudeTransformation.AddParametersToPlugin<H>(plugin);
    }
    if (automate[kShapeHarmonics] != 0)
    {
        a->shapeLevels.Make();
        a->shapePhases.Make();
        for (int k = 0; k < 7; ++k)
        {
            plugin.AddParameter(a->shapeLevels[k], in("Shape harmonics"));
            plugin.AddParameter(a->shapePhases[k], in("Shape harmonics"));
        }
    }
    plugin.AddParameter(a->Scale, in("Shape post-processing"));
    plugin.AddParameter(a->Offset, in("Shape post-processing"));
    if ((features & kGeneratorGroups) != 0)
    {
        if (!a->generator)
            a->generator.reset(new NGenerator());
        NGenerator* g = a->generator.get();
        for (NParameter* p : {static_cast<NParameter*>(&g->Harmonicity), static_cast<NParameter*>(&g->Slope),
                              static_cast<NParameter*>(&g->Fullness), static_cast<NParameter*>(&g->FundamentalMinimum),
                              static_cast<NParameter*>(&g->SampleRatio)})
            plugin.AddParameter(*p, in("Generator"));
        for (NParameter* p : {static_cast<NParameter*>(&g->Sharpen), static_cast<NParameter*>(&g->Noise),
                              static_cast<NParameter*>(&g->Clean), static_cast<NParameter*>(&g->Compress),
                              static_cast<NParameter*>(&g->Harmonize)})
            plugin.AddParameter(*p, in("Post-processor"));
        if (automate[kHarmonics] != 0)
        {
            a->levels.Make();
            a->phases.Make();
            for (int k = 0; k < 64; ++k)
            {
                plugin.AddParameter(a->levels[k], in("Harmonics"));
                plugin.AddParameter(a->phases[k], in("Harmonics"));
            }
        }
    }
}

template <class H>
void NParameterExtOscillator::DetectAssignable(H& plugin)
{
    if (oscillator == nullptr || !oscillator->Assignable || !advanced)
        return;
    NAdvanced& a = *advanced;
    auto attached = [&plugin](NParameter& p) { return plugin.IsParameterAttached(p); };
    if (automate[kStepSequencer] != 0)
    {
        for (auto& p : a.stepValues)
            if (attached(p))
                return;
        for (auto& p : a.stepTypes)
            if (attached(p))
                return;
    }
    for (NParameter* p : {static_cast<NParameter*>(&a.Phase), static_cast<NParameter*>(&a.Skew),
                          static_cast<NParameter*>(&a.FullSkew), static_cast<NParameter*>(&a.Halve),
                          static_cast<NParameter*>(&a.Invert), static_cast<NParameter*>(&a.CustomSample)})
        if (attached(*p))
            return;
    if (a.customShape.IsAttached(plugin))
        return;
    if (automate[kTransform] != 0 && (a.transformation.IsAttached(plugin) || a.amplitudeTransformation.IsAttached(plugin)))
        return;
    if (automate[kShapeHarmonics] != 0)
        for (auto& p : a.shapeLevels)
            if (attached(p))
                return;
    if (attached(a.Scale) || attached(a.Offset))
        return;
    if ((features & kGeneratorGroups) != 0 && a.generator)
    {
        NGenerator& g = *a.generator;
        for (NParameter* p :
             {static_cast<NParameter*>(&g.Harmonicity), static_cast<NParameter*>(&g.Slope),
              static_cast<NParameter*>(&g.Fullness), static_cast<NParameter*>(&g.FundamentalMinimum),
              static_cast<NParameter*>(&g.SampleRatio), static_cast<NParameter*>(&g.Sharpen),
              static_cast<NParameter*>(&g.Noise), static_cast<NParameter*>(&g.Clean), static_cast<NParameter*>(&g.Compress),
              static_cast<NParameter*>(&g.Harmonize)})
            if (attached(*p))
                return;
        if (automate[kHarmonics] != 0)
            for (auto& p : a.levels)
                if (attached(p))
                    return;
    }
    oscillator->Assignable = false;
}
