// The small controls on the content control or on the plain control: fixed content,
// labels, colour swatches and panels. Main thread.

#include <algorithm>

#include "base/events/NEventProcessor.h"
#include "graphics/NDrawer.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NStyle.h"

namespace
{
// What every static control shares: no tab stop, passive, the style paints no content
// of its own for it.
void MakeStatic(NControlContent& c)
{
    c.controlType = NControlType::kStatic;
    c.contentAlpha = 180;
    c.SetA(NControl::kTabStop, false);
    c.SetA(NControlContent::kPassive, true);
    c.SetA(NControlContent::kContentPaint, false);
}
} // namespace

NStatic::NStatic(NControl& parent_, NStringT<60> const& id_, NContent const& content_, char stretch)
    : NControlContent(parent_, id_, content_)
{
    MakeStatic(*this);
    if (stretch == 0)
        layoutRatio.x = 0;
}

NLabel::NLabel(NControl& parent_, NStringT<60> const& id_, NContent const& content_, char)
    : NControlContent(parent_, id_, content_)
{
    MakeStatic(*this);
    layoutPlacement = 1;
    layoutRatio = NVector2DT<int>(0, 0);
}

void NLabel::GetMinimalClientAreaSize(int& width, int& height)
{
    NControlContent::GetMinimalClientAreaSize(width, height);
    if (NStyle* const s = GetWindowStyle())
        width += s->GetMetrics(NStyleMetrics::kLabelSpace);
}

NColorBox::NColorBox(NControl& parent_, NStringT<60> const& id_)
    : NControlContent(parent_, id_, NContent(NStringT<60>(), NSet<char>(char(24))))
{
    controlType = NControlType::kNobackground;
    SetA(kTabStop, false);
    SetA(kPassive, true);
    SetA(kContentPaint, false);
}

bool NColorBox::HasVisibleContent()
{
    NContentLockGuard const hold(contentLock);
    NContentData const* const d = content.GetData();
    return d != nullptr && (d->Has(NContentData::hasImage) || d->Has(NContentData::isSTML) || d->text.GetLength() > 0);
}

void NColorBox::GetMinimalClientAreaSize(int& width, int& height)
{
    if (HasVisibleContent())
        NControlContent::GetMinimalClientAreaSize(width, height);
    width = std::max(width, 1);
    height = std::max(height, 1);
}

int NColorBox::GetCursor(NVector2DT<int> at, NCursor** cursor)
{
    if ((boxFlags & kClickable) != 0)
        return NStdCursor::kLink;
    return NControl::GetCursor(at, cursor);
}

void NColorBox::Paint(NDrawer& drawer)
{
    // The swatch always shows its colour as it is.
    SetA(kColorInversion, false);
    SetA(kPaintColorInversion, false);
    NRectT<int> const r(clientRect.left + inset, clientRect.top + inset, clientRect.right - inset,
                        clientRect.bottom - inset);
    NColor const chosen = color.a != 0 ? color : drawer.GetColor(standardColor);
    int const s = drawer.GetColor(NStdColor::kShape).a;
    int const alpha = (s * (((boxAlpha * (1 + chosen.a)) >> 8) + 1)) >> 8;
    NColor const fill(chosen.r, chosen.g, chosen.b, uint8_t(alpha));
    if (r.right >= r.left && r.bottom >= r.top)
    {
        if (cornerRadius != 0)
            drawer.FillRoundRectangle(r, cornerRadius, fill, NColorOp::AlphaBlend);
        else
            drawer.FillRectangle(r, fill, NColorOp::AlphaBlend);
    }
    if (HasVisibleContent())
        NControlContent::Paint(drawer);
}

NPanel::NPanel(NControl& parent_, NStringT<60> const& id_, char background) : NControl(parent_, id_)
{
    controlType = background != 0 ? NControlType::kPanel : NControlType::kEmpty;
    SetA(kTabStop, false);
    SetA(NControlContent::kPassive, true);
    SetA(NControlContent::kContentPaint, false);
    if (background == 0)
    {
        SetA(kUseParentHelp, true);
        SetA(kSubControlHelp, true);
    }
}

void NPanel::OnCollapsedChanged()
{
    OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
}
