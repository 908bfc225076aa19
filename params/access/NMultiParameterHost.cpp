/*
 * Turns a macro control's state into what the host and the editor need: names, value counts, help
 * text, registered automation parameters, and the enabled, visible and selected states of its
 * controls. Edits that reach the nested parameter mark the owner as moving before the base class
 * applies them, while clicks and switcher choices go through SetValueBoth and then Process. The
 * editor state they share lives in NEditorLinks, which Editor() creates on first use.
 * GetSwitcherEntries stores the entry count and index there, and UpdateGUI leaves the switcher
 * alone until that count is above zero.
 */
#include <cmath>

#include "base/core/NLockerT.h"
#include "base/core/NSynchronizer.h"
#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "params/access/NMultiParameter.h"
#include "params/parameters/NParameterControl.h"
#include "params/values/NValueEditorPanels.h"
#include "system/module/NGlobals.h"

// What a macro control tells the host and the editor: names, value counts,
// help, automation registration and the editor hooks. The editor's controls
// are the custom editor's; the hooks here compute what those controls show.

namespace
{
// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
inline double RoundEven(double x) noexcept
{
    return std::nearbyint(x);
}

int MaxInt(int a, int b) noexcept
{
    return a > b ? a : b;
}

// Takes the text by value, so the cuts change a copy and the caller's string stays as it was.
NStringT<60> Trimmed(NStringT<60> text)
{
    text.CutOffFromBeginningT(NStringT<60>::CutOffClassificators::Whitespace());
    text.CutOffFromEndT(NStringT<60>::CutOffClassificators::Whitespace());
    return text;
}
} // namespace

// Builds one of two forms. With Name "Drive" and Group "Amp", a non-zero full gives "Amp -> Drive"
// and zero gives "Drive (Amp)". Without a group both forms are the bare name, and without a name
// both are empty.
NStringT<60> NMultiParameter::NParameterMultiParameter::GetParameterIDForHost(char full)
{
    NStringT<60> const& title = owner.Name;
    NStringT<60> const& group = owner.Group;
    if (title.IsEmpty())
        return NStringT<60>();
    NStringT<60> text;
    if (full != 0)
    {
        if (!group.IsEmpty())
        {
            text = group;
            text << " -> ";
        }
        text << title;
        return text;
    }
    // A leading star blanks the short form only; the full form has already returned the name with
    // its star. Reading the first character is fine here because an empty title returned earlier.
    if (title[0] == '*')
        return NStringT<60>();
    text = title;
    if (!group.IsEmpty())
    {
        text << " (";
        text << group;
        text << ")";
    }
    return text;
}

// Returns false, without marking the owner, when the change is below 1e-8. The comparison uses the
// base class getter and so the unrounded ratio: with three values a raw 0.4 reads as 0.5 through
// the override, yet a request for 0.5 still counts as a change.
bool NMultiParameter::NParameterMultiParameter::SetParameterEdited(double ratio)
{
    double const current = NParameterDoubleT<NValueMultiParameter, double>::GetParameterEdited();
    if (std::fabs(ratio - current) < 1e-8)
        return false;
    // Without a switch time the position jumps straight to the new ratio. The negated comparison
    // makes a NaN time count as no time, and the finite test keeps NaN and infinity out of
    // SwitchPosition.
    if (!(owner.GetSwitchTime() > 1e-10) && std::isfinite(ratio))
        owner.SwitchPosition = ratio;
    owner.MarkMoving();
    return NParameterDoubleT<NValueMultiParameter, double>::SetParameterEdited(ratio);
}

void NMultiParameter::NParameterMultiParameter::SetParameterProcessing(double ratio)
{
    // Marked before the handlers run: they may move the control's targets.
    owner.MarkMoving();
    NParameterDoubleT<NValueMultiParameter, double>::SetParameterProcessing(ratio);
}

void NMultiParameter::NParameterMultiParameter::OnOwnProcessingChange()
{
    owner.RunOwnHandler(true);
}

void NMultiParameter::NParameterMultiParameter::InitializeByEdited()
{
    owner.MarkMoving();
    NParameterDoubleT<NValueMultiParameter, double>::InitializeByEdited();
}

// Marks the owner on every call, for saving as well as loading, since the direction of the store
// is not looked at here.
void NMultiParameter::NParameterMultiParameter::Store(NXmlStore& store, char groupRelative)
{
    owner.MarkMoving();
    NParameterDoubleT<NValueMultiParameter, double>::Store(store, groupRelative);
}

int NMultiParameter::GetValueCount() const noexcept
{
    if (Mode == NMultiParameterMode::kSwitch || Mode == NMultiParameterMode::kTrigger)
        return 2;
    if (Mode == NMultiParameterMode::kBanks && NMultiParameterEditorMode::IsListEditor(GUIEditorMode))
        return CyclicMode ? BankCount + 1 : BankCount;
    // One or two steps are reported as 0, which leaves the ratio unrounded.
    int const steps = GetStepCount();
    return steps >= 3 ? steps : 0;
}

NStringT<60> NMultiParameter::GetHelpMessage()
{
    NStringT<60> text = Info;
    // The Info of an order control begins with its item list, which GetOrderItems parses. If there
    // is no mark-up, the whole text is items and there is no help to show.
    if (GUIEditorMode == NMultiParameterEditorMode::kOrder || GUIEditorMode == NMultiParameterEditorMode::kOrderBig)
    {
        // The order items come first; the help starts at the first mark-up.
        int const start = text.SearchCST(NStringT<60>("<"), 0);
        if (start < 0)
            return NStringT<60>();
        text = text.GetSubString(start, text.GetLength() - start);
    }
    // A leading hash makes the rest of the text the name of a documentation entry. The loaded text
    // replaces it and still goes through the mark-up test below. Order controls never get here
    // with a hash, as their text now starts with "<".
    if (!text.IsEmpty() && text[0] == '#')
        text = NGetGlobals().LoadDocumentation(text.GetSubString(1, text.GetLength() - 1));
    // Both brackets must occur for the text to count as mark-up. Plain text holding just one of
    // them, such as "a < b", still gets its line breaks turned into paragraphs.
    if (text.SearchCST(NStringT<60>("<"), 0) >= 0 && text.SearchCST(NStringT<60>(">"), 0) >= 0)
        return text;
    text.ReplaceAllT(NStringT<60>("\n"), NStringT<60>("<p>"), 1);
    return text;
}

// Typing is refused in the same cases where GetValueCount returns a fixed list of states. A
// control that merely has steps can still be typed into, and the entry is rounded when read back.
bool NMultiParameter::IsAllowTextEdit() const noexcept
{
    if (Mode == NMultiParameterMode::kSwitch || Mode == NMultiParameterMode::kTrigger)
        return false;
    return !(Mode == NMultiParameterMode::kBanks && NMultiParameterEditorMode::IsListEditor(GUIEditorMode));
}

// The value is registered first, and its name then forms the section that holds the other
// parameters, so SetValueParameterName has to run before either. Without a plugin nothing is
// registered.
void NMultiParameter::AddAutomation()
{
    if (plugin == nullptr)
        return;
    NMacroControlAutomationSettings const s = plugin->GetMacroControlAutomationSettings();
    // The plugin's version applies only from firstVersionedIndex on. With version 5 and a first
    // index of 10, control 9 gets v = 0 and control 10 gets v = 5. The second number, b, is the
    // same value raised to a floor of 3, or 30 in legacy plugins.
    int const v = s.version >= 1 && Index >= s.firstVersionedIndex ? s.version : 0;
    int const b = s.legacy ? MaxInt(v, 30) : MaxInt(v, 3);
    SetValueParameterName();
    // The version is set on the value itself because its registration call below takes none. Below
    // indexLimit it is negative and depends only on nested; from there on it follows v.
    if (Index < s.indexLimit)
        value.version = s.nested ? -1 : -2;
    else
        value.version = s.legacy ? MaxInt(v, 30) : v;
    plugin->AddAccessParameter(value, NStringT<60>());
    NStringT<60> const section =
        NParameter::AppendSectionName(NStringT<60>("MultiParameters"), NStringT<60>(value.name));
    plugin->AddAccessParameter(Enabled, section, MaxInt(b, 100500), 0, 1);
    plugin->AddAccessParameter(Visible, section, 0, -1, 1);
    if (!s.extended)
        return;
    // Proxy row 0 is registered here with version b, ahead of SwitchTime, while the other rows
    // come after StepCount with a floor of their own. That is why the table is walked in two
    // separate loops.
    if (proxies)
        for (int field = 0; field < kProxyFields; ++field)
            plugin->AddAccessParameter(proxies[0][field], section, b, 0, 1);
    plugin->AddAccessParameter(SwitchTime, section, b, 0, 1);
    plugin->AddAccessParameter(Speed, section, MaxInt(v, 80501), 0, 1);
    plugin->AddAccessParameter(StepCount, section, MaxInt(v, 100400), 0, 1);
    if (proxies)
        for (int row = 1; row < kProxyRows; ++row)
            for (int field = 0; field < kProxyFields; ++field)
                plugin->AddAccessParameter(proxies[row][field], section, MaxInt(v, 71), 0, 1);
}

// ---- editor hooks ----

void NMultiParameter::UpdateGUI(char)
{
    // An advanced control counts as disabled and, below, as hidden too. If a title control governs
    // this one, it also has to stand at one half or more.
    bool enabled = Enabled.GetState() && !GUIAdvanced;
    if (NMultiParameter* title = GetTitleEnableMultiParameter())
        enabled = enabled && title->value.GetParameterEdited() >= 0.5;
    bool const hidden = !Visible.GetState() || GUIAdvanced;
    bool const shown = !hidden && !(HideOnBypass && plugin != nullptr && plugin->IsAccessBypassed());
    // Both results are stored before the early return, so they are current even when no editor is
    // open. The links are tested directly instead of through Editor(), which would create them and
    // subscribe handlers.
    enabledForGUI = enabled;
    hiddenForGUI = !shown;
    if (editorLinks == nullptr || editorLinks->ActiveControls.GetCount() == 0)
        return;
    NEditorLinks& links = *editorLinks;
    // Collected over all the controls, so that the panel is measured once after the loop and not
    // once for each control.
    bool visibilityChanged = false;
    for (int i = 0; i < links.ActiveControls.GetCount(); ++i)
    {
        NParameterControl* control = links.ActiveControls[i];
        if (control == nullptr)
            continue;
        control->SetEnabled(enabled ? 1 : 0);
        if (control->SetVisible(shown ? 1 : 0))
            visibilityChanged = true;
    }
    if (links.switcherEntries > 0)
    {
        int index;
        if (Mode == NMultiParameterMode::kBanks)
        {
            // The bank index wraps around. With 4 banks and a span of 4, a value of 1.0 gives 4 %
            // 4 = 0, so the end of the range shows the first bank again. A minimum of 1 avoids a
            // division by zero, and since % keeps the sign of its left side, a negative result is
            // lifted by n.
            int const n = BankCount < 1 ? 1 : BankCount;
            int const k = int(RoundEven(value.GetEdited() * double(GetBankSpan()))) % n;
            index = k < 0 ? k + n : k;
        }
        else
            index = int(RoundEven(value.GetParameterEdited() * double(links.switcherEntries - 1)));
        // Keeps the index within the list. With 5 entries a ratio of 0.6 gives 2.4, hence entry 2.
        links.switcherIndex = index < 0 ? 0 : (index >= links.switcherEntries ? links.switcherEntries - 1 : index);
        NSwitcherValue* const switcher = links.SwitcherValue;
        if (switcher != nullptr)
        {
            // The flag is raised even when the index stays the same, while the stored value is
            // written only if it differs.
            switcher->changed = true;
            if (switcher->GetIndex() != links.switcherIndex)
                *switcher->value = links.switcherIndex;
            switcher->EnsureRange();
        }
    }
    // A control that appeared or went changes what the editor's panel needs.
    if (visibilityChanged && plugin != nullptr)
        plugin->InitializeAccessEditorAndDetectMinimalSize();
}

void NMultiParameter::ProcessSwitchClick()
{
    // A trigger always aims at 1, whatever its present value; anything else flips around one half.
    double const target = Mode == NMultiParameterMode::kTrigger ? 1.0 : (value.GetEdited() >= 0.5 ? 0.0 : 1.0);
    SetValueBoth(target);
    bool const randomTrigger = (Mode == NMultiParameterMode::kTrigger && Randomizer) || ActLikeRandomizer;
    // A randomizing click without switch time runs from press to rest inside this branch.
    // ActLikeRandomizer is enough by itself to enter it, whatever the mode.
    if (randomTrigger && GetSwitchTime() < 1e-10)
    {
        NSynchronizer* store = plugin != nullptr ? plugin->GetAccessStoreSynchronizer() : nullptr;
        NSynchronizer* processing = plugin != nullptr ? plugin->GetAccessSynchronizer() : nullptr;
        {
            // The store lock is taken before the processing lock. Code that holds both must keep
            // this order, or two threads can block each other. Both are released at the end of
            // this block, before the siblings and the editor are refreshed.
            NLockerT<0> storeLock(store, true, 1);
            NLockerT<0> processingLock(processing, true, 1);
            SetValueBoth(0.0);
            if (plugin != nullptr)
            {
                // The value went back to 0 just before, so the snapshot holds the trigger at rest.
                // Undo then stays suppressed through the Process calls and the queued events,
                // which leaves one undo step for the whole click.
                plugin->StoreUndoSnapshot();
                plugin->SuppressUndo(true);
            }
            TriggerLastInput = 0.0;
            SwitchPosition = 1.0;
            // Here the click is played as two passes: one with the value at 1 after a last input
            // of 0, then one with the value at 0 after a last input of 1. The other case needs a
            // single pass, started from position 1, and then puts the fields back to rest.
            if (ActLikeRandomizer)
            {
                SetValueBoth(1.0);
                Process(false, false);
                TriggerLastInput = 1.0;
                SwitchPosition = 0.0;
                SetValueBoth(0.0);
                Process(false, false);
            }
            else
            {
                Process(false, false);
                TriggerLastInput = 0.0;
                SwitchPosition = 0.0;
                SetValueBoth(0.0);
            }
            NEventProcessor::Global.ExecuteEvents();
            if (plugin != nullptr)
                plugin->SuppressUndo(false);
        }
        // Process can move other macro controls, so the siblings are refreshed too. The array may
        // be null and may have null entries.
        for (int i = 0; siblings != nullptr && i < siblingCount; ++i)
            if (siblings[i] != nullptr)
                siblings[i]->UpdateGUI(0);
        if (plugin != nullptr)
            plugin->InitializeAccessEditor();
        return;
    }
    // The direction follows the value just set: 1 when it went up, -1 when it went down. It must
    // be in place before Process runs.
    if (Mode == NMultiParameterMode::kSwitch || Mode == NMultiParameterMode::kTrigger)
    {
        SwitchMoving = true;
        SwitchDirection = value.GetEdited() >= 0.5 ? 1.0 : -1.0;
    }
    Process(false, false);
    for (int i = 0; siblings != nullptr && i < siblingCount; ++i)
        if (siblings[i] != nullptr)
            siblings[i]->UpdateGUI(0);
    if (plugin != nullptr)
        plugin->InitializeAccessEditor();
    value.NotifyChanged(1, 0, 1);
}

// Builds the list once. While contents has entries the existing switcher is returned unchanged, so
// new names show up only after DestroyActiveControls has emptied the list.
NMultiParameter::NSwitcherValue* NMultiParameter::InitializeSwitcherList(NList<NContent, 0>& contents,
                                                                         NSwitcherValue*& switcher)
{
    if (contents.GetCount() > 0)
        return switcher;
    NListT<NStringT<60>, NItemType::Value, 0, 0> texts;
    int current = 0;
    int defaultIndex = 0;
    GetSwitcherEntries(texts, current, defaultIndex);
    for (int i = 0; i < texts.GetCount(); ++i)
    {
        NStringT<60> const& text = texts[i];
        if (text.IsEmpty() || text[0] != '~')
        {
            contents.Add(new NContent(text, NSet<char>()));
            continue;
        }
        // "~" starts rich-text mark-up; the GUI's definition reader turns it into a
        // document. Without a GUI the mark-up stays as plain text.
        NStringT<60> const markup = text.GetSubString(1, text.GetLength() - 1);
        auto* content = new NContent(markup, NSet<char>());
        NXmlItem definition;
        definition.SetAttribute(NStringAndHashT<24>(NStringT<60>("stml")), NVariant(markup));
        content->LoadDefinition(definition);
        contents.Add(content);
    }
    // Created after the loop because it takes the final entry count along with the address of the
    // filled list.
    switcher = new NSwitcherValue(&contents, contents.GetCount(), NTypeStorage<int, int>(current));
    switcher->name = NStringT<60>("value");
    switcher->defaultIndex = defaultIndex;
    return switcher;
}

// Copies the switcher's index and count into the links first, as those are the numbers UpdateGUI
// works with.
void NMultiParameter::OnMultiParameterBankSwitcherChanged(NOnNotifyParams&)
{
    NEditorLinks& links = Editor();
    if (links.SwitcherValue != nullptr)
    {
        links.switcherIndex = links.SwitcherValue->GetIndex();
        links.switcherEntries = links.SwitcherValue->count;
    }
    ApplySwitcherIndex(links.switcherIndex, links.switcherEntries);
}

// Turns an entry back into a ratio, the reverse of GetSwitcherEntries: entry 2 of 5 gives 2 / 4 =
// 0.5. A single entry makes the divisor 0 and the ratio is then 0. With no entries the value stays
// as it is and only the notification goes out.
void NMultiParameter::ApplySwitcherIndex(int index, int count)
{
    if (count > 0)
    {
        double divisor = Mode == NMultiParameterMode::kBanks ? double(GetBankSpan()) : double(count - 1);
        SetValueBoth(divisor > 0.0 ? double(index) / divisor : 0.0);
        Process(false, false);
    }
    value.NotifyChanged(1, 0, 1);
}

// Besides filling its three results, this records the count and current index in the editor links,
// creating them if needed. UpdateGUI relies on that record.
void NMultiParameter::GetSwitcherEntries(NListT<NStringT<60>, NItemType::Value, 0, 0>& texts, int& current,
                                         int& defaultIndex)
{
    texts.Clear();
    current = 0;
    defaultIndex = 0;
    if (Mode == NMultiParameterMode::kBanks)
    {
        for (int k = 0; k < BankCount; ++k)
        {
            NStringT<60> text;
            // Numbers shown to the user start at 1. Otherwise a non-empty BankNameChecks entry
            // wins over the bank's name, and a bank beyond the end of both lists gets an empty
            // text.
            if (ValueMode == NMultiParameterValueMode::kByBankNumber)
                text.InitializeInt(k + 1, 10, 0, NChar(uint16_t(' ')));
            else
                text = k < BankNameChecks.GetCount() && !BankNameChecks[k].IsEmpty()
                           ? BankNameChecks[k]
                           : (k < BankNames.GetCount() ? BankNames[k] : NStringT<60>());
            texts.Add(text);
        }
        if (BankCount >= 1 && texts.GetCount() > 0)
        {
            // Wraps as UpdateGUI does, so both choose the same entry for the same value.
            int k = int(RoundEven(value.GetEdited() * double(GetBankSpan()))) % BankCount;
            k = k < 0 ? k + BankCount : k;
            current = k >= texts.GetCount() ? texts.GetCount() - 1 : k;
            defaultIndex = int(RoundEven(value.value.defaultValue * double(BankCount - 1)));
        }
    }
    else
    {
        // At least two entries are made, which keeps n - 1 above zero. Three steps give the texts
        // for ratios 0, 0.5 and 1.
        int const n = GetStepCount() < 2 ? 2 : GetStepCount();
        for (int k = 0; k < n; ++k)
            texts.Add(GetRatioText(double(k) / double(n - 1)));
        int const index = int(RoundEven(value.GetParameterEdited() * double(n - 1)));
        current = index < 0 ? 0 : (index >= n ? n - 1 : index);
        defaultIndex = int(RoundEven(value.value.defaultValue * double(n - 1)));
    }
    // A document's default value may lie outside the range.
    defaultIndex = defaultIndex < 0 ? 0 : (defaultIndex >= texts.GetCount() ? texts.GetCount() - 1 : defaultIndex);
    // An empty list turns the index into -1 in the step above; this brings it back to 0.
    defaultIndex = defaultIndex < 0 ? 0 : defaultIndex;
    NEditorLinks& links = Editor();
    links.switcherEntries = texts.GetCount();
    links.switcherIndex = current;
}

// Parses items written as name, optional "#colour" and optional "*number", separated by
// semicolons, with help from the first "<" on. "Comp#ff0000*3; EQ*4<b>Hi" gives Comp with colour
// ff0000 linked to the third sibling, EQ linked to the fourth, and the help "<b>Hi". Returns false
// only for an empty Info.
bool NMultiParameter::GetOrderItems(NListT<NOrderItem, NItemType::Value, 0, 0>& orderItems, NStringT<60>& help)
{
    orderItems.Clear();
    help = NStringT<60>();
    if (Info.IsEmpty())
        return false;
    NStringT<60> list = Info;
    int const markup = NStringT<60>(Info).SearchCST(NStringT<60>("<"), 0);
    if (markup >= 0)
    {
        list = Info.GetSubString(0, markup);
        help = Info.GetSubString(markup, Info.GetLength() - markup);
    }
    bool linked = false;
    int start = 0;
    // A semicolon at the very end adds one more item with an empty name. Items beyond
    // kMaxOrderItems are dropped.
    for (int piece = 0; start <= list.GetLength() && piece < kMaxOrderItems; ++piece)
    {
        int end = list.SearchCST(NStringT<60>(";"), start);
        if (end < 0)
            end = list.GetLength();
        NStringT<60> const text = Trimmed(list.GetSubString(start, end - start));
        start = end + 1;
        NOrderItem item;
        int const hash = text.SearchCST(NStringT<60>("#"), 0);
        int const star = text.SearchCST(NStringT<60>("*"), 0);
        int cut = text.GetLength();
        if (hash >= 0)
        {
            // The colour ends at the star only when the star comes after the hash; otherwise it
            // runs to the end of the item.
            cut = hash;
            int const colourEnd = star > hash ? star : text.GetLength();
            item.colour = text.GetSubString(hash + 1, colourEnd - hash - 1);
        }
        if (star >= 0)
        {
            cut = star < cut ? star : cut;
            // Link numbers start at 1, so 1 means siblings[0]. A number out of range or a missing
            // sibling sets no link.
            long long const number = NValueReadInteger(text.GetSubString(star + 1, text.GetLength() - star - 1));
            if (number >= 1 && number <= siblingCount && siblings != nullptr && siblings[number - 1] != nullptr)
                item.link = &siblings[number - 1]->value;
        }
        // The first item decides for the whole list. If it has no star, stars on later items are
        // ignored; if it has one, an item without a star still reports hasLink but carries no
        // link.
        if (piece == 0)
            linked = star >= 0;
        item.hasLink = linked;
        if (!linked)
            item.link = nullptr;
        item.name = text.GetSubString(0, cut);
        orderItems.Add(item);
        if (end >= list.GetLength())
            break;
    }
    return true;
}

// The editor reads its data from the value last, once the items it refers to are in place. With an
// empty Info the editor is not touched.
bool NMultiParameter::InitializeOrder(NOrderEditorSink& editor)
{
    NListT<NOrderItem, NItemType::Value, 0, 0> orderItems;
    NStringT<60> help;
    if (!GetOrderItems(orderItems, help))
        return false;
    editor.SetItemCount(orderItems.GetCount());
    for (int i = 0; i < orderItems.GetCount(); ++i)
        editor.AddOrderItem(orderItems[i].name, orderItems[i].colour, orderItems[i].hasLink, orderItems[i].link);
    editor.SetHelpText(help);
    editor.GetDataFromValue();
    return true;
}

// Chooses the extra panels by the unit, meaning whatever follows the last space of the value's
// text. "12.5 ms" asks for the time panel, "440 Hz" and "2 kHz" for the piano, and "10 Hz" for
// neither, since plain hertz must be above 19.
void NMultiParameter::GetTextEditorPanels(bool& timePanel, bool& piano)
{
    timePanel = false;
    piano = false;
    NStringT<60> const text = value.value.GetText_();
    int space = -1;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == ' ')
            space = i;
    if (space < 0)
        return;
    NStringT<60> const unit = text.GetSubString(space + 1, text.GetLength() - space - 1);
    if (text.GetLength() >= 4 && NParameterTextEquals(unit, NStringT<60>("ms")))
        timePanel = true;
    if (NParameterTextEquals(unit, NStringT<60>("kHz")) ||
        (NParameterTextEquals(unit, NStringT<60>("Hz")) && NValueReadInteger(text) > 19))
        piano = true;
}

void NMultiParameter::CustomizeTextEditor(NEditTextDialog& dialog)
{
    bool timePanel = false;
    bool piano = false;
    GetTextEditorPanels(timePanel, piano);
    // Without the editor layer's makers (a plug-in without a GUI) nothing is added.
    NValueEditorPanels const& panels = NGetValueEditorPanels();
    if (timePanel && panels.addTimePanel != nullptr)
        panels.addTimePanel(dialog);
    if (piano && panels.addFrequencyPiano != nullptr)
        panels.addFrequencyPiano(dialog, 20.0, 20000.0);
}

// The enable and visibility handlers are added together with the links, hence once per control.
// Code that only wants to look should test editorLinks instead of calling this.
NMultiParameter::NEditorLinks& NMultiParameter::Editor()
{
    if (editorLinks == nullptr)
    {
        editorLinks = std::make_unique<NEditorLinks>();
        Enabled.OnChange.Add(this, &NMultiParameter::OnEnabledChange);
        Visible.OnChange.Add(this, &NMultiParameter::OnVisibleChange);
    }
    return *editorLinks;
}

// The links object itself stays, so its handlers remain subscribed and are not added twice. The
// zero entry count makes UpdateGUI skip the switcher, and the emptied contents let
// InitializeSwitcherList build a fresh one.
void NMultiParameter::DestroyActiveControls()
{
    if (editorLinks == nullptr)
        return;
    editorLinks->ActiveControls.Clear();
    editorLinks->TitleEnableMultiParameter = nullptr;
    editorLinks->SwitcherValue = nullptr;
    editorLinks->SwitcherContents.Clear();
    editorLinks->switcherEntries = 0;
    editorLinks->switcherIndex = 0;
}
