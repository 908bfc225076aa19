#pragma once

// Layouts of a control: each places its own sub-controls in part of the client rectangle
// and hands what is left to the next layout of the list; measuring adds what each needs
// into the owner's eight size accumulators. Main thread; no locks.

#include <cstdint>

#include "base/core/NListT.h"
#include "base/core/NRectT.h"
#include "gui/core/NControl.h"
#include "params/values/NContent.h"

class NStyle;
class NXmlItem;

class NLayout
{
public:
    // The width and height a control claims, borders included.
    class SizeComputer
    {
    public:
        virtual ~SizeComputer() = default;
        virtual int GetW(NControl& c) = 0;
        virtual int GetH(NControl& c) = 0;
    };
    // What the control shows now, never below its minimal size.
    class CurrentSizeComputer : public SizeComputer
    {
    public:
        int GetW(NControl& c) override;
        int GetH(NControl& c) override;
    };
    // What the control needs at least; sharing and plastic controls claim their minimum.
    class MinimalSizeComputer : public SizeComputer
    {
    public:
        int GetW(NControl& c) override;
        int GetH(NControl& c) override;
    };

    NLayout() = default;
    // Appends the new layout to the owner's layouts, which own it from then on.
    explicit NLayout(NControl& owner);
    // A copy places no controls: they belong to the source's tree.
    NLayout(NLayout const& other) : layoutSpace(other.layoutSpace), defaultLayoutBorder(other.defaultLayoutBorder) {}
    NLayout& operator=(NLayout const&) = delete;
    // Unregisters the placed controls, which may outlive the layout in their parent.
    virtual ~NLayout();

    // Reads "layoutspace", "deflayoutborderx" and "deflayoutbordery".
    virtual void LoadDefinition(NXmlItem& item);
    // The per-control attributes of the control's element; none here.
    virtual void LoadControlDefinition(NControl&, NXmlItem&) {}
    // Marks the control layout-placed, lends it the default layout border and lists it.
    virtual void RegisterControl(NControl& control);
    virtual void UnregisterControl(NControl& control);
    // Registers the control and resets its layout item data.
    virtual void Add(NControl& control);
    // The control leaves the layout (it is destroyed or re-parented).
    virtual void Delete(NControl& control);
    virtual void SetHSpan(NControl&, int, char) {}
    // Places the controls in part of rect and returns what is left; rect unchanged here.
    virtual NRectT<int> ExecuteLayout(NControl& owner, NRectT<int> rect);
    // Accumulators in order: border width and height, client width and height, left, top,
    // right and bottom margins.
    virtual void GetSizeOrMinSize(NControl& owner, int& borderW, int& borderH, int& clientW, int& clientH, int& left,
                                  int& top, int& right, int& bottom, SizeComputer& sizes);
    virtual void GetMinSize(NControl& owner, int& borderW, int& borderH, int& clientW, int& clientH, int& left,
                            int& top, int& right, int& bottom);
    virtual void GetSize(NControl& owner, int& borderW, int& borderH, int& clientW, int& clientH, int& left, int& top,
                         int& right, int& bottom);
    // Bit 1 horizontally, bit 2 vertically resizable.
    virtual int DetectResizability() { return 0; }

    // The style of the first placed control's window; null without controls or style.
    NStyle* GetStyle() const;
    // max(0, layout space + the style's layout space); 0 without controls.
    int GetGap() const;

    // The placed controls, not owned.
    NListT<NControl, NItemType::Borrowed, 0, 0> controls;
    int32_t layoutSpace = 0;
    NVector2DT<int> defaultLayoutBorder{-1, -1};
};

// The strips shared by side and client layouts: controls one after another along a
// column (top to bottom) or a row (left to right).
class NLayoutSideBase : public NLayout
{
public:
    using NLayout::NLayout;
    // The per-control "space" after the control, kept in its layout item data.
    void LoadControlDefinition(NControl& control, NXmlItem& item) override;

    // Placed from the far end backwards.
    static constexpr uint8_t kReverseOrder = 1;
    uint8_t flags = 0;

protected:
    struct Totals
    {
        int count = 0;
        int ratio = 0;
        int fixed = 0;
        int plasticShare = 0;
        int plasticFixed = 0;
    };
    // Sums over the visible controls; stores the length of plastic controls.
    Totals GetTotals(bool column, int cross, SizeComputer& sizes, int gap);
    void Place(bool column, NRectT<int> strip, int fixedTotal, int ratioTotal, int gap);
    int GetNeededLength(bool column, int fixedTotal, int ratioTotal, SizeComputer& sizes, int gap);
    int GetThickness(bool widths, SizeComputer& sizes, bool& anyVisible);
};

class NLayoutSide : public NLayoutSideBase
{
public:
    NLayoutSide(NControl& owner, NSide::Enum side_) : NLayoutSideBase(owner), side(side_) {}
    NRectT<int> ExecuteLayout(NControl& owner, NRectT<int> rect) override;
    void GetSizeOrMinSize(NControl& owner, int& borderW, int& borderH, int& clientW, int& clientH, int& left, int& top,
                          int& right, int& bottom, SizeComputer& sizes) override;
    void GetMinSize(NControl& owner, int& borderW, int& borderH, int& clientW, int& clientH, int& left, int& top,
                    int& right, int& bottom) override;
    int DetectResizability() override;

    NSide::Enum side;

private:
    void CheckSide() const;
    // A single plastic control takes its minimal length from the strip's extent.
    void SetSinglePlasticMinimum(int extent);
};

class NLayoutLeft : public NLayoutSide
{
public:
    explicit NLayoutLeft(NControl& owner) : NLayoutSide(owner, NSide::kLeft) {}
};
class NLayoutRight : public NLayoutSide
{
public:
    explicit NLayoutRight(NControl& owner) : NLayoutSide(owner, NSide::kRight) {}
};
class NLayoutTop : public NLayoutSide
{
public:
    explicit NLayoutTop(NControl& owner) : NLayoutSide(owner, NSide::kTop) {}
};
class NLayoutBottom : public NLayoutSide
{
public:
    explicit NLayoutBottom(NControl& owner) : NLayoutSide(owner, NSide::kBottom) {}
};

// The whole rectangle as one row or column; it always consumes the rectangle.
class NLayoutClient : public NLayoutSideBase
{
public:
    // Without an owner: a strip inside another layout.
    explicit NLayoutClient(int32_t vertical_) : vertical(vertical_) {}
    NLayoutClient(NControl& owner, int32_t vertical_) : NLayoutSideBase(owner), vertical(vertical_) {}
    NRectT<int> ExecuteLayout(NControl& owner, NRectT<int> rect) override;
    void GetSizeOrMinSize(NControl& owner, int& borderW, int& borderH, int& clientW, int& clientH, int& left, int& top,
                          int& right, int& bottom, SizeComputer& sizes) override;
    int DetectResizability() override;

    int32_t vertical;
};

class NLayoutHorizontal : public NLayoutClient
{
public:
    NLayoutHorizontal() : NLayoutClient(0) {}
    explicit NLayoutHorizontal(NControl& owner) : NLayoutClient(owner, 0) {}
};
class NLayoutVertical : public NLayoutClient
{
public:
    NLayoutVertical() : NLayoutClient(1) {}
    explicit NLayoutVertical(NControl& owner) : NLayoutClient(owner, 1) {}
};

// One of several controls fills the rectangle.
class NLayoutSwitch : public NLayout
{
public:
    explicit NLayoutSwitch(NControl& owner, bool includeHidden_ = false) : NLayout(owner), includeHidden(includeHidden_)
    {
    }
    // Shows control and hides the others (null hides them all); with reinitialise the
    // window or the parent is laid out again.
    void ShowControl(NControl* control, char reinitialise);
    NRectT<int> ExecuteLayout(NControl& owner, NRectT<int> rect) override;
    void GetSizeOrMinSize(NControl& owner, int& borderW, int& borderH, int& clientW, int& clientH, int& left, int& top,
                          int& right, int& bottom, SizeComputer& sizes) override;
    int DetectResizability() override;

    // Hidden controls are measured too, so showing one does not grow the owner.
    bool includeHidden;
};

// An empty margin, in standard units.
class NLayoutOccupyBorder : public NLayout
{
public:
    NLayoutOccupyBorder(NControl& owner, int x1_, int y1_, int x2_, int y2_)
        : NLayout(owner), x1(x1_), y1(y1_), x2(x2_), y2(y2_)
    {
    }
    // The base keys, then "x1", "y1", "x2" and "y2".
    void LoadDefinition(NXmlItem& item) override;
    void Add(NControl&) override {}
    NRectT<int> ExecuteLayout(NControl& owner, NRectT<int> rect) override;
    void GetSizeOrMinSize(NControl& owner, int& borderW, int& borderH, int& clientW, int& clientH, int& left, int& top,
                          int& right, int& bottom, SizeComputer& sizes) override;

    int32_t x1, y1, x2, y2;
};

// Controls in the four corners and strips between them.
class NLayoutCorner : public NLayout
{
public:
    explicit NLayoutCorner(NControl& owner) : NLayout(owner) {}
    // The required "target": a corner ("corner0" top-left … "corner3" bottom-right) or a
    // strip ("left", "top", "right", "bottom").
    void LoadControlDefinition(NControl& control, NXmlItem& item) override;
    void Add(NControl&) override {}
    // A corner control that leaves also frees its corner.
    void UnregisterControl(NControl& control) override;
    NRectT<int> ExecuteLayout(NControl& owner, NRectT<int> rect) override;
    void GetSizeOrMinSize(NControl& owner, int& borderW, int& borderH, int& clientW, int& clientH, int& left, int& top,
                          int& right, int& bottom, SizeComputer& sizes) override;
    int DetectResizability() override;
    void GetBorderSizes(NControl& owner, int& left, int& top, int& right, int& bottom, int& middleW, int& middleH);

    NLayoutVertical leftStrip;
    NLayoutVertical rightStrip;
    NLayoutHorizontal topStrip;
    NLayoutHorizontal bottomStrip;
    // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
    NControl* corners[4] = {};

private:
    bool IsShown(int corner) const;
};

// A control that only takes up room in a layout.
class NSpacer : public NControl
{
public:
    // Control type "empty": a gap paints nothing and has no border.
    NSpacer(NControl& parent_, NStringT<60> const& id_) : NControl(parent_, id_) { controlType = NControlType::kEmpty; }
};
