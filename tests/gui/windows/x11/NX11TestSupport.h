#pragma once

// What the X11 tests share: xdotool runs on the private server, the cursor the server
// shows (read back through XFixes), another part's error handler, and positions printed
// as positions.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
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
// xdotool reads typed text in the locale's encoding: UTF-8 always, whatever the test
// program was started with.
inline ::testing::AssertionResult Xdo(std::vector<std::string> args)
{
    args.insert(args.begin(), {"/usr/bin/env", "LC_ALL=C.UTF-8", "xdotool"});
    tooltest::ToolResult const r = tooltest::RunOnXvfb(args);
    if (r.status != 0)
        return ::testing::AssertionFailure() << "xdotool failed: " << r.output;
    return ::testing::AssertionSuccess();
}

// The relative drags of the pointer-lock tests: 300 pixels of travel each, in steps of
// one size.
struct Drag
{
    char const* name;
    NVector2DT<int> step;
    int steps;
};
inline constexpr Drag kRelativeDrags[] = {
    {"right", {10, 0}, 30}, {"down and left", {-6, 8}, 30}, {"up in big steps", {0, -50}, 6}};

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

// The error handler another part of the program installed, counting what it is given,
// while it lives; Restore puts the one before back and says whether this one was still
// in place.
class ProgramHandler
{
public:
    ProgramHandler() : before(XSetErrorHandler(&Count)) { count = 0; }
    ~ProgramHandler()
    {
        if (!restored)
            Restore();
    }
    ProgramHandler(ProgramHandler const&) = delete;
    ProgramHandler& operator=(ProgramHandler const&) = delete;
    bool Restore()
    {
        restored = true;
        return XSetErrorHandler(before) == &Count;
    }
    static int Errors() { return count; }

private:
    static int Count(Display*, XErrorEvent*)
    {
        ++count;
        return 0;
    }
    static inline int count = 0;
    XErrorHandler before;
    bool restored = false;
};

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
// Captures the X window with import and compares it, read by PIL, with the RGB rows of a
// w x h picture.
inline ::testing::AssertionResult CaptureEquals(Window window, std::string const& rgb, int w, int h)
{
    std::string const dir = tooltest::MakeTempFolder("zn_x11");
    std::string const png = dir + "/capture.png";
    std::string const raw = dir + "/expected.rgb";
    std::string const script = dir + "/compare.py";
    tooltest::WriteText(raw, rgb);
    tooltest::WriteText(script, R"(import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert('RGB')
w, h = int(sys.argv[3]), int(sys.argv[4])
ref = Image.frombytes('RGB', (w, h), open(sys.argv[2], 'rb').read())
if shot.size != ref.size:
    print('size', shot.size, 'expected', ref.size)
    sys.exit(1)
a, b = shot.tobytes(), ref.tobytes()
bad = [i // 3 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]]
if bad:
    p = bad[0]
    print(len(bad), 'pixels differ; first at', (p % w, p // w), tuple(a[3 * p:3 * p + 3]), 'expected', tuple(b[3 * p:3 * p + 3]))
    sys.exit(1)
print('same')
)");
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(window));
    tooltest::ToolResult const shot = tooltest::RunOnXvfb({"import", "-window", id, "-depth", "8", "png:" + png});
    tooltest::ToolResult cmp{};
    if (shot.status == 0)
        cmp = tooltest::CaptureTool({"/usr/bin/python3", script, png, raw, std::to_string(w), std::to_string(h)});
    tooltest::RemoveTree(dir);
    if (shot.status != 0)
        return ::testing::AssertionFailure() << "import failed: " << shot.output;
    if (cmp.status != 0)
        return ::testing::AssertionFailure() << "capture differs: " << cmp.output;
    return ::testing::AssertionSuccess();
}

} // namespace x11test
