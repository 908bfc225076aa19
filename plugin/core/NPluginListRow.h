#pragma once

#include <cstdint>

#include "base/strings/NString.h"

class NListBox;

// What a list row shows: a text with its content style flags and the name
// of its standard text colour (empty for the list's own).
struct NPluginRowContent
{
    NStringT<60> text;
    uint32_t styleFlags = 0;
    NStringT<60> textColor;
};

// A row of a list box; NAudioPluginListRow presents a plug-in as one. The
// list boxes above the engine adapt it to their own row type. Main thread.
class NPluginListRow
{
public:
    static constexpr uint32_t kStyleFlags = 8u | 16u;

    virtual NPluginRowContent GetContent(NListBox& list, uint32_t state) = 0;
    // True when handled.
    virtual bool ProcessRClick(NListBox& list) = 0;

protected:
    ~NPluginListRow() = default;
};
