#include "gui/lists/NFileDialog.h"

#include <cstring>
#include <string>

#include "base/core/NBuffer.h"
#include "gui/windows/NHeadlessBackend.h"
#include "platform/layers/appkit/ZnPanelAnswers.h"

NStringT<60> NFileDialog::ShowSystemFileDialog(NControl& control, char save, NStringT<60> const& title,
                                               NFileFilter* filter)
{
    if (NHeadlessBackend::Get().display != nullptr)
        return RunOnDisplay(control, save, title, filter);
    std::string answer;
    zn::appkit::ZnPopPanelAnswer(answer);
    NStringT<60> path;
    if (answer.empty())
        return path;
    // The panel's path is UTF-8; decoded as such, so names outside ASCII come back unchanged.
    NBuffer bytes;
    bytes.Allocate((long long)answer.size());
    std::memcpy(bytes.data, answer.data(), answer.size());
    path.SetUTF8(bytes);
    return path;
}

NStringT<60> NFileDialog::RunOnDisplay(NControl&, char, NStringT<60> const&, NFileFilter*)
{
    return NStringT<60>();
}
