#pragma once

// A point or a direction in the plane; a plain value.
template <typename T>
struct NVector2DT
{
    constexpr NVector2DT() noexcept = default;
    constexpr NVector2DT(T x_, T y_) noexcept : x(x_), y(y_) {}

    T x{};
    T y{};
};
