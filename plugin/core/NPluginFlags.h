#pragma once

#include <cstdint>

// The plug-in's flag words in one place. Nothing stored in documents or host
// chunks depends on these positions; callers use the names, never numbers.
//
// Change flags (NPlugin::parameterChangeFlags, atomic 32 bits; any thread):
//   bit 0   Basic           runs embedded in a host plug-in: no macro controls,
//                           modulators, MIDI controllers, arpeggiator, parameter
//                           lock or "Version" of its own
//   bit 5   BandCopy20      copied from band 0 by the multiband base
//   bit 10  AnyChange       a change is pending: the next block (or voice
//                           pass) clears it and calls AnyChangeNotify once
//   bit 11  BandCopy800     copied from band 0 by the multiband base
//
// Mark flags (NAudioPlugin::markFlags, 16 bits; main thread):
//   bit 0   Primary         cleared on band plug-ins after preparation
//   bit 7   SubPlugin       set by the owner's PrepareSubPlugin
//
// Feature word (NAudioPlugin::featureFlags, 64 bits; main thread):
//   bit 1   MIDIInput       takes MIDI input
//   bit 2   MIDIOutput      sends MIDI (set with an arpeggiator)
//   bit 3   PhaseSyncPlain  "SynchronizePhase" is not an advanced setting
//   bit 22  BandMember      set on band and master plug-ins
//   bit 24  StandAloneMeters cleared on band and master plug-ins
//   bit 40  ExtendedMultiParameterAutomation (on by default)
//   bit 41  MultiParameterSameRowDefault (left clear here)
//   bit 49  Multiband       the multiband base sets it on itself
//
// Two meanings were given the same bit 7 of the feature word elsewhere (the
// per-voice mode and the extended modulation rate). Each is a named member of
// NAudioPlugin instead (perVoiceMode, extendedRate), as are the other
// switches a sub-plug-in inherits (modulationEnabled, noDefaultSaturation,
// wideRange, extendedControls, compatibilityA, compatibilityB).
struct NPluginChangeFlags
{
    enum : uint32_t
    {
        Basic = 1u << 0,
        BandCopy20 = 1u << 5,
        AnyChange = 1u << 10,
        BandCopy800 = 1u << 11,
    };
};

struct NPluginMarkFlags
{
    enum : uint16_t
    {
        Primary = 1u << 0,
        SubPlugin = 1u << 7,
    };
};

struct NPluginFeatureFlags
{
    enum : uint64_t
    {
        MIDIInput = 1ull << 1,
        MIDIOutput = 1ull << 2,
        PhaseSyncPlain = 1ull << 3,
        BandMember = 1ull << 22,
        StandAloneMeters = 1ull << 24,
        ExtendedMultiParameterAutomation = 1ull << 40,
        MultiParameterSameRowDefault = 1ull << 41,
        Multiband = 1ull << 49,

        Defaults = ExtendedMultiParameterAutomation | StandAloneMeters,
    };
};
