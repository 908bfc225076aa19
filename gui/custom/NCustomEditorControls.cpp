#include "gui/custom/NCustomEditorControls.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/streams/NMemoryStream.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmapRepository.h"
#include "gui/custom/NCustomControlBase.h"
#include "gui/custom/NCustomEditor.h"
#include "gui/custom/NCustomImage.h"
#include "gui/custom/NCustomKnob.h"
#include "gui/custom/NCustomMenu.h"
#include "gui/custom/NCustomMeter.h"
#include "gui/custom/NCustomOrder.h"
#include "gui/custom/NCustomSlider.h"
#include "gui/custom/NCustomSpectrumAnalyzer.h"
#include "gui/custom/NCustomSwitch.h"
#include "gui/custom/NCustomText.h"
#include "gui/custom/NCustomUnitDisplay.h"
#include "gui/custom/NCustomXYPad.h"
#include "gui/custom/NPolyTunerViewWithProcessors.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "params/access/NMultiParameter.h"
#include "params/values/NValueNumber.h"
#include "plugin/core/NCustomPluginData.h"

// The control list: every "control" child of the GUI item becomes one control, bound to
// a macro control by number, with the placement the layout scales later.

namespace
{
NStringAndHashT<24> Key(char const* text)
{
    return NStringAndHashT<24>(NStringT<60>(text));
}

struct Keys
{
    NStringAndHashT<24> type = Key("type");
    NStringAndHashT<24> target = Key("target");
    NStringAndHashT<24> pos = Key("pos");
    NStringAndHashT<24> size = Key("size");
    NStringAndHashT<24> showHelp = Key("ShowHelp");
    NStringAndHashT<24> staticFlag = Key("static");
    NStringAndHashT<24> follow = Key("followprevctrl");
    NStringAndHashT<24> sortIndex = Key("sortindex");
    NStringAndHashT<24> hideOnBypass = Key("hideonbypass");
    NStringAndHashT<24> target2 = Key("target2");
    NStringAndHashT<24> source = Key("source");
    NStringAndHashT<24> notes = Key("notes");
    NStringAndHashT<24> polyTuner = Key("polytuner");
};

Keys const& GetKeys()
{
    static Keys const keys;
    return keys;
}

// Keywords compare ignoring the case of A to Z and diacritics.
bool IsKeyword(NStringT<60> const& text, char const* keyword)
{
    NStringT<60> const word(keyword);
    return text.GetLength() == word.GetLength() &&
           NStringT<60>::CompareStrings(text, 0, word, 0, word.GetLength()) == 0;
}

// An integer attribute, or the default when absent.
int32_t ReadInt(NXmlItem& item, NStringAndHashT<24> const& key, int32_t fallback)
{
    return item.HasAttribute(key) ? item.GetAttribute().GetInt32() : fallback;
}

// Two integers "x,y", or "x;y" when the comma form does not give both; fields the scans
// do not reach keep their value.
NVector2DT<int> ReadVector(NStringT<60> const& text, NVector2DT<int> value)
{
    NStringScanner comma(NStringT<60>("{0},{1}"), text);
    comma.arg(value.x).arg(value.y);
    if (comma.current >= 2)
        return value;
    NStringScanner semicolon(NStringT<60>("{0};{1}"), text);
    semicolon.arg(value.x).arg(value.y);
    return value;
}

// Every character a decimal digit or '-' (an empty text too).
bool IsNumericTarget(NStringT<60> const& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
    {
        auto const c = text[i];
        if (!((c >= '0' && c <= '9') || c == '-'))
            return false;
    }
    return true;
}

// The integer at the start: an optional '-' then decimal digits; none gives 0. Saturates
// far beyond any macro-control count, so a long number cannot overflow.
long long LeadingInteger(NStringT<60> const& text)
{
    int i = 0;
    bool const negative = text.GetLength() > 0 && text[0] == '-';
    if (negative)
        i = 1;
    long long n = 0;
    for (; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (n < 1000000000000LL)
            n = n * 10 + (text[i] - '0');
    return negative ? -n : n;
}

int ClampToInt(long long v) noexcept
{
    return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : int(v));
}

// The parts of a lock target between its commas; empty parts name nothing.
std::vector<NStringT<60>> SplitLockTargets(NStringT<60> const& text)
{
    std::vector<NStringT<60>> parts;
    int start = 0;
    for (int i = 0; i <= text.GetLength(); ++i)
        if (i == text.GetLength() || text[i] == ',')
        {
            if (i > start)
                parts.push_back(text.GetSubString(start, i));
            start = i + 1;
        }
    return parts;
}

// The macro control a lock part names, 1..count; raises for any other number.
NMultiParameter& LockMember(NStringT<60> const& part, NListT<NMultiParameter, NItemType::Owned, 0, 0>& list)
{
    long long const m = LeadingInteger(part);
    if (m < 1 || m > list.GetCount() || list[int(m - 1)] == nullptr)
        throw NException(NStringT<60>(), NStringT<60>::Format("Invalid lock multiparameter number {0}.").arg(m), 0);
    return *list[int(m - 1)];
}

// The lock switch's value over its group's flag: 0 or 1, named "value".
class NLockFlagValue : public NValueNumber<char, char, 1, 0>
{
public:
    explicit NLockFlagValue(char& flag) : NValueNumber(NTypeStorage<char, char>(&flag), 0, 1)
    {
        name = NStringT<60>("value");
        // A stored flag beyond the range reads as its nearest end.
        flag = flag > 1 ? 1 : (flag < 0 ? 0 : flag);
    }
};

// What one item made, for the steps after the kind's own.
struct Made
{
    NControl* control = nullptr;
    NVector2DT<double>* scale = nullptr;
    NVector2DT<int> size;
};

// The finishing step of every kind but the image: read the definition, record the size and
// the drawing scale, and register with the bound macro control's host parameter when the
// kind shows its value.
template <class C>
void Finish(Made& made, C& control, NXmlItem& item, NMultiParameter* bound, bool registers)
{
    made.control = &control;
    control.LoadCustomDefinition(item, &NGetBitmapRepository());
    made.size = control.size;
    made.scale = &control.zoom;
    if (registers && bound != nullptr)
        bound->value.RegisterEditor(control);
}
// The item's own control goes with its error: no half-read control stays, linked or bound.
void ForgetFailedControl(NControl* control, NCustomControlWithFollow*& previous,
                         NListT<NMultiParameter, NItemType::Owned, 0, 0>& list)
{
    if (control == nullptr)
        return;
    // A knob linked to its leader before failing must not stay the leader's follower.
    if (auto* follow = dynamic_cast<NCustomControlWithFollow*>(control))
        if (follow->leader != nullptr && follow->leader->follower == follow)
            follow->leader->follower = nullptr;
    if (previous == control)
        previous = nullptr;
    for (int i = 0; i < list.GetCount(); ++i)
        if (NMultiParameter::NEditorLinks* const links = list[i] != nullptr ? list[i]->FindEditor() : nullptr)
            for (int k = links->ActiveControls.GetCount() - 1; k >= 0; --k)
                if (links->ActiveControls[k] == control)
                    links->ActiveControls.Delete(k);
    delete control;
}
// "enableparams": one macro control number per order item, separated by ',' or ';'.
void LinkOrderEnableParameters(NCustomOrderEditor& order, NXmlItem& item,
                               NListT<NMultiParameter, NItemType::Owned, 0, 0>& list)
{
    static NStringAndHashT<24> const key = Key("enableparams");
    NStringT<60> text = item.GetAttribute(key, NStringT<60>());
    if (text.IsEmpty())
        return;
    text.ReplaceAll(',', ';');
    std::vector<NStringT<60>> parts;
    int start = 0;
    for (int i = 0; i <= text.GetLength(); ++i)
        if (i == text.GetLength() || text[i] == ';')
        {
            parts.push_back(text.GetSubString(start, i - start));
            start = i + 1;
        }
    if (int(parts.size()) != order.GetItemCount())
        throw NException(NStringT<60>(), NStringT<60>("Order has incorrect number of enableparams."), 0);
    int const count = list.GetCount();
    for (NStringT<60> const& part : parts)
    {
        long long const m = LeadingInteger(part);
        if (m < 1 || m > count)
            throw NException(NStringT<60>(),
                             NStringT<60>::Format("Control attached to multiparameter {0} (mp count is {1}).")
                                 .arg(m - 1)
                                 .arg((long long)count),
                             0);
        order.AddEnableParameter(&list[int(m - 1)]->value);
    }
}

[[noreturn]] void ThrowMessage(char const* message)
{
    throw NException(NStringT<60>(), NStringT<60>(message), 0);
}

// The required "source" of an analyser or tuner: tap 1..16, and a slot no earlier item
// took (a second one would leave the first pointing at a deleted object).
template <class T>
int ReadSource(NXmlItem& item, T* const (&slots)[16], char const* message)
{
    int32_t const s = item.GetExistingAttribute(GetKeys().source).GetInt32();
    if (s < 1 || s > 16 || slots[s - 1] != nullptr)
        ThrowMessage(message);
    return s;
}

// "notes": the first six comma-separated parts give notes 0..5; a part that does not
// start with '-' or a digit gives 0. Notes 6 and 7 keep their values.
void ReadNotes(NStringT<60> const& text, NTunerSettings& settings)
{
    int k = 0;
    int start = 0;
    int const length = text.GetLength();
    while (k < 6 && start <= length)
    {
        int end = start;
        while (end < length && text[end] != ',')
            ++end;
        long long value = 0;
        int i = start;
        bool const negative = i < end && text[i] == '-';
        if (negative)
            ++i;
        for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i)
            if (value < 1000000000000LL)
                value = value * 10 + (text[i] - '0');
        settings.Note[k++] = ClampToInt(negative ? -value : value);
        start = end + 1;
    }
}
} // namespace

NControl* NAudioPlugin::NCustomEditor::MakeAnalyzer(NXmlItem& item)
{
    NCustomPluginData& data = *customPlugin.customData;
    int const s = ReadSource(item, data.analyzers, "Analyzer has invalid source.");
    auto analyser = std::make_unique<NCustomSpectrumAnalyzer>();
    NMemoryStream value;
    item.GetValue(value, 0);
    if (value.GetSize() > 0)
        analyser->LoadSettings(value.GetString(1));
    NGraphEditor* graph = analyser->CreatePlainEditor(*this);
    graph->SetA(kIgnoredByHitTest, true);
    NLockerT<0> locked(&data.analyzerLock, true, 1);
    data.analyzers[s - 1] = analyser.release();
    return graph;
}

NControl* NAudioPlugin::NCustomEditor::MakeTuner(NXmlItem& item)
{
    Keys const& keys = GetKeys();
    NCustomPluginData& data = *customPlugin.customData;
    int const s = ReadSource(item, data.tuners, "Tuner has invalid source.");
    auto* view = new NPolyTunerViewWithProcessors(*this, NStringT<60>());
    if (item.HasAttribute(keys.notes))
    {
        ReadNotes(item.GetAttribute().GetString(), view->settings);
        view->polyTunerEngine.UpdateFrequencies();
    }
    bool const singleNote = item.HasAttribute(keys.polyTuner) && item.GetAttribute().GetInt32() == 0;
    uint8_t options = view->options;
    options = singleNote ? uint8_t(options | NPolyTunerView::kSingleNoteOnly)
                         : uint8_t(options & ~NPolyTunerView::kSingleNoteOnly);
    view->options = uint8_t((options & ~NPolyTunerView::kTextSizeMask) | 2);
    view->controlType = NControlType::kNobackground;
    NLockerT<0> locked(&data.analyzerLock, true, 1);
    data.tuners[s - 1] = view;
    return view;
}

namespace
{
using Editor = NAudioPlugin::NCustomEditor;
using MultiParameters = NListT<NMultiParameter, NItemType::Owned, 0, 0>;

// What the list carries from item to item.
struct List
{
    Editor& editor;
    MultiParameters& multiParameters;
    int const count;
    // The last knob or slider, which a knob with "followprevctrl" follows; any other
    // control ends the chain.
    NCustomControlWithFollow* previous = nullptr;
};

// One "control" item while its kind reads it.
struct Item
{
    List& list;
    NXmlItem& xml;
    NStringT<60> const& target;
    NVector2DT<int> pos{};
    // The macro control the target names; null for a lock, a command or an unbound text.
    NMultiParameter* bound = nullptr;
    long long number = 0;
    int32_t showHelp = 1;
    // A knob or slider: the next knob may follow it.
    bool followable = false;
    Made made{};
};

// How an item names what its control shows.
enum class Binding : uint8_t
{
    // An analyser or tuner: "source" names its slot, the target nothing.
    kView,
    // The target lists the macro controls the lock joins.
    kLockGroup,
    // The target is a macro control's number.
    kMacroControl,
    // The same, or no macro control at all: an unbound label.
    kOptionalMacroControl,
};

// Definition numbers are untrusted: the inclusive corners stay within int.
NControlPlacement Placement(NControl& control, NVector2DT<double>* scale, NVector2DT<int> pos, NVector2DT<int> size)
{
    NControlPlacement placement;
    placement.control = &control;
    placement.scale = scale;
    placement.rect =
        NRectT<int>(pos.x, pos.y, ClampToInt((long long)pos.x + size.x - 1), ClampToInt((long long)pos.y + size.y - 1));
    return placement;
}

[[noreturn]] void ThrowNoTarget(NVector2DT<int> pos)
{
    NStringT<60> const at(NStringT<60>::Format("{0.6},{1.6}").arg((long long)pos.x).arg((long long)pos.y).GetString());
    throw NException(NStringT<60>(), NStringT<60>::Format("Control at position {0} has no target.").arg(at), 0);
}

[[noreturn]] void ThrowUnbound(char const* format, long long n, int count, NStringT<60> const& named)
{
    throw NException(NStringT<60>(), NStringT<60>::Format(format).arg(n - 1).arg((long long)count).arg(named), 0);
}

// The item's error inside the list's: which control, of which type.
NException WrappedError(NStringT<60> const& target, NStringT<60> const& type, NException const& e)
{
    return NException(NStringT<60>(),
                      NStringT<60>::Format("Error loading control {0} of type {1}.\n\nError: {2}")
                          .arg(target)
                          .arg(type)
                          .arg(e.message),
                      0);
}

// The "Meter down" modes fill from the other end.
bool IsMeterDown(NMultiParameter const& bound)
{
    static int const meterDown = NMultiParameterEditorMode::ParseString(NStringT<60>("Meter down"));
    static int const meterDownHorizontal =
        NMultiParameterEditorMode::ParseString(NStringT<60>("Meter down horizontal"));
    return bound.GUIEditorMode == meterDown || bound.GUIEditorMode == meterDownHorizontal;
}

// ---- the kinds ----

// An analyser or tuner view, placed at its own size unless the item gives one; it ends
// the follow chain.
void PlaceView(Item& item, NControl* (Editor::*make)(NXmlItem&))
{
    NAudioPlugin& plugin = item.list.editor.customPlugin;
    if (plugin.customData == nullptr)
        plugin.customData = new NAudioPlugin::NCustomPluginData();
    NControl* const shown = (item.list.editor.*make)(item.xml);
    item.list.previous = nullptr;
    NVector2DT<int> size = shown->size;
    if (item.xml.HasAttribute(GetKeys().size))
        size = ReadVector(item.xml.GetAttribute().GetString(), size);
    item.list.editor.placements.push_back(Placement(*shown, nullptr, item.pos, size));
}

void MakeAnalyzerView(Item& item)
{
    PlaceView(item, &Editor::MakeAnalyzer);
}

void MakeTunerView(Item& item)
{
    PlaceView(item, &Editor::MakeTuner);
}

// The lock's macro controls share the first one's flag. Every number is checked before any
// joins, so a refused lock leaves no half group.
char& JoinLockGroup(NStringT<60> const& target, MultiParameters& list)
{
    std::vector<NStringT<60>> const parts = SplitLockTargets(target);
    if (parts.empty())
        throw NException(NStringT<60>(), NStringT<60>("Lock doesn't have any targets."), 0);
    for (NStringT<60> const& part : parts)
        LockMember(part, list);
    char& flag = LockMember(parts[0], list).lockFlag;
    for (NStringT<60> const& part : parts)
        LockMember(part, list).Editor().lockFlagPointer = &flag;
    return flag;
}

void MakeLock(Item& item)
{
    // The switch reads two states from its definition.
    item.xml.SetAttribute(NStringAndHashT<24>(NStringT<60>("count")), NVariant(NStringT<60>("2")));
    char& flag = JoinLockGroup(item.target, item.list.multiParameters);
    auto* lock = new NCustomSwitch(item.list.editor, item.target, new NLockFlagValue(flag), 1);
    Finish(item.made, *lock, item.xml, nullptr, false);
}

// A knob or slider: typed entry only where the macro control allows it; a meter shows a
// level the mouse cannot move.
void LimitEditing(NCustomControlWithFollow& control, NMultiParameter const& bound)
{
    if (!bound.IsAllowTextEdit())
        control.SetTypedValueEntry(false);
    if (bound.Mode == NMultiParameterMode::kMeter)
        control.SetA(NControl::kIgnoredByHitTest, true);
}

// "followprevctrl": the knob moves with the knob or slider just before it and leaves the
// help to it.
void FollowPrevious(Item& item, NCustomKnob& knob)
{
    if (ReadInt(item.xml, GetKeys().follow, 0) == 0 || item.list.previous == nullptr)
        return;
    item.showHelp = 0;
    knob.leader = item.list.previous;
    item.list.previous->follower = &knob;
}

// The next knob may follow this knob or slider.
void BecomePrevious(Item& item, NCustomControlWithFollow& control)
{
    item.list.previous = &control;
    item.followable = true;
}

void MakeKnob(Item& item)
{
    NMultiParameter& bound = *item.bound;
    auto* knob = new NCustomKnob(item.list.editor, item.target, bound.value.GetValue(), 0);
    knob->valueParameter = &bound.value;
    Finish(item.made, *knob, item.xml, &bound, false);
    bound.value.RegisterEditor(*knob);
    if (IsMeterDown(bound))
        knob->fillerInverted = true;
    LimitEditing(*knob, bound);
    FollowPrevious(item, *knob);
    BecomePrevious(item, *knob);
}

void MakeSlider(Item& item)
{
    auto* slider = new NCustomSlider(item.list.editor, item.target, item.bound->value.GetValue(), 0);
    Finish(item.made, *slider, item.xml, item.bound, true);
    LimitEditing(*slider, *item.bound);
    BecomePrevious(item, *slider);
}

void MakeMenu(Item& item)
{
    NMultiParameter& bound = *item.bound;
    NMultiParameter::NEditorLinks& links = bound.Editor();
    bool const owns = links.SwitcherValue == nullptr;
    NValue* const switcher = bound.InitializeSwitcherList(links.SwitcherContents, links.SwitcherValue);
    auto* menu = new NCustomMenu(item.list.editor, item.target, switcher, owns ? 1 : 0);
    item.made.control = menu;
    try
    {
        Finish(item.made, *menu, item.xml, &bound, true);
    }
    catch (...)
    {
        // The failed menu takes the list value it owns with it: the macro control must not
        // keep pointing at it.
        if (owns)
        {
            links.SwitcherValue = nullptr;
            links.SwitcherContents.Clear();
        }
        throw;
    }
    menu->OnChange.Add(&bound, &NMultiParameter::OnMultiParameterBankSwitcherChanged);
}

void MakeImage(Item& item)
{
    auto* image = new NCustomImage(item.list.editor, item.target);
    item.made.control = image;
    image->LoadCustomDefinition(item.xml, &NGetBitmapRepository());
    item.bound->value.RegisterEditor(*image);
    item.showHelp = 0;
    // Pictures keep their own size and are not scaled by the layout.
    item.made.size = image->size;
}

void MakeNeedle(Item& item)
{
    auto* needle = new NNeedle(item.list.editor, item.target, *item.bound->value.GetValue());
    // The needle reads its centre and ends relative to where it stands.
    needle->position = item.pos;
    Finish(item.made, *needle, item.xml, item.bound, true);
}

void MakeUnits(Item& item)
{
    auto* units = new NCustomUnitDisplay(item.list.editor, item.target, item.bound->value);
    Finish(item.made, *units, item.xml, item.bound, true);
}

void MakeText(Item& item)
{
    auto* text = new NCustomText(item.list.editor, item.target);
    Finish(item.made, *text, item.xml, item.bound, true);
    item.showHelp = 0;
}

void MakeSwitch(Item& item)
{
    NMultiParameter& bound = *item.bound;
    auto* control = new NCustomSwitch(item.list.editor, item.target, bound.value.GetValue(), 0);
    bool const trigger = bound.Mode == NMultiParameterMode::kTrigger;
    // A trigger's switch fires its macro control instead of editing the value.
    if (trigger)
    {
        control->tags.SetValue(0, bound.Index);
        control->stateAsValue = true;
        control->OnSwitchOn.Add(&bound, &NMultiParameter::OnMultiParameterSwitch);
    }
    Finish(item.made, *control, item.xml, &bound, !trigger);
}

void MakeMeter(Item& item)
{
    NMultiParameter& bound = *item.bound;
    // The required size first: a meter without one is never made.
    NVector2DT<int> const meterSize =
        ReadVector(item.xml.GetExistingAttribute(GetKeys().size).GetString(), NVector2DT<int>());
    NColor const color1 = NColor::ParseString(item.xml.GetAttribute(Key("color1"), NStringT<60>("000000FF")));
    NColor const color2 = NColor::ParseString(item.xml.GetAttribute(Key("color2"), NStringT<60>("000000FF")));
    auto* meter = new NCustomMeter(item.list.editor, item.target, bound.value.GetValue());
    item.made.control = meter;
    bound.value.OnChange.Add(static_cast<NParameterControl*>(meter), &NParameterControl::OnPerformActualise);
    meter->lineSize = ReadInt(item.xml, Key("linesize"), 0);
    meter->Configure(IsMeterDown(bound), color1, color2);
    item.made.size = meterSize;
}

void MakeSet(Item& item)
{
    auto* set = new NCustomSet(item.list.editor, item.target, &item.bound->value);
    Finish(item.made, *set, item.xml, item.bound, false);
    item.showHelp = 0;
}

void MakeOrder(Item& item)
{
    auto* order = new NCustomOrderEditor(item.list.editor, item.target, item.bound->value.GetValue());
    item.made.control = order;
    order->Plugin = &item.list.editor.customPlugin;
    order->OnOrderChanged.Add(static_cast<NControl*>(order), &NControl::OnChangeForward);
    item.bound->InitializeOrder(*order);
    Finish(item.made, *order, item.xml, item.bound, true);
    LinkOrderEnableParameters(*order, item.xml, item.list.multiParameters);
}

// "target2": the macro control the pad moves up and down.
NMultiParameter& VerticalPartner(Item& item)
{
    NStringT<60> const second = item.xml.GetAttribute(GetKeys().target2, NStringT<60>());
    long long const p = IsNumericTarget(second) ? LeadingInteger(second) : 0;
    if (p < 1 || p > item.list.count)
        ThrowUnbound("XY pad attached to multiparameter {0} by specifying '{2}' (mp count is {1}).", p, item.list.count,
                     second);
    return *item.list.multiParameters[int(p - 1)];
}

// A pad over three or more banks blends them from its corners, each labelled with its
// bank's name or letter.
void ConfigureBankCorners(NCustomXYPad& pad, NMultiParameter& bound)
{
    pad.ConfigureCircularPad(bound.GetBankCount());
    // The drawn weights are the applied ones: the macro control's own exponent.
    pad.SetCircleRatioPower(&bound.XYRatioPower);
    for (int i = 0; i < pad.GetCornerCount(); ++i)
    {
        NStringT<60> bank = bound.GetBankName(i);
        if (bank.IsEmpty())
        {
            char letter[2] = {char('A' + i % 26), 0};
            bank = NStringT<60>(static_cast<char*>(letter));
        }
        *pad.CornerLabels[i] = NContent(bank, NSet<char>(char(24)));
    }
}

void MakeXYPad(Item& item)
{
    NMultiParameter& bound = *item.bound;
    NMultiParameter& vertical = VerticalPartner(item);
    auto* pad = new NCustomXYPad(item.list.editor, item.target, bound.value.GetValue(), vertical.value.GetValue());
    item.made.control = pad;
    if (bound.Mode == NMultiParameterMode::kBanks && bound.GetBankCount() >= 3 && bound.XYPad4Banks &&
        item.number < item.list.count)
        ConfigureBankCorners(*pad, bound);
    Finish(item.made, *pad, item.xml, &bound, true);
    vertical.value.RegisterEditor(*pad);
    bound.Editor().XYPartner = &vertical.value;
    vertical.Editor().XYPartner = &bound.value;
}

// ---- the list ----

// One row of the kinds list (gui/custom/NCustomControlKinds.inc).
struct Kind
{
    char const* word;
    Binding binding;
    void (*make)(Item&);
};

constexpr Kind kKinds[] = {
#define ZN_CUSTOM_CONTROL_KIND(word, binding, factory) {word, Binding::binding, &factory},
#include "gui/custom/NCustomControlKinds.inc"
#undef ZN_CUSTOM_CONTROL_KIND
};

// The kind of a type word; null for "knob" and unknown words.
Kind const* FindKind(NStringT<60> const& type)
{
    for (Kind const& kind : kKinds)
        if (IsKeyword(type, kind.word))
            return &kind;
    return nullptr;
}

// The macro control a numeric target names; only a text may name none.
void BindMacroControl(Item& item, bool optional)
{
    long long const n = LeadingInteger(item.target);
    item.number = n;
    if (n >= 1 && n <= item.list.count)
    {
        item.bound = item.list.multiParameters[int(n - 1)];
        if (NMultiParameter::NEditorLinks* const links = item.bound->FindEditor())
            links->XYPartner = nullptr;
    }
    else if (!optional)
        ThrowUnbound("Control attached to multiparameter {0} by specifying '{2}' (mp count is {1}).", n,
                     item.list.count, item.target);
}

// The bound macro control's help and documentation mark, and its hiding on bypass.
void LinkMacroControl(Item& item, NControl& control)
{
    NMultiParameter& bound = *item.bound;
    if (item.showHelp != 0)
    {
        control.SetHelpMessage(bound.GetHelpMessage());
        control.tags.SetValue(kCustomDocumentationMarkTag, bound.GenerateDoc ? 1 : 0);
        control.SetA(NControl::kDocumented, bound.GenerateDoc);
    }
    if (ReadInt(item.xml, GetKeys().hideOnBypass, 0) != 0)
    {
        bound.HideOnBypass = true;
        // Once per macro control, however often the editor is rebuilt.
        item.list.editor.customPlugin.bypass.OnChange.AddAvoidDuplicates(&bound, &NMultiParameter::OnBypassChange);
    }
}

// The steps after every kind's own but a view's: the item's common attributes, the macro
// control's links, and the placement.
void FinishItem(Item& item)
{
    Keys const& keys = GetKeys();
    NControl& control = *item.made.control;
    NMultiParameter* const bound = item.bound;
    if (bound != nullptr)
        LinkMacroControl(item, control);
    if (ReadInt(item.xml, keys.staticFlag, 0) != 0)
        control.SetA(NControl::kIgnoredByHitTest, true);
    if (item.xml.HasAttribute(keys.sortIndex))
        control.sortIndex = int8_t(uint8_t(item.xml.GetAttribute().GetInt32() & 0xFF));
    if (bound != nullptr && bound->GUIEditorMode == NMultiParameterEditorMode::kTitleEnableButton)
        bound->value.OnChange.AddAvoidDuplicates(&item.list.editor, &Editor::OnUpdateGUIAllMultiParameters);
    if (item.xml.HasAttribute(keys.size))
        item.made.size = ReadVector(item.xml.GetAttribute().GetString(), item.made.size);
    if (bound != nullptr)
    {
        bound->Editor().ActiveControls.Add(&control);
        bound->UpdateGUI(0);
    }
    item.list.editor.placements.push_back(Placement(control, item.made.scale, item.pos, item.made.size));
}

// A bound control of the item's kind, a command button for a word target; "knob" and
// unknown kinds make nothing and leave the previous knob.
void MakeBound(Item& item, Kind const* kind)
{
    Binding const binding = kind != nullptr ? kind->binding : Binding::kMacroControl;
    bool const optional = binding == Binding::kOptionalMacroControl;
    if (item.target.IsEmpty() && !optional)
        ThrowNoTarget(item.pos);
    bool const isLock = binding == Binding::kLockGroup;
    // A word makes a command button whatever the type says.
    bool const isCommand = !isLock && !IsNumericTarget(item.target);
    item.showHelp = ReadInt(item.xml, GetKeys().showHelp, 1);
    if (!isLock && !isCommand)
        BindMacroControl(item, optional);
    if (isCommand)
        item.list.editor.MakeCommandControl(item.xml, item.target, item.made.control, item.made.scale, item.made.size);
    else if (kind == nullptr)
        return;
    else
        kind->make(item);
    if (!item.followable)
        item.list.previous = nullptr;
    FinishItem(item);
}

// One item; true when it made an analyser or tuner.
bool LoadItem(Item& item, NStringT<60> const& type)
{
    item.pos = ReadVector(item.xml.GetAttribute(GetKeys().pos, NStringT<60>()), NVector2DT<int>());
    Kind const* const kind = FindKind(type);
    if (kind != nullptr && kind->binding == Binding::kView)
    {
        kind->make(item);
        return true;
    }
    MakeBound(item, kind);
    return false;
}
} // namespace

int NAudioPlugin::NCustomEditor::LoadControls(NXmlItem& guiItem)
{
    Keys const& keys = GetKeys();
    List list{*this, customPlugin.multiParameters, customPlugin.multiParameters.GetCount()};
    int analysersAndTuners = 0;
    NXmlItem::IteratorName it(guiItem, NStringT<60>("control"));
    while (++it)
    {
        NXmlItem& xml = *it.GetCurrent();
        NStringT<60> const type = xml.GetAttribute(keys.type, NStringT<60>());
        NStringT<60> const target = xml.GetAttribute(keys.target, NStringT<60>());
        Item item{list, xml, target};
        try
        {
            if (LoadItem(item, type))
                ++analysersAndTuners;
        }
        catch (NException const& e)
        {
            ForgetFailedControl(item.made.control, list.previous, list.multiParameters);
            throw WrappedError(target, type, e);
        }
        catch (...)
        {
            ForgetFailedControl(item.made.control, list.previous, list.multiParameters);
            throw;
        }
    }
    return analysersAndTuners;
}

void NAudioPlugin::NCustomEditor::OnUpdateGUIAllMultiParameters(NOnNotifyParams&)
{
    NListT<NMultiParameter, NItemType::Owned, 0, 0>& list = customPlugin.multiParameters;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list[i] != nullptr)
            list[i]->UpdateGUI(0);
    customPlugin.InitializeEditor();
}
