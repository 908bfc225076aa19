#pragma once

// Screen arithmetic shared by the menu types: which screen a menu measures against, how a
// point is fitted into it, and the key codes menus read. Main thread; allocates nothing.

#include <cstdint>

#include "base/core/NRectT.h"
#include "base/core/NVector2DT.h"
#include "gui/core/NKeyCodes.h"
#include "gui/core/NStyle.h"

class NControl;

namespace nmenu
{
using NKeyCode::kEscape;
using NKeyCode::kLeft;
using NKeyCode::kReturn;
using NKeyCode::kRight;
using NKeyCode::kSpace;
// "DefaultListBoxItemHeight": the lower bound of a row's height among the style's metrics.
constexpr auto kRowHeightMetric = NStyleMetrics::Enum(8);

// The desktop control the window module made, else the root of the parent's tree.
NControl& DesktopOf(NControl& parent);
// The screen holding the control's window, else the main screen.
NRectT<int> ScreenOf(NControl& control);
// The screen holding the point, else the main screen.
NRectT<int> ScreenAt(NVector2DT<int> point);
// The point moved left and up by what a box of that size passes the screen's right and
// bottom edges, then not past its left and top edges.
NVector2DT<int> Clamp(NVector2DT<int> point, NVector2DT<int> size, NRectT<int> const& screen);
// ceil(a / b); 0 when b is 0.
int CeilDiv(int a, int b);
// The value, at most the largest size a control takes.
int Saturate(int64_t value);
} // namespace nmenu
