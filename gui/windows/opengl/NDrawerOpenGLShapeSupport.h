#pragma once

// What the line, shape and polygon primitives of the OpenGL drawer share: the guard every
// primitive runs under, the scratch lists sized for one call, and the two colours of a
// soft edge. Main thread, inside a frame.

#include <cstdint>
#include <new>

#include "base/core/NColor.h"
#include "base/core/NException.h"
#include "base/core/NListT.h"
#include "base/strings/NStringFormatter.h"
#include "graphics/NColorOp.h"
#include "platform/layers/opengl/ZnGL.h"

namespace NDrawerOpenGLShapes
{
// More entries than any real shape needs (a circle of radius four million): beyond it a
// call fails as an allocation would, instead of asking for gigabytes.
inline constexpr long long kMaxScratchEntries = 1LL << 24;

// None and values past the last operation draw nothing, as in the software drawer.
inline bool IsDrawingOp(NColorOp::Enum op) noexcept
{
    return int(op) >= int(NColorOp::AlphaBlend) && int(op) <= int(NColorOp::DarkenByContrast);
}

// The body, with an NException dropped and any other reported as the primitive's failure.
template <class Body>
void Guarded(char const* name, Body&& body) noexcept
{
    try
    {
        body();
    }
    catch (NException&)
    {
    }
    catch (...)
    {
        try
        {
            NFATALEXCEPTION(NStringT<60>(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>(name))));
        }
        catch (...)
        {
        }
    }
}

// The list with room for n entries, its count set to n: grown to the next power of two,
// never shrunk, so a call allocates only when it needs more than any call before.
template <class List>
auto* Room(List& list, long long n)
{
    if (n < 0 || n > kMaxScratchEntries)
        throw std::bad_alloc();
    list.AllocateUp(int(n));
    list.count = int32_t(n);
    return list.data;
}

// The colour array on for a scope: every other primitive expects it off, also after a
// failure inside the scope.
struct ColorArrayOn
{
    ColorArrayOn() { zn::opengl::GL().glEnableClientState(GL_COLOR_ARRAY); }
    ~ColorArrayOn() { zn::opengl::GL().glDisableClientState(GL_COLOR_ARRAY); }
    ColorArrayOn(ColorArrayOn const&) = delete;
    ColorArrayOn& operator=(ColorArrayOn const&) = delete;
};

inline NColor Transparent(NColor c) noexcept
{
    return NColor(c.r, c.g, c.b, 0);
}
} // namespace NDrawerOpenGLShapes
