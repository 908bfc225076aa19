#include <cmath>
#include <functional>
#include <limits>

#include "tests/plugin/core/NPluginTestSupport.h"

namespace
{
class NParamLockTest : public NPluginTest
{
};

using Lock = NAudioPlugin::NParamLock;
using Item = NAudioPlugin::NParamLockParameter;

Item& AddItem(NAudioPlugin& plugin, int index, double minimum = 0.0, double maximum = 1.0)
{
    auto* item = new Item(&plugin);
    item->parameterIndex = index;
    item->rangeMinimum = minimum;
    item->rangeMaximum = maximum;
    plugin.paramLock->items.Add(item);
    return *item;
}

// A state that moves Mix to 80 and Count to 12.
NXmlItem LoadedState()
{
    NXmlItem doc;
    NTestSetAttribute(doc, "#", NVariant(int8_t(1)));
    NTestSetAttribute(doc, "#Mix", NVariant(80.0));
    NTestSetAttribute(doc, "#Count", NVariant(int32_t(12)));
    return doc;
}

TEST_F(NParamLockTest, LockedValuesSurviveAStateLoad)
{
    struct Case
    {
        char const* name;
        bool enabled;
        double minimum;
        double maximum;
        bool itemEnabled;
        double expectedMix;
    };
    double const nan = std::numeric_limits<double>::quiet_NaN();
    Case const cases[] = {
        {"held", true, 0.0, 1.0, true, 10.0},
        {"held within its range", true, 0.2, 0.4, true, 20.0},
        {"NaN bounds are ignored", true, nan, nan, true, 10.0},
        {"lock disabled", false, 0.0, 1.0, true, 80.0},
        {"item disabled", true, 0.0, 1.0, false, 80.0},
    };
    for (Case const& c : cases)
    {
        NTestPlugin p;
        p.paramLock = new Lock(&p);
        p.paramLock->enabled = c.enabled;
        AddItem(p, p.GetParameterIndex(p.mix), c.minimum, c.maximum).ParameterEnabled = c.itemEnabled;
        p.mix.SetParameterEdited(0.1);
        p.mix.InitializeByEdited();
        NXmlItem doc = LoadedState();
        NTestLoad(p, doc);
        EXPECT_DOUBLE_EQ(p.mix.GetEdited(), c.expectedMix) << c.name;
        EXPECT_DOUBLE_EQ(p.mix.GetProcessing(), c.expectedMix) << c.name;
        EXPECT_EQ(p.count.GetInt(), 12) << c.name << ": unlocked values load";
        EXPECT_EQ(p.paramLock->nesting, 0) << c.name;
    }
}

TEST_F(NParamLockTest, UnresolvedItemsHoldTheirClampedZeroAndRestoreNothing)
{
    NTestPlugin p;
    p.paramLock = new Lock(&p);
    p.paramLock->enabled = true;
    Item& negative = AddItem(p, -1, 0.3, 1.0);
    Item& beyond = AddItem(p, 1000, -1.0, 1.0);
    p.paramLock->ProcessBefore();
    EXPECT_TRUE(negative.heldValid);
    EXPECT_DOUBLE_EQ(*negative.heldValue, 0.3);
    EXPECT_DOUBLE_EQ(*beyond.heldValue, 0.0);
    p.paramLock->ProcessAfter();
    EXPECT_DOUBLE_EQ(p.mix.GetEdited(), 50.0);
}

TEST_F(NParamLockTest, NestedPairsRestoreOnceAtTheOuterClose)
{
    NTestPlugin p;
    p.paramLock = new Lock(&p);
    p.paramLock->enabled = true;
    AddItem(p, p.GetParameterIndex(p.mix));
    p.paramLock->ProcessBefore();
    p.mix.SetParameterEdited(0.9); // the outer load
    p.paramLock->ProcessBefore();
    p.mix.SetParameterEdited(0.7); // the inner load
    p.paramLock->ProcessAfter();
    EXPECT_DOUBLE_EQ(p.mix.GetEdited(), 70.0) << "the inner close only counts";
    EXPECT_EQ(p.paramLock->nesting, 1);
    p.paramLock->ProcessAfter();
    EXPECT_DOUBLE_EQ(p.mix.GetEdited(), 50.0);
    EXPECT_EQ(p.paramLock->nesting, 0);
}

// A load that switches the lock between the two opening calls of a nested
// pair must neither restore twice nor leave the counter stuck.
TEST_F(NParamLockTest, SwitchingTheLockInsideANestedPairKeepsTheCounterBalanced)
{
    for (bool startEnabled : {true, false})
    {
        NTestPlugin p;
        p.paramLock = new Lock(&p);
        p.paramLock->enabled = startEnabled;
        AddItem(p, p.GetParameterIndex(p.mix));
        p.paramLock->ProcessBefore();
        p.paramLock->enabled = !startEnabled;
        p.mix.SetParameterEdited(0.9);
        p.paramLock->ProcessBefore();
        p.paramLock->ProcessAfter();
        p.paramLock->ProcessAfter();
        EXPECT_EQ(p.paramLock->nesting, 0) << startEnabled;
        EXPECT_DOUBLE_EQ(p.mix.GetEdited(), startEnabled ? 50.0 : 90.0)
            << "the outer opening decided: " << startEnabled;

        // The lock still works afterwards.
        p.paramLock->enabled = true;
        p.mix.SetParameterEdited(0.2);
        p.paramLock->ProcessBefore();
        p.mix.SetParameterEdited(0.6);
        p.paramLock->ProcessAfter();
        EXPECT_DOUBLE_EQ(p.mix.GetEdited(), 20.0) << startEnabled;
    }
}

// A module whose load disturbs its top-level plug-in's parameters.
class NChildPlugin : public NTestPlugin
{
public:
    void Store(NXmlStore& store) override
    {
        NTestPlugin::Store(store);
        if (store.IsLoading() && duringLoad)
            duringLoad();
    }
    std::function<void()> duringLoad;
};

TEST_F(NParamLockTest, LoadingANestedPluginAlsoHoldsTheTopLevelLock)
{
    NTestPlugin top;
    NTestPlugin middle;
    NChildPlugin child;
    NTestSetParent(middle, &top);
    NTestSetParent(child, &middle);
    top.paramLock = new Lock(&top);
    top.paramLock->enabled = true;
    AddItem(top, top.GetParameterIndex(top.mix));
    child.paramLock = new Lock(&child);
    child.paramLock->enabled = true;
    AddItem(child, child.GetParameterIndex(child.count), 0.0, 1.0);
    child.duringLoad = [&] { top.mix.SetParameterEdited(1.0); };
    EXPECT_EQ(child.GetTopLevelPlugin(), &top);

    NXmlItem doc = LoadedState();
    NTestLoad(child, doc);
    EXPECT_DOUBLE_EQ(top.mix.GetEdited(), 50.0) << "the top-level lock restored it";
    EXPECT_EQ(child.count.GetInt(), 4) << "the child's own lock restored it";
    EXPECT_DOUBLE_EQ(child.mix.GetEdited(), 80.0);
    EXPECT_EQ(top.paramLock->nesting, 0);
    EXPECT_EQ(child.paramLock->nesting, 0);
}

TEST_F(NParamLockTest, AFailingLoadStillClosesThePair)
{
    NTestPlugin top;
    NChildPlugin child;
    NTestSetParent(child, &top);
    top.paramLock = new Lock(&top);
    top.paramLock->enabled = true;
    AddItem(top, top.GetParameterIndex(top.mix));
    child.duringLoad = [&] {
        top.mix.SetParameterEdited(1.0);
        throw NException(NStringT<60>(), NStringT<60>("Invalid file contents."), 256);
    };
    NXmlItem doc = LoadedState();
    EXPECT_THROW(NTestLoad(child, doc), NException);
    EXPECT_EQ(top.paramLock->nesting, 0);
    EXPECT_DOUBLE_EQ(top.mix.GetEdited(), 50.0);
}
} // namespace

namespace
{
// The locked parameters are part of the state: a saved list loads back into
// a plug-in without one; while the lock holds values across a load its list
// stays as it is.
TEST_F(NParamLockTest, TheLockedParametersRoundTripThroughTheState)
{
    NTestPlugin p;
    p.paramLock = new Lock(&p);
    p.paramLock->enabled = true;
    auto* item = new Item(&p);
    item->ParameterName = NStringT<60>("Mix");
    item->UpdateParameterAssociation();
    p.paramLock->items.Add(item);
    NXmlItem saved;
    {
        NXmlStore store(&saved, NXmlStore::kStoring);
        p.Store(store);
    }
    ASSERT_TRUE(saved.HasSubItem(NStringT<60>("ParamLock")));
    NTestPlugin q;
    q.paramLock = new Lock(&q);
    {
        NXmlStore store(&saved, 0);
        q.Store(store);
    }
    EXPECT_TRUE(q.paramLock->enabled);
    ASSERT_EQ(q.paramLock->items.GetCount(), 1);
    EXPECT_EQ(q.paramLock->items[0]->parameterIndex, q.GetParameterIndex(q.mix));

    // Held across a load, the lock keeps its own list.
    NTestPlugin r;
    r.paramLock = new Lock(&r);
    r.paramLock->enabled = true;
    {
        NXmlStore store(&saved, 0);
        r.PerformStoreAndUpdate(store, 0, 0);
    }
    EXPECT_EQ(r.paramLock->items.GetCount(), 0);
}
} // namespace
