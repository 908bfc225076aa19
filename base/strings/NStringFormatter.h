#pragma once

#include <cstdint>

#include "base/core/NVector2DT.h"
#include "base/strings/NString.h"

// Builds a text from a pattern with numbered placeholders ("{0}" to "{31}")
// and the arguments supplied in index order by chained arg calls:
//     NStringT<60> s = NStringT<60>::Format("{0} Hz").arg(440LL);
// Format characters inside a placeholder: '+' sign, 'x' hexadecimal,
// '0' or ' ' fill followed by a width, '.' followed by a precision.
//
// A formatter is used by one thread at a time; it allocates only when its text
// outgrows the inline storage of a string.
class NStringFormatter
{
public:
    static constexpr int SlotCount = 32;
    static constexpr uint8_t kHexadecimal = 1;
    static constexpr uint8_t kPlusSign = 2;

    struct Slot
    {
        int32_t position = -1;   // -1 while no placeholder names this index
        uint8_t flags = 0;
        int8_t width = 0;
        char fill = ' ';
        int8_t precision = 4;
        int8_t order = 0;        // slots that met at this position before this one
    };

    // Any thread. Reads the pattern once. Raises the unfinished-placeholder
    // error (code 0) for a pattern that ends inside a placeholder and
    // "Index out of range." (code 0) for an index outside 0-31.
    explicit NStringFormatter(NStringT<60> const& pattern);

    // Each arg supplies the next argument and returns the formatter. An
    // argument whose index has no placeholder inserts nothing.
    NStringFormatter& arg(NStringT<60> const& text);
    // '+' only for values of 1 and above; width, fill and 'x' apply.
    NStringFormatter& arg(long long value);
    // '+' for every value but 0; the full 64-bit magnitude.
    NStringFormatter& arg(unsigned long long value);
    // '+' only above 1e-10; the slot's precision (4 unless given).
    NStringFormatter& arg(double value);
    // The vector as "{0.6},{1.6}" makes it: "200,3600" (the precision leaves integers alone).
    NStringFormatter& arg(NVector2DT<int> const& value);
    // Any object with a GetString() member (names, vectors) passes its text.
    template <class T>
        requires requires(T const& v) { NStringT<60>(v.GetString()); }
    NStringFormatter& arg(T const& value)
    {
        return arg(NStringT<60>(value.GetString()));
    }

    // The finished text (so far).
    NStringT<60> const& GetString() const noexcept { return output; }

    Slot slots[SlotCount];
    NStringT<60> output;
    int32_t count = 0;     // highest placeholder index seen, plus one
    int32_t current = 0;   // index that the next arg supplies

private:
    // Grows the output once by length units at the current slot's position;
    // write fills the gap.
    template <class F>
    void InsertWith(int length, F const& write);
    void InsertInteger(bool isNegative, unsigned long long magnitude, bool wantsPlus);
};

// Splits a text by a pattern of the formatter's kind and hands the fields out
// in index order as numbers. The scan runs once, at construction, and stops
// silently at the first mismatch; reads of fields it did not reach leave the
// variables unchanged. One thread at a time; allocates for long fields only.
class NStringScanner
{
public:
    struct Slot
    {
        NStringT<60> text;
        uint8_t flags = 0;
    };

    // Any thread. Raises as the formatter does for a broken pattern.
    NStringScanner(NStringT<60> pattern, NStringT<60> const& text);
    ~NStringScanner();

    // Always advances.
    NStringScanner& arg(long long& value);
    // Advance when the field held at least one character of a number ('-'
    // counts); otherwise no later arg reads anything.
    NStringScanner& arg(int& value);
    NStringScanner& arg(short& value);
    NStringScanner& arg(char& value);
    NStringScanner& arg(double& value);
    NStringScanner& arg(float& value);

    Slot slots[NStringFormatter::SlotCount];
    NStringT<60> source;
    int32_t reached = 0;   // placeholders the scan got to
    int32_t highest = 0;   // highest placeholder index seen, plus one
    int32_t current = 0;   // slot that the next arg reads

private:
    bool HasField() const noexcept;
    // The current field as an integer; consumed receives the characters used.
    long long ReadInteger(int& consumed) const;
    template <class T>
    NStringScanner& ReadNarrow(T& value);
};
