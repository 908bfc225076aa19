// The progress bar's range, percentage text and help.

#include "gui/widgets/NProgressBar.h"

#include <cmath>
#include <cstdio>

#include "base/xml/NXmlItem.h"
#include "graphics/NColorOp.h"
#include "graphics/NDrawer.h"
#include "graphics/NFont.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NStyle.h"
#include "platform/layers/corefoundation/ZnCFModule.h"

namespace
{
using Key = NStringAndHashT<24>;

Key const kMin("min");
Key const kMax("max");
Key const kValue("value");

// Centred both ways, one line.
constexpr char kTextFlags = 25;

// Leaves v untouched when the attribute is absent, so the previous value stands. GetAttribute
// takes no key and relies on the HasAttribute call just before it.
void ReadDouble(NXmlItem& item, Key const& key, double& v)
{
    if (item.HasAttribute(key))
        v = item.GetAttribute().GetDouble();
}
} // namespace

NProgressBar::NProgressBar(NControl& parent_, NStringT<60> const& id_) : NControl(parent_, id_)
{
    controlType = NControlType::kProgressbar;
    layoutRatio.y = 0;
    SetA(kTabStop, false);
    SetA(NControlContent::kPassive, true);
    // The system call returns seconds as a double; multiplying before the floor keeps the
    // milliseconds, so 12.3456 becomes 12345.
    creationTimeMs = int64_t(std::floor(zn::corefoundation::CFAbsoluteTimeGetCurrent() * 1000.0));
}

void NProgressBar::LoadDefinition(NXmlItem& item)
{
    NControl::LoadDefinition(item);
    ReadDouble(item, kMin, minimum);
    ReadDouble(item, kMax, maximum);
    ReadDouble(item, kValue, value);
}

double NProgressBar::GetRatio(double v) const noexcept
{
    double const span = maximum - minimum;
    // A span below 1e-10 counts as empty, which avoids dividing by almost nothing. A reversed
    // range still works because both differences change sign: from 100 down to 0, the value 25
    // gives 0.75.
    return std::fabs(span) >= 1e-10 ? (v - minimum) / span : 1.0;
}

NStringT<60> NProgressBar::GetPercentText() const
{
    // Ties to even: the rounding mode is left at its default.
    double const percent = std::nearbyint(100.0 * GetRatio(value));
    // The size limit keeps the cast to long long defined and the digits within the buffer.
    // Anything from 1e15 up prints as inf or -inf by its sign, and NaN prints as 0%. A small
    // negative such as -0.3 rounds to zero and prints 0%, without a sign.
    char text[32];
    if (std::isfinite(percent) && std::fabs(percent) < 1e15)
        std::snprintf(text, sizeof text, "%lld%%", static_cast<long long>(percent));
    else
        std::snprintf(text, sizeof text, "%s%%", std::isnan(percent) ? "0" : percent < 0 ? "-inf" : "inf");
    return NStringT<60>(text);
}

void NProgressBar::GetMinimalClientAreaSize(int& width, int& height)
{
    NVector2DT<int> const s = GetFontObject().GetTextSize(NStringT<60>("100%"));
    width = s.x;
    height = s.y;
}

void NProgressBar::Paint(NDrawer& drawer)
{
    NColor color = drawer.GetColor(NStdColor::kShape);
    NStyle* const s = GetWindowStyle();
    int const metric = s != nullptr ? s->GetMetrics(NStyleMetrics::kUnitAlphaProgressBar) : 255;
    // The style's metric, cut to its low byte, scales the alpha: 255 leaves it unchanged, 128
    // turns 255 into 128.
    color.a = uint8_t((metric & 255) * (color.a + 1) / 256);
    NRectT<int> const r(0, 0, size.x - 1, size.y - 1);
    drawer.AlignedTextOut(GetFontObject(), r, GetPercentText(), NSet<char>(kTextFlags), color, NColorOp::AlphaBlend);
}

void NProgressBar::GetHelpInfo(NXmlItem& item)
{
    NControl::GetHelpInfo(item);
    item.SetAttribute(HelpInfoControlName, NVariant("Progress-bar"));
    item.SetAttribute(HelpInfoControlAttribute,
                      NVariant("Progress bar shows the state during a time-consuming operation. The operation is "
                               "finished when the progress percentage reaches 100%."));
}
