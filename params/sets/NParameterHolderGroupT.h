#pragma once

#include <memory>

// N parameter holders of one optional group, made only when the group is in
// use: most sets never register them. Unmade, it is an empty range. Made on
// the main thread before its holders are registered, so a block only reaches
// holders that exist.
template <class H, int N>
class NParameterHolderGroupT
{
public:
    static constexpr int kCount = N;
    bool IsMade() const noexcept { return holders != nullptr; }
    // Main thread; allocates the first time.
    void Make()
    {
        if (!holders)
            holders.reset(new H[N]);
    }
    H& operator[](int i) noexcept { return holders[i]; }
    H const& operator[](int i) const noexcept { return holders[i]; }
    H* begin() noexcept { return holders.get(); }
    H* end() noexcept { return holders ? holders.get() + N : nullptr; }

private:
    std::unique_ptr<H[]> holders;
};
