#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <memory>

#include "base/core/NException.h"
#include "base/strings/NString.h"
#include "base/strings/NStringNarrow.h"

char const NChar::HexaCharacters[17] = "0123456789ABCDEF";

int NChar::ConvertHexaToNumber() const
{
    if (value >= '0' && value <= '9')
        return value - '0';
    if (value >= 'A' && value <= 'F')
        return value - 'A' + 10;
    if (value >= 'a' && value <= 'f')
        return value - 'a' + 10;
    throw NException(NStringT<60>(), NStringT<60>("Invalid character to be converted to a number."), 0);
}

template <int N>
void NStringT<N>::InitializeInt(long long value, char radix, char minimumPlaces, NChar fill)
{
    // Room for 64 binary digits, 127 places of fill, the sign and the
    // terminator: no radix or width a char can name overflows it.
    constexpr int kBufferUnits = 200;
    uint16_t buffer[kBufferUnits]; // plain units: NChar would zero all of them first
    int position = kBufferUnits - 1;
    buffer[position] = 0;

    // Radixes outside 2-16 would divide by zero, never end or leave the digit table.
    unsigned const base = (radix >= 2 && radix <= 16) ? unsigned(radix) : 10u;
    // Unsigned negation also gives the magnitude of the most negative value.
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    int digits = 0;
    do
    {
        buffer[--position] = uint16_t(NChar::HexaCharacters[magnitude % base]);
        magnitude /= base;
        ++digits;
    } while (magnitude != 0);
    for (; digits < minimumPlaces; ++digits)
        buffer[--position] = fill;
    if (value < 0)
        buffer[--position] = '-';

    int const length = kBufferUnits - 1 - position;
    NChar* units = InitializeStorage(length);
    std::copy(buffer + position, buffer + kBufferUnits, units);
}

template <int N>
void NStringT<N>::InitializeFloat(double value, char precision)
{
    if (precision <= 0)
    {
        // Rounds in the current mode (to even by default); NaN gives 0 and
        // values past the 32-bit range saturate instead of being undefined.
        double const rounded = std::nearbyint(value);
        long long integer = 0;
        if (rounded >= 2147483647.0)
            integer = 2147483647;
        else if (rounded <= -2147483648.0)
            integer = -2147483648LL;
        else if (rounded == rounded)
            integer = static_cast<long long>(rounded);
        InitializeInt(integer, 10, 0, NChar(' '));
        return;
    }

    // The largest fixed text (1e308 with 99 decimals) has about 410 characters.
    char text[512];
    std::to_chars_result written;
    if (precision <= 9)
    {
        if (std::isnan(value) || std::fabs(value) < 1e-6)
            value = 0.0;
        written = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, int(precision));
    }
    else
    {
        written = std::to_chars(text, text + sizeof(text), value, std::chars_format::general,
                                std::min(int(precision), 99));
    }
    int const length = written.ec == std::errc() ? int(written.ptr - text) : 0;
    NChar* units = InitializeStorage(length);
    for (int i = 0; i < length; ++i)
        units[i] = NChar(uint16_t(static_cast<unsigned char>(text[i])));
    units[length] = 0;
}

namespace {

// Reading follows atof in the C locale whatever the process locale is.
double ReadDouble(char const* text)
{
    static locale_t const cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(text, nullptr, cLocale);
}

} // namespace

template <int N>
double NStringT<N>::GetDouble() const
{
    bool hasComma = false;
    for (int i = 0; i < mLength && !hasComma; ++i)
        hasComma = GetCharacter(i) == ',';
    if (mKind == kLiteral && !hasComma)
        return ReadDouble(mLiteral);

    // The 8-bit form, with every comma read as a full stop.
    char local[128];
    std::unique_ptr<char[]> heap;
    char* bytes = local;
    if (size_t(mLength) + 1 > sizeof(local))
    {
        heap.reset(new char[size_t(mLength) + 1]);
        bytes = heap.get();
    }
    for (int i = 0; i < mLength; ++i)
    {
        NChar const c = GetCharacter(i);
        bytes[i] = c == ',' ? '.' : (mKind == kLiteral ? mLiteral[i] : NStringNarrowUnit(c));
    }
    bytes[mLength] = 0;
    return ReadDouble(bytes);
}

#define ZN_STRING_NUMBERS(W)                                                 \
    template void NStringT<W>::InitializeInt(long long, char, char, NChar); \
    template void NStringT<W>::InitializeFloat(double, char);               \
    template double NStringT<W>::GetDouble() const;

ZN_STRING_NUMBERS(24)
ZN_STRING_NUMBERS(60)
