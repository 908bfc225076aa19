// The value set of a value control: cycling through the available values, and the popup
// menu, fixed grid or grouped window that offers all of them. Main thread; allocates.

#include <cmath>
#include <memory>
#include <vector>

#include "base/strings/NStringFormatter.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NLayout.h"
#include "gui/core/NWindowMenu.h"
#include "gui/menus/NMenu.h"
#include "gui/widgets/NControlValue.h"
#include "params/values/NContent.h"
#include "params/values/NValue.h"

namespace
{
// Items and popup threshold of the value set.
constexpr int kPopupBelow = 20;
constexpr int kGroupRun = 5;
constexpr int kMenuRowsPerColumn = 32;
constexpr int kMenuColumnsFrom = 33;
constexpr int kSpacerSize = 8;
constexpr int kButtonHeight = 20;
constexpr int kLabelBorder = 10;

struct Item
{
    NContent content;
    int index = 0;
    NStringT<60> key;
};

NStringT<60> const& Marker()
{
    static NStringT<60> const marker(" # ");
    return marker;
}

bool Same(NStringT<60> const& a, NStringT<60> const& b)
{
    return a.GetLength() == b.GetLength() && NStringT<60>::CompareStringsCS(a, 0, b, 0, a.GetLength()) == 0;
}

// No icon, bitmap or rich text, and no text to show.
bool IsBlank(NContent const& c)
{
    NContentData const* d = c.GetData();
    if (d == nullptr)
        return true;
    if (d->Has(NContentData::hasImage) || d->Has(NContentData::isSTML))
        return false;
    return d->text.IsEmpty();
}

// Spaces at both ends removed.
NStringT<60> Trimmed(NStringT<60> text)
{
    text.CutOffFromBeginningT(NStringT<60>::CutOffClassificators::Whitespace());
    text.CutOffFromEndT(NStringT<60>::CutOffClassificators::Whitespace());
    return text;
}

// The text up to its first space; the whole text without one or with one at position 0.
NStringT<60> FirstWord(NStringT<60> const& text)
{
    NStringT<60> const space(" ");
    int const at = text.SearchT(space, 0);
    return at > 0 ? text.GetSubString(0, at) : text;
}

int CurrentIndex(NValue const& v, int n)
{
    return n >= 2 ? int(std::lround(v.GetRatio() * double(n - 1))) : 0;
}

bool HasGroupRun(std::vector<Item> const& items)
{
    int run = 0;
    for (size_t k = 0; k < items.size(); ++k)
    {
        bool const joins = k > 0 && !items[k].key.IsEmpty() && Same(items[k].key, items[k - 1].key);
        run = joins ? run + 1 : (items[k].key.IsEmpty() ? 0 : 1);
        if (run >= kGroupRun)
            return true;
    }
    return false;
}

NButton* AddValueButton(NControl& window, NLayout& row, NStringT<60> const& id, NContent const& content, int index)
{
    auto* button = new NButton(window, id, content, NButton::ClickHandler());
    button->controlType = NControlType::kNobackground;
    button->modalValue = NModalValue::Enum(index + NControlValue::kValueSetResultBase);
    row.Add(*button);
    return button;
}

void AddSpacer(NControl& window, NLayout& row)
{
    auto* spacer = new NSpacer(window, NStringT<60>());
    spacer->controlType = NControlType::kEmpty;
    spacer->minimalClientSize = NVector2DT<int>(kSpacerSize, kSpacerSize);
    spacer->layoutRatio = NVector2DT<int>(0, 0);
    row.Add(*spacer);
}

NControl* AddRowLabel(NControl& window, NLayout& row, NStringT<60> const& text)
{
    auto* label = new NStatic(window, NStringT<60>(), NContent(text, NSet<char>(char(24))), 0);
    label->layoutRatio = NVector2DT<int>(0, 0);
    label->layoutPlacement = 0;
    label->layoutBorder.x = kLabelBorder;
    label->SetFont(NStdFont::kLarge2);
    row.Add(*label);
    return label;
}

NStringT<60> DecimalId(int k)
{
    return NStringT<60>(NStringT<60>::Format("{0}").arg((long long)k));
}
} // namespace

void NControlValue::ReinitializeAfterValueSet()
{
    ExecuteOnChangeImmediately();
    Initialize();
}

void NControlValue::CycleValue(int delta)
{
    if (value == nullptr || maxValue != nullptr || value->discrete == 0)
        return;
    int const n = value->GetAvailableValueCount();
    if (n < 1)
        return;
    int const i = CurrentIndex(*value, n);
    // Wraps steps down to -100 x n; further ones are folded first.
    long long const step = (long long)delta % n;
    int const next = int((step + 100LL * n + i) % n);
    value->SetAvailableValue(next);
    ReinitializeAfterValueSet();
}

void NControlValue::ShowValueSetMenu()
{
    if (value == nullptr || !HasFlag(kValueSetMenuAllowed))
        return;
    NValue& v = *value;
    int const n = v.GetAvailableValueCount();
    if (n < 1)
        return;
    int const current = CurrentIndex(v, n);
    int const columns = v.GetOptimalColumnCount();
    if (columns > 0)
    {
        std::unique_ptr<NWindowMenu> window(new NWindowMenu(*this, NStringT<60>(id) << "Menu"));
        NLayout* row = nullptr;
        int added = 0;
        int rowStartedAt = -1;
        for (int k = 0; k < n; ++k)
        {
            if (added % columns == 0 && rowStartedAt != added)
            {
                row = new NLayoutTop(*window);
                rowStartedAt = added;
            }
            NContent const c = v.GetAvailableValueContent(k);
            if (IsBlank(c))
                continue;
            NButton* const b = AddValueButton(*window, *row, DecimalId(k), c, k);
            b->DetectMinimalSize();
            ++added;
        }
        int const result = int(window->ExecuteModal());
        window.reset();
        if (result >= kValueSetResultBase)
        {
            v.SetAvailableValue(result - kValueSetResultBase);
            ExecuteOnChangeImmediately();
            NControl* const top = GetTopLevel();
            if (top != nullptr && top->HasA(kFirstInitialized))
            {
                if (top == this)
                    top->FirstInitialize();
                else if (IsVisible())
                {
                    Invalidate();
                    InitializeAllControls();
                }
            }
        }
        return;
    }

    std::vector<Item> items;
    items.reserve(size_t(n));
    bool markerMode = false;
    for (int i = 0; i < n; ++i)
    {
        NContent c = v.GetAvailableValueContent(i);
        if (IsBlank(c))
            continue;
        NStringT<60> const text = c.GetText();
        if (text.SearchT(Marker(), 0) >= 0)
        {
            items.clear();
            for (int k = 0; k < n; ++k)
                items.push_back(Item{v.GetAvailableValueContent(k), k, NStringT<60>()});
            markerMode = true;
            break;
        }
        if (i == current)
        {
            NContentData& d = c.Modify();
            d.font = NStdFont::kBold;
            d.textColor = NStdColor::kRed;
        }
        items.push_back(Item{c, i, FirstWord(text)});
    }
    int const count = int(items.size());
    bool const popup = (!markerMode && count < kPopupBelow) || !HasFlag(kGroupedValueSet) ||
                       (!markerMode && (count < 2 || !HasGroupRun(items)));
    if (popup)
    {
        delete valueSetMenu;
        valueSetMenu = nullptr;
        valueSetMenu = new NMenu(*this, NStringT<60>());
        valueSetMenu->OnDestroy.Add(this, &NControlValue::OnOwnedWindowDestroyed);
        for (Item const& item : items)
        {
            auto* entry = new NMenuItem(item.content.GetText(), NStringT<60>(), NStdIcon::Enum(-1), item.index);
            entry->content = item.content;
            valueSetMenu->GetList().Add(entry);
        }
        if (count >= kMenuColumnsFrom)
            valueSetMenu->columns = count / kMenuRowsPerColumn;
        valueSetMenu->OnClose.Add(this, &NControlValue::ShowValueSetMenuHandler);
        valueSetMenu->ShowModal();
        return;
    }

    std::unique_ptr<NWindowMenu> window(new NWindowMenu(*this, NStringT<60>(id) << "Menu"));
    NStringT<60> previousKey;
    int continuation = 0;
    NLayout* row = nullptr;
    auto startRow = [&](NStringT<60>& key, int k) {
        row = new NLayoutLeft(*window);
        continuation = 0;
        bool const named = markerMode || k + 1 == count || (k + 1 < count && Same(key, items[size_t(k + 1)].key));
        if (!named)
            key = NStringT<60>();
        AddRowLabel(*window, *row, named ? key : NStringT<60>());
        AddSpacer(*window, *row);
    };
    auto separator = [&]() {
        auto* gap = new NLayoutLeft(*window);
        AddSpacer(*window, *gap);
    };
    for (int k = 0; k < count; ++k)
    {
        Item& item = items[size_t(k)];
        NContent shown = item.content;
        NStringT<60> key = item.key;
        if (markerMode)
        {
            shown = v.GetAvailableValueContent(item.index);
            NStringT<60> const text = shown.GetText();
            if (text.IsEmpty())
                continue;
            int const at = text.SearchT(Marker(), 0);
            if (at >= 0)
            {
                shown.Modify().text = Trimmed(text.GetSubString(at + 3, text.GetLength() - at - 3));
                key = Trimmed(text.GetSubString(0, at));
            }
            else
                key = NStringT<60>();
            item.key = key;
        }
        if (row == nullptr)
            startRow(key, k);
        else
        {
            bool const keysMatch = Same(key, previousKey) && (markerMode || !key.IsEmpty());
            if (keysMatch)
                ++continuation;
            else if (markerMode || continuation >= 1)
            {
                separator();
                startRow(key, k);
            }
            else if (!key.IsEmpty() && k + 1 < count && Same(key, items[size_t(k + 1)].key))
            {
                separator();
                startRow(key, k);
            }
            else
                key = NStringT<60>();
        }
        previousKey = key;
        if (!markerMode && !key.IsEmpty())
        {
            NContentData const* d = shown.GetData();
            NStringT<60> const text = shown.GetText();
            int const keep = key.GetLength() + 1;
            bool const plain = d != nullptr && !d->Has(NContentData::hasImage) && !d->Has(NContentData::isSTML);
            if (plain && text.GetLength() > keep)
            {
                int const c = text.GetCharacter(keep).value;
                if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                    shown.Modify().text = text.GetSubString(keep, text.GetLength() - keep);
            }
        }
        NButton* const b = AddValueButton(*window, *row, DecimalId(k), shown, item.index);
        b->minimalClientSize.y = kButtonHeight;
    }
    int const result = int(window->ExecuteModal());
    window.reset();
    if (result >= kValueSetResultBase)
    {
        v.SetAvailableValue(result - kValueSetResultBase);
        ReinitializeAfterValueSet();
    }
}

void NControlValue::ShowValueSetMenuHandler(NOnNotifyParams&)
{
    if (value == nullptr || valueSetMenu == nullptr || valueSetMenu->resultID < 0)
        return;
    value->SetAvailableValue(int(valueSetMenu->resultID));
    ReinitializeAfterValueSet();
}
