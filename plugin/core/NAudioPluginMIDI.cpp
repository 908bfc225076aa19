/*
 * Decodes raw MIDI channel messages into typed calls, and lets learnt controllers and notes move
 * parameters. ProcessSplit hands over queued events through ProcessMIDIEvent; DeliverMIDIEvent
 * splits the bytes and picks the handler. The overrides here add parameter automation or a
 * notification to what NMIDIProcessorBase does with the same event. Events the plug-in generates
 * go the other way, to the host interface.
 */
#include "base/locks/NRWLock.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NAudioPluginInterface.h"

void NAudioPlugin::ProcessProgramChange(int offset, double time, char channel, char program)
{
    NMIDIProcessorBase::ProcessProgramChange(offset, time, channel, program);
    // Channel in the low byte, program in the next: channel 2 with program 5 gives 0x0502. The
    // unsigned casts keep a negative char from spreading its sign over the upper bits.
    intptr_t const detail = intptr_t(uint8_t(channel)) | (intptr_t(uint8_t(program)) << 8);
    OnProgramChange.ExecuteImmediately(NOnNotifyParams(this, detail));
}

void NAudioPlugin::ProcessMIDIController(int offset, double time, char channel, char controller, double value)
{
    if (midiControllers != nullptr)
        midiControllers->ForEachLearnt(channel, controller,
                                       [&](int index) { ProcessHostAutomationRequest(offset, index, value); });
    NMIDIProcessorBase::ProcessMIDIController(offset, time, channel, controller, value);
}

void NAudioPlugin::ProcessNotePerformCore(NMIDINoteParams& note, char origin)
{
    // Releases are left out, so letting go of a key does not pull the parameter to zero.
    if (note.noteOn && note.velocity > 0.0 && midiControllers != nullptr)
        midiControllers->ForEachNoteController(
            note.key, [&](int index) { ProcessHostAutomationRequest(note.offset, index, note.velocity); });
    NMIDIProcessorBase::ProcessNotePerformCore(note, origin);
}

bool NAudioPlugin::DeliverMIDIEvent(int offset, uint8_t const bytes[4])
{
    // The block tried the tree lock shared and holds it: a tree edit, which
    // takes it exclusively, never runs meanwhile and delivery never waits.
    if ((bytes[0] & 0x80) == 0 || (bytes[0] & 0xF0) == 0xF0)
        return false;
    // The high four bits are the message, the low four the channel from zero: 0x93 is a note-on
    // for channel 3.
    uint8_t const status = bytes[0] & 0xF0;
    char const channel = char(bytes[0] & 0x0F);
    double const time = midiState.songPosition;
    auto data = [&](int i) { return int(bytes[i] & 0x7F); };
    switch (status)
    {
    case 0x80:
    case 0x90:
    {
        NMIDINoteParams note;
        note.offset = offset;
        note.time = time;
        note.channel = uint8_t(channel);
        note.key = int8_t(data(1));
        // By the MIDI standard a note-on with velocity 0 is a release.
        note.noteOn = status == 0x90 && data(2) > 0;
        note.velocity = data(2) / 127.0;
        ProcessNotePerform(note, 0);
        break;
    }
    case 0xA0:
    case 0xD0:
    {
        NMIDINoteParams note;
        note.offset = offset;
        note.time = time;
        note.channel = uint8_t(channel);
        // Channel pressure (0xD0) has no key and carries its value in the first data byte; key -1
        // marks it as meant for the whole channel.
        note.key = status == 0xA0 ? int8_t(data(1)) : int8_t(-1);
        note.velocity = (status == 0xA0 ? data(2) : data(1)) / 127.0;
        ProcessAftertouch(note);
        break;
    }
    case 0xB0:
    {
        int const controller = data(1);
        double const value = data(2) / 127.0;
        // Controllers with a branch of their own do not reach ProcessMIDIController from here, so
        // learnt assignments to them are not triggered by this path. ProcessStop takes no channel.
        if (controller == 64)
            ProcessSustain(offset, time, channel, char(controller), value);
        else if (controller == 66)
            ProcessSostenuto(offset, time, channel, char(controller), value);
        else if (controller == 120 || controller == 123)
            ProcessStop(offset, time);
        else if (controller == 7)
            ProcessVolume(offset, time, channel, value);
        else if (controller == 10)
            ProcessPanorama(offset, time, channel, value);
        else
            ProcessMIDIController(offset, time, channel, char(controller), value);
        break;
    }
    case 0xC0:
        ProcessProgramChange(offset, time, channel, char(data(1)));
        break;
    case 0xE0:
    {
        // Fourteen bits, low seven first, centred on 8192: bytes 0x00 0x40 give 0.0, two zero
        // bytes give -1.0, and the highest value, 16383, stays just under 1.0.
        int const raw = data(1) | (data(2) << 7);
        ProcessPitchBend(offset, time, channel, (raw - 8192) / 8192.0);
        break;
    }
    default:
        break;
    }
    return true;
}

void NAudioPlugin::GenerateMIDIEvent(int offset, uint8_t const bytes[4])
{
    // Without a host interface the event is dropped.
    if (hostInterface != nullptr)
        hostInterface->GenerateMIDIEvent(offset, bytes);
}

void NAudioPlugin::ProcessMIDIEvent(int offset, uint8_t const* bytes)
{
    // The result is ignored: system messages and stray data bytes are dropped here.
    DeliverMIDIEvent(offset, bytes);
}
