/*
 * Saves and loads a graph view through the same calls: each helper takes the direction as a flag,
 * so keys and defaults cannot differ between the two. Each axis handles its minimum before its
 * maximum, because the maximum is limited by the minimum just loaded.
 */
#include "plugin/core/NZoomState.h"

#include <algorithm>
#include <cmath>

#include "base/core/NVariant.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"

namespace
{
constexpr double kTiny = 1e-10;
// This plus kTiny is 1, so a maximum can lie kTiny above any allowed minimum without passing 1.
constexpr double kHighestMinimum = 0.9999999999;

// A stored number that is not finite is taken as absent.
void StoreDouble(bool storing, NXmlItem& item, char const* key, double& value, double defaultValue)
{
    NStringAndHashT<24> const name(key);
    if (storing)
    {
        if (std::fabs(value - defaultValue) >= kTiny)
            item.SetAttribute(name, NVariant(value));
        return;
    }
    // The default goes in first, so a missing attribute resets the value instead of keeping the
    // previous view.
    value = defaultValue;
    if (item.HasAttribute(name))
    {
        double const v = item.GetAttribute().GetDouble();
        if (std::isfinite(v))
            value = v;
    }
}

void StoreMaximum(bool storing, NXmlItem& item, char const* key, double& value, double minimum)
{
    StoreDouble(storing, item, key, value, 1.0);
    // A stored minimum of 0.5 with a maximum of 0.2 loads as 0.5 and 0.5000000001.
    if (!storing)
        value = std::max(std::min(value, 1.0), minimum + kTiny);
}

void StoreLock(bool storing, NXmlItem& item, char const* key, char& value)
{
    NStringAndHashT<24> const name(key);
    if (storing)
    {
        if (value != 0)
            item.SetAttribute(name, NVariant(int8_t(value)));
        return;
    }
    value = item.HasAttribute(name) ? char(item.GetAttribute().GetInt8()) : char(0);
}
} // namespace

void NZoomState::Store(NXmlStore& store, NStringT<60> const& name)
{
    NXmlItem* const parent = store.GetItem();
    if (parent == nullptr)
        return;
    bool const storing = store.IsStoring();
    NXmlItem& item = *parent->GetSubItem(name);
    StoreDouble(storing, item, "MinX", MinX, 0.0);
    MinX = std::min(MinX, kHighestMinimum);
    StoreMaximum(storing, item, "MaxX", MaxX, MinX);
    StoreDouble(storing, item, "MinY", MinY, 0.0);
    MinY = std::min(MinY, kHighestMinimum);
    StoreMaximum(storing, item, "MaxY", MaxY, MinY);
    StoreLock(storing, item, "LX", LX);
    StoreLock(storing, item, "LY", LY);
    // This runs after loading too, so an empty sub-item does not stay in the tree.
    if (item.attributes.first == nullptr && item.children.first == nullptr)
        item.Delete();
}
