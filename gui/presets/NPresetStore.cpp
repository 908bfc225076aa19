#include "gui/presets/NPresetStore.h"
#include "gui/presets/NPresetStoreItems.h"

#include <memory>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/streams/NZLibStream.h"
#include "base/xml/NXmlItem.h"
#include "system/files/NCompany.h"

bool NPresetIsNamed(NXmlItem const& item, char const* itemName)
{
    return NXmlItem::NamesMatch(item.name, NStringT<60>(itemName));
}

bool NPresetSameText(NStringT<60> const& a, NStringT<60> const& b) noexcept
{
    int const length = a.GetLength();
    if (length != b.GetLength())
        return false;
    for (int i = 0; i < length; ++i)
        if (a.GetCharacter(i) != b.GetCharacter(i))
            return false;
    return true;
}

namespace
{
constexpr long long kLoadChunk = 65536;

[[noreturn]] void ThrowInvalidContents()
{
    throw NException(NStringT<60>(), NStringT<60>("Invalid file contents."), 256);
}

// Appends what source gives to target, refusing more than maxSize bytes in all.
void ReadBounded(NStream& source, NMemoryStream& target, long long maxSize, unsigned char* chunk)
{
    for (;;)
    {
        long long const n = source.Read(chunk, kLoadChunk);
        if (n > 0)
        {
            if (n > maxSize - target.GetSize())
                ThrowInvalidContents();
            target.Write(chunk, n);
        }
        if (n < kLoadChunk)
            return;
    }
}

// Inflates bytes as one zlib stream into plain. False when they are no such stream, or a
// damaged one; raises when plain would grow beyond maxSize.
bool InflateBounded(NMemoryStream& bytes, NMemoryStream& plain, long long maxSize, unsigned char* chunk)
{
    bytes.Seek(0, NStream::FromBeginning);
    NZLibStream zlib;
    try
    {
        zlib.Reset(&bytes, 0, 100);
        zlib.scramble = 0;
        zlib.ownsTarget = 0;
    }
    catch (NException const&)
    {
        return false;
    }
    for (;;)
    {
        long long n = 0;
        try
        {
            n = zlib.Read(chunk, kLoadChunk);
        }
        catch (NException const&)
        {
            return false;
        }
        if (n > 0)
        {
            if (n > maxSize - plain.GetSize())
                ThrowInvalidContents();
            plain.Write(chunk, n);
        }
        if (n < kLoadChunk)
            return true;
    }
}

void LoadBounded(NMemoryStream& bytes, NXmlItem& document, long long maxSize, int depth, unsigned char* chunk)
{
    NMemoryStream plain;
    if (InflateBounded(bytes, plain, maxSize, chunk))
    {
        // Read as they stand: Load would inflate a second layer without a bound.
        plain.Seek(0, NStream::FromBeginning);
        try
        {
            document.LoadNBX(plain);
            return;
        }
        catch (NException const&)
        {
        }
        plain.Seek(0, NStream::FromBeginning);
        try
        {
            document.LoadXML(plain);
            return;
        }
        catch (NException const&)
        {
        }
        ThrowInvalidContents();
    }
    bytes.Seek(0, NStream::FromBeginning);
    if (bytes.GetSize() > 0 && bytes.GetData()[0] == '$')
    {
        // A Base64 line of any form, compressed ones among them; each level is shorter.
        if (depth >= 4)
            ThrowInvalidContents();
        unsigned char first = 0;
        bytes.Read(&first, 1);
        NStringT<60> const line = bytes.ReadLine();
        NMemoryStream decoded;
        decoded.WriteBinarizedBASE64String(line, 0);
        LoadBounded(decoded, document, maxSize, depth + 1, chunk);
        return;
    }
    // Neither compressed nor Base64: Load's own tries to inflate stop where ours stopped,
    // within the bound.
    document.Load(bytes);
}
} // namespace

NStringT<60> NPresetWithPublisher(char const* format)
{
    return NStringT<60>(NStringT<60>::Format(format).arg(NStringT<60>(NCompany)));
}

namespace
{
// Stores write attribute names as ASCII: a name with any other character would come back as
// another name, so a document holding one is refused instead of stored changed.
bool AttributeNamesArePlainASCII(NXmlItem const& tree)
{
    NXmlItem const* x = &tree;
    for (;;)
    {
        for (NAttribute const* a = x->attributes.first; a != nullptr; a = a->next)
        {
            NStringT<60> const name = a->name.GetString();
            for (int i = 0; i < name.GetLength(); ++i)
                if (name[i] < 0x20 || name[i] > 0x7E)
                    return false;
        }
        if (x->children.first != nullptr)
        {
            x = x->children.first;
            continue;
        }
        while (x != &tree && x->next == nullptr)
            x = x->parent;
        if (x == &tree)
            return true;
        x = x->next;
    }
}
} // namespace

void NPresetLoadUntrusted(NStream& in, NXmlItem& document, long long maxSize)
{
    std::unique_ptr<unsigned char[]> const chunk(new unsigned char[kLoadChunk]);
    NMemoryStream bytes;
    ReadBounded(in, bytes, maxSize, chunk.get());
    LoadBounded(bytes, document, maxSize, 0, chunk.get());
    if (!AttributeNamesArePlainASCII(document))
    {
        document.Clear();
        ThrowInvalidContents();
    }
}

NPresetStore& NPresetStore::Instance()
{
    static NPresetStore store;
    return store;
}

void NPresetStore::Register()
{
    NPresetManager::RegisterStoreBackend(&Instance());
}

int NPresetStore::NestingDepth(NXmlItem const& tree)
{
    int deepest = 0, level = 0;
    NXmlItem const* x = &tree;
    for (;;)
    {
        if (x->children.first != nullptr)
        {
            x = x->children.first;
            if (++level > deepest)
                deepest = level;
            continue;
        }
        while (x != &tree && x->next == nullptr)
        {
            x = x->parent;
            --level;
        }
        if (x == &tree)
            return deepest;
        x = x->next;
    }
}

void NPresetStore::CheckNestingDepth(NXmlItem const& destination, int levelsBelow)
{
    int level = levelsBelow;
    for (NXmlItem const* p = &destination; p->parent != nullptr; p = p->parent)
        ++level;
    if (level > NXmlItem::kMaxNBXDepth)
        throw NException(NStringT<60>(), NStringT<60>("The presets are nested too deeply to be stored."), 0);
}

void NPresetStore::OnInitialize(NPresetManager&)
{
}

void NPresetStore::OnDestroy(NPresetManager& manager)
{
    DestroyWindow(manager);
}
