/*
 * Translates between the host's VST2 values and the plug-in's own: time info into a transport, bus
 * names into pin names, host channel pointers into per-bus slots, and a version text into one
 * integer. The functions keep no state between calls.
 */
#include "hosts/vst2/NVST2Conversions.h"

#include <cmath>

#include "base/strings/NStringFormatter.h"

using namespace Vst2;

namespace NVST2Conversions
{

NTransport TransportFromTimeInfo(VstTimeInfo const* info, bool offline) noexcept
{
    NTransport t;
    if (!info)
        return t;
    // Offline, a position that is not above zero counts as not given and the default stays. The
    // negated comparison also catches NaN.
    if (!(offline && !(info->samplePos > 1e-10)))
        t.samplePosition = static_cast<int64_t>(std::nearbyint(info->samplePos));
    if ((info->flags & kVstTempoValid) && info->tempo > 1.0)
        t.tempo = info->tempo;
    if ((info->flags & kVstPpqPosValid) && !(offline && !(info->ppqPos > 1e-10)))
        t.beatPosition = info->ppqPos;
    int32_t base = 4;
    if ((info->flags & kVstTimeSigValid) && info->timeSigNumerator != 0)
    {
        t.numerator = info->timeSigNumerator;
        t.denominator = info->timeSigDenominator;
        base = info->timeSigDenominator;
    }
    if (info->flags & kVstBarsValid)
    {
        // The bar start is snapped to the signature's grid. In x/8, q is 2 and 3.4999 becomes 7 /
        // 2 = 3.5; in x/2, base / 4 is 0, so q is raised to 1 to avoid dividing by zero.
        int32_t q = base / 4;
        if (q < 1)
            q = 1;
        t.barStartPosition = std::nearbyint(info->barStartPos * q) / q;
    }
    if (info->cycleEndPos - info->cycleStartPos > 1e-10)
    {
        t.loopStart = info->cycleStartPos;
        t.loopEnd = info->cycleEndPos;
    }
    // An offline render counts as playing even when the host does not say so.
    if (offline || (info->flags & kVstTransportPlaying))
        t.flags |= 1;
    if (info->flags & kVstTransportRecording)
        t.flags |= 2;
    if (info->flags & kVstTransportChanged)
        t.flags |= 4;
    return t;
}

NStringT<60> PinName(NStringT<60> const& busName, int channel)
{
    NStringT<60> name = busName;
    int const n = name.GetLength();
    // A bus name ending in a digit needs a separator: "Bus 2" gives "Bus 2 ch 1", not "Bus 2 1",
    // while "Input" gives "Input 1".
    bool const digit = n > 0 && name.GetCharacter(n - 1).value >= '0' && name.GetCharacter(n - 1).value <= '9';
    name << (digit ? " ch " : " ");
    return NStringT<60>(NStringT<60>::Format("{0}{1}").arg(name).arg(static_cast<long long>(channel)));
}

// Fills buses * stride slots, which mapped must have room for. When pins run out, the last one is
// repeated: 3 pins for two stereo buses give 0, 1 and 2, 2.
void MapChannels(float** host, int hostPins, int buses, int stride, int perBus, float** mapped) noexcept
{
    int k = 0;
    for (int b = 0; b < buses; ++b)
    {
        float** bus = mapped + b * stride;
        // A null first pin marks the whole bus as absent; its pins are still skipped, so later
        // buses keep their place.
        if (k >= hostPins || !host || !host[k])
        {
            for (int c = 0; c < stride; ++c)
                bus[c] = nullptr;
            k += perBus;
            continue;
        }
        int last = k;
        for (int c = 0; c < perBus && c < stride; ++c)
        {
            last = k + c < hostPins ? k + c : hostPins - 1;
            bus[c] = host[last];
        }
        // Slots beyond the bus's own channels share its last pin's buffer, so a mono bus with
        // stride 2 has the same pointer twice.
        for (int c = perBus; c < stride; ++c)
            bus[c] = host[last];
        k = last + 1;
    }
}

// Packs up to three fields into a byte each: "1.8" gives 65536 + 2048 = 67584. Missing fields, or
// a null text, count as 0.
VstInt32 VendorVersion(char const* version) noexcept
{
    VstInt32 fields[3] = {};
    for (int f = 0; f < 3 && version && *version; ++f)
    {
        for (; *version >= '0' && *version <= '9'; ++version)
        {
            VstInt32 const next = fields[f] * 10 + (*version - '0');
            // Clamping at 255 stops a large field from spilling into its neighbour and keeps long
            // digit runs from overflowing.
            fields[f] = next > 255 ? 255 : next;
        }
        if (*version != '.')
            break;
        ++version;
    }
    return (fields[0] << 16) | (fields[1] << 8) | fields[2];
}

} // namespace NVST2Conversions
