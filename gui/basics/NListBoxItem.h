#pragma once

// Rows of a list box and the providers that hand them out. A list box never stores rows:
// it asks its provider for the count and for the row at an index. Main thread.

#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NListT.h"
#include "base/core/NRectT.h"
#include "base/core/NTypeStorage.h"
#include "base/strings/NString.h"
#include "gui/core/NStyle.h"
#include "params/values/NContent.h"

class NDrawer;
class NListBox;
class NXmlItem;

// One row as the list box asks for it; every answer has a default but the content.
class NListBoxItem
{
public:
    NListBoxItem() = default;
    NListBoxItem(NListBoxItem const&) = default;
    NListBoxItem& operator=(NListBoxItem const&) = delete;
    virtual ~NListBoxItem() = default;

    // Enabled with a check box (which only shows where the list has item checks).
    virtual NListItemState::Set GetState() const { return NListItemState::Enabled | NListItemState::HasCheckBox; }
    virtual bool HasCheckBox() const { return true; }
    virtual void SetHasCheckBox(char) {}
    // 0 off, 1 on, 2 grayed.
    virtual int GetCheck() const { return 0; }
    virtual void SetCheck(int) {}
    virtual bool IsEnabled() const { return true; }
    virtual void SetEnabled(char) {}
    virtual bool IsSelected() const { return false; }
    virtual void SetSelected(char) {}
    // The height the row needs in the width its content gets; the list's item height
    // unless the row measures itself.
    virtual int GetItemHeight(NListBox& list, int width, NListItemState::Set state);
    virtual NContent GetContent(NListBox& list, NListItemState::Set state) = 0;
    // May narrow the rectangle; a colour with alpha 0 is not drawn. False: the style
    // paints the row background.
    virtual bool GetColors(NListBox&, NListItemState::Set, NRectT<int>&, NColor&, NColor&) { return false; }
    // True when the row painted itself.
    virtual bool Paint(NListBox&, NDrawer&, NRectT<int>, NControlState::Set, int) { return false; }
    // Row 0's answer decides for the whole list whether saved state names rows.
    virtual bool CanGenerateID() const { return false; }
    virtual NStringT<60> GetItemID() const { return NStringT<60>(); }
    // True when the row did the work.
    virtual bool ProcessLClick(NListBox&) { return false; }
    virtual bool ProcessLDblClick(NListBox&) { return false; }
    virtual bool ProcessRClick(NListBox&) { return false; }
    // Below 0, 0 or above 0. The row form only reads the other row through this
    // interface (its ID), so rows of any classes compare safely.
    virtual int Compare(NStringT<60> const&) const { return 0; }
    virtual int Compare(NListBoxItem const&) const { return 0; }
};

// A row with a check value, enabled and selected marks, one further flag and a check box.
class NListBoxItemWithFeatures : public NListBoxItem
{
public:
    NListItemState::Set GetState() const override;
    bool HasCheckBox() const override { return hasCheckBox != 0; }
    void SetHasCheckBox(char on) override { hasCheckBox = on != 0 ? 1 : 0; }
    int GetCheck() const override { return check; }
    void SetCheck(int value) override { check = uint8_t(value); }
    bool IsEnabled() const override { return enabled != 0; }
    void SetEnabled(char on) override { enabled = on != 0 ? 1 : 0; }
    bool IsSelected() const override { return selected != 0; }
    void SetSelected(char on) override { selected = on != 0 ? 1 : 0; }

    uint8_t check = 0;
    uint8_t enabled = 1;
    uint8_t selected = 0;
    uint8_t flag = 0;
    uint8_t hasCheckBox = 1;
};

// Keeps the check as a boolean copy a client can bind to a variable of its own.
class NListBoxItemWithFeaturesAndCheckStorage : public NListBoxItemWithFeatures
{
public:
    void SetCheck(int value) override;

    NTypeStorage<char, char> checkStorage{char(0)};
};

// An object linked to a row by its owner; an owned one is deleted with the row.
struct NListBoxAttachedObject
{
    enum Kind : uint8_t
    {
        kNone = 0,
        kReferenced = 1,
        kOwned = 2,
    };
    NListBoxAttachedObject() = default;
    NListBoxAttachedObject(NListBoxAttachedObject const&) = delete;
    NListBoxAttachedObject& operator=(NListBoxAttachedObject const&) = delete;
    ~NListBoxAttachedObject() { Reset(); }

    template <class T>
    void Set(T* p, Kind k)
    {
        Reset();
        object = p;
        kind = p != nullptr ? k : kNone;
        destroy = [](void* q) { delete static_cast<T*>(q); };
    }
    void Reset()
    {
        if (kind == kOwned && object != nullptr)
            destroy(object);
        object = nullptr;
        kind = kNone;
    }

    void* object = nullptr;
    Kind kind = kNone;
    void (*destroy)(void*) = nullptr;
};

// A row showing any control content.
class NListBoxContentItem : public NListBoxItemWithFeatures
{
public:
    NListBoxContentItem();

    NContent GetContent(NListBox& list, NListItemState::Set state) override;
    int GetItemHeight(NListBox& list, int width, NListItemState::Set state) override;
    bool CanGenerateID() const override { return true; }
    NStringT<60> GetItemID() const override;
    int Compare(NStringT<60> const& text) const override;
    int Compare(NListBoxItem const& other) const override;
    // The content's keys, then "check", "hascheckbox", "enabled", "selected" when present.
    void LoadDefinition(NXmlItem& item);

    NContent content;
    NListBoxAttachedObject attached[2];
    NStringT<60> text;
};

// A row showing a text.
class NListBoxStringItem : public NListBoxItemWithFeaturesAndCheckStorage
{
public:
    NListBoxStringItem() = default;
    explicit NListBoxStringItem(NStringT<60> const& text_) : text(text_) {}

    NContent GetContent(NListBox& list, NListItemState::Set state) override;
    int GetItemHeight(NListBox& list, int width, NListItemState::Set state) override;
    bool CanGenerateID() const override { return true; }
    NStringT<60> GetItemID() const override { return text; }
    int Compare(NStringT<60> const& other) const override;
    int Compare(NListBoxItem const& other) const override;

    NStringT<60> text;
    NListBoxAttachedObject attached;

private:
    // The content last handed out, rebuilt only when the text no longer matches, so that
    // repainting an unchanged list allocates nothing. Owners may change text at any time.
    NContent shown;
};

// Where a list box gets its rows. Indices stay in 0..count-1.
class NListBoxItemProvider
{
public:
    virtual ~NListBoxItemProvider() = default;
    // Called before the list box reads rows (actualising, measuring, painting).
    virtual void UpdateProvider() {}
    virtual int GetCount() = 0;
    virtual NListBoxItem* GetItem(int index) = 0;
    // By identity; -1 when the row is not listed.
    virtual int GetIndexOf(NListBoxItem& item) = 0;
    virtual bool Move(int from, int to) = 0;
};

// Rows over an NList of one row class; with ownsList the provider deletes the rows and
// the list.
template <class L>
class NListBoxItemProvider_FromList : public NListBoxItemProvider
{
public:
    using ListType = L;

    NListBoxItemProvider_FromList(L* list_, bool ownsList_) : list(list_), ownsList(ownsList_ ? 1 : 0) {}
    NListBoxItemProvider_FromList(NListBoxItemProvider_FromList const&) = delete;
    NListBoxItemProvider_FromList& operator=(NListBoxItemProvider_FromList const&) = delete;
    ~NListBoxItemProvider_FromList() override
    {
        if (ownsList != 0)
            delete list;
    }

    int GetCount() override { return list != nullptr ? list->GetCount() : 0; }
    // Null outside 0..count-1, so a caller's slip reads nothing.
    NListBoxItem* GetItem(int index) override
    {
        return index >= 0 && index < GetCount() ? static_cast<NListBoxItem*>((*list)[index]) : nullptr;
    }
    int GetIndexOf(NListBoxItem& item) override
    {
        for (int i = 0; i < GetCount(); ++i)
            if (static_cast<NListBoxItem*>((*list)[i]) == &item)
                return i;
        return -1;
    }
    // Both ends clamped to the rows; false only for an empty list.
    bool Move(int from, int to) override
    {
        if (from == to)
            return true;
        int const n = GetCount();
        if (n == 0)
            return false;
        from = from < 0 ? 0 : (from >= n ? n - 1 : from);
        to = to < 0 ? 0 : (to >= n ? n - 1 : to);
        auto* const item = (*list)[from];
        if (from == to)
            return true;
        list->Delete(from, 1);
        list->Insert(to, item); // the room just freed: no allocation
        return true;
    }

    L* list;
    uint8_t ownsList;
};
