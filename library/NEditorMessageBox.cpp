#include "library/NEditorMessageBox.h"

#include "system/module/NMessageBox.h"

namespace
{
// No window of the framework can show a message yet, so nothing waits, with or without a
// display. The message window replaces this body and shows itself only on the windows'
// thread while a display runs; every other caller keeps returning here.
void Present(NStringT<60> const&)
{
}
} // namespace

void NRegisterEditorMessageBox()
{
    NSetMessageBoxPresenter(&Present);
}
