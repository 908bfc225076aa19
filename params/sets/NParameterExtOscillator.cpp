/*
 * Ties an oscillator's settings to parameters in both directions: Bind points each continuous
 * parameter at the oscillator's edited and processing numbers. Create binds the basic parameters
 * and then calls UpdateParameterSet, which builds or drops the advanced part. A changed parameter
 * goes through its GroupRelay to the oscillator's group event and then to RaiseChange; a changed
 * setting reaches its parameter through OnSettingChange or, for array elements, through the item
 * handlers at the end. version, features, namePrefix and the two flags are read while binding, so
 * they have to be set before Create.
 */
#include "params/sets/NParameterExtOscillator.h"

#include <algorithm>
#include <cmath>

#include "base/events/NEventProcessor.h"
#include "base/strings/NStringFormatter.h"

namespace {

NStringT<60> Numbered(char const* prefix, int n)
{
    NStringFormatter f{NStringT<60>(prefix)};
    f.arg((long long)n);
    return f.GetString();
}

} // namespace

void NParameterExtOscillator::RaiseChange(NOscillator* oscillator)
{
    if (oscillator == nullptr)
        return;
    // The mark comes first, so the raise that follows finds a change pending. Passing false leaves
    // the harmonic generator unmarked.
    oscillator->MarkForRender(false);
    oscillator->RaisePendingChange();
}

NParameterExtOscillator::NParameterExtOscillator()
{
    // Each relay's place in the array equals its group number; Link depends on this when it picks
    // groupRelays[group].
    for (int g = 0; g < NOscillator::kGroupEventCount; ++g)
    {
        groupRelays[g].owner = this;
        groupRelays[g].group = g;
    }
}

void NParameterExtOscillator::GroupRelay::OnHolderChanged(NOnNotifyParams&)
{
    // Read through the owner at each event, because the relays are set up in the constructor,
    // before Create supplies the oscillator.
    NOscillator* const target = owner->oscillator;
    if (target == nullptr)
        return;
    target->OnGroupChange[group].ExecuteImmediately(NOnNotifyParams(target, 0));
    RaiseChange(target);
}

// Needs oscillator to be set whenever setting is 0 or more. Array elements pass -1, as one event
// per setting couldn't tell which element changed; they are refreshed by an item handler instead.
void NParameterExtOscillator::Link(NParameter& p, int setting, int group)
{
    if (setting >= 0)
        oscillator->OnSettingChange[setting].AddAvoidDuplicates(&p, &NParameter::OnParameterChangeHandler);
    p.OnChange.Add(&groupRelays[group], &GroupRelay::OnHolderChanged);
}

NParameterExtOscillator::~NParameterExtOscillator() = default;

NStringT<60> NParameterExtOscillator::Named(NStringT<60> const& name) const
{
    NStringT<60> full(namePrefix);
    full << name;
    return full;
}

template <class P, class F>
void NParameterExtOscillator::Bind(P& p, NStringT<60> const& name, F& edited, F& processing, int minVersion, bool flag,
                                   bool withRange, double lo, double hi, int setting, int group)
{
    p.oscillator = oscillator;
    // With a range, the default becomes the value the setting has at this moment, and lo and hi
    // may come in either order. Without one, the holder keeps the range and default it already
    // has.
    if (withRange)
    {
        p.value.minimum = F(std::min(lo, hi));
        p.value.maximum = F(std::max(lo, hi));
        p.value.OnRangeChanged();
        p.value.defaultValue = edited;
        *p.value.value = edited;
    }
    p.SetD(nullptr, NStringT<4>(Named(name)), NStringT<4>("~"), NStringT<60>(""));
    // Raises the set's version to the parameter's minimum but never lowers it: with a minimum of
    // 78, a version of 50 becomes 78 and 120 stays 120.
    p.version = std::max(version, minVersion);
    p.SetFlag(NParameterFlags::HostVisible, flag);
    // From here on the parameter works on the oscillator's own numbers, so the oscillator has to
    // outlive this binding. The changed flags are set because both pointers now lead to other
    // values.
    p.value.value = &edited;
    p.value.changed = true;
    p.processing = &processing;
    p.processingChanged = true;
    Link(p, setting, group);
}

void NParameterExtOscillator::BindEnvelope(NParameterOscillatorEnvelope& set, NEnvelope& envelope)
{
    // UpdateParameterSet copies version and flag into the parameters it creates and leaves
    // existing ones alone, so everything is filled in before that call. The section stays empty
    // here; AddParametersToPlugin supplies it.
    set.oscillator = oscillator;
    set.version = 90000;
    set.flag = (features & kEnvelopeFlag) != 0 ? advancedFlag : false;
    set.envelope = &envelope;
    set.section = NStringT<60>();
    envelope.OnItem.AddAvoidDuplicates(static_cast<NParameterExtEnvelope*>(&set),
                                       &NParameterExtEnvelope::OnEnvelopeChange);
    set.UpdateParameterSet();
}

void NParameterExtOscillator::Create(NOscillator& oscillator_, NStringT<60> const& section_, uint8_t const* switches)
{
    oscillator = &oscillator_;
    section = section_;
    // The switches follow the order of enum Switch; without an array all of them are off.
    for (int i = 0; i < 5; ++i)
        automate[i] = switches != nullptr ? switches[i] : 0;
    NOscillator::ParameterSetNormal& e = oscillator->edited;
    NOscillator::ParameterSetNormal& p = oscillator->processing;
    Bind(Shape, "Shape", e.Shape, p.Shape, 0, basicFlag, false, 0, 0, NOscillator::kShapeSetting, NOscillator::kBasicGroup);
    Bind(CustomMorph, "Custom morph", e.EnvelopeDepth, p.EnvelopeDepth, 0, basicFlag, false, 0, 0, NOscillator::kCustomMorphSetting, NOscillator::kBasicGroup);
    Bind(StepSequencer, "Step sequencer", e.StepDepth, p.StepDepth, 0, basicFlag, false, 0, 0, NOscillator::kStepSequencerSetting, NOscillator::kBasicGroup);
    Bind(Smoothness, "Smoothness", e.Smoothness, p.Smoothness, 0, basicFlag, false, 0, 0, NOscillator::kSmoothnessSetting, NOscillator::kBasicGroup);
    UpdateParameterSet();
}

bool NParameterExtOscillator::UpdateParameterSet()
{
    if (oscillator == nullptr)
        return false;
    if (!oscillator->Assignable && !NParameterAccessAutomationCompatibilityMode)
    {
        if (!advanced)
            return false;
        // Destroys the advanced parameters. This object's own item handlers stay registered with
        // the oscillator, which is why they test advanced before using it.
        advanced.reset();
        return true;
    }
    // An existing part stays as built; new values in automate or features take effect here only
    // after it has been dropped and built again.
    if (advanced)
        return true;
    advanced.reset(new NAdvanced());
    NAdvanced& a = *advanced;
    NOscillator& o = *oscillator;
    NOscillator::ParameterSetNormal& e = o.edited;
    NOscillator::ParameterSetNormal& p = o.processing;
    bool const flag = advancedFlag;
    if (automate[kStepSequencer] != 0)
    {
        a.stepValues.Make();
        a.stepTypes.Make();
        for (int i = 0; i < 32; ++i)
        {
            Percent& v = a.stepValues[i];
            // Set by hand instead of through Bind's range, which would take the current step as
            // the default; a step's default is 0 in a range of -1..1.
            v.value.minimum = -1.0;
            v.value.maximum = 1.0;
            v.value.OnRangeChanged();
            v.value.defaultValue = 0.0;
            *v.value.value = 0.0;
            Bind(v, Numbered("Value {0}", i + 1), e.Steps[i], p.Steps[i], 78, flag, false, 0, 0, -1, NOscillator::kStepGroup);
        }
        for (int i = 0; i < 32; ++i)
        {
            // A step type has an edited integer and no processing copy, so it can't go through
            // Bind. EnsureRange follows the new pointer so that it works on the oscillator's
            // number.
            NCPTList& t = a.stepTypes[i];
            t.oscillator = oscillator;
            t.SetE(nullptr, NStringT<4>(Named(Numbered("Shape {0}", i + 1))), NStringT<4>("~"), NStringT<60>(""), 0);
            t.version = std::max(version, 78);
            t.SetFlag(NParameterFlags::HostVisible, flag);
            t.value.value = &o.settings.StepTypes[i];
            t.value.EnsureRange();
            Link(t, -1, NOscillator::kStepGroup);
        }
        // A rebuilt advanced part passes here again while this object is still registered, so the
        // handlers are added without duplicates.
        o.OnStepValueChange.AddAvoidDuplicates(this, &NParameterExtOscillator::OnStepSequencerChange);
        o.OnStepTypeChange.AddAvoidDuplicates(this, &NParameterExtOscillator::OnStepSequencerTypeChange);
    }
    Bind(a.Phase, "Phase", e.Phase, p.Phase, 78, flag, true, -1.0, 1.0, NOscillator::kPhaseSetting, NOscillator::kShapeGroup);
    Bind(a.Skew, "Skew", e.Skew, p.Skew, 78, flag, true, -1.0, 1.0, NOscillator::kSkewSetting, NOscillator::kShapeGroup);
    Bind(a.FullSkew, "Full skew", e.FullSkew, p.FullSkew, 78, flag, true, -1.0, 1.0, NOscillator::kFullSkewSetting, NOscillator::kShapeGroup);
    Bind(a.Halve, "Halve", e.Halve, p.Halve, 78, flag, true, -1.0, 1.0, NOscillator::kHalveSetting, NOscillator::kShapeGroup);
    // Invert has no processing copy, so it is bound by hand and its state points straight at the
    // oscillator's switch.
    a.Invert.oscillator = oscillator;
    a.Invert.SetB(nullptr, NStringT<4>(Named("Invert")), NStringT<4>("~"), NStringT<60>(""), 0, NParameterButtonType::Plain, 0);
    a.Invert.version = std::max(version, 150000);
    a.Invert.SetFlag(NParameterFlags::HostVisible, flag);
    a.Invert.state = &o.Invert;
    Link(a.Invert, NOscillator::kInvertSetting, NOscillator::kShapeGroup);
    // Stays without the HostVisible flag whatever advancedFlag says. The range matches the
    // holder's own 0..1; passing it makes the current depth the default.
    Bind(a.CustomSample, "Custom sample", e.CustomSampleDepth, p.CustomSampleDepth, 130300, false, true, 0.0, 1.0, NOscillator::kCustomSampleSetting, NOscillator::kShapeGroup);
    if (automate[kCustomShape] != 0)
        BindEnvelope(a.customShape, o.settings.CustomShape);
    if (automate[kTransform] != 0)
    {
        BindEnvelope(a.transformation, o.settings.Transform);
        BindEnvelope(a.amplitudeTransformation, o.settings.AmplitudeTransform);
    }
    // Governs the seven shape harmonics and also Scale and Offset: without kShapeHarmonicsFlag
    // none of them is HostVisible.
    bool const shapeFlag = (features & kShapeHarmonicsFlag) != 0 ? flag : false;
    if (automate[kShapeHarmonics] != 0)
    {
        a.shapeLevels.Make();
        a.shapePhases.Make();
        for (int k = 0; k < 7; ++k)
        {
            Bind(a.shapeLevels[k], Numbered("Level {0}", k + 1), e.Harmonic[k], p.Harmonic[k], 78, shapeFlag, true,
                 -1.0, 1.0, -1, NOscillator::kShapeGroup);
            Bind(a.shapePhases[k], Numbered("Phase {0}", k + 1), e.HarmonicPhase[k], p.HarmonicPhase[k], 78, shapeFlag,
                 false, 0, 0, -1, NOscillator::kShapeGroup);
        }
        o.OnHarmonicAmountChange.AddAvoidDuplicates(this, &NParameterExtOscillator::OnShapeHarmonicsChange);
        o.OnHarmonicPhaseChange.AddAvoidDuplicates(this, &NParameterExtOscillator::OnShapeHarmonicPhasesChange);
    }
    Bind(a.Scale, "Scale", e.PostScale, p.PostScale, 110500, shapeFlag, true, 0.0, 10.0, NOscillator::kScaleSetting, NOscillator::kShapeGroup);
    Bind(a.Offset, "Offset", e.PostAdd, p.PostAdd, 110500, shapeFlag, true, -1.0, 1.0, NOscillator::kOffsetSetting, NOscillator::kShapeGroup);
    if ((features & kGeneratorGroups) != 0)
    {
        a.generator.reset(new NGenerator());
        NGenerator& gen = *a.generator;
        // One minimum version for the whole group, the 64 harmonics included: 78 when Variant is
        // set, otherwise 90000.
        int const g = o.Variant ? 78 : 90000;
        NOscillator::ParameterSetHarmonics& he = o.editedHarmonics;
        NOscillator::ParameterSetHarmonics& hp = o.processingHarmonics;
        Bind(gen.Harmonicity, "Harmonicity", he.Harmonicity, hp.Harmonicity, g, flag, true, -1.0, 1.0, NOscillator::kHarmonicitySetting, NOscillator::kGeneratorGroup);
        Bind(gen.Slope, "Slope", he.Slope, hp.Slope, g, flag, true, -1.0, 1.0, NOscillator::kSlopeSetting, NOscillator::kGeneratorGroup);
        Bind(gen.Fullness, "Fullness", he.Fullness, hp.Fullness, g, flag, false, 0, 0, NOscillator::kFullnessSetting, NOscillator::kGeneratorGroup);
        Bind(gen.FundamentalMinimum, "Fundamental minimum", he.FundamentalMinimum, hp.FundamentalMinimum, g, flag, false,
             0, 0, NOscillator::kFundamentalMinimumSetting, NOscillator::kGeneratorGroup);
        Bind(gen.SampleRatio, "Sample ratio", he.SampleRatio, hp.SampleRatio, g, flag, false, 0, 0, NOscillator::kSampleRatioSetting, NOscillator::kGeneratorGroup);
        Bind(gen.Sharpen, "Sharpen", he.PostProcess.Sharpen, hp.PostProcess.Sharpen, g, flag, true, -1.0, 1.0, NOscillator::kSharpenSetting, NOscillator::kGeneratorGroup);
        Bind(gen.Noise, "Noise", he.PostProcess.Noise, hp.PostProcess.Noise, g, flag, false, 0, 0, NOscillator::kNoiseSetting, NOscillator::kGeneratorGroup);
        Bind(gen.Clean, "Clean", he.PostProcess.Clean, hp.PostProcess.Clean, g, flag, false, 0, 0, NOscillator::kCleanSetting, NOscillator::kGeneratorGroup);
        Bind(gen.Compress, "Compress", he.PostProcess.Compress, hp.PostProcess.Compress, g, flag, false, 0, 0, NOscillator::kCompressSetting, NOscillator::kGeneratorGroup);
        Bind(gen.Harmonize, "Harmonize", he.PostProcess.Harmonize, hp.PostProcess.Harmonize, g, flag, false, 0, 0, NOscillator::kHarmonizeSetting, NOscillator::kGeneratorGroup);
        if (automate[kHarmonics] != 0)
        {
            // The holders have to be made before they are indexed, and Harmonic checks for them
            // through IsMade. Each array has 64, so harmonics from index 64 on have no parameter.
            a.levels.Make();
            a.phases.Make();
            for (int k = 0; k < 64; ++k)
            {
                Bind(a.levels[k], Numbered("Level {0}", k + 1), he.magnitudes[k], hp.magnitudes[k], g, flag, false, 0,
                     0, -1, NOscillator::kHarmonicsGroup);
                Bind(a.phases[k], Numbered("Phase {0}", k + 1), he.phases[k], hp.phases[k], g, flag, false, 0, 0, -1, NOscillator::kHarmonicsGroup);
            }
            o.OnHarmonicsMagnitudeChange.AddAvoidDuplicates(this, &NParameterExtOscillator::OnHarmonicsChange);
            o.OnHarmonicsPhaseChange.AddAvoidDuplicates(this, &NParameterExtOscillator::OnHarmonicPhasesChange);
        }
    }
    return true;
}

void NParameterExtOscillator::OnHolderChanged(NOnNotifyParams&)
{
    RaiseChange(oscillator);
}

// The oscillator's step event refreshes one parameter. An item outside 0..31 is ignored, as is an
// event that arrives while there are no holders. The next three handlers follow the same pattern,
// with 0..6 for the shape harmonics.
void NParameterExtOscillator::OnStepSequencerChange(NOnItemParams<int>& params)
{
    if (advanced && advanced->stepValues.IsMade() && params.item >= 0 && params.item < 32)
        advanced->stepValues[params.item].NotifyChanged(1, 0, 1);
}

void NParameterExtOscillator::OnStepSequencerTypeChange(NOnItemParams<int>& params)
{
    if (advanced && advanced->stepTypes.IsMade() && params.item >= 0 && params.item < 32)
        advanced->stepTypes[params.item].NotifyChanged(1, 0, 1);
}

void NParameterExtOscillator::OnShapeHarmonicsChange(NOnItemParams<int>& params)
{
    if (advanced && advanced->shapeLevels.IsMade() && params.item >= 0 && params.item < 7)
        advanced->shapeLevels[params.item].NotifyChanged(1, 0, 1);
}

void NParameterExtOscillator::OnShapeHarmonicPhasesChange(NOnItemParams<int>& params)
{
    if (advanced && advanced->shapePhases.IsMade() && params.item >= 0 && params.item < 7)
        advanced->shapePhases[params.item].NotifyChanged(1, 0, 1);
}

void NParameterExtOscillator::Harmonic(NOnItemParams<int>& params, bool phase)
{
    int const i = params.item;
    if (i < 0 || oscillator == nullptr)
        return;
    // Index 10 ends here while an advanced part exists; index 70, or index 10 after the part has
    // been dropped, goes on to the direct copy.
    if (advanced && i < 64)
    {
        // An unautomated harmonic below 64 has an advanced part but no holder.
        auto& group = phase ? advanced->phases : advanced->levels;
        if (group.IsMade())
            group[i].NotifyChanged(1, 0, 1);
        return;
    }
    if (i >= NOscillator::kMaxHarmonics)
        return;
    // Without a parameter the edited harmonic reaches the processing copy here.
    if (phase)
        oscillator->processingHarmonics.phases[i] = oscillator->editedHarmonics.phases[i];
    else
        oscillator->processingHarmonics.magnitudes[i] = oscillator->editedHarmonics.magnitudes[i];
    // Comes after the copy, so a listener finds the processing value already up to date.
    RaiseChange(oscillator);
}

void NParameterExtOscillator::OnHarmonicsChange(NOnItemParams<int>& params)
{
    Harmonic(params, false);
}

void NParameterExtOscillator::OnHarmonicPhasesChange(NOnItemParams<int>& params)
{
    Harmonic(params, true);
}
