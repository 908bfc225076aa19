/*
 * Keeps images and alpha masks as OpenGL textures, each held by a record stored in the image's own
 * textureDescriptor. A Get call has CreateDescriptor find or make the record, uploads through
 * Create when the texels are missing or stale, and ends in CreateFinish, which checks for errors
 * and sets filter and wrap. Pieces of oversized or tiled bitmaps, and whole images in the other
 * wrap mode, live as sub-textures in a sorted list inside the main record. Upload failures are
 * thrown inside and become a null result at the Get calls. Records share two global lists under
 * one lock: the live ones, and the texture names waiting to be deleted.
 */
#include "gui/windows/opengl/NOpenGLTextureCache.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/strings/NStringFormatter.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "gui/windows/opengl/NDrawerOpenGL.h"
#include "platform/layers/opengl/ZnGL.h"
#include "system/module/NGlobals.h"

using zn::opengl::GL;

namespace
{
void Report(char const* operation) noexcept
{
    // Formatting or reporting may itself throw, and an exception leaving a noexcept function ends
    // the process.
    try
    {
        NFATALEXCEPTION(NStringT<60>(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>(operation))));
    }
    catch (...)
    {
    }
}

// Runs body; an NException is dropped, anything else reported under the name. False
// when the body did not finish.
template <class F>
bool Guarded(char const* operation, F&& body) noexcept
{
    try
    {
        body();
        return true;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        Report(operation);
    }
    return false;
}

// Guarded drops the NException thrown here without reporting it, so a refused upload shows up as a
// null texture. When no error text is available the message is just the prefix.
[[noreturn]] void ThrowTextureError(GLenum error)
{
    NStringT<60> message("Error loading OpenGL texture: ");
    GLubyte const* text = GL().gluErrorString != nullptr ? GL().gluErrorString(error) : nullptr;
    if (text != nullptr)
    {
        char const* const bytes = reinterpret_cast<char const*>(text);
        message.AppendString(bytes, int(std::strlen(bytes)));
    }
    throw NException(NStringT<60>(), message, 0);
}

// An error left behind by an earlier call (a bad line width, say) is not this upload's.
void ClearPendingErrors() noexcept
{
    // Each glGetError call takes one pending error. The limit ends the loop where the error never
    // clears, as can happen with no context current.
    for (int i = 0; i < 32 && GL().glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

// Power-of-two sides for drivers without exact-size textures; sides below 3 stay.
int BitmapTextureSide(int s) noexcept
{
    // 1 and 2 stay, 3 becomes 4, 100 becomes 128, and 128 stays 128. The bound on p stops the
    // shift before it overflows int.
    if (s < 3)
        return s;
    int p = 4;
    while (p < s && p < (1 << 30))
        p <<= 1;
    return p;
}

int MaskTextureSide(int s) noexcept
{
    // A mask side of 1 or 2 is raised to 4 as well, which BitmapTextureSide would leave alone; 5
    // becomes 8.
    return s <= 4 ? 4 : BitmapTextureSide(s);
}

// Rows of the image, each followed by copies of its last pixel, and rows past the image
// repeating its last row: clamping then reads the image's edge beyond its extent.
template <class T>
void PadInto(T* out, int tw, int th, T const* in, int w, int h) noexcept
{
    // Needs w and h of at least 1, tw >= w and th >= h. A row a b c with tw 4 is written as a b c
    // c; with h 3 and th 4 the fourth row repeats the third.
    for (int r = 0; r < th; ++r)
    {
        T const* src = in + (long long)std::min(r, h - 1) * w;
        T* dst = out + (long long)r * tw;
        std::memcpy(dst, src, sizeof(T) * size_t(w));
        std::fill(dst + w, dst + tw, src[w - 1]);
    }
}

// Sub-textures are ordered by source rectangle, then wrap mode.
int Compare(NRectT<int> const& a, int aRepeat, NRectT<int> const& b, int bRepeat) noexcept
{
    // The wrap mode comes last, so the clamped and repeating textures of one rectangle are
    // neighbours, clamped first.
    int const fa[5] = {a.left, a.top, a.right, a.bottom, aRepeat};
    int const fb[5] = {b.left, b.top, b.right, b.bottom, bRepeat};
    for (int i = 0; i < 5; ++i)
        if (fa[i] != fb[i])
            return fa[i] < fb[i] ? -1 : 1;
    return 0;
}

char Mode(char repeat) noexcept
{
    // Modes are compared for equality and are part of the sort key, so differing non-zero values
    // must become the same 1.
    return repeat != 0 ? 1 : 0;
}
} // namespace

NOpenGLTextureRecord::NOpenGLTextureRecord()
{
    NGlobals& g = NGetGlobals();
    {
        // Registered before the name is generated: if Add throws, no OpenGL name exists yet that
        // could be lost.
        NLockerT<1> lock(g.textureReleaseLock, true, 1);
        g.liveTextures.Add(this);
    }
    GLuint name = 0;
    GL().glGenTextures(1, &name);
    textureName = name;
}

NOpenGLTextureRecord::~NOpenGLTextureRecord()
{
    // Each sub-texture takes itself off the lists.
    subTextures.Clear();
    NGlobals& g = NGetGlobals();
    // Taken after the sub-textures are cleared, because their destructors take this same lock.
    NLockerT<1> lock(g.textureReleaseLock, true, 1);
    for (int i = g.liveTextures.GetCount() - 1; i >= 0; --i)
        if (g.liveTextures[i] == this)
        {
            g.liveTextures.Delete(i);
            break;
        }
    if (textureName == 0)
        return;
    // The name is queued rather than deleted, since the context that owns or shares it need not be
    // current here. An exception must not leave a destructor.
    try
    {
        g.texturesToRelease.Add(textureName);
    }
    catch (...)
    {
        // Without memory the name stays allocated in the shared context until it goes.
    }
}

// Returns 1 when the record needs a new upload. With 0, a non-null descriptor is an existing
// record of an unchanged image, while null means an empty image or a failed creation.
int NOpenGLTextureRecord::CreateDescriptor(NBaseBitmap& image, NDrawerOpenGL&, NOpenGLTextureRecord** descriptor)
{
    *descriptor = nullptr;
    if (image.GetWidth() < 1 || image.GetHeight() < 1)
        return 0;
    // Only this cache puts records into images; anything else there is replaced.
    auto* d = dynamic_cast<NOpenGLTextureRecord*>(image.textureDescriptor);
    // The image's change mark is consumed here, once. From then on the cleared Uploaded flag
    // carries the need to upload, so a failed upload is still retried.
    bool const changed = image.IsChanged();
    if (changed)
        image.ClearChanged();
    if (d != nullptr && !changed)
    {
        *descriptor = d;
        return 0;
    }
    if (d == nullptr)
    {
        bool const made = Guarded("NOpenGLTexture::CreateDescriptor", [&] {
            image.DeleteTextureDescriptor();
            d = new NOpenGLTextureRecord();
            image.textureDescriptor = d;
        });
        if (!made)
            return 0;
    }
    *descriptor = d;
    // Rectangles include their right and bottom pixels: a 64 x 32 image gives 0, 0, 63, 31.
    d->sourceRect = NRectT<int>(0, 0, image.GetWidth() - 1, image.GetHeight() - 1);
    d->flags = uint8_t(d->flags & ~Uploaded);
    // Sub-textures hold texels of the old image, so record pointers handed out for them earlier
    // end here.
    d->subTextures.Clear();
    return 1;
}

NOpenGLTextureRecord* NOpenGLTextureRecord::Get(NBitmap& bitmap, NDrawerOpenGL& drawer, char repeat)
{
    NOpenGLTextureRecord* d = nullptr;
    int const fresh = CreateDescriptor(bitmap, drawer, &d);
    if (d == nullptr)
        return nullptr;
    // Every descriptor knows its image, so the final release can detach it.
    d->bitmap = &bitmap;
    d->mask = nullptr;
    repeat = Mode(repeat);
    // A record can be unchanged yet not uploaded: its last upload failed, or it was made just to
    // hold sub-textures by the rectangle form of Get.
    if (fresh == 0 && d->IsUploaded())
        return d->repeat == repeat ? d : d->InOtherMode(bitmap, repeat);
    bool const ok = Guarded("NOpenGLTexture::Get (create texture)", [&] { d->Create(bitmap, repeat); });
    if (ok)
        return d;
    // Not drawn with whatever the storage holds: the next frame tries again.
    d->flags = uint8_t(d->flags & ~Uploaded);
    return nullptr;
}

// May return this record or a companion, so the caller must use the result. A 64 x 64 image stored
// exactly switches in place; a 100 x 60 one stored as 128 x 64 gets a companion.
NOpenGLTextureRecord* NOpenGLTextureRecord::InOtherMode(NBitmap& image, char wanted)
{
    // Exact-size storage holds the same texels for both modes: only the wrap changes.
    if (textureWidth == imageWidth && textureHeight == imageHeight)
    {
        auto& gl = GL();
        GLint const wrap = wanted != 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        // Wrap is state of the texture object, not of the draw, so the texture has to be bound to
        // change it.
        gl.glBindTexture(GL_TEXTURE_2D, textureName);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        repeat = wanted;
        return this;
    }
    // Padded (clamping) and resampled (repeating) layouts differ: the other one is a
    // companion record of the whole image among the sub-textures.
    NOpenGLTextureRecord* found = nullptr;
    // The null copy makes Create read the whole image. If it throws, found stays null and the
    // image is not drawn this time.
    Guarded("NOpenGLTexture::Get (create texture)",
            [&] { found = FindOrMakeSubTexture(image, sourceRect, wanted, nullptr); });
    return found;
}

// Binary search, relying on the order of Compare. When nothing matches, the result is the index
// that keeps the list sorted: with left edges 0, 64 and 128, a search for 100 returns 2. An empty
// list gives 0.
int NOpenGLTextureRecord::FindSubTexture(NRectT<int> const& rect, char mode, bool& found) const noexcept
{
    int lo = 0, hi = subTextures.GetCount() - 1;
    while (lo <= hi)
    {
        int const mid = lo + (hi - lo) / 2;
        NOpenGLTextureRecord const* s = subTextures[mid];
        int const c = Compare(s->sourceRect, s->repeat, rect, mode);
        if (c == 0)
        {
            found = true;
            return mid;
        }
        if (c > 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    found = false;
    return lo;
}

// The key is rect and mode within image, while the texels come from copy when one is given. Throws
// when the record cannot be made or uploaded, so callers wrap it in Guarded.
NOpenGLTextureRecord* NOpenGLTextureRecord::FindOrMakeSubTexture(NBitmap& image, NRectT<int> const& rect, char mode,
                                                                 NBitmap* copy)
{
    bool found = false;
    int const at = FindSubTexture(rect, mode, found);
    if (found)
        return subTextures[at];
    auto* s = new NOpenGLTextureRecord();
    s->sourceRect = rect;
    s->bitmap = &image;
    try
    {
        // The new record's repeat is still to be set by Create; nothing searches the list before
        // then.
        subTextures.Insert(at, s);
    }
    catch (...)
    {
        // The list has not taken the record, so it is deleted by hand; after a successful insert
        // the list's Delete removes it.
        delete s;
        throw;
    }
    try
    {
        s->Create(copy != nullptr ? *copy : image, mode);
    }
    catch (...)
    {
        // A failed sub-texture is not kept: the next draw makes it again.
        int const i = subTextures.GetCount() > at && subTextures[at] == s ? at : -1;
        if (i >= 0)
            subTextures.Delete(i);
        throw;
    }
    return s;
}

// rect is input and output. When a clamped piece is returned it is rewritten to the piece's own
// coordinates; when the whole texture serves, or on failure, it stays as given.
NOpenGLTextureRecord* NOpenGLTextureRecord::Get(NBitmap& bitmap, NRectT<int>& rect, NDrawerOpenGL& drawer, char repeat)
{
    int const w = bitmap.GetWidth(), h = bitmap.GetHeight();
    if (rect == NRectT<int>(0, 0, w - 1, h - 1))
        return Get(bitmap, drawer, repeat);
    repeat = Mode(repeat);
    // Clamped drawing can take a part straight from the whole texture. Repeating cannot, because
    // OpenGL wraps at the texture's edges, not at a rectangle inside it.
    if (repeat == 0 && w <= NDrawerOpenGL::MaxTextureSize && h <= NDrawerOpenGL::MaxTextureSize)
        return Get(bitmap, drawer, 0);
    NOpenGLTextureRecord* result = nullptr;
    Guarded("NOpenGLTexture::Get", [&] {
        NOpenGLTextureRecord* d = nullptr;
        // The return value is not needed: a changed image has had its sub-textures cleared, so the
        // search below finds no stale piece.
        CreateDescriptor(bitmap, drawer, &d);
        if (d == nullptr)
            return;
        d->bitmap = &bitmap;
        d->mask = nullptr;
        // Only pixels of the image are copied; a rectangle reaching past it is cut.
        NRectT<int> const cut(std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, w - 1),
                              std::min(rect.bottom, h - 1));
        if (cut.left > cut.right || cut.top > cut.bottom)
            return;
        bool found = false;
        int const at = d->FindSubTexture(cut, repeat, found);
        NOpenGLTextureRecord* s = found ? d->subTextures[at] : nullptr;
        if (s == nullptr)
        {
            // Both edges are inclusive, hence the + 1: left 10 and right 19 make 10 columns.
            NBitmap piece(NVector2DT<int>(cut.right - cut.left + 1, cut.bottom - cut.top + 1));
            piece.BitBltFast(NRectT<int>(0, 0, piece.GetWidth() - 1, piece.GetHeight() - 1), bitmap,
                             NVector2DT<int>(cut.left, cut.top));
            s = d->FindOrMakeSubTexture(bitmap, cut, repeat, &piece);
        }
        // A cut of 5000, 0, 5099, 49 becomes 0, 0, 99, 49. A repeating piece leaves rect alone.
        if (repeat == 0)
            rect = NRectT<int>(0, 0, s->imageWidth - 1, s->imageHeight - 1);
        result = s;
    });
    return result;
}

NOpenGLTextureRecord* NOpenGLTextureRecord::Get(NAlphaMask& mask, NDrawerOpenGL& drawer)
{
    NOpenGLTextureRecord* d = nullptr;
    int const fresh = CreateDescriptor(mask, drawer, &d);
    if (d == nullptr)
        return nullptr;
    // A record serves either a mask or a bitmap, so setting one pointer clears the other.
    d->mask = &mask;
    d->bitmap = nullptr;
    if (fresh == 0 && d->IsUploaded())
        return d;
    if (Guarded("NOpenGLTexture::Get (create texture alphamask)", [&] { d->Create(mask); }))
        return d;
    d->flags = uint8_t(d->flags & ~Uploaded);
    return nullptr;
}

void NOpenGLTextureRecord::Create(NBitmap& source, char wanted)
{
    auto& gl = GL();
    // Set ahead of the upload, so callers must undo it when this throws: Get clears the flag,
    // FindOrMakeSubTexture drops the record.
    flags = uint8_t(flags | Uploaded);
    repeat = Mode(wanted);
    // Palettised images have no pixels to upload: a 32-bit copy has.
    NBitmap expanded;
    NBitmap* image = &source;
    if (source.IsPalettised())
    {
        // The conversion works on a copy, leaving the caller's image palettised.
        expanded = source;
        expanded.MakeNonpalletized();
        image = &expanded;
    }
    int const w = image->GetWidth(), h = image->GetHeight();
    ClearPendingErrors();
    gl.glBindTexture(GL_TEXTURE_2D, textureName);
    imageWidth = textureWidth = w;
    imageHeight = textureHeight = h;
    // The extents are the fraction of the texture that the image covers; 1 holds for exact and
    // resampled storage.
    extentX = extentY = 1.0;
    // No storage of that side exists: not a driver without exact sizes.
    if (w > NDrawerOpenGL::MaxTextureSize || h > NDrawerOpenGL::MaxTextureSize || image->GetPixels() == nullptr)
    {
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        ThrowTextureError(GL_INVALID_VALUE);
    }
    if (NDrawerOpenGL::NPOTTexturesSupported)
    {
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, image->GetPixels());
        if (gl.glGetError() == GL_NO_ERROR)
        {
            CreateFinish(repeat);
            return;
        }
        // The flag is static, so later uploads go straight to power-of-two sides. glGetError has
        // already taken this error, leaving CreateFinish to see just the second attempt's.
        NDrawerOpenGL::NPOTTexturesSupported = false;
    }
    textureWidth = BitmapTextureSide(w);
    textureHeight = BitmapTextureSide(h);
    NBitmap storage;
    // A repeating image must fill its texture, or the padding would show in each tile, so it is
    // resampled to the new size.
    if (repeat != 0)
        storage.CreateSized(*image, NVector2DT<int>(textureWidth, textureHeight), 1);
    else
    {
        storage.Create(NVector2DT<int>(textureWidth, textureHeight));
        PadInto(storage.GetPixels(), textureWidth, textureHeight, image->GetPixels(), w, h);
        // For 100 x 60 in 128 x 64 the extents are 0.78125 and 0.9375.
        extentX = double(w) / double(textureWidth);
        extentY = double(h) / double(textureHeight);
    }
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth, textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    storage.GetPixels());
    CreateFinish(repeat);
}

void NOpenGLTextureRecord::Create(NAlphaMask& source)
{
    auto& gl = GL();
    flags = uint8_t(flags | Uploaded);
    repeat = 0;
    ClearPendingErrors();
    gl.glBindTexture(GL_TEXTURE_2D, textureName);
    imageWidth = source.GetWidth();
    imageHeight = source.GetHeight();
    // Masks use padded power-of-two storage whatever NPOTTexturesSupported says: a 5 x 3 mask is
    // stored as 8 x 4, with extents 0.625 and 0.75.
    textureWidth = MaskTextureSide(imageWidth);
    textureHeight = MaskTextureSide(imageHeight);
    extentX = double(imageWidth) / double(textureWidth);
    extentY = double(imageHeight) / double(textureHeight);
    // The padded sides are tested, before any storage is allocated for them.
    if (textureWidth > NDrawerOpenGL::MaxTextureSize || textureHeight > NDrawerOpenGL::MaxTextureSize ||
        source.GetCoverage() == nullptr)
    {
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        ThrowTextureError(GL_INVALID_VALUE);
    }
    std::vector<uint8_t> storage(size_t(textureWidth) * size_t(textureHeight));
    PadInto(storage.data(), textureWidth, textureHeight, source.GetCoverage(), imageWidth, imageHeight);
    // Rows of one byte a pixel: a side of 4 or more keeps them 4-byte aligned.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, textureWidth, textureHeight, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                    storage.data());
    CreateFinish(0);
}

// Expects the uploaded texture still bound and its error not yet read. It unbinds the texture on
// success and on failure alike.
void NOpenGLTextureRecord::CreateFinish(char wanted)
{
    auto& gl = GL();
    GLenum const error = gl.glGetError();
    if (error != GL_NO_ERROR)
    {
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        ThrowTextureError(error);
    }
    GLint const wrap = wanted != 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default minifying filter wants mipmaps; with just level 0 uploaded the texture would be
    // incomplete and not sampled.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}
