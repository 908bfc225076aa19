#pragma once

#include "base/strings/NString.h"

// Paths in the shared and per-user data folders, per module (a sub-folder
// named after the module) or at root level. Missing folders are made on the
// way; creation and seeding failures are dropped, since a later open or save
// reports them. Names that could leave the data folder ("/", "\", "." or "..")
// raise NException "Invalid file name \"{0}\"." (code 0). Main thread: these
// touch the file system and allocate.
class NDataPaths
{
public:
    // The shared sub-folder, created when missing; an empty name gives the
    // shared data folder itself.
    static NStringT<60> Global(NStringT<60> const& subFolder);
    // The per-user sub-folder. When it is missing: with fallBack the shared
    // one (nothing per-user is made), else it is created.
    static NStringT<60> User(NStringT<60> const& subFolder, char fallBack);
    // A file in the shared sub-folder.
    static NStringT<60> FileGlobal(NStringT<60> const& subFolder, NStringT<60> const& fileName);
    // A file in the per-user sub-folder (created when missing). With seed and
    // no file there yet, the shared file of that name is copied in first.
    static NStringT<60> FileUser(NStringT<60> const& subFolder, NStringT<60> const& fileName, char seed);

    // Raises for a name with a separator, a zero character, or "." or "..".
    static void CheckName(NStringT<60> const& name);
};
