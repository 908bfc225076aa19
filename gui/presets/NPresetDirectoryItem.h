#pragma once

// The order of folders in the preset tree: the navigation list and the preset window visit a
// folder's sub-folders by name.

#include "base/xml/NXmlItem.h"
#include "system/presets/NPresetManager.h"

class NPresetManager::NDirectoryItem
{
public:
    // Any thread (one tree per thread); no allocation for short names. Compares the "Name"
    // attributes of two "Directory" items (empty when absent), ignoring case and diacritics;
    // negative, 0 or positive. Equal names keep their order under the stable merge sort.
    static int Compare(NXmlItem* const& a, NXmlItem* const& b);
};
