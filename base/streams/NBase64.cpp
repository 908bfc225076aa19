#include "base/streams/NBase64.h"

int NBase64::DecodeCharacter(unsigned c) noexcept
{
    if (c >= 'A' && c <= 'Z')
        return int(c - 'A');
    if (c >= 'a' && c <= 'z')
        return int(c - 'a') + 26;
    if (c >= '0' && c <= '9')
        return int(c - '0') + 52;
    if (c == '+')
        return 62;
    if (c == '-')
        return 63;
    return -1;
}

template int NBase64::Encode<char>(unsigned char const*, int, char*) noexcept;
