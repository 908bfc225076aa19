#pragma once

#include <cstddef>
#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NVariant.h"
#include "base/core/NVector2DT.h"
#include "base/strings/NString.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NChainListT.h"

class NBuffer;
class NEscapeConvertor;
class NStream;
class NStreamTextWriter;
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
    // Blocks the attribute and item pools hold now (64 KB each). Any thread.
    static size_t PoolBlocks() noexcept;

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
    // The attribute's text read as a T (NColor: RRGGBBAA or opaque RRGGBB; NVector2DT<int>:
    // "x,y", else "x;y"), or the default when absent. Leaves the cache alone.
    template <class T>
    T GetAttributeAsString(NStringAndHashT<24> const& attributeName, T const& defaultValue) const;
    // "x,y" or, when that does not give both fields, "x;y"; fields not read stay 0.
    static NVector2DT<int> ParseVector2D(NStringT<60> const& text);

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

    // ---- documents in any form ----
    // Non-zero turns every SaveNBX into text XML. Read without a lock; set
    // only on the main thread while the GPU settings load.
    static char DisableNBX;

    // Replaces the item by the document at the stream's position, in whichever
    // of the five forms it is (compressed or plain NBX, compressed or plain
    // text XML, a "$" line of Base64 holding any of them). Raises "Invalid file
    // contents." (256, or the text reader's message when the data starts like
    // text XML) for data in no known form, "Could not read the required data
    // from stream." (256) for no data at all.
    void Load(NStream& in);
    // Load from a file; the file stream's error (257) when it cannot be opened.
    void Load(NStringT<60> const& path);
    // Plain (compress = 0) or zlib-compressed NBX document; text XML
    // (indented, or compressed minimal) while DisableNBX is set.
    void SaveNBX(NStream& out, char compress) const;
    // As above into a file. The document is complete in memory before the file
    // is touched, and the file is replaced only when complete (temporary file
    // in the same folder, renamed over the old one).
    void SaveNBX(NStringT<60> const& path, char compress) const;
    // Text XML into a file: indented, or zlib-compressed minimal form when
    // compress != 0. Replaces the file only when complete.
    void SaveXML(NStringT<60> const& path, char compress) const;
    // "$" and the Base64 of the compressed document as SaveNBX writes it.
    NStringT<60> SaveBASE64() const;

    // ---- text form ----
    // The whole text document: UTF-8, LF line ends, the declaration first.
    // compress nonzero: zlib (level 9) of the minimal form, whatever minimal
    // says. Raises "XML entity cannot have empty name." (0) for a nameless
    // item in the minimal form; stream, zlib and codec errors propagate, and
    // what was written before them stays in the stream. The caller keeps the
    // tree unchanged meanwhile.
    void SaveXML(NStream& out, char compress, char minimal) const;
    // Indented form of this item and its subtree; a document's root has depth 0.
    void SaveXML_(NStreamTextWriter& writer, NEscapeConvertor& convertor, int depth) const;
    // Minimal form of this item and its subtree; a document's root has depth 0.
    void SaveXMLMinimalistic_(NStreamTextWriter& writer, NEscapeConvertor& convertor, int depth) const;
    // Replaces the content with the text document read from the stream. Raises
    // "Error parsing a XML file." (0) for input without mark-up, "The XML does
    // not contain any elements." (0) when no element was found, and "Invalid
    // file contents. ..." (256) for malformed input, including input that ends
    // inside an open element. After a failure the item holds what was built.
    void LoadXML(NStream& in);
    // zlib-compressed text XML, with plain text as fallback (from the position
    // the stream had at the call).
    void LoadXMLCompressed(NStream& in);

    // ---- sorting, comparison, random merge ----
    // Reorders the children by the text of one attribute (case- and
    // diacritics-insensitive; absent sorts as empty). Stable. May allocate.
    void SortByAttribute(NStringT<60> const& attributeName);
    // 0 when the two trees are equal: names, values, attributes in any order,
    // children in order. Non-zero is 1 or the first differing comparison.
    // Writes other's attribute caches. Any depth (no recursion).
    int32_t CompareTheEntireXML(NXmlItem const& other) const;
    // Mixes other into this tree at random through NRandT<NRandBase, unsigned
    // int>::Global, consuming other's children that pair with children here;
    // recursive != 0 also mixes paired children. The generator has no lock.
    // Any depth (no recursion). Allocates.
    void RandomMerge(NXmlItem& other, char recursive);

    // ---- binary form ----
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
inline NColor NXmlItem::GetAttributeAsString<NColor>(NStringAndHashT<24> const& attributeName,
                                                     NColor const& defaultValue) const
{
    NAttribute const* const found = FindAttribute(attributeName);
    return found != nullptr ? NColor::ParseString(found->value.GetString()) : defaultValue;
}

template <>
inline NVector2DT<int> NXmlItem::GetAttributeAsString<NVector2DT<int>>(NStringAndHashT<24> const& attributeName,
                                                                       NVector2DT<int> const& defaultValue) const
{
    NAttribute const* const found = FindAttribute(attributeName);
    return found != nullptr ? ParseVector2D(found->value.GetString()) : defaultValue;
}

inline NVector2DT<int> NXmlItem::ParseVector2D(NStringT<60> const& text)
{
    NVector2DT<int> v;
    {
        NStringScanner scan(NStringT<60>("{0},{1}"), text);
        scan.arg(v.x).arg(v.y);
        if (scan.current >= 2)
            return v;
    }
    v = NVector2DT<int>();
    NStringScanner scan(NStringT<60>("{0};{1}"), text);
    scan.arg(v.x).arg(v.y);
    return v;
}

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
