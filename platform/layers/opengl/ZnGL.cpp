/*
 * Resolves OpenGL and GLU functions by name at run time into a table of pointers, and can slip a
 * recording layer between callers and the driver. Loading fills a scratch table first and
 * publishes it only once complete, so a failed lookup leaves the working pointers alone. Two
 * tables share the work: callers go through one, while the recording thunks forward to the other.
 * Each thunk notes its arguments, updates the tracked vertex-array state, copies the drawn
 * elements on a draw, and then makes the real call.
 */
#include "platform/layers/opengl/ZnGL.h"

#include <dlfcn.h>

#include <cstring>
#include <deque>
#include <mutex>
#include <string_view>
#include <type_traits>

namespace zn::opengl
{
namespace
{
// Holds the resolved functions and is what the thunks forward to; active is what GL() hands out.
// The two are equal except while thunks are installed.
ZnGLTable real;
ZnGLTable active;
bool loaded = false;
std::string loadError;

// What the recorder keeps between calls: the vertex arrays as the code set them, and the
// errors tests asked for.
struct ArrayState
{
    GLint size = 0;
    GLenum type = 0;
    GLsizei stride = 0;
    void const* pointer = nullptr;
    bool enabled = false;
};
struct RecorderState
{
    bool on = false;
    std::vector<ZnGLCall> calls;
    ArrayState vertex;
    ArrayState texCoord;
    ArrayState color;
    // Name of the call that arms the next injected error; empty means none is waiting.
    std::string injectAfter;
    GLenum injectError = GL_NO_ERROR;
    std::deque<GLenum> pendingErrors;
};
RecorderState& Rec()
{
    static RecorderState state;
    return state;
}

template <class T>
double ToDouble(T v)
{
    if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>)
        return 0.0;
    else
        return double(v);
}

template <class T>
void const* ToPointer(T v)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<void const*>(v);
    else
        return nullptr;
}

size_t TypeSize(GLenum type)
{
    switch (type)
    {
    case GL_FLOAT:
    case GL_INT:
    case GL_UNSIGNED_INT: return 4;
    case GL_DOUBLE: return 8;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT: return 2;
    case GL_BYTE:
    case GL_UNSIGNED_BYTE: return 1;
    default: return 0;
    }
}

double ReadComponent(unsigned char const* p, GLenum type)
{
    switch (type)
    {
    case GL_FLOAT:
    {
        float f;
        // Copied rather than dereferenced, since an arbitrary stride may leave the component
        // unaligned.
        std::memcpy(&f, p, 4);
        return f;
    }
    case GL_DOUBLE:
    {
        double d;
        std::memcpy(&d, p, 8);
        return d;
    }
    case GL_INT:
    {
        int32_t i;
        std::memcpy(&i, p, 4);
        return i;
    }
    case GL_SHORT:
    {
        int16_t s;
        std::memcpy(&s, p, 2);
        return s;
    }
    case GL_UNSIGNED_BYTE: return *p;
    default: return 0.0;
    }
}

// The first two components of each drawn element (x, y or s, t), or all four bytes of a
// colour array.
template <class Out>
void CopyArray(ArrayState const& a, GLint first, GLsizei count, int components, std::vector<Out>& out)
{
    if (!a.enabled || a.pointer == nullptr || count <= 0 || first < 0)
        return;
    size_t const element = TypeSize(a.type) * size_t(a.size);
    // A stride of 0 means tightly packed in OpenGL: two GL_FLOAT components then step 2 * 4 = 8
    // bytes, so with first = 3 the second drawn element starts at byte 32.
    size_t const stride = a.stride != 0 ? size_t(a.stride) : element;
    if (element == 0)
        return;
    auto const* base = static_cast<unsigned char const*>(a.pointer);
    // Surplus components are dropped: a three-component vertex array adds only x and y per
    // element, though the step still covers z.
    int const n = components < a.size ? components : a.size;
    for (GLsizei i = 0; i < count; ++i)
    {
        unsigned char const* p = base + (size_t(first) + size_t(i)) * stride;
        for (int c = 0; c < n; ++c)
            out.push_back(Out(ReadComponent(p + size_t(c) * TypeSize(a.type), a.type)));
    }
}

// Runs before the call is stored and before the real function is reached, so a draw's client
// memory is read as it stands at that moment. The casts back from double lose nothing, because a
// double holds every 32-bit integer exactly.
void AfterNote(ZnGLCall& call, std::vector<void const*> const& pointers)
{
    RecorderState& r = Rec();
    std::string_view const n = call.name;
    auto arrayOf = [&](GLenum which) -> ArrayState* {
        switch (which)
        {
        case GL_VERTEX_ARRAY: return &r.vertex;
        case GL_TEXTURE_COORD_ARRAY: return &r.texCoord;
        case GL_COLOR_ARRAY: return &r.color;
        default: return nullptr;
        }
    };
    if (n == "glVertexPointer" || n == "glTexCoordPointer" || n == "glColorPointer")
    {
        ArrayState& a = n == "glVertexPointer" ? r.vertex : n == "glTexCoordPointer" ? r.texCoord : r.color;
        a.size = GLint(call.args[0]);
        a.type = GLenum(call.args[1]);
        a.stride = GLsizei(call.args[2]);
        // Index 3 is the fourth argument of all three pointer functions; its entry in args is just
        // 0.
        a.pointer = pointers[3];
    }
    else if (n == "glEnableClientState" || n == "glDisableClientState")
    {
        if (ArrayState* a = arrayOf(GLenum(call.args[0])))
            a->enabled = n == "glEnableClientState";
    }
    else if (n == "glDrawArrays")
    {
        GLint const first = GLint(call.args[1]);
        GLsizei const count = GLsizei(call.args[2]);
        CopyArray(r.vertex, first, count, 2, call.vertices);
        CopyArray(r.texCoord, first, count, 2, call.texCoords);
        CopyArray(r.color, first, count, 4, call.colors);
    }
    // One shot: clearing the name keeps a second call of the same function from queuing the error
    // again.
    if (!r.injectAfter.empty() && n == r.injectAfter)
    {
        r.pendingErrors.push_back(r.injectError);
        r.injectAfter.clear();
    }
}

struct Noter
{
    char const* name;
    template <class... A>
    void operator()(A... a) const
    {
        ZnGLCall call;
        call.name = name;
        call.args = {ToDouble(a)...};
        std::vector<void const*> pointers = {ToPointer(a)...};
        AfterNote(call, pointers);
        Rec().calls.push_back(std::move(call));
    }
};

// The args parameter carries its own parentheses, so the same text calls both the Noter and the
// real function. The real table is read on every call, which lets UseGLEntryPoints swap it under
// installed thunks.
#define ZN_GL_THUNK(ret, name, params, args)                                                                           \
    ret APIENTRY Thunk_##name params                                                                                   \
    {                                                                                                                  \
        Noter{#name} args;                                                                                             \
        return real.name args;                                                                                         \
    }
ZN_GL_FUNCTIONS(ZN_GL_THUNK)
#undef ZN_GL_THUNK

GLenum APIENTRY RecordingGetError()
{
    Noter{"glGetError"}();
    RecorderState& r = Rec();
    // Injected errors come out first, oldest first, and the driver is not asked on those calls, so
    // its own error stays pending for a later one.
    if (!r.pendingErrors.empty())
    {
        GLenum const e = r.pendingErrors.front();
        r.pendingErrors.pop_front();
        return e;
    }
    return real.glGetError();
}

// Order is preference: the first name that opens wins. The handles stay open because the table's
// pointers lead into these libraries.
void* OpenFirst(std::initializer_list<char const*> names)
{
    for (char const* n : names)
        if (void* h = dlopen(n, RTLD_NOW | RTLD_LOCAL))
            return h;
    return nullptr;
}
void* glLibrary = nullptr;
void* gluLibrary = nullptr;

void* FromLibraries(char const* name)
{
    void* f = dlsym(glLibrary, name);
    return f != nullptr ? f : dlsym(gluLibrary, name);
}

// GL 3.0 frame-buffer functions may carry the extension's suffix on old drivers. GLU's
// entries always come from GLU.
void* Find(ZnGLLookup lookup, char const* name)
{
    if (std::string_view(name).starts_with("glu"))
        return dlsym(gluLibrary, name);
    if (void* f = lookup(name))
        return f;
    // For example, if glGenFramebuffers is not found, glGenFramebuffersEXT is tried and stored
    // under the plain name.
    std::string const ext = std::string(name) + "EXT";
    return lookup(ext.c_str());
}

// Stops at the first missing entry, leaving t partly filled, so callers pass a local table and
// copy it only on success.
bool Fill(ZnGLTable& t, ZnGLLookup lookup)
{
#define ZN_GL_LOAD(ret, name, params, args)                                                                            \
    t.name = reinterpret_cast<ret(APIENTRY*) params>(Find(lookup, #name));                                             \
    if (t.name == nullptr)                                                                                             \
    {                                                                                                                  \
        loadError = #name;                                                                                             \
        return false;                                                                                                  \
    }
    ZN_GL_FUNCTIONS(ZN_GL_LOAD)
#undef ZN_GL_LOAD
    return true;
}
} // namespace

ZnGLTable& GL() noexcept
{
    return active;
}

bool LoadGL()
{
    static std::once_flag once;
    // A failed attempt also returns normally and thus uses up the flag, so loading is not retried
    // later in the process.
    std::call_once(once, [] {
        // The vendor-neutral library dispatches to whichever context (EGL or GLX) is current.
        glLibrary = OpenFirst({"libOpenGL.so.0", "libGL.so.1"});
        gluLibrary = OpenFirst({"libGLU.so.1"});
        if (glLibrary == nullptr || gluLibrary == nullptr)
        {
            loadError = glLibrary == nullptr ? "libOpenGL.so.0" : "libGLU.so.1";
            return;
        }
        ZnGLTable t;
        if (!Fill(t, &FromLibraries))
            return;
        real = t;
        active = t;
        loaded = true;
    });
    return loaded;
}

bool UseGLEntryPoints(ZnGLLookup lookup)
{
    if (!loaded)
        return false;
    ZnGLTable t;
    if (!Fill(t, lookup != nullptr ? lookup : &FromLibraries))
        return false;
    real = t;
    // While recording, the thunks stay and call the new entries.
    if (!Rec().on)
        active = real;
    return true;
}

// The pointer refers to the stored text, so it holds only until a later failed fill replaces that
// text.
char const* LoadError() noexcept
{
    return loadError.c_str();
}

void ZnGLRecorder::Start()
{
    RecorderState& r = Rec();
    r.calls.clear();
    r.pendingErrors.clear();
    r.on = true;
    if (!loaded)
        return;
// The generic loop also sets a plain glGetError thunk, so the assignment after it must come last
// or injected errors would never be returned.
#define ZN_GL_SET_THUNK(ret, name, params, args) active.name = &Thunk_##name;
    ZN_GL_FUNCTIONS(ZN_GL_SET_THUNK)
#undef ZN_GL_SET_THUNK
    active.glGetError = &RecordingGetError;
}

void ZnGLRecorder::Stop()
{
    Rec().on = false;
    Rec().injectAfter.clear();
    if (loaded)
        active = real;
}

bool ZnGLRecorder::IsOn() noexcept
{
    return Rec().on;
}

// Recording stays on and the tracked array pointers and enable flags survive, so a following draw
// is still captured with arrays set earlier.
void ZnGLRecorder::Reset()
{
    RecorderState& r = Rec();
    r.calls.clear();
    r.pendingErrors.clear();
    r.injectAfter.clear();
}

// This is the live list, not a copy: further recorded calls may move its elements.
std::vector<ZnGLCall> const& ZnGLRecorder::Calls() noexcept
{
    return Rec().calls;
}

int ZnGLRecorder::Count(char const* name)
{
    int n = 0;
    for (ZnGLCall const& c : Rec().calls)
        if (c.name == name)
            ++n;
    return n;
}

// Holds one request at a time; a new one replaces one that has not fired yet. After
// InjectError("glTexImage2D", GL_OUT_OF_MEMORY), the next recorded glTexImage2D queues the error,
// the next glGetError returns it, and the one after asks the driver.
void ZnGLRecorder::InjectError(char const* afterCall, GLenum error)
{
    Rec().injectAfter = afterCall;
    Rec().injectError = error;
}

} // namespace zn::opengl
