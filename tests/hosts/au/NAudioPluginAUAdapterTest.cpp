/*
 * Tests the Audio Unit adapter at two levels. NTestHostAU opens a plug-in as a host would, by the
 * factory or the Component Manager, and NAUTestUnit gives direct access to the adapter for
 * formats, parameters, properties and state. Small plug-ins defined here count set-ups or throw on
 * request, so a test can tell which call reached the plug-in and what the adapter answered.
 * Strings and property lists that a call hands out are released by the test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/core/NLockerT.h"
#include "base/streams/NMemoryStream.h"
#include "hosts/au/NAUText.h"
#include "testhost/NTestHostAU.h"
#include "tests/hosts/au/NAUTestSupport.h"
#include "tests/support/NCountingAllocator.h"

using namespace zn::audiotoolbox;
using namespace zn::corefoundation;

namespace
{

class NAUAdapterTest : public NPluginTest
{
};

// Counts what the host hears of host information.
class NCountingAdapter : public NAudioPluginAUAdapter
{
public:
    using NAudioPluginAUAdapter::NAudioPluginAUAdapter;
    // Only counts and does not call the base, so the tests see how often the adapter reports a
    // change and nothing else follows from it.
    void HostInfoChanged() override { ++changes; }
    int changes = 0;
};

// A plug-in with a switch whose own default is off, a group, and a
// parameter whose host name is 60 characters long.
class NKindsPlugin : public NAudioPlugin
{
public:
    // The texts are set first, then the parameters are added, and InitializeParameters comes last.
    // The long name is there to exceed the 51 characters that the information's C field keeps, and
    // the defaults 0.25 and 0 let a test tell a parameter's own default from a fixed 1.0.
    NKindsPlugin()
    {
        level.SetD(this, "Level", "LevelOfTheInputSignalBeforeTheFirstStageOfTheChainInDecibels", "Level");
        on.SetB(this, "On", "On", "Switch", 0, NParameterButtonType::Plain, 0);
        group.SetG(this, "Grp", "Grp", "Group", 0, 1);
        AddParameter(level, NStringT<60>());
        AddParameter(on, NStringT<60>());
        AddParameter(group, NStringT<60>());
        InitializeParameters(0);
    }
    // The parameters are members of this class and are gone by the time the base destructor runs,
    // so Clear is called here while they still exist.
    ~NKindsPlugin() override { Clear(); }
    void Setup() override
    {
        // Counted before the base set-up runs. BypassResetsOnlyOnAChange compares the count before
        // and after a call.
        ++setups;
        NAudioPlugin::Setup();
    }
    NParameterDoubleT<NTestLinear> level{0.0, 1.0, 0.25};
    NParameterBool on;
    NParameterGroup group;
    int setups = 0;
};

// A null string reads as "<null>", which keeps it apart from a string that is there but empty.
std::string Utf8(CFStringRef s)
{
    return s ? s->utf8 : std::string("<null>");
}

// The caller owns the returned string and has to release it.
CFStringRef Str(char const* text)
{
    return CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
}

} // namespace

// Both ways of opening give a unit with the same elements, names and type;
// a side chain adds an input element.
TEST_F(NAUAdapterTest, BothWaysOfOpeningGiveTheSameUnit)
{
    for (bool sideChain : {false, true})
    {
        // One text per way of opening. Element names end in a semicolon and scopes in a bar, so a
        // missing, extra or misplaced element changes the text.
        std::vector<std::string> seen;
        for (NTestHostAU::Way way : {NTestHostAU::Way::Factory, NTestHostAU::Way::ComponentManager})
        {
            NTestHostAU host;
            std::string error;
            ASSERT_TRUE(host.AttachPlugin(new NFacePlugin(sideChain, false), way, error)) << error;
            AudioUnit u = host.Unit();
            std::string text;
            for (AudioUnitScope scope : {kAudioUnitScope_Input, kAudioUnitScope_Output})
            {
                UInt32 count = 0, size = sizeof count;
                ASSERT_EQ(AudioUnitGetProperty(u, kAudioUnitProperty_ElementCount, scope, 0, &count, &size), noErr);
                for (UInt32 e = 0; e < count; ++e)
                {
                    CFStringRef name = nullptr;
                    // The size goes in as the room offered and comes back as the bytes written, so
                    // it is set again before each call.
                    size = sizeof name;
                    ASSERT_EQ(AudioUnitGetProperty(u, kAudioUnitProperty_ElementName, scope, e, &name, &size), noErr);
                    text += Utf8(name) + ";";
                    CFRelease(name);
                }
                text += "|";
            }
            NAudioPluginAUAdapter* a = host.Adapter();
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->ComponentType(), NAudioPluginAUAdapter::kTypeEffect);
            // 0x10800 is 67584 in decimal, the number ClassInfoDictionary expects under "version".
            EXPECT_EQ(a->Version(), 0x10800);
            EXPECT_TRUE(a->SupportsTail());
            EXPECT_FALSE(a->CanScheduleParameters());
            seen.push_back(text);
        }
        // A failed ASSERT leaves the test, so when this line is reached both passes have added
        // their text and both indexes exist.
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(seen[0], sideChain ? "In;Sidechain;|Out;|" : "In;|Out;|") << seen[0];
    }
}

// Mended: a failed creation fails the open, both ways; and on Linux, where
// the storage call is absent, the Component Manager open fails rather than
// orphaning the instance.
TEST_F(NAUAdapterTest, AFailedCreationFailsTheOpen)
{
    class NFailingPlugin : public NFacePlugin
    {
    public:
        void InitializePlugin() override { throw NException("test", NStringT<60>("no"), 0); }
    };
    for (NTestHostAU::Way way : {NTestHostAU::Way::Factory, NTestHostAU::Way::ComponentManager})
    {
        NTestHostAU host;
        std::string error;
        EXPECT_FALSE(host.AttachPlugin(new NFailingPlugin, way, error));
        EXPECT_EQ(host.Unit(), nullptr);
        // The error text has to carry the status as a decimal number, so the reason for the failed
        // open can be read from it.
        EXPECT_NE(error.find(std::to_string(kAudioUnitErr_FailedInitialization)), std::string::npos) << error;
    }
    NTestHostAU host;
    // Set before AttachPlugin, because that call does the opening.
    host.offerInstanceStorage = false;
    std::string error;
    EXPECT_FALSE(host.AttachPlugin(new NFacePlugin, NTestHostAU::Way::ComponentManager, error));
    // The factory way needs no storage call.
    NTestHostAU factory;
    factory.offerInstanceStorage = false;
    EXPECT_TRUE(factory.AttachPlugin(new NFacePlugin, NTestHostAU::Way::Factory, error)) << error;
}

// The context name: set twice, announced once; three-byte characters whole.
TEST_F(NAUAdapterTest, ContextNameReachesTheChannelNameOnce)
{
    // Declared before the adapter, which is given its address, and so destroyed after it.
    OpaqueAudioComponentInstance instance;
    NCountingAdapter a(*new NFacePlugin, 0, int(NAudioPluginAUAdapter::kSubType), nullptr, &instance);
    a.PostConstructor();
    CFStringRef name = Str("Vocals");
    // The value of this property is the string reference itself: the call gets the address of the
    // variable and the size of a pointer, not the characters and their length.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(a.DispatchSetProperty(kAudioUnitProperty_ContextName, kAudioUnitScope_Global, 0, &name, sizeof name),
                  noErr);
    CFRelease(name);
    EXPECT_EQ(a.changes, 1);
    // Case and diacritics do not make a new name.
    CFStringRef same = Str("VOCALS");
    a.DispatchSetProperty(kAudioUnitProperty_ContextName, kAudioUnitScope_Global, 0, &same, sizeof same);
    CFRelease(same);
    EXPECT_EQ(a.changes, 1);
    // U+4E2D U+6587 U+97F3: three UTF-8 bytes each.
    CFStringRef wide = Str("\xE4\xB8\xAD\xE6\x96\x87\xE9\x9F\xB3");
    a.DispatchSetProperty(kAudioUnitProperty_ContextName, kAudioUnitScope_Global, 0, &wide, sizeof wide);
    CFRelease(wide);
    // The count goes from 1 to 2, so the adapter compares with the stored name and does not simply
    // stop reporting after the first one.
    EXPECT_EQ(a.changes, 2);
    // The string has been released by now, so the adapter must have stored the text itself. The
    // length counts characters, not bytes: nine UTF-8 bytes make three characters.
    NStringT<60> const& channel = a.hostInfo.texts[2];
    ASSERT_EQ(channel.GetLength(), 3);
    EXPECT_EQ(channel.GetCharacter(0).value, 0x4E2D);
    EXPECT_EQ(channel.GetCharacter(2).value, 0x97F3);
}

// Channel configurations by the plug-in's minimum and maximum.
TEST_F(NAUAdapterTest, ChannelConfigurations)
{
    struct Row
    {
        int inputs, minimum, maximum;
        std::vector<std::pair<int, int>> expected;
    };
    // Each pair is inputs, then outputs, in the order the list must have: for each output count,
    // the inputs from one up to that count. The minimum limits the outputs only, so with minimum
    // and maximum 2 a mono input is still offered as {1, 2}. Without an input bus only the maximum
    // remains: minimum 1 and maximum 2 give {0, 2} and no {0, 1}.
    Row const rows[] = {
        {1, 1, 2, {{1, 1}, {1, 2}, {2, 2}}},
        {1, 2, 2, {{1, 2}, {2, 2}}},
        {0, 1, 2, {{0, 2}}},
        {1, 1, 3, {{1, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}, {3, 3}}},
    };
    for (Row const& row : rows)
    {
        // The bus and channel counts are set before the unit is built, so the adapter finds them
        // from its constructor on.
        auto* p = new NFacePlugin;
        p->inputBusCount = row.inputs;
        p->minChannels = row.minimum;
        p->maxChannels = row.maximum;
        NAUTestUnit unit(p);
        AUChannelInfo const* list = nullptr;
        UInt32 const n = unit->SupportedNumChannels(&list);
        std::vector<std::pair<int, int>> got;
        for (UInt32 i = 0; i < n; ++i)
            got.emplace_back(list[i].inChannels, list[i].outChannels);
        EXPECT_EQ(got, row.expected) << row.inputs << " " << row.minimum << " " << row.maximum;
    }
}

// Initialize refuses what the plug-in cannot take with -10868.
TEST_F(NAUAdapterTest, InitializeRefusesUnsupportedFormats)
{
    auto withChannels = [](UInt32 c) { return ZnCanonicalFormat(48000.0, c); };
    AudioStreamBasicDescription int16 = withChannels(2);
    int16.mFormatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsNonInterleaved;
    // Without interleaving each channel has its own buffer, so a frame is one sample: 2 bytes for
    // 16 bits, whatever the channel count.
    int16.mBytesPerFrame = int16.mBytesPerPacket = 2;
    int16.mBitsPerChannel = 16;
    AudioStreamBasicDescription float64 = withChannels(2);
    float64.mBytesPerFrame = float64.mBytesPerPacket = 8;
    float64.mBitsPerChannel = 64;
    AudioStreamBasicDescription interleaved = withChannels(2);
    interleaved.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked;
    // An interleaved frame holds both channels, 2 times 4 bytes. That is 8, the same as one 64-bit
    // sample above, so the frame size alone cannot tell the two formats apart; the flags and the
    // bits per channel do.
    interleaved.mBytesPerFrame = interleaved.mBytesPerPacket = 8;
    struct Row
    {
        char const* what;
        AudioStreamBasicDescription in, out;
        OSStatus expected;
    };
    // The accepted channel pairs are 1 to 1, 1 to 2 and 2 to 2, the list that
    // ChannelConfigurations expects for minimum 1 and maximum 2. In the last two rows only the
    // output format is wrong, which is enough for a refusal.
    Row const rows[] = {
        {"stereo to stereo", withChannels(2), withChannels(2), noErr},
        {"mono to stereo", withChannels(1), withChannels(2), noErr},
        {"mono to mono", withChannels(1), withChannels(1), noErr},
        {"interleaved (checked at render)", interleaved, interleaved, noErr},
        {"stereo to mono", withChannels(2), withChannels(1), kAudioUnitErr_FormatNotSupported},
        {"no channels", withChannels(0), withChannels(0), kAudioUnitErr_FormatNotSupported},
        {"three channels", withChannels(3), withChannels(3), kAudioUnitErr_FormatNotSupported},
        {"16-bit integer", withChannels(2), int16, kAudioUnitErr_FormatNotSupported},
        {"64-bit float", withChannels(2), float64, kAudioUnitErr_FormatNotSupported},
    };
    for (Row const& row : rows)
    {
        // Each row gets a new unit, because a successful Initialize fixes the formats and the next
        // row could not set its own.
        NAUTestUnit unit(new NFacePlugin);
        // Setting the format succeeds even for the rows that are refused later. The check against
        // the plug-in comes only with DoInitialize.
        ASSERT_EQ(NAUSetFormat(*unit, kAudioUnitScope_Input, 0, row.in), noErr) << row.what;
        ASSERT_EQ(NAUSetFormat(*unit, kAudioUnitScope_Output, 0, row.out), noErr) << row.what;
        EXPECT_EQ(unit->DoInitialize(), row.expected) << row.what;
        EXPECT_EQ(unit->IsInitialized(), row.expected == noErr) << row.what;
    }
}

// Whatever the plug-in's set-up throws, Initialize answers -10878 and leaves
// the unit uninitialised (formats still writable); once the cause is gone
// the next Initialize succeeds and sets the plug-in up for the formats.
TEST_F(NAUAdapterTest, AFailedSetUpLeavesTheUnitUninitialised)
{
    // The tests below compare with the plain number; this ties it to the named constant.
    static_assert(kAudioUnitErr_InvalidParameter == -10878);
    enum class Cause
    {
        None,
        PluginException,
        SystemException,
        OutOfMemory,
    };
    class NSetUpFailingPlugin : public NFacePlugin
    {
    public:
        void Setup() override
        {
            // Counted before anything can throw, so a failed attempt counts too.
            ++attempts;
            switch (cause)
            {
            case Cause::PluginException: throw NException("test", NStringT<60>("set-up refused"), 0);
            case Cause::SystemException: throw std::runtime_error("set-up failed");
            case Cause::OutOfMemory:
            {
                // A repeated set-up reuses what it sized: start from none so it allocates.
                ReleaseProcessing();
                // Opened after the release and just around the base set-up. The scope object is
                // destroyed at the end of this block, also when Setup leaves by an exception.
                zntest::AllocationScope scope;
                zntest::InjectAllocationFailures(1);
                NAudioPlugin::Setup();
                break;
            }
            case Cause::None: NAudioPlugin::Setup(); break;
            }
        }
        Cause cause = Cause::None;
        int attempts = 0;
    };
    struct Row
    {
        char const* what;
        Cause cause;
    } const rows[] = {
        {"the plug-in's own exception", Cause::PluginException},
        {"a system exception", Cause::SystemException},
        {"an allocation that fails", Cause::OutOfMemory},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.what);
        auto* p = new NSetUpFailingPlugin;
        NAUTestUnit unit(p);
        ASSERT_EQ(NAUSetFormat(*unit, kAudioUnitScope_Input, 0, ZnCanonicalFormat(48000.0, 1)), noErr);
        ASSERT_EQ(NAUSetFormat(*unit, kAudioUnitScope_Output, 0, ZnCanonicalFormat(48000.0, 1)), noErr);
        // The cause is set only after the unit is built and has its formats, and the count is
        // taken after that, so the failure and the attempt checked below belong to DoInitialize.
        p->cause = row.cause;
        int const before = p->attempts;
        EXPECT_EQ(unit->DoInitialize(), -10878);
        // Without this check the test would also pass if Initialize gave the same error without
        // ever calling the plug-in's set-up.
        EXPECT_GT(p->attempts, before) << "the failure came from the set-up";
        EXPECT_FALSE(unit->IsInitialized());
        // Still uninitialised: the formats may change, and the next try takes them.
        EXPECT_EQ(NAUSetFormat(*unit, kAudioUnitScope_Input, 0, ZnCanonicalFormat(44100.0, 2)), noErr);
        EXPECT_EQ(NAUSetFormat(*unit, kAudioUnitScope_Output, 0, ZnCanonicalFormat(44100.0, 2)), noErr);

        p->cause = Cause::None;
        EXPECT_EQ(unit->DoInitialize(), noErr);
        EXPECT_TRUE(unit->IsInitialized());
        // The first formats were 48000 and one channel, so 44100 and two channels show that the
        // plug-in was set up for the formats written after the failure.
        EXPECT_EQ(p->sampleRate, 44100.0);
        EXPECT_EQ(p->channelCount, 2);
        EXPECT_NE(NAUSetFormat(*unit, kAudioUnitScope_Output, 0, ZnCanonicalFormat(48000.0, 1)), noErr)
            << "initialised: the formats are fixed";
    }
}

// Parameters: list, information, values and their fallbacks.
TEST_F(NAUAdapterTest, ParameterListAndInformation)
{
    auto* p = new NKindsPlugin;
    NAUTestUnit unit(p);
    // 77 is a marker. For a scope without parameters the call answers noErr and leaves the count
    // as it was.
    UInt32 count = 77;
    EXPECT_EQ(unit->GetParameterList(kAudioUnitScope_Input, nullptr, count), noErr);
    EXPECT_EQ(count, 77u);
    // With a null list the call gives only the count. The second call, with room for that many
    // identifiers, fills the list.
    ASSERT_EQ(unit->GetParameterList(kAudioUnitScope_Global, nullptr, count), noErr);
    ASSERT_EQ(int(count), p->GetParameterCount());
    std::vector<AudioUnitParameterID> ids(count), expectedIds;
    unit->GetParameterList(kAudioUnitScope_Global, ids.data(), count);
    for (UInt32 i = 0; i < count; ++i)
        expectedIds.push_back(i);
    EXPECT_EQ(ids, expectedIds);
    // An identifier is the parameter's index in the plug-in, which is why the expected list is
    // simply 0, 1, 2 and so on.
    AudioUnitParameterID const level = AudioUnitParameterID(p->GetParameterIndex(p->level));
    AudioUnitParameterID const on = AudioUnitParameterID(p->GetParameterIndex(p->on));
    AudioUnitParameterID const group = AudioUnitParameterID(p->GetParameterIndex(p->group));

    AudioUnitParameterInfo info{};
    ASSERT_EQ(unit->GetParameterInfo(kAudioUnitScope_Global, level, info), noErr);
    // The same set of flags that kParameterFlags spells out in NAUProductParametersTest.cpp, here
    // as one number. Unit 26 is the custom unit and 2, further down, is Boolean.
    EXPECT_EQ(info.flags, 0xE8200010u);
    EXPECT_EQ(info.unit, 26u);
    EXPECT_EQ(info.minValue, 0.0f);
    EXPECT_EQ(info.maxValue, 1.0f);
    EXPECT_FLOAT_EQ(info.defaultValue, 0.25f);
    NStringT<60> const full = p->GetParameterIDForHost(int(level), 0);
    ASSERT_EQ(full.GetLength(), 60) << Utf8(info.cfNameString);
    EXPECT_EQ(CFStringGetLength(info.cfNameString), 60);
    // The CFString keeps all 60 characters, while the C field holds the first 51 and its
    // terminating null.
    EXPECT_EQ(std::strlen(info.name), 51u);
    EXPECT_EQ(std::string(info.name), Utf8(info.cfNameString).substr(0, 51));
    CFRelease(info.cfNameString);
    CFRelease(info.unitName);

    // Mended: a switch (and a group) announces its own default, not 1.0.
    for (AudioUnitParameterID id : {on, group})
    {
        ASSERT_EQ(unit->GetParameterInfo(kAudioUnitScope_Global, id, info), noErr);
        EXPECT_EQ(info.unit, 2u) << id;
        EXPECT_EQ(info.defaultValue, float(p->GetParameter(int(id))->GetParameterDefaultValue())) << id;
        if (id == on)
        {
            EXPECT_EQ(info.defaultValue, 0.0f);
        }
        // An on/off parameter uses the Boolean unit and has no unit name, so only the name is
        // released here.
        CFRelease(info.cfNameString);
    }
    // Identifiers run from 0 to count - 1, so `count` is the first one that does not exist.
    EXPECT_EQ(unit->GetParameterInfo(kAudioUnitScope_Global, count, info), kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(unit->GetParameterInfo(kAudioUnitScope_Input, level, info), kAudioUnitErr_InvalidParameter);

    // Values cross normalised and clamped.
    AudioUnitParameterValue v = -1.0f;
    // A value out of range is accepted with noErr and pulled to the nearer end, so 1.5 reads back
    // as 1.0. An unknown identifier or a wrong scope is an error instead.
    EXPECT_EQ(unit->SetParameter(level, kAudioUnitScope_Global, 0, 1.5f, 0), noErr);
    EXPECT_EQ(unit->GetParameter(level, kAudioUnitScope_Global, 0, v), noErr);
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(unit->SetParameter(count, kAudioUnitScope_Global, 0, 0.5f, 0), kAudioUnitErr_InvalidParameter);
    EXPECT_EQ(unit->GetParameter(level, kAudioUnitScope_Output, 0, v), kAudioUnitErr_InvalidParameter);

    // With the automation lock held elsewhere: 0.0, and an empty name.
    std::atomic<bool> held{false}, release{false};
    // The lock is taken on a second thread, and `held` is set only once it is taken, so the calls
    // below are certain to meet it. The thread keeps it until `release` is set.
    std::thread other([&] {
        NLockerT<1> hold(p->automationLock, true, 1);
        held = true;
        while (!release.load())
            std::this_thread::yield();
    });
    while (!held.load())
        std::this_thread::yield();
    v = -1.0f;
    // The call must not wait for the lock: `release` is set only further down on this same thread,
    // so a waiting call would hang the test. The answer is still noErr, and the marker -1 shows
    // that 0.0 was really written.
    EXPECT_EQ(unit->GetParameter(level, kAudioUnitScope_Global, 0, v), noErr);
    EXPECT_EQ(v, 0.0f);
    AudioUnitParameterStringFromValue text{level, nullptr, nullptr};
    EXPECT_EQ(unit->GetProperty(kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0, &text), noErr);
    EXPECT_EQ(Utf8(text.outString), "");
    // Even the empty text is a string object that the caller has to release.
    CFRelease(text.outString);
    release = true;
    other.join();
    // After the join the lock is free again, and the same parameter gives its name as before.
    ASSERT_EQ(unit->GetParameterInfo(kAudioUnitScope_Global, level, info), noErr);
    EXPECT_NE(Utf8(info.cfNameString), "");
    CFRelease(info.cfNameString);
    CFRelease(info.unitName);
}

// The properties of the adapter's own table.
TEST_F(NAUAdapterTest, PropertiesOfTheTable)
{
    auto* p = new NKindsPlugin;
    NAUTestUnit unit(p);
    NAudioPluginAUAdapter& a = *unit;
    UInt32 size = 0;
    uint8_t writable = 0;
    struct Info
    {
        AudioUnitPropertyID id;
        OSStatus answer;
        UInt32 size;
        uint8_t writable;
    };
    // This plug-in has an input bus and no MIDI output, so the instrument count and the MIDI
    // output properties are refused. The second unit at the end of the test is one that offers
    // them.
    Info const table[] = {
        {kAudioUnitProperty_BypassEffect, noErr, 4, 1},
        {kAudioUnitProperty_InPlaceProcessing, noErr, 4, 1},
        {kAudioUnitProperty_CocoaUI, noErr, sizeof(AudioUnitCocoaViewInfo), 0},
        {kAudioUnitProperty_ParameterStringFromValue, noErr, sizeof(AudioUnitParameterStringFromValue), 0},
        {kAudioUnitProperty_ParameterIDName, noErr, sizeof(AudioUnitParameterNameInfo), 0},
        {kAudioUnitProperty_OfflineRender, noErr, 4, 1},
        {kAudioUnitProperty_AUHostIdentifier, kAudioUnitErr_InvalidProperty, 0, 0},
        {kAudioUnitProperty_MIDIOutputCallbackInfo, kAudioUnitErr_InvalidProperty, 0, 0},
        {kAudioUnitProperty_MIDIOutputCallback, kAudioUnitErr_InvalidProperty, 0, 0},
        {kMusicDeviceProperty_InstrumentCount, kAudioUnitErr_InvalidProperty, 0, 0},
        {NAudioPluginAUAdapter::kAdapterProperty, noErr, 8, 0},
        {12345, kAudioUnitErr_InvalidProperty, 0, 0},
    };
    for (Info const& row : table)
    {
        size = 0;
        // Neither 0 nor 1, so a flag that the call did not write shows up in the comparison.
        writable = 9;
        EXPECT_EQ(a.DispatchGetPropertyInfo(row.id, kAudioUnitScope_Global, 0, &size, &writable), row.answer) << row.id;
        if (row.answer == noErr)
        {
            EXPECT_EQ(size, row.size) << row.id;
            EXPECT_EQ(writable, row.writable) << row.id;
        }
        // Any other scope refuses the adapter's own properties.
        bool w = false;
        if (row.id != 12345)
        {
            EXPECT_EQ(a.GetPropertyInfo(row.id, kAudioUnitScope_Input, 0, size, w), kAudioUnitErr_InvalidProperty);
        }
    }

    // Parameter texts: with and without a value.
    AudioUnitParameterID const level = AudioUnitParameterID(p->GetParameterIndex(p->level));
    AudioUnitParameterValue const half = 0.5f;
    AudioUnitParameterStringFromValue request{level, &half, nullptr};
    size = sizeof request;
    ASSERT_EQ(a.DispatchGetProperty(kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0, &request,
                                    &size),
              noErr);
    // The plug-in's own text for the middle of the normalised range is the measure. The string is
    // built from the buffer's pointer and size, so it does not depend on a terminating null.
    NBuffer const expected = p->level.GetParameterValueTextFrom01(0.5).GetUTF8(0);
    EXPECT_EQ(Utf8(request.outString), std::string(reinterpret_cast<char const*>(expected.data), size_t(expected.size)));
    CFRelease(request.outString);
    // The request asks for 10 characters, yet the full name of 60 comes back: the adapter does not
    // shorten it to the desired length.
    AudioUnitParameterNameInfo name{level, 10, nullptr};
    size = sizeof name;
    ASSERT_EQ(a.DispatchGetProperty(kAudioUnitProperty_ParameterIDName, kAudioUnitScope_Global, 0, &name, &size), noErr);
    EXPECT_EQ(CFStringGetLength(name.outName), 60);
    CFRelease(name.outName);

    // In place needs an input bus and four bytes.
    UInt32 const one = 1;
    // Two bytes cannot hold the 32-bit switch, so the call is refused although the value itself
    // would be valid.
    EXPECT_EQ(a.DispatchSetProperty(kAudioUnitProperty_InPlaceProcessing, kAudioUnitScope_Global, 0, &one, 2),
              kAudioUnitErr_InvalidPropertyValue);
    EXPECT_EQ(a.DispatchSetProperty(kAudioUnitProperty_InPlaceProcessing, kAudioUnitScope_Global, 0, &one, 4), noErr);
    EXPECT_TRUE(a.InPlace());
    // Offline render.
    EXPECT_EQ(a.DispatchSetProperty(kAudioUnitProperty_OfflineRender, kAudioUnitScope_Global, 0, &one, 4), noErr);
    EXPECT_TRUE(p->offline);
    // The adapter's own address for the view factory.
    void* self = nullptr;
    size = sizeof self;
    ASSERT_EQ(a.DispatchGetProperty(NAudioPluginAUAdapter::kAdapterProperty, kAudioUnitScope_Global, 0, &self, &size),
              noErr);
    // The property carries a pointer, which is why the table gives its size as 8. It must be the
    // very adapter that was asked.
    EXPECT_EQ(self, &a);

    // An instrument (no inputs) counts one instrument; a plug-in with MIDI
    // output offers "MIDI Output".
    auto* instrument = new NFacePlugin(false, true);
    // Set before the unit is built. Having no input bus is what makes the adapter treat the
    // plug-in as an instrument.
    instrument->inputBusCount = 0;
    NAUTestUnit synth(instrument);
    UInt32 instruments = 0;
    size = sizeof instruments;
    ASSERT_EQ(synth->DispatchGetProperty(kMusicDeviceProperty_InstrumentCount, kAudioUnitScope_Global, 0, &instruments,
                                         &size),
              noErr);
    EXPECT_EQ(instruments, 1u);
    CFArrayRef names = nullptr;
    size = sizeof names;
    ASSERT_EQ(synth->DispatchGetProperty(kAudioUnitProperty_MIDIOutputCallbackInfo, kAudioUnitScope_Global, 0, &names,
                                         &size),
              noErr);
    ASSERT_EQ(CFArrayGetCount(names), 1);
    // The string belongs to the array and is not released by itself; releasing the array is
    // enough.
    EXPECT_EQ(Utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(names, 0))), "MIDI Output");
    CFRelease(names);
    // The size is right this time, so the refusal comes from the missing input bus.
    EXPECT_EQ(synth->DispatchSetProperty(kAudioUnitProperty_InPlaceProcessing, kAudioUnitScope_Global, 0, &one, 4),
              kAudioUnitErr_InvalidPropertyValue);
}

// Bypass: the same state changes nothing; the other state while
// initialised resets first.
TEST_F(NAUAdapterTest, BypassResetsOnlyOnAChange)
{
    auto* p = new NKindsPlugin;
    NAUTestUnit unit(p);
    NAudioPluginAUAdapter& a = *unit;
    ASSERT_EQ(a.DoInitialize(), noErr);
    // Taken after DoInitialize, so that the set-up done there is not counted as part of a bypass
    // change.
    int const before = p->setups;
    UInt32 state = 0;
    EXPECT_EQ(a.DispatchSetProperty(kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &state, 4), noErr);
    EXPECT_EQ(p->setups, before);
    state = 1;
    EXPECT_EQ(a.DispatchSetProperty(kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &state, 4), noErr);
    // Exactly one more set-up: the change resets the plug-in once. Writing the state it already
    // had, just above, added none.
    EXPECT_EQ(p->setups, before + 1);
    EXPECT_TRUE(p->IsBypassed());
    UInt32 back = 0, size = 4;
    EXPECT_EQ(a.DispatchGetProperty(kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &back, &size), noErr);
    EXPECT_EQ(back, 1u);
    EXPECT_EQ(a.DispatchSetProperty(kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &state, 2),
              kAudioUnitErr_InvalidPropertyValue);
}

// Host identifiers: four bundle identifiers become names; a major version
// not 0 is appended.
TEST_F(NAUAdapterTest, HostIdentifierNames)
{
    struct Row
    {
        char const* received;
        UInt32 version;
        char const* stored;
    };
    // The major version is the top byte: 11 << 24 | 0x0203 gives 11, and the lower bytes are
    // dropped. 0x00FFFFFF has a top byte of 0, so nothing is appended even though the number is
    // not 0. An identifier that is not one of the four is stored as received.
    Row const rows[] = {
        {"com.apple.logic.pro", 10u << 24, "Logic 10"},
        {"com.apple.audio.aulab", 0, "AULab"},
        {"com.motu.DigitalPerformer", 11u << 24 | 0x0203, "Digital Performer 11"},
        {"com.presonus.auhost", 6u << 24, "Studio One 6"},
        {"org.example.host", 0, "org.example.host"},
        {"GarageBand", 0x00FFFFFFu, "GarageBand"},
    };
    for (Row const& row : rows)
    {
        NAUTestUnit unit(new NFacePlugin);
        AUHostVersionIdentifier id{Str(row.received), row.version};
        EXPECT_EQ(unit->DispatchSetProperty(kAudioUnitProperty_AUHostIdentifier, kAudioUnitScope_Global, 0, &id,
                                            sizeof id),
                  noErr);
        // Released before the stored name is read, so the adapter must hold the text itself.
        CFRelease(id.hostName);
        NBuffer const got = unit->hostName.GetUTF8(0);
        EXPECT_EQ(std::string(reinterpret_cast<char const*>(got.data), size_t(got.size)), row.stored);
    }
}

// The class-info dictionary: its entries, a round trip, and its refusals.
TEST_F(NAUAdapterTest, ClassInfoDictionary)
{
    auto* p = new NFacePlugin;
    NAUTestUnit unit(p);
    p->level.SetParameterEdited(0.7);
    CFPropertyListRef plist = nullptr;
    UInt32 size = sizeof plist;
    ASSERT_EQ(unit->DispatchGetProperty(kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &plist, &size), noErr);
    ASSERT_NE(plist, nullptr);
    auto const dict = static_cast<CFDictionaryRef>(plist);
    // The six entries are the four numbers, "name" and "data", all of them read below.
    EXPECT_EQ(CFDictionaryGetCount(dict), 6);
    struct Number
    {
        char const* key;
        int32_t value;
    };
    for (Number const n : {Number{"version", 67584}, Number{"type", 1635085670}, Number{"subtype", 1516596852},
                           Number{"manufacturer", 1416853870}})
    {
        CFStringRef k = Str(n.key);
        int32_t v = 0;
        EXPECT_TRUE(CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(dict, k)), kCFNumberSInt32Type, &v));
        EXPECT_EQ(v, n.value) << n.key;
        CFRelease(k);
    }
    NStringT<60> name;
    EXPECT_TRUE(NAudioPluginAUAdapter::GetStrFromDict(dict, "name", name));
    EXPECT_TRUE(NAUText::SameIgnoringCaseAndDiacritics(name, NStringT<60>("Default")));
    NMemoryStream data;
    ASSERT_TRUE(NAudioPluginAUAdapter::GetDataFromDict(dict, "data", data));
    NMemoryStream direct;
    ASSERT_TRUE(unit->SaveSettings(direct));
    // "data" must hold exactly the bytes SaveSettings writes, with nothing added around them.
    // Nothing changes the plug-in between the two calls, so they can be compared byte for byte.
    ASSERT_EQ(data.GetSize(), direct.GetSize());
    EXPECT_EQ(std::memcmp(data.GetData(), direct.GetData(), size_t(data.GetSize())), 0);

    // Back into another unit: same state, same preset name.
    auto* q = new NFacePlugin;
    NAUTestUnit other(q);
    ASSERT_EQ(other->DispatchSetProperty(kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &plist, sizeof plist),
              noErr);
    EXPECT_NEAR(q->level.GetParameterEdited(), 0.7, 1e-12);

    // Without "name": the empty preset name, and it still loads.
    CFMutableDictionaryRef noName = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                              &kCFTypeDictionaryValueCallBacks);
    NAudioPluginAUAdapter::PutDataInDict(noName, "data", data);
    // Moved away from 0.7 first; otherwise the value left by the previous restore would pass the
    // check below.
    q->level.SetParameterEdited(0.1);
    EXPECT_EQ(other->RestoreState(noName), noErr);
    EXPECT_EQ(other->PresetName().GetLength(), 0);
    EXPECT_NEAR(q->level.GetParameterEdited(), 0.7, 1e-12);
    CFRelease(noName);

    // Without "data", with data of another type, or with refused bytes: -10851.
    CFMutableDictionaryRef bad = CFDictionaryCreateMutable(nullptr, 0, nullptr, nullptr);
    // "name" is present, so the refusals that follow come from "data" alone: first it is missing,
    // then it is a string, then it holds five bytes that are not settings.
    NAudioPluginAUAdapter::PutStrInDict(bad, "name", "X");
    EXPECT_EQ(other->RestoreState(bad), kAudioUnitErr_InvalidPropertyValue);
    NAudioPluginAUAdapter::PutStrInDict(bad, "data", "not data");
    EXPECT_EQ(other->RestoreState(bad), kAudioUnitErr_InvalidPropertyValue);
    NMemoryStream junk;
    junk.Write("\x01\x02\x03\x04\x05", 5);
    NAudioPluginAUAdapter::PutDataInDict(bad, "data", junk);
    EXPECT_EQ(other->RestoreState(bad), kAudioUnitErr_InvalidPropertyValue);
    CFRelease(bad);
    // A null property list gets the same refusal as a bad one.
    EXPECT_EQ(other->RestoreState(nullptr), kAudioUnitErr_InvalidPropertyValue);
    CFRelease(plist);
}

// Mended: state calls and reset answer -1 after an exception and hand out
// no partial dictionary.
TEST_F(NAUAdapterTest, FailedStateCallsAnswerMinusOne)
{
    class NThrowingPlugin : public NFacePlugin
    {
    public:
        void Store(NXmlStore& store) override
        {
            // Thrown on request only, so the same plug-in can first give a good state and then
            // fail.
            if (fail)
                throw std::runtime_error("store failed");
            NFacePlugin::Store(store);
        }
        bool fail = false;
    };
    auto* p = new NThrowingPlugin;
    NAUTestUnit unit(p);
    CFPropertyListRef good = nullptr;
    // Saved while the plug-in still works, so that the later restore has a valid dictionary and
    // can fail only through the exception.
    ASSERT_EQ(unit->SaveState(&good), noErr);
    p->fail = true;
    // Any non-null address will do here. It is never used as a property list; it only shows that
    // SaveState itself sets the result to null when it fails.
    CFPropertyListRef plist = reinterpret_cast<CFPropertyListRef>(&unit);
    EXPECT_EQ(unit->SaveState(&plist), -1);
    EXPECT_EQ(plist, nullptr);
    // Restoring runs through Store as well, so it meets the same exception. The answer is -1 and
    // not the -10851 given for refused data, which tells the two causes apart.
    EXPECT_EQ(unit->RestoreState(good), -1);
    // Reset fails by another route, through the plug-in's set-up, and must give the same -1.
    p->failSetup = true;
    EXPECT_EQ(unit->Reset(kAudioUnitScope_Global, 0), -1);
    CFRelease(good);
}
