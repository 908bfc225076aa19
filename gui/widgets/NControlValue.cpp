// The value-bound control: its content built from the values, the editing services its
// subclasses call, the default menu, tap tempo, text entry, painting and window state.
// Main thread.

#include "gui/widgets/NControlValue.h"

#include <algorithm>
#include <cmath>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "graphics/NDrawer.h"
#include "gui/core/NControlBuilder.h"
#include "gui/core/NNormalCursor.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/menus/NMenu.h"
#include "gui/widgets/NEditTextDialog.h"
#include "gui/widgets/NTapTempoClock.h"
#include "params/values/NContent.h"
#include "params/values/NValue.h"

namespace
{
// Values for a content's text flags: the first for freshly reset text, the second set on the
// finished content whenever a value is bound.
constexpr char kPlainText = 24;
constexpr char kCentredText = 25;

// Whether either value moved, judged by its ratio: the reset operations report nothing.
struct RatioProbe
{
    // Takes the ratio at construction, so a probe must exist before the operation it watches. A
    // null value never counts as changed.
    explicit RatioProbe(NValue* v) noexcept : value(v), before(v != nullptr ? v->GetRatio() : 0.0) {}
    bool Changed() const { return value != nullptr && value->GetRatio() != before; }
    NValue* value;
    double before;
};

// Blends the value-button colour c2 over c1 by the weight the metric gives.
NColor UnitColour(NColor c1, NColor c2, int metricValue)
{
    // The weight is the metric's low byte scaled by the alpha of c2. Metric 255 with alpha 255
    // gives 255 * 256 >> 8 = 255, full c2; metric 128 with the same alpha gives 128. The ends
    // return early, and the result keeps the alpha of c1 throughout.
    int const a = ((metricValue & 255) * (int(c2.a) + 1)) >> 8;
    if (a == 0)
        return c1;
    if (a == 255)
        return NColor(c2.r, c2.g, c2.b, c1.a);
    // With a = 128, top 200 and bottom 100 this is (25600 + 12700) / 256 = 149.
    auto mix = [a](int top, int bottom) { return uint8_t((top * a + bottom * (255 - a)) / 256); };
    return NColor(mix(c2.r, c1.r), mix(c2.g, c1.g), mix(c2.b, c1.b), c1.a);
}

// Clears the content-paint flag while the content paints; restored also when painting raises.
struct ContentPaintFlagGuard
{
    explicit ContentPaintFlagGuard(NControl& c) noexcept : control(c), was(c.HasA(NControlContent::kContentPaint))
    {
        // The old state is kept in was, so a flag that was already clear stays clear afterwards.
        control.SetA(NControlContent::kContentPaint, false);
    }
    ~ContentPaintFlagGuard() { control.SetA(NControlContent::kContentPaint, was); }
    ContentPaintFlagGuard(ContentPaintFlagGuard const&) = delete;
    ContentPaintFlagGuard& operator=(ContentPaintFlagGuard const&) = delete;
    NControl& control;
    bool was;
};
} // namespace

NControlValue::NControlValue(NControl& parent_, NStringT<60> const& id_, NValue* value_, char ownValue,
                             NValue* maxValue_, char ownMaxValue)
    : NControlContent(parent_, id_), value(value_), maxValue(maxValue_)
{
    // The ownership bits are set before anything else can run, since DeleteOwnedValue goes by them
    // alone.
    SetFlag(kOwnsValue, ownValue != 0);
    SetFlag(kOwnsMaxValue, ownMaxValue != 0);
    if (value != nullptr)
    {
        // A virtual call made from here reaches at most this class's own InitContent, not a
        // subclass's. InitializeControl builds the content again once the object is complete.
        Invalidate();
        ActualiseContent();
    }
}

// The values go first, by their ownership bits; then the two windows, which this control owns
// whenever the pointers are set. OnOwnedWindowDestroyed clears a pointer whose window died
// earlier, which keeps these deletes from hitting it twice.
NControlValue::~NControlValue()
{
    DeleteOwnedValue(0);
    DeleteOwnedValue(1);
    delete editTextWindow;
    editTextWindow = nullptr;
    delete valueSetMenu;
    valueSetMenu = nullptr;
}

void NControlValue::DeleteOwnedValue(char max)
{
    // A reference to the member, so the pointer is cleared in the control itself. A value that is
    // not owned is only forgotten, and the bit is dropped with it so that it can't apply to the
    // next value bound.
    NValue*& v = max != 0 ? maxValue : value;
    int const bit = max != 0 ? kOwnsMaxValue : kOwnsValue;
    if (HasFlag(bit))
        delete v;
    v = nullptr;
    SetFlag(bit, false);
}

void NControlValue::LoadDefinition(NXmlItem& item)
{
    NControlContent::LoadDefinition(item);
    static NStringT<60> const kChildNames[2] = {NStringT<60>("value"), NStringT<60>("maxvalue")};
    // 0 is the value, 1 the maximum value. A missing child leaves the matching value and its
    // ownership as they were.
    for (char max = 0; max < 2; ++max)
    {
        NXmlItem* const child = item.GetExistingSubItem(kChildNames[int(max)]);
        if (child == nullptr)
            continue;
        NControlBuilder* const builder = NGetControlBuilder();
        if (builder == nullptr)
            continue;
        // Made before the old value goes, so a failing definition leaves the control whole.
        NValue* const made = builder->CreateValue(*child);
        DeleteOwnedValue(max);
        (max != 0 ? maxValue : value) = made;
        SetFlag(max != 0 ? kOwnsMaxValue : kOwnsValue, true);
    }
    // Once, after both: the order check of a range then compares the two new values and not a new
    // one with an old one.
    Actualise();
}

void NControlValue::SetValue(NValue* newValue, char own)
{
    // Binding the same pointer again must not delete it; such a call only changes the ownership.
    if (newValue != value)
        DeleteOwnedValue(0);
    value = newValue;
    SetFlag(kOwnsValue, own != 0);
    Actualise();
}

NContent NControlValue::GetLabelContent()
{
    return NContent(NStringT<60>(), NSet<char>(kPlainText));
}

NStringT<60> NControlValue::GetValueName(char)
{
    // The cast gives null both for a missing label and for one that holds no content. The
    // parameter is ignored, so both ends of a range share one name.
    if (auto* caption = dynamic_cast<NControlContent*>(label))
    {
        NStringT<60> const text = caption->GetContent(nullptr, NVector2DT<int>()).GetText();
        if (!text.IsEmpty())
            return text;
    }
    return GetLabelContent().GetText();
}

void NControlValue::Actualise()
{
    Invalidate();
    ActualiseContent();
}

void NControlValue::ActualiseContent()
{
    // The content is rebuilt in this control's own copy, under the lock, so stepping and
    // painting allocate nothing once the control has a content of its own.
    if (value == nullptr)
    {
        NContentLockGuard const hold(contentLock);
        MakePrivate(content).ResetToText(NStringT<60>(), NSet<char>(kPlainText));
        InitContent(content);
        return;
    }
    if (maxValue != nullptr)
    {
        // The ends are swapped by ratio: 0.8 and 0.3 become 0.3 and 0.8. OnChange runs before the
        // content lock is taken, so handlers are not called while it is held. As painting and
        // measuring come through here too, they can also set off this swap.
        double const low = value->GetRatio();
        double const high = maxValue->GetRatio();
        if (!HasFlag(kIndependentValues) && low > high)
        {
            value->SetRatio(high);
            maxValue->SetRatio(low);
            ExecuteOnChangeImmediately();
        }
    }
    // Style answers first: they are not read under the content lock.
    int alpha = unitAlpha;
    // Stays false without a colour metric or a window style; the content then keeps the colour it
    // came with.
    bool colourise = false;
    NColor colour;
    if (HasFlag(kUnitLook))
    {
        NStyle* const windowStyle = GetWindowStyle();
        if (unitAlphaMetric >= 0 && windowStyle != nullptr)
            alpha = windowStyle->GetMetrics(NStyleMetrics::Enum(unitAlphaMetric));
        if (unitColorizeMetric >= 0 && windowStyle != nullptr)
        {
            NColor const c1 = GetColor(NStdColor::kShape);
            NColor const c2 = windowStyle->GetValueButtonColor(*this);
            colour = UnitColour(c1, c2, windowStyle->GetMetrics(NStyleMetrics::Enum(unitColorizeMetric)));
            colourise = true;
        }
    }
    // Fetched before the lock as well. It stays empty for a range and for values that show plain
    // text, which are written as text below.
    NContent source;
    if (maxValue == nullptr && !value->ShowsPlainText())
        source = value->GetContent();
    NContentLockGuard const hold(contentLock);
    NContentData& d = MakePrivate(content);
    if (maxValue != nullptr)
    {
        // A range shows both texts in one, such as "20 .. 80". The rich-text bit is cleared so
        // that the joined text is not read as markup.
        NStringT<60> text = value->GetText();
        text << " .. " << maxValue->GetText();
        d.Set(text);
        d.SetPayload(nullptr);
        d.flags = NSet<uint16_t>(uint16_t(d.flags.GetValue() & ~NContentData::isSTML));
    }
    else if (source.GetData() != nullptr)
        d.CopyFrom(*source.GetData());
    else if (maxValue == nullptr && !value->ShowsPlainText())
        d.ResetToText(NStringT<60>(), NSet<char>(kPlainText));
    else
        d.ResetToText(value->GetText(), NSet<char>(kPlainText));
    if (HasFlag(kUnitLook))
    {
        // The cast keeps the low byte only, so alpha has to lie in 0 to 255; 256 would come out as
        // 0.
        d.opacity = uint8_t(alpha);
        d.imageOpacity = uint8_t(alpha);
        if (colourise)
        {
            d.textColor = NStdColor::Enum(-1);
            d.color = colour;
        }
    }
    // Replaces whatever text flags the value's own content brought along. InitContent then runs
    // still under the lock, so a subclass adapts to the finished content before a paint pass can
    // read it.
    d.textFlags = NSet<char>(kCentredText);
    InitContent(content);
}

void NControlValue::Increase(int steps, char max)
{
    NValue* const v = GetChosenValue(max);
    if (steps == 0 || v == nullptr)
        return;
    // The refresh comes before OnChange, so handlers find the new content. OnChange runs even when
    // the step was refused, and a range put in order by the refresh has already run it once by
    // then.
    if (v->Increase(steps))
        Actualise();
    ExecuteOnChangeImmediately();
}

void NControlValue::IncreaseMouseWheel(int steps, char max)
{
    Increase(steps, max);
}

void NControlValue::SetRatio(double ratio, char max)
{
    NValue* const v = GetChosenValue(max);
    if (v == nullptr)
        return;
    // Ratios outside 0 to 1 are pulled to the nearer end, so a drag past the edge, say 1.2, sets
    // 1.0.
    if (v->SetRatio(std::clamp(ratio, 0.0, 1.0)))
        Actualise();
    ExecuteOnChangeImmediately();
}

char NControlValue::Default(NSystemEventParams const* event)
{
    // Without an event or a value there is no menu and the call goes straight to the reset.
    if (event != nullptr && value != nullptr)
    {
        int const m =
            event->flags & (NSystemEventParams::kCommand | NSystemEventParams::kOption | NSystemEventParams::kShift);
        // Command has to be the only one of the three modifiers: Command with Shift does not
        // count. With RightClickDefault set, Command opens the menu and other clicks reset; with
        // it at 0 the roles are reversed.
        bool const exactlyCommand = m == NSystemEventParams::kCommand;
        bool const menu = NWindowSwitches::RightClickDefault != 0 ? exactlyCommand : !exactlyCommand;
        if (menu)
        {
            // The menu's own answer is dropped: having been shown is enough for 1, even when it
            // was dismissed.
            DefaultMenu();
            return 1;
        }
    }
    return ResetToDefaults() ? 1 : 0;
}

bool NControlValue::ResetToDefaults()
{
    // Both probes read their ratios before the first SetDefault.
    RatioProbe const a(value);
    RatioProbe const b(maxValue);
    if (value != nullptr)
        value->SetDefault();
    if (maxValue != nullptr)
        maxValue->SetDefault();
    // Compared before OnChange runs, because a handler may move the values again or replace them,
    // and the probes hold plain pointers.
    bool const changed = a.Changed() || b.Changed();
    ExecuteOnChangeImmediately();
    if (changed)
        Actualise();
    return changed;
}

char NControlValue::DefaultMenu()
{
    // Local: the menu is gone before this returns, whatever the handlers do.
    std::unique_ptr<NMenu> menu(new NMenu(*this, NStringT<60>()));
    menu->GetList().Add(new NMenuItem(NStringT<60>("Default value"),
                                      NStringT<60>("Resets the parameter to its default value."), NStdIcon::kReset,
                                      kDefaultMenuReset));
    if (!helpMessage.IsEmpty())
        menu->GetList().Add(new NMenuItem(NStringT<60>("Help"),
                                          NStringT<60>("Displays information about the parameter."), NStdIcon::kHelp,
                                          kDefaultMenuHelp));
    int64_t const chosen = menu->DoModalForID();
    // Gone before the choice is carried out, so neither the OnChange handlers nor the help runs
    // with the menu still alive.
    menu.reset();
    if (chosen == kDefaultMenuReset)
    {
        ResetToDefaults();
        return 1;
    }
    if (chosen == kDefaultMenuHelp)
    {
        // Climbs from window to window until a control has no top level or is its own; the help is
        // shown by that outermost one, with this control as its subject.
        NControl* root = this;
        while (root->GetTopLevel() != nullptr && root->GetTopLevel() != root)
            root = root->GetTopLevel();
        root->DoHelp(0, this);
        return 1;
    }
    return 0;
}

void NControlValue::ProcessTempoTap(char press, char max)
{
    NValue* const v = GetChosenValue(max);
    if (v == nullptr)
        return;
    // The time measured is from press to release, not from one press to the next: pressed at 1000
    // and released at 1500 gives 500 * 0.001 = 0.5 seconds.
    int64_t const now = NTapTempoClock::Now();
    if (press != 0)
    {
        TempoTapLast = now;
        return;
    }
    // A release without a running tap is ignored. The start is cleared before the value is
    // touched, so each press serves one release.
    if (TempoTapLast < 1)
        return;
    double const interval = double(now - TempoTapLast) * 0.001;
    TempoTapLast = 0;
    if (v->SetTime(interval))
        Actualise();
    ExecuteOnChangeImmediately();
}

void NControlValue::ShowEditText(char max)
{
    NNormalCursor const normalCursor;
    NStringT<60> const name = GetValueName(max);
    NStringT<60> suffix;
    if (!name.IsEmpty())
        suffix << " : " << name;
    // Checked before the old window is deleted, so a call for a missing value leaves an open text
    // entry alone.
    NValue* const v = max != 0 ? maxValue : value;
    if (v == nullptr)
        return;
    NStringT<60> caption(max != 0 ? "Enter new maximum value" : "Enter new value");
    caption << suffix;
    // Filters are stateless shared objects: the window reads through them, never changes them.
    NCharFilter::Interface& filter = const_cast<NCharFilter::Interface&>(v->GetCharFilter());
    // One pointer serves both ends of a range, so opening the entry for one closes the entry still
    // open for the other.
    delete editTextWindow;
    editTextWindow = nullptr;
    if (max != 0)
    {
        editTextWindow = NShowEditText(*this, caption, v->GetText(),
                                       NMakeStringHandler(this, &NControlValue::OnEditTextMax), 1, filter, 0);
        // If the window is destroyed by something else, this clears editTextWindow; without it the
        // next ShowEditText or the destructor would delete a dead window.
        editTextWindow->OnDestroy.Add(this, &NControlValue::OnOwnedWindowDestroyed);
        return;
    }
    editTextWindow = new NEditTextDialog(*this, NStringT<60>("ValueByText"), caption, v->GetText(), 1, filter, 0, 0, 0);
    editTextWindow->OnDestroy.Add(this, &NControlValue::OnOwnedWindowDestroyed);
    // The value adapts the dialog before it is placed and shown, and the handlers are attached
    // before ShowModal, so no text can be entered unheard.
    v->CustomizeTextEditor(*editTextWindow);
    editTextWindow->PlaceWindowOverControl(*this, 1);
    editTextWindow->OnTextEntered.Add(this, &NControlValue::OnEditText);
    editTextWindow->ShowModal();
}

void NControlValue::OnOwnedWindowDestroyed(NOnNotifyParams& params)
{
    // The casts bring both pointers to the NControl part before comparing. Only the pointer that
    // matches the sender is cleared, the other window stays known.
    if (params.sender == static_cast<NControl*>(editTextWindow))
        editTextWindow = nullptr;
    if (params.sender == static_cast<NControl*>(valueSetMenu))
        valueSetMenu = nullptr;
}

void NControlValue::OnEditText(NOnStringParams& params)
{
    if (value == nullptr)
        return;
    // EnsureRange follows the text at once, so handlers see the value after that correction.
    // Unlike in Increase, OnChange comes before the refresh: if the typed value passes the
    // maximum, handlers first see the unordered pair, then the refresh swaps it and runs OnChange
    // again.
    value->SetText_(params.GetText());
    value->EnsureRange();
    ExecuteOnChangeImmediately();
    Actualise();
}

void NControlValue::OnEditTextMax(NOnStringParams& params)
{
    if (maxValue == nullptr)
        return;
    maxValue->SetText_(params.GetText());
    maxValue->EnsureRange();
    ExecuteOnChangeImmediately();
    Actualise();
}

void NControlValue::InitializeControl()
{
    NControl::InitializeControl();
    // The first refresh in which a subclass's InitContent takes part.
    Actualise();
}

void NControlValue::GetMinimalClientAreaSize(int& width, int& height)
{
    // The text is brought up to date first, so the size measured is that of the value as it stands
    // now.
    ActualiseContent();
    NControlContent::GetMinimalClientAreaSize(width, height);
}

void NControlValue::Paint(NDrawer& drawer)
{
    // The value may have been changed elsewhere since the last refresh, so each paint rebuilds the
    // content first.
    ActualiseContent();
    if (value != nullptr && valueBar != 0)
    {
        NRectT<int> const r = clientRect;
        NRectT<int> bar = r;
        if (HasFlag(kHorizontalBar))
        {
            // With left 10, width 200, origin 0.5 and position 0.25, origin is 110 and at is 60,
            // so the bar covers 60 to 110. Taking the smaller as the left edge lets the bar grow
            // to either side of its origin.
            int const w = r.right - r.left;
            int const origin = std::clamp(r.left + int(std::lround(value->GetOrigin() * w)), r.left, r.right);
            int const at = std::clamp(r.left + int(std::lround(value->GetRatioVisual() * w)), r.left, r.right);
            bar.left = std::min(origin, at);
            bar.right = std::max(origin, at);
        }
        else
        {
            // Measured up from the bottom: top 0, bottom 100, origin 0 and position 0.3 give a bar
            // from 70 to 100.
            int const h = r.bottom - r.top;
            int const origin = std::clamp(r.bottom - int(std::lround(value->GetOrigin() * h)), r.top, r.bottom);
            int const at = std::clamp(r.bottom - int(std::lround(value->GetRatioVisual() * h)), r.top, r.bottom);
            bar.top = std::min(origin, at);
            bar.bottom = std::max(origin, at);
        }
        if (NStyle* const windowStyle = GetWindowStyle())
            drawer.FillRectangle(bar, windowStyle->GetValueButtonColor(*this), NColorOp::AlphaBlend);
    }
    // Set up after the bar, which therefore lies beneath the text and image.
    ContentPaintFlagGuard const guard(*this);
    NControlContent::Paint(drawer);
}

bool NControlValue::SaveState(NXmlItem& item)
{
    bool const saved = NControl::SaveState(item);
    static NStringT<60> const kNames[2] = {NStringT<60>("Value"), NStringT<60>("MaxValue")};
    NValue* const values[2] = {value, maxValue};
    for (int i = 0; i < 2; ++i)
    {
        if (values[i] == nullptr)
            continue;
        NXmlItem* const sub = item.GetSubItem(kNames[i]);
        NXmlStore store(sub, NXmlStore::kStoring);
        values[i]->Store(store);
        // A value that stored nothing leaves no empty item behind in the state.
        if (sub->attributes.count == 0 && sub->children.count == 0)
            item.DeleteSubItems(kNames[i]);
    }
    // A bound value makes the state count as saved even if its item was dropped again.
    return value != nullptr || maxValue != nullptr ? true : saved;
}

void NControlValue::LoadState(NXmlItem& item)
{
    NControl::LoadState(item);
    static NStringAndHashT<24> const kSelected("selected");
    // GetAttribute below names no attribute and relies on this lookup, so no other lookup may come
    // between. In this form only the value is restored, by its index; the maximum value is left
    // alone.
    if (item.HasAttribute(kSelected))
    {
        // A damaged state file must not reach past the value's entries.
        int const index = item.GetAttribute().GetInt32();
        if (value != nullptr && index >= 0 && index < value->GetAvailableValueCount())
            value->SetAvailableValue(index);
    }
    else
    {
        if (value != nullptr)
        {
            // Without a "Value" item the value reads from the control's own item, which covers
            // states that keep its attributes there directly.
            NXmlItem* const sub = item.GetExistingSubItem(NStringT<60>("Value"));
            NXmlStore store(sub != nullptr ? sub : &item, 0);
            value->Store(store);
        }
        if (maxValue != nullptr)
        {
            // Without its own item the maximum value finds no attributes: its default.
            NXmlItem empty;
            NXmlItem* const sub = item.GetExistingSubItem(NStringT<60>("MaxValue"));
            NXmlStore store(sub != nullptr ? sub : &empty, 0);
            maxValue->Store(store);
        }
    }
    // The content is rebuilt first, so OnStateRestored handlers meet a control that already shows
    // the restored values.
    Actualise();
    OnStateRestored.ExecuteImmediately(NOnNotifyParams(static_cast<NControl*>(this), 0));
}

void NControlValue::SetDefaultState()
{
    // Only children that take part in saved states are reset, the same flag and a non-empty id
    // deciding it; others keep what they have.
    for (int i = 0; i < GetSubControlCount(); ++i)
    {
        NControl* const c = GetSubControl(i);
        if (c->HasB(kEnableSaveState) && !c->id.IsEmpty())
            c->SetDefaultState();
    }
    // Unlike ResetToDefaults, this makes no OnChange call of its own; listeners are told through
    // OnStateRestored, as after LoadState.
    if (value != nullptr)
        value->SetDefault();
    if (maxValue != nullptr)
        maxValue->SetDefault();
    Actualise();
    OnStateRestored.ExecuteImmediately(NOnNotifyParams(static_cast<NControl*>(this), 0));
}
