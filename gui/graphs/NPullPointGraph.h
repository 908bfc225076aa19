#pragma once

// The graph of a list of draggable points (X, Y, width and, for dynamic bands, a depth),
// over a point list it refers to and does not own. Least form until the graphs code fills
// the painting and the mouse editing: the fields, events and entry points those need, with
// bodies that draw nothing and consume no event. GUI thread.

#include <bitset>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "base/core/NColor.h"
#include "base/core/NRectT.h"
#include "base/core/NVector2DT.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/strings/NString.h"
#include "gui/graphs/NGraph.h"
#include "params/parameters/NSystemEventParams.h"

class NSynchronizer;

template <class L>
class NPullPointGraph : public NGraph
{
public:
    using Point = std::remove_cvref_t<decltype(std::declval<L&>()[0])>;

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

    explicit NPullPointGraph(L& pointList) : list(pointList) {}
    ~NPullPointGraph() override = default;

    // The list's ranges.
    void GetRange(double& rangeMinX, double& rangeMaxX, double& rangeMinY, double& rangeMaxY) override
    {
        rangeMinX = list.minX;
        rangeMaxX = list.maxX;
        rangeMinY = list.minY;
        rangeMaxY = list.maxY;
    }
    // The axis lines of one point in the graph area at its pixel position.
    virtual void PaintPointAxisLines(NGraphEditor&, NDrawer&, Point&, NRectT<int>, NVector2DT<int>, NColor, NColor) {}
    // The point whose width handle lies at the pixel position, or -1.
    int PointWidthAtPos(NGraphEditor&, int, int, int, char) { return -1; }
    // The point whose depth handle lies at the pixel position, or -1.
    int PointHeightAtPos(NGraphEditor&, int, int, int, char) { return -1; }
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

    // The points; not owned.
    L& list;
    Contact contacts[kContacts];
    // Corners of the rubber-band rectangle, in graph units.
    NVector2DT<double> selectionStart, selectionEnd;
    int32_t rightPressIndex = -1;
    // Standard pixels, and pixels as the last paint converted it.
    int32_t baseRadius = 8;
    int32_t pointRadius = 8;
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
    // The point options: depth handle (bit 0), width handle (3), signed depth (6), change
    // notices at once (8), axis lines (9 to 12), points drawn (13), rubber band (14).
    uint16_t pointOptions = 0x7B3F;
};
