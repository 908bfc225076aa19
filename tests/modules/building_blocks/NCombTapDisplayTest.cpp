// The comb's and the crossover's display sides reached as a graph editor reaches them, through
// the interfaces below the user interface: the tap points as views of the taps' parameters,
// the view the comb repaints, the stored zoom, and the crossover's bar binding.
#include <cmath>
#include <string>

#include "base/events/NEventProcessor.h"
#include "modules/building_blocks/comb/NCombPlugin.h"
#include "modules/building_blocks/crossover/NCrossoverPlugin.h"
#include "plugin/core/NBandLimitGraphBinding.h"
#include "plugin/core/NCombTapDisplay.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
// Renders one silent stereo block of 512 samples at 44.1 kHz in the constructor, so the tests meet
// a module that has already processed audio once.
struct Host
{
    explicit Host(char const* kind) : m(kind)
    {
        NTestHostAudio a;
        a.rate = 44100.0;
        a.channels.assign(2, std::vector<float>(512, 0.0f));
        m.Render(a, "", {512});
    }
    zntest::ModuleHost m;
};

// Counts repaint requests instead of drawing, so a test can compare the count before and after a
// write.
struct CountingView : NCombTapGraphView
{
    void InvalidateTapGraph() override { ++count; }
    int count = 0;
};

// The cast is unchecked: the host must have been built with "Comb", since any other kind makes
// this undefined behaviour.
NCombPlugin& Comb(Host& host)
{
    return *static_cast<NCombPlugin*>(host.m.plugin);
}
} // namespace

TEST(NCombTapDisplay, TheSourceIsTheModulesPointsZoomAndOptions)
{
    Host host("Comb");
    auto* source = dynamic_cast<NCombTapSource*>(host.m.plugin);
    ASSERT_NE(source, nullptr);
    NCombTapPointList& list = source->GetTapPoints();
    EXPECT_EQ(list.GetCount(), 4);
    // Compares addresses, not values: a list handing out copies of the points would fail here even
    // if their contents matched.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(&list[i], static_cast<NCombTapPoint*>(&Comb(host).pointList.points[i]));
    EXPECT_EQ(&source->GetTapGraphZoom(), &Comb(host).zoom);
    EXPECT_EQ(source->GetTapGraphOptions(), 0xC0u);
    EXPECT_EQ(list.minX, 0.0);
    // The x axis is the base-10 logarithm of the frequency, so it runs from 0 (1 Hz) to about
    // 4.301 (20000 Hz).
    EXPECT_EQ(list.maxX, std::log10(20000.0));
    EXPECT_EQ(list.minY, 0.0);
    EXPECT_EQ(list.maxY, 1.0);
}

// Each write reaches both the processing and the edited value, clamped to the parameter.
TEST(NCombTapDisplay, PointWritesReachTheTapParameters)
{
    struct Case
    {
        char const* name;
        void (*write)(NCombTapPoint&);
        int parameter; // 0 panorama, 1 gain, 2 frequency, 3 feedback
        double expected;
    };
    // Width 0 to 1 maps onto panorama -1 to 1 as 2 * width - 1: 0.75 gives 0.5, and 2.0 would give
    // 3 but stops at 1. The default rows first write another value, so a reset that did nothing
    // would fail.
    Case const cases[] = {
        {"width 0", [](NCombTapPoint& p) { p.SetWidth(0.0); }, 0, -1.0},
        {"width 0.75", [](NCombTapPoint& p) { p.SetWidth(0.75); }, 0, 0.5},
        {"width 2 clamps", [](NCombTapPoint& p) { p.SetWidth(2.0); }, 0, 1.0},
        {"width default", [](NCombTapPoint& p) { p.SetWidth(0.1), p.ResetWidth(); }, 0, 0.0},
        {"height 1.5 clamps", [](NCombTapPoint& p) { p.SetHeight(1.5); }, 1, 1.0},
        {"height 0.25", [](NCombTapPoint& p) { p.SetHeight(0.25); }, 1, 0.25},
        {"height default", [](NCombTapPoint& p) { p.SetHeight(0.2), p.ResetHeight(); }, 1, 1.0},
        {"x 440 Hz", [](NCombTapPoint& p) { p.SetX(std::log10(440.0)); }, 2, std::log10(440.0)},
        {"x below 1 Hz", [](NCombTapPoint& p) { p.SetX(-3.0); }, 2, 0.0},
        {"y 0.3", [](NCombTapPoint& p) { p.SetY(0.3); }, 3, 0.3},
    };
    for (Case const& c : cases)
    {
        // A new host for each case keeps one case's write from showing up in the next.
        Host host("Comb");
        // The reference form of dynamic_cast throws on a mismatch, so no null check follows. The
        // index must match that of the tap below.
        NCombTapPoint& point = dynamic_cast<NCombTapSource&>(*host.m.plugin).GetTapPoints()[2];
        NCombPlugin::NTapParameters& tap = *Comb(host).taps[2];
        c.write(point);
        double edited = 0.0, processing = 0.0;
        switch (c.parameter)
        {
        case 0: edited = tap.panorama.GetEdited(), processing = *tap.panorama.processing; break;
        case 1: edited = tap.gain.GetEdited(), processing = *tap.gain.processing; break;
        case 2: edited = tap.frequency.GetEdited(), processing = *tap.frequency.processing; break;
        default: edited = tap.feedback.GetEdited(), processing = *tap.feedback.processing; break;
        }
        EXPECT_DOUBLE_EQ(edited, c.expected) << c.name;
        EXPECT_DOUBLE_EQ(processing, c.expected) << c.name;
        // Reads the value back through the point in graph units. Only width needs converting:
        // panorama 0.5 reads as 0.75, and the clamped 1.0 reads as 1.0, not the 2.0 that was
        // written.
        EXPECT_DOUBLE_EQ(c.parameter == 0   ? point.GetWidth()
                         : c.parameter == 1 ? point.GetHeight()
                         : c.parameter == 2 ? point.GetX()
                                            : point.GetY(),
                         c.parameter == 0 ? c.expected * 0.5 + 0.5 : c.expected)
            << c.name;
    }
}

TEST(NCombTapDisplay, EnablingAPointSwitchesItsTapAndTheTextsAreTheValueTypes)
{
    Host host("Comb");
    NCombTapPoint& point = Comb(host).pointList[3];
    NCombPlugin::NTapParameters& tap = *Comb(host).taps[3];
    EXPECT_FALSE(point.IsActive());
    point.SetActive(true);
    EXPECT_TRUE(point.IsActive());
    EXPECT_TRUE(tap.group.GetState());
    EXPECT_TRUE(tap.group.changed);
    point.SetActive(false);
    EXPECT_FALSE(tap.group.GetState());
    point.SetWidth(0.25);
    // Compared with the parameter's own text rather than a literal, so a change of number format
    // does not break the test.
    EXPECT_EQ(Utf8(point.GetWidthText()), Utf8(tap.panorama.value.GetText_()));
    point.SetHeight(0.5);
    EXPECT_EQ(Utf8(point.GetHeightText()), Utf8(tap.gain.value.GetText_()));
    // Keeps the comparison above from passing on two empty strings.
    EXPECT_FALSE(Utf8(point.GetHeightText()).empty());
}

// A tap change from elsewhere (here a write of each watched parameter) repaints the view
// that shows the tap graph, and nothing once the view has gone.
TEST(NCombTapDisplay, TapChangesRepaintTheViewWhileOneIsSet)
{
    Host host("Comb");
    NCombTapSource& source = Comb(host);
    // Runs events left over from the setup before the view is attached, so they cannot add to its
    // count.
    NEventProcessor::Global.ExecuteEvents();
    CountingView view;
    source.SetTapGraphView(&view);
    EXPECT_EQ(source.GetTapGraphView(), &view);
    NCombTapPoint& point = source.GetTapPoints()[0];
    point.SetX(2.5);
    NEventProcessor::Global.ExecuteEvents();
    // A lower bound, because one write may cause more than one repaint.
    EXPECT_GE(view.count, 1);
    int const before = view.count;
    point.SetActive(true);
    point.SetHeight(0.4);
    NEventProcessor::Global.ExecuteEvents();
    // Two different parameters were written, so at least two more repaints are due; merging them
    // into one would fail.
    EXPECT_GE(view.count, before + 2);
    // Detaching also matters for lifetime: the view is declared after the host and so destroyed
    // first, and the module must not keep a pointer to it.
    source.SetTapGraphView(nullptr);
    int const after = view.count;
    point.SetY(0.1);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(view.count, after);
}

// The bar of the crossover's band-limit graph: from a constant 0 to the level value's
// processing value, read live through the binding.
TEST(NCombTapDisplay, TheCrossoversBarReadsZeroAndTheLevelValue)
{
    Host host("Cross");
    auto* source = dynamic_cast<NBandLimitGraphSource*>(host.m.plugin);
    ASSERT_NE(source, nullptr);
    // Fetched once and kept by reference, so the later checks show that its pointers follow the
    // value without a new call.
    NBandLimitGraphBinding const& bar = source->GetBandLimitGraphBinding();
    ASSERT_NE(bar.low, nullptr);
    ASSERT_NE(bar.high, nullptr);
    auto& cross = *static_cast<NCrossoverPlugin*>(host.m.plugin);
    EXPECT_EQ(*bar.low, 0.0);
    EXPECT_EQ(*bar.high, *cross.levelValue.processing);
    *cross.levelValue.processing = 0.75;
    // Holds only if the bar points at the processing value itself; a copy taken earlier would
    // still show the old level.
    EXPECT_EQ(*bar.high, 0.75);
    EXPECT_EQ(&bar, &cross.barGraph);
}
