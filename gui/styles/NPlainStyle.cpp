/*
 * Answers fonts, colours, metrics and background fills from compiled-in tables, with font files
 * read from a fixed system folder. Fonts load lazily into the inherited array, while the other
 * getters keep no state. Out-of-range keywords get a fallback in each getter instead of indexing
 * past a table.
 */
#include "gui/styles/NPlainStyle.h"

#include "base/keywords/NStyleMetricsDefaults.h"
#include "base/streams/NFileStream.h"
#include "gui/core/NControl.h"

namespace
{
// The trailing slash is needed: GetFont appends the bare file name.
char const* const kRobotoFolder = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/";

char const* FontFile(NStdFont::Enum font)
{
    switch (font)
    {
    case NStdFont::kBold: return "Roboto-Bold.ttf";
    case NStdFont::kItalic: return "Roboto-Italic.ttf";
    // The remaining fonts share this face and differ by their FontSizes entry.
    default: return "Roboto-Regular.ttf";
    }
}
} // namespace

NPlainStyle::NPlainStyle()
{
    // No cursor images: the window system shows its own.
    cursorTable = nullptr;
}

NPlainStyle::~NPlainStyle() = default;

NStyleInfo NPlainStyle::GetInfo() const
{
    NStyleInfo info;
    info.identifier = NStringT<60>("NPlainStyle");
    info.description = NStringT<60>("Plain style with flat fills");
    return info;
}

NFont& NPlainStyle::GetFont(NStdFont::Enum font, NControl*, NControlState::Set)
{
    int const index = font >= 0 && font < NStdFont::KeywordCount ? font : 0;
    NFont& f = fonts[index];
    // A null processor marks a font still to be loaded, so a loaded one skips the disk.
    if (f.processor == nullptr)
    {
        NStdFont::Enum const which = NStdFont::Enum(index);
        NStringT<60> path(kRobotoFolder);
        path << FontFile(which);
        NFileStream file(path, NFileStream::ModeRead);
        f.LoadFile(file, 0, 0, FontSizes[index], 0);
    }
    return f;
}

NColor NPlainStyle::GetColor(NStdColor::Enum color, NControl*, NControlState::Set)
{
    return color >= 0 && color < NStdColor::KeywordCount ? StandardColors[color] : NColor(0, 0, 0, 0);
}

int NPlainStyle::GetMetrics(NStyleMetrics::Enum metric)
{
    if (metric < 0 || metric >= NStyleMetricsDefaults::Count)
        return 0;
    int const value = NStyleMetricsDefaults::Defaults[metric];
    // The table names the axis of a length; other values pass unscaled.
    switch (NStyleMetricsDefaults::ConvertStandard[metric])
    {
    case 1: return ConvertStandardX(value);
    case 2: return ConvertStandardY(value);
    default: return value;
    }
}

bool NPlainStyle::PaintBackground(NControl& control, NDrawer& drawer)
{
    int const type = control.controlType;
    NColor const fill = type >= 0 && type < NControlType::KeywordCount ? Fills[type] : NColor(0, 0, 0, 0);
    NVector2DT<int> const s = control.GetEffectiveSize();
    // Right and bottom are inclusive: a 100 x 20 control fills 0,0 to 99,19. An empty size would
    // put them at -1.
    if (fill.a != 0 && s.x > 0 && s.y > 0)
        drawer.FillRectangle(NRectT<int>(0, 0, s.x - 1, s.y - 1), fill, NColorOp::Copy);
    return true;
}
