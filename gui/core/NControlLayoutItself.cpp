// A layout-placed control takes its place in the rectangle a layout hands it.

#include <algorithm>
#include <cstdint>

#include "gui/core/NControl.h"

namespace
{
// Left, right or centred inside [low, high] keeping the extent.
int Align(int low, int high, int border, int extent, bool first, bool last)
{
    // With low 10, high 109, border 5 and extent 20, the results are 15 for first, 85 for last and
    // 50 for centred. First wins if both are set, and centring ignores the border.
    if (first)
        return low + border;
    if (last)
        return high + 1 - border - extent;
    return low + (high + 1 - low - extent) / 2;
}
} // namespace

// Either fits the minimal size's ratio into the rectangle, fills it, or decides for each axis
// between stretching and aligning.
void NControl::LayoutItself(NRectT<int> const& rect)
{
    NVector2DT<int> const border = effectiveLayoutBorder;
    bool const ratioX = HasA(kLayoutSaveRatioX), ratioY = HasA(kLayoutSaveRatioY);
    NVector2DT<int> place = position, extent = size;
    if (ratioX && ratioY && minimalSize.x >= 1 && minimalSize.y >= 1)
    {
        // 64 bits, because the products below can exceed an int.
        int64_t const w = int64_t(rect.right) - rect.left + 1 - 2 * int64_t(border.x);
        int64_t const h = int64_t(rect.bottom) - rect.top + 1 - 2 * int64_t(border.y);
        // The smaller product belongs to the tighter axis. A minimal size of 40 x 30 in a space of
        // 200 x 100 gives min(6000, 4000) = 4000, hence 133 x 100.
        int64_t const p = std::min(int64_t(minimalSize.y) * w, int64_t(minimalSize.x) * h);
        extent = NVector2DT<int>(int(p / minimalSize.y), int(p / minimalSize.x));
        // Centred, but never starting before the border.
        place.x = std::max(rect.left + border.x, (rect.left + rect.right) / 2 - (extent.x + 1) / 2);
        place.y = std::max(rect.top + border.y, (rect.top + rect.bottom) / 2 - (extent.y + 1) / 2);
    }
    else if (layoutPlacement == 16 || ratioX || ratioY)
    {
        place = NVector2DT<int>(rect.left + border.x, rect.top + border.y);
        extent = NVector2DT<int>(rect.right - rect.left + 1 - 2 * border.x, rect.bottom - rect.top + 1 - 2 * border.y);
    }
    else
    {
        // Alignment uses the effective size, while an axis that is only aligned keeps its stored
        // size.
        NVector2DT<int> const shown = GetEffectiveSize();
        bool const plastic = HasA(kPlastic);
        if (layoutRatio.x != 0 || plastic)
        {
            place.x = rect.left + border.x;
            extent.x = rect.right - rect.left + 1 - 2 * border.x;
        }
        else
            place.x =
                Align(rect.left, rect.right, border.x, shown.x, (layoutPlacement & 1) != 0, (layoutPlacement & 2) != 0);
        if (layoutRatio.y != 0 || plastic)
        {
            place.y = rect.top + border.y;
            extent.y = rect.bottom - rect.top + 1 - 2 * border.y;
        }
        else
            place.y =
                Align(rect.top, rect.bottom, border.y, shown.y, (layoutPlacement & 4) != 0, (layoutPlacement & 8) != 0);
    }
    position = place;
    size.x = extent.x;
    // A collapsed control keeps its stored height.
    if (!IsCollapsed())
        size.y = extent.y;
    // Must follow the new position, which GetCorner reads. The parent's origin must already be
    // current, so parents are laid out before their children.
    originInWindow = (parent != nullptr && !IsTopLevel() ? parent->originInWindow : NVector2DT<int>()) + GetCorner();
}
