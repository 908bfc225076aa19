#include "base/paths/NPathFormat.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/strings/NStringList.h"

namespace
{
using Units = std::u16string;

Units ToUnits(NStringT<60> const& text)
{
    Units units;
    const int length = text.GetLength();
    units.reserve(size_t(length));
    for (int i = 0; i < length; ++i)
        units.push_back(char16_t(uint16_t(text.GetCharacter(i))));
    return units;
}

NStringT<60> FromUnits(Units const& units)
{
    NStringT<60> text;
    const int length = int(units.size());
    if (length == 0)
        return text;
    text.PrepareToModifyAndResize(length);
    NChar* target = text.GetUnits();
    for (int i = 0; i < length; ++i)
        target[i] = NChar(uint16_t(units[size_t(i)]));
    target[length] = 0;
    text.SetLength(length);
    return text;
}

// Environment values and getcwd give bytes; each becomes one character.
Units FromBytes(char const* bytes)
{
    Units units;
    if (bytes != nullptr)
        for (; *bytes != 0; ++bytes)
            units.push_back(char16_t(static_cast<unsigned char>(*bytes)));
    return units;
}

bool IsSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

// Index of the last '\' if there is one, else of the last '/'; npos without either.
size_t FindFolderSeparator(Units const& path)
{
    const size_t backslash = path.rfind(u'\\');
    return backslash != Units::npos ? backslash : path.rfind(u'/');
}

// The working folder as bytes. Grows the buffer instead of cutting a deep folder short.
Units CurrentFolderBytes()
{
    std::vector<char> buffer(256);
    for (;;)
    {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr)
            return FromBytes(buffer.data());
        if (errno != ERANGE || buffer.size() >= (size_t(1) << 20))
            return Units();
        buffer.resize(buffer.size() * 2);
    }
}

Units CorrectPath(Units path)
{
    if (path.empty())
        return Units(u"/");
    for (char16_t& c : path)
        if (c == u'\\')
            c = u'/';
    if (path.size() >= 2 && path.back() == u'/')
        path.pop_back();
    if (path[0] == u'/')
        return path;
    if (path[0] == u'~')
        return FromBytes(std::getenv("HOME")) + path.substr(1);
    Units current = CorrectPath(CurrentFolderBytes());
    // At the root the folder already ends with '/'; a doubled one would make
    // two spellings of the same path.
    if (current.empty() || current.back() != u'/')
        current.push_back(u'/');
    return current + path;
}

bool IsParentStep(Units const& part)
{
    return part == u".." || part.starts_with(u"../");
}

bool EndsWithParentComponent(Units const& base)
{
    return base == u"../" || base.ends_with(u"/../");
}

Units Append(Units base, Units part)
{
    if (base.size() == 1 && IsSeparator(base[0]))
    {
        if (part.empty())
            return base;
        if (part[0] == u'/')
            return part;
        return base + part;
    }
    if (base.empty())
        return part;
    if (part.empty() || (part.size() == 1 && IsSeparator(part[0])))
        return base;
    if (base.back() != u'/')
        base.push_back(u'/');
    if (part[0] == u'/')
        part.erase(0, 1);
    while (base.size() >= 2 && IsParentStep(part))
    {
        if (EndsWithParentComponent(base))
            break;
        part.erase(0, part.size() < 3 ? part.size() : 3);
        // base ends with '/' here; cut after the '/' before its last component.
        const size_t cut = base.rfind(u'/', base.size() - 2);
        if (cut == Units::npos)
        {
            base.clear();
            break;
        }
        base.resize(cut + 1);
    }
    return base + part;
}

Units FileName(Units const& path)
{
    const size_t separator = FindFolderSeparator(path);
    return separator == Units::npos ? path : path.substr(separator + 1);
}

bool EqualIgnoringCase(NStringT<60> const& a, NStringT<60> const& b)
{
    return a.GetLength() == b.GetLength() && NStringT<60>::CompareStrings(a, 0, b, 0, 0x7fffffff) == 0;
}

void SplitAtSlash(NStringT<60> const& path, NStringList& list)
{
    path.SplitT(NStringT<60>::CutOffClassificators::SpecificCharacter(NChar(uint16_t('/'))), list, NStringT<60>());
}
} // namespace

template <int N>
NStringT<60> NPathFormat<N>::GetCorrectPath(NStringT<60> path)
{
    return FromUnits(CorrectPath(ToUnits(path)));
}

template <int N>
NStringT<60> NPathFormat<N>::GetCurrentPath()
{
    return FromUnits(CorrectPath(CurrentFolderBytes()));
}

template <int N>
NStringT<60> NPathFormat<N>::AppendPath(NStringT<60> base, NStringT<60> part)
{
    return FromUnits(Append(ToUnits(base), ToUnits(part)));
}

template <int N>
NStringT<60> NPathFormat<N>::ExtractPath(NStringT<60> const& path)
{
    const Units units = ToUnits(path);
    const size_t separator = FindFolderSeparator(units);
    if (separator == Units::npos || separator == 0)
        return NStringT<60>("/");
    return FromUnits(units.substr(0, separator));
}

template <int N>
NStringT<60> NPathFormat<N>::ChangeExtension(NStringT<60> path, NStringT<60> const& extension)
{
    Units units = ToUnits(path);
    size_t separator = FindFolderSeparator(units);
    if (separator == Units::npos)
        separator = 0;
    const size_t dot = units.rfind(u'.');
    if (dot != Units::npos && dot >= separator)
        units.resize(dot + 1);
    else
        units.push_back(u'.');
    return FromUnits(units + ToUnits(extension));
}

template <int N>
NStringT<60> NPathFormat<N>::GetRelativePath(NStringT<60> const& path, NStringT<60> const& base)
{
    if (EqualIgnoringCase(path, base))
        return NStringT<60>();
    if (base.IsEmpty() || (base.GetLength() == 1 && base.GetCharacter(0) == '/'))
        return path;
    NStringList pathParts;
    NStringList baseParts;
    SplitAtSlash(path, pathParts);
    SplitAtSlash(base, baseParts);
    const int shorter = pathParts.GetCount() < baseParts.GetCount() ? pathParts.GetCount() : baseParts.GetCount();
    int common = 0;
    while (common < shorter && EqualIgnoringCase(pathParts[common], baseParts[common]))
        ++common;
    if (common == 0)
        return path;
    Units result;
    for (int i = common; i < baseParts.GetCount(); ++i)
        result = Append(result, Units(u".."));
    for (int i = common; i < pathParts.GetCount(); ++i)
        result = Append(result, ToUnits(pathParts[i]));
    return FromUnits(result);
}

template <int N>
NStringT<60> NPathFormat<N>::ExtractFileName(NStringT<60> const& path)
{
    return FromUnits(FileName(ToUnits(path)));
}

template <int N>
NStringT<60> NPathFormat<N>::ExtractExtension(NStringT<60> const& path)
{
    const Units name = FileName(ToUnits(path));
    const size_t dot = name.rfind(u'.');
    return dot == Units::npos ? NStringT<60>() : FromUnits(name.substr(dot + 1));
}

template <int N>
NStringT<60> NPathFormat<N>::ExtractFileNameNoExt(NStringT<60> const& path)
{
    const Units name = FileName(ToUnits(path));
    const size_t dot = name.rfind(u'.');
    return FromUnits(dot == Units::npos ? name : name.substr(0, dot));
}

template <int N>
NStringT<60> NPathFormat<N>::ExtractFilePathNoExt(NStringT<60> const& path)
{
    const NStringT<60> extension = ExtractExtension(path);
    if (extension.IsEmpty())
        return path;
    return path.GetSubString(0, path.GetLength() - extension.GetLength() - 1);
}

template <int N>
NStringT<60> NPathFormat<N>::AppendExtension(NStringT<60> name, NStringT<60> const& extension)
{
    return FromUnits(ToUnits(name) + u'.' + ToUnits(extension));
}

template class NPathFormat<0>;

NStringT<60> NGetEnvVariable(NStringT<60> const& name)
{
    std::string bytes;
    const int length = name.GetLength();
    for (int i = 0; i < length; ++i)
    {
        NChar c = name.GetCharacter(i);
        if (c >= 256)
            c = c.GetWithoutDiacritics();
        bytes.push_back(static_cast<char>(uint16_t(c) & 0xFF));
    }
    return FromUnits(FromBytes(std::getenv(bytes.c_str())));
}
