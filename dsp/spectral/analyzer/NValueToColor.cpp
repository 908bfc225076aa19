/*
 * Turns a display value into a colour blended from two neighbouring stops, and saves or loads the
 * stops as XML attributes. GetColor only reads the stops; Store overwrites them when loading, one
 * key at a time.
 */
#include "dsp/spectral/analyzer/NValueToColor.h"

#include <algorithm>
#include <cmath>

#include "base/core/NVariant.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"

using Map = NValueToColor<5>;

namespace
{
NStringT<60> StopKey(int k)
{
    NStringT<60> key("Color");
    key << NVariant(static_cast<long long>(k)).GetString();
    return key;
}

uint8_t Blend(uint8_t lower, uint8_t upper, unsigned f) noexcept
{
    // The weights add up to 255 but the shift divides by 256, so two bytes of 255 blend to 254.
    // GetColor therefore returns the stop itself at either end.
    return uint8_t((f * upper + (255u - f) * lower) >> 8);
}
} // namespace

Map::NValueToColor() noexcept
{
    stops[0] = NColor(0x00, 0x00, 0x00, 0x00);
    stops[1] = NColor(0x14, 0x3C, 0x78, 0xFF);
    stops[2] = NColor(0xBE, 0x6E, 0x00, 0xFF);
    stops[3] = NColor(0xFF, 0xBE, 0x00, 0xFF);
    stops[4] = NColor(0xFF, 0xFF, 0xFF, 0xFF);
}

NColor Map::GetColor(double value) const noexcept
{
    // NaN reads as 0.
    const double d = value > 0.0 ? std::min(5.0 * value, 4.0) : 0.0;
    // Holding k at 3 keeps k + 1 within the stops: d = 4 gives f = 255, hence stop 4. A value of
    // 0.5 gives d = 2.5, k = 2 and f = 128.
    const int k = d >= 3.0 ? 3 : int(d);
    const unsigned f = unsigned(std::lround((d - k) * 255.0));
    if (f >= 255u)
        return stops[k + 1];
    if (f == 0u)
        return stops[k];
    NColor const& lo = stops[k];
    NColor const& hi = stops[k + 1];
    return NColor(Blend(lo.r, hi.r, f), Blend(lo.g, hi.g, f), Blend(lo.b, hi.b, f), Blend(lo.a, hi.a, f));
}

bool Map::operator==(NValueToColor const& other) const noexcept
{
    for (int k = 0; k < kStops; ++k)
        if (!(stops[k] == other.stops[k]))
            return false;
    return true;
}

Map Map::Default() noexcept
{
    return Map();
}

void Map::Store(NXmlStore& store)
{
    NXmlItem* item = store.GetItem();
    if (item == nullptr)
        return;
    for (int k = 0; k < kStops; ++k)
    {
        const NStringT<60> key = StopKey(k);
        const NStringAndHashT<24> name(key);
        if (store.IsStoring())
            item->SetAttribute(name, NVariant(stops[k].GetString()));
        else if (item->HasAttribute(name))
            stops[k] = NColor::ParseString(item->GetAttribute().GetString());
    }
}
