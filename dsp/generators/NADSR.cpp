/*
 * Builds an envelope curve from the attack, hold, decay, sustain and release settings, or from two
 * drawn curves, and plays it for each voice with an optional tremolo. Initialize turns the times
 * into sample positions in Shared; Start gives a voice a copy or a curve of its own; GetT returns
 * the level at the voice's clock and advances it; Stop only schedules the release, which GetT
 * later carries out. SetTempo does not rebuild the curve but raises NeedsInitialize, and the next
 * Initialize sends the queued tempo notification. Presets pass through the same Store in both
 * directions.
 */
#include "dsp/generators/NADSR.h"

#include <cmath>

#include "base/core/NLockerT.h"
#include "base/core/NRandT.h"
#include "base/events/NEventProcessor.h"
#include "base/keywords/NModuleKeywords.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/generators/NOscillator.h"

// Rates are log10 of Hz: SetTempo raises 10 to them, so the range is 0.01 to 100 Hz and the
// default is 6 Hz.
double NADSR::MinTremoloRate = -2.0;
double NADSR::MaxTremoloRate = 2.0;
double NADSR::DefTremoloRate = 0.7781512503836436;

namespace {

NEnvelope& EmptyCurve()
{
    static NEnvelope curve;
    return curve;
}

// Cycles per whole note of the tremolo's note values.
double TempoSyncValue(int index)
{
    static double const values[12] = {1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1, 2, 4, 8, 16, 32, 64};
    if (index < 1 || index >= NTempoSync::KeywordCount)
        return 0.0;
    // Odd indexes take the plain value and the even index after it 1.5 times that: 15 gives 4
    // cycles and 16 gives 6. The twelve entries cover indexes up to 24, so KeywordCount must not
    // exceed 25.
    double v = values[(index - 1) / 2];
    if (index % 2 == 0)
        v *= 1.5;
    return v;
}

double DrawGlobal01()
{
    return double(NRandT<NRandBase, unsigned int>::Global.Get()) * 2.3283064370807974e-10;
}

void AppendPoint(NEnvelope& e, double x, double y, double c, double smooth1, double smooth2)
{
    NEnvelopeItem* p = new NEnvelopeItem(x, y, c);
    p->flags &= uint8_t(~(NEnvelopeItem::kLockSides | NEnvelopeItem::kProportional));
    p->SmoothX1 = smooth1;
    p->SmoothX2 = smooth2;
    e.points.Add(p);
}

} // namespace

bool NPresetBaseWithStore::SavePreset(NXmlItem& preset, int index, NControl& control, char noDialog,
                                      NStringT<60> const& name)
{
    if (!NPresetBase::SavePreset(preset, index, control, noDialog, name))
        return false;
    NXmlStore store(&preset, NXmlStore::kStoring);
    Store(store);
    return true;
}

bool NPresetBaseWithStore::LoadPreset(NXmlItem& preset, NControl*)
{
    // All or nothing: a load that fails part-way puts the previous settings
    // back and reports the failure instead of passing as a success.
    NXmlItem previous;
    {
        NXmlStore save(&previous, NXmlStore::kStoring);
        Store(save);
    }
    try
    {
        NXmlStore store(&preset, 0);
        Store(store);
    }
    catch (...)
    {
        try
        {
            NXmlStore restore(&previous, 0);
            Store(restore);
        }
        catch (...)
        {
            // The settings are back; only the rebuild that failed before fails again.
        }
        // The inner handler has ended, so this rethrows the failure of the load, not one from the
        // restore.
        throw;
    }
    return true;
}

NADSR::NSharedState::NSharedState() : Computer(EmptyCurve()) {}

void NADSR::State::Reset() noexcept
{
    Released = false;
    ReleasePending = false;
    Finished = false;
    TremoloFadingIn = TremoloAmount < 0.5;
    // Start and Stop take a clock at or below -1e10 as never started, and GetT returns 0 for it as
    // for any negative clock.
    Clock = -1e50;
    ReleaseCountdown = 1e50;
    ReleaseScale = 1.0;
    TremoloPhase = 0.0;
    TremoloAmount = 0.0;
}

NADSR::NADSR()
{
    Processing = Settings;
    ResetDrawnEnvelopes();
}

NADSR::~NADSR() = default;

NPresetManager& NADSR::GetPresetManager()
{
    if (!presets)
    {
        auto made = std::make_unique<NPresetManager>();
        made->Initialize(*this, NStringT<60>("NADSR"), nullptr, NStringT<60>());
        // State held while no manager existed moves over once. presets is assigned last, so an
        // exception before it leaves the next call to build the manager anew.
        made->State = heldPresetState;
        heldPresetState = NPresetManagerState();
        presets = std::move(made);
    }
    return *presets;
}

void NADSR::ResetDrawnEnvelopes()
{
    EnvelopeAttack.AddEnvelopePoints(0.0, 0.5);
    EnvelopeAttack.points.Insert(1, new NEnvelopeItem(0.5, 1.0, 0.0));
    EnvelopeAttack.BumpChangeStamp();
    EnvelopeRelease.MinX = 0.0;
    EnvelopeRelease.MaxX = 1.0;
    EnvelopeRelease.AddEnvelopePoints(1.0, 0.0);
}

void NADSR::CreateTremoloShape()
{
    if (TremoloShape)
        return;
    TremoloShape.reset(new NOscillator());
    if (Synchronizer != nullptr)
        TremoloShape->lock = Synchronizer;
}

void NADSR::AdoptTremoloShape(std::unique_ptr<NOscillator> shape)
{
    if (Synchronizer != nullptr)
        shape->lock = Synchronizer;
    NLockerT<0> locked(Synchronizer, true, 1);
    TremoloShape = std::move(shape);
}

double NADSR::SnapToTempo(double t) const
{
    int const m = ADSRTempoSync;
    if (m == 0)
        return t;
    double const b = 60.0 / Tempo;
    auto doubling = [t](double d) {
        while (d > t)
            d *= 0.5;
        while (d < t - 1e-10)
            d *= 2.0;
        return d;
    };
    if (m >= 5 && m <= 7)
    {
        double const u = m == 5 ? b / 4 : (m == 6 ? b / 2 : b);
        return std::ceil(t / u) * u;
    }
    if (m == 1)
        return doubling(b);
    if (m >= 2 && m <= 4)
    {
        // Above base the plain beat series applies, below it halves of base: in mode 3 at 120 BPM
        // base is 1/3 s, so 0.4 s becomes 0.5, 0.3 becomes 1/3 and 0.1 becomes 1/6.
        double const base = m == 2 ? b * 4.0 / 3.0 : (m == 3 ? b * 2.0 / 3.0 : b / 3.0);
        if (t > base + 1e-10)
            return doubling(b);
        double const h = base / 2;
        if (h < t - 1e-10)
            return base;
        return doubling(h);
    }
    return t;
}

void NADSR::Initialize()
{
    NLockerT<0> locked(Synchronizer, true, 1);
    // An unedited tremolo reads the render every fresh shape shares; the probe
    // is made as the shape used to be, so it draws the same random numbers.
    if (!TremoloShape && !FreshTremolo)
        FreshTremolo = NOscillator::FreshTable();
    Initialize(Shared, Envelope, Processing);
    Shared.Computer.Initialize(Envelope, 0, 0);
    // Must follow Initialize, which sets the TremoloActive flag read here. Passing the current
    // tempo counts as no change, so this requests no further rebuild.
    SetTempo(Shared, Tempo);
    // The tempo notification queued by the audio side's SetTempo goes out
    // here, on the main thread, once.
    if (TempoChangePending)
    {
        TempoChangePending = false;
        if (OnTempoChange.GetHandlerCount() > 0 && OnTempoChange.GetPendingCount() == 0)
            OnTempoChange.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
    }
}

void NADSR::Initialize(NSharedState& s, NEnvelope& e, ParameterSet& p)
{
    NLockerT<0> locked(Synchronizer, true, 1);
    double const r = SampleRate;
    double const attack = SnapToTempo(p.Attack) * r;
    double const release = SnapToTempo(p.Release) * r;
    if (!CustomShape)
    {
        // Positions are in samples. At 48 kHz without sync, delay or hold, attack 0.01 s, decay
        // 0.1 s and release 0.2 s give 480, 480, 5280, 7680 and 17280 for AttackEnd to ReleaseEnd.
        s.DelayEnd = SnapToTempo(p.Delay) * r;
        s.AttackEnd = s.DelayEnd + attack;
        double const h = p.Hold - 1e-10 > 0.0 ? std::fmax(attack * 0.001, SnapToTempo(p.Hold) * r) : 0.0;
        s.HoldEnd = s.AttackEnd + h;
        s.DecayEnd = std::fmax(s.HoldEnd + SnapToTempo(p.Decay) * r, 1.0);
        s.ReleaseStart = s.DecayEnd + SnapToTempo(0.05) * r;
        s.ReleaseEnd = s.ReleaseStart + release;
        e.DeleteAllPoints();
        e.BumpChangeStamp();
        AppendPoint(e, 0.0, 0.0, -p.AttackShape, 0.0, 0.0);
        if (s.DelayEnd > 0.0)
            AppendPoint(e, s.DelayEnd, 0.0, -p.AttackShape, p.Smoothing, p.Smoothing);
        AppendPoint(e, s.AttackEnd, 1.0, p.DecayShape, p.Smoothing, p.Smoothing);
        if (s.HoldEnd - 1e-10 > s.AttackEnd)
            AppendPoint(e, s.HoldEnd, p.HoldLevel, p.DecayShape, p.Smoothing, p.Smoothing);
        if (std::fabs(p.Sustain - 1.0) >= 1e-10 || std::fabs(p.HoldLevel - 1.0) >= 1e-10)
            AppendPoint(e, s.DecayEnd, p.Sustain, 0.0, p.Smoothing, 0.0);
        AppendPoint(e, s.ReleaseStart - 1e-10, p.Sustain, p.ReleaseShape, 0.0, 0.0);
        // A sustain near 0 would give the release nothing to scale; starting it at 0.5 lets
        // ReleaseScale fit it to whatever level sounds when the release begins.
        if (p.Sustain < 1e-5)
            AppendPoint(e, s.ReleaseStart, 0.5, p.ReleaseShape, 0.0, 0.0);
        AppendPoint(e, s.ReleaseEnd, 0.0, 0.0, 0.0, 0.0);
        e.MinX = 0.0;
        e.MaxX = s.ReleaseEnd;
    }
    else
    {
        double const a = std::fmax(attack, 1.0);
        s.DelayEnd = 0.0;
        s.AttackEnd = s.HoldEnd = s.DecayEnd = a;
        s.ReleaseStart = a + 0.05 * r;
        s.ReleaseEnd = s.ReleaseStart + release;
        EnvelopeAttack.BumpChangeStamp();
        EnvelopeRelease.BumpChangeStamp();
        e = EnvelopeAttack;
        e.MultiplyX(a, 1);
        e.MinX = 0.0;
        e.MaxX = s.ReleaseEnd;
        NEnvelope rel;
        rel = EnvelopeRelease;
        rel.MultiplyX(release, 1);
        rel.Move(NVector2DT<double>{s.ReleaseStart, 0.0}, 0);
        if (rel.GetCount() > 0 && e.GetCount() > 0)
        {
            // Joins the release to the end of the attack: with a first level of 1.0 and a last
            // attack level of 0.5 it is halved. Levels under 1e-5 are left alone, which also
            // avoids dividing by almost 0.
            double const y0 = rel.Point(0).y;
            double const yl = e.Point(e.GetCount() - 1).y;
            if (y0 >= 1e-5 && yl >= 1e-5)
                rel.MultiplyY(yl / y0, 1);
        }
        rel.NormalizeY(1);
        for (int i = 0; i < rel.GetCount(); ++i)
            e.points.Add(new NEnvelopeItem(rel.Point(i)));
        e.RepairFull();
    }
    s.TremoloActive = p.Tremolo > 1e-5;
    s.ReleaseStep = 1.0 / std::fmax(release, 1.0);
    e.BumpChangeStamp();
}

void NADSR::SetTempo(NSharedState& s, double tempo)
{
    bool const changed = std::fabs(tempo - Tempo) >= 1e-10;
    Tempo = tempo;
    // The curve depends on the tempo when synchronised; rebuilding it here
    // would allocate and wait on the audio thread, so the owner does it.
    if (changed && ADSRTempoSync != 0)
        NeedsInitialize = true;
    if (changed)
        TempoChangePending = true;
    if (!s.TremoloActive)
    {
        s.TremoloPhaseStep = 0.0;
        s.TremoloDepth = 0.0;
        s.FadeInStep = 1.0;
        s.ReleaseStep = 1.0;
        return;
    }
    double const rate = s.UseOverrides ? s.TremoloRateOverride : Processing.TremoloRate;
    double const depth = s.UseOverrides ? s.TremoloOverride : Processing.Tremolo;
    double const sustain = s.UseOverrides ? s.SustainOverride : Processing.Sustain;
    double const fade = s.UseOverrides ? s.FadeInOverride : Processing.TremoloFadeIn;
    // At 120 BPM a whole note lasts 240 / 120 = 2 s, so 4 cycles per whole note give 2 Hz. A
    // negative tempo falls back to the free rate.
    if (tempo >= 0.0 && TempoSync != 0)
        s.TremoloPhaseStep = TempoSyncValue(TempoSync) * tempo / (SampleRate * 240.0);
    else
        s.TremoloPhaseStep = std::exp(rate * 2.302585092994046) / SampleRate;
    s.TremoloDepth = depth * (TremoloBySustain ? sustain : 1.0);
    // A random phase can start away from the wave's beginning, so a fade of at least 20 ms, 960
    // samples at 48 kHz, softens the entry.
    double const f = TremoloRandomPhase ? std::fmax(fade, 0.02) : fade;
    s.FadeInStep = 1.0 / std::fmax(f * SampleRate, 1.0);
}

float NADSR::TremoloAt(double phase) const
{
    float const* t = TremoloShape ? TremoloShape->table : FreshTremolo.get();
    if (t == nullptr)
        return 0.0f;
    double const y = phase * 8192.0;
    int32_t const k = int32_t(y);
    float const q = float(y - std::trunc(y));
    // Phase counts cycles and may exceed 1: 1.25 gives y 10240 and index 2048. Index 8191 also
    // reads entry 8192, so the table needs one entry more than a cycle.
    int i = k % 8192;
    if (i < 0)
        i += 8192;
    return t[i] + q * (t[i + 1] - t[i]);
}

double NADSR::GetT(State& s, double n)
{
    if (s.Clock < 0.0)
    {
        s.Clock += n;
        return 0.0;
    }
    // Read before the clock moves, so the result belongs to the start of the n samples.
    double v = E(s, s.Clock);
    if (s.Released)
    {
        s.Clock += n;
        v *= s.ReleaseScale;
        if (s.TremoloActive && TremoloInReleaseStage)
        {
            v -= s.TremoloAmount * s.TremoloDepth * double(TremoloAt(s.TremoloPhase));
            s.TremoloPhase += n * s.TremoloPhaseStep;
            if (s.TremoloFadingIn)
            {
                // A fade-in cut short by the release first runs up to 1; only then does the amount
                // fall, by ReleaseStep per sample.
                s.TremoloAmount += n * s.FadeInStep;
                if (s.TremoloAmount >= 1.0)
                {
                    s.TremoloAmount = 1.0;
                    s.TremoloFadingIn = false;
                }
            }
            else
            {
                s.TremoloAmount = std::fmax(s.TremoloAmount - n * s.ReleaseStep, 0.0);
            }
            return std::fmax(v, 0.0);
        }
        return v;
    }
    bool tremolo = false;
    if (s.Clock >= s.DecayEnd)
    {
        tremolo = s.TremoloActive;
    }
    else
    {
        // The clock stops advancing once it has reached DecayEnd, and the cap keeps a large n from
        // carrying a held note into the release.
        s.Clock = std::fmin(s.Clock + n, s.ReleaseStart);
        tremolo = s.TremoloActive && TremoloInDecayStage && s.Clock >= s.HoldEnd;
    }
    double d = 0.0;
    if (tremolo)
    {
        d = s.TremoloAmount * s.TremoloDepth * double(TremoloAt(s.TremoloPhase));
        v -= d;
        s.TremoloPhase += n * s.TremoloPhaseStep;
        s.TremoloAmount = std::fmin(s.TremoloAmount + n * s.FadeInStep, 1.0);
    }
    if (s.ReleasePending)
    {
        s.ReleaseCountdown -= n;
        if (s.ReleaseCountdown < 0.0)
        {
            s.Released = true;
            s.Clock = s.ReleaseStart;
            double const e = E(s, s.ReleaseStart);
            // Scales the release to begin at the level now sounding: 0.3 against a curve value of
            // 0.5 gives 0.6. Tremolo that continues in the release is subtracted again there, so d
            // is added back first.
            s.ReleaseScale = e > 1e-5 ? (TremoloInReleaseStage ? v + d : v) / e : 1.0;
        }
    }
    return tremolo ? std::fmax(v, 0.0) : v;
}

double NADSR::Bisect(NSharedState& s, double a, double b, double level, int halvings)
{
    // Needs a curve that rises from a to b. Twenty halvings narrow 48000 samples to about 0.05 of
    // a sample.
    for (int i = 0; i < halvings; ++i)
    {
        double const m = (a + b) * 0.5;
        if (E(s, m) < level)
            a = m;
        else
            b = m;
    }
    return (a + b) * 0.5;
}

void NADSR::ReadVoiceParameters(State& state, NVoiceInfo const* voice, bool releaseOnly)
{
    if (releaseOnly)
    {
        state.VoiceParameters.Release = ParameterExt->GetVoiceValue(kRelease, voice);
        state.VoiceParameters.ReleaseShape = ParameterExt->GetVoiceValue(kReleaseShape, voice);
    }
    else
    {
        for (int i = 0; i < ParameterSet::kFieldCount; ++i)
            state.VoiceParameters.Field(i) = ParameterExt->GetVoiceValue(i, voice);
    }
    state.UseOverrides = true;
    state.SustainOverride = state.VoiceParameters.Sustain;
    state.TremoloOverride = state.VoiceParameters.Tremolo;
    state.FadeInOverride = state.VoiceParameters.TremoloFadeIn;
    state.TremoloRateOverride = state.VoiceParameters.TremoloRate;
    NEnvelope temporary;
    Initialize(state, temporary, state.VoiceParameters);
    state.Computer.Initialize(temporary, 0, 1);
}

void NADSR::Start(State& state, double offset, NVoiceInfo const* voice)
{
    // The tremolo oscillator comes with Initialize or Store, never here.
    if (voice == nullptr || ParameterExt == nullptr)
    {
        // Assigns only the NSharedState part; what State itself adds keeps its value from the
        // previous note.
        static_cast<NSharedState&>(state) = Shared;
    }
    else
    {
        double const fadeIn = state.FadeInStep, phaseStep = state.TremoloPhaseStep, depth = state.TremoloDepth;
        ReadVoiceParameters(state, voice, false);
        state.FadeInStep = fadeIn;
        state.TremoloPhaseStep = phaseStep;
        state.TremoloDepth = depth;
    }
    double clock = -offset;
    // A voice still sounding restarts from its present level instead of 0, unless there is a delay
    // of a sample or more. In the attack or hold it carries on from its clock; later it looks for
    // the attack position with the same level.
    if (!(state.DelayEnd >= 1.0 || state.Finished))
    {
        double const c = state.Clock;
        if (c >= state.ReleaseEnd || c <= -1e10)
        {
            state.Finished = true;
        }
        else if (c < state.HoldEnd)
        {
            clock = std::fmax(c, -offset);
        }
        else
        {
            double const level = GetT(state, 0.0);
            if (!CustomShape)
            {
                // A straight attack is solved directly: level 0.4 with the attack from 0 to 480
                // gives clock 192; a curved one needs the search.
                if (std::fabs(Processing.AttackShape) >= 1e-10)
                    clock = Bisect(state, state.DelayEnd, state.AttackEnd, level, 20);
                else
                    clock = state.DelayEnd + level * (state.AttackEnd - state.DelayEnd);
            }
            else
            {
                clock = E(state, 0.0) < E(state, state.AttackEnd) ? Bisect(state, 0.0, state.AttackEnd, level, 40)
                                                                    : 0.0;
            }
        }
    }
    state.Released = false;
    state.ReleasePending = false;
    state.Finished = false;
    state.TremoloFadingIn = state.TremoloAmount < 0.5;
    state.ReleaseCountdown = 1e50;
    state.ReleaseScale = 1.0;
    state.Clock = clock;
    if (TremoloRandomPhase)
        state.TremoloPhase = (voice != nullptr && ParameterExt != nullptr) ? ParameterExt->DrawVoiceRandom(voice)
                                                                          : DrawGlobal01();
    else
        state.TremoloPhase = 0.0;
    // A step above 0.5 means a fade shorter than two samples, so the tremolo starts at full
    // amount.
    state.TremoloAmount = state.FadeInStep > 0.5 ? 1.0 : 0.0;
}

void NADSR::Stop(State& state, double offset, char allowImmediate, NVoiceInfo const* voice)
{
    if (state.Released || state.ReleasePending || state.Finished)
        return;
    if (!(state.Clock < state.ReleaseEnd) || state.Clock <= -1e10)
    {
        state.Finished = true;
        return;
    }
    state.ReleasePending = true;
    // Unless an immediate release is allowed, the decay finishes first: clock 480, DecayEnd 5280
    // and offset 10 give a countdown of 4810 samples.
    state.ReleaseCountdown = (allowImmediate != 0 && ImmediateRelease)
                                 ? offset
                                 : offset + std::fmax(state.DecayEnd - state.Clock, 0.0);
    // Release settings under modulation are taken at the moment of the stop, not at the start.
    if (voice != nullptr && ParameterExt != nullptr &&
        (ParameterExt->IsModulationActive(kRelease) || ParameterExt->IsModulationActive(kReleaseShape)))
        ReadVoiceParameters(state, voice, true);
}
