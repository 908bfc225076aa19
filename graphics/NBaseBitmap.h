#pragma once

#include <cstdint>

#include "base/core/NRectT.h"
#include "base/core/NTagSet.h"
#include "base/core/NVector2DT.h"
#include "graphics/NOpenGLTexture.h"

// What bitmaps and alpha masks share: the size, the inclusive clip rectangle every
// raster operation respects, and the link to the presentation's texture. One thread
// uses an image at a time; nothing here locks.
class NBaseBitmap
{
public:
    enum Flags : uint8_t
    {
        Changed = 1,           // pixels changed since the texture was built
        TextureFilterHint = 2, // copied into the texture when it is built
        ScaleToDisplay = 4,    // the size counts in standard units
    };

    NBaseBitmap() noexcept = default;
    NBaseBitmap(NBaseBitmap const&) = delete;
    NBaseBitmap& operator=(NBaseBitmap const&) = delete;
    virtual ~NBaseBitmap() { DeleteTextureDescriptor(); }

    int GetWidth() const noexcept { return width; }
    int GetHeight() const noexcept { return height; }
    NVector2DT<int> GetSize() const noexcept { return NVector2DT<int>(width, height); }
    bool IsEmpty() const noexcept { return width < 1 || height < 1; }
    NRectT<int> const& GetClipRect() const noexcept { return clipRect; }

    bool IsChanged() const noexcept { return (flags & Changed) != 0; }
    void SetChanged() noexcept { flags = uint8_t(flags | Changed); }
    void ClearChanged() noexcept { flags = uint8_t(flags & ~Changed); }
    bool GetFlag(Flags flag) const noexcept { return (flags & flag) != 0; }
    void SetFlag(Flags flag, bool on) noexcept { flags = uint8_t(on ? flags | flag : flags & ~flag); }

    // Clamps the rectangle into the clip rectangle; true when nothing remains.
    bool ClipRectangle(NRectT<int>& r) const noexcept;
    // Clips a transfer of src (from srcPos) into dest against this image's clip
    // rectangle and the source's size (not its clip); true when nothing remains.
    bool ClipBlockTransfer(NRectT<int>& dest, NBaseBitmap const& src, NVector2DT<int>& srcPos) const noexcept;

    // Any thread: the descriptor is taken under the texture lock, which the release of
    // every record at shutdown holds while it detaches images.
    void DeleteTextureDescriptor() noexcept;

    int32_t width = 0;
    int32_t height = 0;
    NRectT<int> clipRect{0, 0, -1, -1};
    uint8_t flags = ScaleToDisplay;
    int8_t resolutionFactor = 1;
    NTagSet<8> tags;
    NOpenGLTexture* textureDescriptor = nullptr;

protected:
    // The clip rectangle over the whole image (empty for an empty one).
    void ClipToWhole() noexcept { clipRect = NRectT<int>(0, 0, width - 1, height - 1); }
    void SetEmptySize() noexcept
    {
        width = height = 0;
        clipRect = NRectT<int>(0, 0, -1, -1);
    }
    // The byte count of width x height x bytesPerPixel, or -1 when it does not fit
    // a signed 32-bit count (negative sizes included).
    static long long StorageBytes(long long w, long long h, long long bytesPerPixel) noexcept;
};
