#include "gui/styles/NTexturedStyle.h"

NTexturedStyle::~NTexturedStyle() = default;

NStyleInfo NTexturedStyle::GetInfo() const
{
    NStyleInfo info;
    info.numbers[0] = 0;
    info.numbers[1] = 1;
    info.identifier = NStringT<60>(ID);
    info.description = NStringT<60>("Universal textured style using XML definition");
    info.author = NStringT<60>("Tessaryn");
    return info;
}

NStyle* NTexturedStyle::Duplicate()
{
    return new NTexturedStyle();
}
