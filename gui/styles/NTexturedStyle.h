#pragma once

// The skin of the product's windows. Until it reads its texture descriptions it paints
// plainly: a flat fill per control type, outlined checks, plain rows, tree marks, tabs,
// menu-bar items and splitters in the base style's colours.

#include "base/core/NColor.h"
#include "base/keywords/NControlKeywords.h"
#include "gui/styles/NBaseStyle.h"

// Main thread.
class NTexturedStyle : public NBaseStyle
{
public:
    static constexpr char const* ID = "NTexturedStyle";

    NTexturedStyle() = default;
    ~NTexturedStyle() override;

    NStyleInfo GetInfo() const override;
    // A new style from the default constructor; the settings are not copied.
    // Allocates; owned by the caller.
    NStyle* Duplicate() override;

    // The base keys and "Style": the chosen package's name, "Varnel" when absent.
    // Without a package handed in: loads the package "Style" names from the style folder, else
    // "Varnel", else the folder's first style package (or general resource library); raises
    // "No styles are available. Please reinstall the software." when there is none.
    void LoadConfiguration(NXmlItem& config) override;
    void SaveConfiguration(NXmlItem& config) override;
    bool IsSameConfiguration(NXmlItem& config) override;

    int GetCaptionHeight(NControlType::Enum type, NCaptionType::Enum caption, char windowFrame) override;
    NVector2DT<int> GetBorderSize(NControlType::Enum type, char inner) override;

    // Fills the control with its type's colour (types without one paint nothing); the
    // content is always painted after it.
    bool PaintBackground(NControl& control, NDrawer& drawer) override;
    double GetTrackerRatio(NTracker& tracker, int x) override;
    NRectT<int> GetTrackerButtonArea(NTracker& tracker) override;
    NRectT<int> GetVTrackerButtonArea(NVTracker& tracker) override;
    int ProcessScrollBarMouseEvent(NScrollBar& bar, NSystemEventParams const& event) override;
    NStdCursor::Enum GetScrollBarCursor(NScrollBar& bar, NVector2DT<int> const& point, NCursor** custom) override;
    // Rows and checks without the enabled bit are drawn in the inactive text colour.
    void PaintControlCheck(NControl& control, NDrawer& drawer, NListItemState::Set state,
                           NRectT<int> const& rectangle) override;
    void PaintControlItem(NControl& control, NDrawer& drawer, NRectT<int> const& rectangle, NListItemState::Set state,
                          char current) override;
    void PaintTreeControlParentCross(NControl& control, NDrawer& drawer, NRectT<int> const& rectangle, int x, int y,
                                     char open) override;
    void PaintTreeControlLine(NControl& control, NDrawer& drawer, int x0, int y0, int x1, int y1) override;
    void PaintTabSetButton(NControl& control, NDrawer& drawer, NRectT<int> rectangle, char selected) override;
    void PaintMenuBarItem(NControl& control, NDrawer& drawer, NRectT<int> rectangle, char selected,
                          char enabled) override;
    void PaintSplitter(NControl& control, NDrawer& drawer, NRectT<int> rectangle, NOrientation::Enum orientation,
                       char highlighted) override;

    // The text colour of a row: the inactive one when the row is not enabled.
    NColor GetRowTextColor(NControl& control, bool enabled);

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

    // The chosen package's name.
    NStringT<60> styleName{"Varnel"};

private:
    // Replaces the package by the file's; raises what opening and loading raise.
    bool LoadPackageFile(NStringT<60> const& path);
};
