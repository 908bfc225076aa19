/*
 * Checks a hash map with text, address and integer keys: when its buckets appear, where a key
 * lands, how a bucket stays sorted and when owned values are deleted. The tests look straight into
 * the bucket array, where the hash masked by the bucket count minus one picks a bucket and a
 * search by key finds the item in it. Owned counts its live objects in a static shared by the
 * tests, so a test that reads the count sets it to zero first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/core/NHashMapBaseT.h"
#include "tests/base/core/NCoreTestUtil.h"

namespace
{
struct Owned
{
    static inline int live = 0;
    int value;
    // Copies would not be counted here but their destruction would, so the count holds only while
    // objects are handed over by pointer, as the tests do.
    explicit Owned(int v) : value(v) { ++live; }
    virtual ~Owned() { --live; }
};

// Known answers of the one-at-a-time hash, which the map uses for text keys
// after folding ASCII capitals: "a" is the published test vector, "alpha" was
// computed by an independent implementation.
constexpr uint32_t kHashOfA = 0xca2e9442u;
constexpr uint32_t kHashOfAlpha = 0x2db8d1aau;
} // namespace

TEST(NHashMapBaseT, GetOnUnusedMapCreatesNothing)
{
    NHashMapStringT<Owned, NItemType::Owned> map;
    EXPECT_EQ(map.Get(NStringT<60>("x")), nullptr);
    EXPECT_EQ(map.buckets.count, 0);
    EXPECT_EQ(map.buckets.data, nullptr);
}

TEST(NHashMapBaseT, TextKeysOwnTheirValues)
{
    Owned::live = 0;
    {
        // The inner scope ends the map's life before the last check of the live count.
        NHashMapStringT<Owned, NItemType::Owned> map;
        map.Add(NStringT<60>("alpha"), new Owned(1));
        // The first Add makes 32 buckets. The mask 31 picks one of them by the low five bits of
        // the hash, which works because the count is a power of two.
        EXPECT_EQ(map.buckets.count, 32);
        EXPECT_EQ(map.mask, 31u);
        map.Add(NStringT<60>("beta"), new Owned(2));
        EXPECT_EQ(map.itemCount, 2);
        EXPECT_EQ(Owned::live, 2);
        ASSERT_NE(map.Get(NStringT<60>("beta")), nullptr);
        EXPECT_EQ(map.Get(NStringT<60>("beta"))->value, 2);
        EXPECT_EQ(map.Get(NStringT<60>("gamma")), nullptr);

        // Case differences: same bucket, and the default comparison ignores case.
        EXPECT_EQ(NHashMapHash(NStringT<60>("a")), kHashOfA);
        EXPECT_EQ(NHashMapHash(NStringT<60>("A")), kHashOfA);
        EXPECT_EQ(NHashMapHash(NStringT<60>("alpha")), kHashOfAlpha);
        EXPECT_EQ(NHashMapHash(NStringT<60>("ALPHA")), kHashOfAlpha);
        // The low five bits of 0x2db8d1aa are 01010, so "alpha" is in bucket 10, and a count of 1
        // shows that "beta" went elsewhere.
        EXPECT_EQ(map.buckets.data[kHashOfAlpha & 31u].count, 1);
        ASSERT_NE(map.Get(NStringT<60>("ALPHA")), nullptr);
        EXPECT_EQ(map.Get(NStringT<60>("ALPHA"))->value, 1);

        map.Clear(0);
        EXPECT_EQ(Owned::live, 0);
        EXPECT_EQ(map.Get(NStringT<60>("alpha")), nullptr);
        EXPECT_EQ(map.buckets.count, 0);
        map.Add(NStringT<60>("again"), new Owned(3));
        EXPECT_EQ(map.buckets.count, 32);
        EXPECT_EQ(map.itemCount, 1);
    }
    EXPECT_EQ(Owned::live, 0); // destruction deletes owned values
}

TEST(NHashMapBaseT, AddressKeysFillABucketPastItsInlineRoom)
{
    Owned::live = 0;
    NHashMapT<unsigned char*, NItemType::Value, Owned, NItemType::Owned> map;
    // Addresses are only hashed, never read: k << 12 gives (a ^ (a >> 7)) & 31 == 0.
    auto key = [](int k) { return reinterpret_cast<unsigned char*>(uintptr_t(k) << 12); };
    // Added out of order, so the sorted bucket below is the work of Add. For k = 5 the address is
    // 0x5000, shifted right by 7 it is 0xa0, and the hash 0x50a0 ends in five zero bits: bucket 0.
    for (int k : {5, 3, 1, 4, 2})
    {
        uintptr_t a = uintptr_t(k) << 12;
        EXPECT_EQ(NHashMapHash(key(k)), uint32_t(a ^ (uint32_t(a) >> 7)));
        map.Add(key(k), new Owned(k));
    }
    auto const& bucket = map.buckets.data[0];
    EXPECT_EQ(bucket.count, 5);
    EXPECT_EQ(bucket.capacity, 8); // the fifth item moved them to a heap block of 8
    EXPECT_NE(bucket.data, bucket.room.Get());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bucket.data[i].key.value, key(i + 1)); // ordered as signed 64-bit
    for (int k = 1; k <= 5; ++k)
    {
        ASSERT_NE(map.Get(key(k)), nullptr);
        EXPECT_EQ(map.Get(key(k))->value, k);
    }
    // Key 6 also hashes to bucket 0, so the miss comes from searching five items and not from an
    // empty bucket.
    EXPECT_EQ(map.Get(key(6)), nullptr);
    map.Clear(0);
    EXPECT_EQ(Owned::live, 0);
}

TEST(NHashMapBaseT, ManyIntegerKeysStaySortedInBuckets)
{
    NHashMapT<int, NItemType::Value, int, NItemType::Value> map;
    for (int i = 0; i < 2000; ++i)
    {
        int v = i * 7;
        // 2003 is prime and does not divide 7919, so the 2000 keys are distinct; i = 1 gives key
        // 1910 with value 7. v is a new local in each round, so reading the values back later
        // needs the map to have copied them.
        map.Add((i * 7919) % 2003, &v);
    }
    EXPECT_EQ(map.itemCount, 2000);
    for (int i = 0; i < 2000; ++i)
    {
        int* v = map.Get((i * 7919) % 2003);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(*v, i * 7);
    }
    for (int b = 0; b < map.buckets.count; ++b)
        for (int i = 1; i < map.buckets.data[b].count; ++i)
            ASSERT_LT(map.buckets.data[b].data[i - 1].key.value, map.buckets.data[b].data[i].key.value);
}

TEST(NHashMapBaseT, InitializeRoundsAndShrinks)
{
    Owned::live = 0;
    NHashMapT<int, NItemType::Value, Owned, NItemType::Owned> map;
    map.Initialize(5);
    EXPECT_EQ(map.buckets.count, 8);
    EXPECT_EQ(map.mask, 7u);
    map.Add(7, new Owned(7)); // bucket 7
    // From 8 buckets to 4, buckets 4 to 7 go, and the item in bucket 7 leaves the item count with
    // them.
    map.Initialize(4);
    EXPECT_EQ(map.buckets.count, 4);
    EXPECT_EQ(map.itemCount, 0);
    EXPECT_EQ(Owned::live, 0); // dropped buckets delete their values
}
