#pragma once

// A style's mouse cursor: its image, hot spot and the window system's cached objects.

#include <cstdint>
#include <memory>

#include "base/core/NTagSet.h"
#include "graphics/NBitmap.h"

// Main thread. Built by its style on first use; the window system reads it.
class NCursor
{
public:
    NCursor() = default;
    NCursor(NCursor const&) = delete;
    NCursor& operator=(NCursor const&) = delete;
    // Clears the cursor; the tag set goes after it.
    virtual ~NCursor() { Clear(); }

    // Frees every used tag slot (deleting the objects of owned slots, kind 2) and the
    // image. Never allocates; the hot spot and the built byte stay.
    void Clear() noexcept
    {
        for (auto& slot : tags.slots)
        {
            if (slot.tag == -1)
                continue;
            slot.tag = -1;
            if (slot.kind == 2 && slot.object != nullptr)
                delete slot.object;
            slot.kind = 0;
            slot.value = 0;
        }
        image.reset();
    }

    // Null while the cursor is not built.
    std::unique_ptr<NBitmap> image;
    // In image pixels.
    int16_t hotSpotX = 0;
    int16_t hotSpotY = 0;
    // 50 once built; read only by the window system.
    uint8_t built = 0;
    NTagSet<8> tags;
};
