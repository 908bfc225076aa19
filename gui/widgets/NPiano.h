#pragma once

// The on-screen piano keyboard: a row of keys (key k is note number k, key 0 a C) with
// one selected key or a set of marked keys, picked with the left button; it scrolls with
// arrows or a zoom bar, or squeezes the keys into its width. GUI thread only.

#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NListT.h"
#include "base/core/NRectT.h"
#include "base/core/NTypeStorage.h"
#include "base/core/NVector2DT.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/keywords/NControlKeywords.h"
#include "base/keywords/NStyleKeywords.h"
#include "base/strings/NString.h"
#include "gui/core/NControl.h"

class NDrawer;
class NRepeaterButton;
class NXmlItem;
class NZoomer;

struct NPianoScrollMode
{
    enum Enum : int32_t
    {
        // The keys are stretched or squeezed to the client width.
        kFit = 0,
        // Repeating arrows on both sides.
        kArrows = 1,
        // A zoom bar below the keys; Command + wheel zooms.
        kZoomer = 2,
        // The same with the bar's zoom buttons.
        kZoomerWithButtons = 3,
    };
};

class NPiano : public NControl
{
public:
    // Bits of flags.
    enum : int
    {
        kOwnsMarks = 0,
        kOwnsHighlights = 1,
        kFitMode = 2,
        kShowLabels = 3,
        kEnsureSelectedVisible = 4,
        kZoomerMode = 5,
    };
    // An octave's width in standard units at zoom 1.
    static constexpr int kOctaveWidth = 112;
    static constexpr int kDefaultKeyCount = 128;
    static constexpr int kMaximalZoom = 16;
    // The tag of the arrows that carries their scroll step.
    static constexpr int32_t kArrowStepTag = 0x50494253;

    // Allocates. The children of the mode; tab stop, no background.
    NPiano(NControl& parent, NStringT<60> const& id, NPianoScrollMode::Enum mode);
    NPiano(NPiano const&) = delete;
    NPiano& operator=(NPiano const&) = delete;
    // Frees the arrays the flags say the piano owns; never the octave names.
    ~NPiano() override;

    // Binds to an outside integer, writes a value, or (empty) returns to the own value;
    // repaints and, with ensureVisible, scrolls the key into view when that changed
    // something. No event.
    void SetSelected(NTypeStorage<int, int> const& selection, char ensureVisible);
    // Scrolls so that the key's left edge is visible; nothing in fit mode.
    void EnsureVisible(int key);
    // First visible column in unzoomed pixels, limited to the keys; repaints.
    void SetScrollBarPosition(int position);
    // Toggles the mark or selects the key at the point (piano coordinates); queues
    // OnChange when that changed something, and OnKeyClick always.
    void ProcessClick(NVector2DT<int> point);
    // The key whose last painted rectangles hold the point; -1 for none. No allocation.
    int HitTest(NVector2DT<int> point) const;
    // The position used for painting: 0 in fit mode, else the zoomer's view start
    // (rounded, and stored) or the stored position.
    int GetCurrentPosition();
    // key count x CX(112) / 12 pixels.
    int GetTotalWidth();
    int GetClientWidth() const noexcept { return clientRect.right - clientRect.left + 1; }

    // The colour key k is painted in, hover included, before the painting alpha.
    NColor GetKeyColor(NDrawer& drawer, int key);
    // Scales the channels so the largest moves by d (limited to 0..255); alpha kept.
    static NColor Brighten(NColor c, int d);
    static NColor Darken(NColor c, int d);

    // Handlers of the arrows and of the zoomer's zoom requests.
    void OnButtonClick(NOnClickParams& params);
    void OnZoomIn(NOnNotifyParams& params);
    void OnZoomOut(NOnNotifyParams& params);

    // ---- virtual operations ----
    void GetMinimalClientAreaSize(int& width, int& height) override;
    // Grows horizontally only.
    int DetectResizability() override { return 1; }
    void InitializeControl() override;
    // No allocation after the first paint at a key count.
    void Paint(NDrawer& drawer) override;
    void Actualise() override { Invalidate(); }
    void GetHelpInfo(NXmlItem& item) override;
    bool HasHelpInfo() override { return true; }
    int Event(NSystemEventParams const& event) override;

    bool HasFlag(int bit) const noexcept { return (flags >> bit & 1u) != 0; }
    void SetFlag(int bit, bool on) noexcept { flags = uint8_t(on ? flags | 1u << bit : flags & ~(1u << bit)); }

    // ---- fields ----
    int32_t hoverKey = -1;
    NZoomer* zoomer = nullptr;
    NRepeaterButton* leftButton = nullptr;
    NRepeaterButton* rightButton = nullptr;
    NTypeStorage<int, int> scrollPosition{0};
    NTypeStorage<int, int> selectedKey{0};
    NTypeStorage<int, int> zoom{1};
    // Per key, rebuilt by every paint and used by the hit test: the upper two thirds, and
    // the wide lower third of a white key ((0, 0, -1, -1) for a black key).
    NListT<NRectT<int>, NItemType::Value, 1, 0> upperRects;
    NListT<NRectT<int>, NItemType::Value, 1, 0> lowerRects;
    // One byte per key; non-zero marks (toggled by clicks) or highlights it.
    uint8_t* marks = nullptr;
    uint8_t* highlights = nullptr;
    // One label per octave; not owned.
    char const** octaveNames = nullptr;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnKeyClick;
    // A colour whose alpha is 0 means the drawer's standard colour.
    NStdColor::Enum markStdColor = NStdColor::kRed;
    NColor markColor{0, 0, 0, 0};
    NStdColor::Enum highlightStdColor = NStdColor::kBlue;
    NColor highlightColor{0, 0, 0, 0};
    NStdColor::Enum bothStdColor = NStdColor::kGreen;
    NColor bothColor{0, 0, 0, 0};
    uint8_t flags = 0;
    int32_t firstOctave = -1;
    int32_t keyCount = kDefaultKeyCount;
    // Standard units; above 0 the keys take only the bottom of the client area.
    int32_t keyAreaHeight = 0;

private:
    int ConvertX(int value) const;
    int ConvertY(int value) const;
    // Zoomer: range 0 .. total width, view of client width / zoom at its current start.
    void UpdateZoomer();
};
