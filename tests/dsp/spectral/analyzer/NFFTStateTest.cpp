/*
 * Checks how a 1024-point float spectrum is kept as the raw value of an XML item. Save and Load
 * run the same Store method in opposite directions, and ValueBytes exposes the stored bytes so
 * that Python's struct and numpy can serve as an independent reference for the layout and the
 * resampling. The remaining tests cover stored values that cannot be used as they are: other
 * sizes, non-finite numbers and a value that is not a buffer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NVariant.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/spectral/analyzer/NFFTState.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using Spectrum = NFFTState<1024, float, -200>;
using Bytes = std::vector<unsigned char>;

// Point 0 equals the offset and the others lie above it, by less than 1.2, so records made with
// well separated offsets cannot be mistaken for each other.
Spectrum Ramp(float offset)
{
    Spectrum s;
    for (int i = 0; i < 1024; ++i)
        s[i] = offset + float(std::sin(0.01 * i)) * 0.37f + float(i) * 1e-3f;
    return s;
}

Bytes ValueBytes(NXmlItem& item)
{
    NMemoryStream stream;
    item.GetValue(stream, 0);
    Bytes b(size_t(stream.GetSize()));
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!b.empty())
        std::memcpy(b.data(), stream.GetData(), b.size());
    return b;
}

void Save(Spectrum& s, NXmlItem& item)
{
    NXmlStore store(&item, NXmlStore::kStoring);
    s.Store(store);
}

void Load(Spectrum& s, NXmlItem& item)
{
    NXmlStore store(&item, 0);
    s.Store(store);
}

// strtod skips the blanks and leaves end at p once no number follows, which ends the loop. Text
// that is not a number stops it early, so callers check the count before they index the result.
std::vector<double> Numbers(std::string const& text)
{
    std::vector<double> v;
    char const* p = text.c_str();
    char* end = nullptr;
    for (double x = std::strtod(p, &end); end != p; x = std::strtod(p, &end))
    {
        v.push_back(x);
        p = end;
    }
    return v;
}

TEST(NFFTState, SavesFourKilobytesOfLittleEndianFloatsThatPythonReads)
{
    Spectrum s = Ramp(-0.25f);
    // Edge values of the format: both zeros, a subnormal (1e-38 is below the smallest normal
    // float, about 1.18e-38) and a number just under the largest float.
    s[5] = 0.0f;
    s[6] = -0.0f;
    s[7] = 1e-38f;
    s[8] = 3.4e38f;
    NXmlItem item;
    Save(s, item);
    const Bytes b = ValueBytes(item);
    // 1024 floats of 4 bytes and nothing else: the value has no header or length field.
    ASSERT_EQ(b.size(), 4096u);
    const tooltest::ToolResult py =
        tooltest::RunPython("import sys, struct\n"
                            "d = sys.stdin.buffer.read()\n"
                            "assert len(d) == 4096, len(d)\n"
                            "print(' '.join(repr(v) for v in struct.unpack('<1024f', d)))\n",
                            {}, b);
    ASSERT_EQ(py.status, 0) << py.output;
    const std::vector<double> v = Numbers(py.output);
    ASSERT_EQ(v.size(), 1024u);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(float(v[size_t(i)]), s[i]) << i; // exact: a float32 read as a double prints exactly
}

TEST(NFFTState, LoadsWhatPythonPacks)
{
    const tooltest::ToolResult py = tooltest::RunPython(
        "import sys, struct\n"
        "sys.stdout.buffer.write(struct.pack('<1024f', *[(i - 300) / 64.0 for i in range(1024)]))\n");
    ASSERT_EQ(py.status, 0);
    ASSERT_EQ(py.output.size(), 4096u);
    NXmlItem item;
    item.SetValue(py.output.data(), 4096, 0);
    Spectrum s;
    Load(s, item);
    // Dividing small integers by 64 is exact in a float, so equality can be required without a
    // tolerance.
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(s[i], float(i - 300) / 64.0f) << i;
}

TEST(NFFTState, RoundTripIsByteIdentical)
{
    Spectrum s = Ramp(1.5f);
    NXmlItem a;
    Save(s, a);
    Spectrum t;
    Load(t, a);
    // Comparing bytes also tells 0.0 from -0.0, which == does not.
    EXPECT_EQ(std::memcmp(s.values, t.values, sizeof s.values), 0);
    NXmlItem b;
    Save(t, b);
    EXPECT_EQ(ValueBytes(a), ValueBytes(b));
}

// Every other size of at least one whole float is resampled linearly onto 1024 points
// (numpy's interp over the stored floats); shorter values and trailing bytes are never read.
TEST(NFFTState, OtherSizesAreResampledAndShortOnesIgnored)
{
    struct Case
    {
        char const* name;
        int bytes;
        bool unchanged;
    };
    const Case cases[] = {
        {"empty", 0, true},
        {"three bytes", 3, true},
        {"one float", 4, false},
        {"one float and three bytes", 7, false},
        {"512 floats stretched", 2048, false},
        {"513 floats", 2052, false},
        {"1023 floats", 4092, false},
        {"4097 bytes: 1024 floats and a stray byte", 4097, false},
        {"4099 bytes", 4099, false},
        {"1025 floats shrunk", 4100, false},
        {"2048 floats shrunk", 8192, false},
        {"5000 floats shrunk", 20003, false},
    };
    for (Case const& c : cases)
    {
        // Stored floats: a smooth curve with a few steps; the stray bytes are 0xFF so that
        // reading them would show.
        const int n = c.bytes / 4;
        std::vector<float> stored(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            stored[size_t(i)] = float(std::cos(0.003 * i) * 2.0 + (i % 97 == 0 ? 1.0 : 0.0));
        Bytes raw(size_t(c.bytes), 0xFF);
        for (int i = 0; i < n; ++i)
        {
            // Shifting the bit pattern out low byte first writes little-endian floats whatever the
            // byte order of the host.
            uint32_t u = 0;
            std::memcpy(&u, &stored[size_t(i)], 4);
            for (int k = 0; k < 4; ++k)
                raw[size_t(4 * i + k)] = uint8_t(u >> (8 * k));
        }
        NXmlItem item;
        item.SetValue(raw.data(), c.bytes, 0);
        // The stored curve stays between -2 and 3 while this ramp starts at 9, so any point the
        // load failed to write stands out.
        Spectrum s = Ramp(9.0f);
        const Spectrum before = s;
        Load(s, item);
        // With 0 or 3 bytes n is 0; leaving here also keeps the code below from reading a first or
        // last float that does not exist.
        if (c.unchanged)
        {
            EXPECT_EQ(std::memcmp(s.values, before.values, sizeof s.values), 0) << c.name;
            continue;
        }
        Bytes floats(raw.begin(), raw.begin() + 4 * n);
        // Point i reads position i * (n - 1) / 1023. With 512 floats, point 1 falls at 511 / 1023,
        // about 0.4995, nearly midway between the first two; with 1024 floats the positions are
        // whole and the values pass through. A single float has no neighbour and fills the record.
        const tooltest::ToolResult py = tooltest::RunPython(
            "import sys, numpy as np\n"
            "a = np.frombuffer(sys.stdin.buffer.read(), dtype='<f4').astype(np.float64)\n"
            "n = len(a)\n"
            "r = np.full(1024, a[0]) if n == 1 else np.interp(np.arange(1024) * (n - 1) / 1023.0, np.arange(n), a)\n"
            "print(' '.join(repr(float(v)) for v in r))\n",
            {}, floats);
        ASSERT_EQ(py.status, 0) << c.name << py.output;
        const std::vector<double> want = Numbers(py.output);
        ASSERT_EQ(want.size(), 1024u) << c.name;
        for (int i = 0; i < 1024; ++i)
            ASSERT_NEAR(s[i], want[size_t(i)], 1e-5) << c.name << " point " << i;
        // Both ends fall exactly on a stored float, at positions 0 and n - 1, so they must match
        // without rounding.
        EXPECT_EQ(s[0], stored[0]) << c.name;
        EXPECT_EQ(s[1023], stored[size_t(n - 1)]) << c.name;
    }
}

TEST(NFFTState, NonFiniteStoredValuesLoadAsZero)
{
    Spectrum s = Ramp(0.5f);
    s[3] = NAN;
    s[4] = INFINITY;
    s[5] = -INFINITY;
    NXmlItem item;
    Save(s, item);
    Spectrum t;
    Load(t, item);
    EXPECT_EQ(t[3], 0.0f);
    EXPECT_EQ(t[4], 0.0f);
    EXPECT_EQ(t[5], 0.0f);
    // The neighbour keeps its value: the replacement works point by point and does not reject the
    // whole record.
    EXPECT_EQ(t[6], s[6]);
}

// A value that holds no bytes fails with the variant's message and changes nothing.
TEST(NFFTState, ANonBufferValueFailsCleanly)
{
    NXmlItem item;
    item.value = NVariant(int32_t(5));
    Spectrum s = Ramp(2.0f);
    const Spectrum before = s;
    tooltest::ExpectError([&] { Load(s, item); }, "Not a buffer variant.", 0);
    // The error has to be raised before the first point is written, or the record would be left
    // half loaded.
    EXPECT_EQ(std::memcmp(s.values, before.values, sizeof s.values), 0);
}

TEST(NFFTState, ClearGivesZeros)
{
    Spectrum s = Ramp(1.0f);
    s.Clear();
    for (float v : s.values)
        ASSERT_EQ(v, 0.0f);
}
} // namespace
