#pragma once

#include "base/strings/NString.h"
#include "graphics/NBitmap.h"
#include "system/files/NFileIcon.h"

// The bitmaps lists and trees show beside files and folders. Every icon is a
// double-resolution image (resolution factor 2) except a folder's own PNG
// narrower than 20 pixels. The returned bitmaps belong to two caches that live
// until the process ends: a folder's ".directoryicon" files by their full path,
// the built-in icons by the address of their data. Main thread only; no lock.
class NFileIcons
{
public:
    // The icon for the path, chosen by NFileIcon::Choose.
    static NBitmap* GetFileIcon(NStringT<60> const& path);
    // The icon for a choice made already. A ".directoryicon" that cannot be
    // read as PNG gives null and is tried again on the next call; failures
    // other than NException pass to the caller.
    static NBitmap* GetFileIcon(NFileIcon const& choice);
};

// The built-in icons: NIMG images compiled in (NFileIconData.cpp, written by
// scripts/gen/gen_file_icons.py), each with its byte count.
extern unsigned char const NFileIcon_home[];
extern long long const NFileIcon_homeSize;
extern unsigned char const NFileIcon_documents[];
extern long long const NFileIcon_documentsSize;
extern unsigned char const NFileIcon_downloads[];
extern long long const NFileIcon_downloadsSize;
extern unsigned char const NFileIcon_desktop[];
extern long long const NFileIcon_desktopSize;
extern unsigned char const NFileIcon_folder[];
extern long long const NFileIcon_folderSize;
extern unsigned char const NFileIcon_fileaudio[];
extern long long const NFileIcon_fileaudioSize;
extern unsigned char const NFileIcon_fileimage[];
extern long long const NFileIcon_fileimageSize;
extern unsigned char const NFileIcon_filetext[];
extern long long const NFileIcon_filetextSize;
extern unsigned char const NFileIcon_file[];
extern long long const NFileIcon_fileSize;
