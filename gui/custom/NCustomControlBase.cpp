/*
 * Reads the font settings of custom controls from their definition items, builds the font for the
 * current zoom, rewrites value text for display and passes repaints on to a following control.
 * LoadFontDefinition fills the fields that UpdateFont turns into a loaded font, so it has to run
 * first. ProcessText reads the text switches from the same settings object.
 */
#include "gui/custom/NCustomControlBase.h"

#include <cmath>
#include <limits>

#include "base/keywords/NKeywordResolver.h"
#include "base/xml/NXmlItem.h"
#include "params/values/NContent.h"

namespace
{
NStringAndHashT<24> const kFontTemplateKey("fonttemplate");
NStringAndHashT<24> const kSpaceIsNewLineKey("spaceisnewline");
NStringAndHashT<24> const kUpperCaseKey("uppercase");
NStringAndHashT<24> const kRemoveUnitsKey("removeunits");
NStringAndHashT<24> const kRemoveDecimalsKey("removedecimals");
NStringAndHashT<24> const kSpaceCharsKey("spacechars");
NStringAndHashT<24> const kFontKey("font");
NStringAndHashT<24> const kFontHeightKey("fontheight");
NStringAndHashT<24> const kFontWidthKey("fontwidth");
NStringAndHashT<24> const kFontBoldKey("fontbold");
NStringAndHashT<24> const kFontItalicKey("fontitalic");
NStringAndHashT<24> const kSpaceBetweenCharsKey("fontspacebetweenchars");
NStringAndHashT<24> const kVerticalShiftKey("fontverticalshift");
NStringAndHashT<24> const kVerticalSpaceKey("fontverticalspace");
NStringAndHashT<24> const kColorKey("color");
NStringAndHashT<24> const kFontLayoutKey("fontlayout");
NStringAndHashT<24> const kFontShiftKey("fontshift");
NStringAndHashT<24> const kDisabledAlphaKey("disabledalpha");

// The order matters: LoadFontDefinition compares the resolver's result with 0 for left and 2 for
// right.
char const* const kLayoutNames[3] = {"Left", "Center", "Right"};
NKeywordResolver<3, 2, int> LayoutResolver(kLayoutNames);

// A template keeps its values as text: an optional '-', then decimal digits up to the first
// other character; no leading digit gives 0. Overlong digit runs wrap to the low 32 bits.
int32_t TemplateInteger(NStringT<60> const& text)
{
    int const length = text.GetLength();
    int k = 0;
    bool negative = false;
    if (k < length && text[k] == '-')
    {
        negative = true;
        ++k;
    }
    // Unsigned, because its overflow is defined to wrap: "4294967297" gives 1, and "-12px" stops
    // at the 'p' and gives -12.
    uint32_t value = 0;
    for (; k < length && text[k] >= '0' && text[k] <= '9'; ++k)
        value = value * 10u + uint32_t(text[k].value - '0');
    // Negating while still unsigned avoids signed overflow for the lowest 32-bit integer.
    return int32_t(negative ? 0u - value : value);
}

// One attribute by the lookup rule: the control item, then the template, then nothing.
class FontAttributes
{
public:
    // Keeps a reference and a pointer to the items, so both must outlive this object.
    FontAttributes(NXmlItem& control_, NXmlItem* fontTemplate_) : control(control_), fontTemplate(fontTemplate_) {}

    // HasAttribute also selects the attribute that the following GetAttribute returns, so the two
    // calls must stay paired on the same item.
    int32_t Integer(NStringAndHashT<24> const& key, int32_t fallback)
    {
        if (control.HasAttribute(key))
            return control.GetAttribute().GetInt32();
        if (fontTemplate != nullptr && fontTemplate->HasAttribute(key))
            return TemplateInteger(fontTemplate->GetAttribute().GetString());
        return fallback;
    }
    // A boolean keeps the integer's low byte: "256" is off.
    bool Boolean(NStringAndHashT<24> const& key, bool fallback) { return uint8_t(Integer(key, fallback ? 1 : 0)) != 0; }
    double Double(NStringAndHashT<24> const& key, double fallback)
    {
        if (control.HasAttribute(key))
            return control.GetAttribute().GetDouble();
        if (fontTemplate != nullptr && fontTemplate->HasAttribute(key))
            return fontTemplate->GetAttribute().GetString().GetDouble();
        return fallback;
    }
    NStringT<60> Text(NStringAndHashT<24> const& key, NStringT<60> const& fallback)
    {
        if (control.HasAttribute(key))
            return control.GetAttribute().GetString();
        if (fontTemplate != nullptr && fontTemplate->HasAttribute(key))
            return fontTemplate->GetAttribute().GetString();
        return fallback;
    }

private:
    NXmlItem& control;
    // Null when no template applies; lookups then go straight from the control to the fallback.
    NXmlItem* fontTemplate;
};

// Ties to even; a definition's NaN or out-of-range product gives a defined integer.
int32_t NearestInt32(double v)
{
    // Only a NaN differs from itself.
    if (!(v == v))
        return 0;
    double const r = std::nearbyint(v);
    // The limits are tested before the cast, since converting an out-of-range double to an integer
    // is undefined.
    if (r <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (r >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(r);
}
} // namespace

// The face and the space character match the fallbacks in LoadFontDefinition.
NCustomControlWithFont::NCustomControlWithFont() : spaceChars(" "), fontName("Roboto"), textColor(0, 0, 0, 255)
{
}

void NCustomControlWithFont::LoadFontDefinition(NXmlItem& item)
{
    NXmlItem* fontTemplate = nullptr;
    if (item.HasAttribute(kFontTemplateKey) && item.parent != nullptr)
    {
        // The template is a sibling of the control's item, named "font" plus the attribute's text:
        // "2" looks up "font2".
        NStringT<60> templateName("font");
        templateName << item.GetAttribute().GetString();
        fontTemplate = item.parent->GetExistingSubItem(templateName);
    }
    FontAttributes a(item, fontTemplate);

    spaceIsNewLine = a.Boolean(kSpaceIsNewLineKey, false);
    upperCase = a.Boolean(kUpperCaseKey, false);
    removeUnits = a.Boolean(kRemoveUnitsKey, false);
    removeDecimals = a.Boolean(kRemoveDecimalsKey, false);
    spaceChars = a.Text(kSpaceCharsKey, NStringT<60>(" "));
    fontName = a.Text(kFontKey, NStringT<60>("Roboto"));
    fontHeight = a.Double(kFontHeightKey, 20.0);
    fontWidth = a.Double(kFontWidthKey, 0.0);
    fontBold = a.Boolean(kFontBoldKey, false);
    fontItalic = a.Boolean(kFontItalicKey, false);
    spaceBetweenChars = a.Double(kSpaceBetweenCharsKey, 0.0);
    verticalShift = a.Integer(kVerticalShiftKey, 0);
    verticalSpace = a.Integer(kVerticalSpaceKey, 0);
    textColor = NColor::ParseString(a.Text(kColorKey, NStringT<60>("000000FF")));

    // Any result other than 0 or 2 ends up centred, which covers a definition without a layout.
    int const layout = LayoutResolver.Get(a.Text(kFontLayoutKey, NStringT<60>()));
    textLayout = layout == 0 ? kLayoutLeft : (layout == 2 ? kLayoutRight : kLayoutCenter);

    textShift = NXmlItem::ParseVector2D(a.Text(kFontShiftKey, NStringT<60>()));

    // With a template, the control's own "disabledalpha" is not consulted.
    disabledAlpha = NLoadDisabledAlpha(fontTemplate != nullptr ? *fontTemplate : item);
}

void NCustomControlWithFont::UpdateFont(NVector2DT<double> zoom)
{
    // Both axes are compared with a small tolerance, so rounding noise in the zoom does not cause
    // a costly reload.
    bool const sameZoom = std::fabs(zoom.x - lastZoom.x) < 1e-10 && std::fabs(zoom.y - lastZoom.y) < 1e-10;
    if (font.processor == nullptr || !sameZoom)
    {
        lastZoom = zoom;
        NFontStyle style;
        style.faceName = fontName;
        style.bold = fontBold;
        style.italic = fontItalic;
        style.anyStyle = true;
        // Height follows the vertical zoom and width the horizontal one: a height of 20 at zoom
        // 1.5 asks for 30.
        style.size = fontHeight * zoom.y;
        style.width = fontWidth * zoom.x;
        // Counts attempts, so a load that falls back to the default face adds 2.
        ++fontLoadCount;
        try
        {
            font.Load(style);
        }
        catch (NException&)
        {
            // A face the system lacks draws in the default face at the asked size; a second
            // failure is the caller's.
            style.faceName = NStringT<60>("Roboto");
            ++fontLoadCount;
            font.Load(style);
        }
    }
    // These three are set on every call, outside the reload test, so changed spacing takes effect
    // at an unchanged zoom. The character spacing is passed in 64ths: 1.5 at zoom 2 gives 192.
    font.characterSpacing = NearestInt32(double(float(spaceBetweenChars * zoom.x)) * 64.0);
    // Ties go to even: a shift of -3 at zoom 1.5 is -4.5 and becomes -4.
    font.baselineShift = NearestInt32(double(verticalShift) * zoom.y);
    font.extraLineSpacing = NearestInt32(double(verticalSpace) * zoom.y);
}

uint8_t NLoadDisabledAlpha(NXmlItem& item)
{
    // The default of 30 is replaced by the parent's value, and that by the item's own, so the
    // nearest definition wins.
    int32_t alpha = 30;
    if (item.parent != nullptr && item.parent->HasAttribute(kDisabledAlphaKey))
        alpha = item.parent->GetAttribute().GetInt32();
    if (item.HasAttribute(kDisabledAlphaKey))
        alpha = item.GetAttribute().GetInt32();
    // Keeps the low byte instead of clamping: 256 becomes 0 and -1 becomes 255.
    return uint8_t(uint32_t(alpha) & 0xFFu);
}

// Works on its own copy of the text. The order of steps matters, because the removals search the
// text as the replacements left it. With both removals on, "-12.50 dB" first becomes "-12.50" and
// then "-12".
NStringT<60> NUnitTextPostProcessing::ProcessText(NCustomControlWithFont const& settings, NStringT<60> text)
{
    NContent::ProcessText(text);
    text.ReplaceAll(NChar('^'), NChar('\n'));
    if (settings.upperCase)
        text.UpperCase();
    // With the blank among the space characters, no blank is left for removing the units.
    if (settings.spaceIsNewLine)
        text.ReplaceAllCharacters(settings.spaceChars, NStringT<60>("\n"));
    NStringT<60> const blank(" ");
    if (settings.removeUnits)
    {
        // The cut starts at the blank itself and runs to the end of the text, so later words go
        // too; text without a blank stays whole.
        int const at = text.SearchCST(blank, 0);
        if (at >= 0)
            text.Delete(at, text.GetLength() - at);
    }
    if (settings.removeDecimals)
    {
        int const dot = text.SearchCST(NStringT<60>("."), 0);
        if (dot >= 0)
        {
            // The blank after the decimals is kept along with what follows it: "12.5 dB" becomes
            // "12 dB". Without such a blank, everything from the dot on is removed.
            int const next = text.SearchCST(blank, dot + 1);
            text.Delete(dot, (next >= 0 ? next : text.GetLength()) - dot);
        }
    }
    return text;
}

NCustomControlWithFollow::NCustomControlWithFollow(NControl& parent_, NStringT<60> const& name_, NValue* value_,
                                                   char own)
    : NControlValueVerticalDragging(parent_, name_, value_, own)
{
}

// The control's own rectangle is invalidated first, then the follower as a whole, whatever the
// size of the rectangle.
void NCustomControlWithFollow::Invalidate(NRectT<int> const& r)
{
    NControlValueVerticalDragging::Invalidate(r);
    // The flag stops endless recursion when controls follow each other: a call that comes back
    // here through the follower still invalidates this control but goes no further.
    if (follower == nullptr || invalidating)
        return;
    invalidating = true;
    follower->Invalidate();
    invalidating = false;
}
