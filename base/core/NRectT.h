#pragma once

// A rectangle with inclusive edges in pixels; a plain value. Empty when right < left or
// bottom < top; (0, 0, -1, -1) is the empty rectangle resets use.
template <typename T>
struct NRectT
{
    constexpr NRectT() noexcept = default;
    constexpr NRectT(T left_, T top_, T right_, T bottom_) noexcept
        : left(left_), top(top_), right(right_), bottom(bottom_)
    {
    }

    constexpr bool IsEmpty() const noexcept { return right < left || bottom < top; }
    constexpr bool Contains(T x, T y) const noexcept { return x >= left && x <= right && y >= top && y <= bottom; }
    // The common part; empty when the two do not meet.
    constexpr NRectT Intersect(NRectT const& o) const noexcept
    {
        return NRectT(left > o.left ? left : o.left, top > o.top ? top : o.top, right < o.right ? right : o.right,
                      bottom < o.bottom ? bottom : o.bottom);
    }
    constexpr bool operator==(NRectT const& o) const noexcept
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    constexpr bool operator!=(NRectT const& o) const noexcept { return !(*this == o); }

    T left{};
    T top{};
    T right{};
    T bottom{};
};
