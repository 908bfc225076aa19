/*
 * Small helpers for zn-host's commands, which turn text and window sizes into the forms that the
 * command line and the test host need.
 */
#include "tools/zn-host/ZnHostSupport.h"

#include <cstdio>

#include "base/core/NBuffer.h"
#include "gui/core/NControl.h"

int ZnHostFail(std::string const& message)
{
    std::fprintf(stderr, "zn-host: %s\n", message.c_str());
    return 1;
}

NStringT<60> ZnHostFromUtf8(std::string const& text)
{
    NBuffer bytes;
    // The cast only suits Attach's parameter; the bytes are meant to be read, not changed.
    bytes.Attach(const_cast<char*>(text.data()), (long long)text.size());
    NStringT<60> s;
    s.SetUTF8(bytes);
    return s;
}

std::string ZnHostToUtf8(NStringT<60> const& text)
{
    NBuffer const bytes = text.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

bool ZnHostWindowPixels(NControl& window, int& width, int& height)
{
    NVector2DT<int> const size = window.GetEffectiveSize();
    width = size.x;
    height = size.y;
    return width > 0 && height > 0;
}
