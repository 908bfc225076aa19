#pragma once

// Attribute and image reading and pixel rounding shared by the product editor's controls. Main
// thread; every reader takes absent attributes as their default.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/core/NColor.h"
#include "base/core/NVector2DT.h"
#include "base/strings/NString.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "graphics/NBitmapRepository.h"
#include "graphics/NColorization.h"

namespace customknob
{
using Key = NStringAndHashT<24>;

inline bool Has(NXmlItem& item, char const* key)
{
    return item.HasAttribute(Key(key));
}

inline int32_t Int(NXmlItem& item, char const* key, int32_t fallback)
{
    return item.HasAttribute(Key(key)) ? item.GetAttribute().GetInt32() : fallback;
}

// Booleans and bytes keep the low 8 bits of the integer ("256" is off).
inline uint8_t Byte(NXmlItem& item, char const* key, int32_t fallback)
{
    return uint8_t(uint32_t(Int(item, key, fallback)) & 0xFFu);
}

inline bool Bool(NXmlItem& item, char const* key)
{
    return Byte(item, key, 0) != 0;
}

inline double Double(NXmlItem& item, char const* key, double fallback)
{
    return item.HasAttribute(Key(key)) ? item.GetAttribute().GetDouble() : fallback;
}

inline NStringT<60> Text(NXmlItem& item, char const* key)
{
    return item.HasAttribute(Key(key)) ? item.GetAttribute().GetString() : NStringT<60>();
}

inline NColor Color(NXmlItem& item, char const* key, NColor fallback)
{
    return item.GetAttributeAsString<NColor>(Key(key), fallback);
}

inline NVector2DT<int> Vector(NXmlItem& item, char const* key, NVector2DT<int> fallback)
{
    return item.GetAttributeAsString<NVector2DT<int>>(Key(key), fallback);
}

// The colourisation an item stores; the plain settings without an item.
inline NColorizationSettings Colorization(NXmlItem* item)
{
    NColorizationSettings settings;
    if (item != nullptr)
    {
        NXmlStore store(item, 0);
        settings.Store(store);
    }
    return settings;
}

// The image named by key and its disabled variant (key + "disabled"), both colourised alike;
// an absent or unknown name leaves its set empty.
inline void LoadImagePair(NXmlItem& item, char const* key, NBitmapRepository* repository,
                          NColorizationSettings const& colorization, NBitmapSet& enabled, NBitmapSet& disabled)
{
    NStringT<60> const noSuffix;
    std::string const disabledKey = std::string(key) + "disabled";
    enabled.LoadGlobal(Text(item, key), repository, colorization, noSuffix);
    disabled.LoadGlobal(Text(item, disabledKey.c_str()), repository, colorization, noSuffix);
}

// Integers separated by ','; each an optional '-' and decimal digits, anything else 0.
// Digits past the int32 range saturate instead of wrapping.
inline std::vector<int32_t> IntList(NStringT<60> const& text)
{
    std::vector<int32_t> list;
    int const length = text.GetLength();
    int i = 0;
    while (true)
    {
        bool negative = false;
        long long value = 0;
        bool number = true;
        if (i < length && text[i] == NChar('-'))
        {
            negative = true;
            ++i;
        }
        bool digits = false;
        for (; i < length && text[i] != NChar(','); ++i)
        {
            uint16_t const c = text[i];
            if (c < '0' || c > '9')
                number = false;
            else if (number)
            {
                digits = true;
                if (value < 0x80000000LL)
                    value = value * 10 + (c - '0');
            }
        }
        if (!number || !digits)
            value = 0;
        if (negative)
            value = -value;
        if (value > 0x7FFFFFFFLL)
            value = 0x7FFFFFFFLL;
        if (value < -0x80000000LL)
            value = -0x80000000LL;
        list.push_back(int32_t(value));
        if (i >= length)
            break;
        ++i;
    }
    return list;
}

// Round half to even into int; no number gives 0 and far values saturate, since zooms and
// sizes come from the definition.
inline int Nearest(double x) noexcept
{
    if (!(x == x))
        return 0;
    double const r = std::nearbyint(x);
    if (r >= 1073741824.0)
        return 1073741824;
    if (r <= -1073741824.0)
        return -1073741824;
    return int(r);
}

// A rectangle edge summed from several capped definition numbers: the sum is taken in 64 bits
// and capped like Nearest, so that edges and their differences stay inside int.
inline int Edge(long long sum) noexcept
{
    return int(std::clamp(sum, -1073741824LL, 1073741824LL));
}

// Two 8-bit alphas combined.
inline uint8_t Alpha(unsigned a, unsigned b) noexcept
{
    return uint8_t((a * (b + 1u)) >> 8);
}

// The base image (the named one, the set's last entry); null for an empty set.
inline NBitmapOnDemand* BaseImage(NBitmapSet& set) noexcept
{
    int const n = set.variants.GetCount();
    return n > 0 ? set.variants[n - 1] : nullptr;
}

inline NVector2DT<int> BaseSize(NBitmapSet& set) noexcept
{
    NBitmapOnDemand* const b = BaseImage(set);
    return b != nullptr ? NVector2DT<int>(b->bitmap.width, b->bitmap.height) : NVector2DT<int>(0, 0);
}

inline bool Present(NBitmapSet const& set) noexcept
{
    return set.variants.GetCount() > 0;
}
} // namespace customknob
