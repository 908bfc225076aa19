/*
 * Shows the information, error and yes/no boxes and hooks them into the control tree. Each call
 * checks for a window system, builds a window on the stack for its kind and passes it to Run,
 * which blocks until the box ends. The kind alone decides caption, button count, button texts and
 * modal values; only the question's result is read.
 */
#include "gui/menus/NMessageWindows.h"

#include "base/keywords/NControlKeywords.h"
#include "gui/basics/NButton.h"
#include "gui/core/NControl.h"
#include "gui/core/NControlHooks.h"
#include "gui/core/NNormalCursor.h"
#include "gui/core/NWindowManager.h"
#include "gui/menus/NWaitCursor.h"

namespace
{
NContent Text(char const* text)
{
    return NContent(text, NSet<char>(char(24)));
}

// kInfo leaves the switch for the shared return, so a value outside the enum gets the notice
// symbol too.
NStdBitmap::Enum SymbolOf(NMessageWindow::Kind kind)
{
    switch (kind)
    {
    case NMessageWindow::kError: return NStdBitmap::kExclamation;
    case NMessageWindow::kQuestion: return NStdBitmap::kQuestion;
    case NMessageWindow::kInfo: break;
    }
    return NStdBitmap::kNotice;
}

// Main thread; blocks. The forced cursor is lifted while the box is open and put back
// before the window goes (the guard dies first).
NModalValue::Enum Run(NMessageWindow& window)
{
    NNormalCursor const normalCursor;
    return window.DoModal();
}
} // namespace

// The base is built before the members, so its arguments use the parameter kind_ and the static
// CaptionFor, not the field kind. A question gets two buttons, with index 1 (No) as default unless
// yesIsDefault is set; the other kinds get one button, index 0.
NMessageWindow::NMessageWindow(NControl& parent_, NContent const& message, NStringT<60> const& caption, Kind kind_,
                               bool yesIsDefault)
    : NMessageDialogWindow(parent_, CaptionFor(kind_, caption), message,
                           NContent(SymbolOf(kind_), NSet<unsigned char>()), kind_ == kQuestion ? 2 : 1,
                           kind_ == kQuestion && !yesIsDefault ? 1 : 0),
      kind(kind_),
      content(message)
{
    // The indices match the count given to the base, so GetButton does not return null here. Error
    // and information keep the modal value kOk from the base constructor, as nobody tells their
    // endings apart.
    switch (kind)
    {
    case kError: GetButton(0)->SetContent(NContent("Close", NStdIcon::kClose, NSide::kRight)); break;
    case kInfo: GetButton(0)->SetContent(Text("Close")); break;
    case kQuestion:
        GetButton(0)->SetContent(Text("Yes"));
        GetButton(0)->modalValue = NModalValue::kYes;
        GetButton(1)->SetContent(Text("No"));
        GetButton(1)->modalValue = NModalValue::kNo;
        // A question is answered with a button, never dismissed.
        SetA(kCloseOnEscape, false);
        break;
    }
}

NMessageWindow::~NMessageWindow() = default;

NStringT<60> NMessageWindow::CaptionFor(Kind kind, NStringT<60> const& caption)
{
    if (!caption.IsEmpty())
        return caption;
    switch (kind)
    {
    case kError: return NStringT<60>("Error");
    case kQuestion: return NStringT<60>("Question");
    case kInfo: break;
    }
    return NStringT<60>("Information");
}

void NShowInfo(NControl& control, NContent const& content, NStringT<60> const& caption)
{
    // Tested before the window is constructed, since building it already needs the window system.
    if (NWindowManager::System() == nullptr)
        return;
    NMessageWindow window(control, content, caption, NMessageWindow::kInfo);
    Run(window);
}

bool NShowYesNo(NControl& control, NContent const& content, char yesIsDefault, NStringT<60> const& caption)
{
    // A question nobody was shown is not answered yes.
    if (NWindowManager::System() == nullptr)
        return false;
    NMessageWindow window(control, content, caption, NMessageWindow::kQuestion, yesIsDefault != 0);
    // Any result other than kYes, not just kNo, counts as a refusal.
    return Run(window) == NModalValue::kYes;
}

void NShowError(NControl& control, NContent const& content, NStringT<60> const& caption)
{
    if (NWindowManager::System() == nullptr)
        return;
    NMessageWindow window(control, content, caption, NMessageWindow::kError);
    Run(window);
}

void NRegisterMessageWindows()
{
    // Passing 0 makes No the default button, and the empty caption becomes "Question".
    NControlHooks::askYesNo = [](NControl& control, NStringT<60> const& question) {
        return NShowYesNo(control, NContent(question, NSet<char>()), 0, NStringT<60>());
    };
    // The structure dump's error window and wait cursor.
    NControlHooks::showError = &NShowError;
    NControlHooks::setWaitCursor = [](bool wait) { wait ? NWaitCursor::SetWait() : NWaitCursor::SetNormal(); };
}
