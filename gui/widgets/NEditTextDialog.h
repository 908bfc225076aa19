#pragma once

// The text-entry window: an edit field (single-line, multi-line, or one of each for a
// text and its information), an on-screen keyboard for editable fields, an empty
// extension panel that value types fill with their helpers, and Ok/Cancel; and the
// modal entry functions built on it. Main thread.

#include <cstdint>

#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/strings/NCharFilter.h"
#include "base/strings/NString.h"
#include "gui/core/NWindowMenu.h"
#include "params/values/NContent.h"

class NButton;
class NContainer;
class NEdit;
class NKeyboardControl;
class NLayout;

// The text a string event carries; the sender is the window, which keeps the text for
// as long as the event runs (records are plain bytes, so the text is not copied).
struct NOnStringParams : NOnNotifyParams
{
    NOnStringParams() noexcept = default;
    NOnStringParams(void* sender_, NStringT<60> const* text_) noexcept : NOnNotifyParams(sender_, 0), text(text_) {}
    NStringT<60> GetText() const { return text != nullptr ? *text : NStringT<60>(); }

    NStringT<60> const* text = nullptr;
};

class NEditTextDialog : public NWindow
{
public:
    // Layout kinds.
    enum Kind : int
    {
        kSingleLine = 0,
        kMultiLine = 1,
        kWithInfo = 2,
    };

    // Main thread; allocates; raises what the window system raises. A window under the
    // window manager's root, owned by the parent's window and placed over the parent
    // when that is no window itself. An empty caption removes the caption bar. The
    // editor starts with the text, all of it selected (or read-only); masked shows "#"
    // for every character of a single-line editor. The filter is not owned.
    NEditTextDialog(NControl& parent, NStringT<60> const& id, NStringT<60> const& caption, NStringT<60> const& text,
                    char withCancel, NCharFilter::Interface& filter, char masked, int kind, char readOnly);
    ~NEditTextDialog() override;

    // Queues OnClose; on "ok" runs OnTextEntered at once with the editor's text.
    void ExecuteOnClose() override;
    // Both run the window as the control tree does; a registered test answer stands in
    // for the user instead.
    void ShowModal() override;
    NModalValue::Enum DoModal() override;

    NStringT<60> GetText() const;
    // The parent a value type's helper panel is made under: the extension panel.
    NControl& GetExtensionArea() noexcept;
    // Lays a helper panel made under GetExtensionArea out in the extension panel's
    // column, below the ones added before. Allocates.
    void AddToExtensionPanel(NControl& panel);
    NStringT<60> GetPrompt() const { return GetCaptionText(); }

    // What stands in for the user in tests: given the window, it may change the text and
    // returns how the window ended. Null: the window runs.
    using Answer = NModalValue::Enum (*)(NEditTextDialog& dialog, NStringT<60>& text);
    static inline Answer answer = nullptr;

    // Run at once with the entered text when the window closes with "ok".
    NEvent<NOnStringParams, NHandlerNoAdditionals> OnTextEntered;

    NButton* okButton = nullptr;
    // Null without a Cancel button.
    NButton* cancelButton = nullptr;
    // Empty; value types add their helpers here.
    NContainer* extensionPanel = nullptr;
    // "Editor".
    NEdit* editor = nullptr;
    // The second "Editor" of the text-and-info kind; null otherwise.
    NEdit* infoEditor = nullptr;
    // Null for a read-only multi-line window.
    NKeyboardControl* keyboard = nullptr;
    NLayout* buttonRow = nullptr;
    int32_t kind = kSingleLine;

private:
    // Ends the window as the test answer says; false without one.
    bool Answered();
};

// ---- the entry functions; main thread, allocate ----

using NStringHandler = NHandler<NOnStringParams, NEventTarget, NHandlerNoAdditionals>;

// A string handler calling the target's member; no allocation.
template <class T>
NStringHandler NMakeStringHandler(T* target, void (T::*method)(NOnStringParams&))
{
    NStringHandler h;
    h.target = target;
    h.method = static_cast<NStringHandler::Method>(method);
    h.caller = &NStringHandler::template StubOwner<T>::Caller;
    return h;
}

// Shows "EditDialog" without blocking; the handler gets the text on "ok". The caller keeps
// and deletes the window.
NEditTextDialog* NShowEditText(NControl& parent, NStringT<60> const& caption, NStringT<60> text, NStringHandler handler,
                               char withCancel, NCharFilter::Interface& filter, char masked);
// The blocking form: true on "ok", and the text is then the editor's.
bool NShowEditText(NControl& parent, NStringT<60> const& caption, NStringT<60>& text, char withCancel,
                   NCharFilter::Interface& filter, char masked);
// "EditDialogMultiLine", blocking: true on "ok", and the text is then the editor's.
bool NShowEditTextMultiLine(NControl& parent, NStringT<60> const& caption, NStringT<60>& text, char withCancel,
                            NCharFilter::Interface& filter, char masked);
// "EditDialogMultiLine" read-only, without Cancel or keyboard, blocking.
void NShowEditTextMultiLineReadOnly(NControl& parent, NStringT<60> const& caption, NStringT<60> text);
// "EditDialogWithInfo", blocking: true on "ok", and both texts are then the editors'.
bool NShowEditTextAndInfo(NControl& parent, NStringT<60> const& caption, NStringT<60>& text, NStringT<60> infoCaption,
                          NStringT<60>& info, char withCancel, NCharFilter::Interface& filter, char masked);
// The content in the viewer window "help", blocking; true on "ok".
bool NShowDetails(NControl& parent, NContent const& content, NStringT<60> const& caption, char okCancel,
                  NContent const& okContent, NContent const& cancelContent);
