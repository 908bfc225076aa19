#pragma once

#include <cstdlib>
#include <unistd.h>

#include "base/core/NBuffer.h"
#include "base/strings/NString.h"

// Path-string operations with '/' as separator. Only the normalisation that
// the file streams need lives here so far.
template <int N>
class NPathFormat
{
public:
    // Any thread; allocates. '\' becomes '/', a trailing '/' goes, a leading
    // '~' becomes $HOME and a relative path is made absolute.
    static NStringT<60> GetCorrectPath(NStringT<60> path)
    {
        if (path.IsEmpty())
            return NStringT<60>("/");
        NStringT<60> result;
        AppendUnits(result, path, 0);
        NChar* units = result.GetUnits();
        int length = result.GetLength();
        for (int i = 0; i < length; ++i)
            if (units[i] == '\\')
                units[i] = '/';
        if (length >= 2 && units[length - 1] == '/')
        {
            units[length - 1] = 0;
            result.SetLength(--length);
        }
        if (units[0] == '/')
            return result;
        if (units[0] == '~')
        {
            NStringT<60> home;
            char const* value = std::getenv("HOME");
            AppendBytes(home, value);
            AppendUnits(home, result, 1);
            return home;
        }
        char folder[4096];
        NStringT<60> current;
        if (::getcwd(folder, sizeof(folder)) != nullptr)
            AppendBytes(current, folder);
        current << NStringT<60>("/");
        AppendUnits(current, result, 0);
        return current;
    }

private:
    // Each byte becomes one character, as environment values and getcwd give them.
    static void AppendBytes(NStringT<60>& text, char const* bytes)
    {
        if (bytes == nullptr)
            return;
        int count = 0;
        while (bytes[count] != 0)
            ++count;
        text.AppendString(bytes, count);
    }
    static void AppendUnits(NStringT<60>& text, NStringT<60> const& source, int from)
    {
        const int count = source.GetLength() - from;
        if (count <= 0)
            return;
        const int oldLength = text.GetLength();
        text.PrepareToModifyAndResize(oldLength + count);
        NChar* target = text.GetUnits() + oldLength;
        for (int i = 0; i < count; ++i)
            target[i] = source.GetCharacter(from + i);
        target[count] = 0;
        text.SetLength(oldLength + count);
    }
};
