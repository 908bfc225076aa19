#pragma once

// Tests on items and texts that every part of the preset store shares.

#include <cstdint>

#include "base/strings/NString.h"

class NStream;
class NXmlItem;

// Bits of a document root's marks: the settings are saved or loaded as a preset, and the
// randomiser made them.
constexpr uint8_t kPresetDocumentMark = 1;
constexpr uint8_t kRandomizedDocumentMark = 2;

// Item names compare as the document model compares them ("preset", "Directory").
bool NPresetIsNamed(NXmlItem const& item, char const* itemName);
// Units compared as they stand: path pieces, folder lookups and the special folders' names
// match exactly, never ignoring case or accents.
bool NPresetSameText(NStringT<60> const& a, NStringT<60> const& b) noexcept;

// A "~" would split the path IDs of everything below the name: preset and folder names
// containing one are refused with this message.
inline constexpr char kPresetTildeRefused[] = "A preset or folder name cannot contain \"~\".";
inline bool NPresetHasTilde(NStringT<60> const& text) noexcept
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text.GetCharacter(i).value == '~')
            return true;
    return false;
}

// The window's edits refuse with these when the store was read again under them.
inline constexpr char kPresetChangedElsewhere[] =
    "The selected preset has been changed by another instance; please repeat the operation.";
inline constexpr char kFolderChangedElsewhere[] =
    "The selected folder has been changed by another instance; please repeat the operation.";
// Raised by a merge by name of presets that have none; a restore then replaces the store.
inline constexpr char kPresetNamelessMerge[] = "Cannot merge presets without names.";

// format with {0} replaced by the publisher's name.
NStringT<60> NPresetWithPublisher(char const* format);

// The most a document of unknown origin (an imported folder file, a store from a backup) may
// take, as stored or inflated: a store of many thousand presets is a few megabytes.
inline constexpr long long kPresetMaxDocumentSize = 64LL << 20;
// Replaces document by the one read from in, in any form NXmlItem::Load reads, with compressed
// data inflated into memory only up to maxSize bytes. Raises "Invalid file contents." (256) for
// data larger than maxSize, as read or inflated, and Load's errors for data in no known form.
void NPresetLoadUntrusted(NStream& in, NXmlItem& document, long long maxSize = kPresetMaxDocumentSize);
