/*
 * Builds the controls of a level meter and keeps them in step with its source. CreateMeter makes a
 * panel, and CreateMeterControls fills it with a label, value buttons and bars. The meter owns the
 * colour ranges and lends them to the bars, so an update writes numbers into shared range objects
 * and repaints the bars concerned. Update reads the source, converts the values and hands them to
 * the virtual UpdateMeter, which ends in SetLane. The panel and the meter may go in either order,
 * and each side drops its links to the other.
 */
#include "gui/analysis/NMeterControls.h"

#include <algorithm>

#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NLayout.h"

namespace
{
// The Command modifier in NControl::GetButtons.
constexpr int kCommandModifier = 16;
// The peak marker is a range this wide: one line at the top value.
constexpr double kPeakWidth = 1e-5;
// Above the bar's range: a bar from the top ending here is empty.
constexpr double kAboveTop = 1.01;
// Values this close to 1 count as full, so rounding in a conversion does not leave a sliver of a
// bar.
constexpr double kFullTolerance = 1e-10;
constexpr int kButtonHeight = 16;
// Lower limit for the panel's size across the bars, and for the width of a value button under
// vertical bars.
constexpr int kMinimalAcross = 100;
constexpr int kPixelsPerLane = 50;

// Display flag bits of the container.
constexpr uint8_t kHorizontalBars = 1;
// One value button for the whole meter. It gives way to the channel buttons when those are on and
// there is more than one lane.
constexpr uint8_t kMeterButton = 2;
constexpr uint8_t kChannelButtons = 4;
constexpr uint8_t kTextInDecibels = 8;

// What a meter outside a container shows with: the container's defaults.
struct DisplayDefaults
{
    // Equals kMeterButton alone: vertical bars, one value button, no channel buttons and no
    // decibel text.
    uint8_t flags = 2;
    int32_t labelFontIndex = 1;
    NStdFont::Enum buttonFont = NStdFont::Enum(0);
    int32_t valueButtonWidth = 40;
    int32_t labelWidth = 80;
    int32_t maxChannels = NMeters::kMaxChannels;
};

// Read afresh at each call, so a changed container setting counts from the next call on. Controls
// already built keep the fonts and sizes they were made with.
DisplayDefaults Display(NMeters const* container)
{
    DisplayDefaults d;
    if (container == nullptr)
        return d;
    d.flags = container->displayFlags;
    d.labelFontIndex = container->labelFontIndex;
    d.buttonFont = container->buttonFont;
    d.valueButtonWidth = container->valueButtonWidth;
    d.labelWidth = container->labelWidth;
    // At least one lane even if the container says 0, and no more than kMaxChannels.
    d.maxChannels = std::clamp(container->maxChannels, 1, int32_t(NMeters::kMaxChannels));
    return d;
}

// NControl::GetButtons answers only on the control that has the system window, so the
// question goes to the window the control lies in.
int ButtonsAt(NControl& control)
{
    NControl* c = &control;
    while (c != nullptr && !c->HasA(NControl::kHasSystemWindow))
        c = c->GetParent();
    // With no windowed control among the parents, the control itself is asked.
    return c != nullptr ? c->GetButtons() : control.GetButtons();
}

// A range value: written only when it differs, marked changed in any case. True when the
// value changed.
bool Put(NTypeStorage<double, double>& storage, double value)
{
    bool const differs = storage.Get() != value;
    if (differs)
        storage.Get() = value;
    // Set even for an equal value: a storage that was never written may happen to hold the same
    // number and still has to count as set.
    storage.isSet = true;
    return differs;
}

// Prefix and decimal index, so "Channel" and 2 give "Channel2".
NStringT<60> ControlName(char const* prefix, int index)
{
    NStringT<60> number;
    number.InitializeInt(index, 10, 0, ' ');
    NStringT<60> text(prefix);
    text << number;
    return text;
}

// Exact comparison, character by character; a difference in case counts as a difference.
bool SameText(NStringT<60> const& a, NStringT<60> const& b)
{
    if (a.GetLength() != b.GetLength())
        return false;
    for (int i = 0; i < a.GetLength(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}
} // namespace

NMeters::NMeterClassic::NMeterClassic(NStringT<60> const& meterName) : NMeter(meterName)
{
}

NMeters::NMeterClassic::~NMeterClassic()
{
    // The bars may outlive the meter in their panel: they must not paint its ranges.
    if (panel != nullptr)
        for (NBarMeter* bar : bars)
            bar->ranges.Clear();
}

int NMeters::NMeterClassic::SourceMeterLanes() const
{
    // A null source also fails the cast and so gives 2.
    if (auto const* single = dynamic_cast<NSourceSingleValue const*>(source))
        return single->meterLanes;
    return 2;
}

// Bars are made for the maximum rather than for the channels in use, so a change of channelCount
// only has to show or hide them.
int NMeters::NMeterClassic::GetLanes() const
{
    return SourceMeterLanes() == 1 ? 1 : Display(container).maxChannels;
}

bool NMeters::NMeterClassic::IsHorizontal() const
{
    return (Display(container).flags & kHorizontalBars) != 0;
}

NControl* NMeters::NMeterClassic::CreateMeter(NControl& parentControl)
{
    panel = new NContainer(parentControl, name);
    // Without this the meter would keep pointers to controls that went away with the panel.
    panel->OnDestroy.Add(this, &NMeterClassic::OnPanelDestroyed);
    CreateMeterControls(name);
    return panel;
}

void NMeters::NMeterClassic::OnPanelDestroyed(NOnNotifyParams& params)
{
    // Notices from any control other than the current panel must not clear the current pointers.
    if (params.sender != static_cast<NControl*>(panel))
        return;
    panel = nullptr;
    valueButton = nullptr;
    // The ranges stay, as the meter owns them: Update can still write into them, and a later
    // CreateMeterControls lends them to new bars.
    bars.Clear();
}

void NMeters::NMeterClassic::CreateMeterControls(NStringT<60> const& meterName)
{
    if (panel == nullptr)
        return;
    DisplayDefaults const d = Display(container);
    bool const horizontal = (d.flags & kHorizontalBars) != 0;
    int const lanes = GetLanes();

    if (meterName.GetLength() > 0)
    {
        NContent text(meterName, NSet<char>());
        NControlContent::MakePrivate(text).font = NStdFont::Enum(d.labelFontIndex);
        auto* const label = new NStatic(*panel, NStringT<60>("name"), text, 0);
        if (horizontal)
        {
            label->minimalClientSize.x = d.labelWidth;
            (new NLayoutLeft(*panel))->Add(*label);
        }
        else
            (new NLayoutTop(*panel))->Add(*label);
    }

    // With flags 6 (meter and channel buttons) two lanes get a button each and no common one,
    // while a single lane gets the common button.
    bool const perChannelButtons = lanes > 1 && (d.flags & kChannelButtons) != 0;
    if ((d.flags & kMeterButton) != 0 && !perChannelButtons)
    {
        // The blank is a placeholder until Update writes the first value.
        valueButton =
            new NButton(*panel, NStringT<60>("Content"), NContent(" ", NSet<char>()), NButton::ClickHandler());
        valueButton->SetShowBackground(0);
        valueButton->font = d.buttonFont;
        valueButton->minimalClientSize = NVector2DT<int>(d.valueButtonWidth, kButtonHeight);
        valueButton->OnClick.Add(this, &NMeterClassic::OnResetMeters);
        valueButton->OnRightClick.Add(this, &NMeterClassic::OnShowMenu);
        if (horizontal)
            (new NLayoutRight(*panel))->Add(*valueButton);
        else
        {
            // The default width of 40 becomes 100 here.
            valueButton->minimalClientSize.x = std::max(valueButton->minimalClientSize.x, kMinimalAcross);
            (new NLayoutBottom(*panel))->Add(*valueButton);
        }
    }

    NLayout* const barLayout =
        horizontal ? static_cast<NLayout*>(new NLayoutVertical(*panel)) : new NLayoutHorizontal(*panel);

    // The lists only grow. Ranges from an earlier call are reused, and pointers already lent to
    // bars stay valid.
    while (barRanges2.GetCount() < lanes)
        barRanges2.Add(new NBarMeter::Range2Colors);
    while (peakRanges2.GetCount() < lanes)
        peakRanges2.Add(new NBarMeter::Range2Colors);
    while (barRanges3.GetCount() < lanes)
        barRanges3.Add(new NBarMeter::Range3Colors);
    while (peakRanges3.GetCount() < lanes)
        peakRanges3.Add(new NBarMeter::Range3Colors);

    // The list only borrows the bars, so this forgets them without deleting them.
    bars.Clear();
    for (int i = 0; i < lanes; ++i)
    {
        auto* const bar = new NBarMeter(*panel, ControlName("Channel", i), char(perChannelButtons), char(horizontal),
                                        d.buttonFont, d.valueButtonWidth, kButtonHeight);
        bar->orientation = horizontal ? 1 : 2;
        if (perChannelButtons)
            bar->OnLabelClick.Add(this, &NMeterClassic::OnResetMeters);
        bar->OnRightClick.Add(this, &NMeterClassic::OnShowMenu);
        // A bar may have no label, so the pointer is tested here and again in Update.
        if (bar->label != nullptr)
            bar->label->OnRightClick.Add(this, &NMeterClassic::OnShowMenu);
        barLayout->Add(*bar);
        // Lanes beyond the channels in use exist but stay hidden; InitializeGUI shows them when
        // channelCount grows.
        bar->SetVisible(char(i < channelCount));
        if (twoColorRanges)
        {
            // The bar gets the meter's own objects, which is how SetLane reaches what the bar
            // paints.
            bar->ranges.Add(barRanges2[i]);
            bar->ranges.Add(peakRanges2[i]);
        }
        if (threeColorRanges)
        {
            for (NBarMeter::Range3Colors* r : {barRanges3[i], peakRanges3[i]})
            {
                // Starting colours only: NMeterFromTop::UpdateMeter replaces them with 2, 4 and 1.
                r->colorIndex1 = 1;
                r->colorIndex2 = 3;
                r->colorIndex3 = 2;
                bar->ranges.Add(r);
            }
        }
        bars.Add(bar);
    }
}

void NMeters::NMeterClassic::InitializeGUI()
{
    if (panel == nullptr)
        return;
    panel->SetVisible(char(available));
    // One channel gives 50 pixels, raised to 100; two channels of a source with two lanes give
    // exactly 100.
    int const across = std::max(kMinimalAcross, std::min(SourceMeterLanes(), int(channelCount)) * kPixelsPerLane);
    if (IsHorizontal())
        panel->minimalClientSize.y = across;
    else
        panel->minimalClientSize.x = across;
    for (int i = 0; i < bars.GetCount(); ++i)
        bars[i]->SetVisible(char(i < channelCount));
}

void NMeters::NMeterClassic::SetButtonText(NButton& button, double value)
{
    bool const inDecibels = (Display(container).flags & kTextInDecibels) != 0;
    NStringT<60> const text = GetString(value, char(inDecibels));
    // Update comes here each time, so an unchanged text leaves before any new content is made or a
    // repaint is asked for.
    if (SameText(button.content.GetText(), text))
        return;
    button.SetContentUnsafe(NContent(text, NSet<char>()));
    button.Invalidate();
}

void NMeters::NMeterClassic::Update()
{
    if (source == nullptr)
        return;
    int const m = SourceMeterLanes();
    if (m < 1)
        return;
    // The source's own conversion comes first, then the meter's. The button texts below use the
    // source's values without either.
    auto const convert = [this](double v) { return ConvertMeterValue(source->ConvertMeterValue(v)); };
    uint8_t const flags = Display(container).flags;
    if (m == 1)
        UpdateMeter(0, convert(source->GetValue()), convert(source->GetTopValue()));
    if ((flags & kMeterButton) != 0 && valueButton != nullptr)
        SetButtonText(*valueButton, DisplayMaximum ? source->GetMaxValue() : source->GetTextValue());
    // A single bar has been filled above; what follows is per channel.
    if (m == 1)
        return;
    // channelCount may exceed the lanes that were built; SetLane skips a lane that has no ranges.
    for (int i = 0; i < channelCount; ++i)
        UpdateMeter(i, convert(source->GetChannelValue(i)), convert(source->GetChannelTopValue(i)));
    if ((flags & kChannelButtons) == 0)
        return;
    // Indexes the bars directly, so their count has to limit the loop too.
    for (int i = 0; i < channelCount && i < bars.GetCount(); ++i)
        if (bars[i]->label != nullptr)
            SetButtonText(*bars[i]->label,
                          DisplayMaximum ? source->GetChannelMaxValue(i) : source->GetChannelTextValue(i));
}

// Writes the enabled kinds of range for one lane and repaints its bar only if a limit moved.
// Checks the upper bound only; both UpdateMeter versions turn away negative lanes first.
void NMeters::NMeterClassic::SetLane(int lane, double lower, double upper, double top)
{
    bool changed = false;
    if (twoColorRanges && lane < barRanges2.GetCount() && lane < peakRanges2.GetCount())
    {
        NBarMeter::Range2Colors& bar = *barRanges2[lane];
        NBarMeter::Range2Colors& peak = *peakRanges2[lane];
        // Two colours split at the second value alone; three colours use both. A changed threshold
        // does not count as a change, so by itself it causes no repaint.
        bar.threshold = peak.threshold = splitValues[1];
        // The |= matters: with a short-circuiting || the later Puts would be skipped after the
        // first change.
        changed |= Put(bar.fromSource, lower);
        changed |= Put(bar.toSource, upper);
        changed |= Put(peak.fromSource, top);
        changed |= Put(peak.toSource, top + kPeakWidth);
    }
    if (threeColorRanges && lane < barRanges3.GetCount() && lane < peakRanges3.GetCount())
    {
        NBarMeter::Range3Colors& bar = *barRanges3[lane];
        NBarMeter::Range3Colors& peak = *peakRanges3[lane];
        bar.threshold1 = peak.threshold1 = splitValues[0];
        bar.threshold2 = peak.threshold2 = splitValues[1];
        changed |= Put(bar.fromSource, lower);
        changed |= Put(bar.toSource, upper);
        changed |= Put(peak.fromSource, top);
        changed |= Put(peak.toSource, top + kPeakWidth);
    }
    // The bars are gone once the panel is destroyed while the ranges remain, hence the check.
    if (changed && lane < bars.GetCount())
        bars[lane]->Invalidate();
}

void NMeters::NMeterClassic::UpdateMeter(int lane, double value, double top)
{
    if (lane < 0)
        return;
    // The bar fills from 0 to the value.
    SetLane(lane, 0.0, value, top);
}

void NMeters::NMeterClassic::OnResetMeters(NOnNotifyParams& params)
{
    NControl* const clicked = params.GetControl();
    // The modifier is one bit among others: held = 17 still counts as Command, since 17 & 16 is
    // not 0.
    int const held = clicked != nullptr ? ButtonsAt(*clicked) : 0;
    ResetMeters((held & kCommandModifier) != 0);
}

void NMeters::NMeterClassic::OnShowMenu(NOnNotifyParams& params)
{
    OnMenu.ExecuteImmediately(NOnNotifyParams(params.sender, 0));
}

NMeters::NMeterFromTop::NMeterFromTop(NStringT<60> const& meterName) : NMeterClassic(meterName)
{
    // Two colours change at 0.5, three at 0.25 and 0.5, in place of the base class's higher
    // splits.
    splitValues[0] = 0.25;
    splitValues[1] = 0.5;
}

void NMeters::NMeterFromTop::UpdateMeter(int lane, double value, double top)
{
    if (lane < 0)
        return;
    // A value of 0.7 fills from 0.7 up to 1.01. A value of 1 is moved to 1.01, so both ends meet
    // and nothing is filled.
    if (value >= 1.0 - kFullTolerance)
        value = kAboveTop;
    // Moves the peak marker above the bar's range as well, so no line stays at the top edge.
    if (top >= 1.0 - kFullTolerance)
        top = kAboveTop;
    for (NListT<NBarMeter::Range2Colors, NItemType::Owned, 0, 0>* list : {&barRanges2, &peakRanges2})
        if (twoColorRanges && lane < list->GetCount())
        {
            NBarMeter::Range2Colors& r = *(*list)[lane];
            // Written at each update because CreateMeterControls sets the base class's order for
            // three colours.
            r.colorIndex1 = 2;
            r.colorIndex2 = 1;
            r.overrideColor1.a = r.overrideColor2.a = 0;
        }
    for (NListT<NBarMeter::Range3Colors, NItemType::Owned, 0, 0>* list : {&barRanges3, &peakRanges3})
        if (threeColorRanges && lane < list->GetCount())
        {
            NBarMeter::Range3Colors& r = *(*list)[lane];
            r.colorIndex1 = 2;
            r.colorIndex2 = 4;
            r.colorIndex3 = 1;
            r.overrideColor1.a = r.overrideColor2.a = r.overrideColor3.a = 0;
        }
    // Hangs from the top down to the value.
    SetLane(lane, value, kAboveTop, top);
}
