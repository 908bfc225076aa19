// libFuzzer target: the OpenGL drawer's image primitives and its texture cache, as in
// gl_blits_fuzz.cpp (same input layout and seeds), on the OSMesa route: EGL is hidden
// from the loader before the first input makes the context, so the OpenGL table calls
// OSMesa's functions.
#include "tests/fuzz/gl_blits_fuzz.cpp"

// After the drawer's headers: the platform header brings Xlib's names and macros.
#include "platform/layers/opengl/ZnGLPlatform.h"

namespace
{
struct WithoutEGL
{
    WithoutEGL() { zn::opengl::HideEGL(true); }
} const withoutEGL;
} // namespace

// Mesa's OSMesa never frees the buffer records OSMesaMakeCurrent makes: leaks of that
// library alone are not this program's.
extern "C" char const* __lsan_default_suppressions()
{
    return "leak:libOSMesa.so\n";
}
