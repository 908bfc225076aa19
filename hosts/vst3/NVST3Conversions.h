#pragma once

#include <cstdint>

#include "platform/layers/sdk/vst3/ZnVst3Component.h"

// The VST3 face's translations between host records and the plug-in's MIDI
// bytes and transport, free of any state. Any thread; no allocation.
namespace NVST3Conversions
{

constexpr Steinberg::Vst::ParamID kFirstMIDIParameter = 10000;
constexpr Steinberg::Vst::ParamID kProgramChangeParameter = 32766;
constexpr Steinberg::Vst::ParamID kBypassParameter = 32767;
constexpr int32_t kControllersPerChannel = 130;

// Program number of a program-change value: floor(v * 128) in 0..127.
int ProgramFromValue(double value) noexcept;

// The MIDI event of a controller pseudo-parameter (10000 + controller +
// channel * 130): pressure (128), pitch bend (129) or a controller. The
// fourth byte is 1. False for ids outside the pseudo-parameters.
bool PseudoParameterToMIDI(Steinberg::Vst::ParamID id, double value, unsigned char bytes[4]) noexcept;

// The pseudo-parameter of a controller on a channel; with channelZeroOnly
// (a plug-in with input buses) every channel maps to channel 0.
Steinberg::Vst::ParamID MIDIControllerParameter(int channel, int controller, bool channelZeroOnly) noexcept;

// Bar start rounded to the grid of the time signature's denominator:
// q = max(1, denominator / 4), rint(bar * q) / q; 4 when the signature is invalid.
double RoundedBarStart(double barPositionMusic, int32_t denominator, bool signatureValid) noexcept;

// A host input event as MIDI bytes (fourth byte 1); false for events that
// carry no MIDI. A data event gives only the bytes it has (missing ones 0).
bool EventToMIDI(Steinberg::Vst::Event const& event, unsigned char bytes[4]) noexcept;

// The host output event of four MIDI bytes. Data events point into `storage`
// (four bytes that must outlive the event).
Steinberg::Vst::Event MIDIToEvent(int sampleOffset, unsigned char const bytes[4], uint8_t const* storage) noexcept;

} // namespace NVST3Conversions
