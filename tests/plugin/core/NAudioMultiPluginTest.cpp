/*
 * Checks that the static plugin list of NAudioMultiPlugin follows the construction and destruction
 * of its instances, also from many threads at once, and that each plugin class has a list of its
 * own. Both tests expect the list to hold nothing but their own instances, so each must destroy
 * all it creates.
 */
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "plugin/core/NAudioMultiPlugin.h"
#include "plugin/core/NAudioPlugin.h"
#include "tests/plugin/core/NPluginTestSupport.h"

namespace
{
class NCountedPlugin : public NAudioPlugin
{
};
using NMulti = NAudioMultiPlugin<NCountedPlugin>;

class NAudioMultiPluginTest : public NPluginTest
{
};
} // namespace

TEST_F(NAudioMultiPluginTest, ListHoldsExactlyTheLiveInstancesUnderConcurrentCreation)
{
    ASSERT_EQ(NMulti::Plugins.GetCount(), 0);
    constexpr int kThreads = 8;
    constexpr int kRounds = 200;
    std::vector<std::vector<NMulti*>> kept(kThreads);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t, &kept, &ready] {
            ready.fetch_add(1);
            // Threads spin here until all eight have started, so that their constructions and
            // deletions really overlap.
            while (ready.load() < kThreads)
                std::this_thread::yield();
            std::vector<NMulti*> alive;
            for (int i = 0; i < kRounds; ++i)
            {
                alive.push_back(new NMulti());
                // Destroy an older one now and then, not always the newest.
                if (i % 3 == 2)
                {
                    // Mixing in t makes threads pick different victims: at i = 2 with three alive,
                    // thread 0 takes index 14 % 3 = 2 and thread 1 takes 15 % 3 = 0.
                    size_t const victim = size_t(i * 7 + t) % alive.size();
                    delete alive[victim];
                    alive.erase(alive.begin() + long(victim));
                }
            }
            // Each thread writes only its own, already allocated element, so no lock is needed;
            // the joins make the results visible.
            kept[size_t(t)] = alive;
        });
    }
    for (std::thread& th : threads)
        th.join();

    std::vector<NCountedPlugin*> expected;
    for (auto const& list : kept)
        expected.insert(expected.end(), list.begin(), list.end());
    std::vector<NCountedPlugin*> actual;
    {
        NLockerT<0> locked(NMulti::MultiPluginLock, true, 0);
        for (int i = 0; i < NMulti::Plugins.GetCount(); ++i)
            actual.push_back(NMulti::Plugins[i]);
    }
    // List order depends on how the threads interleaved, so both sides are sorted and compared by
    // address.
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(actual, expected);
    // A deletion happens in 66 of the 200 rounds, leaving 134 per thread and 1072 in all.
    EXPECT_EQ(int(actual.size()), kThreads * (kRounds - kRounds / 3));

    for (auto const& list : kept)
    {
        for (NMulti* p : list)
            delete p;
    }
    EXPECT_EQ(NMulti::Plugins.GetCount(), 0);
}

TEST_F(NAudioMultiPluginTest, EveryClassHasItsOwnListAndSixteenChannels)
{
    // A separate class makes a separate template instantiation, and with it separate static
    // members.
    class NOtherPlugin : public NAudioPlugin
    {
    };
    NMulti a;
    NAudioMultiPlugin<NOtherPlugin> b;
    EXPECT_EQ(NMulti::Plugins.GetCount(), 1);
    EXPECT_EQ(NAudioMultiPlugin<NOtherPlugin>::Plugins.GetCount(), 1);
    EXPECT_EQ(NMulti::Plugins[0], &a);
    EXPECT_EQ(int(sizeof(NMulti::Channels.channels) / sizeof(NMulti::Channels.channels[0])), 16);
}
