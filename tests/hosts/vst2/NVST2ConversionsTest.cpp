/*
 * Checks the conversions between VST2's host structures and the plug-in's own values, by calling
 * the free functions directly with no effect or host. One test feeds variants of one time record
 * through the transport conversion, one checks pin names and fixed-size text fields, and the last
 * checks which host buffer each plug-in channel reads. The tests share no state.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/core/NBuffer.h"
#include "hosts/vst2/NVST2Conversions.h"

using namespace Vst2;
using namespace NVST2Conversions;

TEST(NVST2ConversionsTest, TransportFromTheHostsTimeRecord)
{
    struct Case
    {
        char const* name;
        VstTimeInfo info;
        bool offline;
        double bar, tempo, beat;
        int64_t sample;
        int numerator;
        uint8_t flags;
    };
    VstTimeInfo base{};
    base.samplePos = 1000.5;
    base.ppqPos = 8.0;
    base.tempo = 120.0;
    // Lies off the beat on purpose. The 6/8 rows expect 2.5, the nearest multiple of 4/8 = 0.5,
    // while the row left at 4/4 expects 2.0, the nearest whole beat.
    base.barStartPos = 2.4;
    base.timeSigNumerator = 6;
    base.timeSigDenominator = 8;
    base.flags = kVstTempoValid | kVstPpqPosValid | kVstBarsValid | kVstTimeSigValid | kVstTransportPlaying;
    VstTimeInfo noSig = base;
    noSig.timeSigNumerator = 0;
    VstTimeInfo slow = base;
    slow.tempo = 1.0;
    // Used twice below: offline, zero positions come out as -1 and the transport plays although
    // the flag is cleared; online, the zeros and the stopped state are kept.
    VstTimeInfo start = base;
    start.samplePos = 0;
    start.ppqPos = 0;
    start.flags &= ~kVstTransportPlaying;
    Case const cases[] = {
        {"6/8 bar 2.4", base, false, 2.5, 120.0, 8.0, 1000, 6, 1},
        {"numerator 0 keeps 4/4", noSig, false, 2.0, 120.0, 8.0, 1000, 4, 1},
        {"tempo 1.0 is not taken", slow, false, 2.5, -1, 8.0, 1000, 6, 1},
        {"offline at 0: positions unset, playing", start, true, 2.5, 120.0, -1, -1, 6, 1},
        {"online at 0", start, false, 2.5, 120.0, 0.0, 0, 6, 0},
    };
    for (auto const& c : cases)
    {
        NTransport const t = TransportFromTimeInfo(&c.info, c.offline);
        EXPECT_DOUBLE_EQ(t.barStartPosition, c.bar) << c.name;
        EXPECT_DOUBLE_EQ(t.tempo, c.tempo) << c.name;
        EXPECT_DOUBLE_EQ(t.beatPosition, c.beat) << c.name;
        EXPECT_EQ(t.samplePosition, c.sample) << c.name;
        EXPECT_EQ(t.numerator, c.numerator) << c.name;
        EXPECT_EQ(t.flags, c.flags) << c.name;
    }
    // Without a record the defaults remain: tempo -1 for unknown and a denominator of 4.
    NTransport const none = TransportFromTimeInfo(nullptr, false);
    EXPECT_EQ(none.tempo, -1);
    EXPECT_EQ(none.denominator, 4);
}

TEST(NVST2ConversionsTest, PinNamesAndTexts)
{
    auto utf8 = [](NStringT<60> const& s) {
        NBuffer b = s.GetUTF8(0);
        return std::string(reinterpret_cast<char const*>(b.data), size_t(b.size));
    };
    EXPECT_EQ(utf8(PinName("Input", 1)), "Input 1");
    EXPECT_EQ(utf8(PinName("Bus 2", 2)), "Bus 2 ch 2");
    char field[8];
    ToHostText("Feedback Amount", field, 8);
    EXPECT_STREQ(field, "Feedbac"); // cut to the field, terminated
    // The field still holds "Feedbac" here, so this passes only if a terminator is written for
    // empty text too.
    ToHostText("", field, 8);
    EXPECT_STREQ(field, "");
}

TEST(NVST2ConversionsTest, HostPinsMapOntoBuses)
{
    // Only the addresses are compared, so one sample each is enough.
    float a[1], b[1], c[1];
    float* host[3] = {a, b, c};
    float* mapped[6];
    // A mono host input with a stereo plug-in bus: both channels read it.
    MapChannels(host, 1, 1, 2, 1, mapped);
    EXPECT_EQ(mapped[0], a);
    EXPECT_EQ(mapped[1], a);
    // Main and side chain, the host gives only the main pins: side chain null.
    MapChannels(host, 2, 2, 2, 2, mapped);
    EXPECT_EQ(mapped[0], a);
    EXPECT_EQ(mapped[1], b);
    EXPECT_EQ(mapped[2], nullptr);
    EXPECT_EQ(mapped[3], nullptr);
    // Three pins for two stereo buses: the second repeats the last pin.
    MapChannels(host, 3, 2, 2, 2, mapped);
    // The second bus starts at the third pin, c. Its right channel would need a fourth, which the
    // host lacks, so c is used again.
    EXPECT_EQ(mapped[2], c);
    EXPECT_EQ(mapped[3], c);
}
