#pragma once

// Bounds the samplers and resizers share: where a sampling point may be truncated and
// reads stay inside an image.
namespace NSampleBounds
{
// Points inside [0, size - 1], and the last ulp past it, are left as they are; NaN and far
// points are held where truncation is defined and every read falls inside.
inline float Bounded(float v, int size) noexcept
{
    if (!(v >= -1.0f))
        return -1.0f;
    float const top = float(size);
    return v > top ? top : v;
}

template <class T>
inline T Clamp(T v, T low, T high) noexcept
{
    return v < low ? low : v > high ? high : v;
}
} // namespace NSampleBounds
