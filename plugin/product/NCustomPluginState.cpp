// The product's own state: what a host chunk or a preset keeps of it.

#include <algorithm>
#include <new>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlStore.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "plugin/product/NCustomPlugin.h"

namespace
{
NStringAndHashT<24> Key(NStringT<60> const& text)
{
    return NStringAndHashT<24>(text);
}

// "width,height" (or with ';'): true when both numbers were found.
bool ScanSize(NStringT<60> const& text, int32_t& width, int32_t& height)
{
    for (char const separator : {',', ';'})
    {
        int const at = text.SearchCST(NStringT<60>(separator == ',' ? "," : ";"), 0);
        if (at < 0)
            continue;
        width = NXmlStore::ParseLeadingInt32(text.GetSubString(0, at));
        height = NXmlStore::ParseLeadingInt32(text.GetSubString(at + 1, text.GetLength() - at - 1));
        return true;
    }
    return false;
}

// One text attribute each way: written when not empty, empty when absent.
void StoreText(NXmlItem& item, bool saving, NStringT<60> const& key, NStringT<60>& field)
{
    if (saving)
    {
        if (!field.IsEmpty())
            item.SetAttribute(Key(key), NVariant(field));
    }
    else
        field = item.HasAttribute(Key(key)) ? item.GetAttribute().GetString() : NStringT<60>();
}
} // namespace

void NCustomPlugin::Store(NXmlStore& store)
{
    try
    {
        NCustomPluginData& data = *customData;
        NXmlItem& item = *store.GetItem();
        bool const saving = store.IsStoring();

        auto const bypassKey = Key(NStringT<60>("Bypass"));
        if (saving)
        {
            if (IsBypassed())
                item.SetAttribute(bypassKey, NVariant(int8_t(1)));
        }
        else
            SetBypass(item.HasAttribute(bypassKey) && item.GetAttribute().GetInt8() != 0 ? 1 : 0);

        auto const oversamplingKey = Key(NStringT<60>("Oversampling"));
        if (saving)
        {
            if (data.oversamplingExponent != 0)
                item.SetAttribute(oversamplingKey, NVariant(int32_t(data.oversamplingExponent)));
        }
        else
        {
            data.oversamplingExponent = item.HasAttribute(oversamplingKey) ? item.GetAttribute().GetInt32() : 0;
            // A stored exponent outside what the definition offers is limited to it.
            data.oversampling.EnsureRange();
        }
        CustomUpdateOversampling(0);

        auto const abKey = Key(NStringT<60>("AB"));
        if (saving)
        {
            if (data.selectedSlot != 0)
                item.SetAttribute(abKey, NVariant(int8_t(1)));
        }
        else
            data.selectedSlot = item.HasAttribute(abKey) && item.GetAttribute().GetInt8() != 0 ? 1 : 0;
        CustomUpdateSelectedBValues();

        if (data.resizableEditor)
        {
            auto const sizeKey = Key(NStringT<60>("EditorSize2"));
            if (saving)
                item.SetAttribute(sizeKey, NVariant(NStringT<60>(NStringT<60>::Format("{0},{1}")
                                                                     .arg((long long)editorWidth)
                                                                     .arg((long long)editorHeight))));
            else if (item.HasAttribute(sizeKey))
            {
                int32_t width = 0, height = 0;
                // A size without two positive numbers would make the editor
                // vanish: the previous size stays.
                if (ScanSize(item.GetAttribute().GetString(), width, height) && width > 0 && height > 0)
                {
                    editorWidth = width;
                    editorHeight = height;
                }
            }
        }

        bool const folders = data.IsEnablePresetFolders();
        for (int i = 0; i < data.presetIDs.GetCount(); ++i)
        {
            NStringT<60> const suffix = i == 0 ? NStringT<60>() : data.presetIDs[i];
            auto keyed = [&](char const* stem) {
                NStringT<60> key(stem);
                key << suffix;
                return key;
            };
            if (folders)
            {
                StoreText(item, saving, keyed("PresetFolderA"), data.presetFolders[0][i]);
                StoreText(item, saving, keyed("PresetFolderB"), data.presetFolders[1][i]);
            }
            StoreText(item, saving, keyed("PresetNameA"), data.presetNames[0][i]);
            StoreText(item, saving, keyed("PresetNameB"), data.presetNames[1][i]);
        }

        CustomStoreModules(store, data.modulesToStore);

        // Saving (every undo snapshot saves) leaves the other slot as unfilled as it was:
        // the first A/B switch must still find the values of that moment, not of a snapshot.
        bool const filled = data.otherSlotInitialized;
        if (saving)
            CustomCopyMultiToAB();
        LoadArray(store, NStringT<60>("a"), 0);
        LoadArray(store, NStringT<60>("b"), 1);
        if (!saving)
            CustomCopyABToMulti(0);
        data.otherSlotInitialized = saving ? filled : true;
    }
    catch (NException const&)
    {
        // A failed load reaches the core's load, which puts the previous
        // state back and reports the failure to the host.
        throw;
    }
    catch (std::bad_alloc const&)
    {
        throw;
    }
    catch (...)
    {
        NReportSystemException("CustomPlugin::Store");
    }
}

void NCustomPlugin::LoadArray(NXmlStore& store, NStringT<60> const& name, int slot)
{
    NCustomPluginData& data = *customData;
    std::vector<double>& values = data.slotValues[slot != 0 ? 1 : 0];
    NXmlItem* const item = store.GetItem()->GetSubItem(name);
    int const count = int(values.size());
    if (store.IsStoring())
    {
        item->SetValue(values.data(), (long long)count * 8, 1);
        return;
    }
    // Only what fits is kept, but the whole stored block is checked: a damaged
    // one fails the load rather than passing for a short one.
    long long const room = (long long)count * 8;
    long long bytes = 0;
    try
    {
        if (!item->value.IsEmpty())
        {
            NMemoryStream window;
            if (room > 0)
                window.Attach(values.data(), room);
            bytes = item->value.GetBuffer(window, 1, 1, room);
        }
    }
    catch (NException const&)
    {
        throw NException(NStringT<60>("NCustomPlugin::LoadArray"), NStringT<60>("Invalid file contents."), 256);
    }
    int const k = int(std::min(bytes, room) / 8);
    // A state saved with fewer public macro controls leaves the newer ones
    // at their current values.
    for (int j = k; j < count && j < multiParameters.GetCount(); ++j)
        values[size_t(j)] = multiParameters[j]->value.GetParameterEdited();
}
