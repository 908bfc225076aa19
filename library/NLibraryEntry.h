#pragma once

// How every exported entry runs: the start function, then the face. Nothing raised may cross
// into the host (a C caller cannot unwind through us), so a failure, of the start or of the
// face, gives the format's own failure answer and is reported.

#include "library/NStartLibrary.h"
#include "plugin/core/NPluginWindowLayer.h"

template <typename Result, typename Face>
Result NLibraryEntryWith(void (*start)(), char const* name, Result failed, Face&& face) noexcept
{
    try
    {
        start();
        return face();
    }
    catch (...)
    {
        NReportSystemException(name);
    }
    return failed;
}

template <typename Result, typename Face>
Result NLibraryEntry(char const* name, Result failed, Face&& face) noexcept
{
    return NLibraryEntryWith<Result>(&NStartLibrary, name, failed, static_cast<Face&&>(face));
}

template <typename Face>
void NLibraryEntryVoid(char const* name, Face&& face) noexcept
{
    NLibraryEntryWith<int>(&NStartLibrary, name, 0, [&] {
        face();
        return 0;
    });
}
