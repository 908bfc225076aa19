#pragma once

// What a list stores and does with an item it drops.
struct NItemType
{
    enum Enum
    {
        Value = 0,    // plain values in place; nothing to destroy
        Object = 1,   // objects in place; destructor runs on removal
        Owned = 2,    // pointers to heap objects the list owns
        Borrowed = 3, // pointers to objects owned elsewhere
    };
};
