/*
 * Turns VST3 events and normalised parameter values into four-byte MIDI records and back, keeping
 * nothing between calls. A controller arrives as a parameter id built by MIDIControllerParameter,
 * and PseudoParameterToMIDI takes that id apart again, so both rest on one layout of 130 ids per
 * channel. EventToMIDI handles the other input, MIDIToEvent the output.
 */
#include "hosts/vst3/NVST3Conversions.h"

#include <cmath>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace NVST3Conversions
{

namespace
{

// The negated test also sends NaN to 0, so the cast never sees it. A value of 0.5 gives rint(63.5)
// = 64.
unsigned char Byte7(double value) noexcept
{
    if (!(value > 0.0))
        return 0;
    double const scaled = std::rint(value * 127.0);
    return static_cast<unsigned char>(scaled > 127.0 ? 127 : scaled);
}

float Velocity(unsigned char byte) noexcept
{
    return static_cast<float>(static_cast<signed char>(byte)) * (1.0f / 127.0f);
}

} // namespace

int ProgramFromValue(double value) noexcept
{
    if (!(value > 0.0))
        return 0;
    double const program = std::floor(value * 128.0);
    // 1.0 gives 128, one past the last program, and is held at 127.
    return program > 127.0 ? 127 : static_cast<int>(program);
}

bool PseudoParameterToMIDI(ParamID id, double value, unsigned char bytes[4]) noexcept
{
    if (id < kFirstMIDIParameter || id == kProgramChangeParameter || id == kBypassParameter)
        return false;
    // The test above keeps this unsigned subtraction from wrapping. Id 10259 gives t = 259, so
    // channel 1 and controller 129, the pitch bend.
    uint32_t const t = id - kFirstMIDIParameter;
    uint32_t const channel = t / kControllersPerChannel;
    uint32_t const controller = t % kControllersPerChannel;
    if (channel > 15)
        return false;
    if (!(value >= 0.0))
        value = 0.0;
    if (value > 1.0)
        value = 1.0;
    bytes[3] = 1;
    if (controller == kAfterTouch)
    {
        bytes[0] = static_cast<unsigned char>(0xD0 | channel);
        bytes[1] = Byte7(value);
        bytes[2] = 0;
    }
    else if (controller == kPitchBend)
    {
        // 14 bits, low seven first: 0.5 gives rint(8191.5) = 8192, sent as 0 and 64, the MIDI
        // centre.
        int const n = static_cast<int>(std::rint(value * 16383.0));
        bytes[0] = static_cast<unsigned char>(0xE0 | channel);
        bytes[1] = static_cast<unsigned char>(n & 127);
        bytes[2] = static_cast<unsigned char>((n >> 7) & 127);
    }
    else
    {
        bytes[0] = static_cast<unsigned char>(0xB0 | channel);
        bytes[1] = static_cast<unsigned char>(controller);
        bytes[2] = Byte7(value);
    }
    return true;
}

ParamID MIDIControllerParameter(int channel, int controller, bool channelZeroOnly) noexcept
{
    // The controller is not checked: 130 on channel 0 would give the id of controller 0 on channel
    // 1.
    if (channel < 0 || channel > 15 || channelZeroOnly)
        channel = 0;
    return kFirstMIDIParameter + static_cast<ParamID>(controller) +
           static_cast<ParamID>(channel) * kControllersPerChannel;
}

double RoundedBarStart(double bar, int32_t denominator, bool signatureValid) noexcept
{
    // A denominator of 8 gives q = 2, so a bar start of 3.3 becomes rint(6.6) / 2 = 3.5; a
    // denominator of 2 divides to 0 and is raised to 1.
    int32_t q = (signatureValid && denominator > 0 ? denominator : 4) / 4;
    if (q < 1)
        q = 1;
    return std::rint(bar * q) / q;
}

bool EventToMIDI(Event const& e, unsigned char bytes[4]) noexcept
{
    bytes[3] = 1;
    switch (e.type)
    {
    case Event::kNoteOnEvent:
        // MIDI reads a note-on of velocity 0 as a note-off, so it is sent as one outright.
        bytes[0] = static_cast<unsigned char>((e.noteOn.velocity == 0.0f ? 0x80 : 0x90) | (e.noteOn.channel & 15));
        bytes[1] = static_cast<unsigned char>(e.noteOn.pitch & 127);
        bytes[2] = Byte7(e.noteOn.velocity);
        return true;
    case Event::kNoteOffEvent:
        bytes[0] = static_cast<unsigned char>(0x80 | (e.noteOff.channel & 15));
        bytes[1] = static_cast<unsigned char>(e.noteOff.pitch & 127);
        bytes[2] = Byte7(e.noteOff.velocity);
        return true;
    case Event::kPolyPressureEvent:
        bytes[0] = static_cast<unsigned char>(0xA0 | (e.polyPressure.channel & 15));
        bytes[1] = static_cast<unsigned char>(e.polyPressure.pitch & 127);
        bytes[2] = Byte7(e.polyPressure.pressure);
        return true;
    case Event::kDataEvent:
    {
        if (e.data.bytes == nullptr || e.data.size == 0)
            return false;
        uint32_t const n = e.data.size < 4 ? e.data.size : 4;
        for (uint32_t i = 0; i < 4; ++i)
            bytes[i] = i < n ? e.data.bytes[i] : 0;
        return true;
    }
    default:
        return false;
    }
}

Event MIDIToEvent(int sampleOffset, unsigned char const bytes[4], uint8_t const* storage) noexcept
{
    Event e{};
    e.busIndex = 0;
    e.sampleOffset = sampleOffset;
    e.ppqPosition = 0;
    e.flags = 0;
    int16 const channel = static_cast<int16>(bytes[0] & 15);
    switch (bytes[0] & 0xF0)
    {
    case 0x80:
        e.type = Event::kNoteOffEvent;
        // The -1 is VST3's mark for no note id, since these bytes carry none.
        e.noteOff = {channel, static_cast<int16>(bytes[1]), Velocity(bytes[2]), -1, 0.0f};
        break;
    case 0x90:
        e.type = Event::kNoteOnEvent;
        e.noteOn = {channel, static_cast<int16>(bytes[1]), 0.0f, Velocity(bytes[2]), 0, -1};
        break;
    case 0xB0:
        e.type = Event::kLegacyMIDICCOutEvent;
        e.midiCCOut = {static_cast<uint8>(bytes[1]), static_cast<int8>(channel), static_cast<int8>(bytes[2] & 127),
                       static_cast<int8>(bytes[3] & 127)};
        break;
    case 0xE0:
        e.type = Event::kLegacyMIDICCOutEvent;
        e.midiCCOut = {static_cast<uint8>(kPitchBend), static_cast<int8>(channel), static_cast<int8>(bytes[1] & 127),
                       static_cast<int8>(bytes[2] & 127)};
        break;
    default:
        e.type = Event::kDataEvent;
        e.data.size = 4;
        e.data.type = DataEvent::kMidiSysEx;
        // Only the pointer is stored, so the caller must have put the four bytes in storage
        // itself. Poly pressure, program change and channel pressure end up here too.
        e.data.bytes = storage;
        break;
    }
    return e;
}

} // namespace NVST3Conversions
