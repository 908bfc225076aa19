#pragma once

#include "base/strings/NString.h"

struct stat;

// One entry of a folder listing. The caller makes it with every flag 0 and
// passes the same descriptor to each step of the listing; entries read from
// the folder set only the name and the directory flag. Plain value; one thread.
class NFileDescriptor
{
public:
    virtual ~NFileDescriptor() = default;

    // Any thread; no allocation. A directory when the caller says so (a
    // volume list) or the file's mode is a directory.
    virtual void Initialize(char directory, struct stat const& info) noexcept;

    NStringT<60> name;     // entry name; a full path for the places a listing adds
    char isDirectory = 0;
    char isPlace = 0;      // added by the listing itself: trees show the last path part only
    char priority = 0;     // 1 for the user's own folders a listing adds
};
