// The edit field's context menu, help and window state.
// GUI thread only; everything here allocates.

#include <algorithm>

#include "base/core/NException.h"
#include "base/core/NSet.h"
#include "base/events/NEventProcessor.h"
#include "base/keywords/NControlKeywords.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NClipboard.h"
#include "gui/menus/NMenu.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/widgets/NEdit.h"
#include "params/values/NContent.h"

namespace
{
NStringAndHashT<24> const kText("text");

enum MenuCommand : int
{
    kCopy = 0,
    kPaste = 1,
    kCut = 2,
    kClear = 3,
    kSelectAll = 4,
};
} // namespace

// ---- context menu ----

void NEdit::ShowContextMenu(NVector2DT<int>)
{
    delete contextMenu;
    contextMenu = nullptr;
    contextMenu = new NMenu(*this, NStringT<60>());
    bool const readOnly = HasEditFlag(kReadOnly);
    auto const add = [this](char const* caption, NStdIcon::Enum icon, int command, bool enabled) {
        auto* const item = new NMenuItem(NStringT<60>(caption), NStringT<60>(), icon, command);
        item->SetEnabled(enabled ? 1 : 0);
        contextMenu->GetList().Add(item);
    };
    add("Copy", NStdIcon::kClipboardcopy, kCopy, HasSelection());
    if (!readOnly)
    {
        add("Paste", NStdIcon::kClipboardpaste, kPaste, true);
        add("Cut", NStdIcon::kDelete, kCut, HasSelection());
        add("Clear", NStdIcon::kEraser, kClear, !text.IsEmpty());
    }
    add("Select all", NStdIcon::kSelector, kSelectAll, true);
    contextMenu->OnClose.Add(this, &NEdit::OnEditMenu);
    contextMenu->ShowModal();
}

void NEdit::OnEditMenu(NOnNotifyParams&)
{
    if (contextMenu == nullptr || contextMenu->resultID == -1)
        return;
    switch (contextMenu->resultID)
    {
    case kCopy: CopySelection(); break;
    case kPaste: PasteSelection(); break;
    case kCut:
        if (HasSelection())
        {
            int first = 0;
            int last = -1;
            GetSelection(first, last);
            first = std::max(first, 0);
            if (last >= first)
            {
                // The characters go only once the clipboard holds them: a failed copy
                // leaves the text as it was.
                try
                {
                    NClipboard::Set(text.GetSubString(first, last - first + 1));
                }
                catch (NException const& e)
                {
                    NShowError(*this, NContent(e.message, NSet<char>()), NStringT<60>());
                    break;
                }
                text.Delete(first, last - first + 1);
            }
            SetTextCursorPos(first);
            ActualiseLineList();
        }
        selectionEnd = kNoSelection;
        selectionAnchor = textCursorPos;
        Invalidate();
        QueueOnChange();
        break;
    case kClear:
        SetText(NStringT<60>());
        Invalidate();
        QueueOnChange();
        break;
    case kSelectAll:
        // The caret stays where it is, unlike Command+A.
        selectionAnchor = 0;
        selectionEnd = kUnlimitedLength;
        Invalidate();
        break;
    default: break;
    }
}

// ---- help ----

void NEdit::GetHelpInfo(NXmlItem& item)
{
    NControl::GetHelpInfo(item);
    item.SetAttribute(HelpInfoControlName, NStringT<60>("Edit"));
    item.SetAttribute(HelpInfoControlAttribute,
                      NStringT<60>("Edit control provides a standard way to specify any kind of text or numeric "
                                   "string. It can have a limited length or a limited set of allowed characters."));
    AddHelpInfoLine(item, "<control>Shift+arrows/Home/End</control> modifies selection.");
    AddHelpInfoLine(item, "<control>Ctrl+C</control> copies the selected text to the system clipboard.");
    AddHelpInfoLine(item, "<control>Ctrl+V</control> pastes text from the system clipboard replacing the selected "
                          "text or inserting it at the current cursor position.");
    AddHelpInfoLine(item, "<control>Ctrl+A</control> selects the whole text.");
    AddHelpInfoLine(item, "<control>Ctrl+Tab</control> inserts a tabulation character. This combination is provided "
                          "because the Tab key alone moves the keyboard focus to the next control.");
}

// ---- window state ----

bool NEdit::SaveState(NXmlItem& item)
{
    NControl::SaveState(item);
    item.SetAttribute(kText, NVariant(text));
    return true;
}

void NEdit::LoadState(NXmlItem& item)
{
    NControl::LoadState(item);
    if (item.HasAttribute(kText))
        text = NStringT<60>(item.GetAttribute());
    // A state file is untrusted: its text keeps to the field's limit, and the caret and
    // selection stay inside it, so no later edit reaches past the end.
    if (text.GetLength() > maxLength)
        text.Delete(maxLength, text.GetLength() - maxLength);
    textCursorPos = std::min(std::max(textCursorPos, 0), text.GetLength());
    if (HasSelection() || selectionAnchor > text.GetLength())
    {
        selectionEnd = kNoSelection;
        selectionAnchor = textCursorPos;
    }
    // The lines are split again by the next initialisation or edit; until then the old ones
    // are held inside the new text, so a click, a line key or a paint never reads past it.
    int const length = text.GetLength();
    for (int i = 0, n = lines.GetCount(); i < n; ++i)
    {
        NEditLine& line = lines[i];
        line.start = std::min(std::max(line.start, 0), length);
        line.length = std::min(std::max(line.length, 0), length - line.start);
    }
    OnStateRestored.ExecuteImmediately(NOnNotifyParams(this, 0));
}
