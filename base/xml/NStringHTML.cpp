#include "base/strings/NString.h"
#include "base/xml/NEscapeConvertor.h"

namespace
{
// Created on first use and kept for the life of the program; decoding only reads it.
NEscapeConvertor const& HTMLConvertor()
{
    static NEscapeConvertor const* const convertor = new NEscapeConvertor();
    return *convertor;
}
} // namespace

template <>
void NStringT<60>::CutOffHTMLTags()
{
    ReplaceAllT(NStringT<60>("<br />"), NStringT<60>("\n"), 1);
    ReplaceAllT(NStringT<60>("<br/>"), NStringT<60>("\n"), 1);
    ReplaceAllT(NStringT<60>("<br>"), NStringT<60>("\n"), 1);

    // One pass removes every "<" ... first ">" after it, then the stray ">"; the
    // scan resumes where the "<" stood, which is just past the removed tag.
    int const length = mLength;
    int lessThan = -1;
    for (int i = 0; i < length; ++i)
    {
        NChar const c = GetCharacter(i);
        if (c == NChar('<') || c == NChar('>'))
        {
            lessThan = i;
            break;
        }
    }
    if (lessThan >= 0)
    {
        NStringT<60> out;
        NChar* units = out.InitializeStorage(length);
        int n = 0;
        int i = 0;
        while (i < length)
        {
            NChar const c = GetCharacter(i);
            if (c == NChar('>'))
            {
                ++i;
                continue;
            }
            if (c == NChar('<'))
            {
                int close = i + 1;
                while (close < length && GetCharacter(close) != NChar('>'))
                    ++close;
                if (close < length)
                {
                    i = close + 1;
                    continue;
                }
                // No ">" after it: the rest stays (no ">" is left in it).
                for (; i < length; ++i)
                    units[n++] = GetCharacter(i);
                break;
            }
            units[n++] = c;
            ++i;
        }
        units[n] = 0;
        out.mLength = n;
        *this = out;
    }

    *this = HTMLConvertor().ConvertEscapeSequencies(*this);
    ReplaceAllT(NStringT<60>("&nbsp;"), NStringT<60>(" "), 1);
}
