#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "params/access/NMultiParameter.h"
#include "plugin/modular/NAudioPluginModular.h"
#include "testhost/NTestHost.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NSanitizerBudget.h"
#include "tests/support/NTestData.h"

namespace
{
constexpr int kBlock = 128;
constexpr int kNoiseBlocks = 64;

using Cell = NAudioPluginModular::NModularSubPlugin;

// A chain slot of the product whose switch a host-automatable macro control
// drives alone, and the macro's value that switches it on.
struct MacroSlot
{
    NAudioPluginModular* chain = nullptr;
    Cell* cell = nullptr;
    NMultiParameter* macro = nullptr;
    int hostIndex = -1;
    double on = 1.0;
};

// The product behind the test host's interface, run block by block as a
// host's audio thread runs it: nothing runs on the main thread between
// blocks unless a test says so.
class HostedProduct
{
public:
    HostedProduct()
        : host(NTestHostCreatePlugin("")), left(zntest::Noise(kBlock * kNoiseBlocks, 5)),
          right(zntest::Noise(kBlock * kNoiseBlocks, 6)), outLeft(kBlock), outRight(kBlock)
    {
        host.SetSampleRate(48000.0);
        host.SetChannels(2, 2);
        host.SetMaxBlockSize(kBlock);
        host.Setup(false);
        root = dynamic_cast<NAudioPluginModular*>(host.plugin);
    }

    // One block of the noise; its output stays in outLeft and outRight.
    void Block() noexcept
    {
        size_t const at = size_t(blocks % kNoiseBlocks) * kBlock;
        float* in[16] = {left.data() + at, right.data() + at};
        float* out[16] = {outLeft.data(), outRight.data()};
        host.ProcessAudio(in, out, kBlock);
        ++blocks;
    }

    // Slots switched off now, in the order of their macro controls.
    std::vector<MacroSlot> SwitchedOffSlots()
    {
        std::vector<MacroSlot> found;
        for (int i = 0; i < root->multiParameters.GetCount(); ++i)
        {
            NMultiParameter& mp = *root->multiParameters[i];
            if (mp.items.GetCount() != 1)
                continue;
            NMultiParameterItem& item = *mp.items[0];
            NParameter* const target = item.plugin->GetAccessParameter(item.parameterIndex);
            int const index = root->GetParameterIndex(mp.value);
            if (target == nullptr || index < 0 || index >= root->GetParameterCount())
                continue;
            for (auto* s : root->SubPlugins)
                if (auto* chain = dynamic_cast<NAudioPluginModular*>(s->Plugin))
                    for (auto* t : chain->SubPlugins)
                        if (&t->EnabledParameter == target && !t->EnabledParameter.GetState())
                            found.push_back(MacroSlot{chain, static_cast<Cell*>(t), &mp, index,
                                                      item.TransferMacroControl(1.0, nullptr) >= 0.5 ? 1.0 : 0.0});
        }
        return found;
    }

    static bool Compiled(MacroSlot const& slot)
    {
        auto const& order = slot.chain->Processors;
        return std::any_of(order.begin(), order.end(), [&](auto const* p) { return p->Cell == slot.cell; });
    }

    NTestHost host;
    NAudioPluginModular* root = nullptr;
    std::vector<float> left, right, outLeft, outRight;
    int blocks = 0;
};

// A slot a host-automated macro control switches on in a block runs in the
// next block, with no main-thread call in between, and is heard there.
TEST(NProductSlotSwitchTest, ASlotSwitchedOnByAnAutomatedMacroIsHeardInTheNextBlock)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    HostedProduct product, reference;
    ASSERT_NE(product.root, nullptr);
    std::vector<MacroSlot> slots = product.SwitchedOffSlots();
    auto ready = std::find_if(slots.begin(), slots.end(),
                              [](MacroSlot const& s) { return s.cell->AudioSwitchable && !s.cell->StorageDeferred; });
    ASSERT_NE(ready, slots.end()) << "a switched-off slot whose modules hold their storage";
    MacroSlot const slot = *ready;
    for (int b = 0; b < 20; ++b)
    {
        product.Block();
        reference.Block();
    }
    // The control glides towards the host's value; the switch moves in the
    // block where it crosses.
    product.host.ProcessHostAutomation(0, slot.hostIndex, slot.on);
    for (int b = 0; b < 400 && !slot.cell->EnabledParameter.GetState(); ++b)
    {
        product.Block();
        reference.Block();
    }
    ASSERT_TRUE(slot.cell->EnabledParameter.GetState());
    int64_t const calls = slot.cell->Plugin->basicCalls;
    product.Block();
    reference.Block();
    EXPECT_TRUE(HostedProduct::Compiled(slot));
    EXPECT_GT(slot.cell->Plugin->basicCalls, calls) << "the slot's module runs in the next block";
    EXPECT_NE(product.outLeft, reference.outLeft) << "and is heard there";
}

// Slots switched by automated macro controls in blocks, 200 blocks with no
// main-thread call in between: nothing allocates, and every switch that moved
// in a block stands compiled after the next.
TEST(NProductSlotSwitchTest, SlotsToggledByAutomatedMacrosAllocateNothing)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    HostedProduct product;
    ASSERT_NE(product.root, nullptr);
    std::vector<MacroSlot> const slots = product.SwitchedOffSlots();
    ASSERT_GE(slots.size(), 8u);
    std::vector<double> value(slots.size());
    for (size_t i = 0; i < slots.size(); ++i)
        value[i] = slots[i].on;
    auto toggle = [&](size_t i) {
        product.host.ProcessHostAutomation(0, slots[i].hostIndex, value[i]);
        value[i] = 1.0 - value[i];
    };
    // Once each way first: the host's queues and the event records grow to their size.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (size_t i = 0; i < slots.size(); ++i)
        {
            toggle(i);
            product.Block();
        }
        NEventProcessor::Global.ExecuteEvents();
        product.host.plugin->ProcessUpdate();
    }
    // Every switch that moves in a block is compiled as it stands by the next
    // block, unless its modules still wait for storage (the main thread's).
    std::vector<char> was(slots.size()), moved(slots.size(), 0);
    for (size_t i = 0; i < slots.size(); ++i)
        was[i] = slots[i].cell->EnabledParameter.GetState();
    int64_t allocations = 0;
    int heard = 0;
    for (int block = 0; block < 200; ++block)
    {
        {
            zntest::AllocationScope scope;
            if (block % 4 == 0)
                toggle(size_t(block / 4) % slots.size());
            product.Block();
            allocations += scope.Count();
        }
        for (size_t i = 0; i < slots.size(); ++i)
        {
            Cell const& cell = *slots[i].cell;
            bool const now = cell.EnabledParameter.GetState();
            if (moved[i] != 0 && now == (was[i] != 0) && (!cell.StorageDeferred || !now))
            {
                EXPECT_EQ(HostedProduct::Compiled(slots[i]), now) << block << " " << i;
                ++heard;
            }
            moved[i] = now != (was[i] != 0) ? 1 : 0;
            was[i] = now;
        }
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(heard, 0);
    for (float x : product.outLeft)
        ASSERT_TRUE(std::isfinite(x));
}

// A slot switched on on the main thread is compiled at once, and what follows
// is bit for bit what the rebuild the switch's notification ran gave.
TEST(NProductSlotSwitchTest, ASlotSwitchedOnTheMainThreadPlaysAsTheQueuedRebuildDid)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    HostedProduct product, before;
    std::vector<MacroSlot> const slots = product.SwitchedOffSlots(), beforeSlots = before.SwitchedOffSlots();
    ASSERT_FALSE(slots.empty());
    ASSERT_EQ(slots.size(), beforeSlots.size());
    for (int b = 0; b < 20; ++b)
    {
        product.Block();
        before.Block();
    }
    slots[0].cell->EnabledParameter.SetParameterEdited(1.0);
    EXPECT_TRUE(HostedProduct::Compiled(slots[0])) << "compiled at once";
    // The earlier way: the switch set, then its chain rebuilt as the queued notification did.
    *beforeSlots[0].cell->EnabledParameter.state = true;
    beforeSlots[0].chain->ProcessGridAndUpdate();
    NEventProcessor::Global.ExecuteEvents();
    for (int b = 0; b < 50; ++b)
    {
        product.Block();
        before.Block();
        ASSERT_EQ(product.outLeft, before.outLeft) << b;
        ASSERT_EQ(product.outRight, before.outRight) << b;
    }
}
} // namespace
