#pragma once

struct stat;

// What a directory listing yields for each entry; here only its directory flag.
class NFileDescriptor
{
public:
    // Any thread; no allocation. A directory when the caller says so or the
    // file's mode is a directory.
    void Initialize(char directory, struct stat const& info) noexcept;

    char isDirectory = 0;
};
