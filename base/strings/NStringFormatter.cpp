/*
 * Builds text from a pattern with numbered placeholders, and reads values back out of text with
 * the same syntax. The formatter's constructor writes the literal text to output and notes in
 * slots where each argument belongs; successive arg calls then insert at those places in index
 * order and shift the slots still waiting. The scanner's constructor does all the matching and
 * stores one piece of text per slot, which its arg calls convert in index order. In both, current
 * is the slot that the next arg call uses, so the order of the calls matters.
 */
#include "base/strings/NStringFormatter.h"

#include <algorithm>
#include <cstring>

#include "base/core/NException.h"

namespace {

[[noreturn]] void ThrowPatternEndsInPlaceholder()
{
    // The user-facing text is fixed; callers and stored logs compare it as it stands.
    throw NException(NStringT<60>(), NStringT<60>("Formatting string ends in an argument specification."), 0);
}

// The slot table has 32 entries; any other index would write outside it.
[[noreturn]] void ThrowIndexOutOfRange()
{
    throw NException(NStringT<60>(), NStringT<60>("Index out of range."), 0);
}

// What one placeholder says; the last of repeated format characters wins.
struct Placeholder
{
    int index = 0;
    uint8_t flags = 0;
    bool hasFill = false;
    char fill = ' ';
    int width = 0;
    bool hasPrecision = false;
    int precision = 0;
};

// An optional '-' and decimal digits, at most maxCharacters in all.
int ReadNumber(NStringT<60> const& pattern, int& p, int maxCharacters)
{
    int const length = pattern.GetLength();
    int used = 0;
    bool isNegative = false;
    int value = 0;
    // The sign uses up one of the allowed characters: with a limit of 2, "-5" is complete, and the
    // largest value is 99. Without any digits the result is 0, so "{}" means index 0.
    if (p < length && pattern[p] == '-')
    {
        isNegative = true;
        ++p;
        ++used;
    }
    while (used < maxCharacters && p < length && pattern[p] >= '0' && pattern[p] <= '9')
    {
        value = value * 10 + (pattern[p] - '0');
        ++p;
        ++used;
    }
    return isNegative ? -value : value;
}

// p stands on the opening '{'; afterwards just past the closing '}'.
Placeholder ReadPlaceholder(NStringT<60> const& pattern, int& p)
{
    int const length = pattern.GetLength();
    Placeholder h;
    ++p;
    // The index takes up to three characters greedily, so "{005}" is index 5 and not index 0 with
    // a fill.
    h.index = ReadNumber(pattern, p, 3);
    if (h.index < 0 || h.index >= NStringFormatter::SlotCount)
        ThrowIndexOutOfRange();
    for (;;)
    {
        if (p >= length)
            ThrowPatternEndsInPlaceholder();
        NChar const c = pattern[p++];
        if (c == '}')
            return h;
        if (c == '+')
            h.flags |= NStringFormatter::kPlusSign;
        else if (c == 'x')
            h.flags |= NStringFormatter::kHexadecimal;
        else if (c == '0' || c == ' ')
        {
            h.hasFill = true;
            h.fill = char(c);
            h.width = ReadNumber(pattern, p, 2);
        }
        else if (c == '.')
        {
            h.hasPrecision = true;
            h.precision = ReadNumber(pattern, p, 2);
        }
    }
}

} // namespace

// ---------------------------------------------------------------- formatter

NStringFormatter::NStringFormatter(NStringT<60> const& pattern)
{
    // Literal runs gather here so the output grows once per 255 units, not per unit.
    constexpr int kChunk = 255;
    NChar chunk[kChunk];
    int gathered = 0;
    auto flush = [&] {
        if (gathered == 0)
            return;
        int const length = output.GetLength();
        output.PrepareToModifyAndResize(length + gathered);
        // Fetched after the resize, since the storage may have moved.
        NChar* units = output.GetUnits();
        std::memcpy(units + length, chunk, sizeof(NChar) * size_t(gathered));
        units[length + gathered] = 0;
        output.SetLength(length + gathered);
        gathered = 0;
    };
    auto put = [&](NChar c) {
        if (gathered == kChunk)
            flush();
        chunk[gathered++] = c;
    };

    int const length = pattern.GetLength();
    int p = 0;
    while (p < length)
    {
        NChar const c = pattern[p];
        // Must be tested before the single brace, or "{{" would be read as the start of a
        // placeholder instead of a literal '{'.
        if (c == '{' && p + 1 < length && pattern[p + 1] == '{')
        {
            put('{');
            p += 2;
        }
        else if (c == '{')
        {
            Placeholder const h = ReadPlaceholder(pattern, p);
            int const i = h.index;
            // Becomes the highest index plus one, not the number of placeholders. Indices the
            // pattern leaves out still use up an arg call, which inserts nothing.
            count = std::max(count, i + 1);
            // Units still waiting in the chunk count too, because they will stand before the
            // argument once flushed.
            int const position = output.GetLength() + gathered;
            Slot& slot = slots[i];
            // If an index is repeated, its last place wins, while the flags of all its occurrences
            // add up.
            slot.position = position;
            slot.order = 0;
            // Adjacent placeholders share a position, so order records which came first. In
            // "{1}{0}" slot 1 gets order 0 and slot 0 gets order 1.
            for (int j = 0; j < count; ++j)
            {
                if (j != i && slots[j].position == position)
                    ++slot.order;
            }
            slot.flags |= h.flags;
            if (h.hasFill)
            {
                slot.fill = h.fill;
                slot.width = int8_t(h.width);
            }
            if (h.hasPrecision)
                slot.precision = int8_t(h.precision);
        }
        else if (c == '}')
        {
            if (p + 1 >= length)
                break; // a closing brace at the very end ends the pattern
            // A closing brace makes the next unit literal, whatever it is, so "}}" yields '}'.
            put(pattern[p + 1]);
            p += 2;
        }
        else
        {
            put(c);
            ++p;
        }
    }
    flush();
}

// Opens a gap of length units at the current slot and lets write fill exactly that many. For
// "a{0}b{1}" the output starts as "ab" with positions 1 and 2; inserting "xy" gives "axyb" and
// moves slot 1 to 4.
template <class F>
void NStringFormatter::InsertWith(int length, F const& write)
{
    // Advanced before the checks, so an argument without a place is dropped but still counted, and
    // later ones keep their index.
    int const c = current++;
    if (c >= count || slots[c].position < 0)
        return;
    int const oldLength = output.GetLength();
    int const at = std::min(int(slots[c].position), oldLength);
    if (length > 0)
    {
        output.PrepareToModifyAndResize(oldLength + length);
        NChar* units = output.GetUnits();
        // The regions may overlap, so memmove is needed. The terminator is not part of the move
        // and is written again below.
        std::memmove(units + at + length, units + at, sizeof(NChar) * size_t(oldLength - at));
        write(units + at);
        units[oldLength + length] = 0;
        output.SetLength(oldLength + length);
    }
    // Earlier slots are already used. A slot at the same position moves only if it stood later in
    // the pattern: with "{1}{0}", argument 0 leaves slot 1 in place, and argument 1 then lands
    // before it.
    for (int j = c + 1; j < count; ++j)
    {
        Slot& later = slots[j];
        if (later.position > slots[c].position || (later.position == slots[c].position && later.order > slots[c].order))
            later.position += length;
    }
}

NStringFormatter& NStringFormatter::arg(NStringT<60> const& text)
{
    // Inserting output into itself would read the text after the resize had already changed it, so
    // a separate copy is inserted. The copy has another address, which ends the recursion.
    if (&text == &output)
    {
        NStringT<60> const copy(text);
        return arg(copy);
    }
    InsertWith(text.GetLength(), [&text](NChar* target) {
        int const n = text.GetLength();
        if (text.GetStorageKind() == NStringT<60>::kLiteral)
        {
            char const* bytes = text.GetLiteral();
            for (int k = 0; k < n; ++k)
                target[k] = NChar(uint16_t(static_cast<unsigned char>(bytes[k])));
        }
        else
            std::memcpy(target, text.GetUnits(), sizeof(NChar) * size_t(n));
    });
    return *this;
}

// Built here rather than through the number texts: unsigned magnitudes above
// the signed range and widths up to 99 both have to fit.
void NStringFormatter::InsertInteger(bool isNegative, unsigned long long magnitude, bool wantsPlus)
{
    // A surplus argument gets default settings, because reading slots[current] would leave the
    // table. InsertWith then drops it and still advances.
    Slot const slot = current < count ? slots[current] : Slot();
    unsigned const radix = (slot.flags & kHexadecimal) ? 16u : 10u;
    // Filled from the end backwards, as digits emerge lowest first. 128 is enough: at most 20
    // decimal digits or a width of 99, plus one sign.
    char text[128];
    int start = int(sizeof(text));
    // Runs at least once, so zero still yields a digit.
    do
    {
        text[--start] = NChar::HexaCharacters[magnitude % radix];
        magnitude /= radix;
    } while (magnitude != 0);
    int const digits = int(sizeof(text)) - start;
    // Width counts digits only, because the sign is added after the fill: 7 with "{0+04}" becomes
    // "+0007". A width no larger than the digit count adds nothing.
    for (int k = digits; k < slot.width; ++k)
        text[--start] = slot.fill;
    if (isNegative)
        text[--start] = '-';
    else if (wantsPlus)
        text[--start] = '+';
    int const n = int(sizeof(text)) - start;
    InsertWith(n, [&](NChar* target) {
        for (int k = 0; k < n; ++k)
            target[k] = NChar(uint16_t(static_cast<unsigned char>(text[start + k])));
    });
}

NStringFormatter& NStringFormatter::arg(long long value)
{
    bool const hasPlus = current < count && (slots[current].flags & kPlusSign);
    // Negating in unsigned arithmetic also works for the smallest long long, whose magnitude does
    // not fit the signed type.
    unsigned long long const magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    InsertInteger(value < 0, magnitude, hasPlus && value >= 1);
    return *this;
}

NStringFormatter& NStringFormatter::arg(unsigned long long value)
{
    bool const hasPlus = current < count && (slots[current].flags & kPlusSign);
    InsertInteger(false, value, hasPlus && value != 0);
    return *this;
}

// Both coordinates go into a single slot as one text, so (3, -4) becomes "3,-4". Flags, fill and
// width of that slot have no effect, as the text overload ignores them.
NStringFormatter& NStringFormatter::arg(NVector2DT<int> const& value)
{
    NStringFormatter vector(NStringT<60>("{0.6},{1.6}"));
    vector.arg((long long)value.x).arg((long long)value.y);
    return arg(vector.GetString());
}

NStringFormatter& NStringFormatter::arg(double value)
{
    // Checked here as well as in InsertWith, since the slot is read before the insertion. The step
    // forward keeps later arguments on their own index.
    if (current >= count || slots[current].position < 0)
    {
        ++current;
        return *this;
    }
    Slot const& slot = slots[current];
    // Zero and positive values up to 1e-10 get no plus sign. Fill and width are not applied to
    // floating-point numbers.
    bool const wantsPlus = (slot.flags & kPlusSign) && value > 1e-10;
    // A pattern can spell ".-5"; the number texts know precisions 0 to 99 only.
    int const precision = std::max(0, int(slot.precision));
    NStringT<60> number;
    number.InitializeFloat(value, char(precision));
    int const n = number.GetLength() + (wantsPlus ? 1 : 0);
    InsertWith(n, [&](NChar* target) {
        if (wantsPlus)
            *target++ = '+';
        for (int k = 0; k < number.GetLength(); ++k)
            target[k] = number[k];
    });
    return *this;
}

// ------------------------------------------------------------ string hooks

template <int N>
NStringFormatter NStringT<N>::Format(NStringT<60> const& pattern)
{
    return NStringFormatter(pattern);
}

template NStringFormatter NStringT<60>::Format(NStringT<60> const&);

template <int N>
NStringT<N>::NStringT(NStringFormatter const& formatter)
{
    Attach(formatter.output);
}

template <int N>
NStringT<N>& NStringT<N>::operator=(NStringFormatter const& formatter)
{
    // The old storage has to be released before attaching, as the string takes on other text; the
    // constructor above has none to release.
    ReleaseStorage();
    Attach(formatter.output);
    return *this;
}

template NStringT<60>::NStringT(NStringFormatter const&);
template NStringT<24>::NStringT(NStringFormatter const&);
template NStringT<4>::NStringT(NStringFormatter const&);
template NStringT<60>& NStringT<60>::operator=(NStringFormatter const&);
template NStringT<24>& NStringT<24>::operator=(NStringFormatter const&);
template NStringT<4>& NStringT<4>::operator=(NStringFormatter const&);

// ------------------------------------------------------------------ scanner

NStringScanner::NStringScanner(NStringT<60> pattern, NStringT<60> const& text)
    : source(text)
{
    int const patternLength = pattern.GetLength();
    int const textLength = source.GetLength();
    int p = 0;
    int t = 0;

    // Matches one literal pattern character; false stops the scan.
    auto matchLiteral = [&](NChar c) -> bool {
        if (c > 32)
        {
            if (source[t] != c)
                return false;
            ++t;
            return true;
        }
        if (source[t] > 32)
            return false;
        while (p < patternLength && pattern[p] <= 32)
            ++p;
        while (t < textLength && source[t] <= 32)
            ++t;
        return t < textLength;
    };

    while (p < patternLength && t < textLength)
    {
        NChar const c = pattern[p];
        if (c == '{' && p + 1 < patternLength && pattern[p + 1] == '{')
        {
            if (source[t] != '{')
                break;
            p += 2;
            ++t;
        }
        else if (c == '{')
        {
            Placeholder const h = ReadPlaceholder(pattern, p);
            // Counts placeholders passed, not distinct indices. Since arg calls go by index, "{1}
            // {0}" hands the second field of the text to the first call.
            ++reached;
            highest = std::max(highest, h.index + 1);
            slots[h.index].flags |= h.flags;
            // The pattern unit right after the placeholder ends the field. If it is blank or the
            // pattern is over, the field ends at the next unit of 32 or less. The delimiter itself
            // stays in the text for the next pass to match.
            NChar const delimiter = p < patternLength ? pattern[p] : NChar(0);
            int end = t;
            if (delimiter > 32)
            {
                while (end < textLength && source[end] != delimiter)
                    ++end;
            }
            else
            {
                while (end < textLength && source[end] > 32)
                    ++end;
            }
            slots[h.index].text = source.GetSubString(t, end - t);
            t = end;
        }
        else if (c == '}')
        {
            if (p + 1 >= patternLength)
                break;
            NChar const literal = pattern[p + 1];
            p += 2;
            if (!matchLiteral(literal))
                break;
        }
        else
        {
            ++p;
            if (!matchLiteral(c))
                break;
        }
    }
}

NStringScanner::~NStringScanner() = default;

// A pattern may hold more placeholders than there are slots ("{0}" repeated),
// so reached alone does not bound the slot index.
bool NStringScanner::HasField() const noexcept
{
    return current < reached && current < NStringFormatter::SlotCount;
}

// Requires HasField, as it indexes slots directly. Reads an optional '-' and digits up to the
// first other character, and reports how many characters it used: "-12kg" gives -12 and 3. Letters
// count as digits only if the placeholder has the 'x' flag.
long long NStringScanner::ReadInteger(int& consumed) const
{
    NStringT<60> const& field = slots[current].text;
    bool const isHex = (slots[current].flags & NStringFormatter::kHexadecimal) != 0;
    int const length = field.GetLength();
    int k = 0;
    bool isNegative = false;
    if (k < length && field[k] == '-')
    {
        isNegative = true;
        ++k;
    }
    // Unsigned arithmetic: overlong fields wrap instead of overflowing.
    unsigned long long value = 0;
    for (; k < length; ++k)
    {
        NChar const c = field[k];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (isHex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (isHex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            break;
        value = value * (isHex ? 16u : 10u) + digit;
    }
    consumed = k;
    return static_cast<long long>(isNegative ? 0ull - value : value);
}

// Moves on even if the field holds no digits, in which case value becomes 0. The narrower
// overloads stop the scan instead.
NStringScanner& NStringScanner::arg(long long& value)
{
    if (!HasField())
        return *this;
    int consumed = 0;
    value = ReadInteger(consumed);
    ++current;
    return *this;
}

template <class T>
NStringScanner& NStringScanner::ReadNarrow(T& value)
{
    if (!HasField())
        return *this;
    int consumed = 0;
    // Narrowing keeps only the low bits: 300 read into a char becomes 44.
    value = static_cast<T>(ReadInteger(consumed));
    if (consumed > 0)
        ++current;
    else
        reached = current;
    return *this;
}

NStringScanner& NStringScanner::arg(int& value) { return ReadNarrow(value); }
NStringScanner& NStringScanner::arg(short& value) { return ReadNarrow(value); }
NStringScanner& NStringScanner::arg(char& value) { return ReadNarrow(value); }

NStringScanner& NStringScanner::arg(double& value)
{
    if (!HasField())
        return *this;
    // The whole field goes to GetDouble, and the scan moves on whatever it returns.
    value = slots[current].text.GetDouble();
    ++current;
    return *this;
}

NStringScanner& NStringScanner::arg(float& value)
{
    if (!HasField())
        return *this;
    value = float(slots[current].text.GetDouble());
    ++current;
    return *this;
}
