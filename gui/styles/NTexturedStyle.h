#pragma once

// The image-based skin: a style package's document gives, for every kind of control, the
// images, colours, borders and offsets to paint it with. The painters are in
// textured/NTexturedPainter.h, the descriptors beside it.

#include <cstdint>
#include <memory>

#include "base/core/NColor.h"
#include "base/core/NListT.h"
#include "base/keywords/NControlKeywords.h"
#include "base/xml/NXmlItem.h"
#include "gui/styles/NBaseStyle.h"
#include "gui/styles/textured/NTexturedCaption.h"
#include "gui/styles/textured/NTexturedControls.h"
#include "gui/styles/textured/NTexturedKnob.h"
#include "gui/styles/textured/NTexturedPainter.h"
#include "gui/styles/textured/NTexturedTracker.h"

struct NOnClickParams;

// Main thread. Construct; LoadConfiguration (or SetResourceLibrary); Initialize; then the
// painting and geometry operations; GetStyleForWindow at any time after Initialize.
class NTexturedStyle : public NBaseStyle
{
public:
    static constexpr char const* ID = "NTexturedStyle";

    using ColorizationSettings = NTexturedColorizationSettings;
    using ImageLoadingDefaults = NTexturedImageLoadingDefaults;
    using PainterLoadingDefaults = NTexturedPainterLoadingDefaults;
    using LoadingDefaults = NTexturedLoadingDefaults;
    using Painter = NTexturedPainter;
    using ControlPainter = NTexturedControlPainter;
    using CaptionDescriptor = NTexturedCaptionDescriptor;
    using ControlWithCaptionPainter = NTexturedControlWithCaptionPainter;
    using ControlCaptionInstance = NTexturedControlCaptionInstance;
    using ButtonDescriptor = NTexturedButtonDescriptor;
    using CheckBoxDescriptor = NTexturedCheckBoxDescriptor;
    using TrackerDescriptor = NTexturedTrackerDescriptor;
    using RotatorDescriptor = NTexturedRotatorDescriptor;
    using ScrollBarDescriptor = NTexturedScrollBarDescriptor;
    using TabSetDescriptor = NTexturedTabSetDescriptor;
    using ControlCheckBoxDescriptor = NTexturedControlCheckBoxDescriptor;

    // What the geometry and painting read per control type; filled at the end of Initialize.
    struct ControlKindInfo
    {
        int32_t borderX = 0;
        int32_t borderY = 0;
        int32_t contentOffsetX = 0;
        int32_t contentOffsetY = 0;
        uint8_t invertClicked = 0;
        // Null: the kind paints no background.
        ControlPainter* painter = nullptr;
    };

    // Context knob references, by (rotator, knob) x (control, display, editor).
    enum ContextRotator
    {
        kRotatorInControl,
        kRotatorInDisplay,
        kRotatorInEditor,
        kKnobInControl,
        kKnobInDisplay,
        kKnobInEditor,
        ContextRotatorCount
    };

    NTexturedStyle();
    ~NTexturedStyle() override;

    // ---- style as a whole (NTexturedStyle.cpp) ----
    NStyleInfo GetInfo() const override;
    // The style itself for its own DPI factor, else a derived copy per factor (made once).
    NStyle* GetStyleForWindow(NControl& window) override;
    // The package "Style" names, else "Varnel", else the style folder's first package;
    // raises "No styles are available. Please reinstall the software." when there is none.
    // With a named built-in package: that package unless "Style" names another one the
    // style folder holds, which replaces it until the built-in one is named again.
    void LoadConfiguration(NXmlItem& config) override;
    // Takes over the package as the handed-in one; its root's "StyleName", when present,
    // names it, and the style is then known by that name.
    void SetResourceLibrary(NResourceLibrary& library) override;
    // True when a named package was handed in, whether in use or kept aside.
    bool HasBuiltInPackage() const noexcept;
    void SaveConfiguration(NXmlItem& config) override;
    bool IsSameConfiguration(NXmlItem& config) override;
    // A new style from the default constructor; nothing copied. Allocates; owned by the caller.
    NStyle* Duplicate() override;
    // Loads every painter and descriptor and fills the control-kind table. Raises
    // "Could not find required attribute (...)." for a damaged "controlcheckbox" or image.
    void Initialize(NWindowsModule& module) override;
    // The configuration window for this style, a child of parent; the caller shows it.
    NControl* ShowConfiguration(NControl& parent) override;
    // The control-kind table from the loaded painters (the last step of Initialize).
    void FillControlKinds();

    // ---- control geometry and dispatch (textured/NTexturedStyleControls.cpp) ----
    void SetupControlClientArea(NControl& control, NRectT<int>& area, NRectT<int>& client) override;
    NVector2DT<int> GetCollapsedControlSize(NControl& control) override;
    NVector2DT<int> ClientAreaSizeToSize(NControl& control, NVector2DT<int> clientSize, int borderKind) override;
    bool Event(NControl& control, NSystemEventParams const& event) override;
    void PreparePainting(NControl& control) override;
    bool PaintBackground(NControl& control, NDrawer& drawer) override;
    bool IsInverted(NControl& control, NControlState::Set state) override;
    NVector2DT<int> GetBorderSize(NControlType::Enum type, char inner) override;
    void SetupControlInversion(NControl& control);
    // The solid triangle in the lower right corner of a resizable top-level window.
    void PaintResizeGrip(NControl& control, NDrawer& drawer);

    // ---- captions (textured/NTexturedCaption.cpp) ----
    NControl* GetCaptionButtonControl(NControl& control, NCaptionButton& button) override;
    void InitControl(NControl& control) override;
    void DestroyControl(NControl& control) override;
    int GetCaptionHeight(NControlType::Enum type, NCaptionType::Enum caption, char captionOnly) override;
    // Null outside window, panel, control, display, editor, edit and menu, or without a caption.
    CaptionDescriptor* GetCaptionDescriptor(NControlType::Enum type, NCaptionType::Enum size);
    void PaintCaptionContent(NControl& control, NDrawer& drawer);
    void OnCaptionClick(NOnClickParams& params);

    // ---- knobs (textured/NTexturedKnob.cpp) ----
    void GetKnobMinimalClientAreaSize(NKnob& knob, int& width, int& height) override;
    // The descriptor a rotator or knob uses in its container.
    RotatorDescriptor& GetContextRotator(NControl& control);

    // ---- trackers (textured/NTexturedTracker.cpp) ----
    double GetTrackerRatio(NTracker& tracker, int x) override;
    NRectT<int> GetTrackerButtonArea(NTracker& tracker) override;
    NRectT<int> GetVTrackerButtonArea(NVTracker& tracker) override;

    // ---- buttons, check boxes, scroll bars (textured/NTexturedControls.cpp) ----
    int ProcessScrollBarMouseEvent(NScrollBar& bar, NSystemEventParams const& event) override;
    NStdCursor::Enum GetScrollBarCursor(NScrollBar& bar, NVector2DT<int> const& point, NCursor** custom) override;
    // The check box and scroll bar parts of PaintBackground.
    bool PaintCheckBox(NControl& control, NDrawer& drawer, NControlState::Set state);
    void PaintScrollBar(NControl& control, NDrawer& drawer, NControlState::Set state);

    // ---- list items, tree marks, tabs, menu-bar items, splitters (textured/NTexturedItems.cpp) ----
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

    // ---- data ----
    ControlKindInfo kinds[NControlType::KeywordCount];
    ControlWithCaptionPainter windowPainter;
    ControlWithCaptionPainter panelPainter;
    ControlWithCaptionPainter controlPainter;
    ControlWithCaptionPainter menuPainter;
    ControlWithCaptionPainter editPainter;
    ControlWithCaptionPainter displayPainter;
    ControlWithCaptionPainter editorPainter;
    ControlPainter valuePainter;
    ControlPainter selectorPainter;
    // The painters in effect: the kind's own when its element exists, else the fallback.
    ControlWithCaptionPainter* displayReference = &controlPainter;
    ControlWithCaptionPainter* editorReference = &controlPainter;
    ControlPainter* valueReference = &editPainter.body;
    ControlPainter* selectorReference = &editPainter.body;
    ButtonDescriptor buttonDescriptor;
    ButtonDescriptor captionButtonDescriptor;
    CheckBoxDescriptor checkBoxDescriptor;
    CheckBoxDescriptor radioButtonDescriptor;
    TrackerDescriptor trackerDescriptor;
    TrackerDescriptor vtrackerDescriptor;
    TrackerDescriptor progressBarDescriptor;
    RotatorDescriptor rotatorDescriptor;
    RotatorDescriptor knobDescriptor;
    RotatorDescriptor* contextRotators[ContextRotatorCount] = {};
    RotatorDescriptor contextRotatorVariants[ContextRotatorCount];
    ScrollBarDescriptor hscrollBarDescriptor;
    ScrollBarDescriptor vscrollBarDescriptor;
    TabSetDescriptor tabSetDescriptor;
    TabSetDescriptor menuBarDescriptor;
    ControlCheckBoxDescriptor controlCheckBox;
    ControlPainter listSelector;
    ControlPainter listSelectedItem;
    ControlPainter menuSelector;
    ControlPainter menuSelectedItem;
    ControlPainter splitterVImage;
    ControlPainter splitterHImage;
    int32_t parentCrossOffset = 3;
    uint8_t invertLineColor = 0;
    // The loaded package's file name without extension, or the handed-in package's name.
    NStringT<60> styleName{"Varnel"};
    // The handed-in package's "StyleName"; empty when it has none.
    NStringT<60> builtInName;
    // The handed-in package while a package of the style folder is in use.
    std::unique_ptr<NResourceLibrary> builtInLibrary;
    double dpiFactor = 1.0;
    NXmlItem configuration;
    // Set once LoadConfiguration took a package from the style folder.
    uint8_t packageFromFolder = 0;
    NListT<NTexturedStyle, NItemType::Owned, 0, 0> derivedStyles;

    // The text colour of a row: the inactive one when the row is not enabled.
    NColor GetRowTextColor(NControl& control, bool enabled);

private:
    // Replaces the package by the file's; raises what opening and loading raise.
    bool LoadPackageFile(NStringT<60> const& path);
    // Beside a built-in package: the style folder's package of that name replaces the one
    // in use; false (nothing changed) when the folder has none that loads.
    bool LoadFolderPackageBesideBuiltIn(NXmlItem& config, NStringT<60> const& name);
    // The built-in package kept aside comes back into use.
    void ReturnToBuiltInPackage();
    // A derived style sharing the handed-in library lets go of it (it is not its to delete).
    void ForgetSharedLibrary(NTexturedStyle& derived);
    void DeleteDerivedStyles();
};
