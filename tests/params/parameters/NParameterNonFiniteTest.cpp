// Regression: a NaN stored in a state (text "nan" in text XML, a double NaN in
// NBX) loaded as NaN, passed every compare-based clamp and reached the audio
// path; it showed as "0 Hz" and was saved back as "nan". A non-finite number
// read from a document now counts as a missing entry, and non-finite host
// ratios are ignored.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterEnum.h"
#include "params/parameters/NParameterInt.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NParameterFrequency_StoreLogT.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueStereo.h"
#include "tests/params/parameters/NParameterTestSupport.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
double const kNaN = std::numeric_limits<double>::quiet_NaN();
double const kInf = std::numeric_limits<double>::infinity();

// The parameters of a small state: a log frequency (default 1000 Hz), a mix,
// a phase and a squared volume.
struct State
{
    // The names given to SetD have to match the # keys of the documents below: a key that isn't
    // found also counts as missing, so a mismatch would let the tests pass without reading a bad
    // number.
    State()
    {
        frequency.value.defaultValue = 1000.0;
        frequency.SetD(nullptr, "Freq", "Freq", "");
        mix.SetD(nullptr, "Mix", "Mix", "");
        phase.SetD(nullptr, "Phase", "Phase", "");
        level.SetD(nullptr, "Level", "Level", "");
    }
    void Load(NXmlItem& item)
    {
        // Without kStoring the same Store calls read from the item and don't write to it.
        NXmlStore store(&item, NXmlStore::kNewParameterIDs);
        frequency.Store(store, 0);
        mix.Store(store, 0);
        phase.Store(store, 0);
        level.Store(store, 0);
    }
    NParameterFrequencyLog frequency;
    // The number in the storage is the starting value and also the default that a missing entry
    // brings back.
    NParameterDoubleT<NValuePercents> mix{NTypeStorage<double, double>(0.5), 0.0, 1.0};
    NParameterDoubleT<NValueDegrees01> phase{NTypeStorage<double, double>(0.25)};
    NParameterVolumeSqrT<NValueVolumeSqr> level{NTypeStorage<double, double>(0.5)};
};

// A text-XML document, read by the document reader.
void ReadText(NXmlItem& item, std::string const& text)
{
    NMemoryStream stream;
    stream.Write(text.data(), (long long)text.size());
    // Writing leaves the position at the end, so the stream is rewound before it is read.
    stream.Seek(0, NStream::FromBeginning);
    item.Load(stream);
}

// An NBX document holding one double per key, written and read back.
void ReadNBX(NXmlItem& item, double value)
{
    NXmlItem written;
    written.name = "State";
    for (char const* key : {"#Freq", "#Mix", "#Phase", "#Level"})
        written.SetAttribute(NStringAndHashT<24>(NStringT<60>(key)), NVariant(value));
    NMemoryStream stream;
    written.SaveNBX(stream, 0);
    stream.Seek(0, NStream::FromBeginning);
    // The call is the same as for text, so Load itself tells the two formats apart.
    item.Load(stream);
}

TEST(NParameterNonFinite, DocumentNumbersThatAreNotFiniteCountAsMissing)
{
    struct Case
    {
        char const* name;
        std::string text; // empty: NBX with the double below
        double binary;
    };
    // 1e999 and 1e400 are well-formed numbers but exceed the largest double, about 1.8e308, so
    // they have no finite double value.
    Case const cases[] = {
        {"text nan", R"(<State #Freq="nan" #Mix="nan" #Phase="NaN" #Level="nan"/>)", 0.0},
        {"text inf", R"(<State #Freq="inf" #Mix="-inf" #Phase="infinity" #Level="INF"/>)", 0.0},
        {"text overflowing", R"(<State #Freq="1e999" #Mix="-1e999" #Phase="1e400" #Level="1e999"/>)", 0.0},
        {"NBX NaN", "", kNaN},
        {"NBX infinity", "", kInf},
        {"NBX minus infinity", "", -kInf},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NXmlItem document;
        if (c.text.empty())
            ReadNBX(document, c.binary);
        else
            ReadText(document, c.text);
        // Frequency and mix are moved off their defaults before loading, so the checks tell a
        // reset to the default from an entry that was merely skipped. Phase and level start at
        // their defaults; their checks show only that the bad number did not get in.
        State state;
        *state.frequency.value.value = 5000.0;
        *state.mix.value.value = 0.9;
        state.Load(document);

        EXPECT_EQ(state.frequency.GetEdited(), 1000.0);
        EXPECT_EQ(state.frequency.GetProcessing(), 1000.0);
        EXPECT_EQ(tooltest::Utf8(state.frequency.GetParameterValueText()), "1000 Hz");
        EXPECT_EQ(state.mix.GetEdited(), 0.5);
        EXPECT_EQ(state.mix.GetProcessing(), 0.5);
        EXPECT_EQ(state.phase.GetEdited(), 0.25);
        EXPECT_EQ(state.level.GetEdited(), 0.5);
        // With previous equal to the current level the block is still, so the gain is the squared
        // value, 0.5 * 0.5 = 0.25, with no step. The NaN starting values would fail the
        // comparisons if the call left them unwritten.
        state.level.CopyValueToPrevious();
        double start = kNaN;
        double step = kNaN;
        state.level.ProcessGainParameter(64, start, step, 1.0);
        EXPECT_EQ(start, 0.25);
        EXPECT_EQ(step, 0.0);

        NXmlItem saved;
        NXmlStore store(&saved, NXmlStore::kStoring | NXmlStore::kNewParameterIDs);
        state.frequency.Store(store, 0);
        state.mix.Store(store, 0);
        EXPECT_EQ(saved.attributes.first, nullptr) << "the defaults are saved by omission, never as nan";
    }
}

TEST(NParameterNonFinite, KeyedValuesAndStoredValueTextsFallBackToTheirDefaults)
{
    NParameterDoubleT<NValuePercents> p(NTypeStorage<double, double>(0.2), 0.0, 1.0);
    p.SetD(nullptr, "Amount", "Amt", "");
    NXmlItem item;
    item.SetAttribute(NStringAndHashT<24>(NStringT<60>("Depth")), NVariant(NStringT<60>("nan")));
    *p.value.value = 0.9;
    NXmlStore store(&item, 0);
    // Three numbers could come out here: 0.9 is the current value, 0.2 the parameter's own default
    // and 0.4 the default passed by the caller. The last one wins, and it reaches the processing
    // value too.
    p.StoreValue(store, "Depth", 0.4);
    EXPECT_EQ(p.GetEdited(), 0.4) << "the owner's default";
    EXPECT_EQ(p.GetProcessing(), 0.4);

    NValuePercents value(NTypeStorage<double, double>(0.3), 0.0, 1.0);
    *value.value = 0.7;
    // Parsing a stored text goes back to the default, 0.3, and does not keep 0.7. SetText_, which
    // takes typed text, gives 0 for the same input.
    value.ParseString(NStringT<60>("nan"));
    EXPECT_EQ(value.GetValue(), 0.3) << "a stored value text";

    NXmlItem definition;
    definition.SetAttribute(NStringAndHashT<24>(NStringT<60>("min")), NVariant(NStringT<60>("nan")));
    definition.SetAttribute(NStringAndHashT<24>(NStringT<60>("max")), NVariant(kNaN));
    definition.SetAttribute(NStringAndHashT<24>(NStringT<60>("default")), NVariant(NStringT<60>("inf")));
    // A bad entry in a definition leaves that field as it was. The entries mix text and a binary
    // double, so both ways of reading are covered.
    value.LoadDefinition(definition);
    EXPECT_EQ(value.minimum, 0.0);
    EXPECT_EQ(value.maximum, 1.0);
    EXPECT_EQ(value.defaultValue, 0.3);
}

TEST(NParameterNonFinite, HostRatiosAndTypedTextsThatAreNotFiniteChangeNothing)
{
    NParameterFrequencyLog frequency;
    frequency.SetD(nullptr, "Freq", "Freq", "");
    // Edited and processing are set to the same ratio, so one saved number serves to check both
    // after each bad input.
    frequency.SetParameterEdited(0.5);
    frequency.SetParameterProcessing(0.5);
    double const edited = frequency.GetEdited();
    for (double bad : {kNaN, kInf, -kInf})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(frequency.SetParameterEdited(bad));
        frequency.SetParameterProcessing(bad);
        EXPECT_EQ(frequency.GetEdited(), edited);
        EXPECT_EQ(frequency.GetProcessing(), edited);
    }

    // Typed texts: "nan" and "inf" read as a text without a number.
    NParameterDoubleT<NValuePercents> mix(NTypeStorage<double, double>(0.5), 0.0, 1.0);
    NParameterVolumeSqrT<NValueVolumeSqr> level;
    for (char const* text : {"nan", "NaN %", "inf", "-infinity"})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(mix.ParseParameterValueText(NStringT<60>(text)), 0.0);
        EXPECT_EQ(level.ParseParameterValueText(NStringT<60>(text)), 1.0) << "0 dB, as for no number";
        EXPECT_EQ(frequency.ParseParameterValueText(NStringT<60>(text)), 0.0);
        // The qualified name calls NParameter's own version directly; here the result only has to
        // be finite.
        EXPECT_TRUE(std::isfinite(frequency.NParameter::ParseParameterValueText(NStringT<60>(text))));
        mix.value.SetText_(NStringT<60>(text));
        EXPECT_EQ(mix.GetEdited(), 0.0);
    }
}
TEST(NParameterNonFinite, SteppedParametersIgnoreNonFiniteRatiosToo)
{
    NParameterIntT<NTestIntValue> count(0, 10, 4);
    NParameterEnumBaseT<NTestListValue> mode;
    NParameterBool on;
    NParameterGroup group;
    // 0.3 of the range 0 to 10 gives 3, which differs from the initial 4, so the later check would
    // notice a fall back to the starting value. The list snaps 0.7 to its step at 2/3.
    count.SetParameterEdited(0.3);
    mode.SetParameterEdited(0.7);
    on.SetParameterEdited(1.0);
    group.SetParameterEdited(1.0);
    for (double bad : {kNaN, kInf, -kInf})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(count.SetParameterEdited(bad));
        EXPECT_FALSE(mode.SetParameterEdited(bad));
        EXPECT_FALSE(on.SetParameterEdited(bad));
        EXPECT_FALSE(group.SetParameterEdited(bad));
        EXPECT_EQ(count.GetInt(), 3);
        // Together with the next line this pins both ratios to 2/3.
        EXPECT_EQ(mode.GetParameterEdited(), mode.GetParameterProcessing());
        EXPECT_NEAR(mode.GetParameterEdited(), 2.0 / 3.0, 1e-12);
        EXPECT_EQ(on.GetParameterEdited(), 1.0);
        EXPECT_EQ(group.GetParameterEdited(), 1.0);
    }
}
} // namespace
