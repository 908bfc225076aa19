#pragma once

// One folder of a preset store as a node of the preset window's tree. Nodes point into the
// store's document without owning it, so a node tree is valid only until the store is
// reloaded or changed structurally. Main thread.

#include <cstdint>
#include <memory>

#include "base/core/NTreeT.h"
#include "base/strings/NString.h"
#include "system/presets/NPresetManager.h"

class NXmlItem;

// What the window hangs on a node for the tree control to draw; the node deletes it.
class NPresetTreeAttachment
{
public:
    virtual ~NPresetTreeAttachment() = default;
};

class NPresetManager::NPresetTree : public NTreeT<NPresetManager::NPresetTree>
{
public:
    // Enabled, open, with a check box (the tree control's state bits).
    static constexpr uint8_t kNewState = 0x34;
    static constexpr uint8_t kOpenMark = 16;

    // An empty root node.
    NPresetTree() = default;
    ~NPresetTree() = default;

    // Builds the sub-tree of folders below item (its "Directory" children, sorted by name);
    // the randomiser's folders are left out unless secret features are on. Raises on a
    // folder without "Name". Allocates.
    void Load(NXmlItem& item);

    uint8_t state = kNewState;
    NStringT<60> name;
    // The folder's "Directory" item, or the store's root for the root node; not owned.
    NXmlItem* item = nullptr;
    // What the tree control draws; empty until the window fills it.
    std::unique_ptr<NPresetTreeAttachment> content;
};
