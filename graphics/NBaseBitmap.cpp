#include "graphics/NBaseBitmap.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "base/core/NLockerT.h"
#include "system/module/NGlobals.h"

bool NBaseBitmap::ClipRectangle(NRectT<int>& r) const noexcept
{
    r.left = std::max(r.left, clipRect.left);
    r.top = std::max(r.top, clipRect.top);
    r.right = std::min(r.right, clipRect.right);
    r.bottom = std::min(r.bottom, clipRect.bottom);
    return r.right < r.left || r.bottom < r.top;
}

bool NBaseBitmap::ClipBlockTransfer(NRectT<int>& dest, NBaseBitmap const& src, NVector2DT<int>& srcPos) const noexcept
{
    if (dest.left > dest.right || dest.top > dest.bottom)
        return true;
    // 64-bit on the way: rectangles from skins may lie anywhere.
    long long L = dest.left, T = dest.top, R = dest.right, B = dest.bottom;
    long long sx = srcPos.x, sy = srcPos.y;
    if (L < clipRect.left)
        sx += clipRect.left - L, L = clipRect.left;
    if (T < clipRect.top)
        sy += clipRect.top - T, T = clipRect.top;
    if (sx < 0)
        L -= sx, sx = 0;
    if (sy < 0)
        T -= sy, sy = 0;
    R = std::min<long long>(R, clipRect.right);
    B = std::min<long long>(B, clipRect.bottom);
    if (R - L + sx >= src.width)
        R = L - sx - 1 + src.width;
    if (B - T + sy >= src.height)
        B = T - sy - 1 + src.height;
    if (R < L || B < T)
        return true;
    // Everything left lies inside this image's clip and the source, so it fits an int.
    dest = NRectT<int>(int(L), int(T), int(R), int(B));
    srcPos = NVector2DT<int>(int(sx), int(sy));
    return false;
}

long long NBaseBitmap::StorageBytes(long long w, long long h, long long bytesPerPixel) noexcept
{
    if (w < 0 || h < 0)
        return -1;
    long long const bytes = w * h * bytesPerPixel; // both below 2^31: no overflow in 64 bits
    return bytes > INT32_MAX ? -1 : bytes;
}

void NBaseBitmap::DeleteTextureDescriptor() noexcept
{
    // Images that never met the GPU path (most of them) take no lock, static ones included.
    // Read atomically: the release of every record may be clearing it under the lock.
    if (std::atomic_ref<NOpenGLTexture*>(textureDescriptor).load(std::memory_order_acquire) == nullptr)
        return;
    NOpenGLTexture* victim = nullptr;
    try
    {
        NLockerT<1> lock(NGetGlobals().textureReleaseLock, true, 1);
        victim = textureDescriptor;
        textureDescriptor = nullptr;
        delete victim;
    }
    catch (...)
    {
        // A waiting enter does not fail; nothing else here throws.
    }
}
