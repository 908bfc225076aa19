#pragma once

#include "base/core/NFileDescriptor.h"
#include "base/strings/NString.h"

// One entry of a folder listing: the descriptor's folder flag plus the name
// and the marks of the places the iterator adds. Plain value; one thread.
class NFileListEntry : public NFileDescriptor
{
public:
    NStringT<60> name;   // entry name; a full path for added places
    char isPlace = 0;    // added by the iterator: trees show the last path part only
    char priority = 0;   // 1 for the user's own folders added by the iterator
};

// A folder-tree node built from a listing entry. Main thread.
class NDirectoryTreeBase
{
public:
    // What a tree control attaches to a node; deleted with the node.
    class Extension
    {
    public:
        virtual ~Extension() = default;
    };

    // Allocates.
    explicit NDirectoryTreeBase(NFileListEntry const& entry);
    virtual ~NDirectoryTreeBase();
    NDirectoryTreeBase(NDirectoryTreeBase const&) = delete;
    NDirectoryTreeBase& operator=(NDirectoryTreeBase const&) = delete;

    NStringT<60> name;
    NStringT<60> displayName;
    char isFolder = 0;
    char isPlace = 0;
    char priority = 0;
    Extension* extension = nullptr;   // owned
};
