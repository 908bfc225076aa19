#include "gui/styles/NTexturedStyle.h"

#include <algorithm>

#include "base/core/NException.h"
#include "base/core/NFileFilter.h"
#include "base/paths/NPathFormat.h"
#include "base/streams/NFileStream.h"
#include "base/strings/NStringFormatter.h"
#include "base/strings/NStringList.h"
#include "base/xml/NXmlItem.h"
#include "system/files/NFile.h"
#include "system/resource_libraries/NResourceLibrary.h"
#include "gui/core/NControl.h"

namespace
{
NStringT<60> StyleKeyOf(NXmlItem& config)
{
    NStringT<60> name = config.GetAttribute(NStringT<60>("Style"), NStringT<60>());
    return name.IsEmpty() ? NStringT<60>("Varnel") : name;
}

NStringT<60> PackageFileName(NStringT<60> const& name)
{
    NStringT<60> file(name);
    file << NStringT<60>(".") << NResourceLibrary::StyleFileExt;
    return file;
}

NColor WithAlpha(NColor c, uint8_t alpha)
{
    c.a = uint8_t((unsigned(c.a) * alpha + 127) / 255);
    return c;
}
} // namespace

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

bool NTexturedStyle::LoadPackageFile(NStringT<60> const& path)
{
    NFileStream file(path, NSet<unsigned char>(NFileStream::ModeRead));
    Load(file);
    return true;
}

void NTexturedStyle::LoadConfiguration(NXmlItem& config)
{
    // A package handed in (the built-in one) stays; the settings still go into its root, or a
    // fit to the screen could never change its size.
    if (libraryHandedIn != 0)
    {
        NBaseStyle::LoadConfiguration(config);
        styleName = StyleKeyOf(config);
        return;
    }
    NStringT<60> const folder = GetResourcePath();
    NStringT<60> const name = config.GetAttribute(NStringT<60>("Style"), NStringT<60>());
    // The package named by the settings, else "Varnel", else the first in the style folder.
    if (!name.IsEmpty())
    {
        NStringT<60> const path = NPathFormat<0>::AppendPath(folder, PackageFileName(name));
        try
        {
            if (NFile::Exists(path) && LoadPackageFile(path))
            {
                NBaseStyle::LoadConfiguration(config);
                styleName = name;
                return;
            }
        }
        catch (NException const&)
        {
        }
        catch (...)
        {
            NFATALEXCEPTION(
                NStringT<60>(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>("Load style"))));
        }
    }
    styleName = NStringT<60>("Varnel");
    try
    {
        LoadPackageFile(NPathFormat<0>::AppendPath(folder, PackageFileName(styleName)));
        NBaseStyle::LoadConfiguration(config);
        return;
    }
    catch (NException const&)
    {
    }
    NStringList list;
    NFileFilter const styles(NResourceLibrary::StyleFileExt);
    NFile::GetFileList(0, 1, folder, folder, 0, list, &styles, nullptr);
    if (list.GetCount() == 0)
    {
        NFileFilter const libraries(NResourceLibrary::FileExt);
        NFile::GetFileList(0, 1, folder, folder, 0, list, &libraries, nullptr);
    }
    // Sorted, so the first is the same on every file system.
    list.MergeSort();
    if (list.GetCount() == 0)
        throw NException(NStringT<60>("NTexturedStyle::LoadConfiguration"),
                         NStringT<60>("No styles are available. Please reinstall the software."), 0);
    styleName = NPathFormat<0>::ExtractFileNameNoExt(list[0]);
    LoadPackageFile(NPathFormat<0>::AppendPath(folder, NPathFormat<0>::ExtractFileName(list[0])));
    NBaseStyle::LoadConfiguration(config);
}

void NTexturedStyle::SaveConfiguration(NXmlItem& config)
{
    NBaseStyle::SaveConfiguration(config);
    config.SetAttribute(NStringT<60>("Style"), NVariant(styleName));
}

bool NTexturedStyle::IsSameConfiguration(NXmlItem& config)
{
    // The package first (ignoring case and diacritics, absent counts as empty), then the base keys.
    NStringT<60> const name = config.GetAttribute(NStringT<60>("Style"), NStringT<60>());
    if (NStringT<60>::CompareStrings(name, 0, styleName, 0, 0x7fffffff) != 0)
        return false;
    return NBaseStyle::IsSameConfiguration(config);
}

int NTexturedStyle::GetCaptionHeight(NControlType::Enum, NCaptionType::Enum caption, char windowFrame)
{
    switch (caption)
    {
    case NCaptionType::kSmall: return ConvertStandardY(windowFrame != 0 ? 16 : 14);
    case NCaptionType::kNormal: return ConvertStandardY(windowFrame != 0 ? 22 : 18);
    case NCaptionType::kLarge: return ConvertStandardY(windowFrame != 0 ? 28 : 24);
    default: return 0;
    }
}

NVector2DT<int> NTexturedStyle::GetBorderSize(NControlType::Enum type, char inner)
{
    switch (type)
    {
    case NControlType::kDisplay:
    case NControlType::kEditor:
    case NControlType::kEdit:
    {
        int const b = ConvertStandardX(inner != 0 ? 2 : 1);
        return NVector2DT<int>(b, b);
    }
    default: return NVector2DT<int>(0, 0);
    }
}

bool NTexturedStyle::PaintBackground(NControl& control, NDrawer& drawer)
{
    int const type = control.controlType;
    NColor const fill = type >= 0 && type < NControlType::KeywordCount ? Fills[type] : NColor(0, 0, 0, 0);
    NVector2DT<int> const s = control.GetEffectiveSize();
    if (fill.a != 0 && s.x > 0 && s.y > 0)
        drawer.FillRectangle(NRectT<int>(0, 0, s.x - 1, s.y - 1), fill, NColorOp::Copy);
    return true;
}

double NTexturedStyle::GetTrackerRatio(NTracker&, int)
{
    return 0.0;
}

NRectT<int> NTexturedStyle::GetTrackerButtonArea(NTracker&)
{
    return NRectT<int>(0, 0, -1, -1);
}

NRectT<int> NTexturedStyle::GetVTrackerButtonArea(NVTracker&)
{
    return NRectT<int>(0, 0, -1, -1);
}

int NTexturedStyle::ProcessScrollBarMouseEvent(NScrollBar&, NSystemEventParams const&)
{
    return 0;
}

NStdCursor::Enum NTexturedStyle::GetScrollBarCursor(NScrollBar&, NVector2DT<int> const&, NCursor**)
{
    return NStdCursor::kArrow;
}

NColor NTexturedStyle::GetRowTextColor(NControl& control, bool enabled)
{
    NControlState::Set const state = control.GetControlState();
    return GetColor(NStdColor::kText, &control,
                    enabled ? NControlState::Set(state | NControlState::Enabled)
                            : NControlState::Set(state & ~NControlState::Enabled));
}

void NTexturedStyle::PaintControlCheck(NControl& control, NDrawer& drawer, NListItemState::Set state,
                                       NRectT<int> const& r)
{
    NColor const ink = GetRowTextColor(control, (state & NListItemState::Enabled) != 0);
    drawer.Rectangle(r, ink, NColorOp::AlphaBlend);
    int const check = state & NListItemState::CheckMask;
    if (check == 0)
        return;
    NRectT<int> const inside(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
    if (inside.left > inside.right || inside.top > inside.bottom)
        return;
    // Grayed (2) shows a half-strength mark.
    drawer.FillRectangle(inside, check == 2 ? WithAlpha(ink, 128) : ink, NColorOp::AlphaBlend);
}

void NTexturedStyle::PaintControlItem(NControl& control, NDrawer& drawer, NRectT<int> const& r,
                                      NListItemState::Set state, char current)
{
    bool const enabled = (state & NListItemState::Enabled) != 0;
    NColor const ink = GetRowTextColor(control, enabled);
    if ((state & NListItemState::Selected) != 0)
        drawer.FillRectangle(r, WithAlpha(ink, 64), NColorOp::AlphaBlend);
    if (current != 0)
        drawer.Rectangle(r, WithAlpha(ink, 160), NColorOp::AlphaBlend);
}

void NTexturedStyle::PaintTreeControlParentCross(NControl& control, NDrawer& drawer, NRectT<int> const& r, int x, int y,
                                                 char open)
{
    NColor const ink = GetColor(NStdColor::kShape, &control, control.GetControlState());
    int const half = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
    drawer.Rectangle(NRectT<int>(x - half, y - half, x + half, y + half), ink, NColorOp::AlphaBlend);
    drawer.FillRectangle(NRectT<int>(x - half + 2, y, x + half - 2, y), ink, NColorOp::AlphaBlend);
    if (open == 0)
        drawer.FillRectangle(NRectT<int>(x, y - half + 2, x, y + half - 2), ink, NColorOp::AlphaBlend);
}

void NTexturedStyle::PaintTreeControlLine(NControl& control, NDrawer& drawer, int x0, int y0, int x1, int y1)
{
    NColor const ink = WithAlpha(GetColor(NStdColor::kShape, &control, control.GetControlState()), 128);
    drawer.FillRectangle(NRectT<int>(x0, y0, x1, y1), ink, NColorOp::AlphaBlend);
}

void NTexturedStyle::PaintTabSetButton(NControl& control, NDrawer& drawer, NRectT<int> r, char selected)
{
    NColor const fill = Fills[NControlType::kTabset];
    NColor const ink = GetColor(NStdColor::kShape, &control, control.GetControlState());
    drawer.FillRectangle(r, selected != 0 ? Fills[NControlType::kWindow] : fill, NColorOp::Copy);
    drawer.Rectangle(r, WithAlpha(ink, selected != 0 ? 255 : 96), NColorOp::AlphaBlend);
}

void NTexturedStyle::PaintMenuBarItem(NControl& control, NDrawer& drawer, NRectT<int> r, char selected, char enabled)
{
    if (selected != 0)
        drawer.FillRectangle(r, WithAlpha(GetRowTextColor(control, enabled != 0), 64), NColorOp::AlphaBlend);
}

void NTexturedStyle::PaintSplitter(NControl& control, NDrawer& drawer, NRectT<int> r, NOrientation::Enum orientation,
                                   char highlighted)
{
    NColor const ink =
        WithAlpha(GetColor(NStdColor::kShape, &control, control.GetControlState()), highlighted != 0 ? 160 : 64);
    if (orientation == NOrientation::Horizontal)
    {
        int const y = (r.top + r.bottom) / 2;
        drawer.FillRectangle(NRectT<int>(r.left, y, r.right, y), ink, NColorOp::AlphaBlend);
    }
    else
    {
        int const x = (r.left + r.right) / 2;
        drawer.FillRectangle(NRectT<int>(x, r.top, x, r.bottom), ink, NColorOp::AlphaBlend);
    }
}
