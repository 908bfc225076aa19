#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "base/strings/NString.h"

// Tells which of N fixed keywords a text names: a chained hash table of
// exactly N slots over a hash of only as many leading characters as the
// keywords need, compared without regard to ASCII case and diacritics.
// The table is built on the first lookup. That build runs under a one-time
// guard, so first lookups may race from any number of threads; a built
// resolver is only read. Neither the build nor a lookup allocates.
template <int N, int StopLoad, class V>
class NKeywordResolver
{
    static_assert(N >= 1, "a resolver needs at least one keyword");

public:
    // Any thread; no allocation. Keeps a pointer to the constant keyword array
    // (entry k is the keyword of value k); builds nothing yet.
    constexpr explicit NKeywordResolver(char const* const (&keywords)[N]) noexcept : Keywords(keywords) {}
    NKeywordResolver(NKeywordResolver const&) = delete;
    NKeywordResolver& operator=(NKeywordResolver const&) = delete;

    // Any thread; no allocation. The index of the keyword the text names, or
    // -1 when it names none. The first call builds the table.
    V Get(NStringT<60> const& text)
    {
        EnsureBuilt();
        uint32_t s = Hash(text, HashLength) % uint32_t(N);
        for (;;)
        {
            V const k = Slots[s];
            if (NStringT<60>::CompareStrings(text, 0, NStringT<60>(Keywords[k]), 0, 2147483647) == 0)
                return k;
            s = uint32_t(Next[s]);
            if (s == uint32_t(N))
                return V(-1);
        }
    }

    // Any thread. The hash of the first min(length, text length) characters:
    // only 'A'..'Z' fold, and a unit counts by its low byte taken as signed.
    template <int M>
    static uint32_t Hash(NStringT<M> const& text, int length) noexcept
    {
        int const count = length < text.GetLength() ? length : text.GetLength();
        uint32_t h = 1;
        for (int i = 0; i < count; ++i)
            h ^= HashTerm(text.GetCharacter(i).value, i);
        return h;
    }

    // Introspection for tests and benchmarks (valid once built).
    bool IsBuilt() const noexcept { return Built.load(std::memory_order_acquire); }
    int GetHashLength() const noexcept { return HashLength; }
    V GetSlot(int slot) const noexcept { return Slots[slot]; }
    V GetNext(int slot) const noexcept { return Next[slot]; }

private:
    static uint32_t HashTerm(uint32_t unit, int i) noexcept
    {
        if (unit >= 'A' && unit <= 'Z')
            unit += 32;
        int32_t const b = int8_t(uint8_t(unit));
        return uint32_t(b) * uint32_t(i + 5);
    }

    static uint32_t HashKeyword(char const* keyword, int keywordLength, int length) noexcept
    {
        int const count = length < keywordLength ? length : keywordLength;
        uint32_t h = 1;
        for (int i = 0; i < count; ++i)
            h ^= HashTerm(static_cast<unsigned char>(keyword[i]), i);
        return h;
    }

    void EnsureBuilt()
    {
        // The acquire load keeps the common path to one read; call_once orders
        // every first caller after the one build.
        if (!Built.load(std::memory_order_acquire))
            std::call_once(mOnce, [this] {
                Initialize();
                Built.store(true, std::memory_order_release);
            });
    }

    // The hash length is the first L whose fullest slot holds at most
    // StopLoad keywords, unless an earlier length scored better.
    int ChooseHashLength(int const* lengths, int maxLength) const noexcept
    {
        int best = 2147483647;
        int bestLength = 1;
        for (int L = 1; L <= maxLength; ++L)
        {
            int counts[N] = {};
            for (int k = 0; k < N; ++k)
                ++counts[HashKeyword(Keywords[k], lengths[k], L) % uint32_t(N)];
            int occupied = 0;
            int load = 0;
            for (int j = 0; j < N; ++j)
            {
                occupied += counts[j] > 1 ? counts[j] : 1;
                load = counts[j] > load ? counts[j] : load;
            }
            int const cost = (occupied - N) * load;
            if (cost + L < best)
            {
                if (load <= StopLoad)
                    return L;
                best = cost + L / 4;
                bestLength = L;
            }
        }
        return bestLength;
    }

    void Initialize() noexcept
    {
        int lengths[N];
        int maxLength = 0;
        for (int k = 0; k < N; ++k)
        {
            lengths[k] = int(std::strlen(Keywords[k]));
            maxLength = lengths[k] > maxLength ? lengths[k] : maxLength;
        }
        HashLength = ChooseHashLength(lengths, maxLength);

        uint32_t homes[N];
        bool taken[N];
        bool placed[N];
        for (int j = 0; j < N; ++j)
        {
            taken[j] = false;
            Next[j] = V(N);
        }
        for (int k = 0; k < N; ++k)
        {
            homes[k] = HashKeyword(Keywords[k], lengths[k], HashLength) % uint32_t(N);
            placed[k] = !taken[homes[k]];
            if (placed[k])
            {
                taken[homes[k]] = true;
                Slots[homes[k]] = V(k);
            }
        }
        // Keywords whose home is taken go to the next free slot and are linked
        // in right after their home, so the latest added comes first.
        int cursor = 0;
        for (int k = 0; k < N; ++k)
        {
            if (placed[k])
                continue;
            while (taken[cursor])
                ++cursor;
            uint32_t const home = homes[k];
            Next[cursor] = Next[home];
            Next[home] = V(cursor);
            Slots[cursor] = V(k);
            taken[cursor] = true;
            ++cursor;
        }
    }

    char const* const* Keywords;
    V Slots[N] = {};
    V Next[N] = {};
    int32_t HashLength = 1;
    std::atomic<bool> Built{false};
    std::once_flag mOnce;
};
