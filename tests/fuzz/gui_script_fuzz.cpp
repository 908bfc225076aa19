// libFuzzer target: arbitrary bytes as a GUI script of zn-host's screenshot verb. A script
// either parses into events in time order with every field in its range, or is refused
// with the number of a line it has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "testhost/NTestHostGuiScript.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);
    std::vector<NTestHostGuiEvent> events;
    std::string error;
    if (!NTestHostParseGuiScript(text, events, error))
    {
        if (!events.empty() || error.rfind("line ", 0) != 0)
            std::abort();
        return 0;
    }
    int64_t lastMs = -1;
    int lastLine = 0;
    for (NTestHostGuiEvent const& e : events)
    {
        if (e.ms < lastMs || e.ms > 24LL * 3600 * 1000 || e.line < 1)
            std::abort();
        if (e.ms == lastMs && e.line <= lastLine)
            std::abort();
        if (e.button < 0 || e.button > 2 || e.modifiers < 0 || e.modifiers > 7)
            std::abort();
        if (e.verb == NTestHostGuiEvent::Verb::Resize && (e.x < 1 || e.y < 1 || e.x > 16384 || e.y > 16384))
            std::abort();
        if (e.verb == NTestHostGuiEvent::Verb::Drop && e.paths.empty())
            std::abort();
        if (!(e.delta >= -1000.0 && e.delta <= 1000.0))
            std::abort();
        lastMs = e.ms;
        lastLine = e.line;
    }
    return 0;
}
