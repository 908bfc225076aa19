/*
 * Joins one envelope to its parameters in both directions. Create comes first: it points each
 * parameter at the envelope's fields and connects the events, so a field change runs the
 * parameter's handler and a parameter change raises the envelope's own event. Fields that the
 * reduced set leaves out get a listener instead, which refreshes the processing settings. When a
 * note plays, the envelope asks back through GetVoiceValue, which applies a voice's modulation to
 * the processing value.
 */
#include "params/sets/NParameterExtADSR.h"

#include <cmath>

#include "params/modulation/NModulationManager.h"
#include "params/parameters/NParameterSetup.h"

namespace {

// Indexed by placeholder position 0 to 6, the index AddParametersToPlugin also uses, so the order
// here must stay as it is.
char const* const kReservedNames[7] = {"Reserved 6",  "Reserved 11", "Reserved 12", "Reserved 16",
                                       "Reserved 17", "Reserved 19", "Reserved 20"};

} // namespace

// Until Create runs, the parameters work on storage of their own. The 0..1 range is final only for
// Sustain, HoldLevel, Smoothing and Tremolo, which are bound without a range; Bind replaces the
// others.
NParameterExtADSR::NParameterExtADSR()
    : Delay(NParameterStorage(0.0), 0.0, 1.0),
      Attack(NParameterStorage(0.0), 0.0, 1.0),
      Hold(NParameterStorage(0.0), 0.0, 1.0),
      Decay(NParameterStorage(0.0), 0.0, 1.0),
      Release(NParameterStorage(0.0), 0.0, 1.0),
      TremoloFadeIn(NParameterStorage(0.0), 0.0, 1.0),
      Sustain(NParameterStorage(1.0), 0.0, 1.0),
      HoldLevel(NParameterStorage(1.0), 0.0, 1.0),
      Smoothing(NParameterStorage(0.0), 0.0, 1.0),
      Tremolo(NParameterStorage(0.0), 0.0, 1.0),
      AttackShape(NParameterStorage(0.0), 0.0, 1.0),
      DecayShape(NParameterStorage(0.0), 0.0, 1.0),
      ReleaseShape(NParameterStorage(0.0), 0.0, 1.0)
{
}

// Create and GetParameter both rely on this choice, so kFullSet must not change once Create has
// run. The reduced set keeps 10 of the 14 fields.
bool NParameterExtADSR::Has(int field) const
{
    if ((options & kFullSet) != 0)
        return true;
    return field != NADSR::kTremoloFadeIn && field != NADSR::kHoldLevel && field != NADSR::kTremolo &&
           field != NADSR::kTremoloRate;
}

// Works in two stages: range, default and names are set first, then the value pointers move to the
// envelope. It needs adsr set, and the envelope must outlive the parameters because they keep raw
// pointers into it.
template <class P>
void NParameterExtADSR::Bind(P& p, char const* name, char const* id, int field, bool withRange, double lo, double hi)
{
    p.adsr = adsr;
    p.field = field;
    if (withRange)
    {
        // The bounds may come in either order; the smaller one becomes the minimum.
        p.value.minimum = std::fmin(lo, hi);
        p.value.maximum = std::fmax(lo, hi);
        p.value.OnRangeChanged();
        // The envelope's present setting becomes the default, so an envelope must hold its initial
        // settings before Create is called.
        double const current = adsr->Settings.Field(field);
        p.value.defaultValue = current;
        *p.value.value = current;
    }
    p.SetD(nullptr, NStringT<4>(name), NStringT<4>(id), NStringT<60>(""));
    // Zero means no override: the flags stay as SetD left them.
    p.flags = parameterFlags != 0 ? parameterFlags : p.flags;
    p.value.value = &adsr->Settings.Field(field);
    p.value.changed = true;
    p.processing = &adsr->Processing.Field(field);
    p.processingChanged = true;
    // Envelope to parameter; the next line is the opposite direction, parameter to envelope.
    adsr->OnFieldChange[field].Add(static_cast<NParameter*>(&p), &NParameter::OnParameterChangeHandler);
    p.OnChange.Add(this, &NParameterExtADSR::OnParameterChanged);
}

void NParameterExtADSR::Create(NADSR& envelope, NStringT<60> const& section_, NModulationManager* manager_)
{
    adsr = &envelope;
    section = section_;
    manager = manager_;
    envelope.ParameterExt = this;
    // Only the first envelope of a list may keep placeholders. Clearing the bit in options also
    // keeps AddParametersToPlugin from registering them later.
    if (firstInList == 0)
        options &= uint8_t(~kPlaceholders);
    bool const full = (options & kFullSet) != 0;
    Bind(Delay, "Delay", "Delay", NADSR::kDelay, true, 0.0, 10.0);
    Bind(Attack, "Attack", "Attack", NADSR::kAttack, true, 0.0, 10.0);
    Bind(Hold, "Hold", "Hold", NADSR::kHold, true, 0.0, 10.0);
    Bind(Decay, "Decay", "Decay", NADSR::kDecay, true, 0.0, 10.0);
    Bind(Release, "Release", "Release", NADSR::kRelease, true, 0.0, 10.0);
    // Without a parameter nothing else here would carry a change of this field into Processing, so
    // the envelope's own event is used.
    if (full)
        Bind(TremoloFadeIn, "Tremolo fade-in", "TremoloFadeIn", NADSR::kTremoloFadeIn, true, 0.0, 10.0);
    else
        envelope.OnFieldChange[NADSR::kTremoloFadeIn].Add(this, &NParameterExtADSR::OnInitializeByEdited);
    Bind(Sustain, "Sustain", "Sustain", NADSR::kSustain, false, 0.0, 0.0);
    Bind(Smoothing, "Smoothing", "Smoothing", NADSR::kSmoothing, false, 0.0, 0.0);
    if (full)
    {
        Bind(HoldLevel, "Hold level", "HoldLevel", NADSR::kHoldLevel, false, 0.0, 0.0);
        Bind(Tremolo, "Tremolo", "Tremolo", NADSR::kTremolo, false, 0.0, 0.0);
    }
    else
    {
        envelope.OnFieldChange[NADSR::kHoldLevel].Add(this, &NParameterExtADSR::OnInitializeByEdited);
        envelope.OnFieldChange[NADSR::kTremolo].Add(this, &NParameterExtADSR::OnInitializeByEdited);
    }
    Bind(AttackShape, "Attack shape", "AttackShape", NADSR::kAttackShape, true, -1.0, 1.0);
    Bind(DecayShape, "Decay shape", "DecayShape", NADSR::kDecayShape, true, -1.0, 1.0);
    Bind(ReleaseShape, "Release shape", "ReleaseShape", NADSR::kReleaseShape, true, -1.0, 1.0);
    if (full)
        Bind(TremoloRate, "Tremolo rate", "TremoloRate", NADSR::kTremoloRate, true, NADSR::MinTremoloRate,
             NADSR::MaxTremoloRate);
    else
        envelope.OnFieldChange[NADSR::kTremoloRate].Add(this, &NParameterExtADSR::OnInitializeByEdited);
    if ((options & kPlaceholders) != 0)
    {
        Reserved.Make();
        // The counts match the registration: indices 0 to 6 for the full set, index 0 alone for
        // the reduced one.
        for (int i = 0; i < (full ? 7 : 1); ++i)
        {
            Reserved[i].SetD(nullptr, NStringT<4>(full ? kReservedNames[i] : "Reserved"), NStringT<4>("~"),
                             NStringT<60>(""));
            Reserved[i].flags = parameterFlags != 0 ? parameterFlags : Reserved[i].flags;
        }
    }
    // Modulation is optional: without a processor GetVoiceValue returns the plain processing
    // value.
    if (manager == nullptr)
        return;
    int const order[14] = {NADSR::kDelay,       NADSR::kAttack,      NADSR::kHold,         NADSR::kDecay,
                           NADSR::kRelease,     NADSR::kSustain,     NADSR::kSmoothing,    NADSR::kHoldLevel,
                           NADSR::kAttackShape, NADSR::kDecayShape,  NADSR::kReleaseShape, NADSR::kTremoloFadeIn,
                           NADSR::kTremolo,     NADSR::kTremoloRate};
    for (int field : order)
    {
        // Null for the four fields the reduced set leaves out, so one list serves both sets.
        NParameterDoubleBase* p = GetParameter(field);
        if (p == nullptr)
            continue;
        p->EnableModulation(*manager);
        bool const drifts = field == NADSR::kAttack || field == NADSR::kHold || field == NADSR::kDecay ||
                            field == NADSR::kRelease || field == NADSR::kSustain || field == NADSR::kAttackShape ||
                            field == NADSR::kDecayShape || field == NADSR::kReleaseShape;
        // Needs the processor that EnableModulation has just provided. Delay, smoothing, hold
        // level and the tremolo fields get no default drift here.
        if (drifts)
            p->modulationProcessor->SetDefaultAnalogDrift(0.1);
    }
}

NParameterDoubleBase* NParameterExtADSR::GetParameter(int field)
{
    if (!Has(field))
        return nullptr;
    switch (field)
    {
    case NADSR::kDelay: return &Delay;
    case NADSR::kAttack: return &Attack;
    case NADSR::kHold: return &Hold;
    case NADSR::kDecay: return &Decay;
    case NADSR::kRelease: return &Release;
    case NADSR::kTremoloFadeIn: return &TremoloFadeIn;
    case NADSR::kSustain: return &Sustain;
    case NADSR::kSmoothing: return &Smoothing;
    case NADSR::kHoldLevel: return &HoldLevel;
    case NADSR::kTremolo: return &Tremolo;
    case NADSR::kAttackShape: return &AttackShape;
    case NADSR::kDecayShape: return &DecayShape;
    case NADSR::kReleaseShape: return &ReleaseShape;
    case NADSR::kTremoloRate: return &TremoloRate;
    // Has accepts any number in the full set, so an unknown field is caught here.
    default: return nullptr;
    }
}

void NParameterExtADSR::OnInitializeByEdited(NOnNotifyParams&)
{
    if (adsr == nullptr)
        return;
    // Copies the whole set, not just the changed field, so processing values that differ from the
    // edited ones are overwritten too. The rebuild is requested after the copy.
    adsr->Processing = adsr->Settings;
    adsr->NeedsInitialize = true;
}

void NParameterExtADSR::OnParameterChanged(NOnNotifyParams& params)
{
    // Before Create there is no envelope to tell.
    if (adsr != nullptr)
        adsr->OnChange.OnEvent(params);
}

bool NParameterExtADSR::IsModulationActive(int field)
{
    NParameterDoubleBase* p = GetParameter(field);
    NModulationProcessor* m = p != nullptr ? p->modulationProcessor : nullptr;
    // Drift counts on its own: an enabled processor without rows is still active when its analog
    // drift is on.
    return m != nullptr && m->enabled && (m->rowCount > 0 || m->IsAnalogDriftEnabled());
}

double NParameterExtADSR::GetVoiceValue(int field, NVoiceInfo const* voice)
{
    NParameterDoubleBase* base = GetParameter(field);
    // A field without a parameter cannot be modulated, so its processing value is returned as it
    // stands.
    if (base == nullptr)
        return adsr != nullptr ? adsr->Processing.Field(field) : 0.0;
    // Every bound parameter is a continuous parameter over its own value type;
    // the ratio mapping goes through its virtual members.
    double x = adsr->Processing.Field(field);
    if (!IsModulationActive(field) || voice == nullptr)
        return x;
    NValue* value = base->GetValue();
    auto* number = static_cast<NValueNumber<double, double, 0, 0>*>(value);
    double const lo = number->minimum;
    double const hi = number->maximum;
    // An empty range gives ratio 0 instead of dividing by zero. For a shape over -1..1, x = 0.5
    // gives (0.5 + 1) / 2 = 0.75.
    double r = hi > lo ? std::fmin(std::fmax((x - lo) / (hi - lo), 0.0), 1.0) : 0.0;
    // Modulation works on the converted ratio, the scale SetParameterProcessing also receives, so
    // the result has to be converted back before it is spread over the range. If that yields 0.9
    // for a shape, the voice gets -1 + 2 * 0.9 = 0.8.
    r = value->ConvertRatio(r);
    r = base->modulationProcessor->GetModulationValue(r, const_cast<NVoiceInfo*>(voice), 0);
    return lo + (hi - lo) * value->ConvertRatioBack(r);
}

double NParameterExtADSR::DrawVoiceRandom(NVoiceInfo const* voice)
{
    // Without a voice the number comes from the shared generator, so each such draw also advances
    // the sequence for its other users.
    if (voice == nullptr)
        return double(NRandT<NRandBase, unsigned int>::Global.Get()) * 2.3283064370807974e-10;
    return NVoiceRandom01(*const_cast<NVoiceInfo*>(voice));
}
