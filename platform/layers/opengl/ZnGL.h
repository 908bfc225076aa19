#pragma once

// Every OpenGL and GLU entry point the presentation calls, as one table of function
// pointers filled from the system's libraries at run time (nothing links against them).
// Drawing code calls through GL(); a test can switch the recorder on, which puts thunks
// into the table that note each call with its arguments (and the vertices, texture
// coordinates and colours a vertex array draws) before calling the real function.
// Main thread, with a context current, except LoadGL.

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zn::opengl
{

// X(return type, name, parameter list, argument list)
#define ZN_GL_FUNCTIONS(X)                                                                                             \
    X(void, glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                        \
    X(void, glScissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                         \
    X(void, glClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                                  \
    X(void, glClear, (GLbitfield mask), (mask))                                                                        \
    X(void, glMatrixMode, (GLenum mode), (mode))                                                                       \
    X(void, glLoadIdentity, (), ())                                                                                    \
    X(void, glOrtho, (GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f), (l, r, b, t, n, f))     \
    X(void, glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                                \
    X(void, glEnable, (GLenum cap), (cap))                                                                             \
    X(void, glDisable, (GLenum cap), (cap))                                                                            \
    X(GLboolean, glIsEnabled, (GLenum cap), (cap))                                                                     \
    X(void, glHint, (GLenum target, GLenum mode), (target, mode))                                                      \
    X(void, glTexEnvi, (GLenum target, GLenum name, GLint value), (target, name, value))                               \
    X(void, glEnableClientState, (GLenum array), (array))                                                              \
    X(void, glDisableClientState, (GLenum array), (array))                                                             \
    X(void, glBlendFunc, (GLenum s, GLenum d), (s, d))                                                                 \
    X(void, glAlphaFunc, (GLenum func, GLclampf ref), (func, ref))                                                     \
    X(void, glColor4ub, (GLubyte r, GLubyte g, GLubyte b, GLubyte a), (r, g, b, a))                                    \
    X(void, glColor4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                                     \
    X(void, glBegin, (GLenum mode), (mode))                                                                            \
    X(void, glEnd, (), ())                                                                                             \
    X(void, glVertex2f, (GLfloat x, GLfloat y), (x, y))                                                                \
    X(void, glVertex2d, (GLdouble x, GLdouble y), (x, y))                                                              \
    X(void, glVertex3dv, (GLdouble const* v), (v))                                                                     \
    X(void, glTexCoord2f, (GLfloat s, GLfloat t), (s, t))                                                              \
    X(void, glTexCoord2d, (GLdouble s, GLdouble t), (s, t))                                                            \
    X(void, glVertexPointer, (GLint size, GLenum type, GLsizei stride, void const* p), (size, type, stride, p))        \
    X(void, glTexCoordPointer, (GLint size, GLenum type, GLsizei stride, void const* p), (size, type, stride, p))      \
    X(void, glColorPointer, (GLint size, GLenum type, GLsizei stride, void const* p), (size, type, stride, p))         \
    X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                             \
    X(void, glLineWidth, (GLfloat width), (width))                                                                     \
    X(void, glPointSize, (GLfloat size), (size))                                                                       \
    X(void, glFlush, (), ())                                                                                           \
    X(void, glFinish, (), ())                                                                                          \
    X(GLenum, glGetError, (), ())                                                                                      \
    X(void, glGetIntegerv, (GLenum name, GLint * data), (name, data))                                                  \
    X(GLubyte const*, glGetString, (GLenum name), (name))                                                              \
    X(void, glGenTextures, (GLsizei n, GLuint * names), (n, names))                                                    \
    X(void, glDeleteTextures, (GLsizei n, GLuint const* names), (n, names))                                            \
    X(void, glBindTexture, (GLenum target, GLuint name), (target, name))                                               \
    X(void, glTexImage2D,                                                                                              \
      (GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border, GLenum format, GLenum type,     \
       void const* pixels),                                                                                            \
      (target, level, internal, w, h, border, format, type, pixels))                                                   \
    X(void, glTexParameteri, (GLenum target, GLenum name, GLint value), (target, name, value))                         \
    X(void, glGetTexImage, (GLenum target, GLint level, GLenum format, GLenum type, void* pixels),                     \
      (target, level, format, type, pixels))                                                                           \
    X(void, glGetTexLevelParameteriv, (GLenum target, GLint level, GLenum name, GLint * value),                        \
      (target, level, name, value))                                                                                    \
    X(void, glPixelStorei, (GLenum name, GLint value), (name, value))                                                  \
    X(void, glReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels),          \
      (x, y, w, h, format, type, pixels))                                                                              \
    X(void, glReadBuffer, (GLenum mode), (mode))                                                                       \
    X(void, glDrawBuffer, (GLenum mode), (mode))                                                                       \
    X(void, glGenFramebuffers, (GLsizei n, GLuint * names), (n, names))                                                \
    X(void, glDeleteFramebuffers, (GLsizei n, GLuint const* names), (n, names))                                        \
    X(void, glBindFramebuffer, (GLenum target, GLuint name), (target, name))                                           \
    X(void, glFramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level), \
      (target, attachment, textarget, texture, level))                                                                 \
    X(void, glGenRenderbuffers, (GLsizei n, GLuint * names), (n, names))                                               \
    X(void, glDeleteRenderbuffers, (GLsizei n, GLuint const* names), (n, names))                                       \
    X(void, glBindRenderbuffer, (GLenum target, GLuint name), (target, name))                                          \
    X(void, glRenderbufferStorage, (GLenum target, GLenum format, GLsizei w, GLsizei h), (target, format, w, h))       \
    X(void, glFramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum rbtarget, GLuint rb),                 \
      (target, attachment, rbtarget, rb))                                                                              \
    X(GLenum, glCheckFramebufferStatus, (GLenum target), (target))                                                     \
    X(void, glBlitFramebuffer,                                                                                         \
      (GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1, GLbitfield mask,        \
       GLenum filter),                                                                                                 \
      (sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter))                                                          \
    X(GLubyte const*, gluErrorString, (GLenum error), (error))                                                         \
    X(GLUtesselator*, gluNewTess, (), ())                                                                              \
    X(void, gluDeleteTess, (GLUtesselator * tess), (tess))                                                             \
    X(void, gluTessCallback, (GLUtesselator * tess, GLenum which, _GLUfuncptr f), (tess, which, f))                    \
    X(void, gluTessProperty, (GLUtesselator * tess, GLenum which, GLdouble value), (tess, which, value))               \
    X(void, gluTessNormal, (GLUtesselator * tess, GLdouble x, GLdouble y, GLdouble z), (tess, x, y, z))                \
    X(void, gluTessBeginPolygon, (GLUtesselator * tess, void* data), (tess, data))                                     \
    X(void, gluTessBeginContour, (GLUtesselator * tess), (tess))                                                       \
    X(void, gluTessVertex, (GLUtesselator * tess, GLdouble * location, void* data), (tess, location, data))            \
    X(void, gluTessEndContour, (GLUtesselator * tess), (tess))                                                         \
    X(void, gluTessEndPolygon, (GLUtesselator * tess), (tess))

struct ZnGLTable
{
#define ZN_GL_MEMBER(ret, name, params, args) ret(APIENTRY* name) params = nullptr;
    ZN_GL_FUNCTIONS(ZN_GL_MEMBER)
#undef ZN_GL_MEMBER
};

// The table drawing code calls through: the real entry points, or the recorder's thunks
// while it records. Empty (null entries) until LoadGL succeeded.
ZnGLTable& GL() noexcept;
// Any thread, once per process (later calls answer the first result): opens the OpenGL
// and GLU libraries and fills the table. False when a library or an entry point is
// missing; the text of the first missing one is kept for LoadError.
bool LoadGL();
char const* LoadError() noexcept;

// Where the table's OpenGL entry points come from (GLU's stay): lookup answers one by
// name, null the libraries LoadGL opened. Main thread, with no frame being drawn; the
// recorder keeps recording across it. False, the table unchanged, when LoadGL failed or
// an entry point is missing.
using ZnGLLookup = void* (*)(char const* name);
bool UseGLEntryPoints(ZnGLLookup lookup);

// Tests: while on, the platform table's context creation (eglCreateContext,
// glXCreateNewContext, OSMesaCreateContextExt) answers no context, as a system without a
// usable driver would.
void RefuseContexts(bool on) noexcept;
bool ContextsRefused() noexcept;

// One recorded call. Numbers are the arguments as doubles (pointers as 0); for a draw of
// vertex arrays the drawn vertices (x, y pairs), texture coordinates (s, t pairs) and
// colours (R, G, B, A bytes) of the enabled arrays.
struct ZnGLCall
{
    std::string name;
    std::vector<double> args;
    std::vector<float> vertices;
    std::vector<float> texCoords;
    std::vector<uint8_t> colors;
};

// Tests only, main thread. While on, every call through GL() is noted and then made.
class ZnGLRecorder
{
public:
    static void Start();
    // The real entry points again; the calls stay readable until Start or Reset.
    static void Stop();
    static bool IsOn() noexcept;
    static void Reset();
    static std::vector<ZnGLCall> const& Calls() noexcept;
    // Calls of that name so far.
    static int Count(char const* name);
    // After the next call of that name (while recording), glGetError answers the error
    // once, before the real error state.
    static void InjectError(char const* afterCall, GLenum error);
};

} // namespace zn::opengl
