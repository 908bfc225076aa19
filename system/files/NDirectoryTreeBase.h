#pragma once

#include "base/core/NFileDescriptor.h"
#include "base/strings/NString.h"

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
    explicit NDirectoryTreeBase(NFileDescriptor const& entry);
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
