#pragma once

#include <cstdint>

#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterInt.h"
#include "params/values/NValueOffT.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueTempo.h"
#include "plugin/core/NAudioPlugin.h"

// The arpeggiator: plays the held notes in ascending order, one per step,
// on steps locked to the song position (or to its own clock when the host
// is stopped). Its tempo follows the host while "Tempo" is Off. Held notes
// come down the MIDI tree; the notes it plays go on to the plug-in's other
// children with ProcessNotePerformForward and, with the MIDI-output
// feature bit, out to the host.
//
// Threads: Process and the MIDI handlers on the audio thread (no
// allocation, no lock); Store and the parameters on the main thread.
class NAudioPlugin::NArp : public NMIDIProcessorBase
{
public:
    using NTempoValue = NValueScalePowerT<NValueMinOffT<NValueTempo>, 4>;

    explicit NArp(NAudioPlugin& owner);

    // Registers "Tempo" and "Step" with the owner under section "Arp".
    void AddParameters();
    // Advances by count samples at the owner's processing rate; plays and
    // releases notes at the step boundaries inside the block.
    void Process(int count);
    // Back to the first step with nothing sounding (voices destroyed, stop).
    void Reset() noexcept;
    // "Tempo" and "Step" through the integer and double value stores.
    void Store(NXmlStore& store);

    // Takes held notes; forwards nothing itself (the plug-in forwards).
    void ProcessNotePerform(NMIDINoteParams& note, char origin) override;
    void ProcessStop(int offset, double time) override;

    // Tempo in bpm the steps use now: the parameter's, or the host's while
    // the parameter is Off (120 when the host gives none).
    double GetTempo() const;
    // Samples per step at the given tempo and rate.
    double GetStepSamples(double tempo, double rate) const;

    NAudioPlugin* owner;
    NParameterDoubleT<NTempoValue> tempo;
    // Step length in sixteenths: 1 (1/16) .. 16 (a whole note).
    NParameterIntT<NValueNumber<int, int, 1, 0>> step;
    bool enabled = true;

    // Ordered held notes of all channels (key, channel, velocity).
    struct NHeld
    {
        int8_t key;
        uint8_t channel;
        double velocity;
    };
    static constexpr int kMaxHeld = 128;
    NHeld held[kMaxHeld] = {};
    int32_t heldCount = 0;
    // Position in samples within the current step, and the pattern step.
    double position = 0.0;
    int32_t patternStep = 0;
    // The sounding note (-1 none).
    int32_t soundingKey = -1;
    uint8_t soundingChannel = 0;
    bool running = false;
};
