// The rotary module's crossover as an interval source: one limit per crossover (the value of
// "Band limit" i), one interval per band (the value of "Band gain" i) in the window manager's
// colour list, the display repainted when they change, and what a display's edits and
// interval menu do to the parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/styles/NWindows.h"
#include "tests/modules/rotary/NRotaryTestSupport.h"

namespace
{
struct Display : NIntervalDisplay
{
    void Repaint() override { ++repaints; }
    void DetachSource(NIntervalSource& source) override { detached = &source; }
    int repaints = 0;
    NIntervalSource* detached = nullptr;
};

double BandsRatio(int bands)
{
    return double(bands - 1) / 5.0;
}

int Performed(NTestHost& host, std::string const& identifier)
{
    int n = 0;
    for (std::string const& line : host.log)
        if (line.find(" perform " + identifier + " ") != std::string::npos)
            ++n;
    return n;
}
} // namespace

TEST_F(NRotaryTest, BandIntervalsFollowTheBandCount)
{
    NRotaryRig rig;
    NRotaryPlugin& m = *rig.module;
    NIntervalSource& source = m.bandGraph;
    for (int bands : {2, 1, 6, 3})
    {
        SCOPED_TRACE(bands);
        uint32_t const revision = source.GetRevision();
        if (bands != 2)
            rig.Set(m.bandCount, BandsRatio(bands));
        ASSERT_EQ(m.bandCount.GetInt(), bands);
        if (bands != 2)
        {
            EXPECT_NE(source.GetRevision(), revision) << "a rebuild shows in the revision";
        }
        ASSERT_EQ(source.GetLimitCount(), bands - 1);
        ASSERT_EQ(source.GetIntervalCount(), bands);
        for (int i = 0; i < bands - 1; ++i)
            EXPECT_EQ(source.GetLimit(i), m.bandLimits[size_t(i)].GetValue()) << i;
        for (int i = 0; i < bands; ++i)
        {
            EXPECT_EQ(source.GetIntervalValue(i), m.bandGains[size_t(i)].GetValue()) << i;
            NColor const want = NWindows::GetColorList(i, 255, 96);
            NColor const got = source.GetIntervalColor(i);
            EXPECT_EQ(got.r, want.r) << i;
            EXPECT_EQ(got.g, want.g) << i;
            EXPECT_EQ(got.b, want.b) << i;
            EXPECT_EQ(got.a, 255) << i;
        }
        // Outside the lists: nothing.
        EXPECT_EQ(source.GetLimit(bands - 1), nullptr);
        EXPECT_EQ(source.GetLimit(-1), nullptr);
        EXPECT_EQ(source.GetIntervalValue(bands), nullptr);
        EXPECT_EQ(source.GetIntervalColor(bands).a, 0);
    }
}

// The display repaints when the bands are rebuilt, when a band gain or band limit changes on
// the GUI side and after an interval menu.
TEST_F(NRotaryTest, BandIntervalsRepaintTheirDisplay)
{
    NRotaryRig rig;
    NRotaryPlugin& m = *rig.module;
    Display display;
    m.bandGraph.display = &display;
    struct Step
    {
        char const* name;
        NParameter* parameter;
        double ratio;
    };
    Step const steps[] = {
        {"Bands", &m.bandCount, BandsRatio(4)},
        {"Band gain 2", &m.bandGains[1], 0.75},
        {"Band limit 3", &m.bandLimits[2], 0.5},
    };
    for (Step const& s : steps)
    {
        int const before = display.repaints;
        rig.Set(*s.parameter, s.ratio);
        EXPECT_GT(display.repaints, before) << s.name;
    }
    int const before = display.repaints;
    m.bandGraph.OnIntervalMenu(1);
    EXPECT_GT(display.repaints, before) << "interval menu";
    m.bandGraph.display = nullptr;
}

// A display's edit is announced to the host at once; the interval menu resets a band gain to
// 0 dB, edited and processing.
TEST_F(NRotaryTest, BandIntervalEditsReachTheParameters)
{
    NRotaryRig rig;
    NRotaryPlugin& m = *rig.module;
    rig.Set(m.bandCount, BandsRatio(4));
    NIntervalSource& source = m.bandGraph;

    rig.host->log.clear();
    m.parameterChangeFlags.store(0);
    source.GetLimit(1)->SetRatio(0.5);
    source.OnLimitChange(1);
    EXPECT_DOUBLE_EQ(*m.bandLimits[1].value.value, 1.3010299956639813 + 1.5);
    EXPECT_EQ(Performed(*rig.host, "BandLimit2"), 1);
    EXPECT_NE(m.parameterChangeFlags.load() & NRotaryPlugin::kParametersChanged, 0u);

    source.GetIntervalValue(3)->SetRatio(0.75);
    source.OnIntervalValueChange(3);
    EXPECT_DOUBLE_EQ(*m.bandGains[3].value.value, 12.0);
    EXPECT_EQ(Performed(*rig.host, "BandGain4"), 1);

    rig.Set(m.bandGains[2], (6.0 + 24.0) / 48.0);
    ASSERT_NEAR(*m.bandGains[2].processing, 6.0, 1e-9);
    source.OnIntervalMenu(2);
    EXPECT_EQ(*m.bandGains[2].value.value, 0.0);
    EXPECT_EQ(*m.bandGains[2].processing, 0.0);
    EXPECT_DOUBLE_EQ(*m.bandGains[3].value.value, 12.0) << "the other bands keep theirs";

    // Indices the module has no parameter for change nothing.
    rig.host->log.clear();
    for (int index : {-1, 6})
    {
        source.OnIntervalMenu(index);
        source.OnIntervalValueChange(index);
    }
    source.OnLimitChange(5);
    EXPECT_TRUE(rig.host->log.empty());
}

TEST_F(NRotaryTest, BandIntervalsTellTheirDisplayWhenTheModuleGoes)
{
    Display display;
    NIntervalSource* source = nullptr;
    {
        NRotaryRig rig;
        source = &rig.module->bandGraph;
        source->display = &display;
    }
    EXPECT_EQ(display.detached, source);
}
