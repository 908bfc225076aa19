// The Delay module as the host and the graph see it: the default impulse response through the
// test host's engine, the parameter set, the legacy keys, tempo sync and the module checks.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include "base/core/NBaseGlobals.h"
#include "base/events/NEventProcessor.h"
#include "base/events/NEventSynchronizer.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "modules/delay/NDelayMBPlugin.h"
#include "modules/delay/NDelayPlugin.h"
#include "modules/registry/NModules.h"
#include "tests/plugin/modular/NModularTestSupport.h"
#include "tests/support/NEventLockHolder.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NStringTestUtil.h"

using namespace zntest;
using Direct = zntest::DirectModule<NDelayPlugin, NDelayPluginBasicInterface_Create>;

namespace
{
// The globals marked up for one test (the event lock, the grid's set-up), as a host has them.
struct GlobalsUp
{
    // The exchange keeps the earlier value, so a test that runs with the globals already up leaves
    // them up afterwards.
    char was = NGlobalsInitialized.exchange(1);
    // Queued events run while the globals are still marked up. Only then is the earlier value put
    // back, so nothing this test queued is left for the next one.
    ~GlobalsUp()
    {
        NEventProcessor::Global.ExecuteEvents();
        NGlobalsInitialized.store(was);
    }
};

// The modules registered before anything else is set up.
struct ModulesRegistered
{
    ModulesRegistered() { NRegisterModules(); }
};

// A Delay in the one cell of a started test grid (48 kHz, 512-sample blocks) with the globals up,
// and silent stereo blocks to hand it. Start asserts: call it through ASSERT_NO_FATAL_FAILURE.
struct GridDelay : ModulesRegistered
{
    // Members are built in this order and destroyed in reverse. The globals are up before the grid
    // is made and stay up until it is gone. The registration sits in the base class because a base
    // is built before the members, and so before MakeTestGrid runs.
    GlobalsUp globals;
    std::unique_ptr<NTestGrid> grid = MakeTestGrid(1);
    NDelayPlugin* d = nullptr;
    std::vector<float> l = std::vector<float>(512, 0.0f), r = std::vector<float>(512, 0.0f);
    std::vector<float> oL = std::vector<float>(512), oR = std::vector<float>(512);
    // These point into the vectors above, so they must be declared after them, and the vectors
    // must not be resized while a test uses the pointers.
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {oL.data(), oR.data()};

    // A failed assertion returns from Start only, not from the test that called it, and d may then
    // still be null. That is why the caller has to check for fatal failures before it uses d.
    void Start()
    {
        auto* cell = grid->Put(0, 0, "Delay");
        ASSERT_NE(cell, nullptr);
        d = dynamic_cast<NDelayPlugin*>(cell->Plugin);
        ASSERT_NE(d, nullptr);
        // The rate is set ahead of Start. GridHeartbeatGrowsACellsLines checks that the cell then
        // reports 48000, which its sample counts rely on.
        grid->sampleRate = 48000.0;
        grid->Start(512);
    }
};

// Default "Delay", stereo, unit impulse on both channels: dry at 0, then Classic echoes of
// 2·Gain² at the delay and each further one Feedback² = 0.16 times the one before.
TEST(NDelayModule, DefaultImpulseThroughTheTestHost)
{
    struct Case
    {
        double rate;
        // Samples from one echo to the next at the default delay of 0.1 s: 4800 at 48 kHz and 4410
        // at 44.1 kHz. The render lasts five of them, enough for the impulse and four echoes.
        int spacing;
    };
    for (Case c : {Case{48000.0, 4800}, Case{44100.0, 4410}})
    {
        SCOPED_TRACE(c.rate);
        ModuleHost m("Delay");
        NTestHostAudio in;
        in.rate = c.rate;
        in.channels.assign(2, std::vector<float>(size_t(c.spacing * 5), 0.0f));
        in.channels[0][0] = in.channels[1][0] = 1.0f;
        NTestHostAudio const out = m.Render(in, "", {512});
        ASSERT_EQ(out.channels.size(), 2u);
        for (auto const& ch : out.channels)
        {
            // Holds the level of the next echo from the second one on. The dry impulse and the
            // first echo are both 1, since 2·Gain² is 1 at the default gain. The first echo then
            // sets this to 0.16, and the following ones are 0.16, 0.0256 and 0.004096.
            double expected = 1.0;
            for (int i = 0; i < c.spacing * 5; ++i)
            {
                if (i % c.spacing == 0)
                {
                    double const want = i == 0 ? 1.0 : (i == c.spacing ? 1.0 : expected);
                    EXPECT_NEAR(ch[size_t(i)], want, 1e-6) << i;
                    if (i >= c.spacing)
                        expected = want * 0.16;
                }
                else
                {
                    // An assertion that ends the test at the first stray sample. With thousands of
                    // samples between two echoes, an expectation could report every one of them.
                    ASSERT_LE(std::fabs(ch[size_t(i)]), 1e-7) << i;
                }
            }
        }
    }
}

// The parameter set in its registration order (host indices), with the module's settings.
TEST(NDelayModule, ParameterTable)
{
    Direct m(2, 48000.0);
    NDelayPlugin& d = *m.d;
    struct Row
    {
        NParameter* p;
        char const* name;
        // The key the parameter is stored under. The check below falls back to the name when a
        // parameter has no id of its own, so a row with equal name and id passes either way.
        char const* id;
        int version;
        bool anyChange;
        bool subBlock;
        char const* shortName;
    };
    std::vector<Row> rows = {
        {&d.Dry, "Dry", "Dry", 61, true, false, ""},
        {&d.DelayMode, "Delay mode", "DelayMode", 0, false, false, ""},
        {&d.FilterMode, "Filter mode", "FilterMode", 5, true, false, ""},
        {&d.MinFrequency, "Min frequency", "MinFrequency", 1, true, true, "Min"},
        {&d.MaxFrequency, "Max frequency", "MaxFrequency", 1, true, true, "Max"},
        {&d.Resonance, "Resonance", "Resonance", 5, true, true, ""},
        {&d.Saturation, "Saturation", "Saturation", 73, true, false, ""},
    };
    for (int t = 0; t < 2; ++t)
    {
        auto& tap = d.Taps[t];
        // The first tap has the plain keys and the second the same keys with "1" added, so "tap1"
        // and "feedback1" belong to tap 2. "Set delay by sync" is the exception, with the same key
        // for both taps.
        bool const two = t == 1;
        rows.push_back({&tap.Panel, two ? "Tap 2" : "Tap 1", two ? "tap1" : "tap", 0, true, false, ""});
        rows.push_back({&tap.Feedback, "Feedback", two ? "feedback1" : "feedback", 0, false, false, ""});
        rows.push_back({&tap.Gain, "Gain", two ? "gain1" : "gain", 0, false, false, ""});
        rows.push_back({&tap.Panorama, "Panorama", two ? "panorama1" : "panorama", 0, false, false, ""});
        rows.push_back({&tap.Delay, "Delay", two ? "delay1" : "delay", 0, false, false, ""});
        rows.push_back({&tap.LeftOffset, "Left offset", two ? "LeftOffset1" : "LeftOffset", 74, true, true, "Left"});
        rows.push_back(
            {&tap.RightOffset, "Right offset", two ? "RightOffset1" : "RightOffset", 1, true, true, "Right"});
        rows.push_back({&tap.Algorithm, "Algorithm", two ? "Algorithm1" : "Algorithm", 110400, false, false, ""});
        rows.push_back({&tap.Mode, "Mode", two ? "mode1" : "mode", 0, false, false, ""});
        rows.push_back({&tap.Freeze, "Freeze", two ? "Freeze1" : "Freeze", 73, false, false, ""});
        rows.push_back({&tap.Silence, "Silence", two ? "Silence1" : "Silence", 120000, false, false, ""});
        rows.push_back({&tap.Shuffle, "Shuffle", two ? "Shuffle1" : "Shuffle", 110300, false, false, ""});
        rows.push_back({&tap.SetDelayBySync, "Set delay by sync", "X", 140000, false, false, ""});
    }
    // Registration order: the module's own list, in the order above, then the sync sets.
    std::vector<NParameter*> list;
    for (int i = 0; i < d.parameters.GetCount(); ++i)
        list.push_back(d.parameters[i]);
    // Other parameters may be registered ahead of the module's own, so the table is anchored at
    // Dry. From there on each row must follow the one before it directly, and a parameter inserted
    // between two rows fails the order check.
    auto first = std::find(list.begin(), list.end(), rows[0].p);
    ASSERT_NE(first, list.end());
    for (size_t k = 0; k < rows.size(); ++k)
    {
        Row const& r = rows[k];
        SCOPED_TRACE(r.name);
        // Must come before the indexing below: with too few registered parameters the next access
        // would run past the end of the list.
        ASSERT_LT(size_t(first - list.begin()) + k, list.size());
        EXPECT_EQ(list[size_t(first - list.begin()) + k], r.p) << "order";
        // The cast is unchecked, so each row of the table has to hold a parameter that has a user
        // interface.
        auto* g = static_cast<NParameterWithGUI*>(r.p);
        EXPECT_EQ(Utf8(g->name), r.name);
        EXPECT_EQ(Utf8(g->id.IsEmpty() ? g->name : g->id), r.id);
        EXPECT_EQ(g->version, r.version);
        EXPECT_EQ(g->HasFlag(NParameterFlags::NotifyOwner), r.anyChange);
        EXPECT_EQ(g->HasFlag(NParameterFlags::SubBlockAutomation), r.subBlock);
        EXPECT_EQ(Utf8(g->shortName), r.shortName);
    }
    EXPECT_FALSE(d.Taps[0].SetDelayBySync.HasFlag(NParameterFlags::Stored));
    // Colours: the filter controls, the saturation and both panoramas; the rest keep the default.
    for (NParameterWithGUI* p : {static_cast<NParameterWithGUI*>(&d.MinFrequency),
                                 static_cast<NParameterWithGUI*>(&d.MaxFrequency),
                                 static_cast<NParameterWithGUI*>(&d.Resonance)})
        EXPECT_EQ(p->color, 0xFF007F1Bu);
    EXPECT_EQ(d.Saturation.color, 0xFF7F0000u);
    EXPECT_EQ(d.Taps[0].Panorama.color, 0xFF007F7Du);
    EXPECT_EQ(d.Taps[1].Panorama.color, 0xFF007F7Du);
    EXPECT_EQ(d.Dry.color, 0u);
    EXPECT_EQ(d.Taps[0].Delay.color, 0u);
    // Ranges and defaults.
    EXPECT_EQ(d.Taps[0].Panel.GetState(), true);
    EXPECT_EQ(d.Taps[1].Panel.GetState(), false);
    EXPECT_EQ(d.Taps[0].Mode.GetIndex(), 1);
    EXPECT_EQ(d.Taps[0].Algorithm.GetIndex(), 0);
    EXPECT_DOUBLE_EQ(d.Taps[0].Gain.GetProcessing(), 0.707106781186);
    EXPECT_DOUBLE_EQ(d.Taps[0].Feedback.GetProcessing(), 0.4);
    EXPECT_DOUBLE_EQ(d.Taps[0].Delay.GetProcessing(), 0.1);
    EXPECT_DOUBLE_EQ(d.Taps[0].Delay.Maximum(), 10.0);
    EXPECT_DOUBLE_EQ(d.Taps[0].Shuffle.Minimum(), -2.0);
    EXPECT_DOUBLE_EQ(d.Taps[0].LeftOffset.Maximum(), 0.1);
    EXPECT_DOUBLE_EQ(d.MinFrequency.GetProcessing(), 20.0);
    EXPECT_DOUBLE_EQ(d.MaxFrequency.GetProcessing(), 20000.0);
    EXPECT_DOUBLE_EQ(d.Resonance.GetProcessing(), 0.5);
    EXPECT_EQ(Utf8(d.Dry.helpText),
              "<name>Dry</name> controls the amount of the dry signal in the output. Use <reference>Gain</reference> "
              "to control each of the tap outputs, thus the amount of wet signal.");
    EXPECT_NE(Utf8(d.Taps[1].LeftOffset.helpText).find("\"slightly off-sync\""), std::string::npos);
    // No modulation processors outside voice mode.
    EXPECT_EQ(d.Taps[0].Delay.modulationProcessor, nullptr);

    // The tempo-sync sets: keys end in the tap number, entry 9 is "1 / 8".
    EXPECT_EQ(Utf8(d.HostSyncs[0].enabled.id), "sync1");
    EXPECT_EQ(Utf8(d.HostSyncs[0].enabled.name), "Synchronization 1");
    EXPECT_EQ(Utf8(d.HostSyncs[1].enabled.name), "Synchronization 2");
    EXPECT_EQ(Utf8(d.HostSyncs[0].length.id), "synclength__1");
    EXPECT_EQ(d.HostSyncs[0].length.GetIndex(), 9);
    EXPECT_EQ(std::string(d.HostSyncs[0].lengthNames[9]), "1 / 8");
    auto sync = std::find(list.begin(), list.end(), static_cast<NParameter*>(&d.HostSyncs[0].enabled));
    ASSERT_NE(sync, list.end());
    // The sync sets must start directly behind the last parameter of tap 2. SyncEntries follows
    // the order from there.
    EXPECT_EQ(*(sync - 1), static_cast<NParameter*>(&d.Taps[1].SetDelayBySync));
}

// What one parameter shows through its own interface, for the table below.
struct Seen
{
    int type = 0;
    double minimum = 0.0, maximum = 0.0, byDefault = 0.0, edited = 0.0, processing = 0.0;
    double defaultRatio = 0.0, quarter = 0.0;
    std::vector<std::string> items;
    int defaultIndex = -1, index = -1;
    bool defaultOn = false, on = false;
    int button = -1;
    bool stored = false;
    std::string text, lowText, highText, help;
};

// Reads what all parameter types share. The texts at ratios 0 and 1 are asked for without moving
// the parameter, so the edited and processing values read afterwards are still the untouched
// defaults.
Seen SeeCommon(NParameterWithGUI& p)
{
    Seen s;
    s.type = p.GetParameterType();
    s.defaultRatio = p.GetParameterDefaultValue();
    s.stored = p.HasFlag(NParameterFlags::Stored);
    s.text = Utf8(p.GetParameterValueText());
    s.lowText = Utf8(p.GetParameterValueTextFrom01(0.0));
    s.highText = Utf8(p.GetParameterValueTextFrom01(1.0));
    s.help = Utf8(p.helpText);
    return s;
}

// Overload resolution on the static type picks the right See, so a table row needs only the
// parameter itself. The number at ratio 0.25 tells the laws apart: a linear range gives a quarter
// of the way, while a logarithmic or power law gives something else.
template <class V, class T>
Seen See(NParameterDoubleT<V, T>& p)
{
    Seen s = SeeCommon(p);
    s.minimum = p.Minimum();
    s.maximum = p.Maximum();
    s.byDefault = double(p.value.defaultValue);
    s.edited = p.GetEdited();
    s.processing = p.GetProcessing();
    s.quarter = p.NumberForRatio(0.25);
    return s;
}

// The index is read from the live value, not from the default, so a list that starts on the wrong
// entry is noticed even when its declared default is right.
Seen See(NParameterStringList& p)
{
    Seen s = SeeCommon(p);
    for (int i = 0; i < p.value.count; ++i)
        s.items.push_back(Utf8(p.value.GetEntryText(i)));
    s.defaultIndex = p.value.defaultIndex;
    s.index = int(*p.value.value);
    return s;
}

Seen See(NParameterBool& p)
{
    Seen s = SeeCommon(p);
    s.defaultOn = p.defaultState;
    s.on = p.GetState();
    s.button = int(p.buttonType);
    return s;
}

// A group has no button type to report, so button stays at -1. The comparison checks buttons of
// on/off switches only.
Seen See(NParameterGroup& p)
{
    Seen s = SeeCommon(p);
    s.defaultOn = p.defaultState;
    s.on = p.GetState();
    return s;
}

// One row of the documented parameter set.
struct Documented
{
    std::string label;
    Seen seen;
    int type = 0;
    double minimum = 0.0, maximum = 0.0, byDefault = 0.0, defaultRatio = 0.0;
    double quarter = 0.0;                // the number at host ratio 0.25
    std::string text, lowText, highText; // at the default, at ratio 0 and at ratio 1
    std::vector<std::string> items;
    int defaultIndex = -1;
    bool defaultOn = false;
    int button = -1;
    std::string help;
};

// Builds the expected row of a continuous parameter. lo, hi, def and quarter are in the
// parameter's own unit, while defRatio is the host position of the default from 0 to 1.
Documented Number(std::string label, Seen s, double lo, double hi, double def, double defRatio, double quarter,
                  std::string text, std::string low, std::string high, std::string help)
{
    Documented r;
    r.label = std::move(label);
    r.seen = std::move(s);
    r.type = NParameterKind::Continuous;
    r.minimum = lo;
    r.maximum = hi;
    r.byDefault = def;
    r.defaultRatio = defRatio;
    r.quarter = quarter;
    r.text = std::move(text);
    r.lowText = std::move(low);
    r.highText = std::move(high);
    r.help = std::move(help);
    return r;
}

// The expected ratio and texts follow from the entries: they are spread evenly over 0 to 1, so
// entry 1 of the three modes sits at 0.5. The list needs at least two entries, because the count
// less one is the divisor.
Documented List(std::string label, Seen s, std::vector<std::string> items, int def, std::string help)
{
    Documented r;
    r.label = std::move(label);
    r.seen = std::move(s);
    r.type = NParameterKind::List;
    r.defaultRatio = double(def) / double(items.size() - 1);
    r.text = items[size_t(def)];
    r.lowText = items.front();
    r.highText = items.back();
    // The move comes after the size, the default text and both end texts have been read. Any
    // earlier and they would be taken from an emptied vector.
    r.items = std::move(items);
    r.defaultIndex = def;
    r.help = std::move(help);
    return r;
}

// Serves both panels and on/off switches, which share the texts and differ in type. Panels pass -1
// as the button.
Documented Switch(std::string label, Seen s, int type, bool on, int button, std::string help)
{
    Documented r;
    r.label = std::move(label);
    r.seen = std::move(s);
    r.type = type;
    r.defaultRatio = on ? 1.0 : 0.0;
    r.text = on ? "On" : "Off";
    r.lowText = "Off";
    r.highText = "On";
    r.defaultOn = on;
    r.button = button;
    r.help = std::move(help);
    return r;
}

// Every parameter of both taps and the module: range, default, the texts of the value type at the
// default and the range ends, the host-ratio law, and the help text word for word.
TEST(NDelayModule, ParameterRangesDefaultsAndHelp)
{
    Direct m(2, 48000.0);
    NDelayPlugin& d = *m.d;
    std::string const offsetTail = " This effect can be useful for controlling stereo spread. It can also be used to "
                                   "make the delay \"slightly off-sync\". Please note that this is actually applied "
                                   "to stereo signals only.";
    // The See calls read the parameters while this table is built, so nothing may change a
    // parameter before it is complete. Each frequency limit reads "Off" at its own outer end, Min
    // at 20 Hz and Max at 20 kHz. Both follow the same law, so at ratio 0.25 both give 20 ·
    // 1000^0.25, about 112.47 Hz.
    std::vector<Documented> rows = {
        Number("Dry", See(d.Dry), 0.0, 1.0, 1.0, 1.0, 0.25, "0.00 dB", "silence", "0.00 dB",
               "<name>Dry</name> controls the amount of the dry signal in the output. Use "
               "<reference>Gain</reference> to control each of the tap outputs, thus the amount of wet signal."),
        List("Delay mode", See(d.DelayMode), {"Parallel", "Serial"}, 0,
             "<name>Delay mode</name> defines how the separate taps are processed. <value>Serial</value> mode "
             "produces a higher density of echoes when both tap are used, because it makes the second tap process "
             "the signal output from the first one."),
        List("Filter mode", See(d.FilterMode), {"Input filter", "Feedback filter"}, 0,
             "<name>Mode</name> determines which signal is being processed by the band-pass, if enabled. "
             "<value>Input filter</value> makes the filter process the input directly. <value>Feedback "
             "filter</value> performs processing in the feedback loop, which processes every echo again. This "
             "results in the typical tape sound, where the echoes become less and less similar to the original "
             "sound due to imperfections of the tape."),
        // 20 · 1000^r Hz.
        Number("Min frequency", See(d.MinFrequency), 20.0, 20000.0, 20.0, 0.0, 112.46826503806982, "Off", "Off",
               "20.0 kHz", "<name>Min frequency</name> defines the minimal frequency passed into the delay taps."),
        Number("Max frequency", See(d.MaxFrequency), 20.0, 20000.0, 20000.0, 1.0, 112.46826503806982, "Off", "20.00 Hz",
               "Off", "<name>Max frequency</name> defines the maximal frequency passed into the delay taps."),
        Number("Resonance", See(d.Resonance), 0.0, 1.0, 0.5, 0.5, 0.25, "50.0%", "0.00%", "100.0%",
               "<name>Resonance</name> defines the bandpass filter resonance."),
        Number("Saturation", See(d.Saturation), 0.0, 1.0, 0.0, 0.0, 0.25, "0.00%", "0.00%", "100.0%",
               "<name>Saturation</name> defines the amount of saturation applied to the delayed signal. Please "
               "note that it is applied in the feedback, therefore the signal is saturated more and more on each "
               "echo."),
    };
    for (int t = 0; t < 2; ++t)
    {
        auto& tap = d.Taps[t];
        std::string const n = t == 0 ? "tap 1 " : "tap 2 ";
        rows.push_back(Switch(n + "panel", See(tap.Panel), NParameterKind::Group, t == 0, -1,
                              "<name>Tap panel</name> determines the properties of one delay tap."));
        // The squared volumes: 0.4 shows Feedback² = 0.16, the Gain default just below 0.5.
        rows.push_back(Number(n + "Feedback", See(tap.Feedback), 0.0, 1.0, 0.4, 0.4, 0.25, "-15.9 dB", "silence",
                              "0.00 dB",
                              "<name>Feedback</name> determines how much of the signal is returned to the input "
                              "after the delay time."));
        // The text is the level of the squared value: 0.7071² is about 0.5, and 20 · log10(0.5)
        // gives -6.02 dB. For Feedback, 0.4² = 0.16 gives -15.9 dB in the same way.
        rows.push_back(Number(n + "Gain", See(tap.Gain), 0.0, 1.0, 0.707106781186, 0.707106781186, 0.25, "-6.02 dB",
                              "silence", "0.00 dB",
                              "<name>Gain</name> defines the amount of signal created by particular tap. It affects "
                              "only the volume of the delayed signal."));
        // A linear law over -1 to 1: ratio 0.5 is the centre, and 0.25 lies halfway to the left at
        // -0.5.
        rows.push_back(Number(n + "Panorama", See(tap.Panorama), -1.0, 1.0, 0.0, 0.5, -0.5, "center", "100% left",
                              "100% right", "<name>Panorama</name> determines the tap panorama."));
        // Seconds shown in milliseconds; host ratio r is 10 · r^4 s.
        rows.push_back(Number(n + "Delay", See(tap.Delay), 0.0, 10.0, 0.1, 0.31622776601683794, 0.0390625, "100 ms",
                              "0 ms", "10000 ms",
                              "<name>Delay</name> determines how long it takes to pass the signal from the output "
                              "back to the input, thus how long it takes to the sound to be played again."));
        // Also linear, with the value kept in seconds and shown in milliseconds: ratio 0.25 is
        // -0.1 + 0.25 · 0.2 = -0.05, which is 50 ms on the negative side.
        rows.push_back(Number(n + "Left offset", See(tap.LeftOffset), -0.1, 0.1, 0.0, 0.5, -0.05, "0 ms", "-100 ms",
                              "100 ms",
                              "<name>Left offset</name> determines the predelay of the left channel. When negative, "
                              "the predelay is applied to the right channel similarly." +
                                  offsetTail));
        rows.push_back(Number(n + "Right offset", See(tap.RightOffset), -0.1, 0.1, 0.0, 0.5, -0.05, "0 ms", "-100 ms",
                              "100 ms",
                              "<name>Right offset</name> determines the predelay of the right channel. When "
                              "negative, the predelay is applied to the left channel similarly." +
                                  offsetTail));
        rows.push_back(List(n + "Algorithm", See(tap.Algorithm), {"Tape", "Modern"}, 0,
                            "<name>Algorithm</name> controls the way the delay handles changing the delay time. By "
                            "default <value>Tape</value> algorithm is used, which causes pitch changes typically for "
                            "tapes changing the playback speed. <value>Modern</value> algorithm performs a purely "
                            "digital processing, which avoids the pitch changing effect."));
        rows.push_back(List(n + "Mode", See(tap.Mode), {"Default", "Classic", "PingPong"}, 1,
                            "<name>Mode</name> determines way the delay works. <value>Default</value> mode makes the "
                            "first echo dependent on the feedback. Conversely <value>classic</value> mode makes the "
                            "first echo independent on the feedback setting. Finally <value>ping-pong</value> mode is "
                            "similar to classic mode, but it switches between the channels in stereo, so you can use "
                            "it to get the typical left-right Ping-Pong echoes with nonzero panorama."));
        rows.push_back(Switch(n + "Freeze", See(tap.Freeze), NParameterKind::OnOff, false, 1,
                              "<name>Freeze</name> switch enables the freeze mode, which stops changing the delay "
                              "buffer completely, so that it is played over and over again. On its own it is "
                              "useless, but it may be creatively useful if you automate or modulate it."));
        rows.push_back(Switch(n + "Silence", See(tap.Silence), NParameterKind::OnOff, false, 1,
                              "<name>Silence</name> switch makes the contents of the delay feedback buffer silent "
                              "whenever enabled. While it isn't too useful manually, it may be handy for creating "
                              "rhythmical effects via modulators or automation."));
        // Fractions of 1 shown in percent: -2 .. 2 is -200 % .. 200 %.
        rows.push_back(Number(n + "Shuffle", See(tap.Shuffle), -2.0, 2.0, 0.0, 0.5, -1.0, "0.00%", "-200.0%", "200.0%",
                              "<name>Shuffle</name> simulates shuffling using 2 delays. The default 0% means no "
                              "shuffling is performed and the processing can be considerably faster."));
        // The one switch without a help text, and its button type is 0 where Freeze and Silence
        // have 1.
        rows.push_back(Switch(n + "Set delay by sync", See(tap.SetDelayBySync), NParameterKind::OnOff, false, 0, ""));
    }
    // Seven parameters of the module and thirteen for each tap, 33 rows in all. A row dropped from
    // the table by mistake would otherwise pass unnoticed.
    ASSERT_EQ(rows.size(), 7u + 2u * 13u);
    for (Documented const& r : rows)
    {
        SCOPED_TRACE(r.label);
        Seen const& s = r.seen;
        EXPECT_EQ(s.type, r.type);
        EXPECT_EQ(s.help, r.help);
        EXPECT_EQ(s.text, r.text) << "text at the default";
        EXPECT_EQ(s.lowText, r.lowText) << "text at ratio 0";
        EXPECT_EQ(s.highText, r.highText) << "text at ratio 1";
        EXPECT_NEAR(s.defaultRatio, r.defaultRatio, 1e-12);
        // Only "Set delay by sync" stays out of stored settings.
        EXPECT_EQ(s.stored, r.label.find("Set delay by sync") == std::string::npos);
        if (r.type == NParameterKind::Continuous)
        {
            EXPECT_EQ(s.minimum, r.minimum);
            EXPECT_EQ(s.maximum, r.maximum);
            // The default is compared in three places: as declared, as edited and as handed to
            // processing. The comparison is exact, since no conversion through a host ratio should
            // have touched it.
            EXPECT_EQ(s.byDefault, r.byDefault);
            EXPECT_EQ(s.edited, r.byDefault);
            EXPECT_EQ(s.processing, r.byDefault);
            // The allowed error grows with the number itself, about 1.1e-10 for the 112.47 Hz of
            // the frequency limits, and does not go below 1e-12 for the small ones.
            EXPECT_NEAR(s.quarter, r.quarter, 1e-12 * std::max(1.0, std::fabs(r.quarter))) << "number at ratio 0.25";
        }
        else if (r.type == NParameterKind::List)
        {
            EXPECT_EQ(s.items, r.items);
            EXPECT_EQ(s.defaultIndex, r.defaultIndex);
            EXPECT_EQ(s.index, r.defaultIndex);
        }
        else
        {
            EXPECT_EQ(s.defaultOn, r.defaultOn);
            EXPECT_EQ(s.on, r.defaultOn);
            if (r.type == NParameterKind::OnOff)
            {
                EXPECT_EQ(s.button, r.button);
            }
        }
    }
    // The amplitude factors the kernels get are the squares of the defaults.
    EXPECT_NEAR(d.Taps[0].Feedback.GetProcessing() * d.Taps[0].Feedback.GetProcessing(), 0.16, 1e-15);
    // The default is cut to twelve decimals, so its square falls short of 0.5 by less than 1e-12.
    // The two bounds hold it just below one half, which catches a default replaced by an exact
    // square root.
    double const gain = d.Taps[1].Gain.GetProcessing() * d.Taps[1].Gain.GetProcessing();
    EXPECT_LT(gain, 0.5);
    EXPECT_GT(gain, 0.5 - 1e-11);
    // Both frequency limits store log10 Hz and snap back to the range ends when loading.
    struct LogCase
    {
        // The value as found in a document, log10 of the frequency, and the frequency expected
        // after loading. 4.5 stands for about 31623 Hz and must come down to 20000; 1.0 stands for
        // 10 Hz and must come up to 20. The value for 20.00005 Hz is inside the range but close
        // enough to its end to become exactly 20.
        double stored, loaded;
    };
    for (LogCase c : {LogCase{std::log10(20.0), 20.0}, LogCase{std::log10(20000.0), 20000.0}, LogCase{4.5, 20000.0},
                      LogCase{std::log10(20.00005), 20.0}, LogCase{1.0, 20.0}})
    {
        EXPECT_EQ(d.MinFrequency.TransformFromStore(c.stored), c.loaded) << c.stored;
        EXPECT_EQ(d.MaxFrequency.TransformFromStore(c.stored), c.loaded) << c.stored;
    }
    EXPECT_NEAR(d.MinFrequency.TransformToStore(1000.0), 3.0, 1e-15);
    EXPECT_NEAR(d.MaxFrequency.TransformToStore(1000.0), 3.0, 1e-15);
}

// The tempo-sync entries of both taps: keys end in the tap's number (not the taps' own "1" for
// tap 2), in the order group, Length, Type, Modify, Count, tap 1's after tap 2's last parameter.
TEST(NDelayModule, SyncEntries)
{
    Direct m(2, 48000.0);
    NDelayPlugin& d = *m.d;
    std::vector<NParameter*> list;
    for (int i = 0; i < d.parameters.GetCount(); ++i)
        list.push_back(d.parameters[i]);
    std::vector<std::string> const lengths = {"64",     "32",     "16",     "8",       "4",
                                              "2",      "1",      "1 / 2",  "1 / 4",   "1 / 8",
                                              "1 / 16", "1 / 32", "1 / 64", "1 / 128", "1 / 256"};
    std::vector<std::string> const types = {"Straight", "Triplets", "Dotted", "Tuplets"};
    // Marks the parameter the next group has to follow. It starts at the last one of tap 2 and
    // moves on to each set's Count, so the loop proves that both sets stand together without a
    // gap.
    NParameter* before = &d.Taps[1].SetDelayBySync;
    for (int t = 0; t < 2; ++t)
    {
        SCOPED_TRACE(t);
        NAudioPluginHostSync& s = d.HostSyncs[t];
        std::string const n = t == 0 ? "1" : "2";
        struct Entry
        {
            NParameterWithGUI* p;
            std::string name, id;
        };
        std::vector<Entry> const entries = {{&s.enabled, "Synchronization " + n, "sync" + n},
                                            {&s.length, "Length", "synclength__" + n},
                                            {&s.type, "Type", "synctype" + n},
                                            {&s.modify, "Modify", "syncmodify" + n},
                                            {&s.count, "Count", "synccount" + n}};
        auto at = std::find(list.begin(), list.end(), before);
        ASSERT_NE(at, list.end());
        for (Entry const& e : entries)
        {
            ++at;
            // Checked before the iterator is dereferenced: if the list ended too early, at would
            // be the end position.
            ASSERT_NE(at, list.end());
            EXPECT_EQ(*at, static_cast<NParameter*>(e.p)) << e.name;
            EXPECT_EQ(Utf8(e.p->name), e.name);
            EXPECT_EQ(Utf8(e.p->id), e.id);
        }
        before = &s.count;
        EXPECT_FALSE(s.enabled.GetState());
        EXPECT_EQ(s.enabled.GetParameterType(), NParameterKind::Group);
        // An assertion, because the loop below reads fifteen entry texts and fifteen expected
        // strings by index.
        ASSERT_EQ(s.length.value.count, 15);
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(Utf8(s.length.value.GetEntryText(i)), lengths[size_t(i)]) << i;
        EXPECT_EQ(s.length.value.defaultIndex, 9);
        EXPECT_EQ(s.length.GetIndex(), 9);
        EXPECT_EQ(Utf8(s.length.GetParameterValueText()), "1 / 8");
        ASSERT_EQ(s.type.value.count, 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Utf8(s.type.value.GetEntryText(i)), types[size_t(i)]) << i;
        EXPECT_EQ(s.type.GetIndex(), 0);
        EXPECT_EQ(s.modify.Minimum(), 0.5);
        EXPECT_EQ(s.modify.Maximum(), 1.5);
        EXPECT_EQ(s.modify.value.defaultValue, 1.0);
        EXPECT_EQ(s.modify.GetProcessing(), 1.0);
        EXPECT_EQ(Utf8(s.modify.GetParameterValueText()), "100.0%");
        EXPECT_EQ(s.count.value.minimum, 1);
        EXPECT_EQ(s.count.value.maximum, 64);
        EXPECT_EQ(s.count.value.defaultValue, 1);
        EXPECT_EQ(*s.count.value.value, 1);
        // The set has a phase member as well, but this module does not register it, so hosts must
        // not see it in the list.
        EXPECT_EQ(std::find(list.begin(), list.end(), static_cast<NParameter*>(&s.phase)), list.end()) << "no Phase";
    }
}

// Older documents: "parameterclassicmode", "parameterclassicmode1" and "parameterserialmode".
TEST(NDelayModule, LegacyKeys)
{
    struct Case
    {
        char const* name;
        std::vector<std::pair<char const*, char const*>> attributes;
        // The list indices expected after loading. An untouched module has both taps at 1
        // (Classic) and the delay mode at 0 (Parallel), so a result of 1, 1, 0 means that the keys
        // changed nothing.
        int tap1, tap2, delayMode;
    };
    // The first key decides whether the second is looked at. "parameterclassicmode" alone also
    // sets tap 2, to 0, while "parameterclassicmode1" alone has no effect. Numbers outside the
    // list are limited to it: 5 becomes 1 for the delay mode and -3 becomes 0 for a tap. Of a text
    // only its leading number counts, so "2x" is 2 and "x" is 0.
    Case const cases[] = {
        {"classic only", {{"parameterclassicmode", "1"}}, 1, 0, 0},
        {"tap 2 alone untouched", {{"parameterclassicmode1", "2"}}, 1, 1, 0},
        {"serial 5 clamps", {{"parameterserialmode", "5"}}, 1, 1, 1},
        {"serial -1 clamps", {{"parameterserialmode", "-1"}}, 1, 1, 0},
        {"serial 1", {{"parameterserialmode", "1"}}, 1, 1, 1},
        {"minus three", {{"parameterclassicmode", "0"}, {"parameterclassicmode1", "-3"}}, 0, 0, 0},
        {"2x", {{"parameterclassicmode", "2"}, {"parameterclassicmode1", "2x"}}, 2, 2, 0},
        {"x", {{"parameterclassicmode", "2"}, {"parameterclassicmode1", "x"}}, 2, 0, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Direct m(2, 48000.0);
        NXmlItem item;
        for (auto const& a : c.attributes)
            item.SetAttribute(NStringAndHashT<24>(NStringT<60>(a.first)), NVariant(NStringT<60>(a.second)));
        // The second argument selects the direction: 0 reads from the item, and kStoring, used
        // further down, writes into it. The attributes must be in place before Store reads them.
        NXmlStore store(&item, 0);
        m.d->Store(store);
        EXPECT_EQ(m.d->Taps[0].Mode.GetIndex(), c.tap1);
        EXPECT_EQ(m.d->Taps[1].Mode.GetIndex(), c.tap2);
        EXPECT_EQ(m.d->DelayMode.GetIndex(), c.delayMode);
    }
    // Saving writes none of them.
    Direct m(2, 48000.0);
    // Mode and delay mode are moved off their defaults first, so the old keys cannot be missing
    // merely because there was nothing to save.
    SetIndex(m.d->Taps[0].Mode, 0);
    SetIndex(m.d->DelayMode, 1);
    NXmlItem item;
    NXmlStore store(&item, NXmlStore::kStoring);
    m.d->Store(store);
    for (char const* key : {"parameterclassicmode", "parameterclassicmode1", "parameterserialmode"})
        EXPECT_FALSE(item.HasAttribute(NStringAndHashT<24>(NStringT<60>(key)))) << key;
}

// Tempo: "1 / 8" Straight at 120 BPM and 48 kHz is a synced length of 24000, a delay of
// 12000; "Set delay by sync" copies it into Delay; the silence tail counts both taps.
TEST(NDelayModule, TempoSyncAndSetDelayBySync)
{
    Direct m(2, 48000.0);
    NDelayPlugin& d = *m.d;
    m.midi.tempo = 120.0;
    SetSwitch(d.HostSyncs[0].enabled, true);
    d.HostSyncs[0].Update();
    // The returned length is twice the delay. An eighth at 120 BPM lasts 0.25 s, which is 12000
    // samples at 48 kHz, and the lines are expected to hold 12000, not 24000.
    EXPECT_EQ(d.HostSyncs[0].ProcessNoPhase(m.midi, 48000.0), 24000);
    m.Render(Impulse(2, 512));
    // The first block kept the longest delay its storage allows and asked for more.
    EXPECT_LT(d.Voice.Lines[0][0].Count, 12000);
    // The module's heartbeat grows the line.
    d.ProcessUpdate();
    m.Render(Impulse(2, 512));
    EXPECT_EQ(d.Voice.Lines[0][0].Count, 12000);
    SetSwitch(d.Taps[0].SetDelayBySync, true);
    // The handler is called directly with the switch as the changed parameter. It sets Delay from
    // the lengths the lines have reached, 12000 / 48000 = 0.25 s, so it has to come after the
    // render that brought the line to its full length.
    NOnNotifyParams params(&d.Taps[0].SetDelayBySync, 0);
    d.OnSetDelay0(params);
    EXPECT_DOUBLE_EQ(d.Taps[0].Delay.GetProcessing(), 0.25);
    EXPECT_DOUBLE_EQ(d.Taps[0].Delay.GetEdited(), 0.25);
    // Shuffled: both lines count.
    SetValue(d.Taps[0].Shuffle, 0.5);
    // The same three steps as before, because the shuffle line needs storage as well: a block that
    // asks for it, the heartbeat that provides it and a block that uses it. The two lines together
    // then hold 24000 samples, which gives 0.5 s.
    m.Render(Impulse(2, 512));
    d.ProcessUpdate();
    m.Render(Impulse(2, 512));
    d.OnSetDelay0(params);
    EXPECT_DOUBLE_EQ(d.Taps[0].Delay.GetProcessing(), 0.5);
    // Tap 2's handler never runs for tap 1.
    SetSwitch(d.Taps[1].SetDelayBySync, false);
    // Tap 2's switch is off, so its Delay must keep the default of 0.1 even though tap 1 has
    // synced lines.
    d.OnSetDelay1(params);
    EXPECT_DOUBLE_EQ(d.Taps[1].Delay.GetProcessing(), 0.1);

    // Sync off: the delay truncated to whole samples.
    Direct n(2, 44100.0);
    // 0.10001 s is 4410.441 samples at 44.1 kHz. The line holds 4410, so Delay comes back as
    // exactly 0.1 s and not as the value set here.
    SetValue(n.d->Taps[0].Delay, 0.10001);
    n.Render(Impulse(2, 64));
    SetSwitch(n.d->Taps[0].SetDelayBySync, true);
    n.d->OnSetDelay0(params);
    EXPECT_DOUBLE_EQ(n.d->Taps[0].Delay.GetProcessing(), 4410.0 / 44100.0);

    // Silence tail: 2 × (12000 + 24000) + 8.
    Direct s(2, 48000.0);
    SetValue(s.d->Taps[0].Delay, 0.25);
    SetSwitch(s.d->Taps[1].Panel, true);
    SetValue(s.d->Taps[1].Delay, 0.5);
    // Applied before the render, so the lines have their storage when the first block runs. The
    // count is 12000 after only 64 samples, with no heartbeat in between.
    s.Apply();
    s.Render(Impulse(2, 64));
    EXPECT_EQ(s.d->Voice.Lines[0][0].Count, 12000);
    // The sum of both taps' lines, 36000, taken twice and 8 added. The second tap has to be
    // switched on for its 24000 samples to count.
    EXPECT_EQ(s.d->GetSilenceDetectionSamples(), 72008);
}

// A tempo of 0 (or none) falls back to Delay; a synced delay is bounded by Delay's maximum.
TEST(NDelayModule, SyncedDelayIsBounded)
{
    Direct m(1, 48000.0);
    NDelayPlugin& d = *m.d;
    SetSwitch(d.HostSyncs[0].enabled, true);
    d.HostSyncs[0].Update();
    struct Case
    {
        double tempo;
        // Index into the sync lengths, where 0 is "64" and 9 is "1 / 8". count below multiplies
        // that length.
        int length;
        int count;
        int expected;
    };
    Case const cases[] = {
        {0.0, 9, 1, 4800},                // no finite length: "Delay"
        {-5.0, 9, 1, 4800},               // negative
        {std::nan(""), 9, 1, 4800},       // not a number
        {60.0, 0, 1, 480000},             // "64" at 60 BPM: 128 s, limited to 10 s
        {1.0, 0, 64, 480000},             // the longest settings: limited, not overflowed
        {120.0, 9, 1, 12000},             // the ordinary case
    };
    for (Case const& c : cases)
    {
        *d.HostSyncs[0].length.value.value = c.length;
        *d.HostSyncs[0].count.value.value = c.count;
        // Needed for each case, since the index and the count were written straight into the
        // values with no change notification.
        d.HostSyncs[0].Update();
        NMIDIState state;
        state.tempo = c.tempo;
        // The 0.1 passed here is the delay in seconds used when the tempo yields no length: 4800
        // samples. The upper bound is Delay's maximum of 10 s, which is 480000 samples at 48 kHz.
        EXPECT_EQ(d.TapDelaySamples(0, 0.1, state), c.expected) << c.tempo;
    }
}

// Synced at a tempo that gives no length: the block path runs at Delay, the first echo lands
// on Delay's sample, and "Set delay by sync" leaves Delay as it is (not rounded to the lines).
TEST(NDelayModule, NoTempoKeepsDelay)
{
    double const delay = 0.0100001; // 480.0048 samples at 48 kHz
    // An infinite tempo would make the synced length zero, and NaN fails every ordered comparison,
    // so neither would be caught by a plain test for a tempo of zero or below.
    for (double tempo : {0.0, -120.0, std::nan(""), std::numeric_limits<double>::infinity()})
    {
        SCOPED_TRACE(tempo);
        Direct m(2, 48000.0);
        NDelayPlugin& d = *m.d;
        SetValue(d.Taps[0].Delay, delay);
        SetSwitch(d.HostSyncs[0].enabled, true);
        d.HostSyncs[0].Update();
        m.midi.tempo = tempo;
        Planar const out = m.Render(Impulse(2, 1024), {64});
        EXPECT_EQ(d.Voice.Lines[0][0].Count, 480);
        // Compared with exact zero: with a silent input after the impulse, nothing may come out
        // before the first echo. The loop begins at 1 because the dry impulse sits at 0.
        for (int i = 1; i < 480; ++i)
            ASSERT_EQ(out[0][size_t(i)], 0.0f) << i;
        EXPECT_FLOAT_EQ(out[0][480], 1.0f) << "2 x Gain^2 at 480";
        SetSwitch(d.Taps[0].SetDelayBySync, true);
        NOnNotifyParams params(&d.Taps[0].SetDelayBySync, 0);
        d.OnSetDelay0(params);
        // This value tells a delay left alone from one rebuilt from the line: 480 / 48000 would
        // give 0.01, not 0.0100001. Hence the exact comparison.
        EXPECT_EQ(d.Taps[0].Delay.GetProcessing(), delay);
        EXPECT_EQ(d.Taps[0].Delay.GetEdited(), delay);
        // Renders once more with the switch on. Echoes left over from the first 1024 samples would
        // fall at 416 and 896 here, so they could not disturb the sample compared.
        Planar const again = m.Render(Impulse(2, 1024), {64});
        EXPECT_EQ(again[0][480], out[0][480]) << "the echo stays at 480";
    }
}

// The shared module checks, also comparing every parameter after the state round trip.
TEST(NDelayModule, ModuleChecks)
{
    // The same options serve all three calls. The script is still empty for the first two, so both
    // modules are checked at their defaults, and only the last call runs with the changed
    // settings.
    ModuleCheckOptions o;
    o.compareParameters = true;
    ExpectModuleChecks("Delay", o);
    ExpectModuleChecks("DelayMB", o);
    // Covers paths the defaults leave idle: a shuffled ping-pong tap with an offset, saturation,
    // the filter in the feedback loop, and a second tap with the Modern algorithm fed by the
    // first. The keys ending in 1 belong to that second tap.
    o.script = "0 text feedback 90 %\n0 text mode PingPong\n0 text panorama 50 %\n0 text Shuffle 60 %\n"
               "0 text LeftOffset 3 ms\n0 text Saturation 40 %\n0 text FilterMode Feedback filter\n"
               "0 text MinFrequency 200 Hz\n0 text MaxFrequency 10000 Hz\n0 text tap1 On\n0 text Algorithm1 Modern\n"
               "0 text delay1 37 ms\n0 text DelayMode Serial\n";
    ExpectModuleChecks("Delay", o);
}

// Host-automated Delay changes: the lines grow off the audio thread, the audio thread never
// allocates, and the delay reaches its full length once the storage is there.
TEST(NDelayModule, DelayChangesGrowLinesOffTheAudioThread)
{
    ModuleHost m("Delay");
    // Brings the module up with its default 0.1 s lines first, so the later change meets a running
    // module whose storage is too small for it.
    m.Render(StereoNoise(48000.0, 2048), "", {512});
    int const index = m.host.ResolveParameter("delay");
    ASSERT_GE(index, 0);
    NDelayPlugin& d = *static_cast<NDelayPlugin*>(m.plugin);
    // All buffers are created before the allocation scope opens, so their own allocations are not
    // counted against the audio thread.
    std::vector<float> l(512, 0.0f), r(512, 0.0f), oL(512), oR(512);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {oL.data(), oR.data()};
    int64_t allocations = 0;
    {
        zntest::AllocationScope scope;
        // 2 s: 10 · r^4 = 2.
        m.plugin->ProcessHostAutomationRequest(0, index, std::pow(0.2, 0.25));
        for (int b = 0; b < 4; ++b)
            m.host.ProcessAudio(ins, outs, 512);
        // Copied out before the scope closes, and the check waits until after it, so nothing the
        // test framework does can add to the count.
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_LT(d.Voice.Lines[0][0].Count, 96000) << "kept the longest delay the storage allows";
    // Here the queued events do the growing; GrowthRequestNeverWaitsForTheEventLock uses the
    // heartbeat alone. Until one of the two has run, further blocks would stay at the shorter
    // delay.
    NEventProcessor::Global.ExecuteEvents();
    for (int b = 0; b < 400; ++b)
        m.host.ProcessAudio(ins, outs, 512);
    // Computed from the parameter and not written as 96000, because the trip through the host
    // ratio may leave Delay slightly off 2 s, and truncating then loses a sample. The next line
    // still makes sure that it is close to 96000.
    EXPECT_EQ(d.Voice.Lines[0][0].Count, int(std::trunc(d.Taps[0].Delay.GetProcessing() * 48000.0)));
    EXPECT_GT(d.Voice.Lines[0][0].Count, 95990);
}

// A block that runs out of storage only raises a flag: with the event lock held by another
// thread it still completes, and the module's heartbeat grows the line to the full length.
TEST(NDelayModule, GrowthRequestNeverWaitsForTheEventLock)
{
    ModuleHost m("Delay");
    m.Render(StereoNoise(48000.0, 2048), "", {512});
    int const index = m.host.ResolveParameter("delay");
    ASSERT_GE(index, 0);
    NDelayPlugin& d = *static_cast<NDelayPlugin*>(m.plugin);
    std::vector<float> l(512, 0.0f), r(512, 0.0f), oL(512), oR(512);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {oL.data(), oR.data()};
    // 2 s: 10 · r^4 = 2.
    m.plugin->ProcessHostAutomationRequest(0, index, std::pow(0.2, 0.25));

    // The event lock is real only once the globals are up.
    GlobalsUp globals;
    // Taken after the globals are up and before the blocks run. A block that tried to enter the
    // event lock would have to wait for this holder.
    zntest::EventLockHolder eventLock;
    int64_t allocations = 0;
    {
        zntest::AllocationScope scope;
        for (int b = 0; b < 4; ++b)
            m.host.ProcessAudio(ins, outs, 512);
        allocations = scope.Count();
    }
    // Released before any check and before the heartbeat, so only the four blocks above ran
    // against the held lock. The result says whether they had finished while it was still held.
    bool const finishedWhileHeld = eventLock.Release();
    EXPECT_TRUE(finishedWhileHeld) << "a block waited for the event lock";
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(d.GrowthRequested());
    EXPECT_LT(d.Voice.Lines[0][0].Count, 96000) << "kept the longest delay the storage allows";

    // The heartbeat alone (no queued events run) grows the line; the blocks then reach 2 s.
    m.plugin->ProcessUpdate();
    // The flag is cleared by the heartbeat itself. If it stayed up, a later request could not be
    // told from this one.
    EXPECT_FALSE(d.GrowthRequested());
    {
        zntest::AllocationScope scope;
        // 400 blocks of 512 are 204800 samples, a little over 4 s, which gives the line time to
        // glide from its old length to 2 s.
        for (int b = 0; b < 400; ++b)
            m.host.ProcessAudio(ins, outs, 512);
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_EQ(d.Voice.Lines[0][0].Count, int(std::trunc(d.Taps[0].Delay.GetProcessing() * 48000.0)));
    EXPECT_GT(d.Voice.Lines[0][0].Count, 95990);
    NEventProcessor::Global.ExecuteEvents();
}

// A tap's offset lines hold what its offsets give now: nothing at 0, the ring of the longer
// line's length otherwise, grown at the edit itself (before the next block).
TEST(NDelayModule, OffsetLinesFollowTheirSettings)
{
    struct Case
    {
        char const* script;
        // Rings are larger than the offsets they serve: 240 samples take 256, 384 take 512 and
        // 4800 take 8192. A negative left offset delays the right channel instead, so -5 ms left
        // and 3 ms right add up to 8 ms, 384 samples, on the right and nothing on the left.
        int leftBytes, rightBytes; // the ring each offset line holds, in bytes
    };
    Case const cases[] = {
        {"", 0, 0},
        {"0 text LeftOffset 5 ms\n", 256 * 4, 0},                         // 240 samples
        {"0 text LeftOffset -5 ms\n0 text RightOffset 3 ms\n", 0, 512 * 4}, // right 384
        {"0 text RightOffset 100 ms\n", 0, 8192 * 4},                     // 4800
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.script);
        ModuleHost m("Delay");
        m.Render(StereoNoise(48000.0, 2048), c.script, {512});
        NDelayPlugin& d = *static_cast<NDelayPlugin*>(m.plugin);
        // Capacity counts samples, so it is multiplied by the size of a float to match the bytes
        // in the table.
        EXPECT_EQ(d.Voice.OffsetLines[0][0].Capacity * int(sizeof(float)), c.leftBytes);
        EXPECT_EQ(d.Voice.OffsetLines[0][1].Capacity * int(sizeof(float)), c.rightBytes);
        EXPECT_EQ(d.Voice.OffsetLines[1][0].Capacity, 0) << "the second tap's offsets are 0";
        EXPECT_FALSE(d.GrowthRequested());
    }
}

// An offset edited on the main thread grows its line at once, keeping what the line holds; the
// next block glides to the new length without allocating.
TEST(NDelayModule, OffsetEditGrowsKeepingSamples)
{
    ModuleHost m("Delay");
    m.Render(StereoNoise(48000.0, 4096), "0 text LeftOffset 3 ms\n", {512});
    NDelayPlugin& d = *static_cast<NDelayPlugin*>(m.plugin);
    NDelayMod<float>& line = d.Voice.OffsetLines[0][0];
    ASSERT_EQ(line.Count, 144);
    // A copy of the entire ring, taken before the edit because growing may replace the buffer. The
    // line object itself stays the same, so the reference above remains usable, but its Buffer has
    // to be read again afterwards.
    std::vector<float> const held(line.Buffer, line.Buffer + line.Size);
    NParameter& offset = d.Taps[0].LeftOffset;
    offset.SetParameterEdited(offset.ParseParameterValueText(NStringT<60>("20 ms")));
    // The notification is what makes the line grow, so the edited value must already be in place
    // when it is sent.
    offset.NotifyChanged(1, 0, 1);
    EXPECT_GE(line.Capacity, 1024) << "grown at the edit";
    // Each old sample must still be at its old index, with the added room behind them. Only the
    // old length is compared.
    EXPECT_EQ(std::vector<float>(line.Buffer, line.Buffer + held.size()), held);
    std::vector<float> l(512, 0.1f), r(512, 0.1f), oL(512), oR(512);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {oL.data(), oR.data()};
    zntest::AllocationScope scope;
    m.host.ProcessAudio(ins, outs, 512);
    EXPECT_EQ(scope.Count(), 0);
    // 20 ms are 960 samples, reached within one block because the storage was already there when
    // it started.
    EXPECT_EQ(line.Count, 960);
    EXPECT_FALSE(d.GrowthRequested());
    NEventProcessor::Global.ExecuteEvents();
}

// Inside a grid an edit of a cell's offset grows the cell's line at the edit too.
TEST(NDelayModule, GridCellOffsetEditGrowsAtTheEdit)
{
    GridDelay cell;
    ASSERT_NO_FATAL_FAILURE(cell.Start());
    NDelayPlugin* const d = cell.d;
    EXPECT_EQ(d->Voice.OffsetLines[0][1].Capacity, 0);
    auto& offset = d->Taps[0].RightOffset;
    offset.SetParameterEdited(offset.ParseParameterValueText(NStringT<60>("10 ms")));
    offset.NotifyChanged(1, 0, 1);
    // 10 ms are 480 samples, which fit a ring of 512. The check stands before any block has run,
    // so the growth can only come from the edit.
    EXPECT_EQ(d->Voice.OffsetLines[0][1].Capacity, 512);
    // The grid hands the edited value to the block as an automation point: here directly.
    SetValue(offset, 0.01);
    zntest::AllocationScope scope;
    // Tells the module about the new value before the block, in place of the grid. The offsets are
    // among the parameters that notify their owner, as ParameterTable checks.
    d->AnyChangeNotify();
    d->ProcessBasicPlugin(cell.ins, cell.outs, 512);
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_EQ(d->Voice.OffsetLines[0][1].Count, 480);
    EXPECT_FALSE(d->GrowthRequested());
    NEventProcessor::Global.ExecuteEvents();
}

// An offset the host automates on the audio thread beyond what the line holds: the block keeps
// the line as its storage allows and only asks; the heartbeat grows it and the next block takes
// the full length, neither block allocating.
TEST(NDelayModule, AutomatedOffsetIsClampedUntilTheHeartbeat)
{
    ModuleHost m("Delay");
    m.Render(StereoNoise(48000.0, 2048), "", {512});
    int const index = m.host.ResolveParameter("LeftOffset");
    ASSERT_GE(index, 0);
    NDelayPlugin& d = *static_cast<NDelayPlugin*>(m.plugin);
    NDelayMod<float>& line = d.Voice.OffsetLines[0][0];
    // The starting point the test depends on: with an offset of 0 the line has no storage at all,
    // so the automated value cannot be met even in part.
    ASSERT_EQ(line.Capacity, 0);
    std::vector<float> l(512, 0.0f), r(512, 0.0f), oL(512), oR(512);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {oL.data(), oR.data()};
    {
        zntest::AllocationScope scope;
        // The offset runs linearly from -0.1 to 0.1 s, so ratio 0.75 is -0.1 + 0.75 · 0.2 = 0.05
        // s, or 2400 samples at 48 kHz.
        m.plugin->ProcessHostAutomationRequest(0, index, 0.75); // 50 ms
        for (int b = 0; b < 2; ++b)
            m.host.ProcessAudio(ins, outs, 512);
        EXPECT_EQ(scope.Count(), 0);
    }
    EXPECT_EQ(line.Count, 0) << "no storage yet: the tap runs without the offset";
    EXPECT_TRUE(d.GrowthRequested());
    m.plugin->ProcessUpdate();
    EXPECT_FALSE(d.GrowthRequested());
    {
        zntest::AllocationScope scope;
        m.host.ProcessAudio(ins, outs, 512);
        EXPECT_EQ(scope.Count(), 0);
    }
    // Offsets are rounded to the nearest sample, while Delay is truncated. A value a hair under
    // 0.05 s therefore still gives 2400 here, where truncating would give 2399.
    EXPECT_EQ(line.Count, int(std::nearbyint(d.Taps[0].LeftOffset.GetProcessing() * 48000.0)));
    EXPECT_EQ(line.Count, 2400);
    NEventProcessor::Global.ExecuteEvents();
}

// A tap that is off holds no lines; switched on at an edit its lines grow before the next block,
// switched on by the host in a block it stays silent until the heartbeat grows them.
TEST(NDelayModule, TapLinesFollowTheTapSwitch)
{
    std::vector<float> l(512, 0.0f), r(512, 0.0f), oL(512), oR(512);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {oL.data(), oR.data()};
    {
        ModuleHost m("Delay");
        m.Render(StereoNoise(48000.0, 2048), "", {512});
        NDelayPlugin& d = *static_cast<NDelayPlugin*>(m.plugin);
        // The default delay is 4800 samples, held in a ring of 8192 floats.
        EXPECT_EQ(d.Voice.Lines[0][0].Capacity * int(sizeof(float)), 8192 * 4) << "100 ms";
        EXPECT_EQ(d.Voice.Lines[1][0].Capacity, 0);
        EXPECT_EQ(d.Voice.Lines[1][1].Capacity, 0);
        auto& panel = d.Taps[1].Panel;
        panel.SetParameterEdited(1.0);
        // This takes the path of an edit, so the lines must be there before the next block. The
        // second half of the test switches the same tap through host automation, where the growth
        // has to wait.
        panel.NotifyChanged(1, 0, 1);
        EXPECT_EQ(d.Voice.Lines[1][0].Capacity, 8192) << "grown at the edit";
        zntest::AllocationScope scope;
        m.host.ProcessAudio(ins, outs, 512);
        EXPECT_EQ(scope.Count(), 0);
        EXPECT_EQ(d.Voice.Lines[1][0].Count, 4800);
        NEventProcessor::Global.ExecuteEvents();
    }
    // A fresh module, since the one above already has its second tap's lines. That one is gone at
    // this point, and only the buffers are shared.
    ModuleHost m("Delay");
    m.Render(StereoNoise(48000.0, 2048), "", {512});
    NDelayPlugin& d = *static_cast<NDelayPlugin*>(m.plugin);
    int const index = m.host.ResolveParameter("tap1");
    ASSERT_GE(index, 0);
    m.plugin->ProcessHostAutomationRequest(0, index, 1.0);
    {
        zntest::AllocationScope scope;
        for (int b = 0; b < 2; ++b)
            m.host.ProcessAudio(ins, outs, 512);
        EXPECT_EQ(scope.Count(), 0);
    }
    // The switch itself takes effect at once. The tap counts as active while its line still has no
    // samples, so a kernel must be able to meet an active tap with a count of 0.
    EXPECT_TRUE(d.Voice.TapActive[1]);
    EXPECT_EQ(d.Voice.Lines[1][0].Count, 0) << "no storage yet: the tap waits";
    EXPECT_TRUE(d.GrowthRequested());
    m.plugin->ProcessUpdate();
    {
        zntest::AllocationScope scope;
        m.host.ProcessAudio(ins, outs, 512);
        EXPECT_EQ(scope.Count(), 0);
    }
    // One block after the heartbeat is enough: the line goes from nothing to the full 4800
    // samples, and the request is not raised again.
    EXPECT_EQ(d.Voice.Lines[1][0].Count, 4800);
    EXPECT_FALSE(d.GrowthRequested());
    NEventProcessor::Global.ExecuteEvents();
}

// Inside a grid the grid's heartbeat reaches the cell's Delay and grows what its block asked for.
TEST(NDelayModule, GridHeartbeatGrowsACellsLines)
{
    GridDelay cell;
    ASSERT_NO_FATAL_FAILURE(cell.Start());
    NDelayPlugin* const d = cell.d;
    ASSERT_DOUBLE_EQ(d->Rate(), 48000.0);
    // Sets the value without an edit notification. An edit would grow the line at once, and there
    // would be no request for the heartbeat to serve.
    SetValue(d->Taps[0].Delay, 2.0);
    d->ProcessBasicPlugin(cell.ins, cell.outs, 512);
    ASSERT_TRUE(d->GrowthRequested());
    EXPECT_LT(d->Voice.Lines[0][0].Count, 96000);
    cell.grid->ProcessUpdate();
    EXPECT_FALSE(d->GrowthRequested());
    EXPECT_GE(d->Voice.Lines[0][0].Capacity, 96000);
    d->ProcessBasicPlugin(cell.ins, cell.outs, 512);
    // A second block at the same setting must find enough room. A flag raised again would mean
    // that the heartbeat grew the line by too little.
    EXPECT_FALSE(d->GrowthRequested());
}

// "DelayMB": six Delay bands, "Wet" and "Dry", no oversampling parameters, its own four
// modulators and 64 macro controls.
TEST(NDelayMBModule, Structure)
{
    NPluginCreateParams params;
    // The factory returns a reference to a new object, so the owner takes its address and deletes
    // it at the end of the test.
    std::unique_ptr<NAudioPlugin> owner(&NDelayMBPluginInterface_Create(params));
    auto& mb = static_cast<NDelayMBPlugin&>(*owner);
    mb.InitializePlugin();
    ASSERT_EQ(mb.GetBandPluginCount(), 6);
    for (int b = 0; b < 6; ++b)
    {
        auto* band = dynamic_cast<NDelayPluginBasic*>(&mb.GetBand(b));
        ASSERT_NE(band, nullptr);
        // The bands are the reduced form of the module and the multiband plug-in itself is not,
        // which is checked further down. That is also why a band has no modulators of its own.
        EXPECT_TRUE(band->IsBasic());
        EXPECT_TRUE(band->Taps[0].Panel.GetState());
        EXPECT_FALSE(band->Taps[1].Panel.GetState());
        EXPECT_DOUBLE_EQ(band->Dry.GetProcessing(), 1.0);
    }
    EXPECT_EQ(Utf8(mb.dryWet.name), "Wet");
    EXPECT_EQ(Utf8(mb.dry.id), "DryWet2");
    EXPECT_DOUBLE_EQ(mb.dry.GetProcessing(), 1.0);
    EXPECT_EQ(mb.modulatorCount, 4);
    EXPECT_EQ(mb.multiParameterCount, 64);
    // What the core's feature finalisation creates for the module (not for its basic bands).
    EXPECT_EQ(mb.GetModulatorCount(), 4);
    EXPECT_EQ(mb.multiParameters.GetCount(), 64);
    EXPECT_EQ(mb.GetBand(0).GetModulatorCount(), 0);
    EXPECT_EQ(mb.outputGain.version, 1);
    EXPECT_EQ(mb.outputGainGroup, 1);
    EXPECT_FALSE(mb.oversamplingParameters);
    EXPECT_FALSE(mb.IsBasic());
    for (int i = 0; i < mb.GetRegisteredCount(); ++i)
        EXPECT_NE(mb.GetParameter(i), static_cast<NParameter*>(&mb.oversamplingParameter));

    // Inside a grid: "Dry" starts at 0.
    std::unique_ptr<NAudioPlugin> inner(&NDelayMBPluginInterface_Create(params));
    // Must be set before InitializePlugin, because the start value of "Dry" depends on it: 1 when
    // the module stands alone, as checked above, and 0 with this flag.
    inner->markFlags |= NPluginMarkFlags::SubPlugin;
    inner->InitializePlugin();
    EXPECT_DOUBLE_EQ(static_cast<NDelayMBPlugin&>(*inner).dry.GetProcessing(), 0.0);
}

// One band inside a grid equals a plain Delay.
TEST(NDelayMBModule, OneBandEqualsDelay)
{
    NPluginCreateParams params;
    std::unique_ptr<NAudioPlugin> owner(&NDelayMBPluginInterface_Create(params));
    auto& mb = static_cast<NDelayMBPlugin&>(*owner);
    // Marks it as living in a grid, so its separate "Dry" starts at 0. Left at 1, the input would
    // be added to the output of the band, which already has its own dry signal, and the comparison
    // would fail.
    mb.markFlags |= NPluginMarkFlags::SubPlugin;
    mb.InitializePlugin();
    // No host sets these fields here, so the test does. They must be in place before Setup, which
    // prepares the module from them.
    mb.sampleRate = 48000.0;
    mb.hostMaxBlockSize = 512;
    mb.channelCount = 2;
    mb.channelStride = 2;
    mb.maxChannels = 2;
    mb.sleepOnSilence = false;
    mb.bandCount = 1;
    mb.Setup();
    Direct plain(2, 48000.0, 512);
    // 12000 samples reach past the first two echoes, at 4800 and 9600, so the feedback path is
    // compared as well as the dry signal.
    NTestHostAudio const noise = StereoNoise(48000.0, 12000);
    Planar in = {noise.channels[0], noise.channels[1]};
    Planar const want = plain.Render(in, {256});
    Planar got(2, std::vector<float>(in[0].size(), 0.0f));
    NMIDIState midi;
    for (size_t done = 0; done < in[0].size(); done += 256)
    {
        float* ip[2] = {in[0].data() + done, in[1].data() + done};
        float* op[2] = {got[0].data() + done, got[1].data() + done};
        // The last block is shorter: 46 blocks of 256 cover 11776 samples and leave 224. Without
        // the minimum it would read and write beyond the buffers.
        mb.Full_Process(ip, op, int(std::min<size_t>(256, in[0].size() - done)), midi);
    }

    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < in[0].size(); ++i)
            ASSERT_NEAR(got[size_t(c)][i], want[size_t(c)][i], 1e-6) << c << " " << i;
}

// The multiband form's heartbeat serves its bands' storage requests.
TEST(NDelayMBModule, HeartbeatGrowsTheBandsLines)
{
    NPluginCreateParams params;
    std::unique_ptr<NAudioPlugin> owner(&NDelayMBPluginInterface_Create(params));
    auto& mb = static_cast<NDelayMBPlugin&>(*owner);
    mb.InitializePlugin();
    mb.sampleRate = 48000.0;
    mb.hostMaxBlockSize = 512;
    mb.channelCount = 2;
    mb.channelStride = 2;
    mb.maxChannels = 2;
    mb.sleepOnSilence = false;
    mb.bandCount = 1;
    mb.Setup();
    auto& band = static_cast<NDelayPlugin&>(mb.GetBand(0));
    // Written directly into the band, with no edit that would grow the line, so the block below
    // has to ask for the storage.
    SetValue(band.Taps[0].Delay, 2.0);
    Planar in(2, std::vector<float>(512, 0.0f)), out(2, std::vector<float>(512, 0.0f));
    float* ip[2] = {in[0].data(), in[1].data()};
    float* op[2] = {out[0].data(), out[1].data()};
    NMIDIState midi;
    mb.Full_Process(ip, op, 512, midi);
    // The request stays with the band that raised it. The multiband heartbeat has to pass through
    // its bands to find and clear it.
    EXPECT_TRUE(band.GrowthRequested());
    EXPECT_LT(band.Voice.Lines[0][0].Count, 96000);
    mb.ProcessUpdate();
    EXPECT_FALSE(band.GrowthRequested());
    for (int b = 0; b < 400; ++b)
        mb.Full_Process(ip, op, 512, midi);
    // Exactly 96000, where the host-automated tests allow a little less: the 2.0 s were set
    // directly and did not go through a host ratio.
    EXPECT_EQ(band.Voice.Lines[0][0].Count, 96000);
}
} // namespace
