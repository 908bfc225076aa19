#include <gtest/gtest.h>

#include <string>

#include "base/xml/NXmlItem.h"
#include "plugin/modulators/NModulators.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/plugin/modulators/NModulatorTestPlugin.h"

namespace
{
using NLFO = NAudioPlugin::NLFO;

class NModulatorsTest : public NPluginTest
{
};
} // namespace

// A plug-in that asks for no modulators holds no component: nothing to set
// up, run, store or target, and its state has no "LFOs" item.
TEST_F(NModulatorsTest, NoneAskedHoldsNone)
{
    NModulatorTestPlugin plugin(1, 0);
    plugin.InitializePlugin();
    plugin.CreateLFOs(0);
    plugin.CreateLFOs(-3);
    EXPECT_EQ(plugin.GetModulators(), nullptr);
    EXPECT_EQ(plugin.GetModulatorCount(), 0);
    plugin.sampleRate = 48000.0;
    plugin.Setup();
    EXPECT_FALSE(plugin.anyLFOProcessing);
    EXPECT_FALSE(plugin.IsModulatorTarget(0));
    EXPECT_FALSE(plugin.UpdateLFOParameterSets());
    NXmlItem saved;
    NTestSave(plugin, saved);
    EXPECT_FALSE(saved.HasSubItem("LFOs"));
    NTestLoad(plugin, saved);
    EXPECT_EQ(plugin.GetModulators(), nullptr) << "a load makes none";
}

// A plug-in that asks for N holds N in index order, each of it, and they
// come back from its state into another plug-in that asked for N.
TEST_F(NModulatorsTest, AskedForNHoldsNAndStoresThem)
{
    for (int n : {1, 3})
    {
        NModulatorTestPlugin plugin(1, n);
        plugin.InitializePlugin();
        ASSERT_NE(plugin.GetModulators(), nullptr) << n;
        ASSERT_EQ(plugin.GetModulatorCount(), n);
        ASSERT_EQ(plugin.LFOs().GetCount(), n);
        for (int i = 0; i < n; ++i)
        {
            NLFO& lfo = *plugin.LFOs()[i];
            EXPECT_EQ(lfo.Index, i) << n;
            EXPECT_EQ(lfo.owner, &plugin) << n;
            lfo.SetMode(i % 4);
            lfo.phase = 0.125 * double(i + 1);
        }
        NXmlItem saved;
        NTestSave(plugin, saved);
        ASSERT_TRUE(saved.HasSubItem("LFOs")) << n;
        NXmlItem* list = saved.GetSubItem();
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(list->HasSubItem(NStringT<60>(("LFO" + std::to_string(i)).c_str()))) << n << " " << i;

        NModulatorTestPlugin other(1, n);
        other.InitializePlugin();
        NTestLoad(other, saved);
        ASSERT_EQ(other.GetModulatorCount(), n);
        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ(other.LFOs()[i]->Mode, i % 4) << n << " " << i;
            EXPECT_DOUBLE_EQ(other.LFOs()[i]->phase, 0.125 * double(i + 1)) << n << " " << i;
        }
    }
}

// More modulators asked for later join the same list after the first ones;
// a target of any of them is a modulator target of the plug-in.
TEST_F(NModulatorsTest, LaterModulatorsJoinTheListAndTheirTargetsCount)
{
    NModulatorTestPlugin plugin(1, 1);
    plugin.InitializePlugin();
    NPluginModulators* first = plugin.GetModulators();
    plugin.CreateLFOs(2);
    EXPECT_EQ(plugin.GetModulators(), first) << "one component";
    ASSERT_EQ(plugin.GetModulatorCount(), 3);
    EXPECT_EQ(plugin.LFOs()[2]->Index, 2);
    int const index = plugin.GetParameterIndex(*plugin.targets[1]);
    ASSERT_GE(index, 0);
    EXPECT_FALSE(plugin.IsModulatorTarget(index));
    plugin.AddTarget(*plugin.LFOs()[2], 2);
    EXPECT_TRUE(plugin.IsModulatorTarget(index));
    EXPECT_FALSE(plugin.anyLFOProcessing) << "off";
    plugin.LFOs()[2]->Enabled.SetParameterEdited(1.0);
    plugin.UpdateAnyLFOProcessing();
    EXPECT_TRUE(plugin.anyLFOProcessing);
}
