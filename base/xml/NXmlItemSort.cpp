#include "base/xml/NXmlItemSort.h"

namespace
{
constexpr int kWholeText = 0x7fffffff;
} // namespace

int32_t NXmlItemComparatorByAttribute::Compare(NXmlItem const& a, NXmlItem const& b) const
{
    NStringAndHashT<24> const key(attributeName);
    NStringT<60> const empty;
    NStringT<60> const textA = a.GetAttribute(key, empty);
    NStringT<60> const textB = b.GetAttribute(key, empty);
    return NStringT<60>::CompareStrings(textA, 0, textB, 0, kWholeText);
}

int32_t NXmlItemComparatorByName::Compare(NXmlItem const& a, NXmlItem const& b) const
{
    return NStringT<60>::CompareStrings(a.name, 0, b.name, 0, kWholeText);
}

void NXmlItem::SortByAttribute(NStringT<60> const& attributeName)
{
    children.BubbleSort(NXmlItemComparatorByAttribute(attributeName));
}

namespace
{
// One pair of items without their children.
int32_t CompareOne(NXmlItem const& a, NXmlItem& b)
{
    if (a.attributes.count != b.attributes.count || a.children.count != b.children.count)
        return 1;
    if (int32_t c = NStringT<60>::CompareStrings(a.name, 0, b.name, 0, kWholeText))
        return c;
    if (int32_t c = a.value.Compare(b.value))
        return c;
    for (NAttribute const* x = a.attributes.first; x != nullptr; x = x->next)
    {
        if (!b.HasAttribute(x->name))
            return 1;
        if (int32_t c = x->value.Compare(b.GetAttribute()))
            return c;
    }
    return 0;
}
} // namespace

int32_t NXmlItem::CompareTheEntireXML(NXmlItem const& other) const
{
    // The lookups write other's attribute caches, as every attribute lookup does.
    NXmlItem& otherTree = const_cast<NXmlItem&>(other);
    // Both trees are walked in step, pre-order along the links; equal child
    // counts are checked before descending, so the walks stay aligned.
    NXmlItem const* x = this;
    NXmlItem* y = &otherTree;
    for (;;)
    {
        if (int32_t c = CompareOne(*x, *y))
            return c;
        if (x->children.first != nullptr)
        {
            x = x->children.first;
            y = y->children.first;
            continue;
        }
        while (x != this && x->next == nullptr)
        {
            x = x->parent;
            y = y->parent;
        }
        if (x == this)
            return 0;
        x = x->next;
        y = y->next;
    }
}
