#pragma once

// A set of small flags held as the bits of one integer: flag k is bit k.
// Constructed from the raw bit value (6 is the set {1, 2}).
template <typename T>
class NSet
{
public:
    constexpr NSet() noexcept : bits(0) {}
    constexpr NSet(T value) noexcept : bits(value) {}

    // Any thread; no allocation.
    constexpr bool Contains(int flag) const noexcept { return ((unsigned(bits) >> flag) & 1u) != 0; }
    constexpr T GetValue() const noexcept { return bits; }

    T bits;
};
