#pragma once

// The line and shape tests' view of a frame: the primitives a drawer call sent to OpenGL
// (immediate-mode groups and vertex-array draws, with their vertices and colours), the
// software drawer's picture of the same call, and a comparison that leaves out the
// one-pixel band around outlines, where anti-aliasing may differ.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "tests/gui/windows/opengl/NOpenGLTestSupport.h"

namespace shapetest
{
// One primitive as OpenGL received it.
struct Primitive
{
    std::string how; // "glBegin" or "glDrawArrays"
    GLenum mode = 0;
    std::vector<float> vertices; // x, y pairs
    std::vector<uint8_t> colors; // R, G, B, A per vertex, when a colour array was on
    int Count() const { return int(vertices.size() / 2); }
    float X(int i) const { return vertices[size_t(2 * i)]; }
    float Y(int i) const { return vertices[size_t(2 * i + 1)]; }
};

inline std::vector<Primitive> Primitives(std::vector<zn::opengl::ZnGLCall> const& calls)
{
    std::vector<Primitive> out;
    bool open = false;
    for (auto const& c : calls)
    {
        if (c.name == "glBegin")
        {
            out.push_back(Primitive{"glBegin", GLenum(c.args[0]), {}, {}});
            open = true;
        }
        else if (c.name == "glEnd")
            open = false;
        else if (open && (c.name == "glVertex2f" || c.name == "glVertex2d"))
        {
            out.back().vertices.push_back(float(c.args[0]));
            out.back().vertices.push_back(float(c.args[1]));
        }
        else if (c.name == "glDrawArrays")
            out.push_back(Primitive{"glDrawArrays", GLenum(c.args[0]), c.vertices, c.colors});
    }
    return out;
}

// A frame whose calls are recorded from its own start, so the recorder knows which
// arrays the frame switched on; the start's own calls are dropped.
struct RecordedFrame
{
    RecordedFrame(int w, int h) : frame(w, h)
    {
        if (!frame.context.ok)
            return;
        frame.drawer.StartPainting(NVector2DT<int>(w, h), NVector2DT<double>(1.0, 1.0));
        zn::opengl::ZnGLRecorder::Reset();
    }
    std::vector<Primitive> Drawn() const { return Primitives(recording.Calls()); }
    void Reset() { zn::opengl::ZnGLRecorder::Reset(); }
    gltest::Frame frame;
    gltest::Recording recording;
};

// The software drawer's picture of the drawing on an opaque black w x h bitmap, as the
// OpenGL frame starts.
inline NBitmap Software(int w, int h, std::function<void(NDrawer&)> const& draw)
{
    NBitmap b(NVector2DT<int>(w, h));
    b.Fill(NColor(0, 0, 0, 255));
    NDrawerToNBitmap d(&b);
    draw(d);
    return b;
}

inline NBitmap OnOpenGL(int w, int h, std::function<void(NDrawer&)> const& draw, bool* ok)
{
    gltest::Frame f(w, h);
    *ok = f.context.ok;
    if (!f.context.ok)
        return NBitmap();
    draw(f.drawer);
    return f.Read();
}

inline std::string Hex(NColor c)
{
    char text[12];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
    return text;
}

inline bool Near(NColor a, NColor b, int tolerance)
{
    return std::abs(int(a.r) - int(b.r)) <= tolerance && std::abs(int(a.g) - int(b.g)) <= tolerance &&
           std::abs(int(a.b) - int(b.b)) <= tolerance && std::abs(int(a.a) - int(b.a)) <= tolerance;
}

// Pixels that differ by more than the tolerance per channel, counting only those whose
// 3 x 3 neighbourhood in the reference is of one colour (away from every outline). The
// text names the first; checked receives the number of pixels compared.
inline std::string DifferencesAwayFromOutlines(NBitmap const& ours, NBitmap const& reference, int tolerance,
                                               int* checked = nullptr)
{
    if (ours.GetWidth() != reference.GetWidth() || ours.GetHeight() != reference.GetHeight())
        return "sizes differ";
    int count = 0, compared = 0;
    std::string first;
    int const w = reference.GetWidth(), h = reference.GetHeight();
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x)
        {
            NColor const c = reference.Pixel(x, y);
            bool uniform = true;
            for (int dy = -1; dy <= 1 && uniform; ++dy)
                for (int dx = -1; dx <= 1 && uniform; ++dx)
                    uniform = reference.Pixel(x + dx, y + dy) == c;
            if (!uniform)
                continue;
            ++compared;
            NColor const o = ours.Pixel(x, y);
            if (Near(o, c, tolerance))
                continue;
            if (count++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + Hex(o) +
                        ", the software drawer's " + Hex(c);
        }
    if (checked != nullptr)
        *checked = compared;
    return count == 0 ? "none" : std::to_string(count) + " pixels, first " + first;
}

// Pixels of the picture other than opaque black.
inline int Painted(NBitmap const& b)
{
    int n = 0;
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
            n += !(b.Pixel(x, y) == NColor(0, 0, 0, 255));
    return n;
}
} // namespace shapetest
