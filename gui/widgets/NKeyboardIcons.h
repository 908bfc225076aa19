#pragma once

// The two icons of the on-screen keyboard as alpha-mask blocks ("MASK", width, height,
// two reserved words, then one coverage byte per pixel, rows top to bottom), built at
// compile time from a picture: '#' full coverage, '+' half, anything else none.

#include <array>
#include <cstddef>
#include <cstdint>

namespace NKeyboardIcons
{
template <int W, int H>
using Block = std::array<uint8_t, 20 + std::size_t(W) * H>;

template <int W, int H>
constexpr Block<W, H> FromPicture(char const (&picture)[H][W + 1])
{
    Block<W, H> block{};
    auto const word = [&block](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            block[std::size_t(at + i)] = uint8_t(v >> (8 * i));
    };
    word(0, uint32_t('M') | uint32_t('A') << 8 | uint32_t('S') << 16 | uint32_t('K') << 24);
    word(4, uint32_t(W));
    word(8, uint32_t(H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            char const c = picture[y][x];
            block[std::size_t(20 + y * W + x)] = c == '#' ? 255 : c == '+' ? 128 : 0;
        }
    return block;
}

// A return arrow: down the right side, then left.
inline constexpr char kEnterPicture[12][25] = {
    "                   +###+", "                    ###+", "                    ###+", "     +              ###+",
    "    +#              ###+", "   +##              ###+", "  +#################### ", " #######################",
    "  +#################### ", "   +##                  ", "    +#                  ", "     +                  ",
};
// A left arrow.
inline constexpr char kBackspacePicture[5][21] = {
    "  +#                ", " +##                ", "####################",
    " +##                ", "  +#                ",
};

inline constexpr Block<24, 12> kEnter = FromPicture<24, 12>(kEnterPicture);
inline constexpr Block<20, 5> kBackspace = FromPicture<20, 5>(kBackspacePicture);
} // namespace NKeyboardIcons
