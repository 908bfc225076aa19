#pragma once

// The style interface: what every control asks of the look of its window. Concrete
// styles live above the core; the core and the widgets know them only through here.

#include <atomic>
#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NRectT.h"
#include "base/core/NVector2DT.h"
#include "base/events/NEventTarget.h"
#include "base/keywords/NControlKeywords.h"
#include "base/keywords/NStyleKeywords.h"
#include "base/strings/NString.h"
#include "graphics/NControlState.h"
#include "graphics/NDrawer.h"
#include "graphics/NStyleLookup.h"

class NAlphaMask;
class NBarMeter;
class NBitmap;
class NCaptionButton;
class NControl;
class NControlValue;
class NCursor;
class NFont;
class NKnob;
class NResourceLibrary;
class NScrollBar;
class NSelector;
class NStream;
class NStringList;
class NTracker;
class NVTracker;
class NXmlItem;
struct NSystemEventParams;
struct NWindowsModule;

// The state of a list row, tree node or menu row as a style paints it.
struct NListItemState
{
    enum Enum : uint8_t
    {
        CheckMask = 3, // 0 unchecked, 1 checked, 2 grayed; 3 paints as checked
        Enabled = 4,
        Selected = 8,
        Open = 16, // tree nodes
        HasCheckBox = 32,
    };
    using Set = uint8_t;
};

// What a style tells about itself.
struct NStyleInfo
{
    int32_t numbers[2] = {0, 0};
    NStringT<60> identifier;
    NStringT<60> description;
    NStringT<60> author;
};

// Main thread, unless a member says otherwise. The operations keep this order; a
// concrete style overrides what it draws differently, and the answers here are the
// ones widgets rely on when it does not (sizes unchanged, colours 0).
class NStyle : public NEventTarget, public NStyleLookup
{
public:
    NStyle() = default;
    NStyle(NStyle const&) = delete;
    NStyle& operator=(NStyle const&) = delete;
    ~NStyle() override;

    virtual NStyleInfo GetInfo() const = 0;
    // Loading and saving a style package belong to the concrete styles; here they do nothing.
    virtual void Load(NStream& stream);
    // The style that serves the window's controls: this one.
    virtual NStyle* GetStyleForWindow(NControl& control);
    virtual void SetResourceLibrary(NResourceLibrary& library);
    virtual void Save(NStream& stream);
    // The resource path when set, else the shared data folder "NStyles" (made when
    // missing; touches the file system and allocates).
    virtual NStringT<60> GetResourcePath();
    // Adds nothing.
    virtual void GetResourceList(NStringList& list);
    // Do nothing.
    virtual void LoadConfiguration(NXmlItem& item);
    virtual void SaveConfiguration(NXmlItem& item);
    // False, so a style that does not compare its settings is never reused for others.
    virtual bool IsSameConfiguration(NXmlItem& item);
    // Raises NException "Service \"Clone style\" is not implemented." (code 1); a
    // style that can copy itself overrides it. Allocates (the new style, owned by the caller).
    virtual NStyle* Duplicate();
    // Remembers the window module.
    virtual void Initialize(NWindowsModule& module);
    // The configuration window, owned by its parent; none here.
    virtual NControl* ShowConfiguration(NControl& parent);

    // The style's images and fonts: only a concrete style holds them.
    NAlphaMask& GetIcon(NStdIcon::Enum icon, NControl* control, NControlState::Set state) override = 0;
    NBitmap& GetBitmap(NStdBitmap::Enum bitmap, NControl* control, NControlState::Set state) override = 0;
    NFont& GetFont(NStdFont::Enum font, NControl* control, NControlState::Set state) override = 0;
    virtual NCursor& GetCursor(NStdCursor::Enum cursor, NControl* control, NControlState::Set state) = 0;
    // Colour 0 until a concrete style has colours.
    NColor GetColor(NStdColor::Enum color, NControl* control, NControlState::Set state) override;
    // Colour 0 (transparent black).
    virtual NColor GetInactiveColor(NControl* control);
    // The colour unchanged.
    NColor AdjustColor(NColor color, NControl* control, NControlState::Set state) override;
    // 0 until a concrete style has metrics.
    int GetMetrics(NStyleMetrics::Enum metric) override;
    // 255.
    uint8_t GetTextShadowAlpha(NControl& control) override;

    // Geometry: without borders or captions a client area is the whole control.
    virtual void FinishClientRectangle(NControl& control, NRectT<int>& rectangle);
    virtual int GetSizeFromClientSize(NControl& control, char vertical, int size);
    virtual int GetClientSizeFromSize(NControl& control, char vertical, int size);
    // Leaves both rectangles as they are; the concrete styles fill them from the control.
    virtual void SetupControlClientArea(NControl& control, NRectT<int>& area, NRectT<int>& client);
    virtual bool IsInsideControlCaption(NControl& control, NVector2DT<int> const& point);
    virtual NVector2DT<int> GetMinimalClientSize(NControl& control);
    // (0, 0).
    virtual NVector2DT<int> GetDefaultLayoutBorder(NControl& control);
    virtual NVector2DT<int> GetCollapsedControlSize(NControl& control);
    virtual void SetMinimalSizeAfterCollapse(NControl& control);
    // No control; not owned by the caller.
    virtual NControl* GetCaptionButtonControl(NControl& control, NCaptionButton& button);
    // The value unchanged: a style that does not scale keeps pixel sizes.
    int ConvertStandardX(int value) override;
    int ConvertStandardY(int value) override;
    // 1.0.
    virtual double GetResizeFactor();
    virtual NVector2DT<int> ClientAreaSizeToSize(NControl& control, NVector2DT<int> clientSize, int borderKind);

    // Life of a control under the style, and its painting.
    virtual void InitControl(NControl& control);
    // The style's first look at an event; true when it handled it. Not here.
    virtual bool Event(NControl& control, NSystemEventParams const& event);
    // Does nothing.
    virtual void PreparePainting(NControl& control);
    // Paints no background; true: the control paints its content after it.
    virtual bool PaintBackground(NControl& control, NDrawer& drawer);
    virtual void DestroyControl(NControl& control);
    // Leaves the mask unchanged.
    virtual void CreateWindowBorderAlphaMask(NControl& control, NAlphaMask& mask);

    // Widgets: the concrete styles lay out trackers and scroll bars and paint rows,
    // tabs, menu bar items and splitters; here nothing is painted and nothing handled.
    virtual double GetTrackerRatio(NTracker& tracker, int x);
    virtual NRectT<int> GetTrackerButtonArea(NTracker& tracker);
    virtual NRectT<int> GetVTrackerButtonArea(NVTracker& tracker);
    // Width 0, height 0.
    virtual void GetKnobMinimalClientAreaSize(NKnob& knob, int& width, int& height);
    // Colour 0.
    virtual NColor GetValueButtonColor(NControlValue& control);
    virtual NColor GetSelectorColor(NSelector& selector);
    virtual NColor GetBarMeterColor(NBarMeter& meter);
    // The bar's own mouse handling and cursor with the default arrow size converted for
    // the bar's axis; defined with the widgets, which know the bar. 1: handled.
    virtual int ProcessScrollBarMouseEvent(NScrollBar& bar, NSystemEventParams const& event);
    // Written to custom only by a style with cursors of its own.
    virtual NStdCursor::Enum GetScrollBarCursor(NScrollBar& bar, NVector2DT<int> const& point, NCursor** custom);
    virtual void PaintControlCheck(NControl& control, NDrawer& drawer, NListItemState::Set state,
                                   NRectT<int> const& rectangle);
    virtual void PaintControlItem(NControl& control, NDrawer& drawer, NRectT<int> const& rectangle,
                                  NListItemState::Set state, char current);
    virtual void PaintTreeControlParentCross(NControl& control, NDrawer& drawer, NRectT<int> const& rectangle, int x,
                                             int y, char open);
    virtual void PaintTreeControlLine(NControl& control, NDrawer& drawer, int x0, int y0, int x1, int y1);
    virtual void PaintTabSetButton(NControl& control, NDrawer& drawer, NRectT<int> rectangle, char selected);
    virtual void PaintMenuBarItem(NControl& control, NDrawer& drawer, NRectT<int> rectangle, char selected,
                                  char enabled);
    virtual void PaintSplitter(NControl& control, NDrawer& drawer, NRectT<int> rectangle,
                               NOrientation::Enum orientation, char highlighted);

    // What a style drawer reads of its control. The control tree keeps the state and
    // the font; until a control carries them it reads as state 0 with the normal font.
    NControlState::Set GetControlState(NControl& control) override;
    NStdFont::Enum GetControlFont(NControl& control) override;

    // Registrations in the window manager's style registry; changed under its lock.
    std::atomic<int32_t> referenceCount{0};
    // Empty unless set.
    NStringT<60> resourcePath;
    // Not owned; null before Initialize.
    NWindowsModule* windowsModule = nullptr;
};
