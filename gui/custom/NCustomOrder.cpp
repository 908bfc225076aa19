/*
 * Dresses an order editor from its XML definition and paints its tiles in one of two modes. If
 * loading finds a picture, each item is a horizontal band of that strip; otherwise each has a text
 * and a colour. Both painting methods test the same image set to learn the mode. In text mode
 * PaintBackground brings the font to the current zoom, so it has to run before PaintItem. Loading
 * adds the items first, then sets the order's count, and only then reads the order from the value.
 */
#include "gui/custom/NCustomOrder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "graphics/NColorization.h"
#include "graphics/NDrawer.h"
#include "gui/custom/NCustomKnobAttributes.h"

namespace
{
// Rounds half to even, so a zoom of 1.5 and a distance of 3 give 4. No number, or a result beyond
// a billion, gives 0, which keeps the conversion to int defined.
int NearestZoomed(double zoom, int distance)
{
    double const v = std::nearbyint(zoom * double(distance));
    if (!(v == v) || v > 1e9 || v < -1e9)
        return 0;
    return int(v);
}

// The parts between ';', empty ones included (a trailing ';' ends in an empty part); an
// empty text has none.
void SplitAtSemicolons(NStringT<60> const& text, std::vector<NStringT<60>>& parts)
{
    if (text.IsEmpty())
        return;
    int start = 0;
    // Runs one place past the last character so that the final part is closed too: "A;B;" gives
    // "A", "B" and an empty part.
    for (int i = 0; i <= text.GetLength(); ++i)
        if (i == text.GetLength() || text[i] == ';')
        {
            parts.push_back(text.GetSubString(start, i - start));
            start = i + 1;
        }
}

[[noreturn]] void Refuse(char const* message)
{
    throw NException(NStringT<60>(), NStringT<60>(message), 0);
}

uint8_t Dimmed(uint8_t a)
{
    // Keeps about five sixteenths of the alpha: 255 becomes 80, and 0 stays 0.
    return uint8_t(((int(a) + 1) * 80) >> 8);
}
} // namespace

NCustomOrderEditor::NCustomOrderEditor(NControl& parent_, NStringT<60> const& name_, NValue* value_)
    : NOrder12Editor(parent_, name_, value_)
{
    controlType = NControlType::kNobackground;
}

NCustomOrderEditor::~NCustomOrderEditor() = default;

void NCustomOrderEditor::LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository)
{
    NStringT<60> const vertical = customknob::Text(item, "vertical");
    // Any text that does not begin with '0' turns this on, not only "1".
    SetVertical(!vertical.IsEmpty() && vertical[0] != '0');
    SetSize(NXmlItem::ParseVector2D(item.GetExistingAttribute(NStringAndHashT<24>("size")).GetString()));
    disabledAlpha = NLoadDisabledAlpha(item);
    auto const byte = [&](char const* key) {
        NStringAndHashT<24> const k(key);
        return item.HasAttribute(k) ? uint8_t(uint32_t(item.GetAttribute().GetInt32()) & 0xFFu) : uint8_t(160);
    };
    BackgroundAlpha = byte("bgalpha");
    SelectedBackgroundAlpha = byte("bgalphaselected");
    customknob::LoadImagePair(item, "image", repository, NColorizationSettings(), image, imageDisabled);
    bool const withImage = image.variants.GetCount() != 0;
    if (!withImage)
    {
        LoadFontDefinition(item);
        NStringAndHashT<24> const round("round");
        itemRounding = item.HasAttribute(round) ? item.GetAttribute().GetInt32() : 0;
    }
    else
        Spacing = 0;
    // Items that are already there are kept, so the definition's count, texts and colours are not
    // added on top of them.
    if (GetItemCount() != 0)
        return;
    if (withImage)
    {
        int const count = item.GetExistingAttribute(NStringAndHashT<24>("count")).GetInt32();
        // The order has twelve slots, and a single picture is no order.
        if (count < 2 || count > kMaxItems)
            Refuse("Unusable number of items for order control.");
        // The numbers serve as contents only; PaintItem picks the picture band by item index and
        // does not draw them.
        for (int i = 0; i < count; ++i)
            AddItem(NContent(NStringT<60>::Format("{0}").arg((long long)i), NSet<char>(char(0))), NColor(0, 0, 0, 0));
        Order->SetCount(count);
        GetDataFromValue();
        return;
    }
    NStringT<60> items = customknob::Text(item, "items");
    NStringAndHashT<24> const spaceKey("spaceisnewline");
    if (item.HasAttribute(spaceKey) && item.GetAttribute().GetInt32() != 0)
        items.ReplaceAll(' ', '\n');
    // A '^' is a line break in any case, while a space becomes one only with "spaceisnewline".
    items.ReplaceAll('^', '\n');
    std::vector<NStringT<60>> texts;
    SplitAtSemicolons(items, texts);
    int const n = int(texts.size());
    if (n < 2 || n > kMaxItems)
        Refuse("Unusable number of items for order control.");
    std::vector<NStringT<60>> colours;
    SplitAtSemicolons(customknob::Text(item, "itemcolors"), colours);
    // Either no colours or exactly one per item. A trailing ';' counts as one more, empty colour
    // and is refused.
    if (int(colours.size()) != 0 && int(colours.size()) != n)
        Refuse("Incorrect number of item colors for order control.");
    for (int i = 0; i < n; ++i)
    {
        NColor c;
        if (int(colours.size()) == 0)
        {
            // Without given colours the hue falls by 47 per item, 255, 208, 161 and so on; the
            // remainder keeps it within a byte.
            c.SetHSV(uint8_t(255 - ((47 * i) % 256)), uint8_t(128), uint8_t(128));
            c.a = 255;
        }
        else
            c = NColor::ParseString(colours[size_t(i)]);
        AddItem(NContent(texts[size_t(i)], NSet<char>(char(0))), c);
    }
    Order->SetCount(n);
    GetDataFromValue();
}

char NCustomOrderEditor::PaintBackground(NDrawer&)
{
    if (image.variants.GetCount() == 0)
        UpdateFont(zoom);
    return 1;
}

// The place decides whether the tile is enabled, while the item decides its look.
void NCustomOrderEditor::PaintItem(NDrawer& drawer, int at, int item, NRectT<int> const& r, char selected)
{
    if (item < 0 || item >= GetItemCount())
        return;
    bool const enabled = IsItemEnabled(at) != 0;
    if (image.variants.GetCount() == 0)
    {
        NColor c = GetItem(item).Color;
        uint8_t const a = enabled ? c.a : Dimmed(c.a);
        int const b = selected != 0 ? SelectedBackgroundAlpha : BackgroundAlpha;
        // Combines the background alpha with the item's own: 160 with 255 stays 160, and with a
        // dimmed 80 it becomes 50.
        c.a = uint8_t((b * (int(a) + 1)) >> 8);
        drawer.FillRoundRectangle(r, itemRounding, c, NColorOp::AlphaBlend);
        NStringT<60> const text = NUnitTextPostProcessing::ProcessText(*this, GetItem(item).Content.GetText());
        NVector2DT<int> const s(NearestZoomed(zoom.x, textShift.x), NearestZoomed(zoom.y, textShift.y));
        NRectT<int> const moved(r.left + s.x, r.top + s.y, r.right + s.x, r.bottom + s.y);
        NColor t = textColor;
        if (!enabled)
            t.a = Dimmed(t.a);
        drawer.AlignedTextOut(NCustomControlWithFont::font, moved, text, NSet<char>(char(textLayout)), t,
                              NColorOp::AlphaBlend);
        return;
    }
    NBitmapSet* set = &image;
    uint8_t alpha = 255;
    // Either the whole editor or just this place may be disabled; both give the same look.
    if (!IsEnabled() || !enabled)
    {
        if (imageDisabled.variants.GetCount() != 0)
            set = &imageDisabled;
        else
            alpha = disabledAlpha;
    }
    NVector2DT<int> const base = customknob::BaseSize(image);
    NBitmap& b = set->GetBitmap(NearestZoomed(zoom.x, base.x), 1);
    int const f = std::max(GetItemCount(), 1);
    // The strip is shared out evenly from top to bottom: 120 rows for 4 items make bands of 30,
    // and item 2 takes rows 60 to 89. A strip with fewer rows than items gives 0 and nothing is
    // drawn.
    int const band = b.height / f;
    if (b.width < 1 || band < 1)
        return;
    drawer.StretchBlt(r, b, NRectT<int>(0, item * band, b.width - 1, item * band + band - 1), alpha,
                      NColorOp::AlphaBlend);
}
