/*
 * Checks a cache that hands out shared tables by key and builds a table only when no user holds
 * one. The tables count their own constructions and destructions, which shows when the last user's
 * release frees them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/core/NSharedTableCacheT.h"

namespace
{
struct Table
{
    // Shared by the tests and not reset between them, so a table left alive would upset a later
    // count.
    static inline int live = 0;
    int key;
    explicit Table(int k) : key(k) { ++live; }
    ~Table() { --live; }
};

using Cache = NSharedTableCacheT<int, Table>;

std::shared_ptr<Table const> Get(Cache& cache, int key)
{
    return cache.Get(key, [key] { return std::make_unique<Table>(key); });
}
} // namespace

TEST(NSharedTableCacheT, BuildsOncePerKeyWhileUsedAndReleasesWithTheLastUser)
{
    Cache cache;
    auto a = Get(cache, 1);
    auto b = Get(cache, 1);
    auto c = Get(cache, 2);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
    EXPECT_EQ(c->key, 2);
    EXPECT_EQ(cache.Builds(), 2u);
    EXPECT_EQ(cache.Live(), 2u);

    a.reset();
    // The temporary pointer dies with this statement, leaving b as the sole user of key 1.
    EXPECT_EQ(Get(cache, 1).get(), b.get()) << "one user left keeps it";
    EXPECT_EQ(cache.Builds(), 2u);

    b.reset();
    c.reset();
    EXPECT_EQ(Table::live, 0) << "the last release frees the table, not the cache";
    EXPECT_EQ(cache.Live(), 0u);
    auto again = Get(cache, 1);
    EXPECT_EQ(cache.Builds(), 3u) << "a released table is built anew";
    EXPECT_EQ(again->key, 1);
}

TEST(NSharedTableCacheT, AFailedBuildKeepsNothing)
{
    Cache cache;
    // The return type is spelled out because a body that only throws would be deduced as void.
    EXPECT_THROW(cache.Get(7, []() -> std::unique_ptr<Table> { throw std::runtime_error("no"); }), std::runtime_error);
    EXPECT_EQ(cache.Builds(), 0u);
    EXPECT_EQ(Get(cache, 7)->key, 7);
    EXPECT_EQ(cache.Builds(), 1u);
}

TEST(NSharedTableCacheT, ConcurrentUsersOfOneKeyShareOneBuild)
{
    Cache cache;
    // Sized up front so that each thread writes its own slot without moving the others. The slots
    // also keep the table alive until the checks, so a late thread cannot cause a second build.
    std::vector<std::shared_ptr<Table const>> got(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&cache, &got, i] { got[i] = Get(cache, 3); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(cache.Builds(), 1u);
    for (auto const& p : got)
        EXPECT_EQ(p.get(), got[0].get());
}
