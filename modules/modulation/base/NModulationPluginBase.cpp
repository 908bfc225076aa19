/*
 * Runs the low frequency oscillator of a modulation effect: a rate becomes a phase step, the phase
 * walks a rendered shape table, and the values read fill a block of control samples. The lower
 * class keeps phase, rate, host sync and MIDI retrigger; the upper one adds the shape, its
 * override and the fade after a shape change. ProcessVoicesBefore, ModulationBeforeProcessingNSG
 * and PrepareShapeOverride have to come before ModulationGeneratorProcess in a block, because it
 * works from the fields and phases they set. A retrigger phase or a newly rendered shape reaches
 * the audio block through atomic flags, which a later block consumes.
 */
#include "modules/modulation/base/NModulationPluginBase.h"
#include "modules/modulation/base/NPhaseGrid.h"

#include <cmath>
#include <exception>

#if defined(__AVX2__) && defined(__FMA__)
#include <immintrin.h>
#endif

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/events/NEventProcessor.h"
#include "base/events/NEventSynchronizer.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/kernels/NArray.h"
#include "dsp/generators/NOscillatorReadout.h"
#include "params/parameters/NParameterSetup.h"

namespace
{
constexpr char const* kRateHelp = "<name>Rate</name> defines the speed of the low frequency oscillator. This is "
                                  "available only when synchronization to host is disabled.";
constexpr char const* kVoicePhaseHelp = "<name>Voice phase</name> defines the initial phase for each voice. Set "
                                        "maximum value for \"random phase\".";
constexpr char const* kOverrideHelp =
    "<name>LFO override</name> lets you override the LFO and control the modulation value directly. This feature "
    "may offer several creative possibilities. You can then either automate it or even better, use the modulators "
    "(if the plugin provides any) to follow the input level, pitch, randomize etc. Set this below -1 to disable "
    "this feature. Please note that since there is only one parameter, by using it you will lose the possibility "
    "of having different values for each channel, hence potential stereoizing capabilities will not be available.";

// Positions of the per-sample rate form are built on the stack in runs.
constexpr int kPositionRun = 256;

// Wraps into one cycle by subtracting the floor, so -0.25 gives 0.75 and 2.3 gives 0.3. Infinity
// and NaN come out as 0, which keeps one bad rate from sticking in the phase.
double Fraction(double x) noexcept
{
    double const f = x - std::floor(x);
    return std::isfinite(f) ? f : 0.0;
}

// The LFO's phase in fixed point, 2^32 per cycle (the modulation effects' phase grid).
constexpr double kCycle = kPhaseGridCycle;

// Eight table values from position q, q + d, ...: the same operations as
// the scalar read (index q >> 19, fraction of the low 19 bits, one fused
// multiply-add), so both give the same bits.
#if defined(__AVX2__) && defined(__FMA__)
inline __m256 ReadEight(float const* t, __m256i q) noexcept
{
    // The shift leaves 13 bits, an index from 0 to 8191. It has to be the logical shift: from half
    // a cycle on the top bit is set, and an arithmetic shift would give negative indices.
    __m256i const index = _mm256_srli_epi32(q, 19);
    // The masked value stays below 2^19, so the signed conversion to float is exact.
    __m256 const f = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(q, _mm256_set1_epi32(524287))),
                                   _mm256_set1_ps(1.0f / 524288.0f));
    __m256 const a = _mm256_i32gather_ps(t, index, 4);
    // Index 8191 reads its right neighbour from the guard point, so the gather stays inside the
    // table.
    __m256 const b = _mm256_i32gather_ps(t + 1, index, 4);
    return _mm256_fmadd_ps(_mm256_sub_ps(b, a), f, a);
}

void StoreEight(float* out, __m256 v) noexcept
{
    _mm256_storeu_ps(out, v);
}

// Widens the lower and upper four floats separately. The overload on the pointer type lets
// ReadConstant use one loop for both sample types.
void StoreEight(double* out, __m256 v) noexcept
{
    _mm256_storeu_pd(out, _mm256_cvtps_pd(_mm256_castps256_ps128(v)));
    _mm256_storeu_pd(out + 4, _mm256_cvtps_pd(_mm256_extractf128_ps(v, 1)));
}
#endif

// Linear read-out of the 8192-point table (guard point after the end).
template <class T>
double ReadConstant(NOscillatorInterpolator const& o, T* out, double phase, double step, int n)
{
    // All phase arithmetic here is unsigned 32-bit, so passing the end of a cycle is plain
    // overflow and needs no test. A phase of 0.25 is 2^30, which gives index 2048 and fraction 0.
    uint32_t const p = NPhaseGridFixed(phase);
    uint32_t const d = NPhaseGridStep(step);
    float const* t = o.table;
    int k = 0;
#if defined(__AVX2__) && defined(__FMA__)
    {
        __m256i q = _mm256_add_epi32(_mm256_set1_epi32(int(p)),
                                     _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                                        _mm256_set1_epi32(int(d))));
        // Each of the eight lanes moves on by eight steps. The product may overflow, which only
        // drops whole cycles.
        __m256i const eight = _mm256_set1_epi32(int(d * 8u));
        for (; k + 8 <= n; k += 8)
        {
            StoreEight(out + k, ReadEight(t, q));
            q = _mm256_add_epi32(q, eight);
        }
    }
#endif
    // Takes the samples left after the vector loop, or all of them without AVX2. The position is
    // computed from k and not accumulated, so it carries on exactly where the vector loop stopped.
    for (; k < n; ++k)
    {
        uint32_t const q = p + uint32_t(k) * d;
        int const i = int(q >> 19);
        float const f = float(q & 524287u) * (1.0f / 524288.0f);
        out[k] = T(NOscReadout::Linear(t, i, f));
    }
    // The returned phase is that of the first sample after the block, the same value AdvancePhase
    // gives for these arguments. Skipped and generated blocks can therefore follow each other
    // without a phase jump.
    return NPhaseGridCycles(p + uint32_t(n > 0 ? n : 0) * d);
}
// The single-shot run on the same grid: it stops at end (1 or 8191/8192)
// and holds there; never wraps.
uint64_t EndFixed(double end) noexcept
{
    // Written as a negated comparison so that NaN also ends at 0. An end of 1 becomes 2^32, which
    // does not fit 32 bits; this is why the single-shot run works in 64 bits.
    if (!(end > 0.0))
        return 0;
    return end >= 1.0 ? uint64_t(kCycle) : uint64_t(end * kCycle);
}

uint64_t SingleShotFixed(double phase, uint64_t end) noexcept
{
    if (!(phase > 0.0))
        return 0;
    double const v = phase * kCycle;
    // A start at or past the end is pulled back to it. Callers rely on the result not exceeding
    // end.
    return v >= double(end) ? end : uint64_t(v);
}

template <class T>
double ReadSingleShot(NOscillatorInterpolator const& o, T* out, double phase, double step, int n, double end)
{
    uint64_t const e = EndFixed(end);
    uint64_t p = SingleShotFixed(phase, e);
    uint64_t const d = NPhaseGridStep(step);
    float const* t = o.table;
    for (int k = 0; k < n; ++k)
    {
        out[k] = T(NOscReadout::ReadLinear(t, float(double(p) * (1.0 / kCycle))));
        // Once the next step would reach the end, the position becomes exactly e and the remaining
        // samples repeat the last value.
        p = p + d < e ? p + d : e;
    }
    return double(p) * (1.0 / kCycle);
}

void ReadAt(NOscillatorInterpolator const& o, float* out, float const* positions, int n)
{
    NOsc_GetFrom01ByIndices(o, out, positions, n);
}
void ReadAt(NOscillatorInterpolator const& o, double* out, float const* positions, int n)
{
    NOsc_GetFrom01ByIndicesDouble(o, out, positions, n);
}
void FillOverride(float* out, int n, double start, double step)
{
    float const v = float(start);
    float const s = float(step);
    // A step this small is treated as none, and the whole block takes the start value.
    if (std::fabs(s) < 1e-10f)
    {
        for (int i = 0; i < n; ++i)
            out[i] = v;
    }
    else
    {
        NArray_CopyIncreasing_Float(out, n, double(v), double(s));
    }
}
void FillOverride(double* out, int n, double start, double step)
{
    // The start goes through float so that the double output begins at the same value as the float
    // overload.
    double const v = double(float(start));
    if (std::fabs(step) < 1e-10)
    {
        for (int i = 0; i < n; ++i)
            out[i] = v;
    }
    else
    {
        NArray_CopyIncreasing_Double(out, n, v, step);
    }
}

// The list holds count values afterwards (its capacity only grows; released
// at 0); its data, or null for count < 1.
template <class T>
T* PrepareList(NStaticList<T, 0>& list, int count)
{
    if (count < 1)
    {
        list.Clear(0, 1);
        return nullptr;
    }
    int const have = list.GetCount();
    // Only added elements are zeroed; kept ones still hold the values of the previous block. The
    // caller has to overwrite all count values. Growing may move the data, so the pointer has to
    // be fetched again for each block.
    if (have < count)
        list.AddMultiple(count - have, T(0));
    else if (have > count)
        list.DeleteAllFrom(count);
    return list.begin();
}
} // namespace

// ==== lower level ====

template <class S>
NModulationPluginBase_NoSignalGeneratorT<S>::NModulationPluginBase_NoSignalGeneratorT(NPluginCreateParams& params)
    : NAudioPlugin(params), VoicePhase(NTypeStorage<double, double>(0.0), 0.0, 1.0)
{
    MIDIResetFlags = kMIDIResetAvailable;
    if (IsKorbalt())
        MIDIResetFlags |= kMIDIResetDrumHost;
}

template <class S>
NModulationPluginBase_NoSignalGeneratorT<S>::~NModulationPluginBase_NoSignalGeneratorT()
{
    // The back pointer doubles as the mark that the processor was registered:
    // InitializeModulationPlugin sets it right before AddMIDIChild. Null means there is nothing to
    // remove.
    if (MIDIResetProcessor.plugin == nullptr)
        return;
    // Cleared before the removal, so a reset that still arrives finds no module and does nothing.
    // The catch below is needed because an exception leaving a destructor would end the process.
    MIDIResetProcessor.plugin = nullptr;
    try
    {
        RemoveMIDIChild(MIDIResetProcessor);
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>("SYSTEM EXCEPTION! NModulationPluginBase_NoSignalGeneratorT destructor"));
    }
}

template <class S>
void NModulationPluginBase_NoSignalGeneratorT<S>::CreateParameterRate(double a, double b, double defaultRate)
{
    // The bounds may come in either order: 20 and 0.01 give the range 0.01 to 20. The default is
    // then clamped into it.
    double const lo = a < b ? a : b;
    double const hi = a < b ? b : a;
    NParameterRange(Rate, lo, hi, NParameterClamp(defaultRate, lo, hi));
    Rate.SetD(this, "Rate", "rate", NStringT<60>(kRateHelp));
    // Read every block; no change notification needed.
    Rate.SetFlag(NParameterFlags::NotifyOwner, false);
    if (IsVoiceMode() || IsModulationEnabled())
        Rate.EnableModulation(GetModulationManager());
}

template <class S>
void NModulationPluginBase_NoSignalGeneratorT<S>::CreateParameterVoicePhase()
{
    // Outside voice mode the parameter is not set up and its name stays empty. StartVoice takes
    // the empty name as the sign to start at phase 0.
    if (!IsVoiceMode())
        return;
    VoicePhase.value.offText = NStringT<60>("Random");
    NParameterRange(VoicePhase, 0.0, 1.0, 0.0);
    VoicePhase.SetD(this, "Voice phase", "VoicePhase", NStringT<60>(kVoicePhaseHelp));
    VoicePhase.EnableModulation(GetModulationManager());
}

template <class S>
void NModulationPluginBase_NoSignalGeneratorT<S>::InitializeModulationPlugin()
{
    // The identifier is known only once the module named itself.
    if (IsKorbalt())
        MIDIResetFlags |= kMIDIResetDrumHost;
    MIDIResetFlags |= kMIDIResetModuleBit;
    // Voices choose their start phase in StartVoice, so the retrigger is switched off for them.
    // With this bit cleared, MIDIReset returns at once.
    if (IsVoiceMode())
        MIDIResetFlags &= uint8_t(~kMIDIResetAvailable);
    // A second call stops here because the back pointer is already set, so the processor is added
    // as a child only once.
    if (!IsMIDIResetUsed() || !RegisterMIDIResetProcessor || MIDIResetProcessor.plugin != nullptr)
        return;
    MIDIResetProcessor.plugin = this;
    AddMIDIChild(MIDIResetProcessor);
    featureFlags |= NPluginFeatureFlags::MIDIInput;
}

template <class S>
void NModulationPluginBase_NoSignalGeneratorT<S>::SetupBasicPlugin()
{
    NAudioPlugin::SetupBasicPlugin();
    // With no sample rate yet the inverse is 0, which makes the phase step 0 and leaves the LFO
    // standing instead of dividing by zero.
    InverseSampleRate = GetProcessingSampleRate() > 0.0 ? 1.0 / GetProcessingSampleRate() : 0.0;
    // A retrigger queued before set-up is dropped, so it can't move the phase of the first block
    // afterwards.
    MIDIResetPending.store(false, std::memory_order_relaxed);
}

template <class S>
void NModulationPluginBase_NoSignalGeneratorT<S>::Store(NXmlStore& store)
{
    NAudioPlugin::Store(store);
    if (!IsMIDIResetUsed())
        return;
    NXmlItem* item = store.GetItem();
    NStringT<60> const name("MIDIReset");
    // The processor is still run, on an empty item, because returning early would leave the
    // settings from before the load in place.
    if (store.IsLoading() && !item->HasSubItem(name))
    {
        // A document without the item holds the defaults.
        NXmlItem empty;
        NXmlStore sub(&empty, store.flags);
        MIDIResetProcessor.Store(sub);
        return;
    }
    NXmlItem* reset = item->GetSubItem(name);
    NXmlStore sub(reset, store.flags);
    MIDIResetProcessor.Store(sub);
    // A sub-item that received no attribute and no child is removed again. Loading such a document
    // then takes the branch for a missing item.
    if (store.IsStoring() && reset->attributes.first == nullptr && reset->children.first == nullptr)
        reset->Delete();
}

template <class S>
void NModulationPluginBase_NoSignalGeneratorT<S>::AnyChangeNotify()
{
    Sync.Update();
}

template <class S>
void NModulationPluginBase_NoSignalGeneratorT<S>::ProcessVoicesBefore(int /*count*/)
{
    // Parameter changes are taken up first, so sync is current before the block's phase and rate
    // are worked out.
    if (TakeAnyChangePending())
        AnyChangeNotify();
    ApplyPendingMIDIReset();
    // Without a modulation processor there is no ramp to prepare. The rate counts as constant, and
    // the per-sample generator then uses one step for the whole block.
    if (Rate.modulationProcessor == nullptr)
    {
        RateChanged = false;
        RateModulated = false;
        RateModulationConstant = true;
        RateConstant = true;
        return;
    }
    Rate.PrepareBlockRamp();
    RateChanged = Rate.rampFlag != 0;
    RateModulated = Rate.modulationActive != 0;
    RateModulationConstant = Rate.modulationConstant != 0;
    RateConstant = Rate.blockConstant != 0;
}

template <class S>
void NModulationPluginBase_NoSignalGeneratorT<S>::ModulationBeforeProcessingNSG(NVoiceBaseNSG& voice, int count)
{
    double const rate = GetProcessingSampleRate();
    // The step is in cycles per sample: 2 Hz at 48000 samples per second gives 2 / 48000, about
    // 0.0000417.
    double const step = InverseSampleRate * Rate.GetProcessing();
    if (IsVoiceMode())
    {
        // The voice keeps its own phase; host sync may only set the step.
        voice.PhaseStep = step;
        // Sync writes to a copy, so whatever it does to the phase is thrown away and the voice's
        // own phase stays.
        double ignored = voice.LFOPhase;
        Sync.Process(midiState, ignored, voice.PhaseStep, rate);
        if (!std::isfinite(voice.PhaseStep))
            voice.PhaseStep = 0.0;
        return;
    }
    // Catches a retrigger that arrived after ProcessVoicesBefore. Only the global voice can take
    // it, since ApplyPendingMIDIReset writes to that one.
    if (&voice == &GetGlobalVoiceNSG())
        ApplyPendingMIDIReset();
    // Remembered after the retrigger was applied, because that phase is already on the grid. Only
    // what group or host sync writes afterwards then counts as a change to be snapped.
    double const before = voice.LFOPhase;
    voice.PhaseStep = step;
    if (GetPhaseSyncIndex() >= 0)
    {
        // A following module takes the group's phase and step and shows the
        // group's rate; a module outside any group keeps its Rate untouched
        // (writing it back through its ratio would move it by rounding).
        SynchronizePhase(voice.LFOPhase, voice.PhaseStep, count, nullptr);
        double const groupRate = voice.PhaseStep * GetProcessingSampleRate();
        // Both steps are compared in Hz. A difference below 1e-10 leaves the parameter alone, and
        // a group rate beyond the parameter's range shows as its nearest limit.
        if (std::fabs(voice.PhaseStep - step) * GetProcessingSampleRate() >= 1e-10 && std::isfinite(groupRate))
            Rate.SetParameterProcessing(NParameterClamp(Rate.value.ValueToRatio(groupRate), 0.0, 1.0));
    }
    if (IsMIDIResetUsed() && MIDIResetProcessor.resetEnabled)
    {
        // A retriggered LFO runs from its own phase; the host sets the speed.
        double ignored = voice.LFOPhase;
        Sync.Process(midiState, ignored, voice.PhaseStep, rate);
    }
    else
    {
        Sync.Process(midiState, voice.LFOPhase, voice.PhaseStep, rate);
    }
    if (!std::isfinite(voice.PhaseStep))
        voice.PhaseStep = 0.0;
    // A phase the host or the group wrote joins the generator's grid.
    if (!(voice.LFOPhase == before))
        voice.LFOPhase = SnapLFOPhase(voice.LFOPhase);
}

template <class S>
void NModulationPluginBase_NoSignalGeneratorT<S>::ProcessSpace(int count)
{
    // Moves the global phase over samples for which no values are produced, so the LFO comes back
    // where it would have been had it run.
    NVoiceBaseNSG& voice = GetGlobalVoiceNSG();
    voice.LFOPhase = AdvancePhase(voice.LFOPhase, voice.PhaseStep, count);
}

template <class S>
double NModulationPluginBase_NoSignalGeneratorT<S>::AdvancePhase(double phase, double step, int count) noexcept
{
    // The generator's own fixed-point run: the phase after count samples is
    // where a read of count samples ends.
    uint32_t p = NPhaseGridFixed(phase);
    // The step is rounded to the grid once and then multiplied, so one advance by 4 equals two by
    // 2. Overflow drops whole cycles: phase 0.75 with step 0.125 and count 4 makes 1.25 and ends
    // at 0.25. A negative count moves nothing.
    p += NPhaseGridStep(step) * uint32_t(count > 0 ? count : 0);
    return NPhaseGridCycles(p);
}

template <class S>
double NModulationPluginBase_NoSignalGeneratorT<S>::AdvancePhaseSingleShot(double phase, double step, int count,
                                                                            double end) noexcept
{
    uint64_t const e = EndFixed(end);
    uint64_t p = SingleShotFixed(phase, e);
    uint64_t const d = NPhaseGridStep(step);
    uint64_t const n = uint64_t(count > 0 ? count : 0);
    // The distance left is compared first; it can't underflow because p is capped at e. With end
    // 1, phase 0.875, step 0.0625 and count 4, the run needs 0.25 but only 0.125 is left, so it
    // holds at 1. This matches stepping sample by sample in ReadSingleShot.
    p = e - p <= d * n ? e : p + d * n;
    return double(p) * (1.0 / kCycle);
}

template <class S>
double NModulationPluginBase_NoSignalGeneratorT<S>::SnapLFOPhase(double phase) const noexcept
{
    // Advancing by zero samples does nothing but round to the grid. A single-shot phase needs its
    // own form, because the wrapping one would turn a phase of 1 at the end back into 0.
    if (IsSingleShot())
        return AdvancePhaseSingleShot(phase, 0.0, 0, GetOscillatorMax());
    return AdvancePhase(phase, 0.0, 0);
}

template <class S>
double NModulationPluginBase_NoSignalGeneratorT<S>::AdvanceLFOPhase(double phase, double step, int count) const noexcept
{
    return IsSingleShot() ? AdvancePhaseSingleShot(phase, step, count, GetOscillatorMax())
                          : AdvancePhase(phase, step, count);
}

template <class S>
void NModulationPluginBase_NoSignalGeneratorT<S>::MIDIReset()
{
    if ((MIDIResetFlags & kMIDIResetAvailable) == 0)
        return;
    // Snapped here, before any of the three ways of delivery, so the audio side can store the
    // phase as it is.
    double const phase = SnapLFOPhase(MIDIResetProcessor.phase);
    // Notes reach the module on the thread that runs its blocks (holding
    // the lock shared): nothing can interleave, so write at once.
    if (processingLock.IsReadByCaller())
    {
        // An older retrigger may still be waiting. Clearing the flag keeps the next block from
        // writing that older phase over this newer one.
        MIDIResetPending.store(false, std::memory_order_relaxed);
        GetGlobalVoiceNSG().LFOPhase = phase;
        return;
    }
    // When the caller doesn't hold the lock, the phase is written directly if the lock can be had.
    // It is released again right after the write.
    if (processingLock.Enter(false, 1, false))
    {
        MIDIResetPending.store(false, std::memory_order_relaxed);
        GetGlobalVoiceNSG().LFOPhase = phase;
        processingLock.Exit(1);
        return;
    }
    // A block runs elsewhere: the next block takes the phase.
    MIDIResetPendingPhase.store(phase, std::memory_order_relaxed);
    // The release store comes after the phase, paired with the acquire in ApplyPendingMIDIReset,
    // so a block that sees the flag also sees the phase belonging to it.
    MIDIResetPending.store(true, std::memory_order_release);
}

template <class S>
void NModulationPluginBase_NoSignalGeneratorT<S>::ApplyPendingMIDIReset() noexcept
{
    // Most blocks have no retrigger waiting and leave after this plain load, without the costlier
    // exchange.
    if (!MIDIResetPending.load(std::memory_order_acquire))
        return;
    // The exchange claims the request, so one retrigger is applied once even though two places in
    // a block call this method.
    if (!MIDIResetPending.exchange(false, std::memory_order_acq_rel))
        return;
    GetGlobalVoiceNSG().LFOPhase = MIDIResetPendingPhase.load(std::memory_order_relaxed);
}

template <class S>
void NModulationPluginBase_NoSignalGeneratorT<S>::MIDIResetProcessorType::MIDIReset()
{
    if (plugin != nullptr)
        plugin->MIDIReset();
}

template <class S>
void NModulationPluginBase_NoSignalGeneratorT<S>::NVoiceBaseNSG::StartVoice(NVoiceInfo const& info,
                                                                             NModulationPluginBase_NoSignalGeneratorT& module)
{
    NVoicePhaseParameter& p = module.VoicePhase;
    if (p.name.IsEmpty())
    {
        LFOPhase = 0.0;
        return;
    }
    double v = p.GetProcessing();
    NModulationProcessor* m = p.modulationProcessor;
    // Modulation is evaluated only when the processor is on and has rows or analog drift to
    // contribute. It works on the 0 to 1 ratio, so the value is converted there and back.
    if (m != nullptr && m->enabled && (m->rowCount > 0 || m->IsAnalogDriftEnabled()))
    {
        NVoiceInfo voice = info;
        double const r = m->GetModulationValue(p.RatioForNumber(v), &voice, 0);
        v = p.NumberForRatio(r);
    }
    if (!std::isfinite(v))
        v = 0.0;
    // The maximum stands for a random start, whether it was set or reached through modulation. A
    // value of 0.5 starts the voice half a cycle in, while 1 draws a new phase.
    if (v >= 0.99999999)
    {
        // A draw of the voice's own generator (the state is the voice's copy).
        NVoiceInfo voice = info;
        v = NVoiceRandom01(voice);
    }
    LFOPhase = module.SnapLFOPhase(v);
}

// ==== upper level ====

template <class NSG>
NModulationPluginBaseT<NSG>::NModulationPluginBaseT(NPluginCreateParams& params)
    : NSG(params), LFOOverride(NTypeStorage<double, double>(-1.1), -1.1, 1.0)
{
    // The generators read through this pointer and not from Shape directly, so it must point to a
    // valid oscillator before the first block.
    ShapeInUse = &Shape;
    ShapeCollapsed = false;
    ShapeCollapsible = false;
    ShapeChanged = false;
    LFOOverrideActive = false;
}

template <class NSG>
NModulationPluginBaseT<NSG>::~NModulationPluginBaseT() = default;

template <class NSG>
void NModulationPluginBaseT<NSG>::CreateParameterShapeOverride()
{
    if (this->IsVoiceMode())
        return;
    // The default of -1.1 lies below -1 and therefore means off. PrepareShapeOverride switches the
    // override on only from -1 upwards.
    NParameterRange(LFOOverride, -1.1, 1.0, -1.1);
    LFOOverride.SetD(this, "LFO override", "LFOOverride", NStringT<60>(kOverrideHelp));
    // PrepareShapeOverride reads the value itself on each block, so the owner needs no
    // notification.
    LFOOverride.SetFlag(NParameterFlags::NotifyOwner, false);
    LFOOverride.requestedHostIndex = 805;
    LFOOverrideDefined = true;
    // Starting the record at the present value keeps the first block from ramping up from some
    // other number.
    LFOOverridePrevious = LFOOverride.GetProcessing();
    LFOOverrideStart = LFOOverridePrevious;
    LFOOverrideIncrement = 0.0;
    LFOOverrideActive = false;
}

template <class NSG>
void NModulationPluginBaseT<NSG>::CreateShapeParameters(NStringT<60> const& section)
{
    ShapeParameters.Create(Shape, section, this->shared->oscillatorOptions);
    // The extension list is given the address of the member, so ShapeParameters has to stay in
    // place while the list is in use.
    this->parameterExtensions.Add(&ShapeParameters);
}

template <class NSG>
void NModulationPluginBaseT<NSG>::SetupBasicPlugin()
{
    NSG::SetupBasicPlugin();
    // The oscillator is given the module's own processing lock, the same one RenderPendingShape
    // takes around a render.
    Shape.lock = &this->processingLock;
    // Set-up starts the de-click records afresh: a render here is no jump.
    if (Shape.RenderNeeded.load(std::memory_order_acquire))
    {
        Shape.RaisePendingChange();
        Shape.Initialize();
    }
    ShapeRendered.store(false, std::memory_order_relaxed);
    ShapeChanged = false;
}

template <class NSG>
void NModulationPluginBaseT<NSG>::RenderPendingShape()
{
    // A check without the lock, so the usual call with nothing to render costs one load and
    // doesn't hold up audio.
    if (!Shape.RenderNeeded.load(std::memory_order_acquire))
        return;
    NLockerT<0> locked(&this->processingLock, true, 1);
    // Asked again under the lock, because another thread may have taken the change between the
    // check and the lock. In that case there is nothing left to do.
    if (!Shape.RaisePendingChange())
        return;
    Shape.Initialize();
    // Set only after the table is complete. PrepareShapeOverride consumes the flag and starts the
    // fade from the old values to the new ones.
    ShapeRendered.store(true, std::memory_order_release);
}

template <class NSG>
void NModulationPluginBaseT<NSG>::Store(NXmlStore& store)
{
    NSG::Store(store);
    NXmlItem* item = store.GetItem();
    bool const loading = store.IsLoading();
    if (ShapeCollapsible)
    {
        NStringAndHashT<24> const key{NStringT<60>("ShapeCollapsed")};
        // Collapsed is the default and isn't written; only the expanded state is stored, as 0. A
        // missing attribute therefore loads as collapsed.
        if (loading)
            ShapeCollapsed = item->HasAttribute(key) ? item->GetAttribute().GetInt32() != 0 : true;
        else if (!ShapeCollapsed)
            item->SetAttribute(key, NVariant(int32_t(0)));
    }
    NStringT<60> const shapeName("shape");
    if (!loading || item->HasSubItem(shapeName))
    {
        NXmlStore sub(item->GetSubItem(shapeName), store.flags);
        Shape.Store(sub);
        return;
    }
    // An older document: the default shape with the module's "shape" value.
    Shape.SetDefault(1);
    NStringAndHashT<24> const legacy{shapeName};
    if (item->HasAttribute(legacy))
    {
        // GetAttribute takes no key and refers to the attribute just looked up, so no other lookup
        // may come between it and HasAttribute.
        double const v = item->GetAttribute().GetDouble();
        if (std::isfinite(v))
            Shape.edited.Shape = NParameterClamp(v, 0.0, double(NOscillator::kShapeCount - 1));
    }
    // The edited values have to be taken over before the table is rendered from them.
    Shape.InitializeByEdited();
    Shape.Initialize();
}

template <class NSG>
void NModulationPluginBaseT<NSG>::ProcessUpdate()
{
    try
    {
        NAudioPlugin::ProcessUpdate();
        RenderPendingShape();
        // With the override active no phase is running, so there is no position to announce.
        if (!LFOOverrideActive && NOscillator::ShowHighlightPosition)
        {
            NEventSynchronizer sync;
            // A new notification goes out only when someone listens and the previous one has been
            // handled. This keeps events from piling up when the receiver is slower than the
            // updates.
            if (Shape.OnPositionChange.GetHandlerCount() > 0 && Shape.OnPositionChange.GetPendingCount() == 0)
                Shape.OnPositionChange.Execute(NEventProcessor::Global, NOnNotifyParams(&Shape, 0));
        }
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>("SYSTEM EXCEPTION! NModulationPluginBaseT::ProcessUpdate"));
    }
}

template <class NSG>
void NModulationPluginBaseT<NSG>::ProcessSpace(int count)
{
    NVoiceBase& voice = GetGlobalVoice();
    // Unlike the lower version, this one respects single-shot mode: a finished run holds at its
    // end during skipped samples instead of wrapping round.
    voice.LFOPhase = this->AdvanceLFOPhase(voice.LFOPhase, voice.PhaseStep, count);
    if (LFOOverrideActive)
        ShapeInUse->PlayPosition = -1.0;
}

template <class NSG>
void NModulationPluginBaseT<NSG>::PrepareShapeOverride(int count)
{
    if (!this->IsVoiceMode() && LFOOverrideDefined)
    {
        // Meant for one call per block, before the channels are generated, since they share this
        // ramp. A second call would find the value unchanged and flatten the ramp to a constant.
        double const value = LFOOverride.GetProcessing();
        if (count > 0 && std::fabs(value - LFOOverridePrevious) >= 1e-10)
        {
            LFOOverrideStart = LFOOverridePrevious;
            // A move from 0 to 0.5 over 100 samples gives a start of 0 and an increment of 0.005.
            // The last sample is 0.495, and the next block goes on at 0.5.
            LFOOverrideIncrement = (value - LFOOverridePrevious) / double(count);
            LFOOverridePrevious = value;
        }
        else
        {
            LFOOverrideStart = value;
            LFOOverrideIncrement = 0.0;
        }
        // The start of the ramp decides, not its target. Going from -1.1 to 0.5, the LFO still
        // runs for this block and the override takes over at 0.5 in the next. Going back, the
        // block ramps down from 0.5 first and the LFO returns afterwards. The small tolerance lets
        // -1 itself count as on.
        LFOOverrideActive = LFOOverrideStart >= -1.0000000001;
    }
    else
    {
        LFOOverrideActive = false;
        LFOOverrideIncrement = 0.0;
    }
    // While the override is active the exchange isn't reached, so the flag waits and the fade
    // starts once the LFO is heard again. Otherwise the flag is consumed here, and ShapeChanged
    // holds for the whole block so that each channel sees it.
    ShapeChanged = !LFOOverrideActive && ShapeRendered.exchange(false, std::memory_order_acq_rel);
}

template <class NSG>
template <class T>
void NModulationPluginBaseT<NSG>::ModulationGeneratorProcess(NVoiceBase& voice, int channel, double phase,
                                                             double increment, T* out, int count,
                                                             NAudioEffectCrossFade* crossFade, NStaticList<T, 0>* list)
{
    // A given list replaces out as the destination and is resized to the block first, even when
    // count is 0.
    if (list != nullptr)
        out = PrepareList(*list, count);
    if (count < 1 || out == nullptr)
        return;
    NOscillator& shape = *ShapeInUse;
    // The override bypasses phase, table and fade. Every channel gets the same ramp, and a play
    // position of -1 lies outside the phase range.
    if (LFOOverrideActive)
    {
        FillOverride(out, count, LFOOverrideStart, LFOOverrideIncrement);
        shape.PlayPosition = -1.0;
        return;
    }
    if (!std::isfinite(phase))
        phase = 0.0;
    if (!std::isfinite(increment))
        increment = 0.0;
    double end = 0.0;
    // The phase was passed by value, so the end position goes only to the display. The caller has
    // to move its own phase on, as AdvanceLFOPhase does with the same arithmetic.
    if (this->IsSingleShot())
        end = ReadSingleShot(shape.interpolator, out, phase, increment, count, this->GetOscillatorMax());
    else
        end = ReadConstant(shape.interpolator, out, phase, increment, count);
    // Channels may run at different phases; the first one alone supplies the displayed position.
    if (channel == 0)
        shape.PlayPosition = end;
    FinishGenerated(voice, channel, out, count, crossFade);
}

template <class NSG>
template <class T>
void NModulationPluginBaseT<NSG>::ModulationGeneratorProcess(NVoiceBase& voice, int channel, double& phase,
                                                             double* rates, T* out, int count,
                                                             NAudioEffectCrossFade* crossFade, NStaticList<T, 0>* list)
{
    if (list != nullptr)
        out = PrepareList(*list, count);
    // Leaves before phase is written, so a call without samples or rates doesn't move the LFO.
    if (count < 1 || out == nullptr || rates == nullptr)
        return;
    NOscillator& shape = *ShapeInUse;
    bool const singleShot = this->IsSingleShot();
    double const end = this->GetOscillatorMax();
    double const inverse = this->InverseSampleRate;
    double p = std::isfinite(phase) ? phase : 0.0;
    bool const synced = this->Sync.IsEnabled();
    // In these cases the step is the same for the whole block, so only rates[0] is read and the
    // fixed-point readers do the work.
    if (synced || this->Rate.modulationProcessor == nullptr || this->RateConstant)
    {
        double step = inverse * rates[0];
        if (synced)
        {
            double ignored = 0.0;
            this->Sync.Process(this->midiState, ignored, step, this->GetProcessingSampleRate());
        }
        if (!std::isfinite(step))
            step = 0.0;
        if (singleShot)
            p = ReadSingleShot(shape.interpolator, out, p, step, count, end);
        else
            p = ReadConstant(shape.interpolator, out, p, step, count);
    }
    else
    {
        float positions[kPositionRun];
        for (int done = 0; done < count;)
        {
            // A block of 600 samples is handled in runs of 256, 256 and 88, which bounds the stack
            // use whatever the block size.
            int const n = count - done < kPositionRun ? count - done : kPositionRun;
            for (int i = 0; i < n; ++i)
            {
                // The position is noted before the step is added, so the first sample is read at
                // the incoming phase and p ends one step past the last.
                positions[i] = float(p);
                double const r = rates[done + i];
                // A rate that isn't finite counts as 0 and holds the phase for that sample. The
                // cases below wrap the common range without a floor: 0.98 plus 0.05 becomes 0.03.
                // Fraction handles bigger jumps and negative phases.
                double const next = p + inverse * (std::isfinite(r) ? r : 0.0);
                if (singleShot)
                    p = next < end ? next : end;
                else if (next >= 0.0 && next < 1.0)
                    p = next;
                else if (next >= 1.0 && next < 2.0)
                    p = next - 1.0;
                else
                    p = Fraction(next);
            }
            ReadAt(shape.interpolator, out + done, positions, n);
            done += n;
        }
    }
    if (!std::isfinite(p))
        p = 0.0;
    // Here the phase is a reference, so the caller's value already stands at the start of the next
    // block and must not be advanced again.
    phase = p;
    if (channel == 0)
        shape.PlayPosition = p;
    FinishGenerated(voice, channel, out, count, crossFade);
}

template <class NSG>
template <class T>
void NModulationPluginBaseT<NSG>::FinishGenerated(NVoiceBase& voice, int channel, T* values, int count,
                                                  NAudioEffectCrossFade* crossFade)
{
    if (!ShapeInUse->InterpolateShapeChanges)
        return;
    // A caller that generates several signals for one voice can pass separate records, so their
    // fades don't mix. Without them the voice's own are used.
    NAudioEffectCrossFade& records = crossFade != nullptr ? *crossFade : voice.CrossFade;
    // A channel without a record keeps its values as generated, with no fade.
    if (channel < 0 || channel >= records.GetCount())
        return;
    NAudioCrossFade& record = records[channel];
    if (ShapeChanged)
        record.restart = 1;
    // Runs on each block and not just after a change; restart only marks where a new fade begins.
    record.Process(values, count);
}

// ==== instances ====

template class NModulationPluginBase_NoSignalGeneratorT<NAudioPluginHostSync>;
// The member bodies live in this source file, so each base class in use has to be instantiated
// here. A further one needs its own line, or linking fails.
template class NModulationPluginBase_NoSignalGeneratorT<NAudioPluginHostSyncSimple>;
template class NModulationPluginBaseT<NModulationPluginNSG>;
template class NModulationPluginBaseT<NModulationPluginNSGSimple>;

// Instantiating a class template doesn't instantiate its member templates. Both generator forms
// are therefore listed for float and double; another sample type has to be added here too.
#define ZN_MODULATION_GENERATORS(B)                                                                                    \
    template void B::ModulationGeneratorProcess<float>(B::NVoiceBase&, int, double, double, float*, int,              \
                                                       NAudioEffectCrossFade*, NStaticList<float, 0>*);               \
    template void B::ModulationGeneratorProcess<double>(B::NVoiceBase&, int, double, double, double*, int,            \
                                                        NAudioEffectCrossFade*, NStaticList<double, 0>*);             \
    template void B::ModulationGeneratorProcess<float>(B::NVoiceBase&, int, double&, double*, float*, int,            \
                                                       NAudioEffectCrossFade*, NStaticList<float, 0>*);               \
    template void B::ModulationGeneratorProcess<double>(B::NVoiceBase&, int, double&, double*, double*, int,          \
                                                        NAudioEffectCrossFade*, NStaticList<double, 0>*);

ZN_MODULATION_GENERATORS(NModulationPluginBase)
ZN_MODULATION_GENERATORS(NModulationPluginBaseSimple)
#undef ZN_MODULATION_GENERATORS
