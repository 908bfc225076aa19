#pragma once

#include <cstdint>

#include "base/strings/NString.h"

class NAudioPlugin;
struct NPluginCreateParams;

// Creates one module object of a kind; the caller owns it. Main thread.
using NPluginFactory = NAudioPlugin& (*)(NPluginCreateParams&);

// One module kind a grid can create: its names, group, factory and the
// defaults a new cell of the kind starts with. Immutable once built.
class NPluginDescriptor
{
public:
    // An empty id copies the name; an empty full name copies the id.
    NPluginDescriptor(NStringT<60> const& name, NStringT<60> const& id, NStringT<60> const& fullName,
                      NStringT<60> const& category, NPluginFactory factory, int defaultInputCount,
                      int defaultOutputCount, bool defaultMIDIInput)
        : Name(name), ID(id.IsEmpty() ? name : id), FullName(fullName.IsEmpty() ? ID : fullName),
          Category(category), DefaultInputCount(defaultInputCount), DefaultOutputCount(defaultOutputCount),
          DefaultMIDIInput(defaultMIDIInput), Factory(factory)
    {
    }

    NStringT<60> Name;
    NStringT<60> ID;
    NStringT<60> FullName;
    NStringT<60> Category;
    // Negative: variable, kept per cell.
    int32_t DefaultInputCount;
    // Negative: variable, kept per cell, starting at its magnitude.
    int32_t DefaultOutputCount;
    bool DefaultMIDIInput;
    NPluginFactory Factory;
};
