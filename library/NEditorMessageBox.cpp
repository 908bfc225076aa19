#include "library/NEditorMessageBox.h"

#include <atomic>

#include "base/keywords/NControlKeywords.h"
#include "gui/basics/NButton.h"
#include "gui/core/NNormalCursor.h"
#include "gui/menus/NMessageDialogWindow.h"
#include "params/values/NContent.h"
#include "system/module/NMessageBox.h"

namespace
{
std::atomic<NEditorMessageOwner> gOwner{nullptr};

// Any thread. The message window only while a display runs and only on the windows'
// thread, blocking until its Ok ends it; everywhere else it returns at once (the message
// is recorded and on stderr already).
void Present(NStringT<60> const& text)
{
    NEditorMessageOwner const owner = gOwner.load();
    if (owner == nullptr)
        return;
    try
    {
        NControl* const over = owner();
        if (over == nullptr)
            return;
        NNormalCursor const normalCursor;
        NMessageDialogWindow window(*over, NStringT<60>(), NContent(text, NSet<char>(char(24))),
                                    NContent(NStdBitmap::kExclamation, NSet<unsigned char>()), 1, 0);
        window.GetButton(0)->SetContent(NContent("Ok", NSet<char>(char(24))));
        window.DoModal();
    }
    catch (...)
    {
        // A window that cannot be made shows nothing; the message stays recorded.
    }
}
} // namespace

void NRegisterEditorMessageBox()
{
    NSetMessageBoxPresenter(&Present);
}

void NSetEditorMessageOwner(NEditorMessageOwner owner) noexcept
{
    gOwner.store(owner);
}
