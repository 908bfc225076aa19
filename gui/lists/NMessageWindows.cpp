/*
 * Builds small modal windows on the caller's stack and turns the result of a question into a bool.
 * Each of the three NShow functions leaves early when there is no window system; otherwise it
 * constructs an NMessageWindow and calls Run, which measures, sizes and centres the window before
 * it enters the modal loop. Measuring, button placement and painting all work from the same margin
 * and button constants, so they must change together or content and buttons overlap.
 * NRegisterMessageWindows hands the question, the error window and the wait cursor to the control
 * tree as hooks.
 */
#include "gui/lists/NMessageWindows.h"

#include <algorithm>

#include "gui/core/NContentPainter.h"
#include "gui/core/NControlHooks.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "gui/lists/NListBox.h"
#include "gui/widgets/NButton.h"
#include "gui/lists/NWaitCursor.h"
#include "gui/core/NWindowMenu.h"
#include "params/values/NContent.h"

NMessageWindow::NMessageWindow(NControl& over_, NContent const& content_, NStringT<60> const& caption, Kind kind_)
    : NControl(NWindowParentOf(over_), NStringT<60>("MessageWindow")), content(content_), kind(kind_), over(&over_)
{
    if (kind == kQuestion)
    {
        buttons[0] = new NButton(*this, NStringT<60>("Yes"), NButton::Preset::kYes);
        buttons[1] = new NButton(*this, NStringT<60>("No"), NButton::Preset::kNo);
    }
    else
        buttons[0] = new NButton(*this, NStringT<60>("Ok"), NButton::Preset::kOk);
    SetB(kResizableX, false);
    SetB(kResizableY, false);
    SetB(kDetectResizability, false);
    SetB(kAutoSaveState, false);
    SetA(kCloseOnEscape, true);
    NControl* const owner = over_.IsDesktop() ? nullptr : &over_;
    // Created at 1 by 1, since Run sets the real size after measuring. A window over the desktop
    // gets no owner.
    MakeWindow(owner, caption, 0, NVector2DT<int>(0, 0), NVector2DT<int>(1, 1), 0);
    captionType = NCaptionType::kNormal;
    buttons[0]->SetDefault();
}

void NMessageWindow::GetMinimalClientAreaSize(int& width, int& height)
{
    NListMeasuringDrawer drawer(*this);
    int w = 0, h = 0;
    NContentPainter::GetSize(content, drawer.Get(), w, h);
    int const count = buttons[1] != nullptr ? 2 : 1;
    int const row = count * kButtonWidth + (count - 1) * kMargin;
    NControl::GetMinimalClientAreaSize(width, height);
    // Two buttons need 2 * 80 + 8 = 168, so a question is at least 184 wide however short its text
    // is. The three margins in the height lie above the content, between content and buttons, and
    // below the buttons.
    width = std::max({width, w + 2 * kMargin, row + 2 * kMargin});
    height = std::max(height, h + kButtonHeight + 3 * kMargin);
}

void NMessageWindow::PlaceButtons()
{
    int const count = buttons[1] != nullptr ? 2 : 1;
    // The row ends one margin before the right edge: at width 184 the two buttons start at 8 and
    // 96, and the second covers its last pixel at 175.
    int x = size.x - kMargin - count * kButtonWidth - (count - 1) * kMargin;
    int const y = size.y - kMargin - kButtonHeight;
    for (int i = 0; i < count; ++i)
    {
        NButton& b = *buttons[i];
        b.position = NVector2DT<int>(x, y);
        b.size = NVector2DT<int>(kButtonWidth, kButtonHeight);
        b.originInWindow = b.position;
        b.hitRect = b.clickRect = NRectT<int>(0, 0, kButtonWidth - 1, kButtonHeight - 1);
        x += kButtonWidth + kMargin;
    }
}

void NMessageWindow::Paint(NDrawer& drawer)
{
    NRectT<int> const r(kMargin, kMargin, size.x - 1 - kMargin, size.y - 1 - 2 * kMargin - kButtonHeight);
    NContentPainter::Paint(content, drawer, r, nullptr, 255);
}

NModalValue::Enum NMessageWindow::Run()
{
    DetectMinimalSize();
    size = NVector2DT<int>(std::max(minimalSize.x, 16), std::max(minimalSize.y, 16));
    hitRect = clickRect = NRectT<int>(0, 0, size.x - 1, size.y - 1);
    PlaceButtons();
    // Starts empty, with right below left, so that the position is left alone when neither a
    // window nor a screen supplies an area.
    NRectT<int> area(0, 0, -1, -1);
    NControl* const window = over->GetTopLevel();
    if (window != nullptr && window->HasA(kHasSystemWindow) && !window->IsDesktop())
    {
        NVector2DT<int> const s = window->GetEffectiveSize();
        area = NRectT<int>(window->position.x, window->position.y, window->position.x + s.x - 1,
                           window->position.y + s.y - 1);
    }
    else if (NWindowSystem* const system = NWindowManager::System())
        area = system->GetScreenRect(nullptr);
    // In an area from 100 to 899 a window 200 wide starts at 100 + 600 / 2 = 400.
    if (area.right >= area.left)
        position = NVector2DT<int>(area.left + (area.right - area.left + 1 - size.x) / 2,
                                   area.top + (area.bottom - area.top + 1 - size.y) / 2);
    // Placed over its window here: the first show must not move it to the screen's centre.
    SetB(kMoveToScreenCenter, false);
    UpdateSystemWindowPositionAndSize();
    return DoModal();
}

void NShowInfo(NControl& control, NContent const& content, NStringT<60> const& caption)
{
    if (NWindowManager::System() == nullptr)
        return;
    NMessageWindow window(control, content, caption, NMessageWindow::kInfo);
    window.Run();
}

bool NShowYesNo(NControl& control, NContent const& content, char, NStringT<60> const& caption)
{
    // A question nobody was shown is not answered yes.
    if (NWindowManager::System() == nullptr)
        return false;
    NMessageWindow window(control, content, caption.GetLength() > 0 ? caption : NStringT<60>("Question"),
                          NMessageWindow::kQuestion);
    // Any result other than kYes counts as no.
    return window.Run() == NModalValue::kYes;
}

void NShowError(NControl& control, NContent const& content, NStringT<60> const& caption)
{
    if (NWindowManager::System() == nullptr)
        return;
    NMessageWindow window(control, content, caption, NMessageWindow::kError);
    window.Run();
}

void NRegisterMessageWindows()
{
    // The empty caption makes NShowYesNo fall back to its own title.
    NControlHooks::askYesNo = [](NControl& control, NStringT<60> const& question) {
        return NShowYesNo(control, NContent(question, NSet<char>()), 0, NStringT<60>());
    };
    // The structure dump's error window and wait cursor.
    NControlHooks::showError = &NShowError;
    NControlHooks::setWaitCursor = [](bool wait) { wait ? NWaitCursor::SetWait() : NWaitCursor::SetNormal(); };
}
