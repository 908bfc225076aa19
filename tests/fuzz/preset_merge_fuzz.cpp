// libFuzzer target: an arbitrary document (any form the document reader takes) merged into a
// fixed preset store in every mode, with and without categories and content identifiers. The
// first byte picks the store's form (unpacked or packed) and the exchange index; the rest is the
// document. Only NException may stop a merge; whatever happens, the store's own presets stay in
// it (untouched unless the mode replaces), nothing is lost from it, and it still packs, saves and
// reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/presets/NPresetStore.h"
#include "system/presets/NPresetManager.h"

namespace
{
void Check(bool holds)
{
    if (!holds)
        std::abort();
}

char const kStore[] = "<Fuzzpresets>"
                      "<preset name=\"Init\" v=\"1\" n=\"0\"/>"
                      "<preset name=\"Warm\" info=\"soft\" Favourite=\"1\" v=\"2\"><Osc Wave=\"3\"/></preset>"
                      "<Directory Name=\"Bass\"><preset name=\"Sub\" v=\"3\"/>"
                      "<Directory Name=\"Deep\"><preset name=\"Low\" v=\"4\" SharedAttribute0=\"x\"/></Directory>"
                      "</Directory>"
                      "<Directory Name=\"Pad\" SharedAttribute0=\"wide\"><preset name=\"Air\" v=\"5\"/></Directory>"
                      "<Directory Name=\"ONLINE EXCHANGE\"><preset name=\"Shared\" v=\"6\" ExchangeIndex=\"12\"/>"
                      "</Directory>"
                      "<Directory Name=\"Randomizer\" Probability=\"2\"><preset name=\"R1\" v=\"8\"/></Directory>"
                      "<preset v=\"7\" n=\"3\"/>"
                      "</Fuzzpresets>";

void LoadFrom(NXmlItem& item, void const* data, size_t size)
{
    NMemoryStream in;
    if (size > 0)
        in.Write(data, (long long)size);
    in.Seek(0, NStream::FromBeginning);
    item.Load(in);
}

std::string NBXBytes(NXmlItem const& item)
{
    NMemoryStream out;
    item.SaveNBX(out, 0);
    return std::string(reinterpret_cast<char const*>(out.GetData()), size_t(out.GetSize()));
}

bool IsWithin(NXmlItem const* item, NXmlItem const* root)
{
    for (; item != nullptr; item = item->parent)
        if (item == root)
            return true;
    return false;
}

int Depth(NXmlItem const& root)
{
    int deepest = 0;
    NXmlItem const* x = &root;
    int d = 0;
    while (x != nullptr)
    {
        if (d > deepest)
            deepest = d;
        if (x->children.first != nullptr)
        {
            x = x->children.first;
            ++d;
            continue;
        }
        while (x != &root && x->next == nullptr)
        {
            x = x->parent;
            --d;
        }
        x = x == &root ? nullptr : x->next;
    }
    return deepest;
}

struct Fixed
{
    NXmlItem unpacked, packed;
};

Fixed const& Stores()
{
    static Fixed const stores = [] {
        NPresetStore::Register();
        Fixed f;
        LoadFrom(f.unpacked, kStore, sizeof kStore - 1);
        f.packed = f.unpacked;
        // The nameless preset at the end stays unpacked; everything before it packs.
        NPresetManager manager;
        manager.Compress(f.packed);
        Check(f.packed.children.first->HasAttribute("compressed"));
        return f;
    }();
    return stores;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    Fixed const& stores = Stores();
    if (size == 0)
        return 0;
    uint8_t const control = data[0];
    NXmlItem source;
    try
    {
        LoadFrom(source, data + 1, size - 1);
    }
    catch (NException const&)
    {
        return 0;
    }
    NXmlItem const& fixed = (control & 1) != 0 ? stores.packed : stores.unpacked;
    int const exchangeIndex = (control & 2) != 0 ? 0 : (control & 4) != 0 ? int(control >> 3) : -1;

    NPresetManager manager;
    // Into the store's root, a folder and a sub-folder: deeper places leave the document less room.
    for (int place = 0; place < 3; ++place)
        for (int mode = 0; mode < 3; ++mode)
            for (char categorize = 0; categorize < 2; ++categorize)
                for (char byIdentifier = 0; byIdentifier < 2; ++byIdentifier)
                {
                    NXmlItem store(fixed);
                    NXmlItem* target = &store;
                    for (int level = 0; level < place; ++level)
                    {
                        NXmlItem* folder = target->children.first;
                        while (!NXmlItem::NamesMatch(folder->name, NStringT<60>("Directory")))
                            folder = folder->next;
                        target = folder;
                    }
                    NXmlItem& destination = *target;
                    NXmlItem incoming(source);
                    std::vector<NXmlItem*> own;
                    std::vector<std::string> ownBytes;
                    NXmlItem::IteratorRecursive walk(store);
                    while (++walk)
                        if (NXmlItem::NamesMatch(walk->name, NStringT<60>("preset")))
                        {
                            own.push_back(walk.GetCurrent());
                            ownBytes.push_back(NBXBytes(*walk.GetCurrent()));
                        }
                    int const before = store.GetSubItemCountRecursive(NStringT<60>("preset"));
                    try
                    {
                        int const taken =
                            NPresetManager::Merge(destination, incoming, exchangeIndex, mode, categorize, byIdentifier);
                        Check(taken >= 0);
                    }
                    catch (NException const&)
                    {
                        // The work done so far stays; the checks below hold for it as well.
                    }
                    Check(store.GetSubItemCountRecursive(NStringT<60>("preset")) >= before);
                    for (size_t i = 0; i < own.size(); ++i)
                    {
                        Check(IsWithin(own[i], &store));
                        if (mode != 1)
                            Check(NBXBytes(*own[i]) == ownBytes[i]);
                    }

                    // A merge never nests the store deeper than the reader accepts, so what it
                    // made always reads back.
                    Check(Depth(store) <= NXmlItem::kMaxNBXDepth);
                    manager.Compress(store);
                    Check(manager.Compress(store) == 0);
                    std::string const saved = NBXBytes(store);
                    NXmlItem reread;
                    LoadFrom(reread, saved.data(), saved.size());
                    Check(NBXBytes(reread) == saved);
                }
    return 0;
}
