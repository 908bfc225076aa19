#pragma once

#include <cstdint>

#include "base/strings/NString.h"
#include "base/xml/NChainListT.h"
#include "base/xml/NXmlItem.h"

// Orders items by the text of one attribute (case- and diacritics-
// insensitive); an item without it sorts as the empty text. Numbers are
// compared as texts too.
class NXmlItemComparatorByAttribute
{
public:
    explicit NXmlItemComparatorByAttribute(NStringT<60> const& attribute) : attributeName(attribute) {}

    // One thread per tree; may allocate number texts.
    int32_t Compare(NXmlItem const& a, NXmlItem const& b) const;

    NStringT<60> attributeName;
};

// Cocktail-shaker sort of an intrusive list with cmp.Compare(a, b): forward
// and backward passes until one makes no swap. Swaps relink the elements, so
// the elements themselves never move; equal elements never swap (stable).
// One thread; no allocation.
template <class T, char Flag, class Cmp>
void NChainListBubbleSort(NChainListT<T, Flag>& list, Cmp const& cmp)
{
    if (list.count < 2)
        return;
    // b directly follows a; afterwards a directly follows b.
    auto swapAdjacent = [&list](T* a, T* b) noexcept {
        T* const before = a->previous;
        T* const after = b->next;
        if (before != nullptr)
            before->next = b;
        else
            list.first = b;
        if (after != nullptr)
            after->previous = a;
        else
            list.last = a;
        b->previous = before;
        b->next = a;
        a->previous = b;
        a->next = after;
    };
    for (;;)
    {
        bool swapped = false;
        for (T* e = list.first->next; e != nullptr;)
        {
            T* const p = e->previous;
            if (cmp.Compare(*p, *e) > 0)
            {
                swapAdjacent(p, e);
                swapped = true;
                e = p->next; // p keeps rising
            }
            else
                e = e->next;
        }
        if (!swapped)
            return;
        swapped = false;
        for (T* e = list.last->previous; e != nullptr;)
        {
            T* const n = e->next;
            if (cmp.Compare(*e, *n) > 0)
            {
                swapAdjacent(e, n);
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

// Reorders item's children by the text of one attribute. One thread; may allocate.
void NXmlItemSortByAttribute(NXmlItem& item, NStringT<60> const& attributeName);

// 0 when the two trees are equal: names, values, attributes in any order,
// children in order. Non-zero is 1 or the first differing comparison. Writes
// other's attribute caches. Any depth (no recursion); one thread per tree.
int32_t NXmlItemCompareTheEntireXML(NXmlItem const& item, NXmlItem const& other);

// Mixes other into item at random through NRandT<NRandBase, unsigned int>::Global,
// consuming other's children that pair with children of item. recursive != 0
// also mixes paired children. Any depth (no recursion); one thread, and the
// generator has no lock. Allocates.
void NXmlItemRandomMerge(NXmlItem& item, NXmlItem& other, char recursive);
