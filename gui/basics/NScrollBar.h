#pragma once

// The integer scroll bar: a range minimum..maximum of units, a page (the units visible
// at once) and a position (the first visible unit). Scrolling controls own one as a
// child, set its range with SetAll and hear its OnChange. The window style paints it
// and runs its mouse handling with the style's own arrow size, through the public
// Default... operations and CalculateLocatorPosition. GUI thread only.

#include <cstdint>
#include <climits>

#include "base/core/NVector2DT.h"
#include "base/keywords/NControlKeywords.h"
#include "base/strings/NString.h"
#include "graphics/NDrawer.h"
#include "gui/core/NControl.h"

class NCursor;
class NXmlItem;
struct NSystemEventParams;

class NScrollBar : public NControl
{
public:
    // Bits of barFlags.
    enum : int
    {
        // Set: a bar with nothing to scroll hides itself instead of disabling itself.
        kHideWhenUnneeded = 0,
    };
    // Sizes a style without scroll-bar settings of its own uses, in standard units.
    static constexpr int kDefaultArrowSize = 16;
    static constexpr int kDefaultMinimalThumbSize = 16;

    // Allocates. Every orientation but horizontal gives a vertical bar. The range is
    // stored as given; only the position is clamped into it.
    NScrollBar(NControl& parent, NStringT<60> const& id, NOrientation::Enum orientation, int minimum, int maximum,
               int position, int pageSize);

    // Allocates. Reads "vertical", "mmin", "mmax", "pagesize" and "position", unclamped.
    void LoadDefinition(NXmlItem& item) override;
    void PrepareGenerateDoc() override {}
    int Event(NSystemEventParams const& event) override;
    // The window style's scroll-bar cursor.
    int GetCursor(NVector2DT<int> position, NCursor** cursor) override;
    // Allocates. "mmin", "mmax", "pos" and "pagesize".
    bool SaveState(NXmlItem& item) override;
    // Allocates. Applied as SetAll without notification.
    void LoadState(NXmlItem& item) override;

    // The range and page made consistent, shown or enabled exactly when there is
    // something to scroll; notify runs OnChange even when nothing changed. No allocation.
    void SetAll(int minimum, int maximum, int position, int pageSize, char notify);
    // Non-zero when the position changed. No allocation.
    char SetPosition(int position, char notify);
    // Range 0..100 with a full page, then hidden or disabled.
    void SetFullSize(char notify);
    // Scrolls the least needed to show the units from..to. No allocation.
    void EnsureVisible(int from, int to, char notify);
    void PageUp(char notify);
    void PageDown(char notify);
    void ScrollHome(char notify);
    void ScrollEnd(char notify);

    // The first and last pixel of the thumb along the bar, written into thumbStart and
    // thumbEnd; the style calls it before painting. No allocation.
    void CalculateLocatorPosition(int arrowSize, int minimalThumbSize);
    // Arrows, track and thumb under the left button; the style calls it with its arrow
    // size. No allocation.
    void DefaultProcessScrollBarMouseEvent(int arrowSize, NSystemEventParams const& event);
    // custom is not written.
    NStdCursor::Enum DefaultGetScrollBarCursor(int arrowSize, NVector2DT<int> const& point, NCursor** custom);

    // The position the range allows for p: a page larger than the range gives
    // maximum - page + 1, which may lie below the minimum.
    int Clamp(int p) const noexcept;
    bool IsNeeded() const noexcept { return int64_t(minimum) + pageSize <= int64_t(maximum); }
    // One arrow step: max(1, page / 16).
    int GetStep() const noexcept;
    bool IsHorizontal() const noexcept { return controlType == NControlType::kHscrollbar; }
    // The bar's length along its axis, as shown (collapsed bars included).
    int GetLength() const noexcept;
    // The arrow size a style uses when it has none of its own: the default converted
    // for the bar's axis.
    int GetStyleArrowSize();
    // A wide position sum brought back into the int range.
    static int ToPosition(int64_t v) noexcept { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int(v); }

    bool HasBarFlag(int bit) const noexcept { return (barFlags >> bit & 1u) != 0; }
    void SetBarFlag(int bit, bool on) noexcept
    {
        barFlags = uint8_t(on ? barFlags | 1u << bit : barFlags & ~(1u << bit));
    }

    int32_t position = 0;
    int32_t pageSize = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    // Pixels along the bar in control coordinates, inclusive.
    int32_t thumbStart = 0;
    int32_t thumbEnd = 0;
    // Pointer minus thumb start when a thumb drag began; -1 when none.
    int32_t dragOffset = -1;
    int32_t dragging = 0;
    uint8_t barFlags = 0;

private:
    void SetOrientation(bool horizontal);
    // The position moves to Clamp(p); repaints and, with notify, runs OnChange when it
    // changed. True when it changed.
    bool MoveTo(int p, bool notify);
    // Shown or enabled exactly when needed.
    void ApplyNeed();
    void NotifyChange();
};
