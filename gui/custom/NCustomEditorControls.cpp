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
        if (list[i] != nullptr)
            for (int k = list[i]->ActiveControls.GetCount() - 1; k >= 0; --k)
                if (list[i]->ActiveControls[k] == control)
                    list[i]->ActiveControls.Delete(k);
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

int NAudioPlugin::NCustomEditor::LoadControls(NXmlItem& guiItem)
{
    Keys const& keys = GetKeys();
    NListT<NMultiParameter, NItemType::Owned, 0, 0>& list = customPlugin.multiParameters;
    int const count = list.GetCount();
    int analysersAndTuners = 0;
    NCustomControlWithFollow* previousKnobOrSlider = nullptr;

    NXmlItem::IteratorName it(guiItem, NStringT<60>("control"));
    while (++it)
    {
        NXmlItem& item = *it.GetCurrent();
        NStringT<60> const type = item.GetAttribute(keys.type, NStringT<60>());
        NStringT<60> const target = item.GetAttribute(keys.target, NStringT<60>());
        Made made;
        try
        {
            NVector2DT<int> const pos = ReadVector(item.GetAttribute(keys.pos, NStringT<60>()), NVector2DT<int>());

            bool const isAnalyzer = IsKeyword(type, "analyzer");
            if (isAnalyzer || IsKeyword(type, "tuner"))
            {
                if (customPlugin.customData == nullptr)
                    customPlugin.customData = new NCustomPluginData();
                NControl* const shown = isAnalyzer ? MakeAnalyzer(item) : MakeTuner(item);
                ++analysersAndTuners;
                previousKnobOrSlider = nullptr;
                NVector2DT<int> shownSize = shown->size;
                if (item.HasAttribute(keys.size))
                    shownSize = ReadVector(item.GetAttribute().GetString(), shownSize);
                NControlPlacement placement;
                placement.control = shown;
                placement.rect = NRectT<int>(pos.x, pos.y, ClampToInt((long long)pos.x + shownSize.x - 1),
                                             ClampToInt((long long)pos.y + shownSize.y - 1));
                placements.push_back(placement);
                continue;
            }


            bool const isText = IsKeyword(type, "text");
            if (target.IsEmpty() && !isText)
                throw NException(NStringT<60>(),
                                 NStringT<60>::Format("Control at position {0} has no target.")
                                     .arg(NStringT<60>(NStringT<60>::Format("{0.6},{1.6}")
                                                           .arg((long long)pos.x)
                                                           .arg((long long)pos.y)
                                                           .GetString())),
                                 0);

            bool const isLock = IsKeyword(type, "lock");
            // A word makes a command button whatever the type says.
            bool const isCommand = !isLock && !IsNumericTarget(target);

            long long const n = isLock || isCommand ? 0 : LeadingInteger(target);
            int32_t showHelp = ReadInt(item, keys.showHelp, 1);
            NMultiParameter* bound = nullptr;
            if (isLock || isCommand)
            {
            }
            else if (n >= 1 && n <= count)
            {
                bound = list[int(n - 1)];
                bound->XYPartner = nullptr;
            }
            else if (!isText)
                throw NException(NStringT<60>(),
                                 NStringT<60>::Format(
                                     "Control attached to multiparameter {0} by specifying '{2}' (mp count is {1}).")
                                     .arg(n - 1)
                                     .arg((long long)count)
                                     .arg(target),
                                 0);

            bool knobMade = false;
            if (isCommand)
                MakeCommandControl(item, target, made.control, made.scale, made.size);
            else if (isLock)
            {
                // The switch reads two states from its definition.
                item.SetAttribute(NStringAndHashT<24>(NStringT<60>("count")), NVariant(NStringT<60>("2")));
                std::vector<NStringT<60>> const parts = SplitLockTargets(target);
                if (parts.empty())
                    throw NException(NStringT<60>(), NStringT<60>("Lock doesn't have any targets."), 0);
                // Every number is checked before any joins, so a refused lock leaves no half group.
                for (NStringT<60> const& part : parts)
                    LockMember(part, list);
                char& flag = LockMember(parts[0], list).lockFlag;
                for (NStringT<60> const& part : parts)
                    LockMember(part, list).lockFlagPointer = &flag;
                auto* lock = new NCustomSwitch(*this, target, new NLockFlagValue(flag), 1);
                Finish(made, *lock, item, nullptr, false);
            }
            else if (type.IsEmpty())
            {
                auto* knob = new NCustomKnob(*this, target, bound->value.GetValue(), 0);
                knob->valueParameter = &bound->value;
                Finish(made, *knob, item, bound, false);
                bound->value.RegisterEditor(*knob);
                static int const meterDown = NMultiParameterEditorMode::ParseString(NStringT<60>("Meter down"));
                static int const meterDownHorizontal =
                    NMultiParameterEditorMode::ParseString(NStringT<60>("Meter down horizontal"));
                if (bound->GUIEditorMode == meterDown || bound->GUIEditorMode == meterDownHorizontal)
                    knob->fillerInverted = true;
                if (!bound->IsAllowTextEdit())
                    knob->SetTypedValueEntry(false);
                // A meter shows a level; the mouse cannot move it.
                if (bound->Mode == NMultiParameterMode::kMeter)
                    knob->SetA(kIgnoredByHitTest, true);
                if (ReadInt(item, keys.follow, 0) != 0 && previousKnobOrSlider != nullptr)
                {
                    showHelp = 0;
                    knob->leader = previousKnobOrSlider;
                    previousKnobOrSlider->follower = knob;
                }
                previousKnobOrSlider = knob;
                knobMade = true;
            }
            else if (IsKeyword(type, "slider"))
            {
                auto* slider = new NCustomSlider(*this, target, bound->value.GetValue(), 0);
                Finish(made, *slider, item, bound, true);
                if (!bound->IsAllowTextEdit())
                    slider->SetTypedValueEntry(false);
                if (bound->Mode == NMultiParameterMode::kMeter)
                    slider->SetA(kIgnoredByHitTest, true);
                previousKnobOrSlider = slider;
                knobMade = true;
            }
            else if (IsKeyword(type, "menu"))
            {
                bool const owns = bound->SwitcherValue == nullptr;
                NValue* const switcher = bound->InitializeSwitcherList(bound->SwitcherContents, bound->SwitcherValue);
                auto* menu = new NCustomMenu(*this, target, switcher, owns ? 1 : 0);
                made.control = menu;
                try
                {
                    Finish(made, *menu, item, bound, true);
                }
                catch (...)
                {
                    // The failed menu takes the list value it owns with it: the macro
                    // control must not keep pointing at it.
                    if (owns)
                    {
                        bound->SwitcherValue = nullptr;
                        bound->SwitcherContents.Clear();
                    }
                    throw;
                }
                menu->OnChange.Add(bound, &NMultiParameter::OnMultiParameterBankSwitcherChanged);
            }
            else if (IsKeyword(type, "image"))
            {
                auto* image = new NCustomImage(*this, target);
                made.control = image;
                image->LoadCustomDefinition(item, &NGetBitmapRepository());
                bound->value.RegisterEditor(*image);
                showHelp = 0;
                // Pictures keep their own size and are not scaled by the layout.
                made.size = image->size;
            }
            else if (IsKeyword(type, "needle"))
            {
                auto* needle = new NNeedle(*this, target, *bound->value.GetValue());
                // The needle reads its centre and ends relative to where it stands.
                needle->position = pos;
                Finish(made, *needle, item, bound, true);
            }
            else if (IsKeyword(type, "units"))
            {
                auto* units = new NCustomUnitDisplay(*this, target, bound->value);
                Finish(made, *units, item, bound, true);
            }
            else if (isText)
            {
                auto* text = new NCustomText(*this, target);
                Finish(made, *text, item, bound, true);
                showHelp = 0;
            }
            else if (IsKeyword(type, "switch"))
            {
                auto* control = new NCustomSwitch(*this, target, bound->value.GetValue(), 0);
                if (bound->Mode == NMultiParameterMode::kTrigger)
                {
                    control->tags.SetValue(0, bound->Index);
                    control->stateAsValue = true;
                    control->OnSwitchOn.Add(bound, &NMultiParameter::OnMultiParameterSwitch);
                    Finish(made, *control, item, bound, false);
                }
                else
                    Finish(made, *control, item, bound, true);
            }
            else if (IsKeyword(type, "meter"))
            {
                // The required size first: a meter without one is never made.
                NVector2DT<int> const meterSize =
                    ReadVector(item.GetExistingAttribute(keys.size).GetString(), NVector2DT<int>());
                NColor const color1 = NColor::ParseString(item.GetAttribute(Key("color1"), NStringT<60>("000000FF")));
                NColor const color2 = NColor::ParseString(item.GetAttribute(Key("color2"), NStringT<60>("000000FF")));
                auto* meter = new NCustomMeter(*this, target, bound->value.GetValue());
                made.control = meter;
                bound->value.OnChange.Add(static_cast<NParameterControl*>(meter),
                                          &NParameterControl::OnPerformActualise);
                meter->lineSize = ReadInt(item, Key("linesize"), 0);
                static int const meterDown = NMultiParameterEditorMode::ParseString(NStringT<60>("Meter down"));
                static int const meterDownHorizontal =
                    NMultiParameterEditorMode::ParseString(NStringT<60>("Meter down horizontal"));
                meter->Configure(bound->GUIEditorMode == meterDown || bound->GUIEditorMode == meterDownHorizontal,
                                 color1, color2);
                made.size = meterSize;
            }
            else if (IsKeyword(type, "set"))
            {
                auto* set = new NCustomSet(*this, target, &bound->value);
                Finish(made, *set, item, bound, false);
                showHelp = 0;
            }
            else if (IsKeyword(type, "order"))
            {
                auto* order = new NCustomOrderEditor(*this, target, bound->value.GetValue());
                made.control = order;
                order->Plugin = &customPlugin;
                order->OnOrderChanged.Add(static_cast<NControl*>(order), &NControl::OnChangeForward);
                bound->InitializeOrder(*order);
                Finish(made, *order, item, bound, true);
                LinkOrderEnableParameters(*order, item, list);
            }
            else if (IsKeyword(type, "xypad"))
            {
                NStringT<60> const second = item.GetAttribute(keys.target2, NStringT<60>());
                long long const p = IsNumericTarget(second) ? LeadingInteger(second) : 0;
                if (p < 1 || p > count)
                    throw NException(NStringT<60>(),
                                     NStringT<60>::Format("XY pad attached to multiparameter {0} by specifying '{2}' "
                                                          "(mp count is {1}).")
                                         .arg(p - 1)
                                         .arg((long long)count)
                                         .arg(second),
                                     0);
                NMultiParameter* const vertical = list[int(p - 1)];
                auto* pad = new NCustomXYPad(*this, target, bound->value.GetValue(), vertical->value.GetValue());
                made.control = pad;
                if (bound->Mode == NMultiParameterMode::kBanks && bound->GetBankCount() >= 3 && bound->XYPad4Banks &&
                    n < count)
                {
                    pad->ConfigureCircularPad(bound->GetBankCount());
                    // The drawn weights are the applied ones: the macro control's own exponent.
                    pad->SetCircleRatioPower(&bound->XYRatioPower);
                    for (int i = 0; i < pad->GetCornerCount(); ++i)
                    {
                        NStringT<60> bank = bound->GetBankName(i);
                        if (bank.IsEmpty())
                        {
                            char letter[2] = {char('A' + i % 26), 0};
                            bank = NStringT<60>(static_cast<char*>(letter));
                        }
                        *pad->CornerLabels[i] = NContent(bank, NSet<char>(char(24)));
                    }
                }
                Finish(made, *pad, item, bound, true);
                vertical->value.RegisterEditor(*pad);
                bound->XYPartner = &vertical->value;
                vertical->XYPartner = &bound->value;
            }
            else
                continue; // "knob" and unknown kinds: skipped, the previous knob stays.
            if (!knobMade)
                previousKnobOrSlider = nullptr;

            NControl& control = *made.control;
            if (bound != nullptr)
            {
                if (showHelp != 0)
                {
                    control.SetHelpMessage(bound->GetHelpMessage());
                    control.tags.SetValue(kCustomDocumentationMarkTag, bound->GenerateDoc ? 1 : 0);
                    control.SetA(kDocumented, bound->GenerateDoc);
                }
                if (ReadInt(item, keys.hideOnBypass, 0) != 0)
                {
                    bound->HideOnBypass = true;
                    // Once per macro control, however often the editor is rebuilt.
                    customPlugin.bypass.OnChange.AddAvoidDuplicates(bound, &NMultiParameter::OnBypassChange);
                }
            }
            if (ReadInt(item, keys.staticFlag, 0) != 0)
                control.SetA(kIgnoredByHitTest, true);
            if (item.HasAttribute(keys.sortIndex))
                control.sortIndex = int8_t(uint8_t(item.GetAttribute().GetInt32() & 0xFF));
            if (bound != nullptr && bound->GUIEditorMode == NMultiParameterEditorMode::kTitleEnableButton)
                bound->value.OnChange.AddAvoidDuplicates(this, &NCustomEditor::OnUpdateGUIAllMultiParameters);

            if (item.HasAttribute(keys.size))
                made.size = ReadVector(item.GetAttribute().GetString(), made.size);
            if (bound != nullptr)
            {
                bound->ActiveControls.Add(&control);
                bound->UpdateGUI(0);
            }
            NControlPlacement placement;
            placement.control = &control;
            placement.scale = made.scale;
            // Definition numbers are untrusted: the inclusive corners stay within int.
            placement.rect = NRectT<int>(pos.x, pos.y, ClampToInt((long long)pos.x + made.size.x - 1),
                                         ClampToInt((long long)pos.y + made.size.y - 1));
            placements.push_back(placement);
        }
        catch (NException const& e)
        {
            ForgetFailedControl(made.control, previousKnobOrSlider, list);
            throw NException(NStringT<60>(),
                             NStringT<60>::Format("Error loading control {0} of type {1}.\n\nError: {2}")
                                 .arg(target)
                                 .arg(type)
                                 .arg(e.message),
                             0);
        }
        catch (...)
        {
            ForgetFailedControl(made.control, previousKnobOrSlider, list);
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
