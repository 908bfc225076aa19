/*
 * Draws a fixed text in the control's rectangle, using the font, colour and shift of its
 * definition. LoadCustomDefinition supplies the text and size that PaintBackground works from;
 * while the text is empty, painting ends before it touches the font.
 */
#include "gui/custom/NCustomText.h"

#include <cmath>

#include "base/xml/NXmlItem.h"
#include "graphics/NDrawer.h"
#include "gui/custom/NCustomKnobAttributes.h"

namespace
{
NStringAndHashT<24> const kTextKey("text");
NStringAndHashT<24> const kSizeKey("size");

int NearestZoomed(double zoom, int distance)
{
    // Under the default rounding mode halves go to the even number: zoom 1.5 with distance 3 gives
    // 4.5 and so 4.
    double const v = std::nearbyint(zoom * double(distance));
    // A broken zoom must not turn into an undefined integer.
    if (!(v == v) || v > 1e9 || v < -1e9)
        return 0;
    return int(v);
}
} // namespace

NCustomText::NCustomText(NControl& parent_, NStringT<60> const& name_) : NControl(parent_, name_)
{
    controlType = NControlType::kNobackground;
    // Static: the hit test passes over the label, so clicks reach what lies below.
    SetA(kIgnoredByHitTest, true);
}

NCustomText::~NCustomText() = default;

void NCustomText::LoadCustomDefinition(NXmlItem& item, NBitmapRepository*)
{
    LoadFontDefinition(item);
    // A missing "text" falls back to an empty one, whereas "size" below is required.
    text = NUnitTextPostProcessing::ProcessText(*this, item.GetAttribute(kTextKey, NStringT<60>()));
    SetSize(NXmlItem::ParseVector2D(item.GetExistingAttribute(kSizeKey).GetString()));
}

char NCustomText::PaintBackground(NDrawer& drawer)
{
    if (text.IsEmpty())
        return 0;
    UpdateFont(zoom);
    NColor color = textColor;
    if (!IsEnabled())
        color.a = customknob::Alpha(disabledAlpha, color.a);
    NVector2DT<int> const s(NearestZoomed(zoom.x, textShift.x), NearestZoomed(zoom.y, textShift.y));
    NVector2DT<int> const area = GetEffectiveSize();
    // The area is moved, not shrunk: width 100 with a shift of 3 spans 3..102.
    NRectT<int> const r(s.x, s.y, customknob::Edge(area.x - 1LL + s.x), customknob::Edge(area.y - 1LL + s.y));
    drawer.AlignedTextOut(NCustomControlWithFont::font, r, text, NSet<char>(char(textLayout)), color,
                          NColorOp::AlphaBlend);
    return 0;
}
