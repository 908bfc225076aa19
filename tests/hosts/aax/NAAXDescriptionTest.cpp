/*
 * Checks what the AAX description code tells a host about a plug-in: the channel layouts it
 * offers, and the fields, stems, MIDI nodes and properties of a component. Two tests fill an
 * NAAXPluginInformation and pass it to Describe, which stores it in gInfo, runs DescribeWith
 * through a test host and returns the recorded components; Layouts reduces these to comparable
 * rows. The information has to be in gInfo before the host is attached. The other tests load the
 * built library, or call the entry points with null descriptors and with plug-ins whose
 * initialisation throws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "hosts/aax/NAudioPluginAAXAdapter.h"
#include "testhost/NTestHostAAX.h"
#include "tests/hosts/NEditorWindowSupport.h"
#include "tests/support/NFacePluginSupport.h"
#include "tests/support/NSanitizerBudget.h"

namespace
{

// The information the next description uses.
NAAXPluginInformation gInfo;

// Plays the part of a plug-in's description entry. It is a plain function and can't capture
// anything, so it reads its input from gInfo. NAAXForEachLayout calls back once per layout with
// the four values that NAAXDescribeAlgorithmComponent needs to describe one component.
AAX_Result DescribeWith(AAX_ICollection* collection)
{
    AAX_IEffectDescriptor* effect = collection->NewDescriptor();
    effect->AddName("Test");
    NAAXForEachLayout(gInfo.minChannels, gInfo.maxChannels,
                      [&](int i, int o, int k, char a) { NAAXDescribeAlgorithmComponent(*effect, gInfo, i, o, k, a); });
    collection->AddEffect("Test", effect);
    return 0;
}

// One component, reduced to what the layout test compares. The ambisonic flag is part of the
// identity: {4, 4, 9, false} and {4, 4, 36, true} both have four channels and both belong to the 1
// to 16 range.
struct Layout
{
    int in, out, offset;
    bool ambisonic;
    bool operator==(Layout const& o) const
    {
        return in == o.in && out == o.out && offset == o.offset && ambisonic == o.ambisonic;
    }
};

// Sets gInfo before AttachEffect, as DescribeWith reads it during that call. The factory gives
// null and the attach result is not read, because only the recorded description matters here. The
// components are returned by value, so they outlive the local host.
std::vector<NTestHostAAX::Component> Describe(NAAXPluginInformation const& info)
{
    gInfo = info;
    NTestHostAAX host;
    std::string error;
    host.AttachEffect(
        &DescribeWith, [] { return nullptr; }, error);
    return host.Described().components;
}

std::vector<Layout> Layouts(int minimum, int maximum)
{
    NAAXPluginInformation info;
    info.inputBusCount = info.outputBusCount = 1;
    info.minChannels = minimum;
    info.maxChannels = maximum;
    std::vector<Layout> out;
    for (auto const& c : Describe(info))
    {
        // Property 51 holds the input stem format and 52 the output format; the channel counts are
        // derived from these.
        uint32_t const in = uint32_t(c.properties.at(51)), o = uint32_t(c.properties.at(52));
        // The format decides, not the count, since four channels occur both as a plain and as an
        // ambisonic layout.
        bool const ambi = in == AAX_StemFormat::Ambi1 || in == AAX_StemFormat::Ambi2 || in == AAX_StemFormat::Ambi3;
        out.push_back({AAX_StemFormat::ChannelCount(in), AAX_StemFormat::ChannelCount(o), c.Offset(), ambi});
        // Property 13 has to be the four-character code plus the offset: the 1 to 2 layout at
        // offset 1 carries 0x5473796E + 1 = 0x5473796F. This is an EXPECT because ASSERT can't be
        // used in a function that returns a value.
        EXPECT_EQ(uint32_t(c.properties.at(13)), ZnAaxFourCC('T', 's', 'y', 'n') + uint32_t(c.Offset()));
    }
    return out;
}

class NAAXDescriptionTest : public NPluginTest
{
};

} // namespace

// The layouts of a channel range, with their identifier offsets.
TEST_F(NAAXDescriptionTest, LayoutsFollowTheChannelRange)
{
    struct Row
    {
        int minimum, maximum;
        std::vector<Layout> layouts;
    };
    // These offsets follow out * (out - 1) / 2 + in - 1, which is unique for each pair: 1 to 2
    // gives 1 + 0 = 1, 2 to 2 gives 1 + 1 = 2, and 8 to 8 gives 28 + 7 = 35.
    std::vector<Layout> const nine = {{1, 1, 0, false},  {1, 2, 1, false},  {2, 2, 2, false},
                                      {3, 3, 5, false},  {4, 4, 9, false},  {5, 5, 14, false},
                                      {6, 6, 20, false}, {7, 7, 27, false}, {8, 8, 35, false}};
    std::vector<Layout> twelve = nine;
    // The three ambisonic layouts share offset 36, the next value after 35. They must come after
    // the plain ones, as comparing vectors depends on the order.
    twelve.insert(twelve.end(), {{4, 4, 36, true}, {9, 9, 36, true}, {16, 16, 36, true}});
    // The range limits the output count, so {2, 2} still keeps 1 to 2. A minimum of 0 adds nothing
    // below one channel, and the reversed range {3, 2} gives no layout. {9, 16} has no plain
    // layout but brings all three ambisonic ones, even that with 4 channels, so the minimum does
    // not filter them.
    Row const rows[] = {
        {1, 2, {{1, 1, 0, false}, {1, 2, 1, false}, {2, 2, 2, false}}},
        {2, 2, {{1, 2, 1, false}, {2, 2, 2, false}}},
        {0, 1, {{1, 1, 0, false}}},
        {1, 8, nine},
        {1, 16, twelve},
        {3, 2, {}},
        {3, 4, {{3, 3, 5, false}, {4, 4, 9, false}}},
        {9, 16, {{4, 4, 36, true}, {9, 9, 36, true}, {16, 16, 36, true}}},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE("min " + std::to_string(row.minimum) + " max " + std::to_string(row.maximum));
        EXPECT_TRUE(Layouts(row.minimum, row.maximum) == row.layouts);
    }
}

// Every field, stem, node and property of a component, in order.
TEST_F(NAAXDescriptionTest, ComponentFieldsStemsAndProperties)
{
    NAAXPluginInformation info;
    info.inputBusCount = 2;
    info.outputBusCount = 3;
    // Equal limits of 5 leave exactly one layout, 5 to 5 at offset 14. The second input bus brings
    // the side chain field, and output buses two and three become the auxiliary outputs.
    info.minChannels = 5;
    info.maxChannels = 5;
    info.midiInput = true;
    info.midiOutput = true;
    auto const components = Describe(info);
    ASSERT_EQ(components.size(), 1u);
    NTestHostAAX::Component const& c = components[0];
    std::map<int, std::string> const fields = {{0, "audio-in"},      {1, "side-chain-in"}, {2, "audio-out"},
                                               {3, "buffer-length"}, {4, "data-in"},       {5, "midi-in"},
                                               {6, "midi-out"},      {7, "private-data"},  {8, "audio-in-count"}};
    EXPECT_EQ(c.fields, fields);
    EXPECT_EQ(c.dataPortSize, 4);
    EXPECT_EQ(c.dataPortType, 1);
    EXPECT_EQ(c.privateSize, 8);
    EXPECT_EQ(c.privateOptions, 0);
    ASSERT_EQ(c.auxOutputs.size(), 2u);
    EXPECT_EQ(c.auxOutputs[0].second, "Output 2");
    EXPECT_EQ(c.auxOutputs[1].second, "Output 3");
    EXPECT_EQ(c.auxOutputs[0].first, AAX_StemFormat::Stereo);
    EXPECT_EQ(c.midiNodes, (std::vector<std::string>{"0 Zentrave 65535", "1 Zentrave Out 65535"}));
    // The order in which properties are added is checked here by itself; the values are looked up
    // by key below.
    EXPECT_EQ(c.propertyOrder, (std::vector<uint32_t>{11, 12, 60, 51, 52, 13, 14, 304, 308}));
    EXPECT_EQ(uint32_t(c.properties.at(11)), 0x5473796Eu);
    EXPECT_EQ(uint32_t(c.properties.at(12)), ZnAaxFourCC('Z', 'e', 'n', 't'));
    // The offset 14 is added to the value of property 11: 0x5473796E + 0xE = 0x5473797C.
    EXPECT_EQ(uint32_t(c.properties.at(13)), 0x5473797Cu);
    EXPECT_EQ(uint32_t(c.properties.at(14)), 0x32353F39u);
    EXPECT_EQ(uint32_t(c.properties.at(51)), AAX_StemFormat::S5_0);
    EXPECT_EQ(c.properties.at(60), 1);
    EXPECT_EQ(c.properties.at(304), 1);
    EXPECT_EQ(c.properties.at(308), 1);
    EXPECT_NE(c.process, nullptr);

    // Without a side chain or MIDI: no field 1, 5 or 6.
    info.inputBusCount = 1;
    info.outputBusCount = 1;
    info.midiInput = info.midiOutput = false;
    // The channel limits are still 5, so one component is expected again.
    auto const plain = Describe(info);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].fields.count(1), 0u);
    EXPECT_EQ(plain[0].fields.count(5), 0u);
    EXPECT_EQ(plain[0].fields.count(6), 0u);
    EXPECT_TRUE(plain[0].auxOutputs.empty());
}

// The built library describes its effect through its exported entry.
TEST_F(NAAXDescriptionTest, BuiltLibraryDescribesItsEffect)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    NTestHostAAX host;
    std::string error;
    ASSERT_TRUE(host.Load(ZN_PLUGIN_BUNDLE_LIBRARY, error)) << error;
    NTestHostAAX::Description const& d = host.Described();
    EXPECT_EQ(d.effectID, "Zentrave");
    EXPECT_EQ(d.name, "Zentrave");
    EXPECT_EQ(d.manufacturer, "Tessaryn");
    EXPECT_EQ(d.package, "Zentrave");
    EXPECT_EQ(d.version, 0x10800u);
    EXPECT_NE(d.createEffect, nullptr);
    EXPECT_NE(d.createGUI, nullptr);
    // The plug-in takes one or two channels per bus today.
    ASSERT_EQ(d.components.size(), 3u);
    // The three components are 1 to 1, 1 to 2 and 2 to 2 in that order, so index 2 is the one with
    // two inputs.
    EXPECT_EQ(d.components[2].Inputs(), 2);
    ASSERT_TRUE(host.Start(48000.0, 2, 256, false, error)) << error;
    std::string const a = host.Announcement();
    EXPECT_NE(a.find("chunks\t2\n"), std::string::npos) << a;
}

// A collection or effect descriptor that gives no object: -20004; a
// component descriptor that gives none skips the layout.
TEST_F(NAAXDescriptionTest, MissingDescriptorsAnswerNullObject)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    // Each other call answers 0, so the null descriptor alone can lead to the error.
    class NoEffect : public AAX_ICollection
    {
    public:
        AAX_IEffectDescriptor* NewDescriptor() override { return nullptr; }
        AAX_Result AddEffect(char const*, AAX_IEffectDescriptor*) override { return 0; }
        AAX_Result SetManufacturerName(char const*) override { return 0; }
        AAX_Result AddPackageName(char const*) override { return 0; }
        AAX_Result SetPackageVersion(uint32_t) override { return 0; }
    } none;
    EXPECT_EQ(NAAXGetEffectDescriptionsFace(&none), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(NAAXGetEffectDescriptionsFace(nullptr), AAX_ERROR_NULL_OBJECT);

    // Counts the calls to AddComponent: a null component must not be handed to the effect, while
    // the description as a whole still succeeds.
    class NoComponents : public AAX_IEffectDescriptor
    {
    public:
        AAX_IComponentDescriptor* NewComponentDescriptor() override { return nullptr; }
        AAX_Result AddComponent(AAX_IComponentDescriptor*) override
        {
            ++added;
            return 0;
        }
        AAX_Result AddName(char const*) override { return 0; }
        AAX_Result AddProcPtr(void*, int32_t) override { return 0; }
        int added = 0;
    } effect;
    EXPECT_EQ(NAAXGetPlugInDescription(effect), AAX_SUCCESS);
    EXPECT_EQ(effect.added, 0);
}

// Mended: a failed creation gives null and frees the plug-in; the
// information call catches, frees and answers -20004 instead of letting
// the exception into the host's description call.
TEST_F(NAAXDescriptionTest, FailedCreationAndInformationAreCaught)
{
    // Records window calls, which lets the test count the exception reports in windows.calls.
    NHeadlessWindowLayer windows;
    // The number of live NFailing objects. It is static because a local class can't use automatic
    // variables of the enclosing function.
    static int alive = 0;
    // Throws from InitializePlugin and not from the constructor, so a complete object exists that
    // somebody has to delete.
    class NFailing : public NFacePlugin
    {
    public:
        explicit NFailing(bool framework_) : framework(framework_) { ++alive; }
        ~NFailing() override { --alive; }
        void InitializePlugin() override
        {
            if (framework)
                throw NException("NFailing", NStringT<60>("no"), 0);
            throw std::runtime_error("broken");
        }
        bool framework;
    };
    for (bool framework : {true, false})
    {
        SCOPED_TRACE(framework ? "framework exception" : "other exception");
        windows.calls.clear();
        alive = 0;
        // The callee takes over the plug-in. The test keeps no pointer to it, and alive going back
        // to 0 shows that it was deleted.
        EXPECT_EQ(NAAXCreateAdapter(*new NFailing(framework)), nullptr);
        EXPECT_EQ(alive, 0);
        // Cleared again so that the count below covers the information call alone.
        windows.calls.clear();
        NAAXPluginInformation info;
        // A marker value: a failed read must leave info as it was, so 77 has to survive.
        info.maxChannels = 77;
        EXPECT_EQ(NAAXReadPluginInformation(new NFailing(framework), info), AAX_ERROR_NULL_OBJECT);
        EXPECT_EQ(alive, 0);
        EXPECT_EQ(info.maxChannels, 77);
        // Only the other exception is reported, once, by the information call.
        EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), "Exception"), framework ? 0 : 1);
    }

    // A plug-in that initialises: its six fields.
    auto* face = new NFacePlugin(true, true);
    // The limits have to be set before the read, which reports them back as 1 and 2.
    face->minChannels = 1;
    face->maxChannels = 2;
    NAAXPluginInformation info;
    ASSERT_EQ(NAAXReadPluginInformation(face, info), AAX_SUCCESS);
    EXPECT_EQ(info.inputBusCount, 2);
    EXPECT_EQ(info.outputBusCount, 1);
    EXPECT_EQ(info.minChannels, 1);
    EXPECT_EQ(info.maxChannels, 2);
    EXPECT_TRUE(info.midiInput);
    EXPECT_TRUE(info.midiOutput);
}
