// Packing of a preset tree into its stored form: every named preset's body becomes one
// zlib-compressed plain NBX document in the item's value, and the online-exchange folder is kept
// flat. Runs at every load that read the store file and in every save step.

#include "base/streams/NMemoryStream.h"
#include "base/streams/NStream.h"
#include "gui/presets/NPresetStore.h"
#include "gui/presets/NPresetStoreItems.h"

namespace
{
constexpr unsigned char kNBXMagic[4] = {0x00, 'N', 'B', 'X'};

// The item after x's subtree in pre-order, staying inside top; null at the end.
NXmlItem* NextOutside(NXmlItem* x, NXmlItem const* top) noexcept
{
    while (x != top && x->next == nullptr)
        x = x->parent;
    return x == top ? nullptr : x->next;
}

// Moves the contents of every sub-folder of the exchange folder to its end until only presets
// (and other non-folder items) are left. True when a folder was removed.
bool FlattenExchangeFolder(NXmlItem& tree)
{
    // Matched exactly: a user folder "Online Exchange" stays a normal folder.
    NXmlItem* exchange = nullptr;
    for (NXmlItem* c = tree.children.first; c != nullptr && exchange == nullptr; c = c->next)
        if (NPresetIsNamed(*c, "Directory") &&
            NPresetSameText(c->GetAttribute("Name", NStringT<60>()), NStringT<60>("ONLINE EXCHANGE")))
            exchange = c;
    if (exchange == nullptr)
        return false;

    bool flattened = false;
    // Everything before the folder just removed is no folder, so the search resumes there and
    // the whole pass stays linear in the folder's size.
    NXmlItem* scan = exchange->children.first;
    for (;;)
    {
        while (scan != nullptr && !NPresetIsNamed(*scan, "Directory"))
            scan = scan->next;
        if (scan == nullptr)
            break;
        NXmlItem* const moved = scan->children.first;
        exchange->children.TakeOver(scan->children);
        for (NXmlItem* m = moved; m != nullptr; m = m->next)
            m->parent = exchange;
        NXmlItem* const following = scan->next;
        scan->Delete();
        scan = following;
        flattened = true;
    }
    return flattened;
}

// Replaces the preset's content by its packed form. The compressed body is complete before the
// item is touched, so a failure leaves the preset as it was.
void PackPreset(NXmlItem& preset, NMemoryStream& body)
{
    NStringT<60> const name = preset.GetAttribute("name", NStringT<60>());
    NStringT<60> const info = preset.GetAttribute("info", NStringT<60>());
    bool const isFavourite = preset.HasAttribute("Favourite");
    bool const hasExchangeIndex = preset.HasAttribute("ExchangeIndex");

    body.SetSize(0);
    body.Seek(0, NStream::FromBeginning);
    {
        // Always binary: the body is a plain NBX document whatever the text-XML switch says.
        NStreamWriter writer(&body, 4096);
        writer.Write(kNBXMagic, 4);
        preset.SaveNBX_(writer, 0);
        writer.Flush();
    }
    NVariant packed;
    packed.SetBuffer(body.GetData(), body.GetSize(), 1);

    preset.Clear();
    preset.SetAttribute("name", NVariant(name));
    if (!info.IsEmpty())
        preset.SetAttribute("info", NVariant(info));
    preset.SetAttribute("compressed", NVariant(int8_t(1)));
    if (isFavourite)
        preset.SetAttribute("Favourite", NVariant(int8_t(1)));
    if (hasExchangeIndex)
        preset.SetAttribute("ExchangeIndex", NVariant(int32_t(0)));
    preset.value = packed;
}
} // namespace

int NPresetStore::Compress(NXmlItem& tree)
{
    bool restructured = false;
    return Compress(tree, restructured);
}

int NPresetStore::Compress(NXmlItem& tree, bool& restructured)
{
    restructured = FlattenExchangeFolder(tree);
    int changes = restructured ? 1 : 0;

    NMemoryStream body;
    // Pre-order walk along the links; the successor is always taken after the item was dealt
    // with, and never from inside an item that is deleted.
    NXmlItem* x = &tree;
    while (x != nullptr)
    {
        if (NPresetIsNamed(*x, "preset"))
        {
            if (!x->HasAttribute("name"))
            {
                // A value counts as content too: deleting it would lose data.
                if (x->attributes.first != nullptr || x->children.first != nullptr || !x->value.IsEmpty())
                    return 0;
                if (x != &tree)
                {
                    NXmlItem* const following = NextOutside(x, &tree);
                    x->Delete();
                    restructured = true;
                    x = following;
                    continue;
                }
            }
            else if (!x->HasAttribute("compressed"))
            {
                PackPreset(*x, body);
                ++changes;
            }
        }
        x = x->children.first != nullptr ? x->children.first : NextOutside(x, &tree);
    }
    return changes;
}
