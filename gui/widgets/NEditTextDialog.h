#pragma once

// The text-entry window for typing a value, in the form value controls use today: it
// keeps what it was opened with and raises its string event at once when it closes with
// "ok". Running it on screen comes with the window's own body; until then a test answer
// may stand in for the user. Main thread.

#include <cstdint>

#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/strings/NCharFilter.h"
#include "base/strings/NString.h"
#include "gui/core/NControl.h"

// The text a string event carries; the sender is the window, which keeps the text for
// as long as the event runs (records are plain bytes, so the text is not copied).
struct NOnStringParams : NOnNotifyParams
{
    NOnStringParams() noexcept = default;
    NOnStringParams(void* sender_, NStringT<60> const* text_) noexcept : NOnNotifyParams(sender_, 0), text(text_) {}
    NStringT<60> GetText() const { return text != nullptr ? *text : NStringT<60>(); }

    NStringT<60> const* text = nullptr;
};

class NEditTextDialog : public NControl
{
public:
    // Main thread; allocates. A window under the parent's window; kind 0 is a single-line
    // field with the filter, starting with the whole text selected.
    NEditTextDialog(NControl& parent, NStringT<60> const& id, NStringT<60> const& caption, NStringT<60> const& text,
                    char withCancel, NCharFilter::Interface const& filter, char masked, int kind, char readOnly);
    ~NEditTextDialog() override;

    // Shows the window without blocking; "ok" raises OnTextEntered at once with the text.
    void ShowModal() override;
    // Runs the window and returns how it ended; "ok" has raised OnTextEntered.
    NModalValue::Enum DoModal() override;

    NStringT<60> GetText() const { return text; }
    NStringT<60> GetPrompt() const { return prompt; }
    NCharFilter::Interface const& GetFilter() const noexcept { return *filter; }

    // What stands in for the user while no window is shown: given the window, it may
    // change the text and returns how the window ended. Null: "cancel".
    using Answer = NModalValue::Enum (*)(NEditTextDialog& dialog, NStringT<60>& text);
    static inline Answer answer = nullptr;

    NEvent<NOnStringParams, NHandlerNoAdditionals> OnTextEntered;

    NStringT<60> prompt;
    NStringT<60> text;
    NCharFilter::Interface const* filter;
    char withCancel = 0;
    char masked = 0;
    int32_t kind = 0;
    char readOnly = 0;
    NModalValue::Enum result = NModalValue::Enum(0);
};
