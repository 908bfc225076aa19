#include "gui/widgets/NRepeaterButton.h"

#include <algorithm>

#include "base/strings/NStringFormatter.h"
#include "base/core/NException.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NContentSTMLDocument.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"

NRepeaterButton::NRepeaterButton(NControl& parent_, NStringT<60> const& id_, NContent const& content_,
                                 ClickHandler onClick)
    : NButton(parent_, id_, content_, onClick)
{
}

void NRepeaterButton::StartRepeating(NVector2DT<int> const& at)
{
    Click(at);
    currentInterval = initialDelay;
    Start(currentInterval);
}

bool NRepeaterButton::Push(NVector2DT<int> const& at)
{
    StartRepeating(at);
    return true;
}

void NRepeaterButton::PushKey(NVector2DT<int> const& at)
{
    StartRepeating(at);
}

void NRepeaterButton::Unpush(NVector2DT<int> const&)
{
    Stop();
}

void NRepeaterButton::UnpushKey(NVector2DT<int> const&)
{
    Stop();
}

void NRepeaterButton::InitializeControl()
{
    NButton::InitializeControl();
    Stop();
}

void NRepeaterButton::OnTimer()
{
    NVector2DT<int> at;
    NControl* const top = GetTopLevel();
    if (top != nullptr && top->HasA(kHasSystemWindow))
        if (NWindowSystem* const system = NWindowManager::System())
            at = system->GetWindowMouseCursorPos(*top);
    Click(at);
    currentInterval = std::max(minimumInterval, int32_t(double(currentInterval) * 0.9));
    Start(currentInterval);
}

NButtonWithInfo::NButtonWithInfo(NControl& parent_, NStringT<60> const& id_, NStringT<60> const& title,
                                 NStringT<60> const& info)
    : NButton(parent_, id_, NContent(), ClickHandler())
{
    NStringT<60> const markup = NStringT<60>::Format("<p><b>{0}</b><p>{1}").arg(title).arg(info);
    NContent shown;
    try
    {
        NContentPainter::SetSTML(MakePrivate(shown), NContentSTMLDocument::Create(markup, false));
    }
    catch (NException const&)
    {
        // A title or line that is not valid mark-up is shown as plain text.
        shown = NContent(NStringT<60>::Format("{0} {1}").arg(title).arg(info), NSet<char>());
    }
    SetContent(shown);
    NContentLockGuard const hold(contentLock);
    MakePrivate(content).alignment = NSet<char>(char(NAlignment::kLeftCenter));
}
