/*
 * Formats printf-style trace lines into a stack buffer and passes them to one process-wide sink
 * pointer that it does not own.
 */
#include "platform/layers/appkit/ZnEventTrace.h"

#include <cstdarg>
#include <cstdio>

namespace zn::appkit
{
namespace
{
ZnEventTraceSink* gSink = nullptr;
} // namespace

void ZnSetEventTraceSink(ZnEventTraceSink* sink) noexcept
{
    gSink = sink;
}

ZnEventTraceSink* ZnEventTrace() noexcept
{
    return gSink;
}

void ZnTraceEvent(char const* format, ...) noexcept
{
    if (gSink == nullptr)
        return;
    // Longer text is cut to 255 characters plus the terminator.
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    gSink->Trace(line);
}
} // namespace zn::appkit
