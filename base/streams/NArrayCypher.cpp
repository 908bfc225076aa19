#include "base/streams/NArrayCypher.h"

#include <cstdint>

void NArray_MCypher(unsigned char* bytes, int count, unsigned char& state) noexcept
{
    uint8_t s = state;
    for (int i = 0; i < count; ++i)
    {
        // Rotating and masking hides the plain LCG's weak low bits in the key.
        const uint8_t key = static_cast<uint8_t>(((s << 3) | (s >> 5)) ^ 0xA5);
        bytes[i] = static_cast<unsigned char>(bytes[i] ^ key);
        s = static_cast<uint8_t>(s * 5 + 0x6B);
    }
    state = s;
}
