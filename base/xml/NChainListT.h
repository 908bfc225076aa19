#pragma once

#include <cstdint>

// Intrusive doubly linked list over elements whose first two fields are the
// previous and next links (public members named previous and next). The list
// owns its elements: removing with keep = 0, clearing and destruction delete
// them (through the element's own operator delete, so pooled classes go back
// to their pool). The flag is the same in every use and carries no behaviour.
// Not synchronised: one thread at a time. Unlinking never allocates.
template <class T, char Flag>
class NChainListT
{
public:
    // A position in a list: links for stacking positions, the list walked,
    // the current element and the before-first flag.
    struct Iterator
    {
        Iterator* previous = nullptr;
        Iterator* next = nullptr;
        NChainListT const* list = nullptr;
        T* current = nullptr;
        char beforeFirst = 0;

        Iterator() noexcept = default;
        explicit Iterator(NChainListT const& walked) noexcept { Reset(walked); }
        void Reset(NChainListT const& walked) noexcept
        {
            list = &walked;
            current = walked.first;
            beforeFirst = 1;
        }
        // The first call stays on the first element; null when exhausted.
        T* Advance() noexcept
        {
            if (beforeFirst != 0)
                beforeFirst = 0;
            else if (current != nullptr)
                current = current->next;
            return current;
        }
    };

    NChainListT() noexcept = default;
    NChainListT(NChainListT const& other) { CopyFrom(other); }
    NChainListT& operator=(NChainListT const& other)
    {
        if (this != &other)
        {
            NChainListT copy(other); // other may hold elements of ours
            Clear(0);
            TakeOver(copy);
        }
        return *this;
    }
    ~NChainListT() { Clear(0); }

    // Appends at the end; the list takes ownership.
    void Append(T* element) noexcept
    {
        element->previous = last;
        element->next = nullptr;
        if (last != nullptr)
            last->next = element;
        else
            first = element;
        last = element;
        ++count;
    }

    // Unlinks the element (its links become null); keep = 0 also deletes it.
    void Delete(T* element, char keep)
    {
        if (element->previous != nullptr)
            element->previous->next = element->next;
        else
            first = element->next;
        if (element->next != nullptr)
            element->next->previous = element->previous;
        else
            last = element->previous;
        element->previous = nullptr;
        element->next = nullptr;
        --count;
        if (keep == 0)
            delete element;
    }

    // keep != 0 unlinks every element without deleting it.
    void Clear(char keep)
    {
        T* e = first;
        first = nullptr;
        last = nullptr;
        count = 0;
        while (e != nullptr)
        {
            T* const following = e->next;
            e->previous = nullptr;
            e->next = nullptr;
            if (keep == 0)
                delete e;
            e = following;
        }
    }

    // Moves every element of other to the end of this list; other becomes empty.
    void TakeOver(NChainListT& other) noexcept
    {
        if (other.first == nullptr)
            return;
        if (last != nullptr)
        {
            last->next = other.first;
            other.first->previous = last;
        }
        else
            first = other.first;
        last = other.last;
        count += other.count;
        other.first = nullptr;
        other.last = nullptr;
        other.count = 0;
    }

    // Cocktail-shaker sort with cmp.Compare(a, b) (negative, zero, positive):
    // forward and backward passes until one makes no swap. Swaps relink the
    // elements, so they never move in memory; equal elements never swap
    // (stable). One thread; no allocation.
    template <class Cmp>
    void BubbleSort(Cmp const& cmp)
    {
        if (count < 2)
            return;
        for (;;)
        {
            bool swapped = false;
            for (T* e = first->next; e != nullptr;)
            {
                T* const p = e->previous;
                if (cmp.Compare(*p, *e) > 0)
                {
                    SwapAdjacent(p, e);
                    swapped = true;
                    e = p->next; // p keeps rising
                }
                else
                    e = e->next;
            }
            if (!swapped)
                return;
            swapped = false;
            for (T* e = last->previous; e != nullptr;)
            {
                T* const n = e->next;
                if (cmp.Compare(*e, *n) > 0)
                {
                    SwapAdjacent(e, n);
                    swapped = true;
                    e = n->previous; // n keeps sinking
                }
                else
                    e = e->previous;
            }
            if (!swapped)
                return;
        }
    }

    // Moves the element at position from (counted from 0) so that it ends at position to,
    // or last when to lies beyond the end; to below 1 puts it first. Nothing happens when
    // the positions are equal, from is outside the list or the list has fewer than two
    // elements. Linear in the positions; no allocation.
    void MoveItem(int from, int to) noexcept
    {
        if (from == to || count < 2 || from < 0 || from >= count)
            return;
        T* moved = first;
        for (int i = 0; i < from; ++i)
            moved = moved->next;
        Delete(moved, 1);
        if (to < 1)
        {
            moved->next = first;
            first->previous = moved;
            first = moved;
            ++count;
            return;
        }
        if (to >= count)
        {
            Append(moved);
            return;
        }
        T* before = first;
        for (int i = 0; i < to; ++i)
            before = before->next;
        moved->previous = before->previous;
        moved->next = before;
        before->previous->next = moved;
        before->previous = moved;
        ++count;
    }

    T* first = nullptr;
    T* last = nullptr;
    int32_t count = 0;

private:
    // b directly follows a; afterwards a directly follows b.
    void SwapAdjacent(T* a, T* b) noexcept
    {
        T* const before = a->previous;
        T* const after = b->next;
        if (before != nullptr)
            before->next = b;
        else
            first = b;
        if (after != nullptr)
            after->previous = a;
        else
            last = a;
        b->previous = before;
        b->next = a;
        a->previous = b;
        a->next = after;
    }

    void CopyFrom(NChainListT const& other)
    {
        try
        {
            for (T const* e = other.first; e != nullptr; e = e->next)
                Append(new T(*e));
        }
        catch (...)
        {
            Clear(0);
            throw;
        }
    }
};
