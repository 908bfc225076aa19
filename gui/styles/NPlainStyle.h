#pragma once

// The least look that works without a style package: flat fills by control type,
// five standard colours, the metric defaults, Roboto for the standard fonts and no
// icons or cursors. The window module's default style until a real one is chosen. It
// reads no package: what the base style would load or derive, it answers as the style
// interface does.

#include "base/core/NColor.h"
#include "base/keywords/NControlKeywords.h"
#include "gui/styles/NBaseStyle.h"

// Main thread.
class NPlainStyle : public NBaseStyle
{
public:
    // Counts a user of the font library while it lives.
    NPlainStyle();
    ~NPlainStyle() override;

    NStyleInfo GetInfo() const override;
    // Loaded from the Roboto files on first use; raises when a file cannot be read.
    NFont& GetFont(NStdFont::Enum font, NControl* control, NControlState::Set state) override;
    NColor GetColor(NStdColor::Enum color, NControl* control, NControlState::Set state) override;
    // The default of the metric, converted when it is a length; 0 outside the table.
    int GetMetrics(NStyleMetrics::Enum metric) override;
    // Fills the control with its type's colour (types without a colour paint nothing);
    // the content is always painted after it.
    bool PaintBackground(NControl& control, NDrawer& drawer) override;

    // The style interface's answers: no package, no configuration, no adjustment, sizes
    // and rectangles as given, colour 0 for widget fills, nothing painted or handled.
    void Load(NStream& stream) override { NStyle::Load(stream); }
    void SetResourceLibrary(NResourceLibrary& library) override { NStyle::SetResourceLibrary(library); }
    void Save(NStream& stream) override { NStyle::Save(stream); }
    NStringT<60> GetResourcePath() override { return NStyle::GetResourcePath(); }
    void GetResourceList(NStringList& list) override { NStyle::GetResourceList(list); }
    void LoadConfiguration(NXmlItem& config) override { NStyle::LoadConfiguration(config); }
    void SaveConfiguration(NXmlItem& config) override { NStyle::SaveConfiguration(config); }
    bool IsSameConfiguration(NXmlItem& config) override { return NStyle::IsSameConfiguration(config); }
    void Initialize(NWindowsModule& module) override { NStyle::Initialize(module); }
    NColor AdjustColor(NColor color, NControl* control, NControlState::Set state) override
    {
        return NStyle::AdjustColor(color, control, state);
    }
    NColor GetValueButtonColor(NControlValue& control) override { return NStyle::GetValueButtonColor(control); }
    NColor GetSelectorColor(NSelector& selector) override { return NStyle::GetSelectorColor(selector); }
    NColor GetBarMeterColor(NBarMeter& meter) override { return NStyle::GetBarMeterColor(meter); }
    void FinishClientRectangle(NControl& control, NRectT<int>& r) override
    {
        NStyle::FinishClientRectangle(control, r);
    }
    int GetSizeFromClientSize(NControl& control, char vertical, int size) override
    {
        return NStyle::GetSizeFromClientSize(control, vertical, size);
    }
    int GetClientSizeFromSize(NControl& control, char vertical, int size) override
    {
        return NStyle::GetClientSizeFromSize(control, vertical, size);
    }
    void SetupControlClientArea(NControl& control, NRectT<int>& area, NRectT<int>& client) override
    {
        NStyle::SetupControlClientArea(control, area, client);
    }
    bool IsInsideControlCaption(NControl& control, NVector2DT<int> const& point) override
    {
        return NStyle::IsInsideControlCaption(control, point);
    }
    NVector2DT<int> GetMinimalClientSize(NControl& control) override { return NStyle::GetMinimalClientSize(control); }
    NVector2DT<int> GetDefaultLayoutBorder(NControl& control) override
    {
        return NStyle::GetDefaultLayoutBorder(control);
    }
    NVector2DT<int> GetCollapsedControlSize(NControl& control) override
    {
        return NStyle::GetCollapsedControlSize(control);
    }
    void SetMinimalSizeAfterCollapse(NControl& control) override { NStyle::SetMinimalSizeAfterCollapse(control); }
    NVector2DT<int> ClientAreaSizeToSize(NControl& control, NVector2DT<int> clientSize, int borderKind) override
    {
        return NStyle::ClientAreaSizeToSize(control, clientSize, borderKind);
    }
    double GetTrackerRatio(NTracker& tracker, int x) override { return NStyle::GetTrackerRatio(tracker, x); }
    NRectT<int> GetTrackerButtonArea(NTracker& tracker) override { return NStyle::GetTrackerButtonArea(tracker); }
    NRectT<int> GetVTrackerButtonArea(NVTracker& tracker) override { return NStyle::GetVTrackerButtonArea(tracker); }
    int ProcessScrollBarMouseEvent(NScrollBar& bar, NSystemEventParams const& event) override
    {
        return NStyle::ProcessScrollBarMouseEvent(bar, event);
    }
    NStdCursor::Enum GetScrollBarCursor(NScrollBar& bar, NVector2DT<int> const& point, NCursor** custom) override
    {
        return NStyle::GetScrollBarCursor(bar, point, custom);
    }
    void PaintControlCheck(NControl&, NDrawer&, NListItemState::Set, NRectT<int> const&) override {}
    void PaintControlItem(NControl&, NDrawer&, NRectT<int> const&, NListItemState::Set, char) override {}
    void PaintTreeControlParentCross(NControl&, NDrawer&, NRectT<int> const&, int, int, char) override {}
    void PaintTreeControlLine(NControl&, NDrawer&, int, int, int, int) override {}
    void PaintTabSetButton(NControl&, NDrawer&, NRectT<int>, char) override {}
    void PaintMenuBarItem(NControl&, NDrawer&, NRectT<int>, char, char) override {}
    void PaintSplitter(NControl&, NDrawer&, NRectT<int>, NOrientation::Enum, char) override {}
    bool IsInverted(NControl&, NControlState::Set) override { return false; }
    int GetCaptionHeight(NControlType::Enum, NCaptionType::Enum, char) override { return 0; }
    NVector2DT<int> GetBorderSize(NControlType::Enum, char) override { return NVector2DT<int>(0, 0); }

    // The fill of each control type; alpha 0 paints nothing.
    static inline NColor const Fills[NControlType::KeywordCount] = {
        NColor(0, 0, 0, 0),            // empty
        NColor(0, 0, 0, 0),            // nobackground
        NColor(0xE8, 0xE8, 0xE8, 255), // window
        NColor(0xD8, 0xD8, 0xD8, 255), // panel
        NColor(0xC8, 0xC8, 0xC8, 255), // control
        NColor(0x20, 0x20, 0x20, 255), // display
        NColor(0xF0, 0xF0, 0xF0, 255), // editor
        NColor(0xE8, 0xE8, 0xE8, 255), // static
        NColor(0xB0, 0xB8, 0xC8, 255), // button
        NColor(0xA0, 0xA8, 0xB8, 255), // caption button
        NColor(0xFF, 0xFF, 0xFF, 255), // check box
        NColor(0x90, 0x98, 0xA8, 255), // tracker
        NColor(0x90, 0x98, 0xA8, 255), // vertical tracker
        NColor(0x80, 0x88, 0x98, 255), // rotator
        NColor(0x80, 0x88, 0x98, 255), // knob
        NColor(0xC0, 0xC0, 0xC0, 255), // horizontal scroll bar
        NColor(0xC0, 0xC0, 0xC0, 255), // vertical scroll bar
        NColor(0xFF, 0xFF, 0xFF, 255), // edit
        NColor(0xB8, 0xC0, 0xB0, 255), // switcher
        NColor(0xF8, 0xF8, 0xF0, 255), // value
        NColor(0x60, 0x80, 0xC0, 255), // selector
        NColor(0x50, 0xA0, 0x60, 255), // progress bar
        NColor(0xD0, 0xD0, 0xD8, 255), // tab set
        NColor(0xF4, 0xF4, 0xF4, 255), // menu
        NColor(0xE0, 0xE0, 0xE0, 255), // menu bar
    };
    // Text, shape, red, green, blue.
    static inline NColor const StandardColors[NStdColor::KeywordCount] = {
        NColor(0x10, 0x10, 0x10, 255), NColor(0x50, 0x50, 0x50, 255), NColor(0xD0, 0x30, 0x30, 255),
        NColor(0x30, 0xA0, 0x40, 255), NColor(0x30, 0x60, 0xD0, 255),
    };
    // Pixel heights of the standard fonts, in the order of NStdFont.
    static constexpr double FontSizes[NStdFont::KeywordCount] = {13, 13, 13, 11, 16, 18, 20, 22};
};
