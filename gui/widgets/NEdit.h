#pragma once

// The text field: one editable string shown on one line or as wrapped or horizontally
// scrolled lines, with a caret, a selection, two child scroll bars, an optional button
// that opens an on-screen keyboard, a maximum length and a character filter. Every text
// entry of the system goes through it. GUI thread only; nothing here is locked.

#include <climits>
#include <cstdint>

#include "base/core/NListT.h"
#include "base/core/NRectT.h"
#include "base/core/NVector2DT.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/keywords/NStyleKeywords.h"
#include "base/strings/NCharFilter.h"
#include "base/strings/NString.h"
#include "graphics/NAlphaMask.h"
#include "gui/core/NControl.h"
#include "system/timers/NTimer.h"

class NButton;
class NCursor;
class NDrawer;
class NFont;
class NKeyboardControl;
class NMenu;
class NScrollBar;
class NXmlItem;
struct NSystemEventParams;

class NEdit : public NControl, public NTimer
{
public:
    // One display line: its first character and its length without a closing newline.
    struct NEditLine
    {
        int32_t start = 0;
        int32_t length = 0;
    };
    using LineList = NListT<NEditLine, NItemType::Value, 0, 0>;

    // Bits of editFlags.
    enum : int
    {
        kWrapLines = 0,
        kReadOnly = 1,
        kMultiLine = 2,
        kCenterText = 3,
    };
    // A paste is cut to this many characters before anything else.
    static constexpr int kMaxPasteLength = 65536;
    static constexpr int32_t kUnlimitedLength = INT32_MAX;
    // The selection end that means "no selection".
    static constexpr int32_t kNoSelection = -1;

    // Allocates. keyboardButton builds the "Key" button that opens the on-screen keyboard.
    NEdit(NControl& parent, NStringT<60> const& id, NStringT<60> const& text, char keyboardButton);
    ~NEdit() override;

    // ---- definitions and sizing ----
    // Allocates. The common attributes, then "wraplines", "readonly", "multiline",
    // "centertext", "maxlength", "text", "cursorpos", "showchar", "selectionstart",
    // "selectionend" and "filter", in that order.
    void LoadDefinition(NXmlItem& item) override;
    // The height of the minimal line count in the field's font; the width is not changed.
    void GetMinimalClientAreaSize(int& width, int& height) override;
    // 3 (both directions) for a multi-line field, 1 (horizontal) otherwise.
    int DetectResizability() override;
    // Lays out, then splits the lines.
    void InitializeControl() override;

    // The text area inside a client rectangle; the whole rectangle here.
    virtual NRectT<int> GetFieldRect(NRectT<int> clientArea);

    // ---- model ----
    // Nothing when equal (case-sensitive); otherwise the text is replaced, the caret
    // clamped, the lines split, the selection removed and the field repainted. No OnChange.
    void SetText(NStringT<60> const& newText);
    NStringT<60> GetText() const { return text; }
    void SetReadOnly(char readOnly);
    // A longer text is cut to the limit and repainted, without OnChange.
    void SetMaxLength(int length);
    // Clamped to 0..text length; repaints when the caret moved.
    void SetTextCursorPos(int index);
    // -1 as end removes the selection; repaints when either end changed.
    void SetSelection(int anchor, int end);
    // The inclusive range of the selected characters, each at most length - 1. Only
    // meaningful while the selection end is not -1.
    void GetSelection(int& first, int& last) const;
    bool HasSelection() const noexcept { return selectionEnd != kNoSelection; }
    // Not owned: the filter must outlive the field. Re-initialises on a change.
    void SetCharFilter(NCharFilter::Interface& filter);
    NCharFilter::Interface& GetCharFilter() const noexcept { return *charFilter; }
    // Copies text, font kind, caret, selection, limits, filter, masking, minimal lines,
    // the layout flags and the minimal client size into the target. Allocates.
    void CloneEditState(NEdit& target);
    // Rebuilds the display lines of a multi-line field from scratch, then the scroll
    // bars. Keeps the list's storage, so a repeated split of a text of the same line
    // count does not allocate.
    void ActualiseLineList();
    // The text; a single-line field with a masking character shows only that character.
    NStringT<60> GetDisplayedText() const;
    // The caret's display line; -1 without lines.
    int GetTextCursorLine() const;
    void ActualiseScrollBars();
    // Multi-line only: scrolls the least needed to show the caret.
    void EnsureTextCursorVisible();
    // Deletes the selected characters, caret to their first index; no OnChange.
    void DeleteSelection();
    // The selected characters to the clipboard as UTF-16 text; a failure is shown to the
    // user and changes nothing. Allocates.
    void CopySelection();
    // Replaces the selection by the clipboard's text as far as the limit and filter
    // allow; queues OnChange when something was inserted. A failure is shown to the
    // user and changes nothing. Allocates.
    void PasteSelection();
    // Inserts one character at the caret in place of the selection and queues OnChange.
    // The caller has checked read-only state, the limit and the filter.
    void InsertCharacter(NChar c);
    // The character index under a point relative to the control; the caret when the
    // text is centred. May be -1 (left of a field at its first character).
    int GetXYIndex(int x, int y);
    // The window style's font of the field's font kind in its control state.
    NFont& GetEditFont();
    // The font's line height; 0 without a face.
    int GetLineHeight();
    // Measurements of count characters of s from index from, without copying them: the
    // advances summed as NFont::GetTextWidth does, and the characters that fit a width as
    // NFont::GetTextLengthToFit (wordBreak) or GetTextLengthToFitNWA do. No allocation.
    static int GetRangeWidth(NFont& font, NStringT<60> const& s, int from, int count);
    static int GetRangeLengthToFit(NFont& font, NStringT<60> const& s, int from, int count, int width, bool wordBreak);

    bool HasEditFlag(int bit) const noexcept { return (editFlags >> bit & 1u) != 0; }
    void SetEditFlag(int bit, bool on) noexcept
    {
        editFlags = uint8_t(on ? editFlags | 1u << bit : editFlags & ~(1u << bit));
    }
    // The wrap flag; splits again and repaints when it changed on an initialised window.
    void SetWrapLines(char wrap);

    // ---- the on-screen keyboard ----
    // The keyboard button's OnClick: a keyboard window over the field, editing a copy of
    // it. Allocates.
    void OnShowKeyboard(NOnClickParams& params);
    // The keyboard window's OnClose: its state back into this field, then OnChange and
    // OnEnter queued.
    void OnShowKeyboardClose(NOnNotifyParams& params);
    // A new on-screen keyboard under the parent whose target is this field; the caller
    // places and owns it. Allocates.
    NKeyboardControl* CreateVirtualKeyboard(NControl& parent);

    // Input, painting and window state
    // The caret blink: inverts the caret and repaints the field at once.
    void OnTimer() override;
    void Paint(NDrawer& drawer) override;
    void GetHelpInfo(NXmlItem& item) override;
    bool HasHelpInfo() override { return true; }
    int Event(NSystemEventParams const& event) override;
    // The I-beam everywhere over the field.
    int GetCursor(NVector2DT<int> at, NCursor** cursor) override;
    // "text".
    bool SaveState(NXmlItem& item) override;
    // "text" without splitting or repainting, then OnStateRestored at once.
    void LoadState(NXmlItem& item) override;
    // Both scroll bars' OnChange.
    void OnScrollBarMove(NOnNotifyParams& params);
    // The context menu's OnClose.
    void OnEditMenu(NOnNotifyParams& params);
    // Sets the caret to the target and grows (flag 64, Shift) or removes the selection.
    void PlaceTextCursor(int target, int eventFlags);
    // Selects the word around a point relative to the control.
    void SelectWordAt(int x, int y);
    // (Re)starts the blink timer (0.2 s) and shows the caret; removes it again.
    void StartCaretTimer();
    void StopCaretTimer();
    // The context menu at a point relative to the control.
    void ShowContextMenu(NVector2DT<int> position);
    int ProcessKeyDown(NSystemEventParams const& event);
    int ProcessKeyUp(NSystemEventParams const& event);
    // After a deletion key: selection removed, lines split, caret shown, OnChange queued.
    void FinishDeletion(bool hadSelection);
    void PaintMultiLine(NDrawer& drawer, NRectT<int> const& area, NStringT<60> const& shown, int first, int last);
    void PaintSingleLine(NDrawer& drawer, NRectT<int> const& area, NStringT<60> const& shown, int first, int last);
    // count characters of source from index from, in the scratch string's kept storage;
    // the scratch is returned. No allocation once the scratch has grown to the size.
    static NStringT<60> const& CopyForPaint(NStringT<60>& scratch, NStringT<60> const& source, int from, int count);
    // GetDisplayedText in the mask scratch's kept storage: the text itself when unmasked.
    NStringT<60> const& DisplayedTextForPaint();
    // Storage the painting reuses from repaint to repaint.
    NStringT<60> paintScratch;
    NStringT<60> maskScratch;
    // End of the block of input, painting and window state

    // ---- fields ----
    LineList lines;
    int32_t textCursorPos = 0;
    // Multi-line without wrap: pixel offset of the text's left edge; single line: the
    // first visible character.
    int32_t horizontalScroll = 0;
    int32_t firstVisibleLine = 0;
    int32_t visibleLineCount = 1;
    int32_t widestLine = 0;
    int32_t caretShown = 0;
    NStringT<60> text;
    int32_t selectionAnchor = 0;
    int32_t selectionEnd = kNoSelection;
    NScrollBar* vScrollBar = nullptr;
    NScrollBar* hScrollBar = nullptr;
    int32_t maxLength = kUnlimitedLength;
    NCharFilter::Interface* charFilter = &NCharFilter::All;
    NChar maskCharacter = 0;
    int32_t minimalLineCount = 1;
    NAlphaMask keyboardIcon;
    NButton* keyboardButton = nullptr;
    // Enter in a single-line field, and the keyboard window's closing.
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnEnter;
    NStdColor::Enum textColor = NStdColor::kText;
    uint8_t editFlags = 1u << kWrapLines;
    NMenu* contextMenu = nullptr;
    NControl* keyboardControl = nullptr;
    NEdit* keyboardEdit = nullptr;

private:
    // Re-lays out after a change of the filter, as the "filter" attribute does.
    void ReInitializeForFilter();
    // The bars' thickness across their axis: their arrows' size in the window's style.
    void GiveScrollBarsThickness();
    // Removes the characters first..last - 1 with no repaint or notification.
    void RemoveCharacters(int first, int count);
    // Queues OnChange with the field as sender.
    void QueueOnChange();
};

// The multi-line form: five lines high at least, growing with its window vertically.
class NEditMultiLine : public NEdit
{
public:
    // Allocates.
    NEditMultiLine(NControl& parent, NStringT<60> const& id, NStringT<60> const& text, char keyboardButton = 0);
};
