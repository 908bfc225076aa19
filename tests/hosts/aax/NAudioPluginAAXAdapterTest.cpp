/*
 * Calls the adapter's host-facing methods through the rig and compares what arrives in the
 * plug-in's parameters, in the AAX parameter manager and in the log written by the test host's
 * objects. Two helpers move plain state bytes in and out of AAX chunk records, so states can be
 * compared, cut and damaged. Editor tests make a GUI, bind it with Initialize and give it a view
 * container; they take the container away and delete the GUI while the adapter still exists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <cstring>
#include <string>
#include <vector>

#include "base/core/NLockerT.h"
#include "base/streams/NMemoryStream.h"
#include "hosts/aax/NAudioPluginAAXAdapter.h"
#include "plugin/core/NSystemEvent.h"
#include "tests/hosts/NEditorWindowSupport.h"
#include "tests/hosts/aax/NAAXTestRig.h"
#include "tests/support/NFacePluginSupport.h"

namespace
{

// A second parameter with five values.
class NFivePlugin : public NFacePlugin
{
public:
    class NFive : public NParameterDoubleT<NTestLinear>
    {
    public:
        // The own default of 0.25 differs from the 0.75 the initialisation test edits in, so the
        // two cannot be confused there.
        NFive() : NParameterDoubleT<NTestLinear>(0.0, 1.0, 0.25) {}
        // A fixed count makes this a discrete parameter: it is registered with 5 steps and type 0,
        // where the continuous level gets 128 steps.
        int GetParameterValueCount() override { return 5; }
    };
    NFivePlugin()
    {
        five.SetD(this, "Five", "Five", "Five");
        AddParameter(five, NStringT<60>());
        InitializeParameters(0);
    }
    // Clear has to run here: five is destroyed before the base destructor starts, and the base was
    // given it through AddParameter.
    ~NFivePlugin() override { Clear(); }
    NFive five;
};

// Counts what reaches the interface's host-information hook.
class NCountingAdapter : public NAudioPluginAAXAdapter
{
public:
    using NAudioPluginAAXAdapter::NAudioPluginAAXAdapter;
    // Replaces the base hook without calling it, so a test sees how often the adapter found the
    // host information changed.
    void HostInfoChanged() override { ++changes; }
    int changes = 0;
};

std::string Text(AAX_CString const& s)
{
    return s.Get();
}

// With a negative room the size is asked for first and the record made to fit. A room of 0 or more
// is used as it stands, with no size request, which lets a test offer too much or too little
// space. The result code goes to the caller when a pointer is given.
std::vector<uint8_t> Chunk(NAudioPluginAAXAdapter& a, AAX_Result* result = nullptr, int room = -1)
{
    uint32_t size = 0;
    if (room < 0)
    {
        EXPECT_EQ(a.GetChunkSize(NAudioPluginAAXAdapter::kChunkID, &size), AAX_SUCCESS);
        room = int(size);
    }
    // The fill byte shows afterwards whether a refused request wrote anything into the record.
    std::vector<uint8_t> record(AAX_SPlugInChunkBytes(size_t(room)), 0xEE);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    chunk->fSize = room;
    AAX_Result const r = a.GetChunk(NAudioPluginAAXAdapter::kChunkID, chunk);
    if (result != nullptr)
        *result = r;
    // On failure the whole data area is returned, not a state, so the caller can look for the fill
    // byte.
    if (r != AAX_SUCCESS)
        return std::vector<uint8_t>(record.begin() + std::ptrdiff_t(offsetof(AAX_SPlugInChunk, fData)), record.end());
    auto const* data = reinterpret_cast<uint8_t const*>(chunk->fData);
    // GetChunk sets fSize to the bytes it really wrote, so spare room at the end of the record is
    // left out.
    return std::vector<uint8_t>(data, data + chunk->fSize);
}

AAX_Result Restore(NAudioPluginAAXAdapter& a, std::vector<uint8_t> const& bytes)
{
    std::vector<uint8_t> record(AAX_SPlugInChunkBytes(bytes.size()), 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    chunk->fSize = int32_t(bytes.size());
    // An empty vector may give a null data pointer, which memcpy must not receive even for a
    // length of 0.
    if (!bytes.empty())
        std::memcpy(chunk->fData, bytes.data(), bytes.size());
    return a.SetChunk(NAudioPluginAAXAdapter::kChunkID, chunk);
}

class NAudioPluginAAXAdapterTest : public NPluginTest
{
};

} // namespace

// Identifiers: the bypass by exact bytes, others by their leading digits;
// mended: text without digits addresses no parameter (it addressed 0).
TEST_F(NAudioPluginAAXAdapterTest, IdentifiersAddressParameters)
{
    struct Row
    {
        char const* id;
        int index;
    };
    // Leading blanks and a plus sign are skipped, as " 3" gives 3 and "+4" gives 4. A negative
    // number, or one too large for an int such as 99999999999, addresses nothing. The bypass
    // near-misses differ in case or have an extra letter, and as they hold no leading digits they
    // end at -1.
    Row const rows[] = {{"0", 0},
                        {"7", 7},
                        {"12abc", 12},
                        {" 3", 3},
                        {"+4", 4},
                        {"abc", -1},
                        {"", -1},
                        {"-3", -1},
                        {"99999999999", -1},
                        {"MasterBypassID", NAudioPluginAAXAdapter::kBypass},
                        {"masterbypassid", -1},
                        {"MasterBypassIDx", -1}};
    for (Row const& row : rows)
        EXPECT_EQ(NAudioPluginAAXAdapter::ParameterIndex(row.id), row.index) << row.id;
    EXPECT_EQ(NAudioPluginAAXAdapter::ParameterIndex(nullptr), -1);

    NAAXTestRig<> rig(new NFacePlugin);
    auto& plugin = static_cast<NFacePlugin&>(rig.Plugin());
    double v = -1.0;
    plugin.level.SetParameterEdited(0.6);
    // A read with an unusable identifier still succeeds but answers 0, not the 0.6 held by
    // parameter 0.
    EXPECT_EQ(rig.adapter->GetParameterNormalizedValue("abc", &v), AAX_SUCCESS);
    EXPECT_EQ(v, 0.0);
    rig.adapter->SetParameterNormalizedValue("abc", 0.9);
    rig.adapter->UpdateParameterNormalizedValue("abc", 0.9, 0);
    EXPECT_NEAR(plugin.level.GetParameterEdited(), 0.6, 1e-12);
    // Parsing stops at the first character that is no digit, so "0xyz" is parameter 0 and the
    // level does change.
    rig.adapter->SetParameterNormalizedValue("0xyz", 0.3);
    EXPECT_NEAR(plugin.level.GetParameterEdited(), 0.3, 1e-12);
}

// The parameters registered at initialisation, in order, with their steps.
TEST_F(NAudioPluginAAXAdapterTest, InitialisationRegistersBypassAndEveryParameter)
{
    auto* p = new NFivePlugin;
    // This must come before the rig is built, because Initialize registers the value it finds at
    // that moment.
    p->five.SetParameterEdited(0.75);
    NAAXTestRig<> rig(p, AAX_StemFormat::Mono, AAX_StemFormat::Stereo, 96000.0f);
    ASSERT_EQ(rig.initResult, AAX_SUCCESS);
    AAX_CParameterManager& m = rig.adapter->ParameterManager();
    ASSERT_EQ(m.NumParameters(), p->GetParameterCount() + 1);
    AAX_IParameter* bypass = m.GetParameter(0);
    EXPECT_STREQ(bypass->Identifier(), "MasterBypassID");
    EXPECT_EQ(bypass->Name(), "Master Bypass");
    EXPECT_EQ(bypass->GetNumberOfSteps(), 2u);
    EXPECT_EQ(bypass->GetType(), 0);
    EXPECT_EQ(bypass->GetValueString(0.0, 16), "bypass");
    EXPECT_EQ(bypass->GetValueString(1.0, 16), "on");
    // Every other in index order, named by the decimal index.
    for (int i = 0; i < p->GetParameterCount(); ++i)
        EXPECT_EQ(m.GetParameter(i + 1)->Identifier(), std::to_string(i));
    // Plug-in indices and manager slots differ by one, since slot 0 holds the bypass; hence the +
    // 1 in the lookups below.
    int const levelIndex = p->GetParameterIndex(p->level);
    int const fiveIndex = p->GetParameterIndex(p->five);
    ASSERT_GE(levelIndex, 0);
    ASSERT_GE(fiveIndex, 0);
    AAX_IParameter* level = m.GetParameter(levelIndex + 1);
    EXPECT_EQ(level->Name(), "Level");
    EXPECT_FLOAT_EQ(float(level->GetNormalizedDefaultValue()), 0.1f);
    EXPECT_EQ(level->GetNumberOfSteps(), 128u);
    AAX_IParameter* five = m.GetParameter(fiveIndex + 1);
    EXPECT_EQ(five->GetNumberOfSteps(), 5u);
    EXPECT_EQ(five->GetType(), 0);
    // Registered with the value in force; mended: the default reported is
    // the parameter's own default, not the value at the time of asking.
    EXPECT_FLOAT_EQ(float(five->GetNormalizedDefaultValue()), 0.75f);
    // Two defaults exist side by side: the registered AAX parameter keeps 0.75 from registration,
    // while the adapter's own answer is the plug-in's 0.25.
    double d = -1.0;
    ASSERT_EQ(rig.adapter->GetParameterDefaultNormalizedValue(five->Identifier(), &d), AAX_SUCCESS);
    EXPECT_NEAR(d, 0.25, 1e-12);
    ASSERT_EQ(rig.adapter->GetParameterDefaultNormalizedValue("MasterBypassID", &d), AAX_SUCCESS);
    EXPECT_EQ(d, 0.0);
    // The host's rate and stem formats took effect; the latency reached it.
    EXPECT_EQ(rig.Plugin().sampleRate, 96000.0);
    EXPECT_EQ(rig.adapter->InputChannelCount(), 1);
    EXPECT_EQ(rig.adapter->OutputChannelCount(), 2);
    EXPECT_EQ(rig.log.back(), "0 latency 0");
    EXPECT_EQ(rig.adapter->hostName.GetLength(), 8);
}

// Values both ways, with the bypass's own rules.
TEST_F(NAudioPluginAAXAdapterTest, ValuesAndBypass)
{
    NAAXTestRig<> rig(new NFacePlugin);
    auto& plugin = static_cast<NFacePlugin&>(rig.Plugin());
    NAudioPluginAAXAdapter& a = *rig.adapter;

    // 1.7: the plug-in gets 1.0, the AAX parameter keeps 1.7 as a float.
    EXPECT_EQ(a.SetParameterNormalizedValue("0", 1.7), AAX_SUCCESS);
    EXPECT_EQ(plugin.level.GetParameterEdited(), 1.0);
    // The cast relies on the level being registered as a float parameter; it is needed to read the
    // stored value without the adapter's limits.
    auto* aax = static_cast<AAX_CParameter<float>*>(a.ParameterManager().GetParameterByID("0"));
    EXPECT_EQ(aax->GetValue(), 1.7f);
    double v = 0.0;
    a.GetParameterNormalizedValue("0", &v);
    // Reads are answered from the plug-in, so the host gets the limited 1.0 and not the 1.7 it
    // sent.
    EXPECT_EQ(v, 1.0);

    // The bypass switches at 0.5 inclusive. The values alternate on, off, on, off, so a set that
    // did nothing would show at the next value, and the bypass ends off for the checks below.
    for (double x : {0.5, 0.4999, 1.0, 0.0})
    {
        a.SetParameterNormalizedValue("MasterBypassID", x);
        EXPECT_EQ(plugin.bypass.GetParameterEdited() >= 0.5, x >= 0.5) << x;
    }
    // The bypass's AAX parameter is untouched by the host's set.
    a.GetParameterNormalizedValue("MasterBypassID", &v);
    EXPECT_EQ(v, 0.0);

    // Relative: +0.25 from 0.9 gives 1.0; the bypass ignores it.
    plugin.level.SetParameterEdited(0.9);
    a.SetParameterNormalizedRelative("0", 0.25);
    EXPECT_EQ(plugin.level.GetParameterEdited(), 1.0);
    // A relative change stores the limited result, 0.9 + 0.25 cut to 1.0, in the AAX parameter
    // too, unlike the absolute set that left 1.7 there.
    EXPECT_EQ(aax->GetValue(), 1.0f);
    EXPECT_EQ(a.SetParameterNormalizedRelative("MasterBypassID", 0.7), AAX_SUCCESS);
    EXPECT_EQ(plugin.bypass.GetParameterEdited(), 0.0);

    // Updates: applied, unless they are echoes of the plug-in's own sends.
    EXPECT_EQ(a.UpdateParameterNormalizedValue("0", 0.3, 0), AAX_SUCCESS);
    EXPECT_NEAR(plugin.level.GetParameterEdited(), 0.3, 1e-12);
    // An update reaches the processing value at once as well as the edited one, with no block run
    // in between.
    EXPECT_NEAR(plugin.level.GetParameterProcessing(), 0.3, 1e-12);
    // A nonzero count marks a send by the plug-in as under way. The 0.8 is then taken for its
    // echo: the call succeeds and the level stays at 0.3.
    plugin.automationInProgress = 1;
    EXPECT_EQ(a.UpdateParameterNormalizedValue("0", 0.8, 0), AAX_SUCCESS);
    EXPECT_NEAR(plugin.level.GetParameterEdited(), 0.3, 1e-12);
    plugin.automationInProgress = 0;
    a.UpdateParameterNormalizedValue("MasterBypassID", 0.5, 0);
    EXPECT_EQ(plugin.bypass.GetParameterEdited(), 1.0);
    // An identifier the SDK does not know: its answer, nothing applied.
    EXPECT_NE(a.UpdateParameterNormalizedValue("50", 0.4, 0), AAX_SUCCESS);
    // Reads only try the automation lock: while another thread holds it they answer 0.
    std::atomic<int> stage{0};
    std::thread holder([&] {
        NLockerT<1> held(plugin.automationLock, true, 1);
        stage = 1;
        while (stage.load() != 2)
            std::this_thread::yield();
    });
    while (stage.load() != 1)
        std::this_thread::yield();
    EXPECT_EQ(a.GetParameterNormalizedValue("0", &v), AAX_SUCCESS);
    EXPECT_EQ(v, 0.0);
    stage = 2;
    holder.join();
}

// Texts: the bypass's by length, others from the plug-in, 8-bit.
TEST_F(NAudioPluginAAXAdapterTest, TextsAndNames)
{
    NAAXTestRig<> rig(new NFacePlugin);
    NAudioPluginAAXAdapter& a = *rig.adapter;
    struct Row
    {
        int n;
        char const* name;
    };
    // The rows test both ends of each length band: 13 and up gives the full name, 8 to 12 "Mast
    // Byp", 6 and 7 "MstByp". From 5 down it is "MByp", which is returned even for a length of 1.
    for (Row const& row : {Row{13, "Master Bypass"}, Row{40, "Master Bypass"}, Row{12, "Mast Byp"}, Row{8, "Mast Byp"},
                           Row{7, "MstByp"}, Row{6, "MstByp"}, Row{5, "MByp"}, Row{1, "MByp"}})
    {
        AAX_CString s;
        a.GetParameterNameOfLength("MasterBypassID", &s, row.n);
        EXPECT_EQ(Text(s), row.name) << row.n;
    }
    struct Value
    {
        double v;
        int max;
        char const* text;
    };
    // For text, 0.3 already reads as bypassed, although setting the bypass needs 0.5. "Bypassed"
    // has 8 characters, so a limit of 8 still takes it and 7 falls back to "Byp".
    for (Value const& row :
         {Value{0.0, 8, "Off"}, Value{0.3, 8, "Bypassed"}, Value{0.3, 7, "Byp"}, Value{1.0, 20, "Bypassed"}})
    {
        AAX_CString s;
        a.GetParameterStringFromValue("MasterBypassID", row.v, &s, row.max);
        EXPECT_EQ(Text(s), row.text) << row.v << " " << row.max;
    }
    AAX_CString name, shortName, text, cut, none;
    a.GetParameterName("MasterBypassID", &name);
    EXPECT_EQ(Text(name), "Master Bypass");
    a.GetParameterName("0", &name);
    EXPECT_EQ(Text(name), "Level");
    a.GetParameterNameOfLength("0", &shortName, 3);
    EXPECT_EQ(Text(shortName), "Lev");
    a.GetParameterStringFromValue("0", 0.5, &text, 32);
    EXPECT_FALSE(Text(text).empty());
    a.GetParameterStringFromValue("0", 0.5, &cut, 2);
    // For ordinary parameters a small limit cuts the same text; it does not choose a shorter
    // wording as the bypass does.
    EXPECT_EQ(Text(cut), Text(text).substr(0, 2));
    // An index past the plug-in's list gives an empty name.
    a.GetParameterName("400", &none);
    EXPECT_EQ(Text(none), "");
}

// The chunks: the SDK's own, then `Quel` with the plug-in's state.
TEST_F(NAudioPluginAAXAdapterTest, StateChunk)
{
    NAAXTestRig<> rig(new NFacePlugin);
    NAudioPluginAAXAdapter& a = *rig.adapter;
    auto& plugin = static_cast<NFacePlugin&>(rig.Plugin());
    int32_t count = 0;
    a.GetNumberOfChunks(&count);
    EXPECT_EQ(count, 2);
    AAX_CTypeID id = 0;
    a.GetChunkIDFromIndex(1, &id);
    EXPECT_EQ(id, ZnAaxFourCC('Q', 'u', 'e', 'l'));
    a.GetChunkIDFromIndex(0, &id);
    EXPECT_EQ(id, AAX_CEffectParameters::kParameterChunkID);

    plugin.level.SetParameterEdited(0.7);
    // Saving straight to a stream gives the reference bytes that the chunk calls must match, with
    // nothing added around them.
    NMemoryStream direct;
    ASSERT_TRUE(a.SaveSettings(direct));
    std::vector<uint8_t> const state(direct.GetData(), direct.GetData() + direct.GetSize());
    // Two size requests: each a fresh snapshot; the data is the state itself.
    uint32_t s1 = 0, s2 = 0;
    a.GetChunkSize(NAudioPluginAAXAdapter::kChunkID, &s1);
    a.GetChunkSize(NAudioPluginAAXAdapter::kChunkID, &s2);
    EXPECT_EQ(s1, state.size());
    EXPECT_EQ(s2, state.size());
    EXPECT_EQ(Chunk(a), state);
    // A data request with no size request first still gives the whole state.
    EXPECT_EQ(Chunk(a, nullptr, int(state.size()) + 100), state);
    // Mended: a record too small for the snapshot is not written: -20008.
    AAX_Result r = 0;
    // One byte too few is the tightest case; the helper then hands back the data area, which must
    // still hold the fill.
    std::vector<uint8_t> const untouched = Chunk(a, &r, int(state.size()) - 1);
    EXPECT_EQ(r, AAX_ERROR_INCORRECT_CHUNK_SIZE);
    for (uint8_t b : untouched)
        ASSERT_EQ(b, 0xEE);

    // The level is moved away first, so the 0.7 checked next can only come from the restored
    // state.
    plugin.level.SetParameterEdited(0.2);
    EXPECT_EQ(Restore(a, state), AAX_SUCCESS);
    EXPECT_NEAR(plugin.level.GetParameterEdited(), 0.7, 1e-12);
    EXPECT_EQ(Restore(a, {1, 2, 3, 4, 5}), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    EXPECT_EQ(Restore(a, {}), AAX_ERROR_INCORRECT_CHUNK_SIZE);

    // The SDK's chunk: its values round-trip, a short record changes nothing.
    uint32_t size = 0;
    ASSERT_EQ(a.GetChunkSize(AAX_CEffectParameters::kParameterChunkID, &size), AAX_SUCCESS);
    std::vector<uint8_t> record(AAX_SPlugInChunkBytes(size));
    auto* c = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    c->fSize = int32_t(size);
    ASSERT_EQ(a.GetChunk(AAX_CEffectParameters::kParameterChunkID, c), AAX_SUCCESS);
    // The buffer itself stays whole and only the stated size drops by one. The same record is
    // accepted once the size is put back, so the refusal rests on fSize alone.
    c->fSize -= 1;
    EXPECT_EQ(a.SetChunk(AAX_CEffectParameters::kParameterChunkID, c), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    c->fSize += 1;
    EXPECT_EQ(a.SetChunk(AAX_CEffectParameters::kParameterChunkID, c), AAX_SUCCESS);
    EXPECT_NE(a.GetChunkSize(ZnAaxFourCC('n', 'o', 'n', 'e'), &size), AAX_SUCCESS);
}

// Untrusted chunks: every cut of a real state and flipped bytes answer
// success or -20008, and a refused chunk leaves the plug-in loadable.
TEST_F(NAudioPluginAAXAdapterTest, DamagedChunksAreRefused)
{
    NAAXTestRig<> rig(new NFacePlugin);
    NAudioPluginAAXAdapter& a = *rig.adapter;
    auto& plugin = static_cast<NFacePlugin&>(rig.Plugin());
    plugin.level.SetParameterEdited(0.7);
    std::vector<uint8_t> const state = Chunk(a);
    ASSERT_GT(state.size(), 8u);
    // The cuts run from an empty state to one byte short of the full one. Either answer is
    // allowed, since the rule tested is that a damaged state gives one of two known results.
    for (size_t n = 0; n < state.size(); ++n)
    {
        AAX_Result const r = Restore(a, std::vector<uint8_t>(state.begin(), state.begin() + std::ptrdiff_t(n)));
        EXPECT_TRUE(r == AAX_SUCCESS || r == AAX_ERROR_INCORRECT_CHUNK_SIZE) << n;
    }
    for (size_t i = 0; i < state.size(); i += 3)
    {
        // A fresh copy each time keeps the damage to a single byte. XOR with a nonzero value is
        // sure to change that byte, and the step of 3 samples the whole length.
        std::vector<uint8_t> flipped = state;
        flipped[i] ^= 0x5A;
        AAX_Result const r = Restore(a, flipped);
        EXPECT_TRUE(r == AAX_SUCCESS || r == AAX_ERROR_INCORRECT_CHUNK_SIZE) << i;
    }
    // A damaged state may have been accepted and changed the level, so it is set to a known 0.2
    // before the intact state is loaded.
    plugin.level.SetParameterEdited(0.2);
    EXPECT_EQ(Restore(a, state), AAX_SUCCESS);
    EXPECT_NEAR(plugin.level.GetParameterEdited(), 0.7, 1e-12);
    // A record whose size is negative is refused before any read.
    std::vector<uint8_t> record(AAX_SPlugInChunkBytes(4), 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    // fSize is signed; turned into an unsigned length, -5 would become enormous, so it has to be
    // refused before it is used as one.
    chunk->fSize = -5;
    EXPECT_EQ(a.SetChunk(NAudioPluginAAXAdapter::kChunkID, chunk), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    EXPECT_EQ(a.SetChunk(AAX_CEffectParameters::kParameterChunkID, chunk), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    EXPECT_EQ(a.SetChunk(NAudioPluginAAXAdapter::kChunkID, nullptr), AAX_ERROR_INCORRECT_CHUNK_SIZE);
}

// Notifications: offline, track name and session path.
TEST_F(NAudioPluginAAXAdapterTest, Notifications)
{
    NAAXTestRig<NCountingAdapter> rig(new NFacePlugin);
    NCountingAdapter& a = *rig.adapter;
    // The string is gone when the lambda returns, yet hostInfo is read later, so the adapter has
    // to keep its own copy of the text.
    auto notify = [&a](AAX_CTypeID type, char const* text) {
        AAX_CString s(text);
        return a.NotificationReceived(type, &s, sizeof s);
    };
    EXPECT_EQ(notify(AAX_Notification::TrackNameChanged, "Drums"), AAX_SUCCESS);
    EXPECT_EQ(notify(AAX_Notification::TrackNameChanged, "Drums"), AAX_SUCCESS);
    // Repeating the same name does not count as a change, so the hook ran once for two
    // notifications.
    EXPECT_EQ(a.changes, 1);
    EXPECT_EQ(notify(AAX_Notification::TrackNameChanged, "DRUMS"), AAX_SUCCESS);
    EXPECT_EQ(a.changes, 1);
    EXPECT_EQ(a.hostInfo.texts[2].GetLength(), 5);
    // "DRUMS" differs from "Drums" in case alone and is ignored: the stored text keeps its small
    // r. "Drum" below is a real change.
    EXPECT_EQ(a.hostInfo.texts[2].GetCharacter(1).value, 'r');
    notify(AAX_Notification::TrackNameChanged, "Drum");
    EXPECT_EQ(a.changes, 2);
    notify(AAX_Notification::SessionPathChanged, "/songs/a");
    EXPECT_EQ(a.changes, 3);
    EXPECT_EQ(a.hostInfo.texts[2].GetLength(), 4);
    // The session path has its own slot, 4, so the track name in slot 2 keeps its 4 characters.
    EXPECT_EQ(a.hostInfo.texts[4].GetLength(), 8);
    EXPECT_EQ(notify(ZnAaxFourCC('X', 'X', 'X', 'X'), "x"), AAX_SUCCESS);

    // The offline notifications come without data, so the adapter must act on the type alone.
    a.NotificationReceived(AAX_Notification::EnteringOfflineMode, nullptr, 0);
    EXPECT_TRUE(rig.Plugin().offline);
    a.NotificationReceived(AAX_Notification::ExitingOfflineMode, nullptr, 0);
    EXPECT_FALSE(rig.Plugin().offline);
}

// Gestures, bypass, touches and latency reach the host's objects.
TEST_F(NAudioPluginAAXAdapterTest, GesturesTouchesAndLatency)
{
    // Declared before the rig so that it is destroyed after it; the plug-in's editor works on this
    // layer.
    NHeadlessWindowLayer windows;
    NAAXTestRig<> rig(new NEditorFacePlugin(windows));
    NAudioPluginAAXAdapter& a = *rig.adapter;
    rig.log.clear();
    a.StartAutomation(0);
    a.PerformAutomation(0, 0.25);
    a.FinishAutomation(0);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"0 touch 0", "0 automate 0 0.25", "0 release 0"}));

    rig.log.clear();
    // The count must come back as it was, 2 here and 0 below. If a bypass send cleared it, echoes
    // of an outer send still running would be applied as host updates.
    rig.Plugin().automationInProgress = 2;
    a.SendBypassAutomation(1);
    EXPECT_EQ(rig.Plugin().automationInProgress.load(), 2);
    rig.Plugin().automationInProgress = 0;
    a.SendBypassAutomation(0);
    EXPECT_EQ(rig.Plugin().automationInProgress.load(), 0);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"0 automate MasterBypassID 1", "0 automate MasterBypassID 0"}));

    // Touches: only with an editor; the host's mouse handling by event type.
    rig.log.clear();
    NSystemEvent e;
    // No GUI exists yet, so this touch has no view container to go to and nothing is logged.
    e.type = 1;
    a.TouchAutomation(0, &e);
    EXPECT_TRUE(rig.log.empty());
    NAAXGUI* gui = NAAXDispatchCreateGUIFace("Zentrave");
    ASSERT_NE(gui, nullptr);
    gui->Initialize(&a);
    NTestHostAAX::ViewContainer container(rig.log);
    int view = 0;
    container.view = &view;
    container.modifiers = 0x4;
    gui->SetViewContainer(&container);
    struct Row
    {
        int type;
        char const* call;
    };
    int touches = 0;
    // Types 0 and 3 pass on the container's modifiers, 4, while types 1, 2 and 5 arrive as 20.
    // Types 0 to 2 are presses, 3 and 5 releases, and 6 makes no mouse call.
    for (Row const& row : {Row{0, "0 mouse-down 0 4"}, Row{1, "0 mouse-down 0 20"}, Row{2, "0 mouse-down 0 20"},
                           Row{3, "0 mouse-up 0 4"}, Row{5, "0 mouse-up 0 20"}, Row{6, nullptr}})
    {
        rig.log.clear();
        e.type = row.type;
        a.TouchAutomation(0, &e);
        // The interface's own touch opens the gesture once.
        touches += int(std::count(rig.log.begin(), rig.log.end(), "0 touch 0"));
        // The gesture's touch line is counted and then removed, so the comparison below sees just
        // the mouse call. Over all six events the count must be 1.
        rig.log.erase(std::remove(rig.log.begin(), rig.log.end(), "0 touch 0"), rig.log.end());
        EXPECT_EQ(rig.log, row.call ? std::vector<std::string>{row.call} : std::vector<std::string>{}) << row.type;
    }
    EXPECT_EQ(touches, 1);
    rig.log.clear();
    // An index beyond the parameters is dropped before it reaches the container.
    a.TouchAutomation(1000, &e);
    EXPECT_TRUE(rig.log.empty());

    // Latency reaches the controller once initialised.
    rig.log.clear();
    a.ReportLatency(64);
    EXPECT_EQ(rig.controller.latency, 64);
    gui->SetViewContainer(nullptr);
    delete gui;
}

// The editor on the headless window layer.
TEST_F(NAudioPluginAAXAdapterTest, EditorView)
{
    NHeadlessWindowLayer windows;
    NAAXTestRig<> rig(new NEditorFacePlugin(windows));
    NAudioPluginAAXAdapter& a = *rig.adapter;
    NTestHostAAX::ViewContainer container(rig.log);
    int view = 0;
    container.view = &view;

    // A GUI never bound touches no plug-in.
    delete NAAXDispatchCreateGUIFace("Zentrave");
    EXPECT_EQ(rig.Plugin().editor, nullptr);

    NAAXGUI* gui = NAAXDispatchCreateGUIFace("Zentrave");
    AAX_Point p;
    // Before Initialize there is no effect to ask, so the size request fails instead of giving a
    // made-up size.
    EXPECT_EQ(gui->GetViewSize(&p), AAX_ERROR_NULL_OBJECT);
    gui->Initialize(&a);
    EXPECT_EQ(a.Editor(), gui);
    ASSERT_EQ(rig.Plugin().editor, &windows.window);
    // Twice: built once.
    gui->CreateViewContents();
    EXPECT_EQ(gui->Effect(), &a);

    // A container of another type: the editor stays hidden.
    container.type = 2;
    // The recorded calls are emptied here and not again, so the later count of one Show covers
    // both containers.
    windows.calls.clear();
    gui->SetViewContainer(&container);
    EXPECT_EQ(windows.parentView, nullptr);
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), "Show"), 0);
    // The refused container is taken away before its type changes, so the next call attaches
    // afresh.
    gui->SetViewContainer(nullptr);
    container.type = 1;
    gui->SetViewContainer(&container);
    EXPECT_EQ(windows.parentView, &view);
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), "Show"), 1);

    struct Row
    {
        int w, h, cw, ch;
        bool collapsed;
        double factor;
        float vert, horz;
    };
    // Sizes are divided by the factor: 1200 by 800 at 2.0 gives 600 by 400. Collapsed, the height
    // is the collapsed one and the width the larger of the two, so 1300 wins over 1200 but 900
    // does not. Halves go to the even number: 5 by 3 at 2.0 is 2.5 by 1.5, and both become 2.
    for (Row const& row :
         {Row{1200, 800, 0, 0, false, 2.0, 400.0f, 600.0f}, Row{1200, 800, 1300, 60, true, 1.0, 60.0f, 1300.0f},
          Row{1200, 800, 900, 60, true, 1.0, 60.0f, 1200.0f}, Row{5, 3, 0, 0, false, 2.0, 2.0f, 2.0f}})
    {
        windows.geometry.width = row.w;
        windows.geometry.height = row.h;
        windows.geometry.collapsedWidth = row.cw;
        windows.geometry.collapsedHeight = row.ch;
        windows.geometry.collapsed = row.collapsed;
        windows.windowFactor = row.factor;
        ASSERT_EQ(gui->GetViewSize(&p), AAX_SUCCESS);
        EXPECT_EQ(p.vert, row.vert) << row.w << "x" << row.h;
        EXPECT_EQ(p.horz, row.horz) << row.w << "x" << row.h;
    }

    // Size requests: one at a time, always answered false.
    windows.windowFactor = 2.0;
    rig.log.clear();
    // The width of 1000 and height of 500 are halved by the factor, and the log shows the vertical
    // size first: 250, then 500. The answer is 0 although the request did reach the container.
    EXPECT_EQ(a.ChangeEditorSize(1000, 500), 0);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"0 view-size 250 500"}));
    // A nonzero flag stands for a resize still running. The second request is dropped, so the log
    // keeps its one line.
    a.resizeInProgress = 1;
    EXPECT_EQ(a.ChangeEditorSize(1000, 500), 0);
    EXPECT_EQ(rig.log.size(), 1u);
    a.resizeInProgress = 0;

    gui->SetViewContainer(nullptr);
    // Deleting the GUI unbinds it from the adapter and removes the plug-in's editor. A size
    // request after that must find no editor and still answer 0.
    delete gui;
    EXPECT_EQ(a.Editor(), nullptr);
    EXPECT_EQ(rig.Plugin().editor, nullptr);
    EXPECT_EQ(a.ChangeEditorSize(1000, 500), 0);
}
