#pragma once

#include <cstdint>
#include <memory>

#include "base/core/NException.h"
#include "base/core/NListT.h"
#include "base/core/NLockerT.h"
#include "base/locks/NLock.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "params/access/NParameterAccess.h"
#include "params/access/NParameterProxy.h"
#include "system/presets/NPresetBase.h"

// Process-wide: optional parameter groups (the range proxies among them)
// stay even when nothing uses them. Set once by the plug-in core at start-up.
extern bool NParameterAccessAutomationCompatibilityMode;

// The list of target accesses of a macro control, modulator or parameter
// lock, and the 24 proxies "Parameter 1 Value" .. "Parameter 8 Range" that
// offer the ranges of its first eight targets as ordinary parameters.
// T is an NParameterAccess with its owner's additions.
//
// Threads: everything here runs on the main thread and allocates, except the
// proxies' value operations, which follow NParameterProxy. The synchronizer
// guards the item list against the audio thread.
template <class T>
class NParameterAccessSetT : public NPresetBase
{
public:
    static constexpr int kProxyRows = 8;
    static constexpr int kProxyFields = 3;

    // One range parameter of one of the first eight targets.
    class NParameterAccessSetProxy : public NParameterProxy
    {
    public:
        // Made from the row and the field each time: a set's 24 names would
        // otherwise hold 3 KB of text that only editors and hosts ask for.
        NStringT<60> GetParameterName(char) override
        {
            static char const* const fields[kProxyFields] = {"Value", "MaxValue", "Range"};
            NStringFormatter f{NStringT<60>("Parameter {0} ")};
            f.arg((long long)(itemIndex + 1));
            NStringT<60> text = f.GetString();
            text << fields[field < 0 || field >= kProxyFields ? 0 : field];
            return text;
        }

        NParameter* GetProxy() override
        {
            if (set == nullptr || itemIndex < 0 || itemIndex >= set->items.GetCount())
                return nullptr;
            T* item = set->items[itemIndex];
            if (field == 0)
                return &item->Value;
            if (field == 1)
                return &item->MaxValue;
            return &item->Range;
        }

        NParameterAccessSetT* set = nullptr;
        int32_t itemIndex = 0;
        int32_t field = 0;

    protected:
        void OnOwnProcessingChange() override
        {
            if (set != nullptr)
                set->OnProxyProcessingChange();
        }
    };

    // With the automation compatibility mode on, the proxies exist from the start.
    explicit NParameterAccessSetT(NParameterAccessHost* plugin_) : plugin(plugin_)
    {
        NParameterAccessSetT::UpdateParameterSet();
    }
    NParameterAccessSetT(NParameterAccessSetT const&) = delete;
    NParameterAccessSetT& operator=(NParameterAccessSetT const&) = delete;
    ~NParameterAccessSetT() override = default;

    // Saves (into a fresh item) or loads the target list as "Parameter"
    // children, one per access, through each access's Store. Loading builds
    // new accesses with the set's plug-in and replaces the list only when
    // every child loaded.
    virtual void StoreParameterList(NXmlStore& store)
    {
        NXmlItem* item = store.GetItem();
        NStringT<60> const childName("Parameter");
        if (store.IsStoring())
        {
            NLockerT<0> locked(synchronizer, true, 1);
            for (int i = 0; i < items.GetCount(); ++i)
            {
                // GetSubItem appends under a name no child has; then it is renamed.
                NXmlItem* child = item->GetSubItem(NStringT<60>("Parameter\x01"));
                child->name = childName;
                NXmlStore childStore(child, store.flags);
                items[i]->Store(childStore, this);
            }
            return;
        }
        NListT<T, NItemType::Owned, 0, 0> loaded;
        NXmlItem::IteratorName it(*item, childName);
        while (++it)
        {
            std::unique_ptr<T> access(new T(plugin));
            NXmlStore childStore(it.GetCurrent(), store.flags);
            access->Store(childStore, this);
            loaded.Add(access.get());
            access.release();
        }
        NLockerT<0> locked(synchronizer, true, 1);
        items.Clear();
        loaded.MoveTo(items);
    }

    // Lets the preset base name the preset (false when it refuses), then saves the target
    // list into it.
    bool SavePreset(NXmlItem& preset, int index, NControl& control, char noDialog, NStringT<60> const& name) override
    {
        if (!NPresetBase::SavePreset(preset, index, control, noDialog, name))
            return false;
        NXmlStore store(&preset, NXmlStore::kStoring);
        StoreParameterList(store);
        return true;
    }

    // Loads the target list; a failed load keeps the previous list, shows
    // the mapping changes and raises the failure to the caller instead of
    // passing as a success.
    bool LoadPreset(NXmlItem& preset, NControl*) override
    {
        if (!LoadPresetChecked(preset))
            throw NException(NStringT<60>(""), failureReport, 0);
        return true;
    }

    // Loads the target list from item under the plug-in's lock, then shows
    // the identifier replacements the load needed. False when the load
    // failed (the previous list stays; failureReport says why).
    bool LoadPresetChecked(NXmlItem& item)
    {
        bool loaded = false;
        failureReport = NStringT<60>();
        try
        {
            NLockerT<0> locked(plugin != nullptr ? plugin->GetAccessSynchronizer() : nullptr, true, 1);
            if (plugin != nullptr)
                plugin->ClearReplacementLog();
            NXmlStore store(&item, 0);
            StoreParameterList(store);
            loaded = true;
        }
        catch (NException const& e)
        {
            failureReport = e.message;
        }
        catch (std::exception const&)
        {
            NStringFormatter f{NStringT<60>("SYSTEM EXCEPTION! {0}")};
            f.arg(NStringT<60>("LoadPreset"));
            failureReport = f.GetString();
        }
        if (plugin != nullptr)
            plugin->DisplayMappingChanges(true, nullptr);
        return loaded;
    }

    // Creates or removes the proxies as ParameterRangesEnabled (or the
    // compatibility mode) asks; true when it changed them.
    virtual bool UpdateParameterSet()
    {
        if (!ParameterRangesEnabled && !NParameterAccessAutomationCompatibilityMode)
        {
            if (!proxies)
                return false;
            proxies.reset();
            return true;
        }
        if (proxies)
            return false;
        proxies.reset(new NParameterAccessSetProxy[kProxyRows][kProxyFields]);
        for (int row = 0; row < kProxyRows; ++row)
            for (int field = 0; field < kProxyFields; ++field)
            {
                NParameterAccessSetProxy& p = proxies[row][field];
                p.set = this;
                p.proxyLock = &synchronizer;
                p.itemIndex = row;
                p.field = field;
                if (row >= 4)
                {
                    p.version = 120000;
                    p.flags &= ~NParameterFlags::HostVisible;
                }
            }
        return true;
    }

    // Keeps the proxies only while something is attached to one of them.
    virtual void DetectAssignable()
    {
        if (!ParameterRangesEnabled || !proxies)
            return;
        ParameterRangesEnabled = false;
        NParameterAccessHost* root = plugin != nullptr ? plugin->GetAccessRoot() : nullptr;
        if (root == nullptr)
            return;
        for (int row = 0; row < kProxyRows; ++row)
            for (int field = 0; field < kProxyFields; ++field)
                if (root->IsParameterAttached(proxies[row][field]))
                {
                    ParameterRangesEnabled = true;
                    return;
                }
    }

protected:
    // A proxy's new processing value, before its event's handlers; the same
    // thread and rules as SetParameterProcessing.
    virtual void OnProxyProcessingChange() {}

public:
    // Deletes every access.
    virtual void SetUndefined()
    {
        NLockerT<0> locked(synchronizer, true, 1);
        items.Clear();
    }

    // Points every access at the set's plug-in and guards its Value bound
    // with the set's synchronizer.
    virtual void PrepareParameters()
    {
        NLockerT<0> locked(synchronizer, true, 1);
        for (int i = 0; i < items.GetCount(); ++i)
        {
            T* item = items[i];
            item->plugin = plugin;
            item->Value.plugin = plugin;
            item->MaxValue.plugin = plugin;
            item->Value.proxyLock = &synchronizer;
        }
    }

    virtual void AddCustomMenuItems() {}
    virtual void ProcessCustomMenuItems() {}

    // Renews every access's target index.
    void UpdateParameterAssociation()
    {
        for (int i = 0; i < items.GetCount(); ++i)
            items[i]->UpdateParameterAssociation();
    }

    // The proxy of a target row (0..7) and field (0 Value, 1 MaxValue,
    // 2 Range), null while the proxies do not exist.
    NParameterAccessSetProxy* GetRangeProxy(int row, int field)
    {
        if (!proxies || row < 0 || row >= kProxyRows || field < 0 || field >= kProxyFields)
            return nullptr;
        return &proxies[row][field];
    }

    NParameterAccessHost* plugin;
    NListT<T, NItemType::Owned, 0, 0> items;
    std::unique_ptr<NParameterAccessSetProxy[][kProxyFields]> proxies;
    bool ParameterRangesEnabled = false;
    NLock synchronizer;
    // The text of the last unexpected failure of LoadPreset.
    NStringT<4> failureReport;
};
