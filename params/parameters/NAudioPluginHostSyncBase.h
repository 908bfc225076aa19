#pragma once

#include <cstdint>

// The host's transport as one block sees it.
struct NMIDIState
{
    // Quarter notes per minute; negative when the host gives none.
    double tempo = -1.0;
    // Song position in quarter notes; negative when the host gives none.
    double songPosition = -1.0;
    // Bit 0: the position is valid.
    uint32_t transportFlags = 0;
    static constexpr uint32_t kPositionValid = 1u << 0;
};

// The tempo-sync side of a settings object: turns the chosen note value
// (a note factor in cycles per whole note, from the derived class's Update)
// into a phase increment per sample and, with a valid song position, into
// the absolute phase that keeps a generator locked to the song.
// Process and ProcessNoPhase run on the audio thread: no allocation, no lock.
class NAudioPluginHostSyncBase
{
public:
    NAudioPluginHostSyncBase() = default;
    NAudioPluginHostSyncBase(NAudioPluginHostSyncBase const&) = delete;
    NAudioPluginHostSyncBase& operator=(NAudioPluginHostSyncBase const&) = delete;
    virtual ~NAudioPluginHostSyncBase() = default;

    // Main thread: recomputes the note factor from the settings.
    virtual void Update() {}
    // The phase offset in cycles, 0..1.
    virtual double GetPhase() { return 0.0; }

    // With sync on and a tempo: increment = note factor * tempo / (rate * 240)
    // cycles per sample, and with a valid position phase = GetPhase() +
    // note factor * position / 4. Otherwise both stay as they are.
    void Process(NMIDIState const& state, double& phase, double& increment, double sampleRate);
    // The same setting as a cycle length in samples; 0 with sync off, without
    // a tempo or without a note factor.
    int ProcessNoPhase(NMIDIState const& state, double sampleRate) const;

    bool IsEnabled() const { return enabled != nullptr && *enabled != 0; }

    double noteFactor = -1.0;
    // The on/off value of the sync switch; points at its own storage unless
    // the owner binds it to its switch parameter.
    char enabledStorage = 0;
    char const* enabled = &enabledStorage;
};
