/*
 * Implements the item tree of an XML document: each item has a name, a value, a chain of
 * attributes and a chain of child items that it owns. Lookups walk these chains in order, and the
 * Has... methods leave their hit in a cache on the item for the parameterless getters to return.
 * Since such a cache is a plain pointer, code that removes an attribute or a subtree first clears
 * the caches pointing to it. Copying, destroying and searching whole trees run in loops over
 * links, a work list or an explicit stack, so the depth of a document does not use up the call
 * stack.
 */
#include "base/xml/NXmlItem.h"

#include <cstring>
#include <memory>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "base/core/NMemoryPoolT.h"
#include "base/streams/NMemoryStream.h"

namespace
{
// Length limit for comparisons that must cover both names to their ends.
constexpr int kWholeText = 2147483647;

[[noreturn]] void ThrowItemError(char const* message)
{
    throw NException(NStringT<60>(), NStringT<60>(message), 0);
}
} // namespace

// ---- pools ----

namespace
{
// Blocks of 64 KB go back to the system with their last object, so a document
// that is freed gives back what it filled; a 1 MB block held on for good.
using NAttributePool = NSharedPoolT<NAttribute, 65536>;
using NXmlItemPool = NSharedPoolT<NXmlItem, 65536>;
} // namespace

// The requested size is ignored because the pool is set up for exactly this type; a derived class
// with more fields could not be allocated here.
void* NAttribute::operator new(std::size_t)
{
    return NAttributePool::Alloc();
}

void NAttribute::operator delete(void* p) noexcept
{
    NAttributePool::Free(p);
}

void* NXmlItem::operator new(std::size_t)
{
    return NXmlItemPool::Alloc();
}

void NXmlItem::operator delete(void* p) noexcept
{
    NXmlItemPool::Free(p);
}

// Sums the blocks of both pools, so the figure covers the items and attributes of every document
// in the program, not of one tree.
size_t NXmlItem::PoolBlocks() noexcept
{
    return NAttributePool::Blocks() + NXmlItemPool::Blocks();
}

// ---- tree part ----

template <>
void NTreeChainedT<NXmlItem, (char)0>::DuplicateHierarchy(NXmlItem const& source, NXmlItem* newParent)
{
    // Sets only the upward link of this item and then appends copies of the source's children;
    // name, value and attributes of the top item are left to the caller. The source must lie
    // outside this tree, or the walk could meet its own copies.
    parent = newParent;
    NXmlItem* const self = static_cast<NXmlItem*>(this);
    // Explicit stack of (source item, its copy) whose children are still to copy.
    struct Pending
    {
        NXmlItem const* source;
        NXmlItem const* nextChild;
        NXmlItem* copy;
    };
    std::vector<Pending> stack;
    stack.push_back({&source, source.children.first, self});
    while (!stack.empty())
    {
        Pending& top = stack.back();
        NXmlItem const* const child = top.nextChild;
        if (child == nullptr)
        {
            stack.pop_back();
            continue;
        }
        // The entry is moved on to the next sibling before anything is pushed: push_back may
        // relocate the stack, after which the reference top is no longer valid.
        top.nextChild = child->next;
        NXmlItem* const copy = NXmlItem::NewShallowCopy(*child);
        // Appending at once, in source order, keeps the siblings in order and makes the copy part
        // of the tree, which then owns it if a later allocation throws.
        top.copy->AppendChild(copy);
        if (child->children.first != nullptr)
            stack.push_back({child, child->children.first, copy});
    }
}

// Works for an item inside a tree as well as for a root. A child has to go through its parent so
// that it is unlinked and the caches above it are cleared. The item is gone when this returns.
template <>
void NTreeChainedT<NXmlItem, (char)0>::Delete()
{
    NXmlItem* const self = static_cast<NXmlItem*>(this);
    if (parent != nullptr)
    {
        parent->DestroyChild(self);
        return;
    }
    delete self;
}

// ---- lifetime ----

NXmlItem::NXmlItem(NXmlItem const& other) : NTreeChainedT<NXmlItem, (char)0>()
{
    *this = other;
}

// Frees the subtree but does not unlink the item from a parent; DestroyChild does that before it
// deletes.
NXmlItem::~NXmlItem()
{
    DestroyAllChildren();
}

// Takes ownership of the child, which must not be in another chain at the time.
void NXmlItem::AppendChild(NXmlItem* child) noexcept
{
    child->parent = this;
    children.Append(child);
}

// Copies name, value and attributes but no children, links, caches or marks. The unique_ptr frees
// the new item if one of the assignments throws.
NXmlItem* NXmlItem::NewShallowCopy(NXmlItem const& source)
{
    std::unique_ptr<NXmlItem> copy(new NXmlItem);
    copy->name = source.name;
    copy->value = source.value;
    copy->attributes = source.attributes;
    return copy.release();
}

// An item counts as within itself, so equal pointers give true; a null item gives false.
bool NXmlItem::IsWithin(NXmlItem const* item, NXmlItem const* root) noexcept
{
    for (; item != nullptr; item = item->parent)
        if (item == root)
            return true;
    return false;
}

// Must run while the subtree is still linked, since it climbs parent links from each cached item.
// With keepRemoved false the item itself is going away and the walk starts at its parent. With
// true only its descendants go, so the walk starts at the item, and caches that point to the item
// itself remain. Example: in root > a > b, with root caching b, removing a climbs b, a and finds
// the removed item, so root's cache becomes null.
void NXmlItem::ForgetCaches(NXmlItem const* removed, bool keepRemoved) noexcept
{
    // A recursive lookup leaves caches on every item of its path, so any
    // ancestor, not only the parent, may point into the removed subtree.
    for (NXmlItem* a = keepRemoved ? const_cast<NXmlItem*>(removed) : removed->parent; a != nullptr; a = a->parent)
    {
        NXmlItem const* const cached = a->subItemCache;
        for (NXmlItem const* p = cached; p != nullptr; p = p->parent)
        {
            if (p == removed)
            {
                if (!(keepRemoved && cached == removed))
                    a->subItemCache = nullptr;
                break;
            }
            // Reaching the owner of the cache without meeting the removed item proves that the
            // cached item lies elsewhere, so the cache stays.
            if (p == a)
                break;
        }
    }
}

void NXmlItem::DestroyChild(NXmlItem* child)
{
    // Caches first, then unlinking, then deletion: once the child is freed, its parent link can no
    // longer be followed.
    ForgetCaches(child, false);
    children.Delete(child, 1);
    child->parent = nullptr;
    delete child;
}

// Does not look at caches, so a caller whose item lives on has to clear them beforehand, as Clear
// and DeleteAllSubItems do.
void NXmlItem::DestroyAllChildren() noexcept
{
    // Each item's children are spliced onto one work list before the item
    // goes, so destruction never recurses deeper than one level.
    NChainListT<NXmlItem, (char)0> work;
    work.TakeOver(children);
    while (work.first != nullptr)
    {
        NXmlItem* const e = work.first;
        work.Delete(e, 1);
        // Once its children have moved to the work list, the item's destructor finds an empty
        // chain and its own call of this method returns at once.
        work.TakeOver(e->children);
        e->parent = nullptr;
        delete e;
    }
}

// Empties the item but keeps its name and its place in the parent. Ancestors may go on caching
// this item, but not its former descendants.
void NXmlItem::Clear()
{
    ForgetCaches(this, true);
    value.Clear();
    attributes.Clear(0);
    DestroyAllChildren();
    attributeCache = nullptr;
    subItemCache = nullptr;
    marks = 0;
}

// Replaces the contents while the item stays at its place in its own tree. Pointers to its earlier
// children and attributes are invalid afterwards.
NXmlItem& NXmlItem::operator=(NXmlItem const& other)
{
    if (this == &other)
        return *this;
    // The copy has no parent and shares no items with this tree, so the second assignment fails
    // this test and takes the normal path below.
    if (IsWithin(&other, this) || IsWithin(this, &other))
    {
        // Clearing or filling this item would change other while it is read.
        NXmlItem const copy(other);
        return *this = copy;
    }
    Clear();
    name = other.name;
    value = other.value;
    attributes = other.attributes;
    // Passing the present parent leaves the upward link as it was.
    DuplicateHierarchy(other, parent);
    return *this;
}

// Merges attributes but only appends children: an attribute of the same name gets the new value,
// while a child of the same name is added beside the existing one. Name and value of this item do
// not change.
NXmlItem& NXmlItem::operator+=(NXmlItem const& other)
{
    if (IsWithin(&other, this) || IsWithin(this, &other))
    {
        NXmlItem const copy(other);
        return *this += copy;
    }
    for (NAttribute const* a = other.attributes.first; a != nullptr; a = a->next)
        SetAttribute(a->name, a->value);
    DuplicateHierarchy(other, parent);
    return *this;
}

// ---- attributes ----

NAttribute* NXmlItem::FindAttribute(NStringAndHashT<24> const& attributeName) const noexcept
{
    // Hashes are compared first, so the text comparison runs only when they are equal; it is still
    // needed because different names can share a hash.
    for (NAttribute* a = attributes.first; a != nullptr; a = a->next)
        if (a->name.GetHash() == attributeName.GetHash() && a->name.Compare(attributeName) == 0)
            return a;
    return nullptr;
}

// An existing attribute keeps its object and its place in the chain, so a cached pointer to it
// stays valid and shows the new value.
void NXmlItem::SetAttribute(NStringAndHashT<24> const& attributeName, NVariant const& v)
{
    if (NAttribute* const a = FindAttribute(attributeName))
    {
        a->value = v;
        return;
    }
    // The unique_ptr holds the new attribute until name and value are set; it reaches the chain
    // only when complete.
    std::unique_ptr<NAttribute> a(new NAttribute);
    a->name.SetString(attributeName.GetString());
    a->value = v;
    attributes.Append(a.release());
}

// A miss sets the cache to null, so a following GetAttribute() raises instead of returning the
// result of an older lookup.
bool NXmlItem::HasAttribute(NStringAndHashT<24> const& attributeName)
{
    attributeCache = FindAttribute(attributeName);
    return attributeCache != nullptr;
}

NVariant& NXmlItem::GetAttribute()
{
    if (attributeCache == nullptr)
        ThrowItemError("There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.");
    return attributeCache->value;
}

// Leaves the cache alone, unlike HasAttribute, and so can be called between HasAttribute and
// GetAttribute().
NStringT<60> NXmlItem::GetAttribute(NStringAndHashT<24> const& attributeName, NStringT<60> const& defaultText) const
{
    NAttribute const* const a = FindAttribute(attributeName);
    return a != nullptr ? a->value.GetString() : defaultText;
}

NVariant& NXmlItem::GetExistingAttribute(NStringAndHashT<24> const& attributeName)
{
    NAttribute* const a = FindAttribute(attributeName);
    if (a == nullptr)
        throw NException(NStringT<60>(),
                         NStringT<60>::Format("Could not find required attribute ({0}).").arg(attributeName.GetString()),
                         0);
    return a->value;
}

void NXmlItem::DeleteAttribute(NStringAndHashT<24> const& attributeName)
{
    NAttribute* const a = FindAttribute(attributeName);
    if (a == nullptr)
        return;
    // Cleared before the deletion, because GetAttribute() would otherwise return a reference into
    // a freed attribute.
    if (attributeCache == a)
        attributeCache = nullptr;
    attributes.Delete(a, 0);
}

// ---- value ----

void NXmlItem::SetValue(void const* data, long long size, char compress)
{
    // A size of zero or less empties the value without touching data, which may then be null.
    if (size < 1)
    {
        value.Clear();
        return;
    }
    value.SetBuffer(data, size, compress);
}

void NXmlItem::GetValue(NStream& out, char decompress)
{
    // An empty value writes nothing and leaves the stream's position unchanged.
    if (value.IsEmpty())
        return;
    value.GetBuffer(out, decompress, 1, INT64_MAX);
    try
    {
        out.Seek(0, NStream::FromBeginning);
    }
    catch (NException&)
    {
        // Streams that cannot seek back still received the bytes.
    }
}

// The mode decides what happens when fewer bytes come out than asked for. If 5 of 8 bytes arrive,
// mode 0 raises, mode 1 returns 5 and does not fill the last three, and other modes return 5 and
// zero them. When reading fails, mode 0 passes the error on; the others zero the whole destination
// and return 0.
int32_t NXmlItem::GetValue(void* destination, int32_t size, char decompress, int32_t mode)
{
    unsigned char* const bytes = static_cast<unsigned char*>(destination);
    // An empty value is not an error even in mode 0: it returns 0 and leaves the destination as it
    // was.
    if (value.IsEmpty())
    {
        if (size >= 1 && mode != 0)
            std::memset(bytes, 0, size_t(size));
        return 0;
    }
    try
    {
        NMemoryStream window;
        // The window is attached to the caller's memory, so the bytes are written there directly
        // without a second copy.
        if (size >= 1)
            window.Attach(destination, size);
        long long const n = value.GetBuffer(window, decompress, 1, size);
        if (n < size)
        {
            if (mode == 0)
                ThrowItemError("Value doesn't have correct format.");
            if (mode != 1)
                std::memset(bytes + n, 0, size_t(size - n));
        }
        return int32_t(n);
    }
    catch (NException&)
    {
        // Also passes on the format error raised a few lines above, which is thrown inside this
        // try block.
        if (mode == 0)
            throw;
        if (size >= 1)
            std::memset(bytes, 0, size_t(size));
        return 0;
    }
}

// ---- sub-items ----

bool NXmlItem::NamesMatch(NStringT<60> const& a, NStringT<60> const& b)
{
    return NStringT<60>::CompareStrings(a, 0, b, 0, kWholeText) == 0;
}

// Looks at direct children only and remembers the first match; a miss clears the cache.
bool NXmlItem::HasSubItem(NStringT<60> const& itemName)
{
    subItemCache = GetExistingSubItem(itemName);
    return subItemCache != nullptr;
}

NXmlItem* NXmlItem::GetSubItem()
{
    if (subItemCache == nullptr)
        ThrowItemError("There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.");
    return subItemCache;
}

bool NXmlItem::HasSubItemRecursive(NStringT<60> const& itemName)
{
    // Pre-order walk along the links. Every item whose subtree was searched
    // without success caches null; on a hit every item on the path caches it.
    NXmlItem* x = children.first;
    while (x != nullptr)
    {
        if (NamesMatch(x->name, itemName))
        {
            // Starts above the hit and stops below this item, whose own cache is set next. For a
            // direct child the loop does nothing, since its parent is this item.
            for (NXmlItem* a = x->parent; a != this; a = a->parent)
                a->subItemCache = x;
            subItemCache = x;
            return true;
        }
        if (x->children.first != nullptr)
        {
            x = x->children.first;
            continue;
        }
        x->subItemCache = nullptr;
        // Climbs until an ancestor has a next sibling. An item left this way has been searched
        // completely, so its cache is cleared; arriving back at this item ends the search before
        // its own siblings are touched.
        while (x->next == nullptr)
        {
            x = x->parent;
            if (x == this)
            {
                subItemCache = nullptr;
                return false;
            }
            x->subItemCache = nullptr;
        }
        x = x->next;
    }
    subItemCache = nullptr;
    return false;
}

// Never returns null: a missing child is created with the name alone and appended at the end. The
// item belongs to this tree, so the caller must not delete it.
NXmlItem* NXmlItem::GetSubItem(NStringT<60> const& itemName)
{
    if (NXmlItem* const found = GetExistingSubItem(itemName))
        return found;
    NXmlItem* const child = new NXmlItem;
    child->name = itemName;
    AppendChild(child);
    return child;
}

NXmlItem* NXmlItem::GetExistingSubItem(NStringT<60> const& itemName) const
{
    for (NXmlItem* c = children.first; c != nullptr; c = c->next)
        if (NamesMatch(c->name, itemName))
            return c;
    return nullptr;
}

NXmlItem* NXmlItem::GetExistingSubItemOrException(NStringT<60> const& itemName) const
{
    NXmlItem* const found = GetExistingSubItem(itemName);
    if (found == nullptr)
        throw NException(NStringT<60>(), NStringT<60>::Format("Could not find required subitem ({0}).").arg(itemName), 0);
    return found;
}

// Changes the children it tests: HasAttribute resets the attribute cache of each child whose name
// matches, up to and including the hit. The order of the conditions matters, as attributeCache may
// be read only after HasAttribute has returned true.
NXmlItem* NXmlItem::GetExistingSubItem(NStringT<60> const& itemName, NStringT<60> const& attributeName,
                                       NVariant const& v)
{
    NStringAndHashT<24> const key(attributeName);
    for (NXmlItem* c = children.first; c != nullptr; c = c->next)
        if (NamesMatch(c->name, itemName) && c->HasAttribute(key) && c->attributeCache->value.Compare(v) == 0)
            return c;
    return nullptr;
}

NXmlItem* NXmlItem::GetSubItem(NStringT<60> const& itemName, NStringT<60> const& attributeName, NVariant const& v)
{
    if (NXmlItem* const found = GetExistingSubItem(itemName, attributeName, v))
        return found;
    // The child stays with the unique_ptr while name and attribute are set, and is released just
    // before AppendChild, which cannot throw.
    std::unique_ptr<NXmlItem> child(new NXmlItem);
    child->name = itemName;
    child->SetAttribute(NStringAndHashT<24>(attributeName), v);
    NXmlItem* const added = child.release();
    AppendChild(added);
    return added;
}

NXmlItem* NXmlItem::GetExistingSubItemWithValue(NStringT<60> const& itemName, NStringT<60> const& valueText) const
{
    // The text is wrapped in a variant once, before the loop, so that it can be compared with the
    // stored values.
    NVariant const wanted(valueText);
    for (NXmlItem* c = children.first; c != nullptr; c = c->next)
        if (NamesMatch(c->name, itemName) && c->value.Compare(wanted) == 0)
            return c;
    return nullptr;
}

void NXmlItem::DeleteAllSubItems()
{
    // Passing true makes this item's own cache part of the walk, as it may point into the subtree
    // being destroyed.
    ForgetCaches(this, true);
    DestroyAllChildren();
}

void NXmlItem::DeleteSubItems(NStringT<60> const& itemName)
{
    NXmlItem* c = children.first;
    while (c != nullptr)
    {
        // The next sibling is read before the child can be destroyed, since its link goes with it.
        NXmlItem* const following = c->next;
        if (NamesMatch(c->name, itemName))
            DestroyChild(c);
        c = following;
    }
}

// Counts matches at any depth below this item, but not the item itself. A match is still descended
// into, so an "a" inside an "a" counts as two.
int32_t NXmlItem::GetSubItemCountRecursive(NStringT<60> const& itemName) const
{
    int32_t found = 0;
    NXmlItem const* x = children.first;
    while (x != nullptr)
    {
        if (NamesMatch(x->name, itemName))
            ++found;
        if (x->children.first != nullptr)
        {
            x = x->children.first;
            continue;
        }
        // The test for this item comes first so that the climb stops there; following its next
        // link would count items outside the subtree.
        while (x != this && x->next == nullptr)
            x = x->parent;
        x = x == this ? nullptr : x->next;
    }
    return found;
}

// ---- iterators ----

void NXmlItem::IteratorName::Reset(NXmlItem& item, NStringT<60> const& itemName)
{
    position.Reset(item.children);
    name = itemName;
}

// Moves to the next matching child and has to be called once after Reset before there is a current
// one. The scan resumes behind the last hit, so the name may occur repeatedly.
bool NXmlItem::IteratorName::operator++()
{
    while (NXmlItem* const c = position.Advance())
        if (NamesMatch(c->name, name))
            return true;
    return false;
}

void NXmlItem::IteratorPrefix::Reset(NXmlItem& item, NStringT<60> const& namePrefix)
{
    position.Reset(item.children);
    prefix = namePrefix;
}

bool NXmlItem::IteratorPrefix::operator++()
{
    // Only as many characters as the prefix has are compared, so the prefix "col" accepts "col"
    // and "column".
    while (NXmlItem* const c = position.Advance())
        if (NStringT<60>::CompareStrings(c->name, 0, prefix, 0, prefix.GetLength()) == 0)
            return true;
    return false;
}

// Prepares a walk whose first step yields the item itself and whose later steps yield its
// descendants, each parent before its children. The stack holds one iterator for each chain of
// siblings still in progress.
void NXmlItem::IteratorRecursive::Reset(NXmlItem& item)
{
    stack.Clear(0);
    auto* const top = new NChainListT<NXmlItem, (char)0>::Iterator(item.children);
    stack.Append(top);
    current = &item;
    beforeFirst = 1;
}

bool NXmlItem::IteratorRecursive::operator++()
{
    if (beforeFirst != 0)
    {
        beforeFirst = 0;
        return current != nullptr;
    }
    for (;;)
    {
        auto* const top = stack.last;
        // An empty stack stays empty, so further calls after the end return false again.
        if (top == nullptr)
        {
            current = nullptr;
            return false;
        }
        NXmlItem* const found = top->Advance();
        if (found == nullptr)
        {
            // This chain is used up; dropping its iterator continues the walk with the siblings
            // one level higher.
            stack.Delete(top, 0);
            continue;
        }
        current = found;
        // Pushing the children now makes the next step go down first: for root > (a > b, c) the
        // order is root, a, b, c.
        if (found->children.first != nullptr)
            stack.Append(new NChainListT<NXmlItem, (char)0>::Iterator(found->children));
        return true;
    }
}
