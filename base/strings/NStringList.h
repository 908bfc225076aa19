#pragma once

#include <cstdint>

#include "base/core/NListT.h"
#include "base/strings/NString.h"

// Collects units and writes them into a target string in chunks, so that a
// long join grows the target once per 255 units instead of once per unit.
// Flushes when destroyed. One thread at a time; Flush may allocate.
class NStringBuilder
{
public:
    static constexpr int kCapacity = 256;

    explicit NStringBuilder(NStringT<60>& target) noexcept : mTarget(&target) {}
    ~NStringBuilder() { Flush(); }
    NStringBuilder(NStringBuilder const&) = delete;
    NStringBuilder& operator=(NStringBuilder const&) = delete;

    // Any thread; allocates when the buffer fills.
    void Append(NChar unit)
    {
        mBuffer[mCount++] = unit;
        if (mCount == kCapacity - 1)
            Flush();
    }
    // Appends the collected units to the target and empties the buffer. May allocate.
    void Flush();

    int GetCount() const noexcept { return mCount; }

private:
    NStringT<60>* mTarget;
    NChar mBuffer[kCapacity];
    int32_t mCount = 0;
};

// An ordered list of texts held in place, with joining, sorting, sorted
// insertion, lookup and a similarity score of word lists.
// Not synchronised: one thread at a time.
class NStringList : public NListT<NStringT<60>, NItemType::Object, 0, 0>
{
    using Base = NListT<NStringT<60>, NItemType::Object, 0, 0>;

public:
    using Type = NStringT<60>;

    // Case- and diacritics-insensitive order over whole texts.
    struct ComparatorMethod
    {
        int operator()(Type const& a, Type const& b) const;
    };
    // The same order, with the left side given by its index in the list.
    struct ComparatorMethodWithIndex
    {
        NStringList const* list;
        int operator()(int index, Type const& item) const { return ComparatorMethod()((*list)[index], item); }
        int operator()(Type const& a, Type const& b) const { return ComparatorMethod()(a, b); }
    };
    // Digit runs compared by value, so that 'Take 2' comes before 'Take 10'.
    struct ComparatorAlphaNum
    {
        int operator()(Type const& a, Type const& b) const;
    };
    // Item against a key, case- and diacritics-insensitive; for NAlgorithms::BinarySearch<1>.
    template <class Key>
    struct KeyComparatorMethod
    {
        int operator()(Type const& item, Key const& key) const
        {
            return Type::CompareStrings(item, 0, key, 0, 0x7fffffff);
        }
    };

    // One thread; allocates. All strings joined with no separator.
    Type GetString() const;
    // One thread; allocates. The strings with the separator between each two;
    // empty for an empty list.
    Type GetString(Type const& separator) const;
    // One thread; no allocation. Higher is more similar; lists holding each
    // other's words score close to 2147483647.
    int GetSimilarity_Words(NStringList const& other) const;
    // One thread; may allocate scratch. Stable.
    void SortAlphaNum() { Base::MergeSort(ComparatorAlphaNum()); }
    // One thread; may allocate scratch. Stable; case- and diacritics-insensitive by default.
    template <class Cmp = ComparatorMethod>
    void MergeSort(Cmp cmp = Cmp())
    {
        Base::MergeSort(cmp);
    }
    // One thread; allocates. Keeps a list sorted by ComparatorMethod sorted;
    // returns the index of the new item.
    int InsertSorted(Type const& item) { return Base::InsertSorted(item, ComparatorMethodWithIndex{this}); }
    template <class Cmp>
    int InsertSorted(Type const& item, Cmp cmp)
    {
        return Base::InsertSorted(item, cmp);
    }
};
