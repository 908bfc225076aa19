/*
 * Loads EGL, GLX and OSMesa at run time and gathers their functions in one process-wide table that
 * callers reach through Platform. Two copies are kept: one holds the pointers as the libraries
 * gave them, the other is handed out with its context creators replaced by wrappers that test a
 * flag and then forward to the first copy. LoadPlatform fills both copies once; LoadOSMesa runs it
 * first and then adds its own entries on top.
 */
#include "platform/layers/opengl/ZnGLPlatform.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace zn::opengl
{
namespace
{
ZnGLPlatformTable table;
// The wrappers forward through this copy; going through table they would call themselves.
ZnGLPlatformTable real;
std::atomic<bool> refused{false};
// Kept apart from table.hasEGL so that a HideEGL made before loading still counts when
// LoadPlatform fills the table.
std::atomic<bool> eglHidden{false};
// Result of the single load, returned by later LoadPlatform calls too; hiding EGL does not change
// it.
bool any = false;
// Set only once every OSMesa entry point was found, and left open because the table points into
// the library.
void* osmesa = nullptr;

EGLContext RefusableEglCreateContext(EGLDisplay d, EGLConfig c, EGLContext share, EGLint const* attributes)
{
    if (refused.load())
        return EGL_NO_CONTEXT;
    return real.eglCreateContext(d, c, share, attributes);
}

GLXContext RefusableGlxCreateNewContext(Display* d, GLXFBConfig c, int type, GLXContext share, Bool direct)
{
    if (refused.load())
        return nullptr;
    return real.glXCreateNewContext(d, c, type, share, direct);
}

OSMesaContext RefusableOSMesaCreateContextExt(GLenum format, GLint depth, GLint stencil, GLint accum,
                                              OSMesaContext share)
{
    if (refused.load())
        return nullptr;
    return real.OSMesaCreateContextExt(format, depth, stencil, accum, share);
}

// OSMesa's own OpenGL functions; extensions it does not export come from its look-up.
void* OSMesaEntryPoint(char const* name)
{
    // Needs a successful LoadOSMesa, which UseOSMesaEntryPoints makes sure of before passing this
    // function on.
    if (void* f = dlsym(osmesa, name))
        return f;
    return reinterpret_cast<void*>(real.OSMesaGetProcAddress(name));
}

// Names are tried in order and the first that opens wins. RTLD_LOCAL keeps OSMesa's gl functions
// from answering the symbol look-ups of other libraries.
void* OpenFirst(std::initializer_list<char const*> names)
{
    for (char const* n : names)
        if (void* h = dlopen(n, RTLD_NOW | RTLD_LOCAL))
            return h;
    return nullptr;
}
} // namespace

ZnGLPlatformTable& Platform() noexcept
{
    return table;
}

bool LoadPlatform()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ZnGLPlatformTable t;
        if (void* egl = OpenFirst({"libEGL.so.1"}))
        {
            // One missing function is enough to leave hasEGL false, so callers test the flag and
            // not single pointers.
            bool ok = true;
#define ZN_EGL_LOAD(ret, name, params, args)                                                                           \
    t.name = reinterpret_cast<ret(*) params>(dlsym(egl, #name));                                                       \
    ok = ok && t.name != nullptr;
            ZN_EGL_FUNCTIONS(ZN_EGL_LOAD)
#undef ZN_EGL_LOAD
            if (ok)
            {
                t.eglGetPlatformDisplayEXT =
                    reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(t.eglGetProcAddress("eglGetPlatformDisplayEXT"));
                t.hasEGL = true;
            }
        }
        if (void* glx = OpenFirst({"libGLX.so.0", "libGL.so.1"}))
        {
            bool ok = true;
#define ZN_GLX_LOAD(ret, name, params, args)                                                                           \
    t.name = reinterpret_cast<ret(*) params>(dlsym(glx, #name));                                                       \
    ok = ok && t.name != nullptr;
            ZN_GLX_FUNCTIONS(ZN_GLX_LOAD)
#undef ZN_GLX_LOAD
            t.hasGLX = ok;
        }
        // Copied before the wrappers go in and before hiding is applied, so HideEGL(false) can
        // bring back the true hasEGL.
        real = t;
        table = t;
        if (t.hasEGL)
            table.eglCreateContext = &RefusableEglCreateContext;
        if (t.hasGLX)
            table.glXCreateNewContext = &RefusableGlxCreateNewContext;
        table.hasEGL = t.hasEGL && !eglHidden.load();
        any = t.hasEGL || t.hasGLX;
    });
    return any;
}

bool LoadOSMesa()
{
    static std::once_flag once;
    // Must come first: LoadPlatform assigns the whole table, so running it later would wipe the
    // OSMesa entries.
    LoadPlatform();
    std::call_once(once, [] {
        void* h = OpenFirst({"libOSMesa.so.8", "libOSMesa.so.6"});
        if (h == nullptr)
            return;
        // Filled on the side, so a library lacking a function leaves both shared tables untouched.
        ZnGLPlatformTable t;
        bool ok = true;
#define ZN_OSMESA_LOAD(ret, name, params, args)                                                                        \
    t.name = reinterpret_cast<ret(*) params>(dlsym(h, #name));                                                         \
    ok = ok && t.name != nullptr;
        ZN_OSMESA_FUNCTIONS(ZN_OSMESA_LOAD)
#undef ZN_OSMESA_LOAD
        if (!ok)
            return;
        osmesa = h;
#define ZN_OSMESA_SET(ret, name, params, args)                                                                         \
    real.name = t.name;                                                                                                \
    table.name = t.name;
        ZN_OSMESA_FUNCTIONS(ZN_OSMESA_SET)
#undef ZN_OSMESA_SET
        table.OSMesaCreateContextExt = &RefusableOSMesaCreateContextExt;
        real.hasOSMesa = true;
        table.hasOSMesa = true;
    });
    return table.hasOSMesa;
}

bool UseOSMesaEntryPoints(bool on)
{
    if (!on)
        return UseGLEntryPoints(nullptr);
    return LoadOSMesa() && UseGLEntryPoints(&OSMesaEntryPoint);
}

void HideEGL(bool on) noexcept
{
    eglHidden.store(on);
    table.hasEGL = real.hasEGL && !on;
}

// Acts on creations from now on; contexts that already exist are not touched.
void RefuseContexts(bool on) noexcept
{
    refused.store(on);
}

bool ContextsRefused() noexcept
{
    return refused.load();
}

} // namespace zn::opengl
