#pragma once

#include "base/strings/NString.h"
#include "platform/layers/corefoundation/ZnCFTypes.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "base/core/NException.h"

// Text between the plug-in and an Audio Unit host. Any thread; allocates.
namespace NAUText
{

// A new platform string of the text's UTF-8 form (the caller releases it).
zn::corefoundation::CFStringRef ToCFString(NStringT<60> const& text);
// Null or empty gives the empty string.
NStringT<60> CFStringRefToNString(zn::corefoundation::CFStringRef s);
bool SameIgnoringCaseAndDiacritics(NStringT<60> const& a, NStringT<60> const& b);

} // namespace NAUText

// Runs a host call: an NException is dropped, anything else reported as
// "SYSTEM EXCEPTION!" with `where`; both give `neutral`.
template <class Result, class Body>
Result NAUGuarded(char const* where, Result neutral, Body&& body) noexcept
{
    try
    {
        return body();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException(where);
    }
    return neutral;
}
