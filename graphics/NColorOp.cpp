/*
 * Maps operation names to Enum values through one table shared with the resolver.
 */
#include "graphics/NColorOp.h"

#include "base/keywords/NKeywordResolver.h"

namespace NColorOp
{
// Order must match Enum, since an index is cast straight to it: entry 12, "Copy", is Copy = 12.
char const* const Names[27] = {
    "None",       "AlphaBlend", "Combine",  "Modulate", "Screen",      "ModulateScreen",      "ScreenModulate",
    "Color",      "ColorWithSaturation",    "ColorMulSaturation",      "CopyS",               "CopyV",
    "Copy",       "Overlay",    "Invert",   "Add",      "Subtract",    "Average",             "Min",
    "Max",        "Lighten",    "Darken",   "Difference",              "IncContrast",         "DecContrast",
    "LightenByContrast",        "DarkenByContrast",
};

Enum ParseString(NStringT<60> const& text)
{
    // Built once, on the first call; C++ makes that initialisation thread-safe.
    static NKeywordResolver<27, 2, int> resolver(Names);
    int const k = resolver.Get(text);
    return k < 0 ? AlphaBlend : Enum(k);
}
} // namespace NColorOp
