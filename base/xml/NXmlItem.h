#pragma once

#include <cstddef>
#include <cstdint>

#include "base/core/NVariant.h"
#include "base/strings/NString.h"
#include "base/xml/NChainListT.h"

class NBuffer;
class NStream;
class NStreamWriter;

// One attribute of an item: a hashed name and a value. Objects come from the
// process-wide attribute pool (any thread; the pool locks itself).
class NAttribute
{
public:
    NAttribute() noexcept = default;
    // Copies name (sharing its text) and value; the copy is not linked.
    NAttribute(NAttribute const& other) : name(other.name), value(other.value) {}
    NAttribute& operator=(NAttribute const&) = delete;

    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    NAttribute* previous = nullptr;
    NAttribute* next = nullptr;
    NStringAndHashT<24> name;
    NVariant value;
};

// The attribute list that mark-up parsers hand around.
class NAttributeList : public NChainListT<NAttribute, (char)0>
{
};

// The tree part at the front of every item: sibling links, the parent (a
// plain back link) and the owned children in document order.
template <class T, char Flag>
class NTreeChainedT
{
public:
    NTreeChainedT() noexcept = default;
    NTreeChainedT(NTreeChainedT const&) = delete;
    NTreeChainedT& operator=(NTreeChainedT const&) = delete;

    // Sets the parent, then appends copies of source's children (name, value,
    // attributes) with their whole subtrees. Existing children are kept.
    // Iterative: any depth. Allocates.
    void DuplicateHierarchy(T const& source, T* newParent);
    // Unlinks from the parent (if any), then destroys this item and its subtree.
    void Delete();

    T* previous = nullptr;
    T* next = nullptr;
    T* parent = nullptr;
    NChainListT<T, Flag> children;
};

// The document model: a name, ordered attributes, an optional value and
// ordered children. Items come from the process-wide item pool.
//
// Not synchronised: a tree is used by one thread at a time. Lookups write the
// caches, so even reading is a writing operation. Every operation may
// allocate unless it says otherwise. Destruction, copying and writing walk
// the tree without recursion, so any depth is safe.
class NXmlItem : public NTreeChainedT<NXmlItem, (char)0>
{
public:
    class IteratorName;
    class IteratorPrefix;
    class IteratorRecursive;

    NXmlItem() noexcept = default;
    // A copy with no parent or siblings.
    NXmlItem(NXmlItem const& other);
    ~NXmlItem();

    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    // Empties value, attributes and children; name, parent and siblings stay.
    void Clear();
    // Copy of name, value, attributes and children; parent and siblings stay.
    // Safe when other is this item, an ancestor or a descendant.
    NXmlItem& operator=(NXmlItem const& other);
    // Sets other's attributes here, then appends copies of other's children.
    NXmlItem& operator+=(NXmlItem const& other);

    // ---- attributes ----
    void SetAttribute(NStringAndHashT<24> const& attributeName, NVariant const& v);
    // Remembers the first match (or null) for GetAttribute().
    bool HasAttribute(NStringAndHashT<24> const& attributeName);
    // The attribute found by the last HasAttribute; raises when it missed.
    NVariant& GetAttribute();
    // The value as text, or the default when absent. Leaves the cache alone.
    NStringT<60> GetAttribute(NStringAndHashT<24> const& attributeName, NStringT<60> const& defaultText) const;
    // Raises "Could not find required attribute ({0})." when absent.
    NVariant& GetExistingAttribute(NStringAndHashT<24> const& attributeName);
    void DeleteAttribute(NStringAndHashT<24> const& attributeName);

    // ---- value ----
    // size < 1 empties the value; otherwise the bytes, compressed on request.
    void SetValue(void const* data, long long size, char compress);
    // Writes the value's bytes to out, then seeks out to 0. Nothing for an empty value.
    void GetValue(NStream& out, char decompress);
    // Copies the value's bytes into destination. mode 0: exactly size bytes
    // or raise; 1: shorter accepted; other: shorter padded with zeros.
    int32_t GetValue(void* destination, int32_t size, char decompress, int32_t mode);

    // ---- sub-items ----
    // Remembers the first child of that name (or null) for GetSubItem().
    bool HasSubItem(NStringT<60> const& itemName);
    // The item found by the last HasSubItem or HasSubItemRecursive; raises when it missed.
    NXmlItem* GetSubItem();
    // Depth-first, pre-order; every item on the path to the hit caches it.
    bool HasSubItemRecursive(NStringT<60> const& itemName);
    // The first child of that name, appended when there is none.
    NXmlItem* GetSubItem(NStringT<60> const& itemName);
    NXmlItem* GetExistingSubItem(NStringT<60> const& itemName) const;
    // Raises "Could not find required subitem ({0})." when absent.
    NXmlItem* GetExistingSubItemOrException(NStringT<60> const& itemName) const;
    // The first child of that name whose attribute equals v; appended when none.
    NXmlItem* GetSubItem(NStringT<60> const& itemName, NStringT<60> const& attributeName, NVariant const& v);
    NXmlItem* GetExistingSubItem(NStringT<60> const& itemName, NStringT<60> const& attributeName, NVariant const& v);
    // The first child of that name whose own value equals the text.
    NXmlItem* GetExistingSubItemWithValue(NStringT<60> const& itemName, NStringT<60> const& valueText) const;
    void DeleteAllSubItems();
    void DeleteSubItems(NStringT<60> const& itemName);
    // Items of that name anywhere below this one.
    int32_t GetSubItemCountRecursive(NStringT<60> const& itemName) const;
    // As above, counting only items whose "A B" attribute text passes the
    // filter (any object with bool Is(NStringT<60> const&), normally an NKeywordFilter).
    template <class Filter>
    int32_t GetSubItemCountRecursiveSearch(NStringT<60> const& itemName, NStringT<60> const& attributeA,
                                           NStringT<60> const& attributeB, Filter& filter) const;

    // ---- binary form ----
    // Plain (compress = 0) or zlib-compressed NBX document.
    void SaveNBX(NStream& out, char compress) const;
    // This item's record (end byte '~' at depth < 1, '/' below) and its children's.
    void SaveNBX_(NStreamWriter& writer, int32_t depth) const;
    // Replaces this item by the plain NBX document read from the stream.
    void LoadNBX(NStream& in);
    // Compressed NBX, or plain NBX when the data is not compressed.
    void LoadNBXCompressed(NStream& in);
    // Parses records from position into this item. Depth capped at kMaxNBXDepth.
    void LoadNBX_(NBuffer& data, long long position);

    // Levels of children below a loaded root; deeper documents are rejected.
    static constexpr int kMaxNBXDepth = 256;

    static bool NamesMatch(NStringT<60> const& a, NStringT<60> const& b);

    NStringT<60> name;
    NVariant value;
    NChainListT<NAttribute, (char)0> attributes;
    NAttribute* attributeCache = nullptr;
    NXmlItem* subItemCache = nullptr;
    uint8_t marks = 0;

private:
    friend class NTreeChainedT<NXmlItem, (char)0>;

    NAttribute* FindAttribute(NStringAndHashT<24> const& attributeName) const noexcept;
    // Copies name, value and attributes (not children) into a fresh item.
    static NXmlItem* NewShallowCopy(NXmlItem const& source);
    // Whether item lies in the subtree of root (root included).
    static bool IsWithin(NXmlItem const* item, NXmlItem const* root) noexcept;
    // Before removed's subtree goes away (with keepRemoved, only what lies
    // below it): no cache of it or an ancestor may point into what goes.
    static void ForgetCaches(NXmlItem const* removed, bool keepRemoved) noexcept;
    // Unlinks and destroys one child, keeping caches valid.
    void DestroyChild(NXmlItem* child);
    // Destroys every child without recursion.
    void DestroyAllChildren() noexcept;
    void AppendChild(NXmlItem* child) noexcept;
};

// Walks the children of one item that match a name (ASCII case and diacritics ignored).
class NXmlItem::IteratorName
{
public:
    IteratorName() = default;
    IteratorName(NXmlItem& item, NStringT<60> const& itemName) { Reset(item, itemName); }
    void Reset(NXmlItem& item, NStringT<60> const& itemName);
    // True positioned on the next matching child, false at the end.
    bool operator++();
    NXmlItem* GetCurrent() const noexcept { return position.current; }
    NXmlItem* operator->() const noexcept { return position.current; }

    NChainListT<NXmlItem, (char)0>::Iterator position;
    NStringT<60> name;
};

// Walks the children whose names begin with a prefix.
class NXmlItem::IteratorPrefix
{
public:
    IteratorPrefix() = default;
    IteratorPrefix(NXmlItem& item, NStringT<60> const& namePrefix) { Reset(item, namePrefix); }
    void Reset(NXmlItem& item, NStringT<60> const& namePrefix);
    bool operator++();
    NXmlItem* GetCurrent() const noexcept { return position.current; }
    NXmlItem* operator->() const noexcept { return position.current; }

    NChainListT<NXmlItem, (char)0>::Iterator position;
    NStringT<60> prefix;
};

// Depth-first pre-order walk; the first step yields the start item itself.
// The stack of positions lives on the heap, so any depth is safe.
class NXmlItem::IteratorRecursive
{
public:
    IteratorRecursive() = default;
    explicit IteratorRecursive(NXmlItem& item) { Reset(item); }
    IteratorRecursive(IteratorRecursive const&) = delete;
    IteratorRecursive& operator=(IteratorRecursive const&) = delete;
    ~IteratorRecursive() = default;

    void Reset(NXmlItem& item);
    // True positioned on the next item; false at the end, current null.
    bool operator++();
    NXmlItem* GetCurrent() const noexcept { return current; }
    NXmlItem* operator->() const noexcept { return current; }

    NChainListT<NChainListT<NXmlItem, (char)0>::Iterator, (char)1> stack;
    NXmlItem* current = nullptr;
    char beforeFirst = 0;
};

template <>
void NTreeChainedT<NXmlItem, (char)0>::DuplicateHierarchy(NXmlItem const& source, NXmlItem* newParent);
template <>
void NTreeChainedT<NXmlItem, (char)0>::Delete();

template <class Filter>
int32_t NXmlItem::GetSubItemCountRecursiveSearch(NStringT<60> const& itemName, NStringT<60> const& attributeA,
                                                 NStringT<60> const& attributeB, Filter& filter) const
{
    NStringAndHashT<24> const keyA(attributeA);
    NStringAndHashT<24> const keyB(attributeB);
    int32_t found = 0;
    // Pre-order walk below this item along the links; no recursion.
    NXmlItem const* x = children.first;
    while (x != nullptr)
    {
        if (NamesMatch(x->name, itemName))
        {
            NStringT<60> searchText = x->GetAttribute(keyA, NStringT<60>());
            searchText << NStringT<60>(" ") << x->GetAttribute(keyB, NStringT<60>());
            if (filter.Is(searchText))
                ++found;
        }
        if (x->children.first != nullptr)
        {
            x = x->children.first;
            continue;
        }
        while (x != this && x->next == nullptr)
            x = x->parent;
        x = x == this ? nullptr : x->next;
    }
    return found;
}
