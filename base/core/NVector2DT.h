#pragma once

// A point or a direction in the plane; a plain value. Compared and added member by member.
template <typename T>
struct NVector2DT
{
    constexpr NVector2DT() noexcept = default;
    constexpr NVector2DT(T x_, T y_) noexcept : x(x_), y(y_) {}

    constexpr bool operator==(NVector2DT const& o) const noexcept { return x == o.x && y == o.y; }
    constexpr bool operator!=(NVector2DT const& o) const noexcept { return !(*this == o); }
    constexpr NVector2DT operator+(NVector2DT const& o) const noexcept { return NVector2DT(x + o.x, y + o.y); }
    constexpr NVector2DT& operator+=(NVector2DT const& o) noexcept
    {
        x += o.x;
        y += o.y;
        return *this;
    }

    T x{};
    T y{};
};
