#pragma once

#include "base/core/NColor.h"
#include "base/strings/NString.h"
#include "gui/core/NControl.h"
#include "params/access/NOrderEditorSink.h"

class NParameter;

// Least form of the order editor: it keeps the items a macro control gives
// it, never more than twelve; drawing and reordering come with the full
// control. Main thread.
class NOrder12Editor : public NControl, public NOrderEditorSink
{
public:
    static constexpr int kMaxItems = 12;

    struct Item
    {
        NStringT<60> name;
        NColor colour;
        bool hasLink = false;
        NParameter* link = nullptr;
    };

    void SetItemCount(int count) override;
    void AddOrderItem(NStringT<60> const& name, NStringT<60> const& colour, bool hasLink,
                      NParameter* link) override;
    void SetHelpText(NStringT<60> const& text) override { help = text; }
    void GetDataFromValue() override { ++valueReads; }

    int GetItemCount() const noexcept { return itemCount; }
    Item const& GetItem(int index) const noexcept { return items[index]; }
    NStringT<60> const& GetHelpText() const noexcept { return help; }
    // The distinct linked parameters whose changes repaint the editor.
    int GetWatchedCount() const noexcept { return watchedCount; }
    int GetValueReads() const noexcept { return valueReads; }

private:
    Item items[kMaxItems];
    int itemCount = 0;
    NParameter* watched[kMaxItems] = {};
    int watchedCount = 0;
    NStringT<60> help;
    int valueReads = 0;
};
