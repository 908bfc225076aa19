// Picking an audio file with the file window and loading it. Main thread.

#include "audio/NAudioBuffer.h"
#include "base/core/NException.h"
#include "base/core/NFileFilter.h"
#include "base/strings/NStringFormatter.h"
#include "gui/lists/NFileDialog.h"
#include "gui/menus/NMessageWindows.h"

bool NFileDialog::BrowseForAudioFile(NControl& parent, NAudioBuffer& buffer, NStringT<60> const& title,
                                     NStringT<60> const& name, NStringT<60>* outputPath, NStringT<60> const& rootPath)
{
    NStringT<60> const caption = title.IsEmpty() ? NStringT<60>("Load audio file") : title;
    NStringT<60> const stateName = name.IsEmpty() ? NStringT<60>("LoadAudio") : name;
    NStringT<60> path;
    {
        // Gone before anything is loaded: its state was saved when it was hidden.
        NFileDialog dialog(parent, stateName, 0, caption, NFileFilter::Audio, rootPath, NSet<short>(short(62)));
        if (dialog.DoModal() != NModalValue::kOk)
            return false;
        path = dialog.GetChosenPath();
    }
    if (outputPath != nullptr)
        *outputPath = path;
    try
    {
        buffer.Load(path);
    }
    catch (NException const& e)
    {
        // The reader's own words say why; they follow after an empty line.
        NStringT<60> text(NStringT<60>::Format("Error loading file \"{0}\".").arg(path));
        if (!e.message.IsEmpty())
            text << NStringT<60>("\n\n") << e.message;
        NShowError(parent, NContent(text, NSet<char>()), NStringT<60>());
        return false;
    }
    buffer.filePath = path;
    return true;
}
