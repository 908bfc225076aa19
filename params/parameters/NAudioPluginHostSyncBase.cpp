/*
 * Converts host tempo and song position into generator phase and cycle length, a whole note
 * lasting 240 / tempo seconds.
 */
#include "params/parameters/NAudioPluginHostSyncBase.h"

#include <cmath>

void NAudioPluginHostSyncBase::Process(NMIDIState const& state, double& phase, double& increment, double sampleRate)
{
    if (!IsEnabled() || state.tempo < 0.0)
        return;
    increment = noteFactor * state.tempo / (sampleRate * 240.0);
    if ((state.transportFlags & NMIDIState::kPositionValid) != 0 && state.songPosition >= 0.0)
        phase = GetPhase() + noteFactor * state.songPosition * 0.25;
}

int NAudioPluginHostSyncBase::ProcessNoPhase(NMIDIState const& state, double sampleRate) const
{
    if (!IsEnabled() || state.tempo < 0.0)
        return 0;
    // With note factor 4, tempo 120 and 48000 samples per second, this is 480 and the length 24000
    // samples.
    double const cycles = noteFactor * state.tempo;
    if (!(cycles > 0.0))
        return 0;
    double const length = sampleRate * 240.0 / cycles;
    return length < 2147483647.0 ? int(length) : 2147483647;
}
