/*
 * Supplies the default behaviour of a style: icons, bitmaps, fonts and cursors come from tables by
 * index, and sizes are scaled by one shared resize factor. The remaining methods give neutral
 * answers such as null, false or zero. The state and control arguments of the table lookups are
 * ignored, so a lookup depends on the index alone.
 */
#include "gui/styles/NBaseStyle.h"

#include "gui/core/NControl.h"

#include <cmath>

namespace
{
// Out-of-range indices read the first entry rather than past the table.
template <class T, int N>
T& Entry(T (&table)[N], int index)
{
    return table[index >= 0 && index < N ? index : 0];
}

NControlType::Enum TypeOf(NControl& control)
{
    return control.controlType;
}
} // namespace

NBaseStyle::~NBaseStyle() = default;

NAlphaMask& NBaseStyle::GetIcon(NStdIcon::Enum icon, NControl*, NControlState::Set)
{
    return Entry(icons, icon);
}

NBitmap& NBaseStyle::GetBitmap(NStdBitmap::Enum bitmap, NControl*, NControlState::Set)
{
    return Entry(bitmaps, bitmap);
}

NFont& NBaseStyle::GetFont(NStdFont::Enum font, NControl*, NControlState::Set)
{
    return Entry(fonts, font);
}

NCursor& NBaseStyle::GetCursor(NStdCursor::Enum cursor, NControl*, NControlState::Set)
{
    return Entry(cursors, cursor);
}

NControl* NBaseStyle::ShowConfiguration(NControl&)
{
    return nullptr;
}

NColor NBaseStyle::GetInactiveColor(NControl*)
{
    NColor color = mainColors[4];
    // Halves the alpha with rounding: 255 gives 32768 >> 8 = 128, and 200 gives 100.
    color.a = uint8_t((color.a * 128 + 128) >> 8);
    return color;
}

uint8_t NBaseStyle::GetTextShadowAlpha(NControl& control)
{
    return GetTextShadowAlpha(TypeOf(control));
}

uint8_t NBaseStyle::GetTextShadowAlpha(NControlType::Enum type) const
{
    // An unknown type gets 0, not the first entry as in the tables above.
    return type >= 0 && type < NControlType::KeywordCount ? textShadowAlpha[type] : 0;
}

NControl* NBaseStyle::GetCaptionButtonControl(NControl&, NCaptionButton&)
{
    return nullptr;
}

int NBaseStyle::Convert(int value) const
{
    // A factor within 0.01 of 1 counts as unscaled, so 1.005 leaves 1000 at 1000.
    if (std::fabs(resizeFactor - 1.0) < 0.01)
        return value;
    // In the default rounding mode halves go to the even number: at 1.5, 3 becomes 4 and 5 becomes
    // 8.
    return int(std::nearbyint(resizeFactor * value));
}

int NBaseStyle::ConvertStandardX(int value)
{
    return Convert(value);
}

int NBaseStyle::ConvertStandardY(int value)
{
    return Convert(value);
}

double NBaseStyle::GetResizeFactor()
{
    return resizeFactor;
}

bool NBaseStyle::IsInverted(NControl&, NControlState::Set)
{
    return false;
}

int NBaseStyle::GetCaptionHeight(NControlType::Enum, NCaptionType::Enum, char)
{
    return 0;
}

NVector2DT<int> NBaseStyle::GetBorderSize(NControlType::Enum, char)
{
    return NVector2DT<int>(0, 0);
}
