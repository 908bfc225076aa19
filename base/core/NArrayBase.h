#pragma once

// Fixed array of N objects, built in index order and destroyed in reverse.
namespace NPrivate
{
template <class T, int N>
class NArrayBase
{
public:
    static constexpr int kCount = N;
    T& operator[](int i) noexcept { return items[i]; }
    T const& operator[](int i) const noexcept { return items[i]; }
    int GetCount() const noexcept { return N; }
    T* begin() noexcept { return items; }
    T* end() noexcept { return items + N; }
    T const* begin() const noexcept { return items; }
    T const* end() const noexcept { return items + N; }

    T items[N];
};
} // namespace NPrivate

template <class T, int N, int F>
class NArray : public NPrivate::NArrayBase<T, N>
{
};
