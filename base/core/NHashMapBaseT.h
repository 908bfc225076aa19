#pragma once

#include <cstdint>
#include <type_traits>

#include "base/core/NListT.h"
#include "base/strings/NString.h"

// Parts of a map item: how a key or a value is held (the list kinds).
template <class T>
struct NStaticListItem
{
    using Type = T;
    using Arg = T const&;
    T value;
    T* Pointer() noexcept { return &value; }
    T const& Key() const noexcept { return value; }
};
template <class T>
struct NStaticListItemC
{
    using Type = T;
    using Arg = T const&;
    T value;
    T* Pointer() noexcept { return &value; }
    T const& Key() const noexcept { return value; }
};
// Owns its object. Copies share the pointer: the map hands ownership over
// by nulling the source after inserting it.
template <class T>
struct NListItem
{
    using Type = T;
    using Arg = T*;
    T* value = nullptr;
    NListItem() noexcept = default;
    NListItem(T* v) noexcept : value(v) {}
    NListItem(NListItem const& o) noexcept : value(o.value) {}
    NListItem& operator=(NListItem const&) = delete;
    ~NListItem()
    {
        delete value;
        value = nullptr;
    }
    T* Pointer() noexcept { return value; }
    T* const& Key() const noexcept { return value; }
};
template <class T>
struct NPointerListItem
{
    using Type = T;
    using Arg = T*;
    T* value = nullptr;
    NPointerListItem() noexcept = default;
    NPointerListItem(T* v) noexcept : value(v) {}
    T* Pointer() noexcept { return value; }
    T* const& Key() const noexcept { return value; }
};

// Key part, then value part. The third argument is 0 in every instance.
template <class KP, class VP, int F>
struct NHashMapItemT
{
    KP key;
    VP value;
};

// Hashing and ordering of keys. Text keys: case-insensitive hash and the
// default text comparison; addresses and integers: value ^ (low 32 bits >> 7)
// and signed 64-bit order. Other key types overload these next to their class.
template <int N>
uint32_t NHashMapHash(NStringT<N> const& key) noexcept
{
    return NStringAndHashT<24>::ComputeHash(key);
}
template <int N>
int NHashMapCompare(NStringT<N> const& a, NStringT<N> const& b)
{
    return NStringT<60>::CompareStrings(a, 0, b, 0, 0x7fffffff);
}
inline uint32_t NHashMapHashWord(uint64_t v) noexcept
{
    return static_cast<uint32_t>(v ^ (static_cast<uint32_t>(v) >> 7));
}
template <class T>
    requires(std::is_pointer_v<T> || std::is_integral_v<T>)
uint32_t NHashMapHash(T key) noexcept
{
    if constexpr (std::is_pointer_v<T>)
        return NHashMapHashWord(reinterpret_cast<uintptr_t>(key));
    else
        return NHashMapHashWord(static_cast<uint64_t>(key));
}
template <class T>
    requires(std::is_pointer_v<T> || std::is_integral_v<T>)
int NHashMapCompare(T a, T b) noexcept
{
    int64_t x, y;
    if constexpr (std::is_pointer_v<T>)
    {
        x = static_cast<int64_t>(reinterpret_cast<uintptr_t>(a));
        y = static_cast<int64_t>(reinterpret_cast<uintptr_t>(b));
    }
    else
    {
        x = static_cast<int64_t>(a);
        y = static_cast<int64_t>(b);
    }
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Hash map whose buckets are short sorted lists. Not synchronised.
template <class Item>
class NHashMapBaseT
{
public:
    using KeyPart = decltype(Item::key);
    using ValuePart = decltype(Item::value);
    using KeyArg = typename KeyPart::Arg;
    using ValuePointer = typename ValuePart::Type*;
    using Bucket = NStaticListC<Item, 4>;

    struct ItemComparator
    {
        int operator()(Item const& a, Item const& b) const { return NHashMapCompare(a.key.Key(), b.key.Key()); }
    };
    struct KeyComparator
    {
        int operator()(Item const& a, KeyArg key) const { return NHashMapCompare(a.key.Key(), key); }
    };

    // Any thread (owner guards); never allocates.
    NHashMapBaseT() noexcept = default;
    NHashMapBaseT(NHashMapBaseT const&) = delete;
    NHashMapBaseT& operator=(NHashMapBaseT const&) = delete;
    ~NHashMapBaseT() { Clear(0); }

    // Sets the bucket count (above 2: the next power of two). Items are not
    // redistributed, so call it on an empty map. Allocates.
    void Initialize(int n)
    {
        if (n > 2)
            n = NListDetail::PowerOfTwoAtLeast(n);
        if (n < 1)
            n = 0;
        mask = n > 0 ? static_cast<uint32_t>(n - 1) : 0;
        if (n <= buckets.count)
        {
            for (int i = n; i < buckets.count; ++i)
                itemCount -= buckets.data[i].count;
            buckets.DeleteAllFrom(n, 0);
        }
        else
        {
            buckets.AllocateUp(n);
            while (buckets.count < n)
                buckets.AddEmpty();
        }
    }
    // Inserts {key, value}; an existing equal key is not replaced. For owned
    // values the map takes the object. Returns the index within the bucket.
    int Add(KeyArg key, ValuePointer value)
    {
        if (buckets.count == 0)
            Initialize(32);
        Bucket& bucket = buckets.data[NHashMapHash(key) & mask];
        int index;
        if constexpr (std::is_same_v<typename ValuePart::Arg, ValuePointer>)
        {
            Item item{KeyPart{key}, ValuePart{value}};
            index = bucket.InsertSorted(item, ItemComparator());
            item.value.value = nullptr; // the bucket's copy owns it now
        }
        else
        {
            Item item{KeyPart{key}, ValuePart{*value}};
            index = bucket.InsertSorted(item, ItemComparator());
        }
        ++itemCount;
        return index;
    }
    // The value pointer (not a copy), or null. Never allocates.
    ValuePointer Get(KeyArg key) const
    {
        if (buckets.count == 0)
            return nullptr;
        Bucket const& bucket = buckets.data[NHashMapHash(key) & mask];
        int i = NAlgorithms::BinarySearch<1>(bucket, 0, bucket.count - 1, KeyComparator(), key);
        if (i < 0)
            return nullptr;
        return const_cast<Item&>(bucket.data[i]).value.Pointer();
    }
    // Removes every item and every bucket; owned values are deleted.
    void Clear(char = 0)
    {
        mask = 0;
        itemCount = 0;
        for (int i = 0; i < buckets.count; ++i)
            buckets.data[i].Clear(0, 1);
        buckets.Clear(0, 1);
    }
    int GetCount() const noexcept { return itemCount; }

    NListT<Bucket, NItemType::Object, 0, 0> buckets;
    uint32_t mask = 0;
    int32_t itemCount = 0;
};

namespace NHashMapDetail
{
template <class T, NItemType::Enum K>
struct PartFor;
template <class T>
struct PartFor<T, NItemType::Value>
{
    using Type = NStaticListItem<T>;
};
template <class T>
struct PartFor<T, NItemType::Object>
{
    using Type = NStaticListItemC<T>;
};
template <class T>
struct PartFor<T, NItemType::Owned>
{
    using Type = NListItem<T>;
};
template <class T>
struct PartFor<T, NItemType::Borrowed>
{
    using Type = NPointerListItem<T>;
};
} // namespace NHashMapDetail

template <class K, NItemType::Enum KK, class V, NItemType::Enum VK>
class NHashMapT : public NHashMapBaseT<NHashMapItemT<typename NHashMapDetail::PartFor<K, KK>::Type,
                                                      typename NHashMapDetail::PartFor<V, VK>::Type, 0>>
{
};

template <class V, NItemType::Enum VK>
class NHashMapStringT : public NHashMapBaseT<NHashMapItemT<NStaticListItemC<NStringT<60>>,
                                                            typename NHashMapDetail::PartFor<V, VK>::Type, 0>>
{
};
