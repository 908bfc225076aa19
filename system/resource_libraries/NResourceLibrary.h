#pragma once

#include <cstddef>
#include <cstdint>

#include "base/core/NBuffer.h"
#include "base/core/NListT.h"
#include "base/xml/NXmlItem.h"
#include "base/streams/NMemoryStream.h"
#include "base/streams/NZLibStream.h"

// A set of named resources in one blob: a 12-byte header (0, definition
// length D, data length S), the definition tree (NBX or any form the XML
// loader reads), then the data block. The library is the root of its own
// definition tree.
//
// Blobs are untrusted: every size and offset is checked against the bytes
// present, and anything inconsistent raises "Resource library file is
// corrupt." (code 0) instead of reading outside the data.
//
// Not synchronised. Load on one thread; afterwards readers on several threads
// use Item::CreateStream (Item::GetStream and Get share one stream per item).
class NResourceLibrary : public NXmlItem
{
public:
    class Item;

    static NStringT<60> const FileExt;              // "nrf"
    static NStringT<60> const StyleFileExt;         // "nstyle"
    static NStringT<60> const RootName;             // "resources"
    static NStringT<60> const ItemName;             // "resource"
    static NStringT<60> const AttributeID;          // "id"
    static NStringT<60> const AttributeCompressed;  // "compressed"

    NResourceLibrary() noexcept = default;
    NResourceLibrary(NResourceLibrary const&) = delete;
    NResourceLibrary& operator=(NResourceLibrary const&) = delete;
    ~NResourceLibrary();

    // Not from the XML item pool: that pool hands out plain items only.
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    // Main thread or workers; allocates. Replaces the content by the blob at
    // the stream's position, copying definition and data. A header that
    // cannot be read whole raises "Could not read the required data from
    // stream." (256) and leaves the library empty.
    void Load(NStream& in);
    // As above, but definition and data are read in place (no copy); the
    // source memory must outlive the library's loaded state. Leaves the
    // source at the start of the data block.
    void Load(NMemoryStream& in);
    // Opens the file for reading and loads it as a stream (file errors 257).
    void Load(NStringT<60> const& path);
    // Writes the blob: header, compressed NBX definition, data block.
    void Save(NStream& out) const;

    // The item with that identifier (case and diacritics ignored), its byte
    // stream rewound. Raises "Cannot find requested resource ({0})." (0).
    Item& Get(NStringT<60> const& identifier);
    bool Exists(NStringT<60> const& identifier) const;

    // Deletes the items, empties the tree and releases the data (freed when
    // owned, forgotten when attached).
    void Clear();

    int GetItemCount() const noexcept { return items.GetCount(); }
    Item& GetItem(int index) const noexcept { return *items[index]; }
    NBuffer const& GetData() const noexcept { return data; }

    // Main thread; allocates. For building a library in memory: replaces the
    // data block by a copy of the bytes and rebuilds the items from the tree
    // (raising as Load does when an item does not fit).
    void SetData(void const* bytes, long long byteCount);

    // Definition names of one resource, also used by writers.
    static NStringT<60> const AttributeOffset;      // "offset"
    static NStringT<60> const AttributeSize;        // "size"

private:
    Item* Find(NStringT<60> const& identifier) const;
    // Reads the three header fields; short reads raise the read error.
    static void ReadHeader(NStream& in, int32_t& definitionSize, int32_t& dataSize);
    // Builds the items over the data block from the tree; checks each range.
    void BuildItems();

    NListT<Item, NItemType::Owned, 0, 0> items;
    NBuffer data;
};

// One resource: its identifier and its stored bytes inside the data block.
class NResourceLibrary::Item
{
public:
    Item(NStringT<60> const& identifier, int32_t compressed, NXmlItem* definition, unsigned char* bytes,
         long long size);
    Item(Item const&) = delete;
    Item& operator=(Item const&) = delete;
    ~Item() = default;

    // The item's own stream, restarted at each call (decompressing for a
    // compressed item). One reader at a time; valid until the library clears.
    NStream& GetStream();
    // Allocates. A new independent stream over the resource; the caller
    // deletes it before the library is cleared.
    NStream* CreateStream() const;
    // The stored bytes rewound; raises "Attempt to attach compressed resource
    // using memory-stream." (0) for a compressed item.
    NMemoryStream& GetMemoryStream();

    NStringT<60> const& GetIdentifier() const noexcept { return identifier; }
    bool IsCompressed() const noexcept { return compressed != 0; }
    NXmlItem* GetDefinition() const noexcept { return definition; }
    // Stored (possibly compressed) length.
    long long GetStoredSize() const noexcept { return bytes.GetSize(); }

    NStringT<60> identifier;
    NMemoryStream bytes;
    NZLibStream decompressor;
    int32_t compressed = 0;
    NXmlItem* definition = nullptr;
};
