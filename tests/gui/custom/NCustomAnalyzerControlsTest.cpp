// The editor's "analyzer" and "tuner" items: their sources, settings and slots, and the
// audio thread's feed of the analysis taps while the editor rebuilds them.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "gui/custom/NCustomEditor.h"
#include "gui/custom/NCustomEditorStart.h"
#include "gui/custom/NCustomSpectrumAnalyzer.h"
#include "gui/custom/NPolyTunerViewWithProcessors.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "plugin/core/NCustomPluginData.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/plugin/core/NMacroTestPlugin.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using customfixture::ItemFromText;

// The macro-control plug-in with custom data and analysis taps, and the product editor
// in a 1000 x 600 window of the window module.
class AnalyzerControlsTest : public NPluginTest
{
protected:
    using Data = NAudioPlugin::NCustomPluginData;

    // The order matters: the plug-in needs its custom data and taps before the editor is built on
    // it, and the window must exist before the editor can be its child. TearDown undoes this
    // roughly in reverse.
    void SetUp() override
    {
        NPluginTest::SetUp();
        plugin = std::make_unique<NMacroTestPlugin>();
        plugin->customData = new NAudioPlugin::NCustomPluginData();
        plugin->CreateAnalysisTaps();
        window = new NControl(*module.desktop, NStringT<60>("w"));
        system.MakeWindow(*window, NVector2DT<int>(1000, 600));
        windows.windows.Add(window);
        editor = new NAudioPlugin::NCustomEditor(*window, NStringT<60>("Zentrave"), *plugin, 0);
        editor->size = NVector2DT<int>(1000, 600);
    }
    // Slots and editor contents go while the plug-in and the window both still exist. The window
    // list is told before the delete, and the plug-in goes last because the editor was built with
    // a reference to it.
    void TearDown() override
    {
        ClearSlots();
        windows.NotifyDestroyControl(*window);
        delete window;
        plugin.reset();
        NPluginTest::TearDown();
    }

    Data& CustomData() { return *plugin->customData; }
    // Empties the slots and the editor, as the plug-in does before its editor goes.
    void ClearSlots()
    {
        // The slots are emptied first. In the other order they would point at deleted controls for
        // a moment, which matters in the tests that run the audio feed at the same time.
        plugin->DestroyEditorContents();
        NDestroyEditorWindowContents(*editor);
    }
    // Returns the number LoadControls reports, so two items give 2. It does not clear the editor
    // first: a second call adds to what is there, which the duplicate-source test depends on. The
    // parsed item is a member, so it outlives the call.
    int Load(std::string const& controls)
    {
        gui = ItemFromText("<GUI0>" + controls + "</GUI0>");
        return editor->LoadControls(gui);
    }
    // An empty result means that the load went through. Only NException is turned into text;
    // another exception type would leave the helper and fail the test by itself.
    std::string LoadError(std::string const& controls)
    {
        try
        {
            Load(controls);
        }
        catch (NException const& e)
        {
            return Utf8(e.message);
        }
        return std::string();
    }
    // Sources count from 1 and slots from 0, so source 5 reads analyzers[4]. The result is null
    // for an empty slot, and also for an object of another class. There is no range check: the
    // caller must pass 1 to 16.
    NCustomSpectrumAnalyzer* Analyzer(int source)
    {
        return dynamic_cast<NCustomSpectrumAnalyzer*>(CustomData().analyzers[source - 1]);
    }
    NPolyTunerViewWithProcessors* Tuner(int source)
    {
        return dynamic_cast<NPolyTunerViewWithProcessors*>(CustomData().tuners[source - 1]);
    }
    // Clears first because source 4 would otherwise still be taken by the previous call and be
    // refused. A tuner pointer from an earlier call is therefore dead once this runs again. The
    // check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    NPolyTunerViewWithProcessors* LoadTuner(std::string const& attributes)
    {
        ClearSlots();
        EXPECT_EQ(Load(R"(<control type="tuner" source="4" )" + attributes + "/>"), 1) << attributes;
        return Tuner(4);
    }

    std::unique_ptr<NMacroTestPlugin> plugin;
    guitest::ScriptedWindowSystem system;
    // Takes the address of system, so system has to stay declared above it: members are built in
    // declaration order and destroyed in reverse.
    NWindows windows{&system};
    NWindowsModule module;
    NControl* window = nullptr;
    NAudioPlugin::NCustomEditor* editor = nullptr;
    NXmlItem gui;
};

// ---- sources ----

TEST_F(AnalyzerControlsTest, SourcesOutsideTheSixteenTapsAreRefused)
{
    struct Case
    {
        char const* type;
        char const* source;
        char const* error; // empty: accepted
    };
    // Both ends of the range are tried from each side: 1 and 16 are accepted, 0 and 17 refused,
    // for both types.
    Case const cases[] = {
        {"analyzer", "0", "Analyzer has invalid source."},
        {"analyzer", "17", "Analyzer has invalid source."},
        {"analyzer", "-1", "Analyzer has invalid source."},
        {"analyzer", "1", ""},
        {"analyzer", "16", ""},
        {"tuner", "0", "Tuner has invalid source."},
        {"tuner", "17", "Tuner has invalid source."},
        {"tuner", "1", ""},
        {"tuner", "16", ""},
    };
    for (Case const& c : cases)
    {
        // Each case starts from an empty editor, since the checks below expect exactly one
        // placement after an accepted item and no sub-control after a refused one.
        ClearSlots();
        std::string const item = std::string(R"(<control type=")") + c.type + R"(" source=")" + c.source + R"("/>)";
        std::string const error = LoadError(item);
        if (c.error[0] == '\0')
        {
            EXPECT_EQ(error, "") << item;
            int const s = std::stoi(c.source);
            bool const isAnalyzer = std::string(c.type) == "analyzer";
            EXPECT_TRUE(isAnalyzer ? Analyzer(s) != nullptr : Tuner(s) != nullptr) << item;
            EXPECT_EQ(editor->placements.size(), 1u) << item;
        }
        else
        {
            // The two spaces after "control" are right: the message puts the item's target there,
            // and these items have none.
            EXPECT_EQ(error, std::string("Error loading control  of type ") + c.type + ".\n\nError: " + c.error)
                << item;
            EXPECT_EQ(editor->GetSubControlCount(), 0) << item;
            for (int i = 0; i < 16; ++i)
                EXPECT_TRUE(CustomData().analyzers[i] == nullptr && CustomData().tuners[i] == nullptr) << item;
        }
    }
}

// The second item shows both variable parts of the message: its target x fills the gap, and the
// type is echoed as written. "Tuner" with a capital reaches the same source check as "tuner".
TEST_F(AnalyzerControlsTest, MissingSourceRaisesTheRequiredAttributeMessage)
{
    EXPECT_EQ(LoadError(R"(<control type="analyzer"/>)"),
              "Error loading control  of type analyzer.\n\nError: Could not find required attribute (source).");
    EXPECT_EQ(LoadError(R"(<control type="Tuner" target="x"/>)"),
              "Error loading control x of type Tuner.\n\nError: Could not find required attribute (source).");
}

// Regression: a second analyser or tuner on a taken source replaced the slot and left
// the first one's display over a deleted object.
TEST_F(AnalyzerControlsTest, ASourceNamedTwiceRefusesTheLaterControl)
{
    // An analyser and a tuner may share source 3, because each kind has its own slot array. A
    // source counts as taken only within its kind.
    ASSERT_EQ(Load(R"(<control type="analyzer" source="3"/><control type="tuner" source="3"/>)"), 2);
    NCustomSpectrumAnalyzer* first = Analyzer(3);
    NPolyTunerViewWithProcessors* firstTuner = Tuner(3);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(firstTuner, nullptr);
    EXPECT_EQ(LoadError(R"(<control type="analyzer" source="3"/>)"),
              "Error loading control  of type analyzer.\n\nError: Analyzer has invalid source.");
    EXPECT_EQ(LoadError(R"(<control type="tuner" source="3"/>)"),
              "Error loading control  of type tuner.\n\nError: Tuner has invalid source.");
    EXPECT_EQ(Analyzer(3), first);
    EXPECT_EQ(Tuner(3), firstTuner);
    // The placement belongs to the analyser's graph control, not to the analyser object. Finding
    // the first one's graph still at index 0 shows that its display was not replaced.
    EXPECT_EQ(first->graphEditor, editor->placements[0].control);
    EXPECT_EQ(editor->GetSubControlCount(), 2) << "the refused items leave no control";
}

// ---- the analyser ----

// Before the editor goes nothing may keep pointing into it: the slots empty under the lock
// and the window's contents go while the window stays for the host to destroy.
TEST_F(AnalyzerControlsTest, DestroyingTheEditorContentsLeavesNothingPointingIntoIt)
{
    ASSERT_EQ(LoadError(R"(<control type="analyzer" source="2"/><control type="tuner" source="5"/>)"), "");
    ASSERT_EQ(editor->placements.size(), 2u);
    // Set by hand because this test does not start the analysers; it makes the later check prove
    // that DestroyEditorContents clears the flag.
    CustomData().analyzersReady = true;
    ASSERT_GT(editor->GetSubControlCount(), 0);
    plugin->DestroyEditorContents();
    EXPECT_FALSE(CustomData().analyzersReady);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(CustomData().analyzers[i] == nullptr && CustomData().tuners[i] == nullptr) << i;
    NDestroyEditorWindowContents(*editor);
    EXPECT_TRUE(editor->placements.empty());
    EXPECT_EQ(editor->GetSubControlCount(), 0);
    // Any other window just loses its children.
    auto* plain = new NControl(*window, NStringT<60>("plain"));
    // The parent must survive the call below, as its child count is read afterwards. It stays a
    // child of the window, which TearDown deletes.
    new NControl(*plain, NStringT<60>("child"));
    NDestroyEditorWindowContents(*plain);
    EXPECT_EQ(plain->GetSubControlCount(), 0);
}

TEST_F(AnalyzerControlsTest, AnalyzerGetsTheEditorSettingsAndAStaticPlainGraph)
{
    ASSERT_EQ(Load(R"(<control type="analyzer" source="5" pos="10,20" size="300,120" sortindex="3"/>)"), 1);
    NCustomSpectrumAnalyzer* a = Analyzer(5);
    ASSERT_NE(a, nullptr);
    // The first mask asks for all three bits to be clear. The second compares with the whole mask,
    // 36, because a plain nonzero test would pass with just one of the two bits set.
    EXPECT_EQ(a->analyzer.options & (2 | 16 | 64), 0);
    EXPECT_EQ(a->analyzer.options & (4 | 32), 4 | 32);
    // This is a setting of the analyser itself and not the tap number: it is 2 although the item
    // names source 5. The tap is given by the slot alone.
    EXPECT_EQ(a->analyzer.source, 2);
    EXPECT_FLOAT_EQ(a->analyzer.alpha, 0.75f);
    EXPECT_FLOAT_EQ(a->analyzer.alphaDefault, 0.75f);
    ASSERT_NE(a->graphEditor, nullptr);
    EXPECT_EQ(Utf8(a->graphEditor->id), "Graph");
    EXPECT_EQ(a->graphEditor->controlType, NControlType::kNobackground);
    EXPECT_TRUE(a->graphEditor->HasA(NControl::kIgnoredByHitTest));
    ASSERT_EQ(editor->placements.size(), 1u);
    NControlPlacement const& p = editor->placements[0];
    EXPECT_EQ(p.control, a->graphEditor);
    EXPECT_EQ(p.scale, nullptr);
    // Right and bottom are inclusive, so position 10,20 with size 300 x 120 ends at 10 + 300 - 1 =
    // 309 and 20 + 120 - 1 = 139.
    EXPECT_EQ(p.rect, NRectT<int>(10, 20, 309, 139));
}

TEST_F(AnalyzerControlsTest, AnalyzerReadsItsSavedSettingsThenStartsAtThePluginRate)
{
    // The item's value is the Base64 text of <Analyzer FFTSizePow="11"/>; text XML writes a
    // value's bytes in hexadecimal.
    EXPECT_EQ(LoadError(R"(<control type="analyzer" source="2">)"
                        "5045467559577835656D567949455A4756464E70656D565162336339496A45784969382B</control>"),
              "");
    ASSERT_NE(Analyzer(2), nullptr);
    EXPECT_EQ(Analyzer(2)->analyzer.fftSizePow, 11);
    // The FFT size comes from the item at load time; the lock, the sample rate and the ready flag
    // are checked after this call. The rate is compared with the plug-in's own value, so the test
    // does not depend on a particular one.
    plugin->InitializeCustomAnalyzers(1);
    EXPECT_EQ(Analyzer(2)->analyzer.lock, plugin->GetAccessSynchronizer());
    EXPECT_DOUBLE_EQ(Analyzer(2)->analyzer.sampleRate, plugin->GetProcessingRate());
    EXPECT_TRUE(CustomData().analyzersReady);
    // Bytes that decode to no document fail the item, and no analyser stays behind.
    std::string const error = LoadError(R"(<control type="analyzer" source="9">41414141</control>)");
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test. The reason after the prefix is left open.
    EXPECT_EQ(error.rfind("Error loading control  of type analyzer.\n\nError: ", 0), 0u) << error;
    EXPECT_EQ(Analyzer(9), nullptr);
}

// ---- the tuner ----

TEST_F(AnalyzerControlsTest, NotesSetTheFirstSixNotesAndTheirFrequencies)
{
    // An entry is read as a leading integer and gives 0 when there is none. So "12x" is 12, while
    // "a", "-", an empty entry and " 60" with its leading space are all 0. In "a,69,-3,,7" five
    // entries fill slots 0 to 4 and slot 5 keeps 59. A list of eight sets six slots, so 70 and 71
    // are dropped and the last two stay 64 and -1.
    struct Case
    {
        char const* notes;
        int expected[8];
    };
    // The slots the list does not reach keep the record's defaults (-1 40 45 50 55 59 64 -1).
    Case const cases[] = {
        {"40,45,50,55,59,64,70,71", {40, 45, 50, 55, 59, 64, 64, -1}},
        {"a,69,-3,,7", {0, 69, -3, 0, 7, 59, 64, -1}},
        {"57", {57, 40, 45, 50, 55, 59, 64, -1}},
        {"12x,-,69", {12, 0, 69, 50, 55, 59, 64, -1}},
        {" 60", {0, 40, 45, 50, 55, 59, 64, -1}},
    };
    for (Case const& c : cases)
    {
        NPolyTunerViewWithProcessors* t = LoadTuner(std::string("notes=\"") + c.notes + "\"");
        ASSERT_NE(t, nullptr) << c.notes;
        for (int k = 0; k < 8; ++k)
        {
            EXPECT_EQ(t->settings.Note[k], c.expected[k]) << c.notes << " note " << k;
            // Equal temperament around note 69 at 440 Hz: note 57 is twelve semitones lower, so
            // 440 * 2^(-12/12) = 220. Note 0 is a real note of about 8.18 Hz, which is why an
            // unused slot is marked by a negative note and not by zero.
            double const f = t->polyTunerEngine.frequencies[k];
            // Any negative note is an unused slot.
            if (c.expected[k] < 0)
                EXPECT_EQ(f, -1.0) << c.notes << " note " << k;
            else
                EXPECT_NEAR(f, 440.0 * std::pow(2.0, (c.expected[k] - 69) / 12.0), 1e-9) << c.notes << " note " << k;
        }
    }
    // Known answers: A3 and middle C at 440 Hz.
    NPolyTunerViewWithProcessors* t = LoadTuner(R"(notes="57,60")");
    // These literals do not come from the formula used in the loop, so they would catch a mistake
    // made in both places. Note 60 is nine semitones below 69.
    EXPECT_NEAR(t->polyTunerEngine.frequencies[0], 220.0, 1e-9);
    EXPECT_NEAR(t->polyTunerEngine.frequencies[1], 261.6255653005986, 1e-9);
}

TEST_F(AnalyzerControlsTest, PolytunerZeroShowsTheSingleNoteDisplay)
{
    struct Case
    {
        char const* attributes;
        bool singleNote;
    };
    // Leaving the attribute out behaves like polytuner="1"; of these cases, only "0" selects the
    // single-note display.
    Case const cases[] = {{"", false}, {R"(polytuner="0")", true}, {R"(polytuner="1")", false}};
    for (Case const& c : cases)
    {
        NPolyTunerViewWithProcessors* t = LoadTuner(c.attributes);
        ASSERT_NE(t, nullptr) << c.attributes;
        EXPECT_EQ((t->options & NPolyTunerView::kSingleNoteOnly) != 0, c.singleNote) << c.attributes;
        // This bit is expected in all three cases, so the single-note display is an addition to it
        // and not a replacement.
        EXPECT_NE(t->options & NPolyTunerView::kPolyWhenChord, 0) << c.attributes;
        // The text size shares the options word with the flags, so it is masked out before the
        // comparison.
        EXPECT_EQ(t->options & NPolyTunerView::kTextSizeMask, 2) << c.attributes;
        EXPECT_EQ(t->controlType, NControlType::kNobackground) << c.attributes;
        EXPECT_EQ(t->GetParent(), editor) << c.attributes;
        EXPECT_EQ(editor->placements.back().scale, nullptr) << c.attributes;
    }
}

TEST_F(AnalyzerControlsTest, TunerFeedsItsEnginesAsItsSettingsSay)
{
    struct Case
    {
        bool tuner;
        bool poly;
        char const* attributes;
        int64_t tunerSamples;
        int64_t polySamples;
    };
    // The single-note engine follows TunerEnabled. The poly engine runs when PolyTunerEnabled is
    // set, and in the fourth row also without it: with polytuner="0" an enabled tuner feeds both
    // engines. The last row shows that the attribute alone feeds nothing.
    Case const cases[] = {
        {true, true, "", 64, 64},
        {false, true, "", 0, 64},
        {true, false, "", 64, 0},
        {true, false, R"(polytuner="0")", 64, 64},
        {false, false, R"(polytuner="0")", 0, 0},
    };
    std::vector<float> block(64, 0.25f);
    for (Case const& c : cases)
    {
        NPolyTunerViewWithProcessors* t = LoadTuner(c.attributes);
        // The settings are written after loading and before InitializeTuners. Each case has a
        // newly loaded tuner, so the sample counts start from zero.
        t->settings.TunerEnabled = c.tuner;
        t->settings.PolyTunerEnabled = c.poly;
        t->InitializeTuners(48000.0);
        t->Process(block.data(), 64);
        EXPECT_EQ(t->tunerEngine.samplesFed, c.tunerSamples) << c.tuner << c.poly << c.attributes;
        EXPECT_EQ(t->polyTunerEngine.samplesFed, c.polySamples) << c.tuner << c.poly << c.attributes;
        // The rate must arrive even in the rows where the single-note engine is switched off and
        // receives no samples.
        EXPECT_DOUBLE_EQ(t->tunerEngine.sampleRate, 48000.0);
    }
}

TEST_F(AnalyzerControlsTest, TunerSettingsStoreSymmetrically)
{
    NPolyTunerViewWithProcessors* t = LoadTuner(R"(notes="1,2,3,4,5,6")");
    // Values that differ from a new tuner's make the round trip visible; TunerEnabled is left
    // alone and must come back true.
    t->settings.PolyTunerEnabled = false;
    t->settings.BaseFrequency = 432.0;
    NXmlItem item;
    // Store serves both directions, and the mode given to NXmlStore selects which: kStoring writes
    // into the item, 0 reads from it.
    NXmlStore saving(&item, NXmlStore::kStoring);
    t->Store(saving);
    // Loading the second tuner clears the editor and so deletes the first. From here t must not be
    // used; the item is all that carries its settings.
    NPolyTunerViewWithProcessors* u = LoadTuner("");
    NXmlStore loading(&item, 0);
    u->Store(loading);
    EXPECT_FALSE(u->settings.PolyTunerEnabled);
    EXPECT_TRUE(u->settings.TunerEnabled);
    EXPECT_EQ(u->settings.BaseFrequency, 432.0);
    // The list sets slots 0 to 5; slots 6 and 7 keep their defaults, E4 and unused.
    int32_t const notes[8] = {1, 2, 3, 4, 5, 6, 64, -1};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(u->settings.Note[k], notes[k]) << k;
}

// ---- the feed ----

std::string AllSixteen()
{
    // Gives 32 items, an analyser and a tuner for each source from 1 to 16, so every slot of both
    // kinds is filled.
    std::string s;
    for (int i = 1; i <= 16; ++i)
        s += R"(<control type="analyzer" source=")" + std::to_string(i) + R"("/><control type="tuner" source=")" +
             std::to_string(i) + R"("/>)";
    return s;
}

TEST_F(AnalyzerControlsTest, TheFeedOfSixteenTapsAllocatesNothing)
{
    ASSERT_EQ(Load(AllSixteen()), 32);
    plugin->InitializeCustomAnalyzers(1);
    ASSERT_TRUE(CustomData().analyzersReady);
    // Two channels per tap: tap i uses buffers 2i and 2i + 1, so tap 15 uses 30 and 31. The taps
    // hold raw pointers, so these vectors must not be resized or destroyed while the feed can read
    // them.
    std::vector<std::vector<float>> buffers(16 * 2, std::vector<float>(64, 0.1f));
    for (int i = 0; i < 16; ++i)
    {
        plugin->analysisTaps[i].buffers[0] = buffers[2 * i].data();
        plugin->analysisTaps[i].buffers[1] = buffers[2 * i + 1].data();
    }
    int64_t allocations = 0;
    {
        // Opened after loading and initialisation, whose allocations are allowed; just the 100
        // feed blocks are counted.
        zntest::AllocationScope scope;
        for (int block = 0; block < 100; ++block)
        {
            // The feed resets a tap's count to 0 once it has read it, so each block has to
            // announce its 64 samples again.
            for (int i = 0; i < 16; ++i)
                plugin->analysisTaps[i].count = 64;
            plugin->ProcessCustomAnalyzers();
        }
        // Read while the scope is still alive; the assertions come after it so that nothing they
        // allocate is counted.
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0);
    for (int i = 1; i <= 16; ++i)
    {
        // 100 blocks of 64 samples make 6400. The exact figure holds because no other thread takes
        // the lock here, so no block is skipped.
        EXPECT_EQ(Tuner(i)->tunerEngine.samplesFed, 6400) << i;
        EXPECT_EQ(plugin->analysisTaps[i - 1].count, 0) << i;
    }
}

// The audio thread feeds 16 taps at 48 kHz in 64-sample blocks while the editor deletes
// and rebuilds every analyser and tuner, as its GUI switch does. Run under the
// ThreadSanitizer build for the races; here it checks that the feed keeps going and
// that every rebuilt tuner is fed only while its GUI is ready.
TEST_F(AnalyzerControlsTest, TheFeedRunsWhileTheEditorRebuildsItsAnalyzers)
{
    std::vector<std::vector<float>> buffers(16 * 2, std::vector<float>(64));
    // A 440 Hz sine at 48 kHz, shifted by one radian per buffer so that the channels differ. The
    // samples are written before the thread starts and not changed afterwards, so they need no
    // lock.
    for (size_t b = 0; b < buffers.size(); ++b)
        for (int k = 0; k < 64; ++k)
            buffers[b][size_t(k)] = float(std::sin(2.0 * M_PI * 440.0 * k / 48000.0 + double(b)));
    for (int i = 0; i < 16; ++i)
    {
        plugin->analysisTaps[i].buffers[0] = buffers[2 * i].data();
        plugin->analysisTaps[i].buffers[1] = buffers[2 * i + 1].data();
    }
    std::string const all = AllSixteen();
    // The two flags that both threads touch directly are atomic. The tap counts are plain values
    // and are left to the audio thread while it runs.
    std::atomic<bool> stop{false};
    std::atomic<int64_t> blocks{0};
    std::thread audio([&] {
        while (!stop.load())
        {
            // The plug-in fills the taps during the block; a tap the feed skipped keeps
            // its samples until the next one.
            for (int i = 0; i < 16; ++i)
                if (plugin->analysisTaps[i].count == 0)
                    plugin->analysisTaps[i].count = 64;
            plugin->ProcessCustomAnalyzers();
            blocks.fetch_add(1);
            std::this_thread::yield();
        }
    });
    int64_t fedWhileReady = 0;
    for (int round = 0; round < 40; ++round)
    {
        ClearSlots();
        ASSERT_EQ(Load(all), 32);
        plugin->InitializeCustomAnalyzers(1);
        CustomData().analyzersReady = true;
        // The counter rises after a block ends, so the first step may belong to a block begun
        // before the rebuild finished. Waiting for three guarantees at least two that began after
        // it.
        int64_t const start = blocks.load();
        while (blocks.load() < start + 3)
            std::this_thread::yield();
        // The audio thread updates samplesFed during its feed, so the counts are read with the
        // feed locked out. Blocks that fall in this time are skipped and their taps keep their
        // samples.
        CustomData().analyzerLock.Enter(true, 1, false);
        // Every round has new tuners whose counts start at zero, so adding them up counts no
        // sample twice.
        for (int i = 1; i <= 16; ++i)
            fedWhileReady += Tuner(i)->tunerEngine.samplesFed;
        CustomData().analyzerLock.Exit(1);
    }
    stop = true;
    audio.join();
    // Just "more than zero", because how many blocks are skipped depends on thread timing. The
    // block count has a firm lower limit: 40 rounds that each wait for 3 blocks give 120.
    EXPECT_GT(fedWhileReady, 0);
    EXPECT_GE(blocks.load(), 40 * 3);
}
// ---- the product's GUI switch ----

// The product's definition with two GUIs of 16 analysers and 16 tuners each, laid out apart.
std::string TwoAnalysisGuis()
{
    std::string text = customfixture::ProductDefinitionText();
    // The search text is 12 characters long, which is the length passed to replace. If it is not
    // found the definition keeps its own count.
    size_t const count = text.find("GUICount=\"1\"");
    if (count != std::string::npos)
        text.replace(count, 12, "GUICount=\"2\"");
    std::string gui;
    for (int g = 0; g < 2; ++g)
    {
        gui += "<GUI" + std::to_string(g) + " Background=\"frame_bg_a\">";
        for (int i = 1; i <= 16; ++i)
        {
            // The row position also tells the GUIs apart: the first item is at 10 in GUI 0 and at
            // 11 in GUI 1. The switching test reads this to see which GUI is showing.
            std::string const y = std::to_string(10 * i + g);
            gui += R"(<control type="analyzer" source=")" + std::to_string(i) + R"(" pos="10,)" + y +
                   R"(" size="100,8"/><control type="tuner" source=")" + std::to_string(i) + R"(" pos="200,)" + y +
                   R"(" size="100,8" notes="40,45,50,55,59,64"/>)";
        }
        gui += "</GUI" + std::to_string(g) + ">";
    }
    // The trailing space matches an opening tag that has attributes. The replaced range runs
    // through the closing tag, hence the 7 for the length of "</GUI0>", and both new GUI blocks go
    // in its place.
    size_t const from = text.find("<GUI0 ");
    size_t const to = text.find("</GUI0>");
    if (from != std::string::npos && to != std::string::npos)
        text.replace(from, to + 7 - from, gui);
    return text;
}

// Adds nothing to the fixture; it gives the test below its own suite name.
class ProductAnalysisTest : public customfixture::EditorFixture
{
};

// The audio thread feeds 16 taps of 64 samples at 48 kHz while the editor switches GUIs,
// which deletes and rebuilds every analyser and tuner; then the editor closes through the
// product's DestroyEditorContents. The feed only tries the lock, so it never waits; the
// thread sanitizer build checks the races.
TEST_F(ProductAnalysisTest, TheFeedRunsWhileTheGuiSwitchesAndTheEditorCloses)
{
    customfixture::Options o;
    o.definition = TwoAnalysisGuis();
    // The image that both generated GUIs name as their background.
    o.skins = {"frame_bg_a"};
    ASSERT_TRUE(Open(o)) << error;
    NAudioPlugin::NCustomPluginData& data = *product->customData;
    // Opening the editor through the product has already started the analysers, so this test does
    // not call InitializeCustomAnalyzers itself.
    ASSERT_TRUE(data.analyzersReady);
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(data.analyzers[i] != nullptr && data.tuners[i] != nullptr) << i;
    // The taps must exist before their buffer pointers are set, and both must be in place before
    // the audio thread starts.
    product->CreateAnalysisTaps();
    std::vector<std::vector<float>> buffers(16 * 2, std::vector<float>(64));
    for (size_t b = 0; b < buffers.size(); ++b)
        for (int k = 0; k < 64; ++k)
            buffers[b][size_t(k)] = float(std::sin(2.0 * M_PI * 440.0 * k / 48000.0 + double(b)));
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 2; ++c)
            product->analysisTaps[i].buffers[c] = buffers[size_t(2 * i + c)].data();

    std::atomic<bool> stop{false};
    std::atomic<int64_t> blocks{0};
    std::thread audio([&] {
        while (!stop.load())
        {
            for (int i = 0; i < 16; ++i)
                if (product->analysisTaps[i].count == 0)
                    product->analysisTaps[i].count = 64;
            product->ProcessCustomAnalyzers();
            blocks.fetch_add(1);
            // 64 samples at 48 kHz last about 1.33 ms, so this shorter pause lets blocks come
            // faster than in real playback and meet more of the switch.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    NAudioPlugin::NCustomEditor& editor = *Editor();
    for (int round = 0; round < 12; ++round)
    {
        NOnNotifyParams params(&editor, 0);
        editor.OnSwitchGUIPerform(params);
        Flush();
        EXPECT_TRUE(data.analyzersReady) << round;
        // 32 and not 64: the controls of the GUI that was left are gone, and just those of the new
        // one are placed.
        EXPECT_EQ(editor.placements.size(), 32u) << round;
        // Round 0 switches to GUI 1, so the first item is at 11; round 1 returns to GUI 0 and 10.
        // The alternation proves that each switch took place.
        EXPECT_EQ(editor.placements[0].rect.top, 10 + (round + 1) % 2) << round;
        int64_t const start = blocks.load();
        while (blocks.load() < start + 2)
            std::this_thread::yield();
    }
    // The editor closes while the audio thread is still feeding. The editor reference above is not
    // used after this; the checks go through the product and its data, which remain.
    product->DestroyPluginWindow();
    EXPECT_FALSE(data.analyzersReady);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(data.analyzers[i] == nullptr && data.tuners[i] == nullptr) << i;
    // Of the two blocks waited for, the second began after the close, so the feed has run at least
    // once with no analysers to serve.
    int64_t const start = blocks.load();
    while (blocks.load() < start + 2)
        std::this_thread::yield();
    stop = true;
    audio.join();
    // The loop fills a tap that is at 0 before it calls the feed, and a feed that read it would
    // set it back to 0. Finding 64 after the join therefore means that the last block left the tap
    // alone.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(product->analysisTaps[i].count, 64) << "with no editor the taps wait, unread";
}
} // namespace
