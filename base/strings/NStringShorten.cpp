/*
 * Shortens a text in stages: unchanged if it fits, then whole words joined without separators,
 * then words cut to a common cap, and at last the leading initials.
 */
#include <algorithm>
#include <vector>

#include "base/strings/NString.h"

template <int N>
NStringT<60> NStringT<N>::GetSmartShortened(int maximum) const
{
    if (mLength <= maximum)
        return NStringT<60>(*this);
    // Words as (start, length) over the text; separators are dropped.
    struct Word
    {
        int start;
        int length;
    };
    std::vector<Word> words;
    int start = -1;
    for (int i = 0; i <= mLength; ++i)
    {
        // The position past the end counts as a separator, which closes a last word; testing it
        // first keeps GetCharacter within the text.
        bool const separator = i == mLength || GetCharacter(i).value <= 32;
        if (separator)
        {
            if (start >= 0)
                words.push_back(Word{start, i - start});
            start = -1;
        }
        else if (start < 0)
            start = i;
    }
    int total = 0, longest = 0;
    for (int w = 0; w < int(words.size()); ++w)
    {
        total += words[w].length;
        longest = std::max(longest, words[w].length);
    }
    auto join = [&](int cap) {
        NStringT<60> result;
        for (int w = 0; w < int(words.size()); ++w)
        {
            Word const& word = words[w];
            int const n = std::min(word.length, cap);
            for (int k = 0; k < n; ++k)
            {
                uint16_t c = GetCharacter(word.start + k).value;
                if (k == 0 && c >= 'a' && c <= 'z')
                    c = uint16_t(c - 32);
                result.AppendCharacters(NChar(c), 1);
            }
        }
        return result;
    };
    if (total <= maximum)
        return join(longest);
    // Tries the largest cap first, so words lose as little as possible. "Low Frequency Gain" with
    // maximum 10 has lengths 3, 9 and 4: cap 4 sums to 11, cap 3 to 9, giving "LowFreGai".
    for (int cap = longest - 1; cap >= 1; --cap)
    {
        int sum = 0;
        for (int w = 0; w < int(words.size()); ++w)
            sum += std::min(words[w].length, cap);
        if (sum <= maximum)
            return join(cap);
    }
    // Reached only with more words than maximum, since cap 1 needs one character a word; a
    // negative maximum counts as 0.
    NStringT<60> initials = join(1);
    return initials.GetLength() <= maximum ? initials : initials.GetSubString(0, std::max(maximum, 0));
}

template NStringT<60> NStringT<4>::GetSmartShortened(int) const;
template NStringT<60> NStringT<24>::GetSmartShortened(int) const;
template NStringT<60> NStringT<60>::GetSmartShortened(int) const;
