#pragma once

// Sorting and searching over NListT; included at the end of NListT.h.

#include <alloca.h>

// Searches over lists; first and last are inclusive indices.
struct NAlgorithms
{
    // Bisection of a function monotone on low..high (either direction): the
    // position where f reaches y within valueTolerance, or where the interval
    // has shrunk to positionTolerance. Any thread; no allocation.
    template <class F>
    static double BinarySearchFunction(double y, double low, double high, F&& f, double valueTolerance,
                                       double positionTolerance)
    {
        double fa = f(low);
        while ((fa - y > valueTolerance || y - fa > valueTolerance) && low < high - positionTolerance)
        {
            double const m = (low + high) * 0.5;
            double const fm = f(m);
            if ((fa >= y) == (fm > y))
            {
                low = m;
                fa = fm;
            }
            else
                high = m;
        }
        return low;
    }

    // Exact search: index of an item whose key compares equal, or -1.
    template <int Exact, class L, class Cmp, class Key>
        requires(Exact == 1)
    static int BinarySearch(L const& list, int first, int last, Cmp cmp, Key const& key)
    {
        while (last - first + 1 > 1)
        {
            int middle = first + (last - first + 2) / 2 - 1;
            int c = cmp(list.data[middle], key);
            if (c == 0)
                return middle;
            if (c > 0)
                last = middle - 1;
            else
                first = middle + 1;
        }
        if (last < first)
            return -1;
        return cmp(list.data[first], key) == 0 ? first : -1;
    }

    // Bracketing search: an equal item's index; otherwise the insert position
    // (forInsert) or the item just below. An item greater than the last one
    // inserts one past it, so a sorted insertion never puts it before the old last.
    template <int Exact, class L, class Cmp, class Item>
        requires(Exact == 0)
    static int BinarySearch(L const& list, int first, int last, Cmp cmp, Item const& item, char forInsert)
    {
        if (last < first)
            return -1;
        if (cmp(list.data[first], item) >= 0)
            return first;
        int const atLast = cmp(list.data[last], item);
        if (atLast < 0 && forInsert)
            return last + 1;
        if (atLast <= 0)
            return last;
        while (last - first > 1)
        {
            int middle = first + (last - first + 2) / 2 - 1;
            int c = cmp(list.data[middle], item);
            if (c == 0)
                return middle;
            if (c < 0)
                first = middle;
            else
                last = middle;
        }
        return forInsert ? last : first;
    }

    // Position at which item is inserted to keep the order.
    template <class L, class Cmp, class Item>
    static int BinarySearchForInsert(L const& list, int first, int last, Cmp cmp, Item const& item)
    {
        if (last < first)
            return first;
        if (cmp(list.data[last], item) <= 0)
            return last + 1;
        return BinarySearch<0>(list, first, last, cmp, item, static_cast<char>(1));
    }
};

template <class T, NItemType::Enum K, int F, int N>
template <class Cmp>
int NListT<T, K, F, N>::InsertSorted(ItemArg item, Cmp cmp)
{
    if (count <= 7)
    {
        int i = 0;
        if constexpr (kHoldsPointers)
        {
            Slot s = item;
            while (i < count && cmp(data[i], s) < 0)
                ++i;
        }
        else
        {
            while (i < count && cmp(data[i], item) < 0)
                ++i;
        }
        return Insert(i, item);
    }
    if constexpr (kHoldsPointers)
    {
        Slot s = item;
        return Insert(NAlgorithms::BinarySearchForInsert(*this, 0, count - 1, cmp, s), item);
    }
    else
        return Insert(NAlgorithms::BinarySearchForInsert(*this, 0, count - 1, cmp, item), item);
}

// Stable bottom-up merge sort; items move bitwise, the scratch area is on the
// stack below 200 kB.
template <class T, NItemType::Enum K, int F, int N>
template <class Cmp>
void NListT<T, K, F, N>::MergeSort(Cmp cmp)
{
    if (count < 2)
        return;
    size_t bytes = sizeof(Slot) * static_cast<size_t>(count);
    bool onHeap = bytes >= 204800;
    void* scratch = onHeap ? std::malloc(bytes) : alloca(bytes);
    if (scratch == nullptr)
        throw std::bad_alloc();
    Slot* src = data;
    Slot* dst = static_cast<Slot*>(scratch);
    for (int width = 1; width < count; width *= 2)
    {
        for (int lo = 0; lo < count; lo += 2 * width)
        {
            int mid = lo + width < count ? lo + width : count;
            int hi = lo + 2 * width < count ? lo + 2 * width : count;
            int a = lo, b = mid, o = lo;
            while (a < mid && b < hi)
            {
                if (cmp(src[a], src[b]) > 0)
                    std::memcpy(static_cast<void*>(dst + o++), static_cast<void const*>(src + b++), sizeof(Slot));
                else
                    std::memcpy(static_cast<void*>(dst + o++), static_cast<void const*>(src + a++), sizeof(Slot));
            }
            if (a < mid)
                std::memcpy(static_cast<void*>(dst + o), static_cast<void const*>(src + a),
                            sizeof(Slot) * static_cast<size_t>(mid - a));
            else if (b < hi)
                std::memcpy(static_cast<void*>(dst + o), static_cast<void const*>(src + b),
                            sizeof(Slot) * static_cast<size_t>(hi - b));
        }
        if constexpr (!kHoldsPointers && NListDetail::HasInlineRoom<T>)
        {
            for (int i = 0; i < count; ++i)
                dst[i].RepairInlineRoom();
        }
        Slot* t = src;
        src = dst;
        dst = t;
    }
    if (src != data)
    {
        std::memcpy(static_cast<void*>(data), static_cast<void const*>(src), bytes);
        RepairRange(0, count);
    }
    if (onHeap)
        std::free(scratch);
}
