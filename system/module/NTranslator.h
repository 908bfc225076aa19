#pragma once

#include "base/core/NListT.h"
#include "base/strings/NString.h"

// Least stand-in of the process's translator until translations are built:
// 256 lists of items of three strings. The last module deletes it.
class NTranslator
{
public:
    struct Item
    {
        NStringT<60> key;
        NStringT<60> text;
        NStringT<60> context;
    };

    static constexpr int kListCount = 256;

    NTranslator() = default;
    NTranslator(NTranslator const&) = delete;
    NTranslator& operator=(NTranslator const&) = delete;
    ~NTranslator()
    {
        for (auto& list : lists)
            list.Clear(0, 1);
    }

    NList<Item, 0> lists[kListCount];

    // Main thread. Null when the process has none.
    static inline NTranslator* Translator = nullptr;
};
