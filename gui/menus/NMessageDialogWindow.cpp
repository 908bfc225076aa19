/*
 * Builds a modal message window, a centred text above a row of buttons, and runs the three-button
 * form of it. The constructor measures the message, creates the static from it and then adds
 * buttons that have no text and all end the window with kOk. A caller therefore fills in contents
 * and modal values by index after construction and before DoModal, then reads the answer from the
 * modal value DoModal returns.
 */
#include "gui/menus/NMessageDialogWindow.h"

#include <algorithm>
#include <string>

#include "base/keywords/NControlKeywords.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NLayout.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NNormalCursor.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NWindowMenu.h"

NMessageDialogWindow::NMessageDialogWindow(NControl& parent_, NStringT<60> const& caption, NContent message,
                                           NContent /*icon*/, int buttonCount, int defaultButton)
    : NWindow(NWindowParentOf(parent_), NStringT<60>())
{
    MakeWindow(parent_.IsDesktop() ? nullptr : &parent_, caption, 1, NVector2DT<int>(0, 0), NVector2DT<int>(1, 1), 0);

    // The message's natural width, up to the widest the window grows; a longer one wraps.
    int width = 0, height = 0;
    {
        NDrawerUsingStyle<NDrawer> measure(this, GetMainStyle());
        NContentPainter::GetSize(message, measure, width, height);
    }
    NStyle* const look = GetWindowStyle();
    // Without a window style the limit is used unscaled: a message 1200 wide then gives 800, while
    // one 300 wide stays 300.
    int const widest = look != nullptr ? look->ConvertStandardX(kMaxStandardWidth) : kMaxStandardWidth;
    size.x = std::min(width, widest);
    SetB(kAutoSaveState, false);

    // Alignment and flags have to be settled here, because the static below is built from this
    // message.
    NContentData& data = NControlContent::MakePrivate(message);
    data.alignment = NSet<char>(char(NAlignment::kCenterCenter));
    // Only the exact value 24 becomes 8; any other flags chosen by the caller are kept.
    if (data.textFlags.GetValue() == 24)
        data.textFlags = NSet<char>(char(8));

    info = new NStatic(*this, NStringT<60>("Info"), message, 1);
    info->SetA(kPlasticAdaptSize, true);
    info->layoutRatio = NVector2DT<int>(100, 100);
    info->layoutBorder = NVector2DT<int>(10, 10);
    info->minimalClientSize.x = kMinimalMessageWidth;
    SetClientLayout(info);

    buttonRow = new NLayoutBottom(*this);
    // A negative count would turn into a huge size_t, so it reserves nothing, and the loop then
    // adds no buttons.
    buttons.reserve(size_t(std::max(buttonCount, 0)));
    for (int i = 0; i < buttonCount; ++i)
    {
        std::string digits = "Button" + std::to_string(i);
        NStringT<60> const name(digits.data());
        auto* const button = new NButton(*this, name, NContent("", NSet<char>(char(24))), NButton::ClickHandler());
        button->modalValue = NModalValue::kOk;
        button->minimalClientSize.y = NButton::kPresetMinimalClientHeight;
        buttonRow->Add(*button);
        buttons.push_back(button);
    }
    if (defaultButton >= 0 && defaultButton < buttonCount)
    {
        buttons[size_t(defaultButton)]->SetDefault();
        buttons[size_t(defaultButton)]->SetFocus();
    }
    secondRow = new NLayoutBottom(*this);
}

NMessageDialogWindow::~NMessageDialogWindow() = default;

int NShowWindowWith3Buttons(NControl& parent, NContent const& message, NContent const& first, NContent const& second,
                            NContent const& third, int defaultButton, NStringT<60> const& caption)
{
    // Declared before the window, so it is destroyed after it and covers its construction as well
    // as the modal loop.
    NNormalCursor const normalCursor;
    NMessageDialogWindow window(parent, caption.IsEmpty() ? NStringT<60>("Question") : caption, message,
                                NContent(NStdBitmap::kQuestion, NSet<unsigned char>()), 3, defaultButton);
    NContent const* const contents[] = {&first, &second, &third};
    // Closing the window ends it with "cancel": no button may end it so, or a close would
    // read as that button.
    static NModalValue::Enum const values[] = {NModalValue::kOk, NModalValue::kYes, NModalValue::kNo};
    for (int i = 0; i < 3; ++i)
    {
        window.buttons[size_t(i)]->SetContent(*contents[i]);
        // Replaces the kOk every button starts with; left alone, all three would be reported as
        // button 1.
        window.buttons[size_t(i)]->modalValue = values[i];
    }
    NModalValue::Enum const result = window.DoModal();
    // kYes, for example, matches index 1 and returns 2, while cancel matches nothing and falls
    // through to 0.
    for (int i = 0; i < 3; ++i)
        if (result == values[i])
            return i + 1;
    return 0;
}
