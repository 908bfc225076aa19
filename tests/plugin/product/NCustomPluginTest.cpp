/*
 * Checks the product plug-in from its documents to its editor: the shape of the default graph,
 * block processing without allocation, variants of the definition, saved state, images and window
 * start. Several tests share one default product through the fixture, so they compare counters
 * before and after an action instead of absolute values; tests that change set-up or state make
 * their own product. Variants are text edits of the definition resource, parsed and handed to the
 * constructor. Helpers such as CollectBelow and CollectCombs walk the nested grids recursively.
 * The message presenter and the editor hooks are process-wide, so tests that set them reset them
 * to null.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/core/NColor.h"
#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/eq/NEqualizerBase.h"
#include "graphics/NBitmapRepository.h"
#include "gui/core/NControl.h"
#include "gui/custom/NCustomEditor.h"
#include "gui/custom/NCustomEditorStart.h"
#include "modules/building_blocks/comb/NCombPlugin.h"
#include "modules/building_blocks/feedback/NFeedbackPlugin.h"
#include "modules/delay/NDelayPlugin.h"
#include "modules/modulation/chorus/NChorusPlugin.h"
#include "modules/rotary/NRotaryPlugin.h"
#include "modules/registry/NModules.h"
#include "plugin/core/NAudioPluginModule.h"
#include "plugin/product/NCustomPlugin.h"
#include "tests/plugin/product/NProductInstance.h"
#include "plugin/product/NCustomPluginImages.h"
#include "plugin/product/NProductEditorHooks.h"
#include "system/module/NGlobals.h"
#include "system/module/NMessageBox.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NSanitizerBudget.h"

// The compressed documents linked into the product. The arrays have no bound in these
// declarations, so each one travels with its size, and sizeof cannot be used on it here.
extern unsigned char const CustomPluginDefinition[];
extern long long const CustomPluginDefinitionSize;
extern unsigned char const CustomPluginSettings[];
extern long long const CustomPluginSettingsSize;

namespace
{
// Builds the hashed name that the attribute calls of NXmlItem take, so the tests can write
// attribute names as plain literals.
NStringAndHashT<24> Key(char const* text)
{
    return NStringAndHashT<24>(NStringT<60>(text));
}

// Reads a whole file into a string. A file that cannot be opened gives an empty string and no
// error, so a wrong path shows up only in the caller's comparison.
std::string ReadFile(std::string const& path)
{
    // Binary mode keeps the bytes as they are on every platform; the image tests compare exact
    // sizes and contents.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

NXmlItem ItemFromText(std::string const& text)
{
    NXmlItem item;
    NMemoryStream in;
    // The cast only satisfies Attach's parameter type, as the stream is used here for reading. The
    // caller's text outlives the stream, which ends with this function.
    in.Attach(const_cast<char*>(text.data()), (long long)text.size());
    item.Load(in);
    return item;
}

// Gives the definition from the source tree, not the one linked into the product.
// EmbeddedDocumentsInflateToTheResources ties the two together, so variants edited from this text
// start from what the product really embeds.
std::string DefinitionText()
{
    return ReadFile(zntest::SourceFile("resources/definition.xml"));
}

// The text with the first occurrence of from replaced.
std::string Replaced(std::string text, std::string const& from, std::string const& to)
{
    size_t const at = text.find(from);
    // A search text that is no longer in the definition is reported here, with the text itself.
    // Otherwise the variant would silently be the unchanged definition and its test would fail
    // later for an unclear reason. EXPECT is used because ASSERT cannot return from a function
    // that gives back a value.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// A definition with extra child items before its menu entries.
std::string WithChildren(std::string const& children)
{
    // The menu entry serves as an anchor: it is found, the new children are put in front of it,
    // and it is written back, so the rest of the document stays the same.
    return Replaced(DefinitionText(), "<menu target=\"7\"/>", children + "<menu target=\"7\"/>");
}

// A small graph with the ceiling's module, so definition variants load fast.
char const kSmallGraph[] = R"(<Zentravesettings><Plugins>
<Plugin X="0" Y="0" Name="Delay" FullName="Delay 1"/>
<Plugin X="0" Y="1" Name="Limiter" FullName="Limiter 1"/>
</Plugins></Zentravesettings>)";

using producttest::ProductPtr;

// A product made from the given definition text (the embedded one when
// empty) over the small graph (or the embedded graph); not yet initialised.
ProductPtr MakeProduct(std::string const& definition, bool embeddedGraph = false)
{
    // Static because the product is handed pointers to these items and is initialised only after
    // this function has returned. Each call that needs an item loads it again in place, so
    // initialise one product before making the next from a different definition.
    static NXmlItem definitionItem, graphItem;
    NCustomPlugin::Documents documents;
    if (!definition.empty())
    {
        definitionItem = ItemFromText(definition);
        documents.definition = &definitionItem;
    }
    // With documents.graph left null the product takes its embedded graph. The small graph keeps
    // Limiter 1, since the definition's CeilingParam names a parameter of that module and
    // initialisation fails without it.
    if (!embeddedGraph)
    {
        graphItem = ItemFromText(kSmallGraph);
        documents.graph = &graphItem;
    }
    NPluginCreateParams params("Zentrave", NStringT<60>());
    return ProductPtr(new NCustomPlugin(params, &documents));
}

// The message InitializePlugin raised, empty when it succeeded.
std::string InitializeMessage(NCustomPlugin& p)
{
    // Only NException becomes text. Any other exception passes through and fails the calling test,
    // so it cannot be taken for an expected message.
    try
    {
        p.InitializePlugin();
    }
    catch (NException const& e)
    {
        return Utf8(e.message);
    }
    return std::string();
}

// RecordMessage is a free function with no test object to write to, so it collects here. The list
// lives from test to test; whoever installs the presenter clears it first.
std::vector<std::string> shownMessages;
void RecordMessage(NStringT<60> const& text)
{
    shownMessages.push_back(Utf8(text));
}

class NCustomPluginTest : public ::testing::Test
{
protected:
    // Runs once per suite. NCustomPluginStateTest inherits it and is a suite of its own, so the
    // registration can run again in the same process and has to tolerate that.
    static void SetUpTestSuite() { NRegisterModules(); }

    // The default product, made once for the tests that only read it.
    static NCustomPlugin& Default()
    {
        // Built on first use and kept until the process ends, so the costly full graph is made
        // once. CreatePlugin returns the base type; the cast relies on it having made an
        // NCustomPlugin. Blocks run by one test leave their smoothing and counters behind for the
        // next, which is why tests on this product warm it up first or compare differences.
        static ProductPtr product = [] {
            NPluginCreateParams params("Zentrave", NStringT<60>());
            ProductPtr p(static_cast<NCustomPlugin*>(&NAudioPlugin::CreatePlugin(params)));
            p->InitializePlugin();
            p->Setup();
            return p;
        }();
        return *product;
    }
};

// Counts the modular grids below a grid and raises deepest to the lowest level reached. Each
// nested grid adds one for itself plus whatever lies inside it; a sub-plug-in of another type, or
// a null one, adds nothing. The caller passes the depth of the grid it starts from.
int CountNestedGrids(NAudioPluginWithFX& grid, int depth, int& deepest)
{
    deepest = std::max(deepest, depth);
    int count = 0;
    for (auto* sub : grid.SubPlugins)
        if (auto* nested = dynamic_cast<NAudioPluginModular*>(sub->Plugin))
            count += 1 + CountNestedGrids(*nested, depth + 1, deepest);
    return count;
}

// ---- the default product ----

TEST_F(NCustomPluginTest, DefaultProductOffersThePublicMacroControlsOnly)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    NCustomPlugin& p = Default();
    EXPECT_EQ(p.multiParameters.GetCount(), 146);
    EXPECT_EQ(p.LFOs().GetCount(), 10);
    EXPECT_EQ(p.GetParameterCount(), 135);
    // The host's parameters are macro controls 1 to 135, in order.
    for (int i = 0; i < 135; ++i)
        EXPECT_EQ(p.GetParameter(i), &p.multiParameters[i]->value) << i;
    // Of the 146 macro controls, 146 - 135 = 11 exist in the product but must not be offered to
    // the host.
    for (int i = 135; i < 146; ++i)
        EXPECT_FALSE(p.multiParameters[i]->value.HasFlag(NParameterFlags::HostVisible)) << i;
    ASSERT_NE(p.ceilingParameter, nullptr);
    // The definition's CeilingParam attribute gives this identifier. Looking it up again by name
    // shows that the stored pointer is the registered parameter itself and not another one with
    // the same value.
    EXPECT_EQ(p.ceilingParameter, p.GetParameter(p.GetParameterByIDIfExists(NStringT<60>("Limiter 1 - Ceiling"))));
    EXPECT_FALSE(p.IsBypassed());
    EXPECT_EQ(p.GetData().oversampling.maximum, 2) << "factors 1, 2 and 4";
    EXPECT_EQ(p.GetData().GetPublicMulti(), 135);
    // A slot keeps one value per public macro control, so it has 135 entries and not 146. The
    // state tests read and write arrays of that length.
    EXPECT_EQ(int(p.GetData().slotValues[0].size()), 135);
    EXPECT_EQ(p.shared->maxLFOBlockSize, 256);
    EXPECT_EQ(p.inputBusCount, 1);
    EXPECT_TRUE(p.multiParametersOnly);
    EXPECT_EQ(Utf8(p.pluginID), "Zentrave");
}

// Points reach the host's macro controls only: they alone hold rooms, besides
// the reserve for what the audio thread starts.
TEST_F(NCustomPluginTest, OnlyTheHostsMacroControlsHoldPointRooms)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    // The live count covers the whole process and other products, such as the shared default one,
    // may already hold rooms. Taking it before this product is made lets the test compare the
    // growth alone.
    size_t const live = NAutomationSchedule::GetLiveRoomCount();
    NPluginCreateParams params("Zentrave", NStringT<60>());
    ProductPtr p(static_cast<NCustomPlugin*>(&NAudioPlugin::CreatePlugin(params)));
    p->InitializePlugin();
    p->Setup();
    int rooms = 0;
    // The loop goes over every registered parameter of the graph, while only the indices below
    // GetParameterCount() belong to the host. A room found at index 135 or above would belong to
    // something the host cannot reach.
    for (int i = 0; i < p->GetRegisteredCount(); ++i)
    {
        NAudioPluginBase* owner = nullptr;
        if (p->PointTargetOf(*p->GetEntry(i), owner)->GetSchedule().HasRoom())
        {
            ++rooms;
            EXPECT_LT(i, p->GetParameterCount()) << Utf8(p->GetParameterID(i));
        }
    }
    EXPECT_EQ(rooms, 135);
    EXPECT_EQ(p->GetRoomCount(), 135) << "the macro controls are the product's own";
    EXPECT_EQ(p->pointRoomReserve.GetAvailable(), NAutomationRoomReserve::kSize);
    // The loop above sees registered entries only. This sum also catches a room held anywhere
    // else, because every extra room raises the live count beyond 135 plus the reserve.
    EXPECT_EQ(NAutomationSchedule::GetLiveRoomCount(), live + 135 + NAutomationRoomReserve::kSize)
        << "no other entry of the graph holds one";
}

// The product's web, documentation and support addresses, under the names the
// editor's "www", "help" and "email" commands read.
TEST_F(NCustomPluginTest, DefinitionGivesTheAddressesUnderTheirNames)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    NXmlItem& definition = Default().GetData().definition;
    struct Case
    {
        char const* key;
        char const* begins;
    } const cases[] = {{"www", "https://"}, {"wwwhelp", "https://"}, {"email", ""}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.key);
        std::string const value = Utf8(definition.GetAttribute(Key(c.key), NStringT<60>()));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The next check asks for more text than the prefix, so a bare scheme does not pass.
        EXPECT_EQ(value.rfind(c.begins, 0), 0u) << value;
        EXPECT_GT(value.size(), std::string(c.begins).size());
    }
    EXPECT_NE(Utf8(definition.GetAttribute(Key("email"), NStringT<60>())).find('@'), std::string::npos);
    for (char const* old : {"web", "help", "mail"})
        EXPECT_FALSE(definition.HasAttribute(Key(old))) << old;
}

TEST_F(NCustomPluginTest, DefaultGraphHasItsShapeAndThreeGridLevels)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    NCustomPlugin& p = Default();
    std::map<std::string, int> kinds;
    int rowFive = 0;
    for (int y = 0; y < p.RowCount; ++y)
        for (int x = 0; x < p.GetLineCount(); ++x)
            if (auto* cell = p.GetCell(x, y))
            {
                ++kinds[Utf8(cell->StoredName)];
                if (Utf8(cell->StoredName) == "ModularEx")
                {
                    EXPECT_EQ(y, 5);
                    // Within a row x only grows, so the counter demands columns 0, 1, 2 and 3
                    // without a gap. A chain in column 2 with column 1 empty would compare 2 with
                    // 1 and fail.
                    EXPECT_EQ(x, rowFive++);
                    auto& chain = dynamic_cast<NAudioPluginModular&>(*cell->Plugin);
                    EXPECT_EQ(chain.multiParameters.GetCount(), 32);
                    EXPECT_EQ(chain.LFOs().GetCount(), 1);
                    int slots = 0, enabled = 0;
                    for (int r = 0; r < chain.RowCount; ++r)
                        for (int c = 0; c < chain.GetLineCount(); ++c)
                            if (auto* slot = chain.GetCell(c, r))
                            {
                                EXPECT_EQ(Utf8(slot->StoredName), "ModularEx");
                                EXPECT_EQ(c, 0);
                                EXPECT_GE(r, 2);
                                EXPECT_LE(r, 13);
                                ++slots;
                                // Reads the current switch state of the slot. The tests further
                                // down use EnabledAtRebuild instead, which is the state the grid
                                // was last compiled with.
                                enabled += slot->EnabledParameter.GetState() ? 1 : 0;
                                auto& inner = dynamic_cast<NAudioPluginModular&>(*slot->Plugin);
                                EXPECT_EQ(inner.multiParameters.GetCount(), 32);
                                EXPECT_EQ(inner.LFOs().GetCount(), 1);
                            }
                    // Slots may sit only in column 0 and rows 2 to 13, which is 13 - 2 + 1 = 12
                    // places, so a count of 12 means that each of these rows is filled.
                    EXPECT_EQ(slots, 12);
                    EXPECT_LE(enabled, 1) << "most slots are off";
                }
            }
    // Comparing the whole map also fails on a kind that is not listed. The counts add up to 17
    // modules in the top grid.
    EXPECT_EQ(kinds, (std::map<std::string, int>{{"AGC", 1},
                                                  {"Feedback", 4},
                                                  {"Limiter", 1},
                                                  {"Mixer", 1},
                                                  {"ModularEx", 4},
                                                  {"Ratio", 3},
                                                  {"VolPan", 3}}));
    int deepest = 0;
    // The four chains hold twelve slots each, and every slot is a grid too: 4 + 4 * 12 = 52. The
    // product itself is depth 1, a chain 2 and a slot 3.
    EXPECT_EQ(CountNestedGrids(p, 1, deepest), 4 + 48);
    EXPECT_EQ(deepest, 3);
}

// The whole default product in steady state: no allocation, and what comes
// out is finite whatever goes in.
TEST_F(NCustomPluginTest, DefaultProductBlocksAllocateNothingAndStayFinite)
{
    NCustomPlugin& p = Default();
    std::vector<float> left = zntest::Noise(128, 5), right = zntest::Noise(128, 6);
    std::vector<float> outLeft(128), outRight(128);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    NMIDIState midi;
    // These blocks let work that belongs to the first blocks finish before allocations are
    // counted.
    for (int block = 0; block < 50; ++block)
        p.Full_Process(in, out, 128, midi);
    // The pointers in the array refer to these vectors, so the bad samples reach the measured
    // blocks without further steps. The output vectors keep only the last block, so the finiteness
    // check looks at the state after 200 blocks, when a NaN caught in a feedback path would still
    // show.
    left[17] = std::nanf("");
    right[3] = INFINITY;
    {
        zntest::AllocationScope scope;
        for (int block = 0; block < 200; ++block)
            p.Full_Process(in, out, 128, midi);
        EXPECT_EQ(scope.Count(), 0);
    }
    for (int i = 0; i < 128; ++i)
    {
        EXPECT_TRUE(std::isfinite(outLeft[size_t(i)])) << i;
        EXPECT_TRUE(std::isfinite(outRight[size_t(i)])) << i;
    }
}

// The pipelines one block of the default product runs: the product, its
// enabled modules, the four chains, the enabled slot and its delay. Nested
// ones whose stage does nothing to the signal run the neutral form; the
// product itself and the limiter under its ceiling run the whole pipeline.
TEST_F(NCustomPluginTest, DefaultProductBlockRunsFifteenPipelinesMostOfThemNeutral)
{
    NCustomPlugin& p = Default();
    std::vector<float> left = zntest::Noise(128, 7), right = zntest::Noise(128, 8);
    std::vector<float> outLeft(128), outRight(128);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    NMIDIState midi;
    for (int block = 0; block < 4; ++block)
        p.Full_Process(in, out, 128, midi);
    std::vector<NAudioPlugin*> plugins;
    // A std::function, because the lambda has to call itself by name to go down into nested
    // containers. The container comes before its sub-plug-ins in the list.
    std::function<void(NAudioPlugin&)> collect = [&](NAudioPlugin& plugin) {
        plugins.push_back(&plugin);
        if (auto* container = dynamic_cast<NAudioPluginWithFX*>(&plugin))
            for (auto* sub : container->SubPlugins)
                collect(*sub->Plugin);
    };
    collect(p);
    // Sums one of the two run counters over all collected plug-ins. The counters keep growing on
    // the shared product, so the test takes both sums before and after a single block.
    auto const count = [&plugins](bool neutral) {
        int64_t total = 0;
        for (NAudioPlugin* plugin : plugins)
            total += neutral ? plugin->neutralRuns : plugin->pipelineRuns;
        return total;
    };
    int64_t const full = count(false), neutral = count(true);
    p.Full_Process(in, out, 128, midi);
    // One for the product, four for the chains, one for the enabled slot and one for its delay
    // make 7, which leaves 8 for the other enabled modules of the top grid. Two of the 15 run in
    // full, so 13 run the neutral form.
    EXPECT_EQ(count(false) - full + count(true) - neutral, 15);
    EXPECT_EQ(count(false) - full, 2);
}

// Every registered parameter holds one link to the relay of its entries,
// whatever number of registries above it hold it, and no automation event.
TEST_F(NCustomPluginTest, DefaultProductLinksEveryParameterToOneRelay)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    NCustomPlugin& p = Default();
    int const n = p.GetRegisteredCount();
    long long relayed = 0, outside = 0, all = 0, unreached = 0;
    for (int i = 0; i < n; ++i)
    {
        NParameter const& q = *p.GetParameter(i);
        NAudioPluginBase::NAutomationEntry const* top = p.GetEntry(i);
        bool reached = false;
        // The automation link is the head of a list that continues through GetRelayNext. Walking
        // it counts every registry entry relayed for this parameter and notes whether the
        // product's own entry is among them.
        for (auto* e = static_cast<NAudioPluginBase::NAutomationEntry*>(q.GetAutomationLink()); e != nullptr;
             e = e->GetRelayNext())
        {
            ++relayed;
            reached = reached || e == top;
        }
        unreached += reached ? 0 : 1;
        // These four events must have no handler of their own, as the relay carries them. Handlers
        // of OnChange and OnChangeProcessing are allowed, so their number is only printed.
        outside += q.OnChangeEdited().GetHandlerCount() + q.OnTouch().GetHandlerCount() +
                   q.OnSendAutomation().GetHandlerCount() + q.OnStartAutomation().GetHandlerCount();
        all += q.OnChange.GetHandlerCount() + q.OnChangeProcessing().GetHandlerCount();
    }
    std::printf("registered parameters %d, relayed entries %lld, other handlers %lld\n", n, relayed, all);
    EXPECT_EQ(unreached, 0) << "the top level's entry is in every parameter's relay";
    EXPECT_GE(relayed, 2LL * n) << "a nested parameter is relayed to each registry holding it";
    EXPECT_EQ(outside, 0);
}

// The comb modules anywhere below a plug-in, each with whether every grid
// above it has compiled its cell in.
void CollectCombs(NAudioPlugin& plugin, bool compiledIn, std::vector<std::pair<NCombPlugin*, bool>>& combs)
{
    // Compiled in means enabled along the whole path: the flag is combined with EnabledAtRebuild
    // at each grid on the way down. A comb in an enabled slot of a chain that was off at the
    // rebuild is therefore reported as false.
    if (auto* comb = dynamic_cast<NCombPlugin*>(&plugin))
        combs.emplace_back(comb, compiledIn);
    if (auto* grid = dynamic_cast<NAudioPluginModular*>(&plugin))
    {
        for (auto* s : grid->SubPlugins)
            CollectCombs(*s->Plugin, compiledIn && static_cast<NAudioPluginModular::NModularSubPlugin*>(s)->EnabledAtRebuild,
                         combs);
        // A grid is walked through its SubPlugins, the only place where the flag can be read.
        // Going on to the general list as well could report its combs a second time.
        return;
    }
    NPointerList<NAudioPlugin, 0> list;
    plugin.GetAudioPluginList(list);
    // The list may hold null entries or the plug-in itself; following the latter would recurse
    // without end.
    for (int i = 0; i < list.GetCount(); ++i)
        if (list[i] != nullptr && list[i] != &plugin)
            CollectCombs(*list[i], compiledIn, combs);
}

// The macro controls of a plug-in and of every plug-in below it: their
// count, how many are marked as moving where the per-part work runs (a
// plug-in without it keeps its marks unread) and the visits of that work.
struct NMacroControlTally
{
    int controls = 0;
    int marked = 0;
    // Read from running counters that the tally does not reset, so only the difference between two
    // tallies tells how much work a stretch of blocks did.
    int64_t visits = 0;
};
// Adds to the given tally and does not clear it, so the caller starts with a fresh one. The walk
// is the same as in CollectCombs: grids through SubPlugins, other containers through their plug-in
// list, each plug-in once.
void TallyMacroControls(NAudioPlugin& plugin, NMacroControlTally& tally)
{
    tally.controls += plugin.multiParameters.GetCount();
    if (plugin.anyMultiParameterProcessing.load())
        tally.marked += plugin.movingMultiParameters.GetMarkedCount();
    tally.visits += plugin.multiParameterVisits;
    if (auto* grid = dynamic_cast<NAudioPluginModular*>(&plugin))
    {
        for (auto* s : grid->SubPlugins)
            TallyMacroControls(*s->Plugin, tally);
        return;
    }
    NPointerList<NAudioPlugin, 0> list;
    plugin.GetAudioPluginList(list);
    for (int i = 0; i < list.GetCount(); ++i)
        if (list[i] != nullptr && list[i] != &plugin)
            TallyMacroControls(*list[i], tally);
}

// The default product at rest: the macro controls' per-part work visits no
// control anywhere in the graph; a written one is visited until it settles,
// then none again.
TEST_F(NCustomPluginTest, DefaultProductVisitsOnlyTheMacroControlsThatMoved)
{
    NCustomPlugin& p = Default();
    std::vector<float> left = zntest::Noise(128, 5), right = zntest::Noise(128, 6);
    std::vector<float> outLeft(128), outRight(128);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    NMIDIState midi;
    // Runs the blocks first and takes the tally afterwards. Called with 0 it only reads the
    // counters, which gives the starting point for a later difference.
    auto tallyOver = [&](int blocks) {
        for (int block = 0; block < blocks; ++block)
            p.Full_Process(in, out, 128, midi);
        NMacroControlTally tally;
        TallyMacroControls(p, tally);
        return tally;
    };
    // The meters are read in every part; nothing else is visited at rest.
    int meters = 0;
    for (int i = 0; i < p.multiParameters.GetCount(); ++i)
        meters += p.multiParameters[i]->Mode == NMultiParameterMode::kMeter ? 1 : 0;
    ASSERT_EQ(meters, 3);
    NMacroControlTally const settled = tallyOver(50);
    EXPECT_GT(settled.controls, 1000);
    EXPECT_EQ(settled.marked, meters);
    NMacroControlTally const rest = tallyOver(20);
    // The first 50 blocks let everything come to rest; the next 20 then give the visits that the
    // meters alone cause. This figure is the yardstick for the last check of the test.
    int64_t const meterVisits = rest.visits - settled.visits;
    // The limit is 20 blocks times 4 parts times 3 looks times 3 meters, 720 visits. A single
    // other control visited in every part would not necessarily exceed it, which is why the marks
    // are compared as well.
    EXPECT_LE(meterVisits, 20 * 4 * 3 * meters) << "at most three looks per meter and part";
    // "Input trim" smooths over 0.2 s: visited in every block while it
    // moves, dropped once it arrived; moved there and back.
    NMultiParameter& mp = *p.multiParameters[0];
    ASSERT_NEAR(mp.Speed.GetProcessing(), 0.2, 1e-12);
    double const was = mp.value.GetParameterEdited();
    // The first target is the far end, so the control travels at least half its range: from 0.3 it
    // goes to 1.0, from 0.5 to 0.0. The second is the old value, which leaves the shared product
    // as other tests expect it.
    for (double const v : {was >= 0.5 ? 0.0 : 1.0, was})
    {
        // Writing marks the control at once. The mark is checked before any block has run, since
        // the next block relies on it to find the control.
        mp.value.SetParameterEdited(v);
        mp.value.SetParameterProcessing(v);
        EXPECT_TRUE(p.movingMultiParameters.IsMarked(0));
        NMacroControlTally const before = tallyOver(0);
        NMacroControlTally const written = tallyOver(1);
        EXPECT_GT(written.visits - before.visits, 0) << v;
        EXPECT_TRUE(p.movingMultiParameters.IsMarked(0)) << v << ": still on its way";
        // Eighty blocks of 128 samples are 10240 samples, which lasts 0.2 s or longer at sample
        // rates up to 51200 Hz. A shorter run could look at the control while it is still moving.
        tallyOver(80);
        EXPECT_FALSE(p.movingMultiParameters.IsMarked(0)) << v << ": at rest once arrived";
    }
    NMacroControlTally const back = tallyOver(5);
    EXPECT_EQ(back.marked, meters);
    NMacroControlTally const after = tallyOver(20);
    // An exact comparison: the same number of blocks must cost the same visits as before the
    // control was moved, so the settled control adds nothing to the work of the meters.
    EXPECT_EQ(after.visits - back.visits, meterVisits);
}

// Every plug-in below a plug-in, the plug-in first.
void CollectBelow(NAudioPlugin& plugin, std::vector<NAudioPlugin*>& all)
{
    // The plug-in counts itself, so a slot gives one entry for its own grid even before its
    // modules are added.
    all.push_back(&plugin);
    NPointerList<NAudioPlugin, 0> list;
    plugin.GetAudioPluginList(list);
    for (int i = 0; i < list.GetCount(); ++i)
        if (list[i] != nullptr && list[i] != &plugin)
            CollectBelow(*list[i], all);
}

// The default graph sets up what its enabled slot reaches, and what a block
// can switch on: a slot a host-automated macro control drives keeps its
// modules set up, so the block after the switch plays it; a module below a
// slot nothing in a block can switch holds no pipeline and waits for its
// set-up. So also after the state is loaded again.
TEST_F(NCustomPluginTest, DisabledSlotsHoldStorageOnlyWhereABlockCanSwitchThemOn)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    // Both rounds build a whole product of their own, since the second replaces its state. The
    // shared default product must not go through that.
    for (bool loadState : {false, true})
    {
        SCOPED_TRACE(loadState ? "after a state load" : "after the set-up");
        NPluginCreateParams params("Zentrave", NStringT<60>());
        ProductPtr p(static_cast<NCustomPlugin*>(&NAudioPlugin::CreatePlugin(params)));
        p->InitializePlugin();
        p->Setup();
        if (loadState)
        {
            NXmlItem item;
            // The product is saved into the item and the same item is loaded back, so the graph is
            // rebuilt from its own state. Flags of zero make the second store a loading one.
            NXmlStore save(&item, NXmlStore::kStoring);
            p->PerformStoreAndUpdate(save, 1, 0);
            NXmlStore load(&item, 0u);
            p->PerformStoreAndUpdate(load, 1, 0);
        }
        int enabledSlots = 0, deferred = 0, reserved = 0;
        for (int y = 0; y < p->RowCount; ++y)
            for (int x = 0; x < p->GetLineCount(); ++x)
                if (auto* cell = p->GetCell(x, y))
                    if (auto* chain = dynamic_cast<NAudioPluginModular*>(cell->Plugin))
                        for (auto* s : chain->SubPlugins)
                        {
                            auto* slot = static_cast<NAudioPluginModular::NModularSubPlugin*>(s);
                            // EnabledAtRebuild tells what the grid was compiled with. An enabled
                            // slot has to be set up in any case, so it is checked here and left
                            // out of the two counts below.
                            if (slot->EnabledAtRebuild)
                            {
                                ++enabledSlots;
                                EXPECT_FALSE(slot->Plugin->IsSetupDeferred());
                                EXPECT_TRUE(slot->Plugin->PipelineFitsBuses());
                                continue;
                            }
                            std::vector<NAudioPlugin*> below;
                            CollectBelow(*slot->Plugin, below);
                            for (NAudioPlugin* m : below)
                            {
                                // The two checks together demand one of two complete states: set
                                // up with a pipeline that fits, or deferred without one. A module
                                // that is deferred but still holds its pipeline fails.
                                EXPECT_EQ(m->IsSetupDeferred(), !slot->AudioSwitchable);
                                EXPECT_EQ(m->PipelineFitsBuses(), slot->AudioSwitchable);
                                ++(slot->AudioSwitchable ? reserved : deferred);
                            }
                        }
        // Of the 48 slots one is enabled, so 47 are off. Each of these adds at least its own grid
        // to reserved, and a count above 47 shows that modules inside the slots were reached too.
        EXPECT_EQ(enabledSlots, 1);
        // Every disabled slot of the default graph has a host-visible macro control.
        EXPECT_GT(reserved, 47);
        EXPECT_EQ(deferred, 0);
    }
}

// The modules below every slot released (as the rebuild releases a slot
// nothing in a block can switch), then every slot switched on, off and on
// again, each time with its chain rebuilt as the switch's notification does:
// the rebuild sets the released ones up afresh before any block reaches them,
// and a slot a block can switch on again keeps its storage while it is off.
TEST_F(NCustomPluginTest, SlotsReleasedComeBackSetUpAndSwitchableOnesKeepTheirStorageWhileOff)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    NPluginCreateParams params("Zentrave", NStringT<60>());
    ProductPtr p(static_cast<NCustomPlugin*>(&NAudioPlugin::CreatePlugin(params)));
    p->InitializePlugin();
    p->Setup();
    std::vector<NAudioPluginModular*> chains;
    for (int y = 0; y < p->RowCount; ++y)
        for (int x = 0; x < p->GetLineCount(); ++x)
            if (auto* cell = p->GetCell(x, y))
                if (auto* chain = dynamic_cast<NAudioPluginModular*>(cell->Plugin))
                    chains.push_back(chain);
    ASSERT_FALSE(chains.empty());
    // Writes the switches directly, without their notification, so the rebuild has to be called by
    // hand. Without ProcessGridAndUpdate the chain would go on running what it was last compiled
    // with.
    auto switchAll = [&](bool on) {
        for (auto* chain : chains)
        {
            for (auto* s : chain->SubPlugins)
                *static_cast<NAudioPluginModular::NModularSubPlugin*>(s)->EnabledParameter.state = on;
            chain->ProcessGridAndUpdate();
        }
    };
    std::vector<float> left = zntest::Noise(128, 7), right = zntest::Noise(128, 8);
    std::vector<float> outLeft(128), outRight(128);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    NMIDIState midi;
    // Counts the allocations of the blocks alone. The rebuilds happen in switchAll, outside this
    // scope, where taking storage is allowed.
    auto run = [&](int blocks) {
        zntest::AllocationScope scope;
        for (int block = 0; block < blocks; ++block)
            p->Full_Process(in, out, 128, midi);
        return scope.Count();
    };
    auto finite = [&]() {
        return std::all_of(outLeft.begin(), outLeft.end(), [](float v) { return std::isfinite(v); })
               && std::all_of(outRight.begin(), outRight.end(), [](float v) { return std::isfinite(v); });
    };
    // A module counts only when both of its flags agree: asked for deferred, it must be deferred
    // and have no fitting pipeline; asked for set up, the reverse. A module with mixed flags is
    // counted by neither call and shows as missing from the total.
    auto countBelowSlots = [&](bool deferred) {
        int count = 0;
        for (auto* chain : chains)
            for (auto* s : chain->SubPlugins)
            {
                std::vector<NAudioPlugin*> below;
                CollectBelow(*s->Plugin, below);
                for (NAudioPlugin* m : below)
                    count += (m->IsSetupDeferred() == deferred && m->PipelineFitsBuses() != deferred) ? 1 : 0;
            }
        return count;
    };
    // The large holders' own storage, beside the pipeline.
    auto ownStorage = [&]() {
        // Looks into the buffers of five module kinds directly, as the pipeline flags say nothing
        // about them. Modules of other kinds count as holding nothing, so the result is a number
        // of modules and not of bytes.
        int holders = 0;
        for (auto* chain : chains)
            for (auto* s : chain->SubPlugins)
            {
                std::vector<NAudioPlugin*> below;
                CollectBelow(*s->Plugin, below);
                for (NAudioPlugin* m : below)
                {
                    bool holds = false;
                    if (auto* rotary = dynamic_cast<NRotaryPlugin*>(m))
                        holds = !rotary->equalizer.filters.empty();
                    else if (auto* delay = dynamic_cast<NDelayPlugin*>(m))
                        holds = !delay->Voice.Lines[0].empty();
                    else if (auto* chorus = dynamic_cast<NChorusPlugin*>(m))
                        holds = chorus->Voice.Lines != nullptr;
                    else if (auto* comb = dynamic_cast<NCombPlugin*>(m))
                        holds = !comb->lines[0].empty();
                    else if (auto* feedback = dynamic_cast<NFeedbackPlugin*>(m))
                        holds = !feedback->lines.empty();
                    holders += holds ? 1 : 0;
                }
            }
        return holders;
    };
    // The release is done by hand because every disabled slot of the default graph can be switched
    // on by a block, so a rebuild would keep its storage. The enabled slot is left alone; its
    // Delay is the one holder expected below.
    for (auto* chain : chains)
        for (auto* s : chain->SubPlugins)
            if (!static_cast<NAudioPluginModular::NModularSubPlugin*>(s)->EnabledAtRebuild)
                s->Plugin->ReleaseAudioSetup();
    // Adds both states to get the number of modules below all slots. The later checks compare with
    // it, so after a rebuild none may be left deferred or half set up.
    int const modules = countBelowSlots(true) + countBelowSlots(false);
    ASSERT_GT(modules, 47);
    EXPECT_EQ(ownStorage(), 1) << "of the modules below the slots, only the enabled slot's Delay holds its own storage";
    // The latency and block limit a module reports (the grids plan with them)
    // do not wait for its set-up.
    struct Reads
    {
        int latency, block;
    };
    // The walk has the same order on each call, so entry i is the same module in both lists. Its
    // latency and block limit can therefore be compared one by one, before and after the set-up.
    auto reads = [&]() {
        std::vector<Reads> all;
        for (auto* chain : chains)
            for (auto* s : chain->SubPlugins)
            {
                std::vector<NAudioPlugin*> below;
                CollectBelow(*s->Plugin, below);
                for (NAudioPlugin* m : below)
                    all.push_back(Reads{m->GetFull_Latency(), m->GetMaxBlockSize()});
            }
        return all;
    };
    // Taken while the disabled slots are released. If a module gave other values before its
    // set-up, the grids would plan delays and block sizes that change once the slot comes on.
    std::vector<Reads> const whileDeferred = reads();

    // The rebuild inside this call has to give each released module its pipeline and buffers back.
    // The 20 blocks that follow must then find everything in place and allocate nothing.
    switchAll(true);
    EXPECT_EQ(countBelowSlots(false), modules) << "every module below an enabled slot is set up";
    int const holders = ownStorage();
    EXPECT_GT(holders, 4);
    std::vector<Reads> const setUp = reads();
    ASSERT_EQ(setUp.size(), whileDeferred.size());
    for (size_t i = 0; i < setUp.size(); ++i)
    {
        EXPECT_EQ(setUp[i].latency, whileDeferred[i].latency) << i;
        EXPECT_EQ(setUp[i].block, whileDeferred[i].block) << i;
    }
    EXPECT_EQ(run(20), 0);
    EXPECT_TRUE(finite());
    switchAll(false);
    EXPECT_EQ(countBelowSlots(false), modules) << "a slot a block can switch on keeps its modules set up";
    EXPECT_EQ(ownStorage(), holders);
    EXPECT_EQ(run(4), 0);
    // The periodic update on the main thread is another place where storage could be given up. It
    // must not release modules that the next block may need.
    p->ProcessUpdate();
    EXPECT_EQ(countBelowSlots(false), modules) << "the heartbeat leaves them as they are";
    switchAll(true);
    EXPECT_EQ(countBelowSlots(false), modules);
    EXPECT_EQ(ownStorage(), holders);
    EXPECT_EQ(run(20), 0);
    EXPECT_TRUE(finite());
}

// Slots switched by their macro controls between blocks: the rebuilds, and the
// storage a slot's modules take when it comes on, are the main thread's; the
// blocks allocate nothing. A comb the grids compiled in holds its lines; one no
// path reaches holds none.
TEST_F(NCustomPluginTest, SlotsToggledByMacroControlsBetweenBlocksAllocateNothing)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    NPluginCreateParams params("Zentrave", NStringT<60>());
    ProductPtr p(static_cast<NCustomPlugin*>(&NAudioPlugin::CreatePlugin(params)));
    p->InitializePlugin();
    p->Setup();
    // Holds the addresses of the slot switches, so a macro control's target can be recognised by
    // identity without comparing names.
    std::set<NParameter const*> slotSwitches;
    std::vector<NAudioPluginModular::NModularSubPlugin*> slots;
    for (int y = 0; y < p->RowCount; ++y)
        for (int x = 0; x < p->GetLineCount(); ++x)
            if (auto* cell = p->GetCell(x, y))
                if (auto* chain = dynamic_cast<NAudioPluginModular*>(cell->Plugin))
                    for (int r = 0; r < chain->RowCount; ++r)
                        for (int c = 0; c < chain->GetLineCount(); ++c)
                            if (auto* slot = chain->GetCell(c, r))
                            {
                                slotSwitches.insert(&slot->EnabledParameter);
                                slots.push_back(slot);
                            }
    // Collects the controls that have a slot switch among their targets. The break keeps a control
    // with several such targets from being listed twice, which would switch it twice in one round
    // below.
    std::vector<int> macros;
    for (int i = 0; i < p->multiParameters.GetCount(); ++i)
    {
        auto& mp = *p->multiParameters[i];
        for (int k = 0; k < mp.items.GetCount(); ++k)
            if (slotSwitches.count(p->GetParameter(mp.items[k]->parameterIndex)) != 0)
            {
                macros.push_back(i);
                break;
            }
    }
    ASSERT_GE(macros.size(), 40u);
    // The slots that hold combs first: they take storage when they come on.
    auto holdsComb = [&](int macro) {
        // Only the first target of the control is looked at. A control whose slot switch comes
        // later in its list lands in the second group.
        NParameter const* target = p->GetParameter(p->multiParameters[macro]->items[0]->parameterIndex);
        for (auto* slot : slots)
            if (&slot->EnabledParameter == target)
            {
                std::vector<std::pair<NCombPlugin*, bool>> combs;
                CollectCombs(*slot->Plugin, true, combs);
                return !combs.empty();
            }
        return false;
    };
    // Controls with a comb behind them move to the front and keep their order within each group.
    // They are then switched first, and the assertion below makes sure that there is at least one.
    std::stable_partition(macros.begin(), macros.end(), holdsComb);
    ASSERT_TRUE(holdsComb(macros[0]));

    // Every comb holds its lines: the grids compiled it in, or its slot is one
    // a block can switch on (each has a host-visible macro control).
    auto checkCombs = [&]() {
        // Returns how many combs are compiled in and how many are not. Lines are demanded from
        // both groups, because a block may switch a slot on before the main thread has had a
        // chance to rebuild.
        int reached = 0, deferred = 0;
        std::vector<std::pair<NCombPlugin*, bool>> combs;
        CollectCombs(*p, true, combs);
        for (auto const& [comb, on] : combs)
        {
            EXPECT_FALSE(comb->lines[0].empty());
            ++(on ? reached : deferred);
        }
        return std::pair<int, int>(reached, deferred);
    };
    EXPECT_GT(checkCombs().second, 0) << "the default graph leaves the comb slots off";

    std::vector<float> left = zntest::Noise(128, 5), right = zntest::Noise(128, 6);
    std::vector<float> outLeft(128), outRight(128);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    NMIDIState midi;
    for (int block = 0; block < 20; ++block)
        p->Full_Process(in, out, 128, midi);
    int64_t allocations = 0;
    for (int block = 0; block < 200; ++block)
    {
        if (block % 4 == 0)
        {
            // One control is switched every fourth block, 50 in all, starting with the comb slots.
            // The index wraps: with 48 controls, block 196 gives 49 % 48 = 1, and the second
            // control is switched back.
            auto& mp = *p->multiParameters[macros[size_t(block / 4) % macros.size()]];
            double const v = mp.value.GetParameterEdited() >= 0.5 ? 0.0 : 1.0;
            mp.value.SetParameterEdited(v);
            mp.value.SetParameterProcessing(v);
        }
        {
            // The scope covers the block alone. The first block after a switch runs before
            // ProcessUpdate, so it has to cope with the new state using storage that already
            // exists.
            zntest::AllocationScope scope;
            p->Full_Process(in, out, 128, midi);
            allocations += scope.Count();
        }
        // Stands for the main thread, which does the rebuilding and may allocate. It comes after
        // each block, as a host's update would fall between blocks.
        p->ProcessUpdate();
        // The fourth block of each group has had several updates since the switch. The combs are
        // looked at outside the allocation scope, as the walk itself builds vectors.
        if (block % 4 == 3)
            checkCombs();
    }
    EXPECT_EQ(allocations, 0);

    // Every slot that holds combs switched on, then its chain rebuilt as the
    // switch's own notification does on the main thread: the rebuild reserves
    // their lines before any block reaches them.
    auto const before = checkCombs();
    for (int y = 0; y < p->RowCount; ++y)
        for (int x = 0; x < p->GetLineCount(); ++x)
            if (auto* cell = p->GetCell(x, y))
                if (auto* chain = dynamic_cast<NAudioPluginModular*>(cell->Plugin))
                {
                    for (auto* s : chain->SubPlugins)
                    {
                        std::vector<std::pair<NCombPlugin*, bool>> combs;
                        CollectCombs(*s->Plugin, true, combs);
                        if (!combs.empty())
                            *static_cast<NAudioPluginModular::NModularSubPlugin*>(s)->EnabledParameter.state = true;
                    }
                    chain->ProcessGridAndUpdate();
                }
    // The enabled comb slots moved from the second number to the first, so the first cannot shrink
    // and the second must be zero. A comb left in the second group would mean that a grid above it
    // was not rebuilt.
    auto const after = checkCombs();
    EXPECT_GE(after.first, before.first);
    EXPECT_EQ(after.second, 0) << "every comb slot is compiled in";
    {
        zntest::AllocationScope scope;
        for (int block = 0; block < 20; ++block)
            p->Full_Process(in, out, 128, midi);
        EXPECT_EQ(scope.Count(), 0);
    }
    for (int i = 0; i < 128; ++i)
    {
        EXPECT_TRUE(std::isfinite(outLeft[size_t(i)])) << i;
        EXPECT_TRUE(std::isfinite(outRight[size_t(i)])) << i;
    }
}

// The effect kinds inside the slots, as the document states them.
TEST_F(NCustomPluginTest, DefaultGraphDocumentNamesTheEffectKinds)
{
    NXmlItem graph;
    // Reads the document from the source tree and not the live product, so the counts hold for
    // what is written there, whichever modules are registered.
    graph.Load(NStringT<60>(zntest::SourceFile("resources/default-graph.xml").c_str()));
    std::map<std::string, int> kinds;
    int innermostGraphs = 0;
    NXmlItem* top = graph.GetExistingSubItem(NStringT<60>("Plugins"));
    ASSERT_NE(top, nullptr);
    // The iterator starts before the first match, and the increment in the condition both moves it
    // and tells whether an item was found. The loop therefore has no step of its own.
    for (NXmlItem::IteratorName chain(*top, NStringT<60>("Plugin")); ++chain;)
    {
        if (Utf8(chain.GetCurrent()->GetAttribute(Key("Name"), NStringT<60>())) != "ModularEx")
            continue;
        // Follows the nesting of the document: a module's settings hold the next level's list of
        // plug-ins. Each ModularEx entry is expected to have both items, as the results are used
        // without a check.
        NXmlItem* slots = chain.GetCurrent()->GetExistingSubItem(NStringT<60>("PluginSettings"))
                              ->GetExistingSubItem(NStringT<60>("Plugins"));
        for (NXmlItem::IteratorName slot(*slots, NStringT<60>("Plugin")); ++slot;)
        {
            NXmlItem* modules = slot.GetCurrent()->GetExistingSubItem(NStringT<60>("PluginSettings"))
                                    ->GetExistingSubItem(NStringT<60>("Plugins"));
            ++innermostGraphs;
            for (NXmlItem::IteratorName m(*modules, NStringT<60>("Plugin")); ++m;)
                ++kinds[Utf8(m.GetCurrent()->GetAttribute(Key("Name"), NStringT<60>()))];
        }
    }
    EXPECT_EQ(innermostGraphs, 48);
    // The map gives 0 for a kind that was never counted, so a missing kind fails with its name.
    for (char const* kind : {"Chorus", "Flanger", "Phaser", "CombMB", "Wobbler", "Rotary", "Delay", "Crossover",
                             "Mixer", "Ratio", "VolPan"})
        EXPECT_GT(kinds[kind], 0) << kind;
    // Three delays behind a crossover, with a mixer, in each chain.
    EXPECT_EQ(kinds["Crossover"], 4);
    // Five delays in each of the four chains, of which three belong to the crossover group.
    EXPECT_EQ(kinds["Delay"], 4 * 5);
}

// Every public macro control drives a parameter of the graph that exists
// under the name the document gives, and nothing had to be replaced.
TEST_F(NCustomPluginTest, DefaultGraphResolvesEveryTarget_ModulationKinds)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    NCustomPlugin& p = Default();
    EXPECT_EQ(Utf8(p.shared->loadErrorText), "");
    EXPECT_EQ(Utf8(p.initialReplacementLog), "");
    for (int i = 0; i < 135; ++i)
    {
        // A control without targets is accepted only behind a pad control; every other public one
        // must drive at least one parameter.
        auto& mp = *p.multiParameters[i];
        // A pad's vertical axis drives nothing itself: the bank control before it does.
        NMultiParameter const& before = *p.multiParameters[i > 0 ? i - 1 : 0];
        // For control 0 the variable before refers to the control itself, so the index test has to
        // come first. A control that is a pad with four banks makes the next control its vertical
        // axis.
        if (i > 0 && before.Mode == NMultiParameterMode::kBanks && before.XYPad4Banks)
        {
            EXPECT_EQ(mp.items.GetCount(), 0) << i;
            continue;
        }
        ASSERT_GE(mp.items.GetCount(), 1) << i;
        for (int k = 0; k < mp.items.GetCount(); ++k)
        {
            int const index = mp.items[k]->parameterIndex;
            ASSERT_GE(index, p.GetParameterCount()) << "a module parameter, not a macro control: " << i;
            // Only the lengths are compared here. The lookup that follows ties the name itself to
            // the same index, so the target is found by name as well as by position.
            EXPECT_EQ(Utf8(p.GetParameterID(index)).size(), Utf8(mp.items[k]->ParameterName).size()) << i;
            EXPECT_EQ(p.GetParameterByIDIfExists(mp.items[k]->ParameterName), index) << i;
        }
    }
}

// The macro controls that need no modulation module already resolve.
TEST_F(NCustomPluginTest, MacroControlsOfTheAvailableKindsResolve)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    NCustomPlugin& p = Default();
    int resolved = 0;
    for (int i = 0; i < 146; ++i)
    {
        auto& mp = *p.multiParameters[i];
        for (int k = 0; k < mp.items.GetCount(); ++k)
        {
            NStringT<60> const& name = mp.items[k]->ParameterName;
            std::string const text = Utf8(name);
            // The filter goes by the text of the target's name, so a control with several targets
            // can be checked in part. All 146 controls are looked at here, not only the 135 public
            // ones.
            bool const modulation = text.find("Chorus") != std::string::npos ||
                                    text.find("Flanger") != std::string::npos ||
                                    text.find("Phaser") != std::string::npos ||
                                    text.find("Wobbler") != std::string::npos;
            if (modulation)
                continue;
            EXPECT_GE(p.GetParameterByIDIfExists(name), 0) << text;
            ++resolved;
        }
    }
    // Keeps the test from passing on an empty set, should the filter ever take out nearly
    // everything.
    EXPECT_GE(resolved, 100);
}

// ---- the embedded documents ----

TEST_F(NCustomPluginTest, EmbeddedDocumentsInflateToTheResources)
{
    tooltest::TempFolder folder("zn_product_docs");
    std::string const tool = zntest::BuildPath("tools/zn-doc");
    struct Case
    {
        unsigned char const* data;
        long long size;
        char const* resource;
    } const cases[] = {{CustomPluginDefinition, CustomPluginDefinitionSize, "definition.xml"},
                       {CustomPluginSettings, CustomPluginSettingsSize, "default-graph.xml"}};
    for (Case const& c : cases)
    {
        // Compressed NBX: the zlib header follows the NBX magic's compressed form.
        ASSERT_GT(c.size, 16);
        std::string const embedded = folder.path + "/" + c.resource + ".nbx";
        std::ofstream(embedded, std::ios::binary).write(reinterpret_cast<char const*>(c.data), c.size);
        // The embedded bytes are compressed and the resource is XML, so they cannot be compared
        // directly. The tool dumps both in one textual form, and the two dumps must be equal.
        tooltest::ToolResult const fromLibrary = tooltest::CaptureTool({tool, "dump", embedded});
        tooltest::ToolResult const fromSource =
            tooltest::CaptureTool({tool, "dump", zntest::SourceFile(std::string("resources/") + c.resource)});
        // Both runs must succeed. Two failures with the same message would otherwise count as
        // equal documents.
        EXPECT_EQ(fromLibrary.status, 0) << fromLibrary.output;
        EXPECT_EQ(fromSource.status, 0) << fromSource.output;
        EXPECT_EQ(fromLibrary.output, fromSource.output) << c.resource;
        EXPECT_GT(fromLibrary.output.size(), size_t(c.size)) << "the embedded bytes are compressed";
    }
}

// ---- definition variants ----

struct Variant
{
    char const* name;
    // A function and not a finished text, so the edit happens when its case runs. A failed
    // replacement is then reported under the name of that variant.
    std::function<std::string()> definition;
    char const* error;                         // expected message, or "" for success
    std::function<void(NCustomPlugin&)> check; // after a successful initialisation
};

TEST_F(NCustomPluginTest, DefinitionVariants)
{
    // The off list uses the numbers of the definition, which start at 1, while the array starts at
    // 0; hence i + 1. Every control is checked, so one that was switched off without being listed
    // fails too.
    auto storable = [](NCustomPlugin& p, std::vector<int> const& off) {
        for (int i = 0; i < p.multiParameters.GetCount(); ++i)
        {
            bool const expected = std::find(off.begin(), off.end(), i + 1) == off.end();
            EXPECT_EQ(p.multiParameters[i]->Storable, expected) << i + 1;
            EXPECT_EQ(p.multiParameters[i]->StorableInPresets, expected) << i + 1;
        }
    };
    auto ignore = [](char const* list) {
        return [list] { return WithChildren(std::string("<ignoremultiparameters>") + list + "</ignoremultiparameters>"); };
    };
    auto attribute = [](char const* from, char const* to) {
        return [from, to] { return Replaced(DefinitionText(), from, to); };
    };
    char const* const ignoreError = "Incorrect ignore multiparameters settings.";
    // The ignore cases show what its list accepts: numbers from 1 to 146, no empty part in the
    // middle and no space after a comma, but a trailing comma and trailing letters after a number
    // pass. The oversampling cases show the limit stored as a power of two, rounded down: 4 gives
    // 2, 3 gives 1, 1 gives 0, and without the attribute it is 3.
    Variant const variants[] = {
        {"no ceiling target", attribute("CeilingParam=\"Limiter 1 - Ceiling\"", "CeilingParam=\"Limiter 9 - Ceiling\""),
         "Ceiling parameter has not been found.", nullptr},
        {"ignore 2,5", ignore("2,5"), "", [&](NCustomPlugin& p) { storable(p, {2, 5}); }},
        {"ignore 0", ignore("0"), ignoreError, nullptr},
        {"ignore -1", ignore("-1"), ignoreError, nullptr},
        {"ignore 147", ignore("147"), ignoreError, nullptr},
        {"ignore 2,,5", ignore("2,,5"), ignoreError, nullptr},
        {"ignore 2, 5", ignore("2, 5"), ignoreError, nullptr},
        {"ignore 2,5,", ignore("2,5,"), "", [&](NCustomPlugin& p) { storable(p, {2, 5}); }},
        {"ignore 3x", ignore("3x"), "", [&](NCustomPlugin& p) { storable(p, {3}); }},
        {"presetid list", [] { return WithChildren("<presetid name=\"Mod\"> 1, 3 ,,</presetid>"); }, "",
         [](NCustomPlugin& p) {
             // The product has one preset entry of its own, so "Mod" is the second. The list of
             // controls has no such first entry, so the one for "Mod" is at index 0. Its text " 1,
             // 3 ,," becomes {0, 2}: spaces and empty parts are skipped here, unlike in the ignore
             // list, and the numbers are lowered by one.
             ASSERT_EQ(p.GetData().presetIDs.GetCount(), 2);
             EXPECT_EQ(Utf8(p.GetData().presetIDs[1]), "Mod");
             ASSERT_EQ(p.GetData().presetMultiParameters.size(), 1u);
             EXPECT_EQ(p.GetData().presetMultiParameters[0], (std::vector<int32_t>{0, 2}));
             EXPECT_EQ(Utf8(p.GetData().presetNames[1][1]), "INIT");
         }},
        {"presetid without name", [] { return WithChildren("<presetid>1</presetid>"); },
         "Could not find required attribute (name).", nullptr},
        {"presetid with a missing module", [] { return WithChildren("<presetid name=\"M\" Modules=\"Nope 1\">1</presetid>"); },
         "Module with id Nope 1 has not been found.", nullptr},
        {"storemodule naming no module", [] { return WithChildren("<storemodule>Nope 2</storemodule>"); },
         "Module with id Nope 2 has not been found.", nullptr},
        {"storemodule with id but no text", [] { return WithChildren("<storemodule id=\"x\"/>"); },
         "Module with id  has not been found.", nullptr},
        {"maxoversampling 1", attribute("maxoversampling=\"4\"", "maxoversampling=\"1\""), "",
         [](NCustomPlugin& p) { EXPECT_EQ(p.GetData().oversampling.maximum, 0); }},
        {"maxoversampling 3", attribute("maxoversampling=\"4\"", "maxoversampling=\"3\""), "",
         [](NCustomPlugin& p) { EXPECT_EQ(p.GetData().oversampling.maximum, 1); }},
        {"maxoversampling absent", attribute("maxoversampling=\"4\"", ""), "",
         [](NCustomPlugin& p) { EXPECT_EQ(p.GetData().oversampling.maximum, 3); }},
        {"sidechain 1", attribute("sidechain=\"0\"", "sidechain=\"1\""), "",
         [](NCustomPlugin& p) {
             EXPECT_EQ(p.inputBusCount, 2);
             EXPECT_EQ(p.inputBusCountInUse, 2);
         }},
        {"smartinterpolation absent", attribute("smartinterpolation=\"256\"", ""), "",
         [](NCustomPlugin& p) {
             // Without the attribute both block sizes are 32, where the unchanged definition gives
             // 256.
             EXPECT_EQ(p.shared->maxLFOBlockSize, 32);
             EXPECT_EQ(p.shared->maxLFOBlockSizeOffline, 32);
         }},
        // More public macro controls than there are is limited to those there are.
        {"publicmulti above multi", attribute("publicmulti=\"135\"", "publicmulti=\"200\""), "",
         [](NCustomPlugin& p) {
             // The value 200 is cut to 146, and the slot arrays are sized from the limited number.
             // The two copies at the end run over the full length in both directions, so a count
             // left at 200 would run past the arrays.
             EXPECT_EQ(p.GetData().GetPublicMulti(), 146);
             EXPECT_EQ(p.GetData().slotValues[0].size(), 146u);
             EXPECT_EQ(p.GetParameterCount(), 146);
             p.CustomCopyMultiToAB();
             p.CustomCopyABToMulti(0);
         }},
        {"no multi and mod", [] {
             // All three attributes are removed, which gives a product without macro controls,
             // modulators and host parameters. The empty slot array is part of the rule that it
             // has one value per public control.
             return Replaced(Replaced(Replaced(DefinitionText(), "multi=\"146\"", ""), "mod=\"10\"", ""),
                             "publicmulti=\"135\"", "");
         }, "",
         [](NCustomPlugin& p) {
             EXPECT_EQ(p.multiParameters.GetCount(), 0);
             EXPECT_EQ(p.LFOs().GetCount(), 0);
             EXPECT_EQ(p.GetParameterCount(), 0);
             EXPECT_TRUE(p.GetData().slotValues[0].empty());
         }},
    };
    for (Variant const& v : variants)
    {
        SCOPED_TRACE(v.name);
        // Each variant gets its own product, made while the trace with its name is active.
        ProductPtr p = MakeProduct(v.definition());
        EXPECT_EQ(InitializeMessage(*p), v.error);
        // A variant that expects an error has no initialised product to look at, so its check is
        // left out.
        if (v.check && std::string(v.error).empty())
            v.check(*p);
    }
}

// A graph problem met while the product starts is recorded for the load-error
// report; no alert holds up the host's thread.
TEST_F(NCustomPluginTest, GraphAlertsAtStartAreRecordedNotShown)
{
    // Static so that the item outlives the product that gets its address. Reverb is not among the
    // registered modules and causes the alert; the limiter is there so that the ceiling parameter
    // can still be found and the start succeeds.
    static NXmlItem graph;
    graph = ItemFromText(R"(<Zentravesettings><Plugins>
<Plugin X="0" Y="0" Name="Reverb" FullName="Reverb 1"/>
<Plugin X="0" Y="1" Name="Limiter" FullName="Limiter 1"/>
</Plugins></Zentravesettings>)");
    NCustomPlugin::Documents documents;
    documents.graph = &graph;
    NPluginCreateParams params("Zentrave", NStringT<60>());
    ProductPtr p(new NCustomPlugin(params, &documents));
    shownMessages.clear();
    // Installed only around the initialisation, so an alert raised there would land in the list.
    // The list has to stay empty while the same text appears in the load-error report.
    NSetMessageBoxPresenter(&RecordMessage);
    EXPECT_EQ(InitializeMessage(*p), "");
    NSetMessageBoxPresenter(nullptr);
    EXPECT_TRUE(shownMessages.empty());
    EXPECT_NE(Utf8(p->shared->loadErrorText).find("Module not found: Reverb"), std::string::npos);
    EXPECT_NE(p->ceilingParameter, nullptr);
}

TEST_F(NCustomPluginTest, CeilingFollowsTheCeilingParameterOrTheCore)
{
    ProductPtr p = MakeProduct("");
    ASSERT_EQ(InitializeMessage(*p), "");
    p->Setup();
    NParameter& ceiling = *p->ceilingParameter;
    // The text is parsed by the parameter itself, which gives the value on its own scale. The
    // result to expect from GetCeiling is a gain: -6 dB is 10^(-6/20), about 0.501.
    ceiling.SetParameterEdited(ceiling.ParseParameterValueText(NStringT<60>("-6")));
    ceiling.SetParameterProcessing(ceiling.GetParameterEdited());
    // The start of the gain's ramp: the previous value once, then the new one.
    EXPECT_NEAR(p->GetCeiling(), 1.0, 1e-9);
    EXPECT_NEAR(p->GetCeiling(), std::pow(10.0, -6.0 / 20.0), 1e-6);

    ProductPtr without = MakeProduct(Replaced(DefinitionText(), "CeilingParam=\"Limiter 1 - Ceiling\"", ""));
    ASSERT_EQ(InitializeMessage(*without), "");
    // Leaving the attribute out is allowed, unlike naming a parameter that does not exist. The
    // product then has no ceiling parameter and reports -1, which cannot be mistaken for a gain.
    EXPECT_EQ(without->ceilingParameter, nullptr);
    EXPECT_EQ(without->GetCeiling(), -1.0);
}

// ---- state ----

class NCustomPluginStateTest : public NCustomPluginTest
{
protected:
    // Every state test gets its own product over the small graph, initialised but without Setup; a
    // test that needs Setup calls it itself. A failed assertion here keeps the test body from
    // running.
    void SetUp() override
    {
        product = MakeProduct("");
        ASSERT_EQ(InitializeMessage(*product), "");
    }
    // Calls Store directly, so the tests see exactly the attributes and items the product writes,
    // without the host's chunk format around them.
    NXmlItem Save()
    {
        NXmlItem item;
        item.name = "Zentravesettings";
        NXmlStore store(&item, NXmlStore::kStoring);
        product->Store(store);
        return item;
    }
    // The same Store handles both directions. Flags of zero make it read, and nothing is rolled
    // back here, unlike in LoadSettings.
    void Load(NXmlItem& item)
    {
        NXmlStore store(&item, 0);
        product->Store(store);
    }
    ProductPtr product;
};

// Lists the names in stored order. The tests compare whole vectors, so they check the order of
// writing as well as the absence of further attributes.
std::vector<std::string> AttributeNames(NXmlItem& item)
{
    std::vector<std::string> names;
    for (auto* a = item.attributes.first; a != nullptr; a = a->next)
        names.push_back(Utf8(a->name.GetString()));
    return names;
}

TEST_F(NCustomPluginStateTest, DefaultStateWritesOnlyNamesSlotsAndEditorSize)
{
    product->editorWidth = 1542;
    product->editorHeight = 592;
    NXmlItem state = Save();
    // Bypass, oversampling, the selected slot and the folders are at their defaults and leave no
    // attribute. The preset names are written because a new product starts with "INIT" and not
    // with an empty name.
    EXPECT_EQ(AttributeNames(state), (std::vector<std::string>{"EditorSize2", "PresetNameA", "PresetNameB"}));
    EXPECT_EQ(Utf8(state.GetAttribute(Key("PresetNameA"), NStringT<60>())), "INIT");
    EXPECT_EQ(Utf8(state.GetAttribute(Key("EditorSize2"), NStringT<60>())), "1542,592");
    ASSERT_NE(state.GetExistingSubItem(NStringT<60>("a")), nullptr);
    ASSERT_NE(state.GetExistingSubItem(NStringT<60>("b")), nullptr);
    // Filled with -1, a value no control can have, so an entry that was not read stands out. The
    // stored block must be exactly 135 doubles, 1080 bytes.
    std::vector<double> a(135, -1.0);
    EXPECT_EQ(state.GetExistingSubItem(NStringT<60>("a"))->GetValue(a.data(), 135 * 8, 1, 0), 135 * 8);
    EXPECT_EQ(a[0], product->multiParameters[0]->value.GetParameterEdited());
}

TEST_F(NCustomPluginStateTest, AFixedSizeEditorLeavesItsSizeOutOfTheState)
{
    EXPECT_TRUE(product->GetData().resizableEditor) << "the definition leaves the editor resizable";
    EXPECT_TRUE(product->GetData().resetOnPreset) << "the definition asks for it";
    // Changed in the live data after the defaults were checked. The sizes are the same as in the
    // test before, so the missing EditorSize2 comes from this switch alone.
    product->GetData().resizableEditor = false;
    product->editorWidth = 1542;
    product->editorHeight = 592;
    NXmlItem state = Save();
    EXPECT_EQ(AttributeNames(state), (std::vector<std::string>{"PresetNameA", "PresetNameB"}));
}

TEST_F(NCustomPluginStateTest, LoadingAnEmptyStateGivesTheDefaultsNotInit)
{
    // Everything is moved away from its default first, so the checks can tell a reset from a value
    // that was simply left alone.
    product->SetBypass(1);
    product->GetData().oversamplingExponent = 2;
    product->GetData().selectedSlot = 1;
    product->multiParameters[3]->value.SetParameterEdited(0.25);
    NXmlItem empty;
    Load(empty);
    EXPECT_FALSE(product->IsBypassed());
    EXPECT_EQ(product->GetData().oversamplingExponent, 0);
    EXPECT_EQ(product->oversamplingFactor, 1);
    EXPECT_EQ(product->GetData().selectedSlot, 0);
    // A missing name is read as empty, not as the "INIT" of a new product.
    EXPECT_EQ(Utf8(product->GetData().presetNames[0][0]), "");
    EXPECT_EQ(Utf8(product->GetData().presetNames[1][0]), "");
    EXPECT_EQ(Utf8(product->GetData().presetFolders[0][0]), "");
    // The item has no values for the slot, so slot A takes what the macro controls hold at that
    // moment. Control 3 therefore keeps its 0.25 through the load.
    EXPECT_DOUBLE_EQ(product->GetData().slotValues[0][3], 0.25);
    EXPECT_DOUBLE_EQ(product->multiParameters[3]->value.GetParameterEdited(), 0.25);
}

TEST_F(NCustomPluginStateTest, EditorSizeReadsBothSeparatorsAndKeepsASizeWithoutNumbers)
{
    struct Case
    {
        char const* text;
        int width, height;
    } const cases[] = {{"1542;592", 1542, 592}, {"1542,592", 1542, 592}, {"800,600", 800, 600},
                       // Without two positive numbers the previous size stays.
                       {"abc", 800, 600},       {"0,0", 800, 600},       {"-5;10", 800, 600},
                       {"", 800, 600}};
    // All cases load into one product, so the size carries over from case to case. The third sets
    // 800 by 600, and the four after it must leave that as it is, including "-5;10", where one
    // positive number does not count on its own.
    for (Case const& c : cases)
    {
        NXmlItem state;
        state.SetAttribute(Key("EditorSize2"), NVariant(NStringT<60>(c.text)));
        Load(state);
        EXPECT_EQ(product->editorWidth, c.width) << c.text;
        EXPECT_EQ(product->editorHeight, c.height) << c.text;
    }
    NXmlItem saved = Save();
    EXPECT_EQ(Utf8(saved.GetAttribute(Key("EditorSize2"), NStringT<60>())), "800,600");
}

TEST_F(NCustomPluginStateTest, SwitchesSlotAndNamesRoundTrip)
{
    NXmlItem state;
    state.SetAttribute(Key("AB"), NVariant(int8_t(1)));
    state.SetAttribute(Key("Bypass"), NVariant(int8_t(1)));
    state.SetAttribute(Key("Oversampling"), NVariant(int32_t(2)));
    state.SetAttribute(Key("PresetNameA"), NVariant(NStringT<60>("Warm")));
    state.SetAttribute(Key("PresetFolderB"), NVariant(NStringT<60>("Echoes")));
    Load(state);
    EXPECT_EQ(product->GetData().selectedSlot, 1);
    EXPECT_EQ(product->GetData().indicatorState[0], 0);
    EXPECT_EQ(product->GetData().indicatorState[1], 1);
    EXPECT_TRUE(product->IsBypassed());
    // The stored number is an exponent: 2 means a factor of 4.
    EXPECT_EQ(product->oversamplingFactor, 4);
    NXmlItem saved = Save();
    // Each attribute loaded with a value other than its default comes back. PresetNameB was
    // missing from the loaded state and is empty now, so it is not written.
    EXPECT_EQ(AttributeNames(saved), (std::vector<std::string>{"Bypass", "Oversampling", "AB", "EditorSize2",
                                                               "PresetFolderB", "PresetNameA"}));
    // An exponent above what the definition offers is limited to it.
    NXmlItem high;
    high.SetAttribute(Key("Oversampling"), NVariant(int32_t(7)));
    Load(high);
    // The definition allows a factor of at most 4, an exponent of 2, so the stored 7 ends at 2.
    EXPECT_EQ(product->GetData().oversamplingExponent, 2);
}

TEST_F(NCustomPluginStateTest, ShortSlotArrayTakesTheRestFromTheMacroControls)
{
    // Gives every control the same value before the load. Entries 100 to 134 have no stored value
    // and must show this 0.125, while the first hundred follow i / 200, for example 0.05 at index
    // 10.
    for (int i = 0; i < 135; ++i)
        product->multiParameters[i]->value.SetParameterEdited(0.125);
    std::vector<double> stored(100);
    for (int i = 0; i < 100; ++i)
        stored[size_t(i)] = i / 200.0;
    NXmlItem state;
    state.GetSubItem(NStringT<60>("a"))->SetValue(stored.data(), 100 * 8, 1);
    Load(state);
    auto const& a = product->GetData().slotValues[0];
    for (int i = 0; i < 100; ++i)
        EXPECT_DOUBLE_EQ(a[size_t(i)], i / 200.0) << i;
    for (int i = 100; i < 135; ++i)
        EXPECT_DOUBLE_EQ(a[size_t(i)], 0.125) << i;
    // Slot A is selected: its values reach the macro controls.
    EXPECT_DOUBLE_EQ(product->multiParameters[10]->value.GetParameterEdited(), 10 / 200.0);
}

TEST_F(NCustomPluginStateTest, UntrustedSlotValuesAreLimited)
{
    std::vector<double> stored = {std::nan(""), 7.0, -3.0, 0.5};
    NXmlItem state;
    state.GetSubItem(NStringT<60>("a"))->SetValue(stored.data(), 4 * 8, 1);
    Load(state);
    auto& mp = product->multiParameters;
    // A NaN has no nearest limit, so the control's default takes its place. The other values are
    // limited to the range 0 to 1: 7 becomes 1, -3 becomes 0 and 0.5 stays.
    EXPECT_DOUBLE_EQ(mp[0]->value.GetParameterEdited(), mp[0]->GetDefaultValue());
    EXPECT_DOUBLE_EQ(mp[1]->value.GetParameterEdited(), 1.0);
    EXPECT_DOUBLE_EQ(mp[2]->value.GetParameterEdited(), 0.0);
    EXPECT_DOUBLE_EQ(mp[3]->value.GetParameterEdited(), 0.5);
}

// A module whose state load fails with NException.
class NFailingModule : public NAudioPlugin
{
public:
    explicit NFailingModule(NPluginCreateParams& params) : NAudioPlugin(params) {}
    void Store(NXmlStore& store) override
    {
        // Throws only while loading, so the test can first save a complete state with the same
        // module in the list.
        if (store.IsLoading())
            throw NException(NStringT<60>("test"), NStringT<60>("Module state is broken."), 0);
    }
};

// A failed module load reaches the host as a failed load, and the previous
// state stays, slot values and switches included.
TEST_F(NCustomPluginStateTest, AModuleLoadFailureFailsTheLoadAndKeepsThePreviousState)
{
    NPluginCreateParams params("Zentrave", NStringT<60>());
    NFailingModule failing(params);
    // The list keeps the bare address of the local module. The fixture's product outlives that
    // module, so the entry has to be taken out before the test returns.
    product->GetData().modulesToStore.push_back(
        std::make_unique<NAudioPlugin::NModuleToStore>(NStringT<60>("Broken"), &failing, true));
    product->Setup();
    product->multiParameters[0]->value.SetParameterEdited(0.75);
    NXmlItem state = Save();
    // The state to load differs from the current one in the bypass switch and in all slot values.
    // If the failed load kept any part of it, the bypass or control 0 would show it.
    state.SetAttribute(Key("Bypass"), NVariant(int8_t(1)));
    std::vector<double> stored(135, 0.0);
    state.GetExistingSubItem(NStringT<60>("a"))->SetValue(stored.data(), 135 * 8, 1);
    NMemoryStream bytes;
    state.SaveNBX(bytes, 1);
    NBuffer chunk;
    chunk.Attach(bytes.GetData(), bytes.GetSize());
    // Goes through the entry that takes a whole chunk, since the rollback belongs there. The
    // exception must not pass through: the result is false, and its message is kept in
    // lastSettingsError.
    EXPECT_FALSE(product->LoadSettings(chunk));
    EXPECT_NE(Utf8(product->lastSettingsError).find("Module state is broken."), std::string::npos);
    EXPECT_FALSE(product->IsBypassed());
    EXPECT_DOUBLE_EQ(product->multiParameters[0]->value.GetParameterEdited(), 0.75);
    // Takes the entry out while the local module still exists, so the product is not left with the
    // address of a destroyed object.
    product->GetData().modulesToStore.clear();
}

TEST_F(NCustomPluginStateTest, StoredModulesUseTheirIdAndSkipPresetsWhenAsked)
{
    ProductPtr p = MakeProduct(WithChildren("<storemodule id=\"echo\" presets=\"0\">Delay 1</storemodule>"
                                            "<storemodule>Limiter 1</storemodule>"));
    ASSERT_EQ(InitializeMessage(*p), "");
    NXmlItem state;
    NXmlStore save(&state, NXmlStore::kStoring);
    p->Store(save);
    // A module with an id is stored under that id, one without it under its full name: Delay 1
    // appears as "echo" and Limiter 1 as itself.
    EXPECT_NE(state.GetExistingSubItem(NStringT<60>("echo")), nullptr);
    EXPECT_NE(state.GetExistingSubItem(NStringT<60>("Limiter 1")), nullptr);
    NXmlItem preset;
    // The mark on the item turns the save into a preset save. The module with presets="0" is then
    // left out, while the other is still written.
    preset.marks = 1;
    NXmlStore savePreset(&preset, NXmlStore::kStoring);
    p->Store(savePreset);
    EXPECT_EQ(preset.GetExistingSubItem(NStringT<60>("echo")), nullptr);
    EXPECT_NE(preset.GetExistingSubItem(NStringT<60>("Limiter 1")), nullptr);
}

TEST_F(NCustomPluginStateTest, WithoutPresetFoldersNoFolderIsWrittenOrRead)
{
    ProductPtr p = MakeProduct(Replaced(DefinitionText(), "presetfolders=\"1\"", "presetfolders=\"0\""));
    ASSERT_EQ(InitializeMessage(*p), "");
    // Set by hand so that the check can tell two mistakes apart: reading the attribute would give
    // "Other", and resetting the folder would give an empty text. The save afterwards must leave
    // even this name out.
    p->GetData().presetFolders[0][0] = "Kept";
    NXmlItem state;
    state.SetAttribute(Key("PresetFolderA"), NVariant(NStringT<60>("Other")));
    NXmlStore load(&state, 0);
    p->Store(load);
    EXPECT_EQ(Utf8(p->GetData().presetFolders[0][0]), "Kept");
    NXmlItem saved;
    NXmlStore save(&saved, NXmlStore::kStoring);
    p->Store(save);
    EXPECT_FALSE(saved.HasAttribute(Key("PresetFolderA")));
}

// ---- editor start, images and static data ----

class NFakeEditorHooks final : public NProductEditorHooks
{
public:
    NFakeEditorHooks() = default;
    virtual ~NFakeEditorHooks() = default;
    void InitMWindows(NAudioPlugin&, NXmlItem& colours) override
    {
        // Fails before anything is recorded, so a failed start leaves no entry in started.
        if (failStart)
            throw NException(NStringT<60>("test"), NStringT<60>("No window system."), 0);
        started.push_back(AttributeNames(colours));
        for (auto const& name : started.back())
            values.push_back(Utf8(colours.GetAttribute(NStringAndHashT<24>(NStringT<60>(name.c_str())), NStringT<60>())));
    }
    void LoadBitmapNIMG(NStringT<60> const& name, void const* data, int size) override
    {
        // Counts successful images, so failAt = 7 makes the eighth call throw. The field is set
        // back to -1 first, which makes the failure happen once and lets the next attempt go
        // through.
        if (failAt >= 0 && int(images.size()) == failAt)
        {
            failAt = -1;
            throw NException(NStringT<60>("test"), NStringT<60>("Out of bitmap slots."), 0);
        }
        images.emplace_back(Utf8(name), size);
        (void)data;
    }
    NControl* CreateCustomEditor(NControl&, NStringT<60> const&, NAudioPlugin&) override
    {
        // Only counts the request. The null result is what CreatePluginWindowObject hands back in
        // the tests that use this class.
        ++editors;
        return nullptr;
    }

    std::vector<std::vector<std::string>> started;
    std::vector<std::string> values;
    std::vector<std::pair<std::string, int>> images;
    int failAt = -1;
    bool failStart = false;
    int editors = 0;
};

// Registers the hooks for the length of a test. The images are registered once per process, so
// this record is cleared at both ends: at the start because an earlier test may have registered
// them, at the end so that the next one starts afresh. The destructor also runs when an assertion
// leaves the test early. Declare the hooks object before the scope, so that it is destroyed after
// it.
struct HooksScope
{
    explicit HooksScope(NProductEditorHooks* hooks)
    {
        ResetCustomPluginBitmapsForTesting();
        NProductEditorHooks::Register(hooks);
    }
    ~HooksScope()
    {
        NProductEditorHooks::Register(nullptr);
        ResetCustomPluginBitmapsForTesting();
    }
};

TEST_F(NCustomPluginTest, TwoEditorsInTwoInstancesRegisterTheImagesOnceInOrder)
{
    NFakeEditorHooks hooks;
    HooksScope scope(&hooks);
    ProductPtr first = MakeProduct(""), second = MakeProduct("");
    NControl root;
    EXPECT_EQ(first->CreatePluginWindowObject(root, NStringT<60>("Zentrave")), nullptr);
    EXPECT_EQ(second->CreatePluginWindowObject(root, NStringT<60>("Zentrave")), nullptr);
    EXPECT_EQ(hooks.editors, 2);
    // Two editors in two products, but 55 images and not 110: the registration belongs to the
    // process and not to the instance.
    ASSERT_EQ(hooks.images.size(), 55u);
    NProductImage const* table = NGetProductImages();
    char const* const order[] = {"A", "Activate", "ArrowLeft", "ArrowRight", "ArrowsBlue", "ArrowsGreen",
                                 "ArrowsOrange", "ArrowsPink", "B", "Bypass"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(hooks.images[size_t(i)].first, order[i]);
    EXPECT_EQ(hooks.images[35].first, "plugin");
    EXPECT_EQ(hooks.images[54].first, "Undo");
    for (int i = 0; i < 55; ++i)
    {
        std::string const path = zntest::SourceFile("resources/images/" + hooks.images[size_t(i)].first + ".nimg");
        // The size handed to the hook is that of the whole image file, header included, so it can
        // be compared with the resource directly.
        EXPECT_EQ(hooks.images[size_t(i)].second, int(ReadFile(path).size())) << path;
        EXPECT_EQ(std::string(table[i].name), hooks.images[size_t(i)].first);
    }
}

// A registration that fails part-way leaves the images to the next editor.
TEST_F(NCustomPluginTest, AFailedRegistrationIsRepeatedByTheNextEditor)
{
    NFakeEditorHooks hooks;
    hooks.failAt = 7;
    HooksScope scope(&hooks);
    EXPECT_THROW(LoadCustomPluginBitmaps(), NException);
    // Images 0 to 6 went through and the eighth failed. The failed one is not in the list.
    EXPECT_EQ(hooks.images.size(), 7u);
    LoadCustomPluginBitmaps();
    // The second attempt starts again from the first image instead of going on at the eighth, so
    // the list grows to 62. The third call adds nothing, since the registration is now complete.
    EXPECT_EQ(hooks.images.size(), 7u + 55u);
    LoadCustomPluginBitmaps();
    EXPECT_EQ(hooks.images.size(), 7u + 55u);
}

TEST_F(NCustomPluginTest, WindowSystemStartsWithTheDefinitionColours)
{
    NFakeEditorHooks hooks;
    HooksScope scope(&hooks);
    ProductPtr p = MakeProduct("");
    // Works on a product that was only constructed, since the colours come from the definition and
    // need no graph.
    EXPECT_TRUE(p->InitializeMWindows());
    ASSERT_EQ(hooks.started.size(), 1u);
    EXPECT_EQ(hooks.started[0], (std::vector<std::string>{"MainColor0", "MainColor1", "MainColor2", "MainColor3"}));
    EXPECT_EQ(hooks.values, (std::vector<std::string>{"2A9DF4FF", "3DDC84FF", "FF9F1CFF", "F25CA2FF"}));

    ProductPtr noTwo = MakeProduct(Replaced(DefinitionText(), "color2=\"FF9F1CFF\"", ""));
    EXPECT_TRUE(noTwo->InitializeMWindows());
    // The remaining colours keep their numbers. Removing the third one leaves a gap, and
    // MainColor3 does not move down to take its place.
    EXPECT_EQ(hooks.started[1], (std::vector<std::string>{"MainColor0", "MainColor1", "MainColor3"}));

    hooks.failStart = true;
    shownMessages.clear();
    NSetMessageBoxPresenter(&RecordMessage);
    // The exception from the hook ends inside InitializeMWindows. The caller gets false, and the
    // user sees exactly one message.
    EXPECT_FALSE(p->InitializeMWindows());
    NSetMessageBoxPresenter(nullptr);
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].rfind("Could not load the required resources.", 0), 0u);
}

// The GUI layer's side: the window system gets the colours, the repository
// the 55 images with their sizes, and the editor knows its plug-in.
TEST_F(NCustomPluginTest, GuiLayerStartsTheEditorWithColoursAndImages)
{
    ResetCustomPluginBitmapsForTesting();
    NRegisterCustomEditorStart();
    // The window module the editor start reaches, with the built-in style package.
    NInstallBuiltInStylePackage();
    // Static because the lambda below captures nothing and still has to reach them. They hold
    // addresses of objects local to this test, so they are of use only while it runs.
    static NWindowsModule* windowModule = nullptr;
    static NAudioPlugin* asking = nullptr;
    NWindowsModule module;
    windowModule = &module;
    NSetCustomEditorWindowModule([](NAudioPlugin& plugin) -> NWindowsModule* {
        asking = &plugin;
        return windowModule;
    });
    ProductPtr p = MakeProduct("");
    // As a real start: the macro controls the editor's controls are bound to exist first.
    p->InitializePlugin();
    EXPECT_TRUE(p->InitializeMWindows());
    // Taken back as soon as the start is done, because the module it leads to is a local of this
    // test.
    NSetCustomEditorWindowModule(nullptr);
    EXPECT_EQ(asking, p.get());
    ASSERT_NE(module.style, nullptr) << "the GUI started with a style";
    NXmlItem configuration;
    module.style->SaveConfiguration(configuration);
    EXPECT_EQ(Utf8(configuration.GetAttribute(Key("MainColor1"), NStringT<60>())), "3DDC84FF");
    NControl root;
    // Declared after the product and the root control, so it is destroyed before both of them,
    // while its parent and its plug-in still exist.
    std::unique_ptr<NControl> editor(p->CreatePluginWindowObject(root, NStringT<60>("Zentrave")));
    auto* custom = dynamic_cast<NAudioPlugin::NCustomEditor*>(editor.get());
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->plugin, p.get());
    EXPECT_EQ(custom->GetParent(), &root);
    // Its window state and structure dump are named after the plug-in.
    EXPECT_EQ(Utf8(custom->id), "Zentrave");
    // Registered, each image knows its header's size and holds no pixels.
    NProductImage const* table = NGetProductImages();
    // Reads one 32-bit number from the image header: the width is at byte 4 and the height at byte
    // 8. Copying the bytes avoids reading an int from an address that may not be aligned for it.
    auto headerInt = [](NProductImage const& image, int at) {
        int32_t v = 0;
        std::memcpy(&v, static_cast<uint8_t const*>(image.data) + at, 4);
        return v;
    };
    std::vector<NBitmapOnDemand*> entries;
    for (int i = 0; i < kProductImageCount; ++i)
    {
        NBitmapOnDemand* image = NGetBitmapRepository().Get(NStringT<60>(table[i].name));
        ASSERT_NE(image, nullptr) << table[i].name;
        EXPECT_EQ(image->memoryData, table[i].data);
        EXPECT_EQ(image->memorySize, int(table[i].size));
        EXPECT_FALSE(image->loaded) << table[i].name;
        EXPECT_EQ(image->bitmap.pixels, nullptr) << table[i].name;
        // The size is known although no pixels exist yet, so it must have come from the header.
        // Controls can thus be laid out without decoding an image.
        EXPECT_EQ(image->bitmap.GetWidth(), headerInt(table[i], 4)) << table[i].name;
        EXPECT_EQ(image->bitmap.GetHeight(), headerInt(table[i], 8)) << table[i].name;
        entries.push_back(image);
    }
    // A second editor registers nothing again; every image then decodes once, at its size.
    std::unique_ptr<NControl> second(p->CreatePluginWindowObject(root, NStringT<60>("Zentrave")));
    for (int i = 0; i < kProductImageCount; ++i)
    {
        // The same entry as before the second editor. A repeated registration that replaced
        // entries would leave earlier users with old addresses.
        ASSERT_EQ(NGetBitmapRepository().Get(NStringT<60>(table[i].name)), entries[size_t(i)]);
        NBitmap& decoded = entries[size_t(i)]->GetBitmap();
        EXPECT_EQ(decoded.GetWidth(), headerInt(table[i], 4)) << table[i].name;
        EXPECT_EQ(decoded.GetHeight(), headerInt(table[i], 8)) << table[i].name;
        ASSERT_NE(decoded.pixels, nullptr) << table[i].name;
        uint8_t const* pixels = decoded.pixels;
        // Asking again gives the same pixel memory, so the image was not decoded a second time.
        EXPECT_EQ(entries[size_t(i)]->GetBitmap().pixels, pixels) << table[i].name;
    }
    // This test registers the real hooks through NRegisterCustomEditorStart and has no HooksScope,
    // so it clears the process-wide state itself.
    NProductEditorHooks::Register(nullptr);
    ResetCustomPluginBitmapsForTesting();
}

TEST_F(NCustomPluginTest, StaticDataHoldsTheBandColoursAndLimits)
{
    // There are eight different colours for ten bands; bands 9 and 10 repeat those of bands 1 and
    // 2.
    char const* const expected[10] = {"3C0078FF", "000F3CFF", "007878FF", "003C0FFF", "3C7800FF",
                                      "3C2D00FF", "780002FF", "3C002DFF", "3C0078FF", "000F3CFF"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Utf8(NEqualizerBandColors[i].GetString()), expected[i]) << "band " << i + 1;
    // Compared exactly, so the constants must come from the same calculation, about 1.301 and
    // 4.301. A rounded literal would fail.
    EXPECT_EQ(MINEQFREQUENCYLOG, std::log10(20.0));
    EXPECT_EQ(MAXEQFREQUENCYLOG, std::log10(20000.0));
    EXPECT_NE(NModuleResourceBuffer, nullptr);
    EXPECT_GT(NModuleResourceBufferSize, 0);
}

TEST(NColorHSVTest, IntegerHSVKeepsAlphaAndFollowsTheSectors)
{
    struct Case
    {
        int h, s, v;
        char const* text;
    } const cases[] = {
        {0, 0, 77, "4D4D4D10"},     // grey: all three bytes are v
        {0, 255, 255, "FF000010"},  // sector 0
        {43, 255, 255, "FDFF0010"}, // sector 1 starts
        {85, 255, 255, "01FF0010"}, // sector 1, near green
        {128, 255, 120, "00787810"},
        {255, 255, 120, "78000210"},
    };
    for (Case const& c : cases)
    {
        // The first three components are placeholders that SetHSV must overwrite. The alpha of
        // 0x10 must come through, so every expected text ends in 10.
        NColor color(1, 2, 3, 0x10);
        color.SetHSV((unsigned char)c.h, (unsigned char)c.s, (unsigned char)c.v);
        // In the last case hue 255 does not wrap round to pure red: v = 120 gives 78 for red, and
        // a blue of 02 remains.
        EXPECT_EQ(Utf8(color.GetString()), c.text) << c.h << "," << c.s << "," << c.v;
    }
}

// Every embedded image, checked by an independent reader.
TEST_F(NCustomPluginTest, EmbeddedImagesPassAnIndependentCheck)
{
    tooltest::TempFolder folder("zn_product_images");
    NProductImage const* table = NGetProductImages();
    std::vector<std::string> arguments;
    for (int i = 0; i < kProductImageCount; ++i)
    {
        std::string const path = folder.path + "/" + table[i].name + ".nimg";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(table[i].data), table[i].size);
        arguments.push_back(path);
        // The bytes in the product must equal the resource file. What the script finds out about
        // the written copies then holds for the resources too.
        EXPECT_EQ(ReadFile(path),
                  ReadFile(zntest::SourceFile(std::string("resources/images/") + table[i].name + ".nimg")))
            << table[i].name;
    }
    // The script shares no code with the product's own reader. It checks the mark at the start and
    // six little-endian numbers from byte 4, then unpacks everything from byte 36 and expects four
    // bytes per pixel, so a 10 by 20 image must give 800 bytes.
    std::string const script = R"(
import struct, sys, zlib
for path in sys.argv[1:]:
    data = open(path, "rb").read()
    assert data[:4] == b"NIMG", path
    w, h, rows, kind, colour, alpha = struct.unpack("<6i", data[4:28])
    assert kind == 0 and 0 < w <= 262144 and 0 < h <= 262144, path
    pixels = zlib.decompress(data[36:])
    assert len(pixels) == w * h * 4, (path, len(pixels), w, h)
print(len(sys.argv) - 1)
)";
    tooltest::ToolResult const r = tooltest::RunPython(script, arguments);
    EXPECT_EQ(r.status, 0) << r.output;
    // The script prints how many files it went through, so this also shows that none was left out.
    // A failed assertion in the script gives a status other than 0 above.
    EXPECT_EQ(r.output, "55\n");
}

TEST_F(NCustomPluginTest, ModuleInstanceIsTheProductModule)
{
    std::unique_ptr<NModule> module(NCreateModuleInstance("zentrave.test"));
    auto* product = dynamic_cast<NAudioPluginModule*>(module.get());
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(Utf8(module->moduleID), "zentrave.test");
    // The names are checked after this call, as the module gets its software names here.
    product->SoftwareNameInitialization(0);
    EXPECT_EQ(Utf8(module->documentationName), "DocEffects");
    EXPECT_FALSE(product->perModuleStyleSettings);
}

TEST_F(NCustomPluginTest, IdentityChainAndSiblingHost)
{
    NPluginCreateParams params("Zentrave", NStringT<60>());
    NCustomPlugin plugin(params);
    // Works on a product that was constructed but not initialised. The first text must reach every
    // derived name unchanged, and the second is kept separately.
    plugin.InitializePluginID("MyKorbaltKit", "Drums");
    EXPECT_TRUE(plugin.IsKorbalt());
    for (NStringT<60> const& name : plugin.derivedNames)
        EXPECT_EQ(Utf8(name), "MyKorbaltKit");
    EXPECT_EQ(Utf8(plugin.secondText), "Drums");
    EXPECT_TRUE(plugin.GetCurrentPresetName().IsEmpty());
}
// ---- the editor's analysers ----

struct CountedAnalyzer : NCustomAnalyzer
{
    explicit CountedAnalyzer(int& deletions) : deleted(deletions) {}
    // The destructor is what the test observes. It counts into a variable of the test, which lives
    // longer than the analysers.
    ~CountedAnalyzer() override { ++deleted; }
    void ProcessAnalysis(float* const*, float* const*, float* const*, int, int) override {}
    int& deleted;
};
// The same counting for the tuner views. They are a separate type in a separate array, so deleting
// the analysers alone would leave the count short.
struct CountedTuner : NTunerView
{
    explicit CountedTuner(int& deletions) : deleted(deletions) {}
    ~CountedTuner() override { ++deleted; }
    void ProcessTuner(float const*, int) override {}
    int& deleted;
};

// Before the editor goes, the feed stops and every analyser and tuner view is deleted,
// so none outlives the controls that show it.
TEST_F(NCustomPluginTest, DestroyEditorContentsDeletesTheAnalysersUnderTheLock)
{
    ProductPtr p = MakeProduct("");
    NAudioPlugin::NCustomPluginData& data = p->GetData();
    int deleted = 0;
    // The first and the last of the 16 places are filled, so a loop that stops one short would be
    // noticed. The objects belong to the product from here on, and the test does not delete them.
    data.analyzers[0] = new CountedAnalyzer(deleted);
    data.analyzers[15] = new CountedAnalyzer(deleted);
    data.tuners[7] = new CountedTuner(deleted);
    data.analyzersReady = true;
    p->DestroyEditorContents();
    EXPECT_EQ(deleted, 3);
    EXPECT_FALSE(data.analyzersReady);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(data.analyzers[i] == nullptr && data.tuners[i] == nullptr) << i;
    // The lock is recursive: only another thread shows that it was released.
    bool free = false;
    std::thread other([&] {
        // Enter reports whether the lock was obtained, and Exit follows only in that case. A lock
        // left held would make the result false.
        free = data.analyzerLock.Enter(false, 1, false);
        if (free)
            data.analyzerLock.Exit(1);
    });
    // Waiting for the thread also makes its write to the local flag visible before the flag is
    // read.
    other.join();
    EXPECT_TRUE(free) << "the lock is free again";
    // The places were set to null along with the deletion, so a second call has nothing to delete.
    // Closing an editor twice must not destroy an analyser twice.
    p->DestroyEditorContents();
    EXPECT_EQ(deleted, 3) << "a second call finds empty slots";
}
} // namespace
