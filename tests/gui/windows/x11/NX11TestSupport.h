#pragma once

// What the X11 pointer tests share: xdotool runs on the private server, the cursor the
// server shows (read back through XFixes), and positions printed as positions.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "base/core/NVector2DT.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

// Positions print as positions in failure messages.
inline void PrintTo(NVector2DT<int> const& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ")";
}

namespace x11test
{
inline ::testing::AssertionResult Xdo(std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    tooltest::ToolResult const r = tooltest::RunOnXvfb(args);
    if (r.status != 0)
        return ::testing::AssertionFailure() << "xdotool failed: " << r.output;
    return ::testing::AssertionSuccess();
}

// The cursor the server shows now.
struct ShownCursor
{
    int width = 0;
    int height = 0;
    int xhot = 0;
    int yhot = 0;
    std::vector<uint32_t> pixels;
    bool operator==(ShownCursor const&) const = default;

    bool Invisible() const
    {
        for (uint32_t p : pixels)
            if ((p >> 24) != 0)
                return false;
        return true;
    }
};

// Read on reader once the requests of the connection that set the cursor reached the
// server (reader's own when it set it).
inline ShownCursor ReadShown(Display* reader, Display* setter = nullptr)
{
    ShownCursor s;
    XSync(setter != nullptr ? setter : reader, False);
    XFixesCursorImage* const c = XFixesGetCursorImage(reader);
    if (c == nullptr)
        return s;
    s.width = c->width;
    s.height = c->height;
    s.xhot = c->xhot;
    s.yhot = c->yhot;
    for (int i = 0; i < c->width * c->height; ++i)
        s.pixels.push_back(uint32_t(c->pixels[i]));
    XFree(c);
    return s;
}

inline ::testing::AssertionResult HasXFixes(Display* d)
{
    int event = 0;
    int error = 0;
    int major = 5;
    int minor = 0;
    if (d == nullptr || !XFixesQueryExtension(d, &event, &error) || !XFixesQueryVersion(d, &major, &minor))
        return ::testing::AssertionFailure() << "the X server offers no XFixes";
    return ::testing::AssertionSuccess();
}
} // namespace x11test
