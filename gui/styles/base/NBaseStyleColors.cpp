// The base style's colours: the standard colour table with its state alphas, the
// adjustment away from the background, the inactive colour, the tints of value buttons,
// selectors and bar meters, and their derivation from the package. Main thread; nothing
// here allocates except the derivation, which may add empty items to the package root.

#include "gui/styles/NBaseStyle.h"

#include <algorithm>
#include <cstdlib>

#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/widgets/NBarMeter.h"
#include "gui/widgets/NControlValue.h"
#include "gui/widgets/NSelector.h"

namespace
{
int ValueOf(NColor c) noexcept
{
    return std::max({int(c.r), int(c.g), int(c.b)});
}

// Raises saturation and value to at least the given bytes; hue and alpha stay.
NColor RaiseSV(NColor c, unsigned char minSaturation, unsigned char minValue) noexcept
{
    unsigned char h, s, v;
    c.GetHSV(h, s, v);
    c.SetHSV(h, std::max(s, minSaturation), std::max(v, minValue));
    return c;
}

NColor WithValue(NColor c, int value) noexcept
{
    unsigned char h, s, v;
    c.GetHSV(h, s, v);
    c.SetHSV(h, s, (unsigned char)value);
    return c;
}
} // namespace

NColor NBaseStyle::ApplyStateAlpha(NColor color, NControlState::Set state) const noexcept
{
    float f = 1.0f;
    if ((state & NControlState::Enabled) == 0)
        f = stateAlpha[0];
    if ((state & NControlState::Focused) != 0)
        f *= stateAlpha[1];
    if ((state & NControlState::Hover) != 0)
        f *= stateAlpha[2];
    if ((state & NControlState::Pressed) != 0)
        f *= stateAlpha[3];
    float a = f * float(color.a);
    // A damaged package may give an infinite factor: infinity times alpha 0 is NaN.
    a = a >= 0.0f ? std::min(a, 255.0f) : 0.0f;
    color.a = uint8_t(a);
    return color;
}

NColor NBaseStyle::InvertBrightness(NColor color) noexcept
{
    int const v = ValueOf(color);
    if (v == 0)
        return NColor(255, 255, 255, color.a);
    return NColor(uint8_t(color.r * (255 - v) / v), uint8_t(color.g * (255 - v) / v), uint8_t(color.b * (255 - v) / v),
                  color.a);
}

NColor NBaseStyle::ContrastColor(NColor color) noexcept
{
    int const v = ValueOf(color);
    if (v >= 128)
        return NColor(0, 0, 0, color.a);
    if (v == 0)
        return NColor(255, 255, 255, color.a);
    return NColor(uint8_t(color.r * 255 / v), uint8_t(color.g * 255 / v), uint8_t(color.b * 255 / v), color.a);
}

NColor NBaseStyle::BlendTint(NColor tint, NColor color) noexcept
{
    unsigned const a = tint.a;
    if (a == 255)
        return NColor(tint.r, tint.g, tint.b, color.a);
    if (a == 0)
        return color;
    auto mix = [a](unsigned t, unsigned c) { return uint8_t((t * a + c * (255 - a)) / 256); };
    return NColor(mix(tint.r, color.r), mix(tint.g, color.g), mix(tint.b, color.b), color.a);
}

bool NBaseStyle::IsInverted(NControl& control, NControlState::Set)
{
    return control.HasA(NControl::kColorInversion) != control.HasA(NControl::kPaintColorInversion);
}

NColor NBaseStyle::GetColor(NStdColor::Enum color, NControl* control, NControlState::Set state)
{
    if (control == nullptr)
        return colorTable[color];
    int const index = IsInverted(*control, state) ? color + NStdColor::KeywordCount : color;
    return ApplyStateAlpha(colorTable[index], state);
}

NColor NBaseStyle::AdjustColor(NColor color, NControl* control, NControlState::Set state)
{
    color = ApplyStateAlpha(color, state);
    int const v = ValueOf(color);
    int const vs = ValueOf(colorTable[NStdColor::kShape]);
    bool const inverted = control != nullptr && IsInverted(*control, state);
    int const target = (vs > 128) != inverted ? 255 : 0;
    if (std::abs(v - target) >= 140)
    {
        unsigned char h, s, value;
        color.GetHSV(h, s, value);
        color.SetHSV(h, std::min<unsigned char>(s, 128), (unsigned char)std::max(target, 96));
    }
    return color;
}

NColor NBaseStyle::GetInactiveColor(NControl*)
{
    NColor color = effectiveMainColors[4];
    color.a = uint8_t((color.a * 128 + 128) / 256);
    return color;
}

// Steps 1 to 4 of the value-button rule: main colour 3 by the strength, then the
// control's colourise colour.
NColor NBaseStyle::TintedColor(NColor c, int strength, NColor z) const noexcept
{
    if (strength >= 1)
    {
        c = RaiseSV(c, 64, 64);
        unsigned const k = uint8_t(strength);
        NColor t = effectiveMainColors[3];
        t.a = uint8_t((k * t.a + k) / 256);
        t = WithValue(t, ValueOf(c));
        c = BlendTint(t, c);
    }
    if (z.a != 0)
    {
        unsigned char hz, sz, vz, hc, sc, vc;
        z.GetHSV(hz, sz, vz);
        c.GetHSV(hc, sc, vc);
        NColor t2 = z;
        t2.SetHSV(hz, (unsigned char)((sc * (sz + 1)) / 256), (unsigned char)ValueOf(c));
        c = BlendTint(t2, c);
    }
    return c;
}

NColor NBaseStyle::GetValueButtonColor(NControlValue& control)
{
    int const k =
        control.colorizeStrength < 0 ? metrics[NStyleMetrics::kValueButtonColorize] : control.colorizeStrength;
    NColor c = TintedColor(control.GetColor(NStdColor::kShape), k, control.GetColorizeValue());
    int a = control.colorizeAlpha;
    if (a == 0)
        return c;
    if (a < 0)
        a = metrics[NStyleMetrics::kValueButtonAlpha];
    unsigned const a8 = uint8_t(a);
    c.a = uint8_t((a8 * c.a + a8) / 256);
    return c;
}

NColor NBaseStyle::GetSelectorColor(NSelector& selector)
{
    int const k =
        selector.colorizeStrength < 0 ? metrics[NStyleMetrics::kValueButtonColorize] : selector.colorizeStrength;
    NColor c = TintedColor(selector.GetColor(NStdColor::kShape), k, selector.GetColorizeValue());
    // Unlike a value button, alpha 0 is applied too: the selector becomes transparent.
    int a = selector.colorizeAlpha;
    if (a < 0)
        a = metrics[NStyleMetrics::kValueButtonAlpha];
    unsigned const a8 = uint8_t(a);
    c.a = uint8_t((a8 * c.a + a8) / 256);
    return c;
}

NColor NBaseStyle::GetBarMeterColor(NBarMeter& meter)
{
    NColor c = meter.GetColor(NStdColor::kShape);
    unsigned const a = uint8_t(metrics[NStyleMetrics::kBarMeterColorize]);
    if (a == 0)
        return c;
    c = RaiseSV(c, 64, uint8_t(metrics[NStyleMetrics::kBarMeterMinLightness]));
    NColor t = effectiveMainColors[0];
    t.a = uint8_t((a * (t.a + 1u)) / 256);
    t = WithValue(t, ValueOf(c));
    return BlendTint(t, c);
}

// Derivation steps 1 and 2: the configured colours as read, the effective ones inverted
// when asked.
void NBaseStyle::DeriveMainColors(NXmlItem& root)
{
    LoadMainColors(root, mainColors);
    for (int i = 0; i < MainColorCount; ++i)
        effectiveMainColors[i] = invertColors != 0 ? InvertBrightness(mainColors[i]) : mainColors[i];
}

// Derivation steps 3 to 5: text and shape, red, green and blue, and the state alphas.
void NBaseStyle::DeriveTableColors(NXmlItem& root)
{
    int const n = NStdColor::KeywordCount;
    int w = 255;
    if (metrics[NStyleMetrics::kNoColor2ForTextAndShapes] != 0)
    {
        colorTable[NStdColor::kText] = colorTable[NStdColor::kShape] = NColor(255, 255, 255, 255);
        colorTable[n + NStdColor::kText] = colorTable[n + NStdColor::kShape] = NColor(0, 0, 0, 255);
    }
    else
    {
        NColor const c = effectiveMainColors[2];
        NColor const contrast = ContrastColor(c);
        int const v = ValueOf(c);
        NColor const normal = v >= 128 ? c : contrast;
        NColor const inverted = v >= 128 ? contrast : c;
        w = v >= 128 ? v : 255;
        colorTable[NStdColor::kText] = colorTable[NStdColor::kShape] = normal;
        colorTable[n + NStdColor::kText] = colorTable[n + NStdColor::kShape] = inverted;
    }
    NXmlItem& colors = *root.GetSubItem(NStringT<60>("colors"));
    static char const* const Names[3] = {"red", "green", "blue"};
    for (int i = 0; i < 3; ++i)
    {
        NColor const parsed = colors.HasAttribute(NStringT<60>(Names[i]))
                                  ? NColor::ParseString(colors.GetAttribute().GetString())
                                  : NColor(0, 0, 0, 0);
        NColor const normal = WithValue(parsed, w);
        NColor const inverted = WithValue(parsed, 128);
        colorTable[NStdColor::kRed + i] = normal;
        colorTable[n + NStdColor::kRed + i] = NColor(inverted.r, inverted.g, inverted.b, normal.a);
    }
    static char const* const Alphas[4] = {"disabledalpha", "focusedalpha", "highlightedalpha", "clickedalpha"};
    for (int i = 0; i < 4; ++i)
    {
        float const f = colors.HasAttribute(NStringT<60>(Alphas[i])) ? colors.GetAttribute().GetFloat() : 1.0f;
        // Factors from the package: NaN counts as 1, the rest are held to what an alpha can use.
        stateAlpha[i] = f == f ? std::clamp(f, 0.0f, 256.0f) : 1.0f;
    }
}
