#pragma once

// The font list as the font tests read it.

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/NFont.h"
#include "tests/support/NToolTestSupport.h"

namespace fonttest
{
// "name /I /B @file" per listed face, in the list's order; "@embedded" for the library's
// own faces, which have bytes and no file.
inline std::vector<std::string> ListedFaces()
{
    std::vector<std::string> faces;
    for (int i = 0; i < NFont::SystemFonts.GetCount(); ++i)
    {
        NFontDescriptor const* d = NFont::SystemFonts[i];
        std::string const where = d->data != nullptr
                                      ? "embedded"
                                      : std::filesystem::path(tooltest::Utf8(d->path)).filename().string();
        faces.push_back(tooltest::Utf8(d->faceName) + (d->italic ? " /I" : "") + (d->bold ? " /B" : "") + " @" +
                        where);
    }
    return faces;
}
} // namespace fonttest
