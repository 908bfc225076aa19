#pragma once

#include "base/strings/NString.h"

class NModule;

// What plug-in creation hands to a constructor: the plug-in's name and
// sub-name and the module that owns the instance. A module created by a grid
// receives its host plug-in's own parameters.
struct NPluginCreateParams
{
    NPluginCreateParams() = default;
    NPluginCreateParams(NStringT<60> const& name_, NStringT<60> const& subName_, NModule* module_ = nullptr)
        : name(name_), subName(subName_), module(module_)
    {
    }

    NStringT<60> name;
    NStringT<60> subName;
    // Not owned; may be null outside a host.
    NModule* module = nullptr;
    // The form of its kind the object takes, as its kind's record or the
    // parent that creates it chooses; 0 is the plain form.
    int variant = 0;
};
