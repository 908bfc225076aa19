#include "system/files/NFileIcon.h"

#include "base/core/NException.h"
#include "base/core/NFileFilter.h"
#include "system/files/NFile.h"
#include "system/files/NFilePrivate.h"
#include "base/paths/NPathFormat.h"

char const* const NFile::DirectoryIconFileName = ".directoryicon";

namespace
{
bool SamePath(NStringT<60> const& a, NStringT<60> const& b)
{
    return a.GetLength() == b.GetLength() && NStringT<60>::CompareStrings(a, 0, b, 0, 0x7fffffff) == 0;
}

// A standard folder that cannot be made still has its path to compare with.
NStringT<60> StandardFolder(NFile::SystemPath::Enum index)
{
    try
    {
        return NFile::SystemPath::Get(index);
    }
    catch (NException const&)
    {
        return NSystemPathPeek(index);
    }
}
} // namespace

NFileIcon NFileIcon::Choose(NStringT<60> const& path)
{
    NFileIcon icon;
    NStringT<60> const corrected = NPathFormat<0>::GetCorrectPath(path);
    if (NFile::IsDirectory(corrected))
    {
        NStringT<60> const iconName(NFile::DirectoryIconFileName);
        for (NStringT<60> current = corrected;
             !current.IsEmpty() && !(current.GetLength() == 1 && current.GetCharacter(0) == NChar(uint16_t('/')));
             current = NPathFormat<0>::ExtractPath(current))
        {
            NStringT<60> const candidate = NPathFormat<0>::AppendPath(current, iconName);
            if (NFile::Exists(candidate))
            {
                icon.kind = CustomFolder;
                icon.iconFile = candidate;
                return icon;
            }
        }
        struct
        {
            NFile::SystemPath::Enum index;
            Kind kind;
        } const standard[] = {{NFile::SystemPath::Home, Home},
                              {NFile::SystemPath::Documents, Documents},
                              {NFile::SystemPath::Downloads, Downloads},
                              {NFile::SystemPath::Desktop2, Desktop}};
        icon.kind = Folder;
        for (auto const& entry : standard)
            if (SamePath(corrected, StandardFolder(entry.index)))
            {
                icon.kind = entry.kind;
                break;
            }
        return icon;
    }
    NStringT<60> const extension = NPathFormat<0>::ExtractExtension(corrected);
    if (NFileFilter::Audio.GetByExtension(extension) != nullptr)
        icon.kind = AudioFile;
    else if (NFileFilter::Images.GetByExtension(extension) != nullptr)
        icon.kind = ImageFile;
    else if (NFileFilter::Text.GetByExtension(extension) != nullptr)
        icon.kind = TextFile;
    return icon;
}
