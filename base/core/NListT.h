#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "base/core/NItemType.h"

[[noreturn]] void NThrowIndexOutOfRange();

namespace NListDetail
{
// Smallest power of two >= c (c >= 1).
inline int32_t PowerOfTwoAtLeast(int32_t c) noexcept
{
    uint32_t v = 1;
    while (v < static_cast<uint32_t>(c))
        v <<= 1;
    return static_cast<int32_t>(v);
}

template <class S, int N>
struct InlineRoom
{
    alignas(S) unsigned char bytes[N * sizeof(S)];
    S* Get() noexcept { return reinterpret_cast<S*>(bytes); }
    S const* Get() const noexcept { return reinterpret_cast<S const*>(bytes); }
};
template <class S>
struct InlineRoom<S, 0>
{
    S* Get() noexcept { return nullptr; }
    S const* Get() const noexcept { return nullptr; }
};

// Items that carry inline room of their own (a list held inside a list) must be
// re-pointed after a bitwise move.
template <class T>
concept HasInlineRoom = requires(T& t) { t.RepairInlineRoom(); };

// The items' own three-way comparison: a Compare member when there is one.
template <class T>
int CompareValues(T const& a, T const& b)
{
    if constexpr (requires { a.Compare(b); })
        return static_cast<int>(a.Compare(b));
    else
        return (b < a) ? 1 : ((a < b) ? -1 : 0);
}
} // namespace NListDetail

// Growable array with N slots inside the object. Items are relocated bitwise;
// nested lists with inline room are repaired after every move.
// Not synchronised: the owner guards it.
template <class T, NItemType::Enum K, int F, int N>
class NListT
{
public:
    static constexpr bool kHoldsPointers = (K == NItemType::Owned || K == NItemType::Borrowed);
    using Slot = std::conditional_t<kHoldsPointers, T*, T>;
    using ItemArg = std::conditional_t<kHoldsPointers, T*, T const&>;
    static constexpr int kInlineRoom = N;

    // Comparators yield a negative, zero or positive int.
    struct ComparatorMethod
    {
        int operator()(Slot const& a, Slot const& b) const
        {
            if constexpr (kHoldsPointers)
                return NListDetail::CompareValues<T>(*a, *b);
            else
                return NListDetail::CompareValues<T>(a, b);
        }
    };
    struct ComparatorUserFunction
    {
        int (*function)(Slot const&, Slot const&);
        int operator()(Slot const& a, Slot const& b) const { return function(a, b); }
    };
    // Compares an item's key (its CompareKey member) with a key.
    template <class Key>
    struct KeyComparatorMethod
    {
        int operator()(Slot const& item, Key const& key) const
        {
            if constexpr (kHoldsPointers)
                return static_cast<int>(item->CompareKey(key));
            else
                return static_cast<int>(item.CompareKey(key));
        }
    };
    // Compares the list's item at an index with a given item.
    template <class Cmp = ComparatorMethod>
    struct ComparatorMethodWithIndex
    {
        NListT const* list;
        Cmp cmp{};
        int operator()(int index, Slot const& item) const { return cmp(list->data[index], item); }
    };

    // Any thread; never allocates.
    NListT() noexcept = default;
    // Allocates; kind 2 copies every object.
    NListT(NListT const& other) { CopyFrom(other); }
    NListT& operator=(NListT const& other)
    {
        if (this != &other)
        {
            DestroyItems(0, count);
            count = 0;
            SetCapacity(TightCapacity(other.count));
            CopyFrom(other);
        }
        return *this;
    }
    ~NListT()
    {
        DestroyItems(0, count);
        count = 0;
        if (capacity > N)
            std::free(data);
    }

    Slot& operator[](int i) noexcept { return data[i]; }
    Slot const& operator[](int i) const noexcept { return data[i]; }
    int GetCount() const noexcept { return count; }
    int GetCapacity() const noexcept { return capacity; }
    Slot* begin() noexcept { return data; }
    Slot* end() noexcept { return data + count; }
    Slot const* begin() const noexcept { return data; }
    Slot const* end() const noexcept { return data + count; }

    // Capacity of c items: c within the inline room, else the next power of two.
    static int32_t TightCapacity(int32_t c) noexcept
    {
        if (c <= 0)
            return 0;
        return c <= N ? c : NListDetail::PowerOfTwoAtLeast(c);
    }

    // Sets the capacity to exactly c (c >= count). Allocates when c exceeds N.
    void AllocateSpecific(int c) { SetCapacity(c < 0 ? 0 : c); }
    // Grows to the tight capacity of c when that exceeds the current capacity.
    void AllocateUp(int c)
    {
        int32_t t = TightCapacity(c);
        if (t > capacity)
            SetCapacity(t);
    }
    void AllocateUpOrDown() { SetCapacity(TightCapacity(count)); }

    int Add(ItemArg item)
    {
        // The item may live in this list: copy before growing.
        if constexpr (kHoldsPointers)
        {
            Grow();
            data[count] = item;
        }
        else if (&item >= data && &item < data + count)
        {
            T copy(item);
            Grow();
            new (static_cast<void*>(data + count)) T(copy);
        }
        else
        {
            Grow();
            new (static_cast<void*>(data + count)) T(item);
        }
        return count++;
    }
    // Appends one default item (uninitialised for kind 0) and returns it.
    Slot& AddEmpty()
    {
        Grow();
        Slot* s = data + count;
        if constexpr (K == NItemType::Object)
            new (static_cast<void*>(s)) T();
        else if constexpr (kHoldsPointers)
            *s = nullptr;
        ++count;
        return *s;
    }
    // Appends n copies of item.
    void AddMultiple(int n, ItemArg item)
    {
        if (n < 1)
            return;
        if constexpr (!kHoldsPointers)
        {
            if (&item >= data && &item < data + count)
            {
                T copy(item);
                AddMultiple(n, copy);
                return;
            }
        }
        AllocateUp(count + n);
        for (int i = 0; i < n; ++i)
        {
            if constexpr (kHoldsPointers)
                data[count] = item;
            else
                new (static_cast<void*>(data + count)) T(item);
            ++count;
        }
    }
    // Index is clamped to [0, count]; returns the index used.
    int Insert(int index, ItemArg item)
    {
        if (index < 0)
            index = 0;
        if (index > count)
            index = count;
        if constexpr (!kHoldsPointers)
        {
            if (&item >= data && &item < data + count)
            {
                T copy(item);
                return Insert(index, copy);
            }
        }
        Grow();
        std::memmove(static_cast<void*>(data + index + 1), static_cast<void const*>(data + index),
                     sizeof(Slot) * static_cast<size_t>(count - index));
        RepairRange(index + 1, count + 1);
        if constexpr (kHoldsPointers)
            data[index] = item;
        else
            new (static_cast<void*>(data + index)) T(item);
        ++count;
        return index;
    }
    // Throws NException "Index out of range." for a bad index; nothing changes then.
    void Delete(int index, char keep = 0, char shrink = 0)
    {
        if (index < 0 || index >= count)
            NThrowIndexOutOfRange();
        if (!keep)
            DestroyItems(index, index + 1);
        --count;
        std::memmove(static_cast<void*>(data + index), static_cast<void const*>(data + index + 1),
                     sizeof(Slot) * static_cast<size_t>(count - index));
        RepairRange(index, count);
        if (shrink)
            ShrinkToTight();
    }
    // As Delete; the last item fills the hole.
    void DeleteFast(int index, char keep = 0, char shrink = 0)
    {
        if (index < 0 || index >= count)
            NThrowIndexOutOfRange();
        if (!keep)
            DestroyItems(index, index + 1);
        --count;
        if (index != count)
        {
            std::memcpy(static_cast<void*>(data + index), static_cast<void const*>(data + count), sizeof(Slot));
            RepairRange(index, index + 1);
        }
        if (shrink)
            ShrinkToTight();
    }
    // Removes first..last inclusive (last clipped); bad ranges do nothing.
    void DeleteRange(int first, int last, char keep = 0, char shrink = 0)
    {
        if (count == 0 || first < 0 || last < first || first >= count)
            return;
        if (last > count - 1)
            last = count - 1;
        if (!keep)
            DestroyItems(first, last + 1);
        int removed = last - first + 1;
        std::memmove(static_cast<void*>(data + first), static_cast<void const*>(data + last + 1),
                     sizeof(Slot) * static_cast<size_t>(count - last - 1));
        count -= removed;
        RepairRange(first, count);
        if (shrink)
            ShrinkToTight();
    }
    // Owning lists: appends newly constructed objects up to n items; a smaller n deletes
    // the items from n on only when shrink is set (else the list stays as it is).
    void SetCount(int n, char shrink)
        requires(K == NItemType::Owned)
    {
        if (n > count)
        {
            AllocateUp(n);
            while (count < n)
            {
                data[count] = new T();
                ++count;
            }
        }
        else if (n < count && shrink)
            DeleteAllFrom(n < 0 ? 0 : n);
    }
    // Removes every item from first on; always shrinks to the tight capacity.
    void DeleteAllFrom(int first, char keep = 0)
    {
        if (first < 0)
            first = 0;
        if (first > count)
            return;
        if (!keep)
            DestroyItems(first, count);
        count = first;
        ShrinkToTight();
    }
    // keep: items are not destroyed (owned slots only forgotten); release: frees storage.
    void Clear(char keep = 0, char release = 1)
    {
        if (!keep)
            DestroyItems(0, count);
        count = 0;
        if (release)
            SetCapacity(0);
    }
    // Moves every item to the end of target; this list ends empty without storage.
    void MoveTo(NListT& target)
    {
        if (&target == this || count == 0)
        {
            if (&target != this)
                SetCapacity(0);
            return;
        }
        if (target.count == 0 && N == 0)
        {
            target.SetCapacity(0);
            target.data = data;
            target.capacity = capacity;
            target.count = count;
            data = nullptr;
            capacity = 0;
            count = 0;
            return;
        }
        target.AllocateUp(target.count + count);
        std::memcpy(static_cast<void*>(target.data + target.count), static_cast<void const*>(data),
                    sizeof(Slot) * static_cast<size_t>(count));
        target.RepairRange(target.count, target.count + count);
        target.count += count;
        count = 0;
        SetCapacity(0);
    }
    void Swap(int a, int b) noexcept
    {
        if (a == b)
            return;
        alignas(Slot) unsigned char tmp[sizeof(Slot)];
        std::memcpy(tmp, static_cast<void const*>(data + a), sizeof(Slot));
        std::memcpy(static_cast<void*>(data + a), static_cast<void const*>(data + b), sizeof(Slot));
        std::memcpy(static_cast<void*>(data + b), tmp, sizeof(Slot));
        RepairRange(a, a + 1);
        RepairRange(b, b + 1);
    }
    template <class Cmp = ComparatorMethod>
    int InsertSorted(ItemArg item, Cmp cmp = Cmp());
    template <class Cmp = ComparatorMethod>
    void MergeSort(Cmp cmp = Cmp());

    // Re-points data at the inline room after this list was moved bitwise.
    void RepairInlineRoom() noexcept
    {
        if constexpr (N > 0)
        {
            if (capacity >= 1 && capacity <= N)
                data = room.Get();
        }
    }

    Slot* data = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
    [[no_unique_address]] NListDetail::InlineRoom<Slot, N> room;

private:
    void Grow()
    {
        int32_t target = TightCapacity(count + 1);
        if (target > capacity)
            SetCapacity(target);
    }
    void ShrinkToTight()
    {
        int32_t t = TightCapacity(count);
        if (t != capacity)
            SetCapacity(t);
    }
    void RepairRange(int from, int to) noexcept
    {
        if constexpr (!kHoldsPointers && NListDetail::HasInlineRoom<T>)
        {
            for (int i = from; i < to; ++i)
                data[i].RepairInlineRoom();
        }
        (void)from;
        (void)to;
    }
    void SetCapacity(int32_t c)
    {
        if (c == capacity || c < 0)
            return;
        Slot* inlineSlots = room.Get();
        if (c == 0)
        {
            if (capacity > N)
                std::free(data);
            data = nullptr;
            capacity = 0;
            return;
        }
        if constexpr (N > 0)
        {
            if (c <= N)
            {
                if (capacity > N)
                {
                    std::memcpy(static_cast<void*>(inlineSlots), static_cast<void const*>(data),
                                sizeof(Slot) * static_cast<size_t>(c));
                    std::free(data);
                }
                capacity = c;
                data = inlineSlots;
                RepairRange(0, count < c ? count : c);
                return;
            }
        }
        if (capacity >= 1 && capacity <= N)
        {
            void* block = std::malloc(sizeof(Slot) * static_cast<size_t>(c));
            if (block == nullptr)
                throw std::bad_alloc();
            std::memcpy(block, static_cast<void const*>(data), sizeof(Slot) * static_cast<size_t>(capacity));
            data = static_cast<Slot*>(block);
        }
        else
        {
            void* block = std::realloc(static_cast<void*>(capacity > 0 ? data : nullptr),
                                       sizeof(Slot) * static_cast<size_t>(c));
            if (block == nullptr)
                throw std::bad_alloc();
            data = static_cast<Slot*>(block);
        }
        capacity = c;
        RepairRange(0, count);
    }
    void DestroyItems(int from, int to) noexcept
    {
        for (int i = from; i < to; ++i)
        {
            if constexpr (K == NItemType::Object)
                data[i].~T();
            else if constexpr (K == NItemType::Owned)
            {
                delete data[i];
                data[i] = nullptr;
            }
        }
        if constexpr (K == NItemType::Owned)
            (void)0;
    }
    // Target is empty with capacity 0 or sized by the caller.
    void CopyFrom(NListT const& other)
    {
        SetCapacity(TightCapacity(other.count));
        for (int i = 0; i < other.count; ++i)
        {
            if constexpr (K == NItemType::Owned)
                data[i] = other.data[i] ? new T(*other.data[i]) : nullptr;
            else if constexpr (K == NItemType::Borrowed)
                data[i] = other.data[i];
            else
                new (static_cast<void*>(data + i)) T(other.data[i]);
            ++count;
        }
    }
};

// Lists of plain values.
template <class T, int N>
class NStaticList : public NListT<T, NItemType::Value, 1, N>
{
};
// Lists of objects held in place.
template <class T, int N>
class NStaticListC : public NListT<T, NItemType::Object, 0, N>
{
};
// Lists of owned heap objects.
template <class T, int N>
class NList : public NListT<T, NItemType::Owned, 0, N>
{
};
// Lists of borrowed pointers.
template <class T, int N>
class NPointerList : public NListT<T, NItemType::Borrowed, 0, N>
{
};

#include "base/core/NListSort.h"
