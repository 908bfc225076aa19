// The analyser's stored settings: what a default save writes, what loading gives for missing
// keys, the legacy keys and the limits on stored sizes, the comparison spectrum as bytes
// Python's struct reads, the colour map's place, values from untrusted items, and the
// prefilter curve those settings make.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "plugin/multiband/NSpectralAnalyzerAdvancedT.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using Analyzer = NSpectralAnalyzerAdvancedT<float, 1024>;
using Key = NStringAndHashT<24>;

// Attributes are looked up by a key that carries a hash with the name, whereas child items are
// found by the plain string.
Key K(char const* name)
{
    return Key(NStringT<60>(name));
}

// Store serves both directions, and the flag given to the NXmlStore decides which: kStoring writes
// the settings into the item, 0 reads them from it.
void Save(Analyzer& a, NXmlItem& item)
{
    NXmlStore store(&item, NXmlStore::kStoring);
    a.Store(store);
}

void Load(Analyzer& a, NXmlItem& item)
{
    NXmlStore store(&item, 0);
    a.Store(store);
}

// Names come in list order, so a comparison with an expected list checks the order of writing as
// well as the set of names.
std::vector<std::string> AttributeNames(NXmlItem const& item)
{
    std::vector<std::string> names;
    for (NAttribute const* at = item.attributes.first; at != nullptr; at = at->next)
        names.push_back(Narrow(at->name.GetString()));
    return names;
}

std::vector<std::string> ChildNames(NXmlItem const& item)
{
    std::vector<std::string> names;
    for (NXmlItem const* c = item.children.first; c != nullptr; c = c->next)
        names.push_back(Narrow(c->name));
    return names;
}

// GetAttribute takes no key: it returns the attribute that HasAttribute has just found. The lookup
// must therefore come first, and the item cannot be const.
std::string Text(NXmlItem& item, char const* key)
{
    return item.HasAttribute(K(key)) ? Narrow(item.GetAttribute().GetString()) : std::string("<missing>");
}

// Gives the item as text for failure messages. The length is passed along with the data, so the
// stream needs no terminator.
std::string Xml(NXmlItem const& item)
{
    NMemoryStream out;
    item.SaveXML(out, 0, 0);
    return std::string(reinterpret_cast<char const*>(out.GetData()), size_t(out.GetSize()));
}

// An item holding these attributes; a value given as text goes in as text.
struct Attribute
{
    char const* name;
    NVariant value;
};

void Fill(NXmlItem& item, std::vector<Attribute> const& attributes)
{
    for (Attribute const& at : attributes)
        item.SetAttribute(K(at.name), at.value);
}

bool SameColor(NColor a, NColor b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// ---- what a default save writes ----

TEST(SpectralAnalyzerSettings, SavingALoadedDefaultWritesOnlyTheAlwaysWrittenKeys)
{
    Analyzer a;
    // With neither the input nor the side-chain bit, loading turns the source into 0. This bit
    // keeps it at 3, the value for a missing key.
    a.options = Analyzer::kFeatureInput;
    NXmlItem empty;
    // Loading an empty item is not the same as a new object: the source goes from 1 to 3, the
    // smoothness from 0.05 to 0.01 and the rainbow from on to off. The save is compared with these
    // loaded values, so the load has to come first.
    Load(a, empty);
    NXmlItem saved;
    Save(a, saved);
    // These three keys are written even at their defaults; any other key here would mean that a
    // default is no longer left out.
    EXPECT_EQ(AttributeNames(saved), (std::vector<std::string>{"WindowType", "AxisColor", "GridColor"})) << Xml(saved);
    EXPECT_EQ(Text(saved, "WindowType"), "Hann");
    EXPECT_EQ(Text(saved, "AxisColor"), "00000000");
    EXPECT_EQ(Text(saved, "GridColor"), "00000000");
    EXPECT_EQ(ChildNames(saved), (std::vector<std::string>{"SmoothnessEnv", "Zoom", "Prefiltering"})) << Xml(saved);
}

// ---- missing keys, legacy keys and the limits of stored sizes ----

struct LoadCase
{
    char const* what;
    std::vector<Attribute> attributes;
    std::function<double(Analyzer const&)> field;
    // The value a new analyser holds, checked before loading.
    double construction;
    // The value expected after loading; it may differ from the construction value even when the
    // key is missing.
    double loaded;
};

TEST(SpectralAnalyzerSettings, LoadingSetsMissingValuesReadsLegacyKeysAndLimitsSizes)
{
    // A legacy size beats the newer power and becomes its base-2 logarithm, rounded down and then
    // limited. FFTSize 8192 gives 13 despite a stored 10, 12000 also gives 13 because it lies
    // between 8192 and 16384, and 1 gives 0, raised to 8. Transform powers stay in 8 to 15 and
    // overlap powers in 0 to 4, so Overlap 8 gives 3 and 1000 gives 9, cut to 4.
    std::vector<LoadCase> const cases = {
        {"no Source", {}, [](Analyzer const& a) { return a.source; }, 1, 3},
        {"no Smoothness", {}, [](Analyzer const& a) { return a.smoothness; }, 0.05, 0.01},
        {"no RainbowEnabled", {}, [](Analyzer const& a) { return a.rainbowEnabled ? 1 : 0; }, 1, 0},
        {"no Alpha: the default alpha", {}, [](Analyzer const& a) { return a.alpha; }, 0.75, 0.75},
        {"FFTSize 8192 over FFTSizePow 10",
         {{"FFTSize", NVariant(int32_t(8192))}, {"FFTSizePow", NVariant(int32_t(10))}},
         [](Analyzer const& a) { return a.fftSizePow; },
         12,
         13},
        {"FFTSize 1", {{"FFTSize", NVariant(int32_t(1))}}, [](Analyzer const& a) { return a.fftSizePow; }, 12, 8},
        {"FFTSize 12000",
         {{"FFTSize", NVariant(int32_t(12000))}},
         [](Analyzer const& a) { return a.fftSizePow; },
         12,
         13},
        {"FFTSize 2^30",
         {{"FFTSize", NVariant(int32_t(1) << 30)}},
         [](Analyzer const& a) { return a.fftSizePow; },
         12,
         15},
        {"FFTSizePow 30",
         {{"FFTSizePow", NVariant(int32_t(30))}},
         [](Analyzer const& a) { return a.fftSizePow; },
         12,
         15},
        {"FFTSizePow -5",
         {{"FFTSizePow", NVariant(int32_t(-5))}},
         [](Analyzer const& a) { return a.fftSizePow; },
         12,
         8},
        {"FFTSizePow 14",
         {{"FFTSizePow", NVariant(int32_t(14))}},
         [](Analyzer const& a) { return a.fftSizePow; },
         12,
         14},
        {"OverlapPow 20",
         {{"OverlapPow", NVariant(int32_t(20))}},
         [](Analyzer const& a) { return a.overlapPow; },
         2,
         4},
        {"OverlapPow -1",
         {{"OverlapPow", NVariant(int32_t(-1))}},
         [](Analyzer const& a) { return a.overlapPow; },
         2,
         0},
        {"Overlap 8 over OverlapPow 1",
         {{"Overlap", NVariant(int32_t(8))}, {"OverlapPow", NVariant(int32_t(1))}},
         [](Analyzer const& a) { return a.overlapPow; },
         2,
         3},
        {"Overlap 1000", {{"Overlap", NVariant(int32_t(1000))}}, [](Analyzer const& a) { return a.overlapPow; }, 2, 4},
        {"Overlap 1", {{"Overlap", NVariant(int32_t(1))}}, [](Analyzer const& a) { return a.overlapPow; }, 2, 0},
    };
    for (LoadCase const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Analyzer a;
        a.options = Analyzer::kFeatureInput | Analyzer::kFeatureSideChain;
        // Shows the state before loading, so that a difference afterwards is known to come from
        // the load.
        EXPECT_DOUBLE_EQ(c.field(a), c.construction);
        NXmlItem item;
        Fill(item, c.attributes);
        Load(a, item);
        EXPECT_NEAR(c.field(a), c.loaded, 1e-7);
    }
}

TEST(SpectralAnalyzerSettings, WithoutInputOrSideChainTheSourceBecomesZero)
{
    struct Case
    {
        uint8_t options;
        int stored;
        int loaded;
    };
    // Unit bits do not count as a source, so such an analyser gets 0. With either of the two
    // source bits the stored number is kept as it is, even 4 with the input alone; GetRealSource
    // turns that into 3 when it is used.
    Case const cases[] = {
        {0, 4, 0},
        {0, 3, 0},
        {Analyzer::kFeatureFrequencyUnit | Analyzer::kFeatureGainUnit, 2, 0},
        {Analyzer::kFeatureInput, 4, 4},
        {Analyzer::kFeatureSideChain, 2, 2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "options " << int(c.options) << " stored " << c.stored);
        Analyzer a;
        a.options = c.options;
        NXmlItem item;
        item.SetAttribute(K("Source"), NVariant(int32_t(c.stored)));
        Load(a, item);
        EXPECT_EQ(a.source, c.loaded);
    }
}

TEST(SpectralAnalyzerSettings, WithNoAppearanceEnabledAppearanceZeroIsOn)
{
    struct Case
    {
        char const* what;
        // Numbers of the AP items stored with Enabled set; the others are absent from the item.
        std::vector<int> enabledItems;
        bool expected[4];
    };
    // Appearance 0 comes on by itself only when nothing else does: with AP2 stored it stays off.
    Case const cases[] = {
        {"none stored", {}, {true, false, false, false}},
        {"only AP2", {2}, {false, false, true, false}},
        {"AP1 and AP3", {1, 3}, {false, true, false, true}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Analyzer a;
        // Starting with all four on means the load has to switch off those that are not stored,
        // and cannot merely leave them alone.
        for (bool& e : a.appearanceEnabled)
            e = true;
        NXmlItem item;
        for (int k : c.enabledItems)
            item.GetSubItem(NXmlStore::NumberedName(NStringT<60>("AP"), k))
                ->SetAttribute(K("Enabled"), NVariant(int8_t(1)));
        Load(a, item);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(a.appearanceEnabled[k], c.expected[k]) << "appearance " << k;
    }
}

// A 4096-byte value of little-endian float32 numbers.
std::vector<unsigned char> SpectrumBytes(std::function<float(int)> const& value)
{
    std::vector<unsigned char> bytes(4096);
    for (int i = 0; i < 1024; ++i)
    {
        float const v = value(i);
        uint32_t u;
        std::memcpy(&u, &v, 4);
        // Shifting puts the lowest byte first whatever the byte order of the machine. For example
        // 1.0f has the bits 3F800000 and becomes 00 00 80 3F.
        for (int b = 0; b < 4; ++b)
            bytes[size_t(i * 4 + b)] = uint8_t(u >> (8 * b));
    }
    return bytes;
}

// ShowComparison is the stronger key: a stored 0 turns the comparison off even with
// ComparisonEnable at 1. Without it ComparisonEnable decides, and without either the comparison is
// off.
TEST(SpectralAnalyzerSettings, ShowComparisonTurnsTheComparisonOnAndLoadsIt)
{
    struct Case
    {
        char const* what;
        std::vector<Attribute> attributes;
        bool on;
    };
    std::vector<Case> const cases = {
        {"ShowComparison 1", {{"ShowComparison", NVariant(int8_t(1))}}, true},
        {"ShowComparison 0 over ComparisonEnable 1",
         {{"ComparisonEnable", NVariant(int8_t(1))}, {"ShowComparison", NVariant(int8_t(0))}},
         false},
        {"ComparisonEnable 1", {{"ComparisonEnable", NVariant(int8_t(1))}}, true},
        {"neither", {}, false},
    };
    std::vector<unsigned char> const bytes = SpectrumBytes([](int i) { return 0.001f * float(i); });
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Analyzer a;
        NXmlItem item;
        Fill(item, c.attributes);
        // The child with its spectrum and look is present in every row, so the flags alone decide
        // whether it is read.
        NXmlItem* comparison = item.GetSubItem(NStringT<60>("Comparison"));
        comparison->SetValue(bytes.data(), 4096, 0);
        comparison->SetAttribute(K("Fill"), NVariant(0.25f));
        Load(a, item);
        EXPECT_EQ(a.comparisonEnable, c.on);
        if (c.on)
        {
            EXPECT_FLOAT_EQ(a.appearances[4].Fill, 0.25f);
            EXPECT_FLOAT_EQ(a.comparison[0], 0.0f);
            // Point i holds 0.001 * i, so point 700 must read 0.7. Checking both ends and an inner
            // point shows that order and position are kept.
            EXPECT_FLOAT_EQ(a.comparison[700], 0.7f);
            EXPECT_FLOAT_EQ(a.comparison[1023], 1.023f);
        }
        else
        {
            // When the comparison is off the child is not read at all, and the spectrum stays at
            // zero.
            EXPECT_FLOAT_EQ(a.comparison[700], 0.0f);
            // Not loaded: the record keeps its construction value.
            EXPECT_FLOAT_EQ(a.appearances[4].Fill, 0.3f);
        }
    }
}

TEST(SpectralAnalyzerSettings, AStoredComparisonOfAnotherSizeIsStretchedOrLeftAlone)
{
    struct Case
    {
        char const* what;
        // How many floats are stored; the analyser's own spectrum has 1024 points.
        int floats;
        bool loaded;
    };
    Case const cases[] = {
        {"512 floats", 512, true},
        {"2048 floats", 2048, true},
        {"one float", 1, true},
        {"no value", 0, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Analyzer a;
        // A value that the ramp, which runs from 0 to 1, cannot produce. It shows whether the load
        // wrote to the spectrum or left it alone.
        for (int i = 0; i < 1024; ++i)
            a.comparison[i] = 7.0f;
        NXmlItem item;
        item.SetAttribute(K("ComparisonEnable"), NVariant(int8_t(1)));
        // A ramp from 0 to 1 over the stored values (a lone value is 0.5).
        std::vector<float> ramp(size_t(c.floats));
        for (int i = 0; i < c.floats; ++i)
            ramp[size_t(i)] = c.floats > 1 ? float(i) / float(c.floats - 1) : 0.5f;
        // The child is made in every row. With no floats it exists but has no value, and the
        // spectrum must then stay as it was.
        NXmlItem* comparison = item.GetSubItem(NStringT<60>("Comparison"));
        if (c.floats > 0)
            comparison->SetValue(ramp.data(), 4 * c.floats, 0);
        Load(a, item);
        if (!c.loaded)
        {
            EXPECT_FLOAT_EQ(a.comparison[500], 7.0f);
            continue;
        }
        if (c.floats == 1)
        {
            // A single stored value is spread over the whole spectrum.
            EXPECT_NEAR(a.comparison[0], 0.5f, 1e-6);
            EXPECT_NEAR(a.comparison[1023], 0.5f, 1e-6);
            continue;
        }
        EXPECT_NEAR(a.comparison[0], 0.0f, 1e-3);
        EXPECT_NEAR(a.comparison[1023], 1.0f, 2e-3);
        // Stretching a rising ramp must not make it fall anywhere. With both ends and the middle
        // checked as well, a shifted, reversed or cut-off result would fail.
        for (int i = 1; i < 1024; ++i)
            ASSERT_GE(a.comparison[i], a.comparison[i - 1]) << i;
        // Point 512 lies at 512 / 1023 = 0.5005 of the range, so the ramp has to be close to one
        // half there.
        EXPECT_NEAR(a.comparison[512], 0.5f, 3e-3);
    }
}

TEST(SpectralAnalyzerSettings, TheComparisonSpectrumIsLittleEndianFloat32ThatPythonReads)
{
    Analyzer a;
    a.comparisonEnable = true;
    // The values fall from 1 to about 0.0001, and every odd point is halved, so swapped neighbours
    // would show in the comparison.
    for (int i = 0; i < 1024; ++i)
        a.comparison[i] = std::pow(10.0f, -float(i) / 256.0f) * (i % 2 == 0 ? 1.0f : 0.5f);
    NXmlItem saved;
    Save(a, saved);
    NXmlItem* comparison = saved.GetExistingSubItem(NStringT<60>("Comparison"));
    ASSERT_NE(comparison, nullptr) << Xml(saved);
    NMemoryStream bytes;
    comparison->GetValue(bytes, 1);
    // 1024 points of 4 bytes each. The bytes go to Python as they are, so the size has to be
    // exact.
    ASSERT_EQ(bytes.GetSize(), 4096);
    tooltest::Bytes const input(bytes.GetData(), bytes.GetData() + 4096);
    // The '<' in the format fixes little-endian order and standard sizes on any machine. Python's
    // repr prints enough digits to restore the number exactly, which allows the exact comparison
    // below.
    tooltest::ToolResult const r = tooltest::RunPython("import struct, sys\n"
                                                       "data = sys.stdin.buffer.read()\n"
                                                       "values = struct.unpack('<1024f', data)\n"
                                                       "print(len(data))\n"
                                                       "print(' '.join(repr(v) for v in values))\n",
                                                       {}, input);
    ASSERT_EQ(r.status, 0) << r.output;
    std::istringstream lines(r.output);
    int size = 0;
    lines >> size;
    EXPECT_EQ(size, 4096);
    for (int i = 0; i < 1024; ++i)
    {
        // All expected values are positive, so a missing number, which leaves -1, or an unreadable
        // one, which gives 0, cannot pass.
        double v = -1.0;
        lines >> v;
        ASSERT_EQ(float(v), a.comparison[i]) << "value " << i;
    }
    // Saved with the comparison off, nothing of it remains.
    a.comparisonEnable = false;
    NXmlItem off;
    Save(a, off);
    EXPECT_EQ(off.GetExistingSubItem(NStringT<60>("Comparison")), nullptr);
}

// ---- the colour map's place ----

TEST(SpectralAnalyzerSettings, ColorsAreOmittedWhileDefaultSavedAfterSonogramAndReadFromEitherPlace)
{
    Analyzer a;
    // With the sonogram on, a save writes a Sonogram child, so the position of Colors relative to
    // it can be checked.
    a.sonogramEnabled = true;
    NXmlItem defaults;
    Save(a, defaults);
    EXPECT_EQ(defaults.GetExistingSubItem(NStringT<60>("Colors")), nullptr) << Xml(defaults);

    NColor const changed(10, 20, 30, 40);
    // One changed stop is enough for the whole map to be written, since the map is left out only
    // while it equals the default.
    a.colors.stops[2] = changed;
    NXmlItem saved;
    Save(a, saved);
    std::vector<std::string> const children = ChildNames(saved);
    // The next check indexes the second child from the end, so there must be at least two.
    ASSERT_GE(children.size(), 2u) << Xml(saved);
    EXPECT_EQ(children[children.size() - 2], "Sonogram");
    EXPECT_EQ(children.back(), "Colors");
    NXmlItem* sonogram = saved.GetExistingSubItem(NStringT<60>("Sonogram"));
    ASSERT_NE(sonogram, nullptr);
    EXPECT_EQ(sonogram->GetExistingSubItem(NStringT<60>("Colors")), nullptr);

    struct Case
    {
        char const* what;
        bool insideSonogram;
    };
    for (Case const& c : {Case{"beside Sonogram", false}, Case{"inside Sonogram", true}})
    {
        SCOPED_TRACE(c.what);
        NXmlItem item;
        // Works on a copy, as the second case moves children about while both start from the same
        // save.
        item = saved;
        if (c.insideSonogram)
        {
            NXmlItem* colors = item.GetExistingSubItem(NStringT<60>("Colors"));
            ASSERT_NE(colors, nullptr);
            // Builds the other layout: GetSubItem makes the inner Colors, and the content is then
            // copied into it. The copy must come before the deletion below, because colors points
            // into this same item.
            NXmlItem* inner = item.GetSubItem(NStringT<60>("Sonogram"))->GetSubItem(NStringT<60>("Colors"));
            *inner = *colors;
            item.DeleteSubItems(NStringT<60>("Colors"));
        }
        Analyzer b;
        Load(b, item);
        EXPECT_TRUE(SameColor(b.colors.stops[2], changed));
        // A stop that was not changed still has its default, so the stops come back in their own
        // places.
        EXPECT_TRUE(SameColor(b.colors.stops[1], NValueToColor<5>::Default().stops[1]));
        EXPECT_TRUE(b.sonogramEnabled);
    }

    // Missing everywhere: the default map comes back.
    Analyzer c;
    // The map is altered before the load, so a default afterwards must come from the load itself.
    c.colors.stops[3] = changed;
    NXmlItem empty;
    Load(c, empty);
    EXPECT_TRUE(c.colors == NValueToColor<5>::Default());
}

// ---- every setting through a save and a load ----

struct Setting
{
    char const* name;
    // Moves one setting away from the value that loading an empty item gives.
    std::function<void(Analyzer&)> change;
    // Tells whether the saved analyser and the loaded one agree on that setting.
    std::function<bool(Analyzer const&, Analyzer const&)> same;
};

// The class is a template parameter of its own because the type of a member pointer names the
// class that declares the member, which may be a base of Analyzer. The comparison is exact, so
// each chosen value has to survive storage without rounding.
template <class T, class C>
std::function<bool(Analyzer const&, Analyzer const&)> Field(T C::*member)
{
    return [member](Analyzer const& x, Analyzer const& y) { return x.*member == y.*member; };
}

bool SameAppearance(Analyzer::NAppearance const& x, Analyzer::NAppearance const& y)
{
    return x.Fill == y.Fill && x.Line == y.Line && x.LineWidth == y.LineWidth && x.Peaks == y.Peaks &&
           x.ShowColorValues == y.ShowColorValues && x.ShowColorValuesFill == y.ShowColorValuesFill &&
           SameColor(x.Color0, y.Color0) && SameColor(x.Color1, y.Color1);
}

// Each change has to differ from the loaded default, not from the construction value. That is why
// RainbowEnabled is set to true although a new analyser already has it on: a load without the key
// turns it off. A new stored setting needs a row here to be covered by the round trip.
std::vector<Setting> AllSettings()
{
    return {
        {"Enabled", [](Analyzer& a) { a.enabled = false; }, Field(&Analyzer::enabled)},
        {"Source", [](Analyzer& a) { a.source = 4; }, Field(&Analyzer::source)},
        {"Slope", [](Analyzer& a) { a.slope = 4.5; }, Field(&Analyzer::slope)},
        {"Gain", [](Analyzer& a) { a.gain = -6.5; }, Field(&Analyzer::gain)},
        {"Deharmonize", [](Analyzer& a) { a.deharmonize = 0.5; }, Field(&Analyzer::deharmonize)},
        {"Decay", [](Analyzer& a) { a.decay = 0.9; }, Field(&Analyzer::decay)},
        {"AnalyzerChannelMode", [](Analyzer& a) { a.channelMode = NSpectralAnalyzerChannelMode::kLeftAndRight; },
         Field(&Analyzer::channelMode)},
        {"Normalize", [](Analyzer& a) { a.normalize = false; }, Field(&Analyzer::normalize)},
        {"NormalizeAbove0", [](Analyzer& a) { a.normalizeAbove0 = false; }, Field(&Analyzer::normalizeAbove0)},
        {"Freeze", [](Analyzer& a) { a.freeze = true; }, Field(&Analyzer::freeze)},
        {"SuperResolution", [](Analyzer& a) { a.superResolution = true; }, Field(&Analyzer::superResolution)},
        {"ViewType", [](Analyzer& a) { a.viewType = 2; }, Field(&Analyzer::viewType)},
        {"Alpha", [](Analyzer& a) { a.alpha = 0.5f; }, Field(&Analyzer::alpha)},
        {"AverageLength", [](Analyzer& a) { a.averageLength = 1.25; }, Field(&Analyzer::averageLength)},
        {"Smoothness", [](Analyzer& a) { a.smoothness = 0.125; }, Field(&Analyzer::smoothness)},
        {"MinSmoothness", [](Analyzer& a) { a.minSmoothness = 0.25; }, Field(&Analyzer::minSmoothness)},
        {"TimeResolution", [](Analyzer& a) { a.timeResolution = 0.75; }, Field(&Analyzer::timeResolution)},
        {"PeakDetection", [](Analyzer& a) { a.peakDetection = 0.5; }, Field(&Analyzer::peakDetection)},
        {"PeakDetectionThreshold", [](Analyzer& a) { a.peakDetectionThreshold = -25.0; },
         Field(&Analyzer::peakDetectionThreshold)},
        {"MaximizedSmoothing", [](Analyzer& a) { a.maximizedSmoothing = true; }, Field(&Analyzer::maximizedSmoothing)},
        {"LogAveraging", [](Analyzer& a) { a.logAveraging = false; }, Field(&Analyzer::logAveraging)},
        {"EnableWhenHidden", [](Analyzer& a) { a.alwaysRun = true; }, Field(&Analyzer::alwaysRun)},
        {"UsePeakMax", [](Analyzer& a) { a.usePeakMax = false; }, Field(&Analyzer::usePeakMax)},
        {"RainbowEnabled", [](Analyzer& a) { a.rainbowEnabled = true; }, Field(&Analyzer::rainbowEnabled)},
        {"RainbowAlpha", [](Analyzer& a) { a.rainbowAlpha = 0.2f; }, Field(&Analyzer::rainbowAlpha)},
        {"ResolutiondB", [](Analyzer& a) { a.resolutiondB = -90; }, Field(&Analyzer::resolutiondB)},
        {"FFTSizePow", [](Analyzer& a) { a.fftSizePow = 14; }, Field(&Analyzer::fftSizePow)},
        {"OverlapPow", [](Analyzer& a) { a.overlapPow = 3; }, Field(&Analyzer::overlapPow)},
        {"WindowType", [](Analyzer& a) { a.windowType = NSignalWindowType::kBlackman; }, Field(&Analyzer::windowType)},
        {"AxisColor", [](Analyzer& a) { a.axisColor = NColor(1, 2, 3, 4); },
         [](Analyzer const& x, Analyzer const& y) { return SameColor(x.axisColor, y.axisColor); }},
        {"GridColor", [](Analyzer& a) { a.gridColor = NColor(200, 100, 50, 255); },
         [](Analyzer const& x, Analyzer const& y) { return SameColor(x.gridColor, y.gridColor); }},
        {"ComparisonEnable", [](Analyzer& a) { a.comparisonEnable = true; }, Field(&Analyzer::comparisonEnable)},
        {"Comparison spectrum",
         [](Analyzer& a) {
             // The spectrum is saved only while the comparison is on, so a change to the spectrum
             // alone would not reach the item.
             a.comparisonEnable = true;
             for (int i = 0; i < 1024; ++i)
                 a.comparison[i] = 1.0f / float(i + 1);
         },
         [](Analyzer const& x, Analyzer const& y) {
             // Compares the raw bytes, so each of the 1024 floats must come back bit for bit.
             return std::memcmp(x.comparison.values, y.comparison.values, sizeof x.comparison.values) == 0;
         }},
        {"Sonogram Enabled", [](Analyzer& a) { a.sonogramEnabled = true; }, Field(&Analyzer::sonogramEnabled)},
        {"Sonogram Alpha", [](Analyzer& a) { a.sonogramAlpha = 0.5f; }, Field(&Analyzer::sonogramAlpha)},
        {"Colors", [](Analyzer& a) { a.colors.stops[4] = NColor(9, 8, 7, 6); },
         [](Analyzer const& x, Analyzer const& y) { return SameColor(x.colors.stops[4], y.colors.stops[4]); }},
        {"AP1 Enabled", [](Analyzer& a) { a.appearanceEnabled[1] = true; },
         [](Analyzer const& x, Analyzer const& y) { return x.appearanceEnabled[1] == y.appearanceEnabled[1]; }},
        {"AP3 look",
         [](Analyzer& a) {
             // The appearance itself is not switched on, so this also shows that a look is stored
             // independently of its Enabled flag.
             Analyzer::NAppearance& p = a.appearances[3];
             p.Fill = 0.5f;
             p.Line = 0.25f;
             p.LineWidth = 3;
             p.Peaks = true;
             p.ShowColorValues = true;
             p.ShowColorValuesFill = true;
             p.Color0 = NColor(1, 1, 1, 1);
             p.Color1 = NColor(2, 2, 2, 2);
         },
         [](Analyzer const& x, Analyzer const& y) { return SameAppearance(x.appearances[3], y.appearances[3]); }},
        {"comparison look",
         [](Analyzer& a) {
             // Like the spectrum, the look of the comparison is loaded only while the comparison
             // is on.
             a.comparisonEnable = true;
             a.appearances[4].Fill = 0.75f;
             a.appearances[4].LineWidth = 4;
         },
         [](Analyzer const& x, Analyzer const& y) { return SameAppearance(x.appearances[4], y.appearances[4]); }},
        {"Zoom", [](Analyzer& a) { a.zoom.MinX = 0.25; },
         [](Analyzer const& x, Analyzer const& y) { return x.zoom.MinX == y.zoom.MinX; }},
        {"Depth", [](Analyzer& a) { a.prefilterDepth = 0.5; }, Field(&Analyzer::prefilterDepth)},
        {"Prefiltering", [](Analyzer& a) { a.prefilter.AddEnvelopePoints(10.0, -5.0); },
         [](Analyzer const& x, Analyzer const& y) {
             // The count of the loaded envelope is tested first, so the points are not read when
             // it has fewer than two. The heights of both points are then compared.
             return y.prefilter.GetCount() == 2 && x.prefilter.Point(0).y == y.prefilter.Point(0).y &&
                    x.prefilter.Point(1).y == y.prefilter.Point(1).y;
         }},
        {"SmoothnessEnv", [](Analyzer& a) { a.smoother.profile.AddEnvelopePoints(0.5, 0.25); },
         [](Analyzer const& x, Analyzer const& y) {
             return y.smoother.profile.GetCount() == 2 &&
                    x.smoother.profile.Point(0).y == y.smoother.profile.Point(0).y &&
                    x.smoother.profile.Point(1).y == y.smoother.profile.Point(1).y;
         }},
    };
}

// Three saves are compared for each setting. The first is loaded into a new analyser, which must
// agree on the setting and produce an identical second save. The third comes from an analyser
// without the change and must differ, or the setting would not have been written at all.
TEST(SpectralAnalyzerSettings, EverySettingSurvivesASaveAndALoadAndSavesAgainIdentically)
{
    for (Setting const& s : AllSettings())
    {
        SCOPED_TRACE(s.name);
        Analyzer a;
        a.options = Analyzer::kFeatureInput | Analyzer::kFeatureSideChain;
        NXmlItem empty;
        // Brings the analyser to its loaded defaults, so that the change below is the single
        // difference from them.
        Load(a, empty);
        s.change(a);
        NXmlItem first;
        Save(a, first);

        Analyzer b;
        // The options are set by hand on each analyser before loading. Without the two source bits
        // the load would turn a stored source of 4 into 0.
        b.options = a.options;
        Load(b, first);
        EXPECT_TRUE(s.same(a, b)) << Xml(first);
        NXmlItem second;
        Save(b, second);
        // Whole trees are compared, so a load that disturbs some other setting shows up too.
        EXPECT_EQ(first.CompareTheEntireXML(second), 0) << Xml(first) << "\n" << Xml(second);

        // The change shows in the save: a default analyser would have saved something else.
        Analyzer fresh;
        fresh.options = a.options;
        // Takes the same steps as the first analyser except for the change, so any difference
        // between the saves is due to it.
        Load(fresh, empty);
        NXmlItem plain;
        Save(fresh, plain);
        EXPECT_NE(first.CompareTheEntireXML(plain), 0) << Xml(first);
    }
}

// ---- untrusted items ----

struct UntrustedCase
{
    char const* what;
    std::vector<Attribute> attributes;
    std::function<double(Analyzer const&)> field;
    double expected;
};

// Two rules apply to numbers: one that is not finite gives the value of a missing key, and a
// finite one beyond the range gives the nearest limit. So a slope of NaN loads as 3 and one of
// 1e300 as 24, while a gain of -inf loads as 0 and not as the lowest gain.
TEST(SpectralAnalyzerSettings, UntrustedValuesLoadInRangeOrTheirMissingValue)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    // Text in a numeric key is converted first and limited after, so "99" gives the power 15.
    // Names of modes and windows match in any letter case, and unknown names give the default, as
    // does a number stored for the window type. A colour reads as red first and alpha last:
    // "11223344" has red 0x11 = 17 and alpha 0x44 = 68, packed here as 17068.
    std::vector<UntrustedCase> const cases = {
        {"Slope NaN", {{"Slope", NVariant(nan)}}, [](Analyzer const& a) { return a.slope; }, 3.0},
        {"Slope 1e300", {{"Slope", NVariant(1e300)}}, [](Analyzer const& a) { return a.slope; }, 24.0},
        {"Gain -inf", {{"Gain", NVariant(-inf)}}, [](Analyzer const& a) { return a.gain; }, 0.0},
        {"Decay 5", {{"Decay", NVariant(5.0)}}, [](Analyzer const& a) { return a.decay; }, 1.0},
        {"AverageLength 1e9",
         {{"AverageLength", NVariant(1e9)}},
         [](Analyzer const& a) { return a.averageLength; },
         10.0},
        {"AverageLength -1",
         {{"AverageLength", NVariant(-1.0)}},
         [](Analyzer const& a) { return a.averageLength; },
         0.0},
        {"TimeResolution 2",
         {{"TimeResolution", NVariant(2.0)}},
         [](Analyzer const& a) { return a.timeResolution; },
         1.0},
        {"Alpha inf", {{"Alpha", NVariant(float(inf))}}, [](Analyzer const& a) { return a.alpha; }, 0.75},
        {"Alpha 3", {{"Alpha", NVariant(3.0f)}}, [](Analyzer const& a) { return a.alpha; }, 1.0},
        {"RainbowAlpha NaN",
         {{"RainbowAlpha", NVariant(float(nan))}},
         [](Analyzer const& a) { return a.rainbowAlpha; },
         0.6},
        {"ResolutiondB 0",
         {{"ResolutiondB", NVariant(int32_t(0))}},
         [](Analyzer const& a) { return a.resolutiondB; },
         -1},
        {"ResolutiondB -100000",
         {{"ResolutiondB", NVariant(int32_t(-100000))}},
         [](Analyzer const& a) { return a.resolutiondB; },
         -200},
        {"FFTSizePow as text", {{"FFTSizePow", NVariant("99")}}, [](Analyzer const& a) { return a.fftSizePow; }, 15},
        {"AnalyzerChannelMode unknown",
         {{"AnalyzerChannelMode", NVariant("Sideways")}},
         [](Analyzer const& a) { return a.channelMode; },
         NSpectralAnalyzerChannelMode::kMix},
        {"AnalyzerChannelMode other case",
         {{"AnalyzerChannelMode", NVariant("left AND right")}},
         [](Analyzer const& a) { return a.channelMode; },
         NSpectralAnalyzerChannelMode::kLeftAndRight},
        {"AnalyzerChannelMode empty",
         {{"AnalyzerChannelMode", NVariant("")}},
         [](Analyzer const& a) { return a.channelMode; },
         NSpectralAnalyzerChannelMode::kMix},
        {"WindowType unknown",
         {{"WindowType", NVariant("Triangle")}},
         [](Analyzer const& a) { return a.windowType; },
         NSignalWindowType::kHann},
        {"WindowType lower case",
         {{"WindowType", NVariant("kaiser")}},
         [](Analyzer const& a) { return a.windowType; },
         NSignalWindowType::kKaiser},
        {"WindowType as a number",
         {{"WindowType", NVariant(int32_t(3))}},
         [](Analyzer const& a) { return a.windowType; },
         NSignalWindowType::kHann},
        {"AxisColor not hex", {{"AxisColor", NVariant("zz")}}, [](Analyzer const& a) { return a.axisColor.a; }, 255},
        {"GridColor eight digits",
         {{"GridColor", NVariant("11223344")}},
         [](Analyzer const& a) { return a.gridColor.r * 1000 + a.gridColor.a; },
         17 * 1000 + 0x44},
    };
    for (UntrustedCase const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Analyzer a;
        NXmlItem item;
        Fill(item, c.attributes);
        Load(a, item);
        // Enums and integers are read as doubles, so one tolerance serves all kinds of fields.
        EXPECT_NEAR(c.field(a), c.expected, 1e-6);
    }
}

TEST(SpectralAnalyzerSettings, AnUntrustedAppearanceAndComparisonLoadInRange)
{
    Analyzer a;
    NXmlItem item;
    // Without this flag the load would skip the comparison, and the values below would go
    // untested.
    item.SetAttribute(K("ComparisonEnable"), NVariant(int8_t(1)));
    NXmlItem* ap = item.GetSubItem(NStringT<60>("AP1"));
    ap->SetAttribute(K("Enabled"), NVariant(int8_t(1)));
    // A width of 2^30 has to come down to the limit of 16.
    ap->SetAttribute(K("LineWidth"), NVariant(int32_t(1) << 30));
    ap->SetAttribute(K("Fill"), NVariant(std::numeric_limits<float>::quiet_NaN()));
    ap->SetAttribute(K("Line"), NVariant(-4.0f));
    ap->SetAttribute(K("Color0"), NVariant("not a colour"));
    // Of every three points the first is NaN, the second infinite and the third 0.5, so bad values
    // have good ones next to them.
    std::vector<unsigned char> const bytes = SpectrumBytes([](int i) {
        return i % 3 == 0 ? std::numeric_limits<float>::quiet_NaN()
                          : (i % 3 == 1 ? std::numeric_limits<float>::infinity() : 0.5f);
    });
    item.GetSubItem(NStringT<60>("Comparison"))->SetValue(bytes.data(), 4096, 0);
    Load(a, item);
    EXPECT_TRUE(a.appearanceEnabled[1]);
    EXPECT_EQ(a.appearances[1].LineWidth, 16);
    // NaN gives the default fill of 1, while the negative line below is limited to 0.
    EXPECT_FLOAT_EQ(a.appearances[1].Fill, 1.0f);
    EXPECT_FLOAT_EQ(a.appearances[1].Line, 0.0f);
    EXPECT_EQ(a.appearances[1].Color0.a, 255);
    for (int i = 0; i < 1024; ++i)
        ASSERT_TRUE(std::isfinite(a.comparison[i])) << i;
    // Point 2 was valid and must keep its value: bad neighbours may not cause the whole spectrum
    // to be thrown away.
    EXPECT_FLOAT_EQ(a.comparison[2], 0.5f);
}

// ---- the prefilter curve ----

struct PrefilterCase
{
    char const* what;
    // Levels in dB at the given log10 frequencies, in order.
    std::vector<std::pair<double, double>> points;
    double depth;
    // Whether the set-up should keep the prefilter active; a curve that changes nothing is
    // expected to be switched off.
    bool inUse;
    // Expected change in dB of a point whose frequency lies below and above 1 kHz (away
    // from the step).
    double below;
    double above;
};

// The envelope's level times the depth is subtracted in dB: +20 at depth 0.5 lowers the curve by
// 10, and -12 at depth 1 raises it by 12. With depth 0, or a level of 0 throughout, prefilterInUse
// must be false and the spectrum unchanged.
TEST(SpectralAnalyzerSettings, ThePrefilterLowersTheCurveWhereItsEnvelopeLies)
{
    // Envelope positions are log10 of the frequency, so 20 Hz is about 1.301, 1 kHz is 3 and 20
    // kHz about 4.301.
    double const lo = std::log10(20.0);
    double const hi = std::log10(20000.0);
    // The step row puts two points 0.0001 apart at 1 kHz, which makes an almost vertical jump from
    // 0 to +20 dB.
    std::vector<PrefilterCase> const cases = {
        {"+20 dB everywhere, depth 1", {{lo, 20.0}, {hi, 20.0}}, 1.0, true, -20.0, -20.0},
        {"+20 dB everywhere, depth 0.5", {{lo, 20.0}, {hi, 20.0}}, 0.5, true, -10.0, -10.0},
        {"-12 dB everywhere raises", {{lo, -12.0}, {hi, -12.0}}, 1.0, true, 12.0, 12.0},
        {"+20 dB above 1 kHz", {{lo, 0.0}, {3.0, 0.0}, {3.0 + 1e-4, 20.0}, {hi, 20.0}}, 1.0, true, 0.0, -20.0},
        {"depth 0", {{lo, 20.0}, {hi, 20.0}}, 0.0, false, 0.0, 0.0},
        {"flat at 0 dB", {{lo, 0.0}, {hi, 0.0}}, 1.0, false, 0.0, 0.0},
    };
    for (PrefilterCase const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Analyzer a;
        // The row's points must be the whole envelope, so whatever it holds is removed first.
        a.prefilter.DeleteAllPoints();
        for (auto const& [x, y] : c.points)
            a.prefilter.points.Add(new NEnvelopeItem(x, y, 0.0));
        // The points went straight into the list, not through an envelope method, so the envelope
        // is put in order before the set-up reads it.
        a.prefilter.RepairFull();
        a.prefilterDepth = c.depth;
        // Envelope and depth have to be in place by now, since the set-up decides prefilterInUse
        // from them. No editor is needed for this part.
        a.Initialize(48000.0, 1);
        EXPECT_EQ(a.prefilterInUse, c.inUse);
        Analyzer::Spectrum s;
        for (int i = 0; i < 1024; ++i)
            s[i] = 0.5f;
        a.PostProcessResults(s);
        for (int i = 0; i < 1024; ++i)
        {
            // The 1024 points are spread evenly over log frequency: point 0 is 20 Hz and point
            // 1023 is 20 kHz.
            double const x = lo + (hi - lo) * double(i) / 1023.0;
            // Neighbouring points are about 0.003 apart, so this leaves out roughly seven around
            // the step, where a value between the two levels is possible.
            if (std::fabs(x - 3.0) < 0.01)
                continue;
            double const expected = x < 3.0 ? c.below : c.above;
            // The change is measured against the starting level of 0.5; a point lowered to 0.05
            // reads as -20 dB.
            ASSERT_NEAR(20.0 * std::log10(double(s[i]) / 0.5), expected, 1e-3) << "point " << i;
        }
    }
}

// Either the analyser or its sonogram is enough to keep the prefilter working; with both off the
// spectrum must pass through unchanged.
TEST(SpectralAnalyzerSettings, ThePrefilterActsOnlyWhileTheAnalyserOrItsSonogramRuns)
{
    struct Case
    {
        bool enabled;
        bool sonogram;
        float expected;
    };
    // A level of +20 dB lowers the curve by 20 dB, a factor of 10^(-20/20) = 0.1. A factor of 1
    // means no change.
    for (Case const c : {Case{true, false, 0.1f}, Case{false, true, 0.1f}, Case{false, false, 1.0f}})
    {
        SCOPED_TRACE(::testing::Message() << "enabled " << c.enabled << " sonogram " << c.sonogram);
        Analyzer a;
        // Both points are at +20 dB, so the envelope is flat and every frequency is lowered alike.
        a.prefilter.AddEnvelopePoints(20.0, 20.0);
        a.enabled = c.enabled;
        a.sonogramEnabled = c.sonogram;
        a.Initialize(48000.0, 1);
        Analyzer::Spectrum s;
        // Starting from ones makes each result equal to the gain that was applied.
        for (int i = 0; i < 1024; ++i)
            s[i] = 1.0f;
        a.PostProcessResults(s);
        // Checking the first and last point shows that the curve reaches both ends of the
        // spectrum.
        EXPECT_NEAR(s[0], c.expected, 1e-6);
        EXPECT_NEAR(s[1023], c.expected, 1e-6);
    }
}
} // namespace
