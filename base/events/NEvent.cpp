#include "base/events/NEvent.h"

#include "base/strings/NStringFormatter.h"

void NEventReportHandlerException(char const* where)
{
    // Formatting may itself fail (out of memory); the dispatch goes on regardless.
    try
    {
        NFATALEXCEPTION(NStringT<60>(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>(where))));
    }
    catch (...)
    {
    }
}
