#pragma once

// The host-side VST3 objects live beside the test host's engine.
#include "testhost/NTestHostVST3Objects.h"

#include <string>

namespace vst3test
{
// A VST3 text as ASCII, characters beyond it as '?', at most 128 of them.
inline std::string Narrow(Steinberg::char16 const* text)
{
    std::string s;
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        s += text[i] < 128 ? char(text[i]) : '?';
    return s;
}
} // namespace vst3test
