#pragma once

// The graph of a list of draggable points: a marker at (X, Y), a horizontal width handle and
// a vertical height handle around it, a ring around selected points, a rubber band and the
// cursor text while something is dragged. The equaliser's bands and the comb's taps are both
// drawn and edited by it. The list is referred to, not owned. GUI thread.
//
// The list type L gives the template its ranges (double members minX, maxX, minY, maxY),
// GetCount() and operator[](int); every quantity of one point is asked for through
// NPullPointTraits<L>. Its default forwards to the point's members (below); the owner of a
// list may instead specialise it next to the list, with these hooks:
//
//     template <> struct NPullPointTraits<MyList>
//     {
//         // Graph units.
//         static double GetX(MyList&, int i);
//         static double GetY(MyList&, int i);
//         // Width and height normalised to 0..1; height 0.5 is the neutral depth, drawn as
//         // two short stubs (the signed form of option bit 6).
//         static double GetWidth(MyList&, int i);
//         static double GetHeight(MyList&, int i);
//         // The graph clamps before it writes (X and Y into the ranges, width and height
//         // into 0..1); edits are done with the synchronizer held exclusively.
//         static void SetX(MyList&, int i, double x);
//         static void SetY(MyList&, int i, double y);
//         static void SetWidth(MyList&, int i, double width);
//         static void SetHeight(MyList&, int i, double height);
//         static bool IsEnabled(MyList&, int i);
//         static void SetEnabled(MyList&, int i, bool on);
//         static bool IsSelected(MyList&, int i);
//         static void SetSelected(MyList&, int i, bool on);
//         // Whether point i has a width handle, and a height handle (the latter only counts
//         // with option bit 0).
//         static bool HasWidth(MyList&, int i);
//         static bool HasHeight(MyList&, int i);
//         // The defaults a double-click or a right click on a handle restores.
//         static void ResetWidth(MyList&, int i);
//         static void ResetHeight(MyList&, int i);
//         // A double-click on empty space switches on the disabled point i at (x, y), both
//         // clamped into the ranges: whatever else the point resets, then enabled and placed.
//         static void Place(MyList&, int i, double x, double y);
//         // The marker colour of point i; alpha 0 takes the graph colour. Opaque colours
//         // are scaled so that their largest channel follows the style's brightness.
//         static NColor GetColor(MyList&, int i);
//         // The cursor texts of a width and of a height drag.
//         static NStringT<60> GetWidthText(MyList&, int i);
//         static NStringT<60> GetHeightText(MyList&, int i);
//     };
//
// Option bits (pointOptions): 0 height handle; 1 and 2 the height handle may be grabbed
// above and below the point; 3 width handle; 4 and 5 the one-sided width form draws the left
// and the right side; 6 signed height (one bar towards the side of the height, 0.5 draws two
// short stubs); 7 one-sided width (one bar towards the side of the width, 0.5 two short
// stubs, and a drag direction that no longer depends on the side grabbed); 8 change notices
// at once; 9 to 12 axis lines to the left, right, top and bottom edge; 13 markers and rings
// drawn (axis lines then in the axis colour); 14 rubber-band selection.
//
// Events (sender the graph, item the point index): OnPointClick, queued, on every left press
// on a point; OnPointSelect when that press selected it; OnPointPress, OnWidthPress and
// OnHeightPress at once with the press; OnPointChange for every change (at once with bit 8,
// else on the release) and for the pressed point on press and release; OnPointEnable on a
// double-click that switched a point; OnPointRightClick, queued, for a right click on a point.

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "base/core/NColor.h"
#include "base/core/NLockerT.h"
#include "base/core/NRectT.h"
#include "base/core/NVector2DT.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/keywords/NStyleKeywords.h"
#include "base/strings/NString.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NAlphaOp.h"
#include "graphics/NDrawer.h"
#include "gui/core/NStyle.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NGraph.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/framework/NGraphWithRanges.h"
#include "params/parameters/NSystemEventParams.h"

class NSynchronizer;

// The default hooks forward to the point's own members: GetX, GetY, GetWidth, GetHeight,
// SetX, SetY, SetWidth, SetHeight, ResetWidth and ResetHeight are required; IsEnabled (or
// IsActive), SetEnabled (or SetActive), a `selected` flag, HasWidth, HasHeight, Place,
// GetColor, GetWidthText and GetHeightText are used when the point has them (else: enabled,
// never selected, both handles, placed by SetEnabled, SetX and SetY, the graph colour, no
// texts). Specialise it for a list whose points say it otherwise.
template <class L>
struct NPullPointTraits
{
    static auto& At(L& l, int i) { return l[i]; }
    static double GetX(L& l, int i) { return At(l, i).GetX(); }
    static double GetY(L& l, int i) { return At(l, i).GetY(); }
    static double GetWidth(L& l, int i) { return At(l, i).GetWidth(); }
    static double GetHeight(L& l, int i) { return At(l, i).GetHeight(); }
    static void SetX(L& l, int i, double v) { At(l, i).SetX(v); }
    static void SetY(L& l, int i, double v) { At(l, i).SetY(v); }
    static void SetWidth(L& l, int i, double v) { At(l, i).SetWidth(v); }
    static void SetHeight(L& l, int i, double v) { At(l, i).SetHeight(v); }
    static void ResetWidth(L& l, int i) { At(l, i).ResetWidth(); }
    static void ResetHeight(L& l, int i) { At(l, i).ResetHeight(); }
    static bool IsEnabled(L& l, int i)
    {
        auto& p = At(l, i);
        if constexpr (requires { p.IsEnabled(); })
            return p.IsEnabled();
        else if constexpr (requires { p.IsActive(); })
            return p.IsActive();
        else
            return true;
    }
    static void SetEnabled(L& l, int i, bool on)
    {
        auto& p = At(l, i);
        if constexpr (requires { p.SetEnabled(on); })
            p.SetEnabled(on);
        else if constexpr (requires { p.SetActive(on); })
            p.SetActive(on);
    }
    static bool IsSelected(L& l, int i)
    {
        auto& p = At(l, i);
        if constexpr (requires { p.selected; })
            return bool(p.selected);
        else
            return false;
    }
    static void SetSelected(L& l, int i, bool on)
    {
        auto& p = At(l, i);
        if constexpr (requires { p.selected = on; })
            p.selected = on;
    }
    static bool HasWidth(L& l, int i)
    {
        auto& p = At(l, i);
        if constexpr (requires { p.HasWidth(); })
            return p.HasWidth();
        else
            return true;
    }
    static bool HasHeight(L& l, int i)
    {
        auto& p = At(l, i);
        if constexpr (requires { p.HasHeight(); })
            return p.HasHeight();
        else
            return true;
    }
    static void Place(L& l, int i, double x, double y)
    {
        auto& p = At(l, i);
        if constexpr (requires { p.Place(x, y); })
            p.Place(x, y);
        else
        {
            SetEnabled(l, i, true);
            p.SetX(x);
            p.SetY(y);
        }
    }
    static NColor GetColor(L& l, int i)
    {
        auto& p = At(l, i);
        if constexpr (requires { p.GetColor(); })
            return p.GetColor();
        else
            return NColor(0, 0, 0, 0);
    }
    static NStringT<60> GetWidthText(L& l, int i)
    {
        auto& p = At(l, i);
        if constexpr (requires { p.GetWidthText(); })
            return p.GetWidthText();
        else
            return NStringT<60>();
    }
    static NStringT<60> GetHeightText(L& l, int i)
    {
        auto& p = At(l, i);
        if constexpr (requires { p.GetHeightText(); })
            return p.GetHeightText();
        else
            return NStringT<60>();
    }
};

// The ranges of the list, for NGraphWithRanges.
template <class L>
class NPullPointGraphBase : public NGraph
{
public:
    explicit NPullPointGraphBase(L& pointList) : list(pointList) {}
    void GetRanges(double& minX, double& maxX, double& minY, double& maxY) const
    {
        minX = list.minX;
        maxX = list.maxX;
        minY = list.minY;
        maxY = list.maxY;
    }
    void GetRange(double& rangeMinX, double& rangeMaxX, double& rangeMinY, double& rangeMaxY) override
    {
        GetRanges(rangeMinX, rangeMaxX, rangeMinY, rangeMaxY);
    }

    // The points; not owned.
    L& list;
};

template <class L>
class NPullPointGraph : public NGraphWithRanges<NPullPointGraphBase<L>>
{
public:
    using Point = std::remove_cvref_t<decltype(std::declval<L&>()[0])>;
    using Traits = NPullPointTraits<L>;
    using Ranged = NGraphWithRanges<NPullPointGraphBase<L>>;

    // Drag state of one pointer (index 0 is the mouse).
    struct Contact
    {
        int32_t point = -1;
        int32_t width = -1;
        int32_t depth = -1;
        // 1 reverses the sign of a handle drag.
        uint8_t direction = 0;
        uint8_t selecting = 0;
        NVector2DT<int> position;
        // Points changed during the drag whose change notice is still due.
        std::bitset<256> changed;

        // Leaves direction as it is.
        void Reset()
        {
            point = width = depth = -1;
            selecting = 0;
            position = NVector2DT<int>();
            changed.reset();
        }
    };
    static constexpr int kContacts = 16;

    using Ranged::list;

    explicit NPullPointGraph(L& pointList) : Ranged(pointList) {}
    ~NPullPointGraph() override = default;

    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;
    // 1 when consumed. Events of a contact outside 0..15 are ignored.
    int Event(NGraphEditor& graphEditor, NSystemEventParams const& event) override;
    int GetCursor(NGraphEditor& graphEditor, NVector2DT<int> at, NCursor** cursor) override;
    void GetHelpInfo(NXmlItem& item) override;

    // The axis lines of one point, one pixel wide, inside the extent rectangle.
    virtual void PaintPointAxisLines(NGraphEditor& graphEditor, NDrawer& drawer, Point& point, NRectT<int> extent,
                                     NVector2DT<int> at, NColor axisColor, NColor pointColor);
    // The point whose marker lies at the pixel position (enabled points first), or -1.
    int PointAtPos(NGraphEditor& graphEditor, int x, int y);
    // The point whose width handle lies at the pixel position, or -1; with a contact index
    // and setDirection the contact's drag direction is set.
    int PointWidthAtPos(NGraphEditor& graphEditor, int contact, int x, int y, char setDirection);
    // The point whose height handle lies at the pixel position, or -1.
    int PointHeightAtPos(NGraphEditor& graphEditor, int contact, int x, int y, char setDirection);
    // A point changed during a drag: with option bit 8 and notify, OnPointChange at once;
    // without bit 8 the point is recorded and announced on the release.
    void SetChanged(Contact& contact, char notify, int index)
    {
        if (pointOptions & 0x100u)
        {
            if (notify)
                OnPointChange.ExecuteImmediately(NOnItemParams<int>(this, index));
        }
        else if (index >= 0 && index < 256)
            contact.changed.set(size_t(index));
    }

    Contact contacts[kContacts];
    // Corners of the rubber-band rectangle, in graph units.
    NVector2DT<double> selectionStart, selectionEnd;
    int32_t rightPressIndex = -1;
    // Standard pixels, and pixels as the last paint converted it.
    int32_t baseRadius = 8;
    int32_t pointRadius = 8;
    // The painting clip and the axis lines' extent: the editor's field grown by this many
    // pixels on each side.
    int32_t clipMargin = 0;
    // Replaces the position text of the cursor label when set.
    NStringT<60> (*pointText)(NPullPointGraph&, Point const&) = nullptr;
    // Host fields the graph writes: the pressed point's index (-1 on release), and 1 while
    // a point is dragged in the X-and-width mode.
    int32_t* activeBandOutput = nullptr;
    bool* xAndWidthOutput = nullptr;
    // Taken shared while painting and exclusively around each change of point data.
    NSynchronizer* synchronizer = nullptr;
    NEvent<NOnItemParams<int>, NHandlerNoAdditionals> OnPointSelect, OnPointClick, OnPointRightClick, OnPointChange,
        OnPointEnable;
    NEvent<NOnSystemEventParams, NHandlerNoAdditionals> OnPointPress, OnWidthPress, OnHeightPress;
    // The point options (see the top of this file).
    uint16_t pointOptions = 0x7B3F;
    // The ring shape, rebuilt when its size changes.
    NAlphaMask ringMask;

protected:
    // Pixel sizes of one paint or event.
    struct Sizes
    {
        int radius, inner, outer;
    };
    Sizes GetSizes(NGraphEditor& graphEditor);
    static int Convert(NGraphEditor& graphEditor, int standard, bool vertical = false);
    int SelectedCount();
    void Notify(Contact& contact, int index) { SetChanged(contact, 1, index); }
    // Every selected point except `except`, in index order.
    template <class F>
    void ForOtherSelected(int except, F&& f)
    {
        int const count = list.GetCount();
        for (int j = 0; j < count; ++j)
            if (j != except && Traits::IsSelected(list, j))
                f(j);
    }
    int TruncX(double v) const { return int(this->ValueToPixelX(v)); }
    int TruncY(double v) const { return int(this->ValueToPixelY(v)); }
    static int Nearest(double v) { return int(std::nearbyint(v)); }
    void ClampedSetX(int i, double v) { Traits::SetX(list, i, std::clamp(v, list.minX, list.maxX)); }
    void ClampedSetY(int i, double v) { Traits::SetY(list, i, std::clamp(v, list.minY, list.maxY)); }
    static double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
};

#include "gui/graphs/framework/NPullPointGraph.inl"
