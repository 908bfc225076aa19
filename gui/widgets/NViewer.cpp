// The viewer (one word-wrapped content sized to the screen) and its window.

#include <algorithm>
#include <cmath>
#include <memory>

#include "graphics/NDrawer.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NLayout.h"
#include "gui/core/NRenderer.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "gui/basics/NMeasuringDrawer.h"
#include "gui/widgets/NScroller.h"
#include "gui/core/NWindowMenu.h"

namespace
{
// The screen that shows the control's window, or the main screen.
NRectT<int> ScreenFor(NControl& control)
{
    // Without a window system the result is an empty inclusive rectangle: its extent is -1 - 0 + 1
    // = 0, which Halve turns into 1, so the fitting below can still divide by it.
    NWindowSystem* const system = NWindowManager::System();
    if (system == nullptr)
        return NRectT<int>(0, 0, -1, -1);
    NControl* const top = control.GetTopLevel();
    if (top != nullptr && top->HasA(NControl::kHasSystemWindow))
        return system->GetControlScreenRect(*top);
    return system->GetScreenRect(nullptr);
}

int Halve(int extent) noexcept
{
    // A screen lower or narrower than two pixels would give 0, a divisor below; a
    // headless screen can be configured so.
    return std::max(extent / 2, 1);
}
} // namespace

NStaticMultiLine::NStaticMultiLine(NControl& parent_, NStringT<60> const& id_, NContent const& content_)
    : NStatic(parent_, id_, content_, 0)
{
    layoutRatio = NVector2DT<int>(100, 100);
}

// Builds the scrolled text and, when fit is non-zero, measures it to choose a minimal size of at
// most about half the screen.
NViewer::NViewer(NControl& parent_, NStringT<60> const& id_, NContent content_, char fit)
    : NScroller(parent_, id_, NOrientation::Set(NOrientation::Vertical), NControlType::kPanel)
{
    SetScrollerFlag(kPlainWheel, true);
    new NLayoutOccupyBorder(*this, 10, 10, 10, 10);
    // The flags are changed before the static is built from content_, so the text is measured and
    // shown with them.
    NContentData& data = NControlContent::MakePrivate(content_);
    data.textFlags = NSet<char>(char(data.textFlags.GetValue() & ~16));
    text = new NStaticMultiLine(*container, NStringT<60>("static"), content_);
    text->minimalClientSize.x = 200;
    text->SetA(NControlContent::kContentPaint, false);
    text->SetA(kPlastic, true);
    container->SetClientLayout(text);
    // Without fitting, the minimal width of 200 set above stays in force.
    if (fit == 0)
        return;

    NMeasuringDrawer measuring(*this);
    NDrawer& drawer = measuring.Get();
    NRectT<int> const screen = ScreenFor(*this);
    int const halfWidth = Halve(screen.right - screen.left + 1);
    int const halfHeight = Halve(screen.bottom - screen.top + 1);
    NContent const& shown = text->content;
    int w = 0, h = 0;
    // Measured without a wrap width first; the wrapping below starts from this natural size.
    NContentPainter::GetSize(shown, drawer, w, h);
    NVector2DT<int> fitted;
    bool done = false;
    if (w > halfWidth)
    {
        int w1 = 0;
        int const h1 = NContentPainter::GetHeight(shown, drawer, halfWidth, &w1);
        // Even at the widest wrap the text is too tall, so the height stops at half the screen and
        // the rest is reached by scrolling.
        if (h1 > halfHeight)
        {
            fitted = NVector2DT<int>(w1, halfHeight);
            done = true;
        }
        else
        {
            w = w1;
            h = h1;
        }
    }
    if (!done)
    {
        // Wrapped so that the text keeps the proportions of half the screen.
        double const ideal = std::sqrt(double(halfWidth) * (double(w) * double(h)) / double(halfHeight));
        // Keeps the text's area and gives it the proportions of the half screen. For a half screen
        // of 960 x 540 and text of 960 x 80, the ideal width is sqrt(960 * 76800 / 540), about
        // 369, and the height comes to about 208, the same ratio of 1.78. The height is then
        // measured again, as line breaks make the area approximate.
        int const wrap = std::min(halfWidth, int(ideal));
        int occupied = 0;
        int const height = NContentPainter::GetHeight(shown, drawer, wrap, &occupied);
        fitted = NVector2DT<int>(occupied, height);
    }
    NStyle* const look = GetWindowStyle();
    double factor = look != nullptr ? look->GetResizeFactor() : 1.0;
    // Written as a negation so that NaN also falls back to 1, besides zero and negative factors.
    if (!(factor > 0.0))
        factor = 1.0;
    // Measured pixels are turned back into unscaled units: 300 pixels at a factor of 1.5 are
    // stored as 200.
    NVector2DT<int> const minimal(int(std::lround(fitted.x / factor)), int(std::lround(fitted.y / factor)));
    text->minimalClientSize = minimal;
    minimalClientSize = minimal;
}

NViewerWindow::NViewerWindow(NControl& parent_, NStringT<60> const& id_, NContent const& content_,
                             NStringT<60> const& caption, char okCancel, NContent const& okContent,
                             NContent const& cancelContent)
    : NWindow(NWindowParentOf(parent_), id_)
{
    NStringT<60> const shownCaption = caption.IsEmpty() ? NStringT<60>("Information") : caption;
    // A viewer opened from the desktop gets no owner window.
    NControl* const owner = parent_.IsDesktop() ? nullptr : parent_.GetTopLevel();
    MakeWindow(owner, shownCaption, 0, NVector2DT<int>(0, 0), NVector2DT<int>(1, 1), 0);
    // The window is made before the viewer, whose constructor already measures the content and
    // looks up the screen through its parents.
    viewer = new NViewer(*this, NStringT<60>("viewer"), content_, 1);
    viewer->controlType = NControlType::kNobackground;
    SetClientLayout(viewer);
    if (okCancel != 0)
        CreateOkCancelButtons(0, nullptr, okContent, cancelContent);
    else
        CreateCloseButton(okContent);
}
