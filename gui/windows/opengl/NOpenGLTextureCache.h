#pragma once

// The texture record of a bitmap or alpha mask drawn by the OpenGL drawer: uploaded the
// first time the image is drawn and reused by every frame and every window (the contexts
// share their textures) until the image's pixels change. An image owns its record (its
// descriptor); a descriptor owns its sub-textures, the copies of single rectangles drawn
// from images too large for one texture or drawn tiled. A record never deletes its
// texture: its destructor, on whatever thread the image dies, queues the name for the
// next frame to delete.

#include <cstdint>

#include "base/core/NListT.h"
#include "base/core/NRectT.h"
#include "graphics/NOpenGLTexture.h"

class NAlphaMask;
class NBaseBitmap;
class NBitmap;
class NDrawerOpenGL;

class NOpenGLTextureRecord : public NOpenGLTexture
{
public:
    enum Flags : uint8_t
    {
        Uploaded = 1,
    };

    // Generates the texture name; main thread with a context current.
    NOpenGLTextureRecord();
    // Any thread: no OpenGL call.
    ~NOpenGLTextureRecord() override;
    NOpenGLTextureRecord(NOpenGLTextureRecord const&) = delete;
    NOpenGLTextureRecord& operator=(NOpenGLTextureRecord const&) = delete;

    // The image's descriptor, uploaded; null for an empty image. The drawer names the
    // caller only.
    static NOpenGLTextureRecord* Get(NBitmap& bitmap, NDrawerOpenGL& drawer, char repeat);
    // The record to draw the rectangle of the bitmap with, rect possibly rewritten to
    // the record's own image; null for an empty bitmap or after a failure.
    static NOpenGLTextureRecord* Get(NBitmap& bitmap, NRectT<int>& rect, NDrawerOpenGL& drawer, char repeat);
    static NOpenGLTextureRecord* Get(NAlphaMask& mask, NDrawerOpenGL& drawer);
    // 1 when the image's descriptor is new or was reset and must be uploaded, else 0.
    static int CreateDescriptor(NBaseBitmap& image, NDrawerOpenGL& drawer, NOpenGLTextureRecord** descriptor);

    void Create(NBitmap& bitmap, char repeat);
    void Create(NAlphaMask& mask);
    void CreateFinish(char repeat);

    bool IsUploaded() const noexcept { return (flags & Uploaded) != 0; }

    // The uploaded descriptor in the other wrap mode: the same texture with its wrap
    // changed when the storage has the image's size, else a companion record of the
    // whole image kept among the sub-textures.
    NOpenGLTextureRecord* InOtherMode(NBitmap& image, char wanted);
    // Index of the sub-texture of (rect, mode), or where it would go (found false).
    int FindSubTexture(NRectT<int> const& rect, char mode, bool& found) const noexcept;
    // The sub-texture of (rect, mode), made from copy (the image itself when null) and
    // uploaded when there is none; one that fails to upload is removed again.
    NOpenGLTextureRecord* FindOrMakeSubTexture(NBitmap& image, NRectT<int> const& rect, char mode, NBitmap* copy);

    // Not owned: the image whose pixels the texture holds.
    NBitmap* bitmap = nullptr;
    NAlphaMask* mask = nullptr;
    uint32_t textureName = 0;
    uint8_t flags = 0;
    // The wrap mode of the upload: 1 repeat, 0 clamp to edge.
    uint8_t repeat = 0;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    // Texture coordinates of the image's right and bottom edges.
    double extentX = 1.0;
    double extentY = 1.0;
    NRectT<int> sourceRect{0, 0, -1, -1};
    // Sorted by source rectangle (left, top, right, bottom), then wrap mode: a rectangle
    // drawn both clamped and tiled has one of each.
    NList<NOpenGLTextureRecord, 0> subTextures;
};
