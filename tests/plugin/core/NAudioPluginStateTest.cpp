// Host chunks: naming, compression checked with Python's zlib, round trips,
// refused data, and what a load must not do.
#include <iterator>
#include <string>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/streams/NMemoryStream.h"
#include "plugin/core/NAudioPluginArp.h"
#include "plugin/core/NAudioPluginInterface.h"
#include "plugin/modulators/NLFO.h"
#include "plugin/core/NPluginShared.h"
#include "system/module/NMessageBox.h"
#include "tests/plugin/core/NPluginCoreTestClock.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// A failed save is only an EXPECT, so the test goes on with whatever bytes the stream holds. They
// are copied out because the stream ends with this function.
std::vector<unsigned char> Save(NAudioPlugin& plugin)
{
    NMemoryStream out;
    EXPECT_TRUE(plugin.SaveSettings(out)) << Narrow(plugin.lastSettingsError);
    return std::vector<unsigned char>(out.GetData(), out.GetData() + out.GetSize());
}

// Returns the plug-in's answer without judging it, so tests of accepted and of refused chunks can
// share it. An empty vector leaves the buffer unallocated, and that is what the "empty" case hands
// to LoadSettings.
bool Load(NAudioPlugin& plugin, std::vector<unsigned char> bytes)
{
    NBuffer buffer;
    if (!bytes.empty())
    {
        buffer.Allocate((long long)bytes.size());
        std::copy(bytes.begin(), bytes.end(), buffer.data);
    }
    return plugin.LoadSettings(buffer);
}

class NamedPlugin : public NTestPlugin
{
public:
    // The name decides the name of the root item: "Volume & Panorama" gives
    // "VolumePanoramasettings". Source and target of a round trip need the same name, because a
    // chunk with another root name is refused.
    explicit NamedPlugin(char const* name) { InitializePluginID(NStringT<60>(name), NStringT<60>()); }
};

// Counts what reaches the host.
class RecordingInterface : public NAudioPluginInterface
{
public:
    void PerformAutomation(int, double) override { ++performs; }
    void StartAutomation(int) override { ++starts; }
    int performs = 0;
    int starts = 0;
};

class RecordingPlugin : public NamedPlugin
{
public:
    RecordingPlugin() : NamedPlugin("Volume & Panorama") {}
    // The qualified call goes straight to NAudioPlugin, past any override in NTestPlugin, so that
    // automation gets as far as the recording host.
    void SendAutomation(int index, double ratio) override { NAudioPlugin::SendAutomation(index, ratio); }
};

class NAudioPluginStateTest : public NPluginTest
{
};
} // namespace

TEST_F(NAudioPluginStateTest, ChunkIsNamedAfterTheLettersAndIsZlibThatPythonInflatesToPlainNBX)
{
    NamedPlugin plugin("Volume & Panorama");
    EXPECT_EQ(Narrow(plugin.GetSettingsItemName()), "VolumePanoramasettings");
    plugin.mix.SetParameterEdited(0.25);
    std::vector<unsigned char> const chunk = Save(plugin);
    ASSERT_GT(chunk.size(), 2u);
    EXPECT_EQ(chunk[0], 0x78);
    EXPECT_EQ(chunk[1], 0xDA);

    // Our own plain NBX of the same state.
    NXmlItem root;
    // The root name is set by hand because the comparison below covers the whole document, and the
    // name is part of it.
    root.name = plugin.GetSettingsItemName();
    NXmlStore store(&root, NXmlStore::kStoring);
    plugin.PerformStoreAndUpdate(store, 0, 0);
    NMemoryStream plain;
    root.SaveNBX(plain, 0);

    tooltest::TempFolder dir("zn_chunk");
    tooltest::WriteFile(dir.File("chunk.bin"), chunk);
    // Python inflates the chunk, not the plug-in's own reader, so a mistake shared by our packing
    // and unpacking would still show.
    tooltest::RunTool({"python3", "-c",
                       "import sys,zlib;d=open(sys.argv[1],'rb').read();open(sys.argv[2],'wb').write(zlib.decompress(d))",
                       dir.File("chunk.bin"), dir.File("plain.nbx")});
    tooltest::Bytes const inflated = tooltest::ReadFile(dir.File("plain.nbx"));
    // The sizes must agree before std::equal runs: it is given no end for the second range and
    // would read past plain if inflated were longer.
    ASSERT_EQ(inflated.size(), size_t(plain.GetSize()));
    EXPECT_TRUE(std::equal(inflated.begin(), inflated.end(), plain.GetData()));
}

TEST_F(NAudioPluginStateTest, SaveLoadSaveIsByteIdenticalAndTheTextFormLoads)
{
    NamedPlugin a("Volume & Panorama");
    a.mix.SetParameterEdited(0.75);
    a.count.SetParameterEdited(1.0);
    a.sincInterpolation = true;
    std::vector<unsigned char> const first = Save(a);

    NamedPlugin b("Volume & Panorama");
    ASSERT_TRUE(Load(b, first)) << Narrow(b.lastSettingsError);
    // Equal bytes show that the load kept what the save writes; the two value checks below cover a
    // field that both saves might leave out. The ratio 0.75 reads back as 75.0 because GetEdited
    // answers in the parameter's own units.
    EXPECT_EQ(Save(b), first);
    EXPECT_DOUBLE_EQ(b.mix.GetEdited(), 75.0);
    EXPECT_TRUE(b.sincInterpolation);

    // The same state as indented text XML.
    NXmlItem root;
    NXmlStore store(&root, 0);
    NMemoryStream in;
    in.Attach(const_cast<unsigned char*>(first.data()), (long long)first.size());
    // No plug-in takes part here: NXmlItem::Load unpacks the compressed chunk by itself.
    root.Load(in);
    NMemoryStream text;
    root.SaveXML(text, 0, 0);
    std::vector<unsigned char> const textBytes(text.GetData(), text.GetData() + text.GetSize());
    // Makes sure that the next load really gets the text form. Saving c afterwards gives the
    // compressed bytes of first again, so the form that was loaded leaves no trace in the state.
    ASSERT_EQ(textBytes[0], '<');
    NamedPlugin c("Volume & Panorama");
    ASSERT_TRUE(Load(c, textBytes)) << Narrow(c.lastSettingsError);
    EXPECT_EQ(Save(c), first);
}

TEST_F(NAudioPluginStateTest, RefusedChunksKeepThePreviousStateAndRecordTheError)
{
    NamedPlugin source("Volume & Panorama");
    source.mix.SetParameterEdited(0.9);
    std::vector<unsigned char> const good = Save(source);

    std::vector<unsigned char> corrupt = good;
    // The first two bytes, the zlib header, stay intact, so the damage has to be noticed further
    // in. XOR with a non-zero value changes each byte it touches: 2, 5, 8 and so on.
    for (size_t i = 2; i < corrupt.size(); i += 3)
        corrupt[i] ^= 0x5A;
    std::string const foreign = "<OtherPluginsettings Mix=\"1\"/>";
    struct Case
    {
        char const* what;
        std::vector<unsigned char> bytes;
    } const cases[] = {
        {"empty", {}},
        {"truncated", std::vector<unsigned char>(good.begin(), good.begin() + long(good.size() / 2))},
        {"header only", std::vector<unsigned char>(good.begin(), good.begin() + 2)},
        {"corrupt", corrupt},
        {"another plug-in's", std::vector<unsigned char>(foreign.begin(), foreign.end())},
        {"garbage", std::vector<unsigned char>(64, 0xFF)},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a new target, so an error text found below cannot be left over from the
        // case before.
        NamedPlugin target("Volume & Panorama");
        // 0.3 is neither the default 0.5 nor the source's 0.9, so a reset to defaults and a partly
        // applied chunk would both change the saved bytes.
        target.mix.SetParameterEdited(0.3);
        std::vector<unsigned char> const before = Save(target);
        EXPECT_FALSE(Load(target, c.bytes));
        EXPECT_NE(Narrow(target.lastSettingsError).find("Error loading plugin settings for VolumePanoramasettings."),
                  std::string::npos);
        EXPECT_EQ(Save(target), before);
        // The error is kept in two places: lastSettingsError on the plug-in itself, and the shared
        // text that the interface shows and empties after a load of its own.
        EXPECT_NE(Narrow(target.shared->loadErrorText).find("Error loading plugin settings"), std::string::npos);
    }
}

TEST_F(NAudioPluginStateTest, ALoadSendsNoAutomationAndIsOneUndoStep)
{
    NTestClock clock;
    RecordingPlugin source;
    source.mix.SetParameterEdited(0.9);
    source.cutoff.SetParameterEdited(0.1);
    std::vector<unsigned char> const chunk = Save(source);

    auto* target = new RecordingPlugin;
    RecordingInterface host;
    host.plugin = target;
    // The plug-in reaches the host through this pointer. Without it performs would stay at 0 and
    // the automation check below would pass without meaning anything.
    target->hostInterface = &host;
    target->mix.SetParameterEdited(0.2);
    target->mix.NotifyChanged(1, 0, 0);
    // Both baselines are read after the edit, which may itself send automation and add a step.
    // What changes from here on is the load's doing.
    int const performsBefore = host.performs;
    int const stepsBefore = target->GetUndoStepCount();
    ASSERT_TRUE(Load(*target, chunk));
    EXPECT_EQ(host.performs, performsBefore);
    EXPECT_EQ(target->GetUndoStepCount(), stepsBefore + 1);
    // The chunk changes mix and cutoff together and still counts as one step: a single Undo brings
    // mix back to 0.2, a single Redo to 0.9.
    ASSERT_TRUE(target->Undo());
    EXPECT_NEAR(target->mix.GetParameterEdited(), 0.2, 1e-12);
    ASSERT_TRUE(target->Redo());
    EXPECT_NEAR(target->mix.GetParameterEdited(), 0.9, 1e-12);
}

TEST_F(NAudioPluginStateTest, StoreWritesVersionOmitsDefaultsAndSincOnlyWhenOn)
{
    NTestPlugin plugin;
    NXmlItem saved;
    NTestSave(plugin, saved);
    EXPECT_EQ(NTestAttributeText(saved, "Version"), "160900");
    EXPECT_EQ(NTestAttributeText(saved, "Sinc"), "<none>");
    EXPECT_EQ(NTestAttributeText(saved, "Mix"), "<none>");
    plugin.sincInterpolation = true;
    NXmlItem on;
    NTestSave(plugin, on);
    EXPECT_EQ(NTestAttributeText(on, "Sinc"), "1");

    // A newer document's version is kept when saved again.
    NXmlItem newer;
    // 170000 is above the 160900 that this plug-in wrote for itself. The load keeps it in
    // loadedVersion, and the next save writes it instead of 160900.
    NTestSetAttribute(newer, "Version", NVariant(int32_t(170000)));
    NTestLoad(plugin, newer);
    EXPECT_EQ(plugin.loadedVersion, 170000);
    NXmlItem again;
    NTestSave(plugin, again);
    EXPECT_EQ(NTestAttributeText(again, "Version"), "170000");

    NTestPlugin basic;
    // A basic plug-in leaves out even the version.
    basic.SetBasic(true);
    NXmlItem b;
    NTestSave(basic, b);
    EXPECT_EQ(NTestAttributeText(b, "Version"), "<none>");
}

// Every channel mode is written as its keyword and read back through the host chunk; texts
// are matched without regard to case, and what names no mode (or nothing) loads as the first.
TEST_F(NAudioPluginStateTest, TheChannelModeIsStoredByItsKeyword)
{
    // The order is that of the enum: one index picks the mode to store, the keyword expected in
    // the document and the mode expected after the load.
    char const* const keywords[] = {"Left + Right",       "Left",
                                    "Right",              "Mono",
                                    "Stereo",             "Mono + Stereo",
                                    "Left + Right (neg)", "Left & zero Right",
                                    "Right & zero Left",  "Mono & zero Stereo",
                                    "Stereo & zero Mono", "Surround",
                                    "Ambisonics"};
    // Must stop the test on a mismatch, because the loop reads keywords up to KeywordCount.
    ASSERT_EQ(int(std::size(keywords)), NChannelMode::KeywordCount);
    for (int v = 0; v < NChannelMode::KeywordCount; ++v)
    {
        SCOPED_TRACE(keywords[v]);
        NamedPlugin source("Volume & Panorama");
        source.channelMode = NChannelMode::Enum(v);
        NXmlItem saved;
        NTestSave(source, saved);
        EXPECT_EQ(NTestAttributeText(saved, "ChannelMode"), v == 0 ? "<none>" : keywords[v]) << "the first is left out";
        NamedPlugin target("Volume & Panorama");
        // Starting at kMono matters most for v = 0: no attribute is written then, and the load
        // must still turn the mode back to the first.
        target.channelMode = NChannelMode::kMono;
        ASSERT_TRUE(Load(target, Save(source))) << Narrow(target.lastSettingsError);
        EXPECT_EQ(target.channelMode, v);
    }
    struct Case
    {
        char const* stored; // null: no attribute
        int expected;
    };
    // The numbers are positions in the keyword table above, so "MONO & ZERO STEREO" finds entry 9.
    Case const cases[] = {
        {"left", 1}, {"MONO & ZERO STEREO", 9}, {"Mix", 0}, {"Left+Right", 0}, {"", 0}, {nullptr, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "<none>");
        NTestPlugin plugin;
        // Starts away from 0, so the cases that expect 0 show the load setting the mode and not
        // just leaving it alone.
        plugin.channelMode = NChannelMode::kSurround;
        NXmlItem document;
        if (c.stored != nullptr)
            NTestSetAttribute(document, "ChannelMode", NVariant(NStringT<60>(c.stored)));
        NTestLoad(plugin, document);
        EXPECT_EQ(plugin.channelMode, c.expected);
    }
}

namespace
{
// Counts the loading calls of each of the two passes, settings and parameters, and can fail the
// first on demand. Saving is not counted and does not fail.
class CountingLFO : public NAudioPlugin::NLFO
{
public:
    explicit CountingLFO(NAudioPlugin& plugin_) : NAudioPlugin::NLFO(plugin_) {}
    void StoreSettings(NXmlStore& store) override
    {
        // Counted before the throw below, so a pass that fails is counted too.
        if (store.IsLoading())
            ++settingsPasses;
        if (failSettings && store.IsLoading())
            throw NException(NStringT<60>("test"), NStringT<60>("broken shape"), 1);
        NAudioPlugin::NLFO::StoreSettings(store);
    }
    void StoreParameters(NXmlStore& store) override { parameterPasses += store.IsLoading() ? 1 : 0; }
    int settingsPasses = 0;
    int parameterPasses = 0;
    bool failSettings = false;
};
} // namespace

TEST_F(NAudioPluginStateTest, ModulatorsStoreInTwoPassesAndAMissingItemMakesThemUndefined)
{
    NTestPlugin plugin;
    CountingLFO a(plugin), b(plugin);
    plugin.LFOs().Add(&a);
    plugin.LFOs().Add(&b);
    a.phase = 0.25;
    a.Mode = b.Mode = 3;
    NXmlItem saved;
    NTestSave(plugin, saved);
    ASSERT_TRUE(saved.HasSubItem("LFOs"));
    // The first sub-item is taken as the LFOs list; the two checks below confirm it by finding the
    // modulators in it.
    NXmlItem* list = saved.GetSubItem();
    EXPECT_TRUE(list->HasSubItem("LFO0"));
    EXPECT_TRUE(list->HasSubItem("LFO1"));

    // LFO1 missing from the document.
    list->GetExistingSubItem("LFO1")->Delete();
    NTestLoad(plugin, saved);
    EXPECT_EQ(a.Mode, 3) << "loaded";
    EXPECT_DOUBLE_EQ(a.phase, 0.25);
    EXPECT_EQ(b.Mode, 0) << "undefined: back to its defaults";

    // A failing modulator ends the pass with a recorded error.
    NTestPlugin second;
    CountingLFO c(second), d(second);
    second.LFOs().Add(&c);
    second.LFOs().Add(&d);
    c.failSettings = true;
    // The document holds LFO0 alone by now. c loads from it and throws; the exception does not
    // leave the load, the settings pass stops before d, and the parameter pass still starts and
    // reaches c.
    NTestLoad(second, saved);
    EXPECT_EQ(d.settingsPasses, 0) << "the pass ends at the failure";
    EXPECT_EQ(c.parameterPasses, 1) << "the next pass still runs";
    EXPECT_NE(Narrow(second.shared->loadErrorText).find("NAudioPlugin::StoreLFO settings"), std::string::npos);
    // The lists point at modulators on the stack, which were declared after their plug-ins and so
    // are destroyed before them. Without clearing, the plug-ins would end with dangling pointers
    // in their lists.
    plugin.LFOs().Clear();
    second.LFOs().Clear();
}

namespace
{
struct NShownMessage
{
    std::string text;
    int loadInProgress;
};
std::vector<NShownMessage> gShownMessages;
// Global because the presenter is a plain function pointer that is handed the text and nothing to
// find the plug-in by.
NAudioPlugin* gLoadingPlugin = nullptr;

void RecordShownMessage(NStringT<60> const& text)
{
    // The load counter is read at the moment of showing, since by the time the test looks the load
    // is over in any case. -1 means that no plug-in was set.
    gShownMessages.push_back({Narrow(text), gLoadingPlugin != nullptr ? int(gLoadingPlugin->loadInProgress.load()) : -1});
}

// Records a problem of its own while its state loads, as a module that cannot be restored does.
class ComplainingPlugin : public NamedPlugin
{
public:
    ComplainingPlugin() : NamedPlugin("Volume & Panorama") {}
    void Store(NXmlStore& store) override
    {
        NamedPlugin::Store(store);
        // Store also serves saving, hence the IsLoading test. The message does not fail the load:
        // LoadSettings still returns true and the text waits to be shown.
        if (complain && store.IsLoading())
            AddLoadErrorMessage(NStringT<60>("A module could not be restored."), NStringT<60>("Load"));
    }
    bool complain = false;
};

NBuffer Chunk(std::vector<unsigned char> const& bytes)
{
    NBuffer buffer;
    buffer.Allocate((long long)bytes.size());
    std::copy(bytes.begin(), bytes.end(), buffer.data);
    return buffer;
}
} // namespace

// Fault mended: errors of a host chunk load went to a message box from inside the load, which
// blocks the host's thread. The load only records them; the interface shows them once it is over.
TEST_F(NAudioPluginStateTest, LoadErrorsAreShownOnceAfterTheLoadAndNeverDuringIt)
{
    NamedPlugin source("Volume & Panorama");
    source.mix.SetParameterEdited(0.9);
    std::vector<unsigned char> const good = Save(source);
    std::vector<unsigned char> const truncated(good.begin(), good.begin() + long(good.size() / 2));

    NAudioPluginInterface host;
    auto* target = new ComplainingPlugin;
    host.plugin = target;
    target->hostInterface = &host;
    gShownMessages.clear();
    gLoadingPlugin = target;
    // The presenter outlives the test unless it is taken back, so the end of the test resets it
    // along with gLoadingPlugin.
    NSetMessageBoxPresenter(&RecordShownMessage);

    struct Case
    {
        char const* what;
        std::vector<unsigned char> bytes;
        bool complain;
        bool loads;
        char const* shown; // nullptr: nothing shown
    } const cases[] = {
        {"refused chunk", truncated, false, false, "Error loading plugin settings for VolumePanoramasettings."},
        {"clean load", good, false, true, nullptr},
        {"load with a module's complaint", good, true, true, "A module could not be restored."},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        gShownMessages.clear();
        target->complain = c.complain;
        NBuffer buffer = Chunk(c.bytes);
        // Goes through the interface, the route that shows recorded errors once the plug-in's load
        // has returned.
        EXPECT_EQ(host.LoadSettings(buffer), c.loads);
        if (c.shown == nullptr)
        {
            EXPECT_TRUE(gShownMessages.empty());
            continue;
        }
        ASSERT_EQ(gShownMessages.size(), 1u);
        EXPECT_EQ(gShownMessages[0].loadInProgress, 0) << "shown only after the load";
        EXPECT_NE(gShownMessages[0].text.find(c.shown), std::string::npos) << gShownMessages[0].text;
        EXPECT_TRUE(target->shared->loadErrorText.IsEmpty()) << "shown once, then emptied";
    }
    // The plug-in's own entry records and never shows.
    gShownMessages.clear();
    // The same refused bytes, now given to the plug-in directly. Nobody shows the error, so its
    // text is still waiting in loadErrorText afterwards.
    NBuffer refused = Chunk(truncated);
    EXPECT_FALSE(target->LoadSettings(refused));
    EXPECT_TRUE(gShownMessages.empty());
    EXPECT_FALSE(target->shared->loadErrorText.IsEmpty());

    NSetMessageBoxPresenter(nullptr);
    gLoadingPlugin = nullptr;
}
