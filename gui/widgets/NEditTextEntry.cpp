// The modal entry functions: each builds its window as a local object (the non-blocking
// NShowEditText excepted), runs it and reads the editors after it ended.

#include "gui/core/NNormalCursor.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NEditTextDialog.h"
#include "gui/widgets/NScroller.h"

// The window is created with new and handed to the caller, because it has to outlive this call:
// the function returns the pointer as soon as ShowModal returns, without reading the text.
NEditTextDialog* NShowEditText(NControl& parent, NStringT<60> const& caption, NStringT<60> text, NStringHandler handler,
                               char withCancel, NCharFilter::Interface& filter, char masked)
{
    auto* const window = new NEditTextDialog(parent, NStringT<60>("EditDialog"), caption, text, withCancel, filter,
                                             masked, NEditTextDialog::kSingleLine, 0);
    // A handler with either half null is not registered. Registration comes before ShowModal, so
    // the handler is in place by the time the user can answer.
    if (handler.target != nullptr && handler.method != nullptr)
        window->OnTextEntered.AddHandler(handler);
    window->ShowModal();
    return window;
}

namespace
{
// Writes text only when the run ended with kOk. Any other modal result leaves the caller's string
// as it was, so callers can pass their live value directly.
bool RunAndRead(NEditTextDialog& window, NStringT<60>& text)
{
    NNormalCursor const normalCursor;
    if (window.DoModal() != NModalValue::kOk)
        return false;
    // The editor is read while the window object still exists; the caller destroys it only after
    // this function has returned.
    text = window.GetText();
    return true;
}
} // namespace

bool NShowEditText(NControl& parent, NStringT<60> const& caption, NStringT<60>& text, char withCancel,
                   NCharFilter::Interface& filter, char masked)
{
    NEditTextDialog window(parent, NStringT<60>("EditDialog"), caption, text, withCancel, filter, masked,
                           NEditTextDialog::kSingleLine, 0);
    return RunAndRead(window, text);
}

bool NShowEditTextMultiLine(NControl& parent, NStringT<60> const& caption, NStringT<60>& text, char withCancel,
                            NCharFilter::Interface& filter, char masked)
{
    NEditTextDialog window(parent, NStringT<60>("EditDialogMultiLine"), caption, text, withCancel, filter, masked,
                           NEditTextDialog::kMultiLine, 0);
    return RunAndRead(window, text);
}

void NShowEditTextMultiLineReadOnly(NControl& parent, NStringT<60> const& caption, NStringT<60> text)
{
    NEditTextDialog window(parent, NStringT<60>("EditDialogMultiLine"), caption, text, 0, NCharFilter::All, 0,
                           NEditTextDialog::kMultiLine, 1);
    // The result is dropped on purpose: text is a by-value parameter here, so even a kOk run
    // writes only to this function's own copy.
    RunAndRead(window, text);
}

bool NShowEditTextAndInfo(NControl& parent, NStringT<60> const& caption, NStringT<60>& text, NStringT<60> infoCaption,
                          NStringT<60>& info, char withCancel, NCharFilter::Interface& filter, char masked)
{
    NEditTextDialog window(parent, NStringT<60>("EditDialogWithInfo"), caption, text, withCancel, filter, masked,
                           NEditTextDialog::kWithInfo, 0);
    window.infoEditor->SetCaption(infoCaption, NCaptionType::kSmall);
    window.infoEditor->SetText(info);
    NStringT<60> edited = text;
    // A cancelled run leaves before either output is touched, so text and info change together or
    // not at all.
    if (!RunAndRead(window, edited))
        return false;
    text = edited;
    info = window.infoEditor->GetText();
    return true;
}

bool NShowDetails(NControl& parent, NContent const& content, NStringT<60> const& caption, char okCancel,
                  NContent const& okContent, NContent const& cancelContent)
{
    NNormalCursor const normalCursor;
    NViewerWindow window(parent, NStringT<60>("help"), content, caption, okCancel, okContent, cancelContent);
    // The size and the state flag are set before DoModal, which does not return until the window
    // has ended.
    window.minimalClientSize = NVector2DT<int>(500, 250);
    window.SetB(NControl::kAutoSaveState, false);
    return window.DoModal() == NModalValue::kOk;
}
