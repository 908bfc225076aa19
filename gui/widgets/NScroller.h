#pragma once

// A control that shows a larger inner panel, its container, through the client area and
// moves it with a horizontal and a vertical scroll bar; the viewer, a scroller showing
// one word-wrapped content sized to the screen; and the top-level window that holds a
// viewer above an Ok/Cancel or Close row. GUI thread only.

#include <cstdint>

#include "base/core/NSet.h"
#include "base/keywords/NControlKeywords.h"
#include "base/strings/NString.h"
#include "graphics/NDrawer.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowMenu.h"
#include "params/values/NContent.h"

class NScrollBar;
class NXmlItem;
struct NSystemEventParams;

class NScroller : public NControl
{
public:
    // Bits of scrollerFlags.
    enum : int
    {
        // Off: the container fills the client area and nothing scrolls.
        kScrolling = 0,
        // The plain mouse wheel scrolls; otherwise only with Command, Option or Shift held.
        kPlainWheel = 2,
    };

    // Allocates: the two bars "hscrollbar" and "vscrollbar" (range 0..100, page 10) in a
    // corner layout and the container "ScrollerContainer".
    NScroller(NControl& parent, NStringT<60> const& id, NOrientation::Set orientations, NControlType::Enum type);
    ~NScroller() override;

    // OnChange of both bars: lays the scroller out again and repaints it at once.
    void OnScrollBarMove(NOnNotifyParams& params);

    // Allocates. "hscrollbar" and "vscrollbar" (8-bit) show or hide the bars.
    void LoadDefinition(NXmlItem& item) override;
    void GetMinimalClientAreaSize(int& width, int& height) override;
    // Always resizable in both directions.
    int DetectResizability() override;
    // Shows the bars that scroll, sizes the container and sets the bars' ranges from it.
    // No allocation once laid out.
    void InitializeControl() override;
    void Actualise() override;
    // Wheel events scroll the bars; everything else goes to NControl::Event.
    int Event(NSystemEventParams const& event) override;

    bool ScrollsHorizontally() const noexcept { return orientations.Contains(0); }
    bool ScrollsVertically() const noexcept { return orientations.Contains(1); }
    bool HasScrollerFlag(int bit) const noexcept { return (scrollerFlags >> bit & 1u) != 0; }
    void SetScrollerFlag(int bit, bool on) noexcept
    {
        scrollerFlags = uint8_t(on ? scrollerFlags | 1u << bit : scrollerFlags & ~(1u << bit));
    }

    NOrientation::Set orientations;
    NScrollBar* vScrollBar = nullptr;
    NScrollBar* hScrollBar = nullptr;
    NContainer* container = nullptr;
    uint8_t scrollerFlags = 1u << kScrolling;
};

// A static text that wraps: ratios 100 and 100, its height follows its width.
class NStaticMultiLine : public NStatic
{
public:
    NStaticMultiLine(NControl& parent, NStringT<60> const& id, NContent const& content);
};

// One content, word-wrapped, in a vertically scrolling panel with a border of 10; the
// plain wheel scrolls it.
class NViewer : public NScroller
{
public:
    // Allocates. With fit the viewer takes a size in the proportions of half the screen
    // that shows it (measured with the window style's fonts).
    NViewer(NControl& parent, NStringT<60> const& id, NContent content, char fit);

    NStaticMultiLine* text = nullptr;
};

// An information or details window: a fitted viewer above Ok/Cancel or a Close button.
class NViewerWindow : public NWindow
{
public:
    // Allocates and makes the system window (raises what the window system raises). An
    // empty caption gives "Information".
    NViewerWindow(NControl& parent, NStringT<60> const& id, NContent const& content, NStringT<60> const& caption,
                  char okCancel, NContent const& okContent, NContent const& cancelContent);

    NViewer* viewer = nullptr;
};
