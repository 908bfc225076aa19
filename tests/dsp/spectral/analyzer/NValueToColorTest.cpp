/*
 * Checks a five-stop colour map from three sides: the colour looked up for a value, equality, and
 * saving to and loading from XML attributes. Lookups are compared with hand-picked results and
 * with a Python script that computes a whole sweep independently. Colours are mostly compared as
 * hex text, so a failure prints readable digits. The default map and one custom map supply the
 * stops for these tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "base/core/NVariant.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/spectral/analyzer/NValueToColor.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using Map = NValueToColor<5>;

std::string Text(NColor c)
{
    return Narrow(c.GetString());
}

// Takes plain ints so tables need no casts; values outside 0 to 255 would wrap.
NColor Rgba(int r, int g, int b, int a)
{
    return NColor(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
}

// Every stop here differs from the default one, and channels both rise and fall between
// neighbours, so leftover defaults or a one-way blend would show.
Map Custom()
{
    Map m;
    m.stops[0] = Rgba(1, 2, 3, 4);
    m.stops[1] = Rgba(250, 0, 17, 128);
    m.stops[2] = Rgba(0, 255, 0, 255);
    m.stops[3] = Rgba(9, 99, 199, 0);
    m.stops[4] = Rgba(200, 100, 50, 25);
    return m;
}

TEST(NValueToColor, DefaultStops)
{
    const Map d = Map::Default();
    EXPECT_EQ(Text(d.stops[0]), "00000000");
    EXPECT_EQ(Text(d.stops[1]), "143C78FF");
    EXPECT_EQ(Text(d.stops[2]), "BE6E00FF");
    EXPECT_EQ(Text(d.stops[3]), "FFBE00FF");
    EXPECT_EQ(Text(d.stops[4]), "FFFFFFFF");
    EXPECT_TRUE(Map() == d);
}

TEST(NValueToColor, KnownValues)
{
    struct Case
    {
        double value;
        NColor colour;
    };
    // Stops lie 0.2 apart, so 0.4 lands on stop 2. From 0.8 upwards the last stop holds, while
    // negative values and NaN give stop 0.
    const Case cases[] = {
        {0.0, Rgba(0, 0, 0, 0)},
        {-3.0, Rgba(0, 0, 0, 0)},
        {NAN, Rgba(0, 0, 0, 0)},
        {0.2, Rgba(20, 60, 120, 255)},
        {0.4, Rgba(190, 110, 0, 255)},
        {0.6, Rgba(255, 190, 0, 255)},
        {0.8, Rgba(255, 255, 255, 255)},
        {0.95, Rgba(255, 255, 255, 255)},
        {1.0, Rgba(255, 255, 255, 255)},
        {7.0, Rgba(255, 255, 255, 255)},
        {INFINITY, Rgba(255, 255, 255, 255)},
        // Half way to stop 1: f = 128, (128 · stop 1 + 127 · stop 0) >> 8.
        {0.1, Rgba(10, 30, 60, 127)},
    };
    const Map d = Map::Default();
    for (Case const& c : cases)
        EXPECT_EQ(Text(d.GetColor(c.value)), Text(c.colour)) << c.value;
}

// Every value of a sweep against the lookup written in Python from its description.
TEST(NValueToColor, BlendsBetweenStopsAsPythonComputes)
{
    const Map m = Custom();
    std::string stops;
    for (NColor const& c : m.stops)
        stops += std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
                 std::to_string(c.a) + " ";
    // Worked example: 0.3 gives d = 1.5, k = 1, f = 128, so red is (128 · 0 + 127 · 250) >> 8 =
    // 124. The f == 255 branch matters because 255 · 255 >> 8 is 254, which would miss the exact
    // stop.
    const tooltest::ToolResult py = tooltest::RunPython(R"(
import sys, math
stops = [tuple(int(x) for x in s.split(',')) for s in sys.argv[1].split()]
out = []
for i in range(-20, 1101):
    v = i / 1000.0
    d = min(max(5.0 * v, 0.0), 4.0)
    k = min(int(math.floor(d)), 3)
    f = int(math.floor((d - k) * 255.0 + 0.5))
    if f == 255:
        c = stops[k + 1]
    elif f == 0:
        c = stops[k]
    else:
        c = tuple((f * stops[k + 1][j] + (255 - f) * stops[k][j]) >> 8 for j in range(4))
    out.append('%02X%02X%02X%02X' % c)
print(' '.join(out))
)",
                                                        {stops});
    ASSERT_EQ(py.status, 0) << py.output;
    std::istringstream in(py.output);
    // Must cover the same range as the script, whose end of 1101 is exclusive. If the output runs
    // short, want stays empty and the comparison fails.
    for (int i = -20; i <= 1100; ++i)
    {
        std::string want;
        in >> want;
        ASSERT_EQ(Text(m.GetColor(i / 1000.0)), want) << "value " << i / 1000.0;
    }
}

TEST(NValueToColor, EqualityComparesEveryChannelOfEveryStop)
{
    const Map d = Map::Default();
    EXPECT_TRUE(d == Map::Default());
    for (int k = 0; k < 5; ++k)
        for (int channel = 0; channel < 4; ++channel)
        {
            Map m = d;
            // Indexing from r relies on the four channels being adjacent bytes with r first.
            uint8_t* bytes = &m.stops[k].r;
            // Flipping the lowest bit changes any byte by exactly one, the smallest difference
            // equality has to notice.
            bytes[channel] = uint8_t(bytes[channel] ^ 1);
            EXPECT_FALSE(m == d) << "stop " << k << " channel " << channel;
        }
}

TEST(NValueToColor, StoreRoundTrip)
{
    Map m = Custom();
    NXmlItem item;
    {
        NXmlStore store(&item, NXmlStore::kStoring);
        m.Store(store);
    }
    const char* const expected[] = {"01020304", "FA001180", "00FF00FF", "0963C700", "C8643219"};
    for (int k = 0; k < 5; ++k)
    {
        // Builds the keys Color0 to Color4. The "missing" fallback below makes an unwritten key
        // fail visibly.
        NStringT<60> key("Color");
        key << NVariant(static_cast<long long>(k)).GetString();
        EXPECT_EQ(Narrow(item.GetAttribute(NStringAndHashT<24>(key), NStringT<60>("missing"))), expected[k]) << k;
    }
    // The default map writes every key too.
    NXmlItem defaults;
    {
        NXmlStore store(&defaults, NXmlStore::kStoring);
        Map d;
        d.Store(store);
    }
    EXPECT_EQ(Narrow(defaults.GetAttribute(NStringAndHashT<24>("Color0"), NStringT<60>("missing"))), "00000000");
    // Starts with the default stops, all unlike the custom ones, so equality proves that each stop
    // was loaded.
    Map loaded;
    {
        NXmlStore store(&item, 0);
        loaded.Store(store);
    }
    EXPECT_TRUE(loaded == m);
}

TEST(NValueToColor, MissingKeysLeaveTheirStops)
{
    NXmlItem item;
    item.SetAttribute(NStringAndHashT<24>("Color2"), NVariant("11223344"));
    // Six digits are an opaque colour.
    item.SetAttribute(NStringAndHashT<24>("Color4"), NVariant("a0b0c0"));
    // Starting from custom stops shows that an absent key keeps the current colour instead of
    // resetting it to the default.
    Map m = Custom();
    {
        NXmlStore store(&item, 0);
        m.Store(store);
    }
    const Map c = Custom();
    EXPECT_EQ(Text(m.stops[0]), Text(c.stops[0]));
    EXPECT_EQ(Text(m.stops[1]), Text(c.stops[1]));
    EXPECT_EQ(Text(m.stops[2]), "11223344");
    EXPECT_EQ(Text(m.stops[3]), Text(c.stops[3]));
    EXPECT_EQ(Text(m.stops[4]), "A0B0C0FF");
}
} // namespace
