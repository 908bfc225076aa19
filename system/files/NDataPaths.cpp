/*
 * Joins checked names to the shared or per-user data folder and tries to make the folders on the
 * way. The file functions build on the folder functions: FileGlobal on Global, FileUser on User.
 * No state is kept between calls, so each one looks at the disk again.
 */
#include "system/files/NDataPaths.h"

#include "base/core/NException.h"
#include "system/files/NFile.h"
#include "system/files/NFilePrivate.h"
#include "base/paths/NPathFormat.h"

namespace
{
NStringT<60> Join(NStringT<60> const& folder, NStringT<60> const& name)
{
    return NPathFormat<0>::GetCorrectPath(NPathFormat<0>::AppendPath(folder, name));
}

// The folder of the table, made when missing; a folder that cannot be made
// still yields its path.
NStringT<60> DataFolder(NFile::SystemPath::Enum index)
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

void NDataPaths::CheckName(NStringT<60> const& name)
{
    int const length = name.GetLength();
    // An empty name passes, which is how Global and User can return the data folder itself.
    bool bad = (length == 1 && name.GetCharacter(0) == NChar(uint16_t('.')))
               || (length == 2 && name.GetCharacter(0) == NChar(uint16_t('.'))
                   && name.GetCharacter(1) == NChar(uint16_t('.')));
    for (int i = 0; i < length && !bad; ++i)
    {
        uint16_t const c = uint16_t(name.GetCharacter(i));
        bad = c == '/' || c == '\\' || c == 0;
    }
    if (bad)
        NThrowFileError("Invalid file name \"{0}\".", name);
}

NStringT<60> NDataPaths::Global(NStringT<60> const& subFolder)
{
    CheckName(subFolder);
    NStringT<60> const path = Join(DataFolder(NFile::SystemPath::SharedData), subFolder);
    try
    {
        NFile::CreatePath(path);
    }
    catch (NException const&)
    {
    }
    return path;
}

NStringT<60> NDataPaths::User(NStringT<60> const& subFolder, char fallBack)
{
    CheckName(subFolder);
    NStringT<60> const path = Join(DataFolder(NFile::SystemPath::UserData), subFolder);
    if (NFile::IsDirectory(path))
        return path;
    if (fallBack)
        return Global(subFolder);
    try
    {
        NFile::CreatePath(path);
    }
    catch (NException const&)
    {
    }
    return path;
}

NStringT<60> NDataPaths::FileGlobal(NStringT<60> const& subFolder, NStringT<60> const& fileName)
{
    // Checked before Global runs, so a bad file name creates no folder.
    CheckName(fileName);
    return Join(Global(subFolder), fileName);
}

NStringT<60> NDataPaths::FileUser(NStringT<60> const& subFolder, NStringT<60> const& fileName, char seed)
{
    CheckName(fileName);
    // Passing 0 rules out the shared folder; otherwise the seeding below could copy a file onto
    // itself.
    NStringT<60> const path = Join(User(subFolder, 0), fileName);
    // A file already there is never overwritten, and a failed copy still yields the path.
    if (seed && !NFile::Exists(path))
    {
        try
        {
            NFile::Copy(FileGlobal(subFolder, fileName), path);
        }
        catch (NException const&)
        {
        }
    }
    return path;
}
