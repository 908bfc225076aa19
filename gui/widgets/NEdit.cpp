// The text field's construction, definition attributes, sizing and setters.

#include "gui/widgets/NEdit.h"

#include <algorithm>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NFont.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NScrollBar.h"
#include "gui/core/NLayout.h"
#include "gui/menus/NMenu.h"
#include "gui/widgets/NEditKeyboardIcon.h"

namespace
{
using Key = NStringAndHashT<24>;

Key const kWrapLinesKey("wraplines");
Key const kReadOnlyKey("readonly");
Key const kMultiLineKey("multiline");
Key const kCenterTextKey("centertext");
Key const kMaxLengthKey("maxlength");
Key const kTextKey("text");
Key const kCursorPosKey("cursorpos");
Key const kShowCharKey("showchar");
Key const kSelectionStartKey("selectionstart");
Key const kSelectionEndKey("selectionend");
Key const kFilterKey("filter");

} // namespace

NEdit::NEdit(NControl& parent_, NStringT<60> const& id_, NStringT<60> const& text_, char keyboardButton_)
    : NControl(parent_, id_), text(text_)
{
    controlType = NControlType::kEdit;

    vScrollBar = new NScrollBar(*this, NStringT<60>("VScrollBar"), NOrientation::Vertical, 0, 100, 0, 10);
    vScrollBar->SetA(kTabStop, false);
    vScrollBar->SetA(kUseParentHelp, true);
    vScrollBar->SetBarFlag(NScrollBar::kHideWhenUnneeded, false);
    vScrollBar->layoutRatio = NVector2DT<int>(0, 100);
    vScrollBar->SetVisible(0);
    (new NLayoutRight(*this))->Add(*vScrollBar);
    vScrollBar->OnChange.Add(this, &NEdit::OnScrollBarMove);

    hScrollBar = new NScrollBar(*this, NStringT<60>("HScrollBar"), NOrientation::Horizontal, 0, 100, 0, 10);
    hScrollBar->SetA(kTabStop, false);
    hScrollBar->SetA(kUseParentHelp, true);
    hScrollBar->SetBarFlag(NScrollBar::kHideWhenUnneeded, false);
    hScrollBar->layoutRatio.x = 100;
    hScrollBar->SetVisible(0);
    (new NLayoutBottom(*this))->Add(*hScrollBar);
    hScrollBar->OnChange.Add(this, &NEdit::OnScrollBarMove);

    layoutRatio.y = 0;

    if (keyboardButton_ != 0)
    {
        keyboardIcon.Load(NEditKeyboardIcon, NEditKeyboardIconSize, 1);
        keyboardButton =
            new NButton(*this, NStringT<60>("Key"), NContent(keyboardIcon, NStdColor::kShape, NSet<unsigned char>()),
                        NButton::ClickHandler());
        keyboardButton->controlType = NControlType::kNobackground;
        keyboardButton->SetA(kTabStop, false);
        keyboardButton->OnClick.Add(this, &NEdit::OnShowKeyboard);
        (new NLayoutRight(*this))->Add(*keyboardButton);
    }
}

NEdit::~NEdit()
{
    NTimer::Stop();
    delete keyboardControl;
    keyboardControl = nullptr;
    keyboardEdit = nullptr;
    delete contextMenu;
    contextMenu = nullptr;
}

NEditMultiLine::NEditMultiLine(NControl& parent_, NStringT<60> const& id_, NStringT<60> const& text_,
                               char keyboardButton_)
    : NEdit(parent_, id_, text_, keyboardButton_)
{
    SetEditFlag(kMultiLine, true);
    layoutRatio.y = 100;
    minimalLineCount = 5;
}

void NEdit::LoadDefinition(NXmlItem& item)
{
    NControl::LoadDefinition(item);
    if (item.HasAttribute(kWrapLinesKey))
        SetWrapLines(char(item.GetAttribute().GetInt8() & 1));
    if (item.HasAttribute(kReadOnlyKey))
        SetReadOnly(char(item.GetAttribute().GetInt8() & 1));
    if (item.HasAttribute(kMultiLineKey))
        SetEditFlag(kMultiLine, (item.GetAttribute().GetInt8() & 1) != 0);
    if (item.HasAttribute(kCenterTextKey))
        SetEditFlag(kCenterText, (item.GetAttribute().GetInt8() & 1) != 0);
    if (item.HasAttribute(kMaxLengthKey))
        SetMaxLength(item.GetAttribute().GetInt32());
    if (item.HasAttribute(kTextKey))
        SetText(item.GetAttribute().GetString());
    if (item.HasAttribute(kCursorPosKey))
        SetTextCursorPos(item.GetAttribute().GetInt32());
    if (item.HasAttribute(kShowCharKey))
    {
        NStringT<60> const shown = item.GetAttribute().GetString();
        if (!shown.IsEmpty())
            maskCharacter = shown[0];
    }
    int anchor = selectionAnchor, end = selectionEnd;
    if (item.HasAttribute(kSelectionStartKey))
        anchor = item.GetAttribute().GetInt32();
    if (item.HasAttribute(kSelectionEndKey))
        end = item.GetAttribute().GetInt32();
    if (anchor != selectionAnchor || end != selectionEnd)
        SetSelection(anchor, end);
    if (item.HasAttribute(kFilterKey))
    {
        NStringT<60> const word = item.GetAttribute().GetString();
        NCharFilter::Interface* filter = &NCharFilter::All;
        if (NStringT<60>::CompareStrings(word, 0, NStringT<60>("int"), 0, 0x7FFFFFFF) == 0)
            filter = &NCharFilter::Integer;
        else if (NStringT<60>::CompareStrings(word, 0, NStringT<60>("float"), 0, 0x7FFFFFFF) == 0)
            filter = &NCharFilter::Float;
        SetCharFilter(*filter);
    }
}

void NEdit::GetMinimalClientAreaSize(int& /*width*/, int& height)
{
    height = minimalLineCount * GetLineHeight();
}

int NEdit::DetectResizability()
{
    return HasEditFlag(kMultiLine) ? 3 : 1;
}

void NEdit::GiveScrollBarsThickness()
{
    // A scroll bar measures nothing of its own: across its axis it is as thick as its
    // arrows, or the side layouts would give it no room.
    for (NScrollBar* bar : {vScrollBar, hScrollBar})
    {
        int const thickness = bar->GetStyleArrowSize();
        int& across = bar->IsHorizontal() ? bar->minimalSize.y : bar->minimalSize.x;
        int& acrossClient = bar->IsHorizontal() ? bar->minimalClientSize.y : bar->minimalClientSize.x;
        int& acrossShown = bar->IsHorizontal() ? bar->size.y : bar->size.x;
        across = std::max(across, thickness);
        acrossClient = std::max(acrossClient, thickness);
        acrossShown = std::max(acrossShown, thickness);
    }
}

void NEdit::InitializeControl()
{
    GiveScrollBarsThickness();
    NControl::InitializeControl();
    bool const verticalShown = vScrollBar->HasA(kVisible);
    bool const horizontalShown = hScrollBar->HasA(kVisible);
    ActualiseLineList();
    // A bar the split showed or hid takes or gives back room the layout has already
    // shared out: lay out again and split with the text area that is left.
    if (vScrollBar->HasA(kVisible) != verticalShown || hScrollBar->HasA(kVisible) != horizontalShown)
    {
        NControl::InitializeControl();
        ActualiseLineList();
    }
}

NRectT<int> NEdit::GetFieldRect(NRectT<int> clientArea)
{
    return clientArea;
}

NFont& NEdit::GetEditFont()
{
    return GetFontObject();
}

int NEdit::GetLineHeight()
{
    NFont& f = GetEditFont();
    return f.processor != nullptr ? f.processor->lineHeight : 0;
}

void NEdit::SetText(NStringT<60> const& newText)
{
    if (text.IsSameUnits(newText))
        return;
    text = newText;
    SetTextCursorPos(textCursorPos);
    ActualiseLineList();
    if (HasSelection())
        Invalidate();
    selectionEnd = kNoSelection;
    selectionAnchor = textCursorPos;
    Invalidate();
}

void NEdit::SetReadOnly(char readOnly)
{
    SetEditFlag(kReadOnly, readOnly != 0);
    if (keyboardButton != nullptr)
        keyboardButton->SetVisible(readOnly != 0 ? 0 : 1);
}

void NEdit::SetWrapLines(char wrap)
{
    if (HasEditFlag(kWrapLines) == (wrap != 0))
        return;
    SetEditFlag(kWrapLines, wrap != 0);
    if (topLevel != nullptr && topLevel->HasA(kFirstInitialized))
    {
        ActualiseLineList();
        Invalidate();
    }
}

void NEdit::SetMaxLength(int length)
{
    if (length == maxLength)
        return;
    maxLength = length;
    if (text.GetLength() > std::max(length, 0))
    {
        text.Delete(std::max(length, 0), text.GetLength());
        SetTextCursorPos(textCursorPos);
        if (selectionAnchor > text.GetLength())
            selectionAnchor = text.GetLength();
        ActualiseLineList();
        Invalidate();
    }
}

void NEdit::SetTextCursorPos(int index)
{
    int const clamped = std::clamp(index, 0, text.GetLength());
    if (clamped == textCursorPos)
        return;
    textCursorPos = clamped;
    Invalidate();
}

void NEdit::SetSelection(int anchor, int end)
{
    if (anchor == selectionAnchor && end == selectionEnd)
        return;
    selectionAnchor = anchor;
    selectionEnd = end;
    Invalidate();
}

void NEdit::GetSelection(int& first, int& last) const
{
    int const lastIndex = text.GetLength() - 1;
    first = std::min({selectionAnchor, selectionEnd, lastIndex});
    // Wide: ends read from a definition may sit at the bottom of the int range.
    int64_t const end = std::min<int64_t>(int64_t(std::max(selectionAnchor, selectionEnd)) - 1, lastIndex);
    last = int(std::max<int64_t>(end, INT32_MIN));
}

void NEdit::SetCharFilter(NCharFilter::Interface& filter)
{
    if (&filter == charFilter)
        return;
    charFilter = &filter;
    ReInitializeForFilter();
}

void NEdit::ReInitializeForFilter()
{
    if (topLevel != nullptr && topLevel->HasA(kFirstInitialized))
        Initialize();
}

void NEdit::CloneEditState(NEdit& target)
{
    target.SetText(text);
    target.font = font;
    target.textCursorPos = std::clamp(textCursorPos, 0, target.text.GetLength());
    target.selectionAnchor = selectionAnchor;
    target.selectionEnd = selectionEnd;
    target.maxLength = maxLength;
    target.charFilter = charFilter;
    target.maskCharacter = maskCharacter;
    target.minimalLineCount = minimalLineCount;
    target.SetEditFlag(kMultiLine, HasEditFlag(kMultiLine));
    target.SetEditFlag(kCenterText, HasEditFlag(kCenterText));
    target.SetWrapLines(HasEditFlag(kWrapLines) ? 1 : 0);
    target.minimalClientSize = minimalClientSize;
    target.Invalidate();
}

void NEdit::QueueOnChange()
{
    OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
}
