/*
 * Finds the bitmap for a file or folder icon and keeps it for later calls. NFileIcon::Choose turns
 * a path into a choice, and the switch sends a custom folder to a PNG loader and the other kinds
 * to built-in image data. Each loader looks in its own cache first and adds an icon only after
 * loading it.
 */
#include "graphics/NFileIcons.h"

#include <memory>

#include "base/core/NException.h"
#include "base/core/NHashMapBaseT.h"
#include "graphics/NImageFiles.h"

namespace
{
constexpr int kDoubleResolutionMinWidth = 20;

using FolderIconCache = NHashMapStringT<NBitmap, NItemType::Owned>;
using BuiltInIconCache = NHashMapT<unsigned char const*, NItemType::Value, NBitmap, NItemType::Owned>;

// Made on first use, emptied when the process ends: every icon handed out
// stays valid until then.
FolderIconCache& FolderIcons()
{
    static FolderIconCache cache;
    return cache;
}

BuiltInIconCache& BuiltInIcons()
{
    static BuiltInIconCache cache;
    return cache;
}

NBitmap* FolderIcon(NStringT<60> const& iconFile)
{
    FolderIconCache& cache = FolderIcons();
    // A hit does not look at the disk, so a PNG changed after a good load keeps its old icon.
    if (NBitmap* cached = cache.Get(iconFile))
        return cached;
    auto bitmap = std::make_unique<NBitmap>();
    try
    {
        bitmap->LoadPNG(iconFile);
    }
    catch (NException const&)
    {
        // Nothing is cached, so a file mended later loads on the next call.
        return nullptr;
    }
    // A PNG 20 pixels wide counts as double resolution; one of 19 keeps the bitmap's own factor.
    if (bitmap->GetWidth() >= kDoubleResolutionMinWidth)
        bitmap->resolutionFactor = 2;
    // Taken before release(), after which the unique_ptr holds null.
    NBitmap* const icon = bitmap.get();
    cache.Add(iconFile, bitmap.release());
    return icon;
}

NBitmap* BuiltInIcon(unsigned char const* data, long long size)
{
    BuiltInIconCache& cache = BuiltInIcons();
    if (NBitmap* cached = cache.Get(data))
        return cached;
    auto bitmap = std::make_unique<NBitmap>();
    // An exception here passes to the caller before anything is cached, and the unique_ptr frees
    // the bitmap.
    NImageFiles::LoadNIMG(*bitmap, data, size);
    bitmap->resolutionFactor = 2;
    NBitmap* const icon = bitmap.get();
    cache.Add(data, bitmap.release());
    return icon;
}
} // namespace

NBitmap* NFileIcons::GetFileIcon(NStringT<60> const& path)
{
    return GetFileIcon(NFileIcon::Choose(path));
}

NBitmap* NFileIcons::GetFileIcon(NFileIcon const& choice)
{
    switch (choice.kind)
    {
    case NFileIcon::CustomFolder: return FolderIcon(choice.iconFile);
    case NFileIcon::Home: return BuiltInIcon(NFileIcon_home, NFileIcon_homeSize);
    case NFileIcon::Documents: return BuiltInIcon(NFileIcon_documents, NFileIcon_documentsSize);
    case NFileIcon::Downloads: return BuiltInIcon(NFileIcon_downloads, NFileIcon_downloadsSize);
    case NFileIcon::Desktop: return BuiltInIcon(NFileIcon_desktop, NFileIcon_desktopSize);
    case NFileIcon::Folder: return BuiltInIcon(NFileIcon_folder, NFileIcon_folderSize);
    case NFileIcon::AudioFile: return BuiltInIcon(NFileIcon_fileaudio, NFileIcon_fileaudioSize);
    case NFileIcon::ImageFile: return BuiltInIcon(NFileIcon_fileimage, NFileIcon_fileimageSize);
    case NFileIcon::TextFile: return BuiltInIcon(NFileIcon_filetext, NFileIcon_filetextSize);
    // Leaves the switch for the return below, which also serves a kind that has no case.
    case NFileIcon::File: break;
    }
    return BuiltInIcon(NFileIcon_file, NFileIcon_fileSize);
}
