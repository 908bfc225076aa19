#pragma once

#include "base/strings/NString.h"

// Which icon lists and trees show for a path: a folder's own ".directoryicon"
// (or the nearest one above it), the user's standard folders, folders, and
// files by type. The bitmaps themselves are the graphics' business; this is
// the choice among them. Main thread; reads the file system and allocates.
class NFileIcon
{
public:
    enum Kind
    {
        CustomFolder,   // iconFile names the ".directoryicon" to load
        Home,
        Documents,
        Downloads,
        Desktop,
        Folder,
        AudioFile,
        ImageFile,
        TextFile,
        File
    };

    // The search for a folder's own icon never looks at "/" itself.
    static NFileIcon Choose(NStringT<60> const& path);

    Kind kind = File;
    NStringT<60> iconFile;
};
