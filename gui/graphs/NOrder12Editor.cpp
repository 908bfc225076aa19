/*
 * Collects order items in a fixed array, and beside it the distinct parameters they link to.
 * SetItemCount empties both lists, so it has to come before the AddOrderItem calls of a new set.
 */
#include "gui/graphs/NOrder12Editor.h"

void NOrder12Editor::SetItemCount(int count)
{
    (void)count;
    // The items follow; the count is what is added, up to twelve.
    itemCount = 0;
    // Reset together with itemCount: each item adds at most one watched entry, which keeps watched
    // within kMaxItems without a check of its own.
    watchedCount = 0;
}

void NOrder12Editor::AddOrderItem(NStringT<60> const& name, NStringT<60> const& colour, bool hasLink,
                                  NParameter* link)
{
    if (itemCount >= kMaxItems)
        return;
    Item& item = items[itemCount++];
    item.name = name;
    item.colour = colour.IsEmpty() ? NColor() : NColor::ParseString(colour);
    item.hasLink = hasLink;
    item.link = hasLink ? link : nullptr;
    if (item.link == nullptr)
        return;
    for (int i = 0; i < watchedCount; ++i)
        if (watched[i] == item.link)
            return;
    // Two items linked to the same parameter give two items but one watched entry.
    watched[watchedCount++] = item.link;
}
