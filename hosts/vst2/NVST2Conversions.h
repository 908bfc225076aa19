#pragma once

#include <cstdint>

#include "base/strings/NString.h"
#include "platform/layers/sdk/vst2/ZnVst2Types.h"
#include "plugin/core/NFaceServices.h"

// The VST2 face's translations, free of any state. Any thread; no allocation
// unless said.
namespace NVST2Conversions
{

// 8-bit text for a host field of `size` bytes (terminator included), as
// every face narrows it.
inline void ToHostText(NStringT<60> const& text, char* out, int size) noexcept
{
    NToHostText(text, out, size);
}

// The transport a block sees from the host's time record.
struct NTransport
{
    double tempo = -1;
    double beatPosition = -1;
    double barStartPosition = -1;
    int64_t samplePosition = -1;
    int32_t numerator = 4;
    int32_t denominator = 4;
    double loopStart = -1;
    double loopEnd = -1;
    uint8_t flags = 0; // bit 0 playing, bit 1 recording, bit 2 changed
};
NTransport TransportFromTimeInfo(Vst2::VstTimeInfo const* info, bool offline) noexcept;

// The pin names of a bus: its name, then " ch " when it ends in a digit or a
// blank otherwise, then the channel number from 1.
NStringT<60> PinName(NStringT<60> const& busName, int channel);

// Maps host pins onto the plug-in's bus-by-bus channel pointers: `buses`
// buses of `stride` pointers, `perBus` host channels each; a missing host
// channel leaves its bus null, a bus with fewer host pins repeats the last.
void MapChannels(float** host, int hostPins, int buses, int stride, int perBus, float** mapped) noexcept;

// The vendor version a host reads from a dotted product version ("1.8" gives
// 0x10800): major, minor and sub-version in the bytes from the third down,
// each field cut to 255; a field missing or not a number counts 0.
Vst2::VstInt32 VendorVersion(char const* version) noexcept;

} // namespace NVST2Conversions
