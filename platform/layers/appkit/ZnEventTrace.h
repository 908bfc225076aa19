#pragma once

#include <cstdint>

// A trace of what the window system does with input: one sink, installed by a tool that
// wants a log (zn-host's --log) and absent otherwise, so the hooks cost one load of a
// pointer. Lines are short texts without the time; the sink stamps them. Main thread.
namespace zn::appkit
{
class ZnEventTraceSink
{
public:
    virtual ~ZnEventTraceSink() = default;
    // "dispatch TYPE X Y FLAGS handled|unhandled", "capture on|off", "cursor N",
    // "invalidate L T R B", "modal start|end", ...
    virtual void Trace(char const* line) = 0;
};

// Null removes the sink; the caller keeps it alive while installed.
void ZnSetEventTraceSink(ZnEventTraceSink* sink) noexcept;
ZnEventTraceSink* ZnEventTrace() noexcept;
// Formats (printf style) and hands the line on; nothing when no sink is installed.
void ZnTraceEvent(char const* format, ...) noexcept __attribute__((format(printf, 1, 2)));
} // namespace zn::appkit
