/*
 * Produces the modulator's value and writes it to its target parameters. Process handles one part
 * of a block: it settles phase and rate, forms the value at a cell's start from what the detectors
 * left earlier, writes the targets, then analyses the new audio and moves the phase on. Incoming
 * notes reach the envelope through ProcessNote and ActOnEnvelope, while an audio gate found in one
 * part is acted on at the next cell. Process only raises request flags for rebuilding;
 * ProcessUpdate collects them and rebuilds under the processing lock.
 */
#include <algorithm>
#include <cmath>

#include "base/core/NLockerT.h"
#include "base/core/NRandT.h"
#include "base/events/NEventProcessor.h"
#include "base/events/NEventSynchronizer.h"
#include "dsp/kernels/NBlockPieces.h"
#include "plugin/modulators/NLFO.h"

namespace
{
// exp(dB · ln(10)/20).
double FromDecibels(double dB)
{
    // 0 dB gives 1, 20 dB gives 10 and -6 dB about 0.501.
    return std::exp(dB * 0.11512925464970228);
}

// NaN fails both comparisons and comes back unchanged, so callers need their own finite test.
double Clamp01(double x)
{
    return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
}

// Round to the nearest integer, halves to even.
double RoundEven(double x)
{
    return std::nearbyint(x);
}
} // namespace

// A repeatable pseudo-random value from 0 to 1, both ends included: equal keys give equal values,
// and key 0 gives 0. The product wraps as unsigned arithmetic does, and the shifts fold its higher
// bits into the 16 that are kept.
double NAudioPlugin::NLFO::Hash(uint64_t k) noexcept
{
    uint64_t const x = k * 0x7F902C850237D73DULL;
    uint64_t const h = ((x >> 19) ^ (x >> 37) ^ x) & 0xFFFFu;
    return double(h) / 65535.0;
}

// Reads the rendered curve with linear interpolation. The table needs a readable entry at index
// kPoints, because the last segment uses it as its right end.
double NAudioPlugin::NLFO::Shape(double position) const noexcept
{
    // Positions can pass 1 (the interval reaches 2): one cycle, wrapped.
    if (!(position > -1e15 && position < 1e15))
        position = 0.0;
    double const y = position * double(NOscillator::kPoints);
    double const whole = std::floor(y);
    float const f = float(y - whole);
    // The remainder of a negative number is negative in C++, so one cycle is added: position -0.25
    // reads the same place as 0.75.
    int64_t i = int64_t(whole) % NOscillator::kPoints;
    if (i < 0)
        i += NOscillator::kPoints;
    float const* t = Signal.table;
    return double(t[i] + f * (t[i + 1] - t[i]));
}

// Without projection 0 to 1 is stretched to -1 to 1, so 0.75 gives 0.5. With it, x picks a place
// on the drawn curve: shift 0.25, interval 0.5 and x 0.5 read position 0.5.
double NAudioPlugin::NLFO::Project(double x, bool project, double phaseShift, double intervalSize) const noexcept
{
    if (!project)
        return std::fmin(1.0, std::fmax(-1.0, 2.0 * x - 1.0));
    return Shape(phaseShift + x * intervalSize);
}

// The random value of target i at step k, with t the fraction of the step passed. Mode 1 holds one
// value for the step; the other path runs a curve through four neighbouring values.
double NAudioPlugin::NLFO::RandomValue(int i, uint64_t k, double t)
{
    NLFORandomSettings& r = RandomSettings;
    uint64_t keys[4] = {k, k + 1, k + 2, k + 3};
    // The keys drawn by RandomValues replace the step numbers, so the sequence no longer repeats
    // with the position.
    if (r.TrueRandom)
        for (int j = 0; j < 4; ++j)
            keys[j] = r.RandomHistory[j];
    // Each target reads its own stretch of keys; from step numbers, target 1 gets now what target
    // 0 gets 256 steps later.
    uint64_t const offset = 256u * uint64_t(i);
    double const p0 = Hash(keys[0] + offset);
    double const smoothness = *r.Smoothness.value.value;
    if (r.Mode == 1)
    {
        if (!(std::fabs(smoothness - 1.0) < 1e-10))
        {
            // Here smoothness sets the number of steps: 0.05 gives 5 levels, and 0.6 then snaps to
            // 0.5. At least two levels keep the divisor from reaching zero.
            double const levels = std::fmax(2.0, RoundEven(100.0 * smoothness));
            return RoundEven(p0 * (levels - 1.0)) / (levels - 1.0);
        }
        return p0;
    }
    double const p1 = Hash(keys[1] + offset);
    double const p2 = Hash(keys[2] + offset);
    double const p3 = Hash(keys[3] + offset);
    double const linear = p1 + (p2 - p1) * t;
    // A Catmull-Rom curve from p1 at t = 0 to p2 at t = 1. When k grows by one the values move
    // down one place, so the next step starts where this one ended.
    double const cr =
        p1 + t * ((p2 - p0) / 2.0 + t * ((p0 - 2.5 * p1 + 2.0 * p2 - 0.5 * p3) + t * (1.5 * (p1 - p2) + 0.5 * (p3 - p0))));
    // Smoothness 0 gives straight lines, 1 the full cubic. The cubic can overshoot; below 0 it is
    // cut here, above 1 it is left to Project.
    return std::fmax(0.0, linear + smoothness * (cr - linear));
}

// A gate with hysteresis: on 0.5, off 0.25 and levels 0.6, 0.3, 0.2 open it, hold it and close it.
// Only the state after the last sample is returned, so a short opening inside the block goes
// unreported.
bool NAudioPlugin::NLFO::UpdateGate(float const* levels, int count, double on, double off, bool open) noexcept
{
    // Opens strictly above "on", closes strictly below "off".
    for (int i = 0; i < count; ++i)
    {
        if (!open && double(levels[i]) > on)
            open = true;
        else if (open && double(levels[i]) < off)
            open = false;
    }
    return open;
}

// One part of a block on the audio thread. The order is binding: the value is formed before the
// detectors run, because they overwrite FollowerLevel and LastPitch for the next cell.
void NAudioPlugin::NLFO::Process(float** inputs, int count, int channels)
{
    NAudioPlugin& host = *owner;
    // A missing rate would make the divisions below infinite.
    double const rate = host.processingSampleRate > 0.0 ? host.processingSampleRate : 44100.0;
    bool const perTarget = Mode == 3 && RandomSettings.EachTargetDifferent;
    // The pipeline runs modulators in parts on a fixed grid of the stream;
    // the value is formed and written at the start of a grid cell only, and
    // every part moves the phase and feeds the detectors. So the targets do
    // not depend on how the host cuts its blocks. Called outside the
    // pipeline, every call starts a cell.
    bool const cellStart = host.lfoCellStart;
    // 2. Rate; 3. the synced note length.
    PhaseStep = *Frequency.value.value / rate;
    Sync.Update();
    // The block's transport at the position where this part starts.
    NMIDIState transport = host.midiState;
    if (host.lfoSongPositionSet && transport.songPosition >= 0.0)
        transport.songPosition = host.lfoSongPosition;
    // 4. A phase-sync group shares phase and rate.
    if (PhaseSyncGroup >= 1 && !Sync.IsEnabled() && host.GetRootPlugin()->phaseSync != nullptr)
        NAudioPlugin::SynchronizePhase(*host.GetRootPlugin()->phaseSync, PhaseSyncGroup - 1, LFOPhase, PhaseStep, count);
    // 5. Host sync: with MIDI reset on, only the step is taken.
    if (!resetEnabled)
        Sync.Process(transport, LFOPhase, PhaseStep, rate);
    else
    {
        // Sync moves a throwaway copy, so the step follows the host while the phase stays free for
        // the MIDI reset.
        double ignored = LFOPhase;
        Sync.Process(transport, ignored, PhaseStep, rate);
        bool const on = MIDIResetParameter.GetState();
        // Only the change from off to on restarts the phase; a held parameter does not pin it.
        if (on && !MIDIResetParameterWasOn)
            LFOPhase = phase;
        MIDIResetParameterWasOn = on;
    }
    // The phase grows from an origin by whole samples, so any cut of the
    // stream gives the same phases; a phase written from outside (reset,
    // arpeggiator, sync) or a new rate starts a new origin.
    if (!(LFOPhase == phaseWritten) || !(PhaseStep == phaseStepUsed))
    {
        // The comparisons are exact on purpose: phaseWritten is the very value the last call
        // stored, so any difference came from elsewhere.
        phaseOrigin = LFOPhase;
        phaseSamples = 0;
        phaseStepUsed = PhaseStep;
    }
    // 6. The shape renders on the main thread (ProcessUpdate), never here.
    // 7. The LFO value.
    double position = 0.0;
    // A single shot is not wrapped and rests at the oscillator's end. Otherwise only the fraction
    // counts: 2.25 and -0.75 both read 0.25.
    if (resetEnabled && singleShot)
        position = std::fmin(std::fmax(LFOPhase, 0.0), GetOscillatorMax());
    else
        position = LFOPhase - std::floor(LFOPhase);
    if (!std::isfinite(position))
        position = 0.0;
    double const lfo = Shape(position);

    // 8. Inputs. Without any audio input the audio modes run as Normal; the
    // stored mode stays, so a save keeps the user's setting.
    int mode = Mode;
    bool const audio = HasAudioInput();
    if (!audio && (mode == 1 || mode == 4))
        mode = 0;
    // Kept apart from count: the detectors may get fewer samples or none, while phase and envelope
    // clock still move by the full part.
    int analysed = count;
    float* feedbackPointers[NPluginFeedbackState::kChannels] = {};
    if (audio && (mode == 1 || mode == 2 || mode == 4))
    {
        if (!Dynamics || (mode == 4 && !PitchSettings.Detector))
        {
            // Built by the next ProcessUpdate; until then nothing is analysed.
            DynamicsRequested = true;
            if (mode == 4)
                PitchRequested = true;
            analysed = 0;
        }
        // The side chain only where its channels really follow the main ones.
        if (SideChain.GetState() && GetAudioInputMode() == 2 && inputs != nullptr &&
            host.lfoSideChainChannels >= channels)
            inputs += channels;
        // One null channel drops the whole input, so no detector meets a missing pointer.
        for (int c = 0; inputs != nullptr && c < channels; ++c)
            if (inputs[c] == nullptr)
                inputs = nullptr;
        NPluginFeedbackState* feedback = host.shared != nullptr ? host.shared->feedback.get() : nullptr;
        // A channel number beyond the plug-in's channels is ignored.
        if (feedback != nullptr && FeedbackChannel >= 1 && FeedbackChannel <= NPluginFeedbackState::kChannels)
        {
            NPluginFeedbackState::Channel& ch = feedback->channels[FeedbackChannel - 1];
            int const sent = ch.sendChannels < ch.sendBuffers.GetCount() ? ch.sendChannels : ch.sendBuffers.GetCount();
            if (ch.sendLength > 0 && sent > 0)
            {
                int const c = channels < NPluginFeedbackState::kChannels ? channels : NPluginFeedbackState::kChannels;
                // If fewer channels were sent than are needed, the last one is repeated: one sent
                // channel feeds both sides of a stereo pair.
                for (int k = 0; k < c; ++k)
                    feedbackPointers[k] = ch.sendBuffers[k < sent ? k : sent - 1];
                inputs = feedbackPointers;
                channels = c;
                if (ch.sendLength < analysed)
                    analysed = ch.sendLength;
            }
            else
                analysed = 0;
            // Marks the sent audio as used, so it is not analysed again before the sender sets a
            // new length.
            ch.sendLength = 0;
        }
        if (inputs == nullptr)
            analysed = 0;
    }

    // 9. The mode's value, at the start of a cell, from what the detectors
    // left (the audio modes lag by one part).
    NLFOEnvelopeSettings& e = EnvelopeSettings;
    if (mode == 2)
    {
        if (e.ADSR.NeedsInitialize || EnvelopeNeedsInitialization.load(std::memory_order_relaxed))
            EnvelopeRequested = true;
        if (cellStart && count > 0)
        {
            if (gatePending)
            {
                gatePending = false;
                // NoteCount doubles as the gate's acted-on state. If the gate opened and closed
                // again between two cells, the states match and nothing is triggered.
                if (gateOpen != (NoteCount > 0))
                    TriggerEnvelope(gateOpen);
                NoteCount = gateOpen ? 1 : 0;
            }
            bool const trigger = e.Trigger.GetState();
            // Both edges of the trigger parameter act, each with its own action; a steady value
            // does nothing.
            if (trigger != e.TriggerWasOn)
                ActOnEnvelope(trigger ? e.ActionOn : e.ActionOff, 0);
            e.TriggerWasOn = trigger;
        }
        e.ADSR.SetTempo(e.ADSR.Shared, transport.tempo > 0.0 ? transport.tempo : e.ADSR.Tempo);
        // The clock moves by every part; the level counts at a cell's start.
        double const level = e.ADSR.GetT(e.Voice, double(count));
        if (cellStart)
            EnvelopeLevel = std::isfinite(level) ? Clamp01(level) : 0.0;
    }
    if (cellStart)
    {
        Signal.PlayPosition = position;
        double v = 0.0;
        switch (mode)
        {
        case 0:
            v = lfo;
            break;
        case 1:
        {
            NLFOFollowerSettings& f = FollowerSettings;
            // FollowerLevel already holds the scaled 0 to 1 value here, stored near the end of the
            // previous part.
            double const s = Project(FollowerLevel, f.Project, *f.PhaseShift.value.value, *f.IntervalSize.value.value);
            // Crossfades from the detector to the LFO: s 0.2, lfo 0.6 and amount 0.25 give 0.3.
            v = s + (lfo - s) * *f.LFOModulation.value.value;
            break;
        }
        case 2:
        {
            double const s = Project(EnvelopeLevel, e.Project, *e.PhaseShift.value.value, *e.IntervalSize.value.value);
            v = s + (lfo - s) * *e.LFOModulation.value.value;
            break;
        }
        case 3:
            v = RandomValues(lfo, perTarget, transport, rate);
            break;
        case 4:
        {
            // No Project here: the pitch call below already stores -1 to 1.
            double const s = PitchSettings.LastPitch;
            v = s + (lfo - s) * *PitchSettings.LFOModulation.value.value;
            break;
        }
        default:
            v = 0.0;
            break;
        }
        if (!std::isfinite(v))
            v = 0.0;
        LastValue = v;
        // 11. The targets.
        if (!WriteTargets(v, perTarget))
            ++SkippedWrites;
    }

    // The detectors take this part's audio.
    if (mode == 1)
    {
        NLFOFollowerSettings& f = FollowerSettings;
        if (FollowerNeedsInitialization.load(std::memory_order_relaxed))
            EnvelopeRequested = true;
        if (analysed > 0 && Dynamics)
        {
            ProcessDetector(inputs, analysed, channels, f.FollowerMode == 3, *f.BandPassMin.value.value,
                            *f.BandPassMax.value.value, *f.BandPassQ.value.value, f.Maximize);
            // The raw result of ProcessDetector; the scaled value replaces it after the switch.
            double const L = FollowerLevel;
            FeedMeters(f, std::sqrt(std::fmax(L, 0.0)), inputs, analysed);
            double const levelMin = *f.LevelMin.value.value;
            // A span of at least 1 dB keeps every divisor below above zero.
            double const levelMax = std::fmax(*f.LevelMax.value.value, levelMin + 1.0);
            double const a = FromDecibels(levelMin);
            double const b = FromDecibels(levelMax);
            double x = 0.0;
            // With limits of -20 and 0 dB, a is 0.1 and b is 1: a level of 0.55 gives 0.5 in case
            // 0 and about 0.707 in case 1.
            switch (f.FollowerMode)
            {
            case 0:
                x = (L - a) / (b - a);
                break;
            case 1:
                // Clamped before the root, since a level under a would give the root of a negative
                // number.
                x = std::sqrt(Clamp01((L - a) / (b - a)));
                break;
            case 2:
                // The factor turns a natural logarithm into decibels: with the same limits 0.316
                // is -10 dB and gives 0.5. Clamping to a, which is above zero, keeps the logarithm
                // finite.
                x = (std::log(std::fmin(std::fmax(L, a), b)) * 8.685889638065037 - levelMin) / (levelMax - levelMin);
                break;
            default:
                // The signed midpoint of the direct mode: -a maps to 0 and b to 1.
                x = (L + a) / (b + a);
                break;
            }
            FollowerLevel = std::isfinite(x) ? Clamp01(x) : 0.0;
        }
    }
    else if (mode == 2 && e.EnvelopeMode == 1 && audio && Dynamics && analysed > 0)
    {
        double const on = FromDecibels(*e.ThresholdOn.value.value);
        double const off = FromDecibels(*e.ThresholdOff.value.value);
        float const* levels = ProcessDetector(inputs, analysed, channels, false, *e.BandPassMin.value.value,
                                              *e.BandPassMax.value.value, *e.BandPassQ.value.value, false);
        if (levels != nullptr)
            FeedMeters(e, std::sqrt(std::fmax(double(levels[analysed - 1]), 0.0)), inputs, analysed);
        // A change still waiting for a cell is newer than NoteCount, so it is the state to
        // continue from.
        bool const was = gatePending ? gateOpen : NoteCount >= 1;
        bool const open = levels != nullptr ? UpdateGate(levels, analysed, on, off, was) : was;
        // Once pending, the latest state keeps being stored until a cell starts, even if the gate
        // has returned to where it was.
        if (open != was || gatePending)
        {
            gateOpen = open;
            gatePending = true;
        }
    }
    else if (mode == 4)
        ProcessPitchDetector(inputs, analysed, false);

    // 10. The phase and the free-running random position move on.
    randomSamples += count;
    phaseSamples += count;
    LFOPhase = phaseOrigin + double(phaseSamples) * PhaseStep;
    if (!std::isfinite(LFOPhase))
    {
        LFOPhase = phaseOrigin = 0.0;
        phaseSamples = 0;
    }
    // The next call compares against this to notice a phase set from outside.
    phaseWritten = LFOPhase;
}

// Passes level, modulator value and waveform to the displays. If the meters' lock is taken, this
// block is left out of the display; meters without a lock are fed directly.
template <class Group>
void NAudioPlugin::NLFO::FeedMeters(Group& group, double level, float** inputs, int count)
{
    NMeters& meters = group.Meters2;
    if (count < 1 || !meters.IsLive())
        return;
    NSynchronizer* const sync = meters.lock;
    if (sync != nullptr && !sync->Enter(false, 1, false))
        return;
    // The views feed only what is shown; the levels are constant over the block.
    group.LogView.ProcessSamplesConst(0, float(level), count);
    // From -1 to 1 into the display's 0 to 1: 0.5 is drawn at 0.75.
    group.LinearView.ProcessSamplesConst(0, float(LastValue * 0.5 + 0.5), count);
    if (inputs != nullptr && inputs[0] != nullptr)
        group.WaveformView.ProcessChannels(inputs, count, 1);
    if (sync != nullptr)
        sync->Exit(1);
}

// Fills TargetValues, which WriteTargets reads when each target has its own value, and returns the
// first entry for the shared case.
double NAudioPlugin::NLFO::RandomValues(double lfo, bool perTarget, NMIDIState const& transport, double rate)
{
    NLFORandomSettings& r = RandomSettings;
    double const mix = *r.LFOModulation.value.value;
    // Targets beyond the limit reuse entries, through the remainder taken in WriteTargets.
    int const values = perTarget ? (items.GetCount() < kMaxRandomTargets ? items.GetCount() : kMaxRandomTargets) : 1;
    if (r.Mode == 2)
    {
        double x = r.NoteRandomValue;
        // The first target uses the note's value itself; the others hash it, so one note gives
        // every target a fixed value of its own. The scale keeps a value of 1.0 within int32_t.
        int32_t const seed = int32_t(std::llround(r.NoteRandomValue * 2147483647.0));
        for (int i = 0; i < values; ++i)
        {
            if (i >= 1)
                x = Hash(uint64_t(int64_t(seed)) + 256u * uint64_t(i));
            double const s = Project(x, r.Project, *r.PhaseShift.value.value, *r.IntervalSize.value.value);
            TargetValues[i] = s + (lfo - s) * mix;
        }
        return TargetValues[0];
    }
    double u = 0.0;
    double const speed = *r.Speed.value.value;
    if (!r.SyncToLFO)
    {
        double P = 0.0;
        // With a valid song position the step follows from the place in the song, so without
        // TrueRandom the same spot gives the same values again.
        if ((transport.transportFlags & NMIDIState::kPositionValid) != 0 && transport.songPosition >= 0.0 &&
            std::isfinite(transport.songPosition))
            P = transport.songPosition;
        else
        {
            // Beats at 120 per minute, counted in whole samples.
            r.RandomTime = double(randomSamples) / (0.5 * rate);
            P = std::fmax(0.0, r.RandomTime);
        }
        // Speed is a power of two: 1 gives two steps per unit of P, -2 one step in four units.
        u = std::exp2(speed) * P;
    }
    else
        u = std::exp2(speed + 1.0) * LFOPhase;
    if (!std::isfinite(u) || u < 0.0)
        u = 0.0;
    // Splits the position into step and fraction: 5.25 is step 5 with t 0.25.
    double const whole = std::floor(u);
    // The bound keeps the cast inside the range of uint64_t.
    uint64_t const k = whole < 1.8e19 ? uint64_t(whole) : 0;
    double const t = u - whole;
    // Any change of step, even a jump or a move backwards, shifts the history once and draws one
    // new key. So the curve continues from its known values.
    if (r.TrueRandom && k != r.RandomKey)
    {
        r.RandomKey = k;
        for (int j = 0; j < 3; ++j)
            r.RandomHistory[j] = r.RandomHistory[j + 1];
        r.RandomHistory[3] = NRandT<NRandBase, unsigned int>::Global.Get();
    }
    for (int i = 0; i < values; ++i)
    {
        double const x = RandomValue(i, k, t);
        double const s = Project(x, r.Project, *r.PhaseShift.value.value, *r.IntervalSize.value.value);
        TargetValues[i] = s + (lfo - s) * mix;
    }
    return TargetValues[0];
}

bool NAudioPlugin::NLFO::WriteTargets(double v, bool perTarget)
{
    // The audio thread never waits: a list being edited keeps its old
    // values for this block and gets the next block's.
    if (!synchronizer.Enter(false, 1, false))
        return false;
    int const count = items.GetCount();
    int const parameters = owner->GetRegisteredCount();
    NLFOParameter* first = count > 0 ? items[0] : nullptr;
    for (int i = 0; i < count; ++i)
    {
        NLFOParameter& t = *items[i];
        if (!t.ParameterEnabled)
            continue;
        double vt = perTarget ? TargetValues[i % kMaxRandomTargets] : v;
        // The first target is handed to all later ones and gets null itself.
        vt = t.TransferModulator(vt, i > 0 ? first : nullptr);
        if (!std::isfinite(vt))
            continue;
        if (t.parameterIndex < 0 || t.parameterIndex >= parameters)
            continue;
        NParameter* target = owner->GetParameter(t.parameterIndex);
        if (target != nullptr && target->SetParameterEdited(vt))
            target->SetParameterProcessing(vt);
    }
    // Skipped targets use continue, so every path through the loop arrives here; a return added
    // inside it would leave the list locked.
    synchronizer.Exit(1);
    return true;
}

// Codes 0, 1 and 3 start the envelope alike; what sets them apart is decided earlier, in
// ProcessNote. 4 and 5 stop it, and unknown codes do nothing.
void NAudioPlugin::NLFO::ActOnEnvelope(int action, int offset)
{
    NLFOEnvelopeSettings& e = EnvelopeSettings;
    switch (action)
    {
    case 0:
    case 1:
    case 3:
        e.ADSR.Start(e.Voice, double(offset), nullptr);
        break;
    case 2:
        // Forced: the per-note part restarts from the envelope's first stage.
        e.Voice = NADSR::State();
        e.ADSR.Start(e.Voice, double(offset), nullptr);
        break;
    case 4:
    case 5:
        e.ADSR.Stop(e.Voice, double(offset), 1, nullptr);
        break;
    default:
        break;
    }
}

void NAudioPlugin::NLFO::TriggerEnvelope(bool on)
{
    ActOnEnvelope(on ? EnvelopeSettings.ActionOn : EnvelopeSettings.ActionOff, 0);
}

void NAudioPlugin::NLFO::ProcessNotePerformCore(NMIDINoteParams& note, char origin)
{
    NMIDIProcessorBase::ProcessNotePerformCore(note, origin);
    ProcessNote(note);
}

// Draws the per-note random value, then filters the note and decides whether it may act on the
// envelope. NoteCount is shared with the audio gate in Process.
void NAudioPlugin::NLFO::ProcessNote(NMIDINoteParams const& note)
{
    if (!Enabled.GetState())
        return;
    NMIDIResetProcessor::ProcessNote(note);
    // A note-on with zero velocity counts as a release.
    bool const on = note.noteOn && note.velocity > 0.0;
    if (Mode == 3 && on && RandomSettings.Mode == 2)
        RandomSettings.NoteRandomValue = double(NRandT<NRandBase, unsigned int>::Global.Get()) / 4294967295.0;
    NLFOEnvelopeSettings& e = EnvelopeSettings;
    // With an audio input and a non-zero envelope mode the gate drives the envelope, and notes are
    // ignored.
    if (Mode != 2 || (e.EnvelopeMode != 0 && HasAudioInput()))
        return;
    // The setting counts channels from 1 and the note from 0: setting 3 matches channel 2. Setting
    // 0 accepts every channel.
    if (e.MIDIChannel != 0 && e.MIDIChannel != int(note.channel) + 1)
        return;
    if (note.key < e.MIDINoteMin || note.key > e.MIDINoteMax)
        return;
    int const action = on ? e.ActionOn : e.ActionOff;
    int64_t const held = note.heldNotes;
    // These codes act once per group of overlapping keys. If heldNotes runs 1, 2, 1, 0 over two
    // keys, only the first press and the last release reach the envelope.
    bool const single = action == 0 || action == 4;
    if (on && single)
    {
        if (held > 1)
            return;
        int const before = NoteCount++;
        if (before != 0)
            return;
    }
    else if (on && action == 3)
    {
        // Action 3 needs a second held note, so a lone key does not start the envelope.
        if (held < 2)
            return;
    }
    else if (!on && single)
    {
        if (held > 0)
            return;
        int const before = NoteCount;
        // Never drops below zero, so a release without a counted press cannot upset the next one.
        NoteCount = NoteCount - 1 > 0 ? NoteCount - 1 : 0;
        if (before > 1)
            return;
    }
    else
        NoteCount = 0;
    ActOnEnvelope(action, note.offset);
}

// Does the work Process may only ask for: building, rendering and resizing.
void NAudioPlugin::NLFO::ProcessUpdate()
{
    try
    {
        FollowerSettings.Meters2.Update();
        EnvelopeSettings.Meters2.Update();
        bool const render = Signal.RenderNeeded.load(std::memory_order_acquire);
        // Read and cleared in one step, so a request raised during the rebuild survives for the
        // next call. One that cannot be met now is dropped, and Process raises it again while the
        // need lasts.
        bool const dynamics = DynamicsRequested.exchange(false);
        bool const pitch = PitchRequested.exchange(false);
        bool const envelope = EnvelopeRequested.exchange(false);
        NLFOPitchSettings& p = PitchSettings;
        bool pitchChanged = false;
        if (p.Detector && HasAudioInput())
        {
            double const accuracy = 1.0 - *p.Accuracy.value.value;
            // Full accuracy gives an overlap of 0.995, half gives about 0.921 and none gives 0.7.
            double const overlap = 0.995 - 0.295 * accuracy * accuracy;
            pitchChanged = p.Detector->NAudioFFTReader::fftSize != PitchDetectorSize(p.SampleRate) ||
                           std::fabs(overlap - p.preparedOverlap) >= 1e-10;
        }
        // The lock is taken only when there is work, so idle updates do not hold up the audio
        // thread.
        if (render || dynamics || pitch || envelope || pitchChanged)
        {
            // Rebuilds change what the audio thread reads: under the plug-in's lock.
            NLockerT<0> locked(&owner->processingLock, true, 1);
            if (render)
            {
                Signal.RaisePendingChange();
                Signal.Initialize();
            }
            // An earlier request may already have built it. The constructor sizes the buffers;
            // InitializeDetector then applies the user's settings.
            if (dynamics && HasAudioInput() && !Dynamics)
            {
                Dynamics = std::make_unique<NLFODynamics>(*owner);
                InitializeDetector();
            }
            double const rate = owner->processingSampleRate;
            if (HasAudioInput() && rate >= 1.0 && ((pitch && !p.Detector) || pitchChanged))
                PreparePitchDetector(rate);
            if (envelope)
            {
                // Follower and envelope share this request, so both of their flags are cleared,
                // and InitializeDetector picks the settings by the current mode.
                EnvelopeSettings.ADSR.Initialize();
                EnvelopeSettings.ADSR.NeedsInitialize = false;
                FollowerNeedsInitialization = false;
                EnvelopeNeedsInitialization = false;
                InitializeDetector();
            }
        }
        if (NOscillator::ShowHighlightPosition)
        {
            NEventSynchronizer sync;
            // A new position notice is sent only when none is waiting, so a slow display does not
            // pile them up.
            if (Signal.OnPositionChange.GetHandlerCount() > 0 && Signal.OnPositionChange.GetPendingCount() == 0)
                Signal.OnPositionChange.Execute(NEventProcessor::Global, NOnNotifyParams(&Signal, 0));
        }
    }
    catch (NException const&)
    {
    }
    catch (std::exception const&)
    {
        // Standard exceptions are reported here, while an NException ends the update silently;
        // neither reaches the caller.
        NFATALEXCEPTION(NStringT<60>("NAudioPlugin::NLFO::ProcessUpdate"));
    }
}
