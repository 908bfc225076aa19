/*
 * Checks how a host's tempo and position become an oscillator step and phase, without the
 * parameters of the full sync class. QuarterSync fixes the note rate and the phase offset, so
 * Process and ProcessNoPhase depend only on the transport state and the sample rate.
 */
#include <gtest/gtest.h>

#include "plugin/core/NAudioPluginHostSync.h"

namespace
{

// Quarter notes (4 cycles per whole note) with a phase offset of a quarter cycle.
class QuarterSync : public NAudioPluginHostSyncBase
{
public:
    QuarterSync()
    {
        noteFactor = 4.0;
        *enabled.state = true;
    }
    // Left empty so that the note rate set in the constructor stays in force.
    void Update() override {}
    double GetPhase() override { return 0.25; }
};

TEST(NAudioPluginHostSyncStep, TempoAndPositionGiveStepAndPhase)
{
    uint32_t const kRolling = NMIDIState::kPositionValid | NMIDIState::kPlaying;
    struct Case
    {
        char const* name;
        bool on;
        double tempo;
        double position;
        uint32_t flags;
        double phase;
        double increment;
    };
    Case const cases[] = {
        {"120 bpm quarter notes at 48 kHz", true, 120.0, 10.0, kRolling, 10.25, 1.0 / 24000.0},
        {"no valid position: only the step", true, 120.0, 10.0, NMIDIState::kPlaying, 0.7, 1.0 / 24000.0},
        // A stopped transport's position once froze the phase there, block after block.
        {"stopped transport: only the step", true, 120.0, 10.0, NMIDIState::kPositionValid, 0.7, 1.0 / 24000.0},
        {"negative position", true, 120.0, -1.0, kRolling, 0.7, 1.0 / 24000.0},
        {"no tempo from the host", true, -1.0, 10.0, kRolling, 0.7, 0.5},
        {"sync off", false, 120.0, 10.0, kRolling, 0.7, 0.5},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        QuarterSync sync;
        *sync.enabled.state = c.on;
        NMIDIState state;
        state.tempo = c.tempo;
        state.songPosition = c.position;
        state.transportFlags = c.flags;
        // Start values that no computed result equals, so a case that must leave one alone shows
        // it. At 120 bpm a whole note lasts 2 s, so 4 cycles per whole note make 2 per second and
        // a step of 2 / 48000; beat 10 plus the 0.25 offset gives 10.25, not wrapped.
        double phase = 0.7;
        double increment = 0.5;
        sync.Process(state, phase, increment, 48000.0);
        EXPECT_DOUBLE_EQ(increment, c.increment);
        EXPECT_DOUBLE_EQ(phase, c.phase);
    }
    QuarterSync sync;
    NMIDIState state;
    state.tempo = 120.0;
    EXPECT_EQ(sync.ProcessNoPhase(state, 48000.0), 24000) << "two cycles a second";
    *sync.enabled.state = false;
    EXPECT_EQ(sync.ProcessNoPhase(state, 48000.0), 0);
}

} // namespace
