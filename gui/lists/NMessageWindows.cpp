#include "gui/lists/NMessageWindows.h"

#include "gui/core/NControlHooks.h"
#include "gui/lists/NWaitCursor.h"
#include "params/values/NContent.h"

void NShowInfo(NControl&, NContent const&, NStringT<60> const&)
{
}

bool NShowYesNo(NControl&, NContent const&, char, NStringT<60> const&)
{
    return true;
}

void NShowError(NControl&, NContent const&, NStringT<60> const&)
{
}

void NRegisterMessageWindows()
{
    NControlHooks::askYesNo = [](NControl& control, NStringT<60> const& question) {
        return NShowYesNo(control, NContent(question, NSet<char>()), 0, NStringT<60>());
    };
    // The structure dump's error window and wait cursor.
    NControlHooks::showError = &NShowError;
    NControlHooks::setWaitCursor = [](bool wait) { wait ? NWaitCursor::SetWait() : NWaitCursor::SetNormal(); };
}
