#pragma once

// Base64 in the framework's alphabet: RFC 4648 except that value 63 is '-'
// (not '/'), so the text survives in file names and XML attributes. Padding '='.
class NBase64
{
public:
    static constexpr char Alphabet[65] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";

    // Any thread; no allocation. Writes the text of count bytes to output, no
    // terminator and no line breaks; output needs 4 * ceil(count / 3) characters.
    // Returns the number of characters written (0 for count <= 0).
    template <typename T>
    static int Encode(unsigned char const* source, int count, T* output) noexcept;

    // Any thread. The 6-bit value of c, or -1 when c is not in the alphabet.
    static int DecodeCharacter(unsigned c) noexcept;
};

template <typename T>
int NBase64::Encode(unsigned char const* source, int count, T* output) noexcept
{
    int n = 0;
    int i = 0;
    for (; i + 2 < count; i += 3)
    {
        const unsigned v = (unsigned(source[i]) << 16) | (unsigned(source[i + 1]) << 8) | source[i + 2];
        output[n++] = T(Alphabet[(v >> 18) & 63]);
        output[n++] = T(Alphabet[(v >> 12) & 63]);
        output[n++] = T(Alphabet[(v >> 6) & 63]);
        output[n++] = T(Alphabet[v & 63]);
    }
    const int rest = count - i;
    if (rest > 0)
    {
        unsigned v = unsigned(source[i]) << 16;
        if (rest == 2)
            v |= unsigned(source[i + 1]) << 8;
        output[n++] = T(Alphabet[(v >> 18) & 63]);
        output[n++] = T(Alphabet[(v >> 12) & 63]);
        output[n++] = rest == 2 ? T(Alphabet[(v >> 6) & 63]) : T('=');
        output[n++] = T('=');
    }
    return n;
}
