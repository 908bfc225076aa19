#pragma once

// A rectangle with inclusive edges in pixels; a plain value. Empty when right < left or
// bottom < top.
template <typename T>
struct NRectT
{
    constexpr NRectT() noexcept = default;
    constexpr NRectT(T left_, T top_, T right_, T bottom_) noexcept
        : left(left_), top(top_), right(right_), bottom(bottom_)
    {
    }

    constexpr bool IsEmpty() const noexcept { return right < left || bottom < top; }

    T left{};
    T top{};
    T right{};
    T bottom{};
};
