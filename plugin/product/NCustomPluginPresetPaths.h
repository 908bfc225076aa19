#pragma once

#include "base/strings/NString.h"

// Checks for names that become pieces of custom preset paths. Host states, preset files
// and the preset window hand them in, so none of them may reach outside a preset ID's
// folder. Any thread; no file access.
class NCustomPresetPaths
{
public:
    // Not empty, not "." or "..", no '/', '\', NUL, and no leading '~'.
    static bool IsSafePiece(NStringT<60> const& piece);
    // Empty (the top level), or safe pieces joined by '/'.
    static bool IsSafeFolder(NStringT<60> const& folder);
    // Whether path, normalised, lies below base.
    static bool IsInside(NStringT<60> const& path, NStringT<60> const& base);
};
