/*
 * Turns held keys into a repeating pattern, one key per step. The note handlers only edit the
 * sorted held list; Process reads it, counts samples through the steps and sends the note-offs and
 * note-ons. CreateArp has to run before AddParameters_SubSystems for the arpeggiator's parameters
 * to be registered, because a null arp is skipped.
 */
#include "plugin/core/NAudioPluginArp.h"

#include <cmath>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "plugin/core/NPluginModulators.h"

namespace
{
// The bottom of the range doubles as Off: GetTempo uses the parameter only above it, so exactly 10
// bpm follows the host.
constexpr double kTempoMin = 10.0;
constexpr double kTempoMax = 3200.0;
// Marks the notes the arpeggiator generated, so it never hears itself.
constexpr uint8_t kGeneratedFlag = 0x80;
} // namespace

void NAudioPlugin::CreateArp()
{
    if (arp == nullptr)
    {
        arp = new NArp(*this);
        AddMIDIChild(*arp);
    }
}

void NAudioPlugin::AddParameters_SubSystems()
{
    // Modulators first, in index order.
    if (modulators != nullptr)
        modulators->AddAutomation();
    for (int i = 0; i < multiParameters.GetCount(); ++i)
        multiParameters[i]->AddAutomation();
    if (arp != nullptr)
        arp->AddParameters();
}

void NAudioPlugin::ProcessArp(int n)
{
    if (arp != nullptr)
        arp->Process(n);
}

void NAudioPlugin::DestroyVoices()
{
    // Reset sends no note-off; it just forgets the sounding key and the held ones.
    if (arp != nullptr)
        arp->Reset();
}

NAudioPlugin::NArp::NArp(NAudioPlugin& owner_)
    : owner(&owner_), tempo(NTypeStorage<double, double>(kTempoMin), kTempoMin, kTempoMax),
      step(NTypeStorage<int, int>(1), 0, 16)
{
    tempo.SetD(nullptr, "Tempo", "arptempo", "Tempo of the arpeggiator; Off follows the host");
    step.SetI(nullptr, "Step", "arpstep", "Step length in sixteenths; Off stops the arpeggiator", 1);
}

void NAudioPlugin::NArp::AddParameters()
{
    owner->AddParameter(tempo, NStringT<60>("Arp"));
    owner->AddParameter(step, NStringT<60>("Arp"));
}

double NAudioPlugin::NArp::GetTempo() const
{
    double const own = *tempo.value.value;
    if (own > kTempoMin + 1e-10)
        return own;
    double const host = owner->midiState.tempo;
    return std::isfinite(host) && host > 0.0 ? host : 120.0;
}

double NAudioPlugin::NArp::GetStepSamples(double bpm, double rate) const
{
    // Off (0) is measured as one sixteenth. A sixteenth is a quarter beat: at 120 bpm and 48000
    // Hz, step 1 gives 6000 samples and step 4 gives 24000.
    int const sixteenths = *step.value.value < 1 ? 1 : *step.value.value;
    return rate * 60.0 / bpm * 0.25 * sixteenths;
}

void NAudioPlugin::NArp::Reset() noexcept
{
    heldCount = 0;
    position = 0.0;
    patternStep = 0;
    soundingKey = -1;
    running = false;
}

void NAudioPlugin::NArp::ProcessNotePerform(NMIDINoteParams& note, char)
{
    if ((note.flags & kGeneratedFlag) != 0 || note.key < 0)
        return;
    bool const on = note.noteOn && note.velocity > 0.0;
    int found = -1;
    for (int i = 0; i < heldCount; ++i)
        if (held[i].key == note.key && held[i].channel == note.channel)
            found = i;
    if (on)
    {
        // A repeated key on the same channel keeps its first velocity, and a full list drops the
        // new note.
        if (found >= 0 || heldCount >= kMaxHeld)
            return;
        // Ascending order of keys; the pattern is the sorted chord.
        int at = heldCount;
        // Shifts higher keys up to open a gap: 60, 67 plus 64 becomes 60, 64, 67. Equal keys on
        // different channels stay in arrival order.
        while (at > 0 && held[at - 1].key > note.key)
        {
            held[at] = held[at - 1];
            --at;
        }
        held[at] = NHeld{note.key, note.channel, note.velocity};
        ++heldCount;
    }
    else if (found >= 0)
    {
        for (int i = found + 1; i < heldCount; ++i)
            held[i - 1] = held[i];
        --heldCount;
    }
}

void NAudioPlugin::NArp::ProcessStop(int, double)
{
    // The sounding note is not released here; the next Process call with a positive count finds
    // the list empty and sends its note-off.
    heldCount = 0;
}

void NAudioPlugin::NArp::Process(int count)
{
    if (count <= 0)
        return;
    double const rate = owner->processingSampleRate > 0.0 ? owner->processingSampleRate : owner->sampleRate;
    auto send = [&](int offset, int key, uint8_t channel, bool on, double velocity) {
        NMIDINoteParams note;
        note.offset = offset;
        note.channel = channel;
        note.key = int8_t(key);
        note.noteOn = on;
        note.velocity = velocity;
        note.flags = kGeneratedFlag;
        owner->ProcessNotePerformForward(note, 0);
        if ((owner->featureFlags & NPluginFeatureFlags::MIDIOutput) != 0)
        {
            uint8_t const bytes[4] = {uint8_t((on ? 0x90 : 0x80) | (channel & 15)), uint8_t(key & 127),
                                      uint8_t(on ? std::lround(velocity * 127.0) : 0), 0};
            // Offsets of the host's block: the sub-block starts at scheduleOrigin.
            owner->GenerateMIDIEvent(offset + int(owner->scheduleOrigin), bytes);
        }
    };
    if (!enabled || *step.value.value <= 0 || heldCount == 0)
    {
        if (soundingKey >= 0)
            send(0, soundingKey, soundingChannel, false, 0.0);
        soundingKey = -1;
        running = false;
        position = 0.0;
        patternStep = 0;
        return;
    }
    double const stepSamples = GetStepSamples(GetTempo(), rate);
    // Written as a negation so that NaN is refused as well.
    if (!(stepSamples >= 1.0))
        return;
    int offset = 0;
    if (!running)
    {
        // The first held note starts the pattern at once.
        running = true;
        // A step that already counts as elapsed makes the loop below play at offset 0.
        position = stepSamples;
        patternStep = 0;
    }
    while (offset < count)
    {
        if (position >= stepSamples)
        {
            // Subtracting keeps the fraction: at 44100 Hz and 120 bpm a sixteenth is 5512.5
            // samples, so steps alternate between 5513 and 5512 without drifting.
            position -= stepSamples;
            // The release goes out before the new note at the same offset; with one held key the
            // reverse order would end the note just started.
            if (soundingKey >= 0)
                send(offset, soundingKey, soundingChannel, false, 0.0);
            // Also catches a chord that shrank since the last step, keeping the index inside the
            // held notes.
            if (patternStep >= heldCount)
                patternStep = 0;
            if (patternStep == 0 && owner->modulators != nullptr)
                owner->modulators->RestartOnPattern();
            NHeld const& h = held[patternStep];
            send(offset, h.key, h.channel, true, h.velocity);
            soundingKey = h.key;
            soundingChannel = h.channel;
            ++patternStep;
        }
        // Samples until the next step, whole samples.
        double const left = stepSamples - position;
        // Jumps to the next step or the block end, whichever is nearer.
        int const run = int(std::ceil(left)) < count - offset ? int(std::ceil(left)) : count - offset;
        int const advance = run < 1 ? 1 : run;
        position += advance;
        offset += advance;
    }
}

void NAudioPlugin::NArp::Store(NXmlStore& store)
{
    tempo.StoreValue(store, "Tempo", kTempoMin);
    step.StoreValue(store, "Step", 1);
}
