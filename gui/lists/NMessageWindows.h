#pragma once

// Modal message windows over a control: the content above a row of buttons, Ok for
// information and errors, Yes and No for a question. Without a window system nothing can
// be shown: an information or error window returns at once and a question is answered
// yes, as the control tree answers when none is registered. The lists area gives them
// their icons and full layout.

#include "base/strings/NString.h"
#include "gui/core/NControl.h"
#include "params/values/NContent.h"

class NButton;

// The window the three functions run; main thread.
class NMessageWindow : public NControl
{
public:
    enum Kind : int
    {
        kInfo = 0,
        kQuestion = 1,
        kError = 2,
    };
    static constexpr int kMargin = 8;
    static constexpr int kButtonWidth = 80;
    static constexpr int kButtonHeight = 24;

    // Under the desktop, owned by the control's window.
    NMessageWindow(NControl& over, NContent const& content, NStringT<60> const& caption, Kind kind);

    // The content's size with the margins, above the button row.
    void GetMinimalClientAreaSize(int& width, int& height) override;
    void Paint(NDrawer& drawer) override;
    // Sized to its measure, centred over the control's window (or its screen), then run.
    NModalValue::Enum Run();

    NContent content;
    Kind kind;
    NButton* buttons[2] = {nullptr, nullptr};

private:
    void PlaceButtons();
    NControl* over;
};

void NShowInfo(NControl& control, NContent const& content, NStringT<60> const& caption);
// An empty caption gives "Question". True for yes.
bool NShowYesNo(NControl& control, NContent const& content, char warning, NStringT<60> const& caption);
void NShowError(NControl& control, NContent const& content, NStringT<60> const& caption);

// Start-up: the control tree asks its yes/no questions through NShowYesNo.
void NRegisterMessageWindows();
