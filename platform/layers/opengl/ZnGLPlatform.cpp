#include "platform/layers/opengl/ZnGLPlatform.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace zn::opengl
{
namespace
{
ZnGLPlatformTable table;
ZnGLPlatformTable real;
std::atomic<bool> refused{false};
bool any = false;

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
        real = t;
        table = t;
        if (t.hasEGL)
            table.eglCreateContext = &RefusableEglCreateContext;
        if (t.hasGLX)
            table.glXCreateNewContext = &RefusableGlxCreateNewContext;
        any = t.hasEGL || t.hasGLX;
    });
    return any;
}

void RefuseContexts(bool on) noexcept
{
    refused.store(on);
}

bool ContextsRefused() noexcept
{
    return refused.load();
}

} // namespace zn::opengl
