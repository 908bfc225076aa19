#pragma once

// The named frequency ranges an equaliser's graph can overlay, as stored data. The graph
// that paints them refers to this list.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/NColor.h"
#include "base/locks/NLock.h"
#include "base/strings/NString.h"

class NXmlItem;
class NXmlStore;

class NFrequencyAreas
{
public:
    struct Item
    {
        NStringT<60> name{"Undefined"};
        double Min = 2.6434526764861874; // log10 440
        double Max = 2.6434526764861874;
        NColor color{255, 0, 0, 100};
        int32_t check = 1;
        int32_t Row = 0;
        int32_t Height = 1;
        int32_t displayRow = 0;

        // Main thread; may allocate. Symmetric store in the "Item" element.
        void Store(NXmlStore& store);
    };

    // Main thread; may allocate. Symmetric store in the "Areas" element; loading replaces
    // the items. Holds the lock, waiting, so no paint sees half a load.
    void Store(NXmlStore& store);

    // Main thread; allocates: a new last child of that name.
    static NXmlItem* AppendChild(NXmlItem& parent, NStringT<60> const& name);

    std::vector<std::unique_ptr<Item>> items;
    int32_t RowHeight = 20;
    bool FromTop = false;
    bool InvertRows = false;
    bool MaximizeRows = true;
    double Alpha = 0.5;
    double BorderAlpha = 1.0;
    // Guards the items and the settings between every store and every paint. Recursive.
    NLock lock;
};
