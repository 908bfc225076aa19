/*
 * Joins, orders and scores texts held in a list. A join copies units into the builder's fixed
 * buffer, which spills into the result string whenever it holds 255 units and once more at the
 * end. The comparators hand whole texts to the string class's own comparison functions. The
 * similarity score first counts words that match exactly, and rewards runs of equal words only
 * when that count covers neither list.
 */
#include "base/strings/NStringList.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kWholeText = 0x7fffffff;

// The alphanumeric comparison over raw units of either width.
template <class A>
int AlphaNumWith(A const* a, NStringT<60> const& b)
{
    if (b.GetStorageKind() == NStringT<60>::kLiteral)
        return NStringT<60>::CompareStringsAlphaNumTemplate(a, b.GetLiteral(), kWholeText);
    return NStringT<60>::CompareStringsAlphaNumTemplate(a, b.GetUnits(), kWholeText);
}

bool EqualCS(NStringT<60> const& a, NStringT<60> const& b)
{
    return a.GetLength() == b.GetLength() && NStringT<60>::CompareStringsCS(a, 0, b, 0, kWholeText) == 0;
}

bool EqualInsensitive(NStringT<60> const& a, NStringT<60> const& b)
{
    return a.GetLength() == b.GetLength() && NStringT<60>::CompareStrings(a, 0, b, 0, kWholeText) == 0;
}

// Length of the common beginning, unit for unit, without any folding.
int CommonPrefix(NStringT<60> const& a, NStringT<60> const& b) noexcept
{
    // Stops at the shorter text. "static" and "station" share 5 units, "static" and "Station"
    // none, since case counts here.
    int const n = a.GetLength() < b.GetLength() ? a.GetLength() : b.GetLength();
    int k = 0;
    while (k < n && a.GetCharacter(k) == b.GetCharacter(k))
        ++k;
    return k;
}
} // namespace

void NStringBuilder::Flush()
{
    // Every collected unit is kept, a zero unit included: stopping at the
    // first zero would drop the rest of the chunk, other strings' units too.
    int const count = mCount;
    mBuffer[count] = 0;
    // Reset before the resize can throw, so the destructor's flush finds nothing left and does not
    // try the allocation again.
    mCount = 0;
    if (count == 0)
        return;
    NStringT<60>& target = *mTarget;
    int const oldLength = target.GetLength();
    target.PrepareToModifyAndResize(oldLength + count);
    // Fetched only after the resize, which may move the storage.
    NChar* units = target.GetUnits();
    std::memcpy(units + oldLength, mBuffer, sizeof(NChar) * size_t(count));
    units[oldLength + count] = 0;
    target.SetLength(oldLength + count);
}

int NStringList::ComparatorMethod::operator()(Type const& a, Type const& b) const
{
    return Type::CompareStrings(a, 0, b, 0, kWholeText);
}

int NStringList::ComparatorAlphaNum::operator()(Type const& a, Type const& b) const
{
    if (a.GetStorageKind() == Type::kLiteral)
        return AlphaNumWith(a.GetLiteral(), b);
    return AlphaNumWith(a.GetUnits(), b);
}

NStringList::Type NStringList::GetString() const
{
    return GetString(Type());
}

NStringList::Type NStringList::GetString(Type const& separator) const
{
    Type result;
    if (count == 0)
        return result;
    {
        NStringBuilder builder(result);
        int const separatorLength = separator.GetLength();
        for (int i = 0; i < count; ++i)
        {
            if (i > 0)
                for (int k = 0; k < separatorLength; ++k)
                    builder.Append(separator.GetCharacter(k));
            Type const& s = data[i];
            int const length = s.GetLength();
            for (int k = 0; k < length; ++k)
                builder.Append(s.GetCharacter(k));
        }
        // An allocation failure here still reaches the caller as an exception; thrown from the
        // builder's destructor it would end the program.
        builder.Flush();
    }
    return result;
}

int NStringList::GetSimilarity_Words(NStringList const& other) const
{
    int const nA = count;
    int const nB = other.count;
    int m = 0;
    for (int i = 0; i < nA; ++i)
    {
        for (int j = 0; j < nB; ++j)
        {
            if (EqualCS(data[i], other.data[j]))
            {
                ++m;
                break;
            }
        }
    }
    // m counts items of this list, repeats included, so it can exceed the other list's count;
    // hence std::abs. Three copies of one word against that single word give m = 3, distances 0
    // and 2, and the score 2147483645.
    if (m >= nA || m >= nB)
    {
        int const dA = std::abs(nA - m);
        int const dB = std::abs(nB - m);
        return INT_MAX - (dA > dB ? dA : dB);
    }
    uint32_t score = 0;
    for (int i = 0; i < nA; ++i)
    {
        int j = 0;
        while (j < nB)
        {
            if (EqualInsensitive(data[i], other.data[j]))
            {
                int r = 0;
                while (i + r < nA && j + r < nB && EqualInsensitive(data[i + r], other.data[j + r]))
                    ++r;
                // Squaring favours unbroken runs: two words in a row add 256 * 256 = 65536, a
                // single one 128 * 128 = 16384.
                uint32_t const w = 128u * uint32_t(r);
                score += w * w;
                // r is at least 1 here, so j moves on.
                j += r;
            }
            else
            {
                score += uint32_t(CommonPrefix(data[i], other.data[j]));
                ++j;
            }
        }
    }
    return static_cast<int>(score);
}
