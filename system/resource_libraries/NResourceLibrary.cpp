/*
 * Loads a blob into a definition tree and one data block, lays items over that block, and saves
 * the same layout back. The loaders and SetData all end in BuildItems, which turns tree entries
 * into items whose bytes are views into the block. Lookups then search the item list, and an item
 * hands out either its own shared stream or an independent one.
 */
#include "system/resource_libraries/NResourceLibrary.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "system/resource_libraries/NResourceLibraryIO.h"
#include "base/streams/NFileStream.h"

NStringT<60> const NResourceLibrary::FileExt("nrf");
NStringT<60> const NResourceLibrary::StyleFileExt("nstyle");
// This name and those below are looked up in stored trees: with a different root name, libraries
// already written would load without items.
NStringT<60> const NResourceLibrary::RootName("resources");
NStringT<60> const NResourceLibrary::ItemName("resource");
NStringT<60> const NResourceLibrary::AttributeID("id");
NStringT<60> const NResourceLibrary::AttributeCompressed("compressed");
NStringT<60> const NResourceLibrary::AttributeOffset("offset");
NStringT<60> const NResourceLibrary::AttributeSize("size");

NResourceLibrary::~NResourceLibrary()
{
    Clear();
}

void* NResourceLibrary::operator new(std::size_t size)
{
    return ::operator new(size);
}

void NResourceLibrary::operator delete(void* p) noexcept
{
    ::operator delete(p);
}

void NResourceLibrary::Clear()
{
    // Items point into both the tree and the data block, so they go before either is released.
    items.Clear(0, 1);
    NXmlItem::Clear();
    data.Clear();
}

void NResourceLibrary::ReadHeader(NStream& in, int32_t& definitionSize, int32_t& dataSize)
{
    // The first field is read only to reach the two lengths; its value is not checked, and Save
    // writes 0 there.
    int32_t ignored = 0;
    NRLibReadInt32(in, ignored);
    NRLibReadInt32(in, definitionSize);
    NRLibReadInt32(in, dataSize);
}

void NResourceLibrary::Load(NStream& in)
{
    Clear();
    int32_t definitionSize = 0;
    int32_t dataSize = 0;
    ReadHeader(in, definitionSize, dataSize);
    if (definitionSize < 0 || dataSize < 0)
        NRLibThrowCorrupt();

    NMemoryStream definition;
    NRLibReadExactly(in, definition, definitionSize);
    definition.Seek(0, NStream::FromBeginning);
    NXmlItem::Load(definition);

    NRLibReadExactly(in, data, dataSize);
    BuildItems();
}

void NResourceLibrary::Load(NMemoryStream& in)
{
    Clear();
    int32_t definitionSize = 0;
    int32_t dataSize = 0;
    ReadHeader(in, definitionSize, dataSize);
    const long long left = in.GetSize() - in.GetPosition();
    // The order of the tests keeps the subtraction from going negative: definitionSize is known to
    // fit first. With 100 bytes left and a definition of 40, dataSize may be at most 60.
    if (definitionSize < 0 || dataSize < 0 || definitionSize > left || dataSize > left - definitionSize)
        NRLibThrowCorrupt();

    unsigned char* const start = in.GetData() + in.GetPosition();
    NMemoryStream definition;
    definition.Attach(start, definitionSize);
    NXmlItem::Load(definition);
    // The tree was parsed through a separate view, so the source has not moved yet and is stepped
    // over the definition here.
    in.Seek(definitionSize, NStream::FromCurrent);

    data.Attach(start + definitionSize, dataSize);
    BuildItems();
}

void NResourceLibrary::Load(NStringT<60> const& path)
{
    NFileStream file(path, NSet<unsigned char>(NFileStream::ModeRead));
    Load(static_cast<NStream&>(file));
    // The stream overload copied definition and data, so nothing loaded depends on the open file.
    file.Close();
}

void NResourceLibrary::Save(NStream& out) const
{
    NMemoryStream definition;
    SaveNBX(definition, 1);
    // The header holds both lengths as 32-bit values; larger ones are refused before anything is
    // written.
    if (definition.GetSize() > INT32_MAX || data.size > INT32_MAX)
        throw NException(NStringT<60>(), NStringT<60>("Resource library is too large."), 0);
    NRLibWriteInt32(out, 0);
    NRLibWriteInt32(out, int32_t(definition.GetSize()));
    NRLibWriteInt32(out, int32_t(data.size));
    out.Write(definition.GetData(), definition.GetSize());
    if (data.size > 0)
        out.Write(data.data, data.size);
}

void NResourceLibrary::SetData(void const* bytes, long long byteCount)
{
    // The tree stays: its offsets and sizes are applied again to the new block, so they must
    // already describe the new bytes.
    items.Clear(0, 1);
    data.Clear();
    if (byteCount > 0)
    {
        data.Allocate(byteCount);
        std::memcpy(data.data, bytes, size_t(byteCount));
    }
    BuildItems();
}

void NResourceLibrary::BuildItems()
{
    // A tree without this child is accepted and gives a library with no items.
    NXmlItem* const root = GetExistingSubItem(RootName);
    if (root == nullptr)
        return;
    const NStringAndHashT<24> keyID(AttributeID);
    const NStringAndHashT<24> keyOffset(AttributeOffset);
    const NStringAndHashT<24> keySize(AttributeSize);
    const NStringAndHashT<24> keyCompressed(AttributeCompressed);
    NXmlItem::IteratorPrefix it(*root, ItemName);
    while (++it)
    {
        NXmlItem& definition = *it.GetCurrent();
        const NStringT<60> identifier = definition.GetExistingAttribute(keyID).GetString();
        const int32_t offset = definition.GetExistingAttribute(keyOffset).GetInt32();
        const int32_t size = definition.GetExistingAttribute(keySize).GetInt32();
        // GetAttribute takes no key here and relies on the HasAttribute call just before it, so
        // the two must stay together.
        const int32_t compressed = definition.HasAttribute(keyCompressed) ? definition.GetAttribute().GetInt32() : 0;
        // Each resource must lie inside the data block.
        if (offset < 0 || size < 0 || int64_t(offset) + int64_t(size) > data.size)
            NRLibThrowCorrupt();
        items.Add(new Item(identifier, compressed, &definition, data.data + offset, size));
    }
}

NResourceLibrary::Item* NResourceLibrary::Find(NStringT<60> const& identifier) const
{
    // The search is linear and the first match wins, so a later item with an equal identifier is
    // reached only by index.
    for (Item* item : items)
        if (NStringT<60>::CompareStrings(item->identifier, 0, identifier, 0, INT_MAX) == 0)
            return item;
    return nullptr;
}

NResourceLibrary::Item& NResourceLibrary::Get(NStringT<60> const& identifier)
{
    Item* const item = Find(identifier);
    if (item == nullptr)
        throw NException(NStringT<60>(),
                         NStringT<60>::Format("Cannot find requested resource ({0}).").arg(identifier), 0);
    // The position belongs to the item, so a second Get also moves a reader still using the first
    // result.
    item->bytes.Seek(0, NStream::FromBeginning);
    return *item;
}

bool NResourceLibrary::Exists(NStringT<60> const& identifier) const
{
    return Find(identifier) != nullptr;
}

// ---- items ----

NResourceLibrary::Item::Item(NStringT<60> const& identifier_, int32_t compressed_, NXmlItem* definition_,
                             unsigned char* storedBytes, long long size)
    : identifier(identifier_), compressed(compressed_), definition(definition_)
{
    bytes.Attach(storedBytes, size);
}

NStream& NResourceLibrary::Item::GetStream()
{
    if (compressed == 0)
    {
        bytes.Seek(0, NStream::FromBeginning);
        return bytes;
    }
    // The decompressor pulls from bytes, which must be back at the start before Reset; otherwise a
    // second call would begin partway through the compressed data.
    decompressor.Close();
    bytes.Seek(0, NStream::FromBeginning);
    decompressor.Reset(&bytes, 0, 100);
    return decompressor;
}

NStream* NResourceLibrary::Item::CreateStream() const
{
    auto* const view = new NMemoryStream;
    // The view shares the stored bytes but has its own position, which keeps readers independent
    // without a copy.
    view->Attach(bytes.GetData(), bytes.GetSize());
    if (compressed == 0)
        return view;
    NZLibStream* inflater = nullptr;
    try
    {
        inflater = new NZLibStream;
        inflater->Reset(view, 0, 100);
    }
    catch (...)
    {
        delete inflater;
        delete view;
        throw;
    }
    // Set only once Reset has succeeded: the handler above deletes both objects itself. From here
    // on, deleting the inflater also frees the view, so the caller has one pointer to delete.
    inflater->ownsTarget = 1;
    return inflater;
}

NMemoryStream& NResourceLibrary::Item::GetMemoryStream()
{
    // The stream returned exposes stored bytes as they are, which match the content only for an
    // uncompressed item.
    if (compressed != 0)
        throw NException(NStringT<60>(), NStringT<60>("Attempt to attach compressed resource using memory-stream."), 0);
    bytes.Seek(0, NStream::FromBeginning);
    return bytes;
}
