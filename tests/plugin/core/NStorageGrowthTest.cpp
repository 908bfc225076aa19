/*
 * Checks the low and high bounds that NStorageGrowth::Driven reports for a parameter written by
 * macro controls, and that it returns false for a parameter nothing drives. The first test builds
 * a fresh plug-in per table row, so the targets of one row cannot widen the bounds of the next.
 * The second adds targets one after another to the fixture's plug-in and watches the bounds
 * combine.
 */
#include <gtest/gtest.h>

#include "plugin/core/NStorageGrowth.h"
#include "tests/plugin/core/NMacroTestPlugin.h"
#include "tests/plugin/core/NPluginTestSupport.h"

// The span of a parameter the macro controls of a plug-in can write within a block, which
// storage that follows the parameter reserves for.

namespace
{
class NStorageGrowthDrivenTest : public NPluginTest
{
protected:
    void SetUp() override
    {
        // The base SetUp comes first, so that the plug-in is initialised with the event lock live;
        // the sample rate is assigned before Setup runs.
        NPluginTest::SetUp();
        plugin.InitializePlugin();
        plugin.sampleRate = 48000.0;
        plugin.Setup();
    }
    NMultiParameter& Mp(int i) { return *plugin.multiParameters[i]; }
    NMacroTestPlugin plugin;
};

TEST_F(NStorageGrowthDrivenTest, TheSpanOfWhatTheControlsWrite)
{
    // In the Around row r is the full width centred on a: 0.5 - 0.4/2 = 0.3 and 0.5 + 0.4/2 = 0.7.
    // In the Up row it is added on one side: 0.3 + 0.5 = 0.8. A shape or an expression can yield
    // any value, so the whole range from 0 to 1 is expected.
    struct Case
    {
        char const* name;
        int mode;
        double a, b, r;
        bool shape, expression, banks;
        double low, high;
    } const cases[] = {
        {"from a to b", NRangeMode::MinToMax, 0.2, 0.6, 1.0, false, false, false, 0.2, 0.6},
        {"around a", NRangeMode::Around, 0.5, 0.0, 0.4, false, false, false, 0.3, 0.7},
        {"up from a", NRangeMode::Up, 0.3, 0.0, 0.5, false, false, false, 0.3, 0.8},
        {"a shape decides", NRangeMode::MinToMax, 0.2, 0.6, 1.0, true, false, false, 0.0, 1.0},
        {"an expression decides", NRangeMode::MinToMax, 0.2, 0.6, 1.0, false, true, false, 0.0, 1.0},
        {"bank values", NRangeMode::MinToMax, 0.2, 0.6, 1.0, false, false, true, 0.1, 0.9},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NMacroTestPlugin p;
        p.InitializePlugin();
        NMultiParameter& mp = *p.multiParameters[0];
        NMultiParameterItem& item = p.AddTarget(mp, 2, c.mode, c.a, c.b, c.r);
        item.ShapeEnabled = c.shape;
        item.ParameterExpressionEnabled = c.expression;
        if (c.banks)
        {
            mp.Mode = NMultiParameterMode::kBanks;
            // The extremes sit in the middle of the list, so 0.1 and 0.9 come out only if every
            // bank value is looked at; a and b no longer count.
            double const banks[] = {0.5, 0.1, 0.9, 0.3, 0.5};
            std::copy(std::begin(banks), std::end(banks), item.BankValues.Data());
        }
        // Starting outside the range from 0 to 1 makes an output that was never written fail the
        // comparison.
        double low = -1.0, high = -1.0;
        ASSERT_TRUE(NStorageGrowth::Driven(p, p.targets[2], low, high));
        EXPECT_NEAR(low, c.low, 1e-12);
        EXPECT_NEAR(high, c.high, 1e-12);
        EXPECT_FALSE(NStorageGrowth::Driven(p, p.targets[1])) << "another target";
    }
}

TEST_F(NStorageGrowthDrivenTest, ControlsAddUpAndADisabledTargetDrivesNothing)
{
    double low = 0.0, high = 0.0;
    EXPECT_FALSE(NStorageGrowth::Driven(plugin, plugin.targets[0], low, high));
    // This disabled target spans 0 to 1. If it were counted, the bounds at the end would be 0 and
    // 1 instead of 0.4 and 0.7.
    NMultiParameterItem& off = plugin.AddTarget(Mp(0), 0, NRangeMode::MinToMax, 0.0, 1.0);
    off.ParameterEnabled = false;
    EXPECT_FALSE(NStorageGrowth::Driven(plugin, plugin.targets[0], low, high));
    plugin.AddTarget(Mp(1), 0, NRangeMode::MinToMax, 0.4, 0.5);
    // Here a lies above b, so the high bound of 0.7 comes from a. Joined with 0.4 to 0.5 from the
    // other control, the result runs from 0.4 to 0.7, gap included.
    plugin.AddTarget(Mp(2), 0, NRangeMode::MinToMax, 0.7, 0.6);
    ASSERT_TRUE(NStorageGrowth::Driven(plugin, plugin.targets[0], low, high));
    EXPECT_NEAR(low, 0.4, 1e-12);
    EXPECT_NEAR(high, 0.7, 1e-12);
}
} // namespace
