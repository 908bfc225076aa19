#pragma once

#include <vector>

#include "base/strings/NString.h"
#include "base/strings/NStringList.h"

// The places a folder listing adds of its own: the entries of the root, the
// users' folder that gains the user's own home, and the folders whose entries
// are mounted volumes. The system's layout is built once; tests hand an
// iterator a layout of their own over a fake root.
class NFilePlaces
{
public:
    struct Place
    {
        NStringT<60> path;   // full path, shown by its last part
        char priority = 0;   // 1 for the user's own folders
    };

    NStringT<60> root;                // listed from this table only, never from the disk
    NStringT<60> usersFolder;         // its listing ends with the user's home folder
    NStringT<60> homeFolder;
    NStringList volumeFolders;        // every entry of these is a folder (a mount point)
    std::vector<Place> rootPlaces;

    // Any thread; built on first use under a lock, kept for the process.
    // Creates the user's standard folders (the system folders do).
    static NFilePlaces const& GetSystem();
};
