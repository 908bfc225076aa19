/*
 * Turns value ranges into candidate ticks, each with a label text, a place on the axis's relative
 * scale and a level of detail; the inherited list Process later picks from them. Whole-number
 * scales and whole-millisecond times share one pattern: GetNiceSubsteps splits the main step, the
 * loop walks in the finest substep, and the coarsest step that divides the tick's own value sets
 * its level. The Initialize methods hold the lock from clearing to the last tick. The generalized
 * renderer has no ticks of its own: it builds one of nine scales on demand, forwards painting to
 * it and gives the editor a matching range and unit text.
 */
#include "gui/graphs/framework/NAxisRenderers.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/core/NLockerT.h"
#include "base/strings/NLocale.h"
#include "base/strings/NStringFormatter.h"
#include "gui/graphs/framework/NGraphEditor.h"

namespace
{
// Axis labels: single line, centred ({3, 4}).
constexpr char kLabelFlags = char(24);

NContent Label(NStringT<60> const& text)
{
    return NContent(text, NSet<char>(kLabelFlags));
}

NStringT<60> IntegerText(long long value)
{
    NStringT<60> text;
    text.InitializeInt(value, 10, 0, NChar(' '));
    return text;
}

// A divisor of 0 divides only 0; truncating division, so negative multiples count.
bool Divides(long long divisor, long long value) noexcept
{
    return divisor == 0 ? value == 0 : value % divisor == 0;
}

// Tests run from coarse to fine, and because the steps nest, the first match is the coarsest one.
// With steps 20, 10 and 5, the value 40 gets level 0, 30 level 1, 35 level 2 and 37 level 3. The
// value itself is graded, not its distance from the start of the range.
char IntegerLevel(long long i, int n, int s1, int s2) noexcept
{
    if (Divides(n, i))
        return 0;
    if (Divides(s1, i))
        return 1;
    if (Divides(s2, i))
        return 2;
    return 3;
}

// Takes no lock, unlike Add, so the caller either holds it or is still constructing the renderer.
// The list is of the Owned kind and takes over the new item.
void Append(NAxisRendererList& renderer, double value, NStringT<60> const& text, char level)
{
    renderer.list.Add(new NAxisRendererList::ListItem(value, Label(text), level));
}

// Ticks of an integer range (min, min + s3, ... up to max, or below it when the end is
// left out), the text followed by a suffix. A single-value range puts its tick at 0.
void AppendIntegers(NAxisRendererList& renderer, int min, int max, int n, bool includeMax, char const* suffix)
{
    // The loop below advances by s3, so it relies on s3 being above 0.
    int s1, s2, s3;
    GetNiceSubsteps(n, s1, s2, s3);
    // Converted before subtracting, since the difference of two ints can exceed the int range.
    double const span = double(max) - double(min);
    // 64-bit steps: a range ending at the int limit must not overflow.
    for (long long i = min; includeMax ? i <= max : i < max; i += s3)
    {
        NStringT<60> text = IntegerText(i);
        if (suffix != nullptr)
            text << suffix;
        // In a range of -100 to 100 the tick 50 stands at 150 / 200 = 0.75.
        double const value = span > 0.0 ? (double(i) - double(min)) / span : 0.0;
        Append(renderer, value, text, IntegerLevel(i, n, s1, s2));
    }
}

// Truncation toward zero held inside the int range (NaN gives 0).
int TruncatedInt(double v) noexcept
{
    constexpr double kLimit = 2147483647.0;
    // NaN fails both comparisons below and would reach the cast, which is undefined for values an
    // int cannot hold.
    if (std::isnan(v))
        return 0;
    if (v >= kLimit)
        return std::numeric_limits<int>::max();
    if (v <= -kLimit)
        return -std::numeric_limits<int>::max();
    return int(v);
}

// NaN and infinities fail the first comparison. The tolerance absorbs the rounding error of the
// multiplication, while 0.0005 s, half a millisecond, is refused.
bool IsWholeMs(double seconds) noexcept
{
    double const ms = seconds * 1000.0;
    // Whole milliseconds that fit an int; anything else takes the plain loop.
    return std::fabs(ms) < 2147483647.0 && std::fabs(ms - std::round(ms)) < 1e-10;
}

// Rounds instead of truncating, so a product that lands just below a whole millisecond does not
// lose one. The limits matter because some callers pass times that IsWholeMs has not checked.
int RoundedMs(double seconds) noexcept
{
    double const ms = std::round(seconds * 1000.0);
    if (std::isnan(ms))
        return 0;
    if (ms >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (ms <= -2147483647.0)
        return -std::numeric_limits<int>::max();
    return int(ms);
}

// Turns decibels into an amplitude exponent: exp(dB * this) equals 10^(dB / 20), so -20 dB gives
// 0.1.
constexpr double kLn10Over20 = 0.11512925464970228;
} // namespace

// Four decades of half steps, then the top of the audio range.
NAxisRendererFrequencyLn::Row const NAxisRendererFrequencyLn::Rows[kRowCount] = {
    {1.0, 0, "1"},       {1.5, 2, "1.5"},     {2.0, 0, "2"},       {2.5, 2, "2.5"},     {3.0, 1, "3"},
    {3.5, 2, "3.5"},     {4.0, 1, "4"},       {4.5, 2, "4.5"},     {5.0, 0, "5"},       {5.5, 2, "5.5"},
    {6.0, 1, "6"},       {6.5, 2, "6.5"},     {7.0, 1, "7"},       {7.5, 2, "7.5"},     {8.0, 1, "8"},
    {8.5, 2, "8.5"},     {9.0, 1, "9"},       {9.5, 2, "9.5"},     {10.0, 0, "10"},     {15.0, 2, "15"},
    {20.0, 0, "20"},     {25.0, 2, "25"},     {30.0, 1, "30"},     {35.0, 2, "35"},     {40.0, 1, "40"},
    {45.0, 2, "45"},     {50.0, 0, "50"},     {55.0, 2, "55"},     {60.0, 1, "60"},     {65.0, 2, "65"},
    {70.0, 1, "70"},     {75.0, 2, "75"},     {80.0, 1, "80"},     {85.0, 2, "85"},     {90.0, 1, "90"},
    {95.0, 2, "95"},     {100.0, 0, "100"},   {150.0, 2, "150"},   {200.0, 0, "200"},   {250.0, 2, "250"},
    {300.0, 1, "300"},   {350.0, 2, "350"},   {400.0, 1, "400"},   {450.0, 2, "450"},   {500.0, 0, "500"},
    {550.0, 2, "550"},   {600.0, 1, "600"},   {650.0, 2, "650"},   {700.0, 1, "700"},   {750.0, 2, "750"},
    {800.0, 1, "800"},   {850.0, 2, "850"},   {900.0, 1, "900"},   {950.0, 2, "950"},   {1000.0, 0, "1k"},
    {1500.0, 2, "1.5k"}, {2000.0, 0, "2k"},   {2500.0, 2, "2.5k"}, {3000.0, 1, "3k"},   {3500.0, 2, "3.5k"},
    {4000.0, 1, "4k"},   {4500.0, 2, "4.5k"}, {5000.0, 0, "5k"},   {5500.0, 2, "5.5k"}, {6000.0, 1, "6k"},
    {6500.0, 2, "6.5k"}, {7000.0, 1, "7k"},   {7500.0, 2, "7.5k"}, {8000.0, 1, "8k"},   {8500.0, 2, "8.5k"},
    {9000.0, 1, "9k"},   {9500.0, 2, "9.5k"}, {10000.0, 0, "10k"}, {12000.0, 2, "12k"}, {15000.0, 2, "15k"},
    {18000.0, 2, "18k"}, {20000.0, 0, "20k"},
};

void NAxisRendererPercents::Initialize(int min, int max, int n)
{
    // Held over both Clear and the refill, so a Process on the same lock cannot meet a half-filled
    // list. Clear takes the lock again, which works because it is recursive.
    NLockerT<1> guard(lock, true, 1);
    Clear();
    if (max < min)
        return;
    AppendIntegers(*this, min, max, n, true, "%");
}

void NAxisRendererIntegers::Initialize(int min, int max, int n)
{
    NLockerT<1> guard(lock, true, 1);
    Clear();
    if (max < min)
        return;
    AppendIntegers(*this, min, max, n, true, nullptr);
}

void NAxisRendererIntegersLastOneEmpty::Initialize(int min, int max, int n)
{
    NLockerT<1> guard(lock, true, 1);
    Clear();
    if (max > min)
        AppendIntegers(*this, min, max, n, false, nullptr);
    // Appended even when the range is empty, so the list then holds just this tick. Otherwise it
    // closes the last cell: for 0 to 4 in steps of 1 the labels 0 to 3 stand at 0, 0.25, 0.5 and
    // 0.75.
    Append(*this, 1.0, NStringT<60>(), 0);
}

NAxisRendererVolumedBValues::NAxisRendererVolumedBValues(double min, double max, int n, NStringT<60> unit)
{
    Initialize(min, max, n, unit);
}

void NAxisRendererVolumedBValues::Initialize(double min, double max, int n, NStringT<60> unit)
{
    NLockerT<1> guard(lock, true, 1);
    Clear();
    // Tick places are divided by max - min, so the span must be finite and clearly above zero. A
    // refused range leaves the list empty.
    if (!std::isfinite(min) || !std::isfinite(max) || max - 1e-10 <= min)
        return;
    NStringT<60> suffix;
    if (!unit.IsEmpty())
    {
        suffix = NStringT<60>(" ");
        suffix << unit;
    }
    // For a range across zero the start is then moved toward zero to a multiple of n: -50 with n =
    // 20 becomes -40, from where steps that divide 20 meet 0 exactly.
    long long lo = TruncatedInt(min);
    long long const hi = TruncatedInt(max);
    // Zero falls on a tick. A span of 0 has no multiples to move to.
    if (lo < 0 && hi >= 0 && n != 0)
        lo = lo / n * n;
    int s1, s2, s3;
    GetNiceSubsteps(n, s1, s2, s3);
    for (long long i = lo; i <= hi; i += s3)
    {
        NStringT<60> text = IntegerText(i);
        text << suffix;
        // Measured from the unrounded min, so a fractional limit does not shift the ticks: with
        // -48.5 to 48.5 the 0 stands at 48.5 / 97 = 0.5.
        Append(*this, (double(i) - min) / (max - min), text, IntegerLevel(i, n, s1, s2));
    }
}

void NAxisRendererTimeMS::Initialize(double min, double max, double step, double last)
{
    NLockerT<1> guard(lock, true, 1);
    Clear();
    // Written as a negation so that NaN limits are refused too.
    if (!(max > min))
        return;
    if (last == 1.7e308)
        last = max;
    // Whole milliseconds allow exact integer steps and levels. Here last is not tested, only
    // rounded further down.
    if (IsWholeMs(min) && IsWholeMs(max) && IsWholeMs(step))
    {
        int const stepMs = RoundedMs(step), minMs = RoundedMs(min), maxMs = RoundedMs(max);
        int s1, s2, s3;
        GetNiceSubsteps(stepMs, s1, s2, s3);
        int const lastMs = RoundedMs(last);
        if (minMs > lastMs)
            return;
        char const showMs = maxMs <= 10000 ? 1 : 0;
        // Places are scaled to last, not to max: from 0 with last at 2 s, the tick at 500 ms
        // stands at 0.25.
        double const span = last * 1000.0 - double(minMs);
        for (long long t = minMs; t <= lastMs; t += s3)
        {
            char const level = Divides(stepMs, t) ? 0 : Divides(s1, t) ? 1 : Divides(s2, t) ? 2 : 3;
            // A last tick at the start has no span: the single tick stands at 0.
            double const value = span > 0.0 ? (double(t) - double(minMs)) / span : 0.0;
            Append(*this, value, Locale.TimeToStringMSInt(int(t), showMs), level);
        }
        // Without this return the plain loop below would append a second set of ticks.
        return;
    }
    // A step that does not advance would never end the loop.
    if (!(step > 0.0))
        return;
    // min + k * step rather than a running sum, so the last tick is not lost to drift.
    for (long long k = 0;; ++k)
    {
        double const t = min + double(k) * step;
        if (!(t <= max))
            break;
        // There are no substeps on this path, so each tick is a level 0 label candidate.
        Append(*this, (t - min) / (max - min), Locale.TimeToStringMSInt(RoundedMs(t), 1), 0);
    }
}

NAxisRendererVolumedB::NAxisRendererVolumedB(int maxdB)
{
    // Indexed by the distance from 0 dB modulo 6: multiples of 6 get level 0, odd multiples of 3
    // level 1, the rest level 2. So -12 is level 0, -9 level 1 and -10 level 2.
    static constexpr char kLevels[6] = {0, 2, 2, 1, 2, 2};
    // No finite dB value maps to 0, so the start of the axis gets its own tick.
    Append(*this, 0.0, NStringT<60>("silence"), 0);
    if (maxdB < -120)
        return;
    for (long long dB = -120; dB <= maxdB; ++dB)
    {
        NStringFormatter text(NStringT<60>("{0} dB"));
        text.arg(dB);
        // The square root spreads out the quiet end: with maxdB = 0, -40 dB has amplitude 0.01 but
        // stands at 0.1. Using the distance to maxdB puts the top tick at exactly 1.
        double const value = std::sqrt(std::exp(double(dB - maxdB) * kLn10Over20));
        // The sign is removed before the modulo, since a negative remainder would index in front
        // of the table.
        Append(*this, value, text.GetString(), kLevels[(dB < 0 ? -dB : dB) % 6]);
    }
}

NAxisRendererVolumedBLinear::NAxisRendererVolumedBLinear(int maxdB)
{
    Append(*this, 0.0, NStringT<60>("silence"), 0);
    if (maxdB < -90)
        return;
    for (long long dB = -90; dB <= maxdB; ++dB)
    {
        NStringFormatter text(NStringT<60>("{0} dB"));
        text.arg(dB);
        long long const below = dB - maxdB < 0 ? maxdB - dB : dB - maxdB;
        // One level per 24 dB below the top, because ticks crowd toward 0 on a linear scale: with
        // maxdB = 0, -23 is level 0, -24 level 1 and -90 level 3. At 96 dB below, the level is 4
        // and the tick is never labelled. The cap keeps the value within a char.
        char const level = char(below / 24 < 100 ? below / 24 : 100);
        Append(*this, std::exp(double(dB - maxdB) * kLn10Over20), text.GetString(), level);
    }
}

NAxisRendererFrequencyLn::NAxisRendererFrequencyLn(int fmin, int fmax)
{
    // A logarithmic axis needs a positive start.
    if (fmin <= 0)
        return;
    double const lnMin = std::log(double(fmin));
    // Equal ratios get equal distances: from 20 to 20000 Hz, 200 Hz stands at ln(10) / ln(1000), a
    // third of the way.
    double const span = std::log(double(fmax)) - lnMin;
    int row = 0;
    // Both loops share the row index and rely on the table being in ascending order: this one
    // skips to the first row in range, the next stops at the first row above fmax.
    while (row < kRowCount && std::round(Rows[row].frequency) < fmin)
        ++row;
    for (; row < kRowCount && std::round(Rows[row].frequency) <= fmax; ++row)
    {
        // fmin == fmax leaves no span: the one tick stands at 0.
        double const value = span > 0.0 ? (std::log(Rows[row].frequency) - lnMin) / span : 0.0;
        Append(*this, value, NStringT<60>(Rows[row].text), char(Rows[row].level));
    }
}

NAxisRendererMusical::NAxisRendererMusical()
{
    double p = 0.0;
    for (int bar = 1; bar <= 4; ++bar)
    {
        Append(*this, p, IntegerText(bar), 0);
        // A sixteenth is exact in binary, so the running sum does not drift: bar 2 stands at 0.25,
        // beat "2.3" at 0.375, and the sum ends at exactly 1, where the empty closing tick goes.
        p += 0.0625;
        for (int beat = 2; beat <= 4; ++beat)
        {
            NStringT<60> text = IntegerText(bar);
            text << "." << IntegerText(beat);
            Append(*this, p, text, 1);
            p += 0.0625;
        }
    }
    Append(*this, 1.0, NStringT<60>(), 0);
}

NAxisRendererLevelGeneralized::~NAxisRendererLevelGeneralized()
{
    // Scales that were never requested are null, and deleting null does nothing.
    for (int i = 8; i >= 0; --i)
        delete scales[i];
}

NAxisRendererList* NAxisRendererLevelGeneralized::GetScale(int scaleType)
{
    if (scaleType < 1 || scaleType > 9)
        return nullptr;
    // A reference to the array slot, so the assignments in the switch also store the new scale for
    // later calls.
    NAxisRendererList*& scale = scales[scaleType - 1];
    if (scale != nullptr)
        return scale;
    // The limits here must agree with kSettings in UpdateEditor. Ticks are stored as fractions of
    // the whole axis, so a different editor range would put labels beside the wrong values.
    switch (scaleType)
    {
    case 1:
    case 2:
    {
        auto* percents = new NAxisRendererPercents();
        percents->Initialize(scaleType == 1 ? 0 : -100, 100, 20);
        scale = percents;
        break;
    }
    case 3: scale = new NAxisRendererVolumedB(0); break;
    case 4: scale = new NAxisRendererVolumedBValues(-48, 48, 6, NStringT<60>("dB")); break;
    case 5: scale = new NAxisRendererVolumedBValues(-80, 0, 10, NStringT<60>("dB")); break;
    case 6: scale = new NAxisRendererVolumedBValues(-40, 0, 10, NStringT<60>("dB")); break;
    case 7: scale = new NAxisRendererVolumedBValues(-18, 9, 3, NStringT<60>("LU")); break;
    case 8: scale = new NAxisRendererVolumedBValues(-36, 18, 6, NStringT<60>("LU")); break;
    default: scale = new NAxisRendererVolumedBValues(-54, 27, 9, NStringT<60>("LU")); break;
    }
    return scale;
}

bool NAxisRendererLevelGeneralized::Process(NDrawer& drawer, NRectT<int> const& rect, NOrientation::Enum orientation,
                                            NAxisRenderer::Result& result, NAxisRenderer::Params& params, double min,
                                            double max, NStdFont::Enum font)
{
    // The type is looked up on each call, so a changed type takes effect at the next paint.
    NAxisRendererList* const scale = GetScale(type);
    if (scale == nullptr)
        return false;
    return scale->Process(drawer, rect, orientation, result, params, min, max, font);
}

void NAxisRendererLevelGeneralized::UpdateEditor(NGraphEditor& editor, char axis)
{
    struct Setting
    {
        NGraphEditor::UnitCallback callback;
        double min, max;
    };
    // Indexed by type - 1. The percent rows use fractions, so 1.0 here corresponds to the tick
    // labelled 100%.
    static Setting const kSettings[9] = {
        {&NGraphEditor::PercentsUnitNameCallback, 0.0, 1.0},    {&NGraphEditor::PercentsUnitNameCallback, -1.0, 1.0},
        {&NGraphEditor::VolumeUnitNameCallback, 0.0, 1.0},      {&NGraphEditor::GainUnitNameCallback, -48.0, 48.0},
        {&NGraphEditor::GainUnitNameCallback, -80.0, 0.0},      {&NGraphEditor::GainUnitNameCallback, -40.0, 0.0},
        {&NGraphEditor::VolumeLUUnitNameCallback, -18.0, 9.0},  {&NGraphEditor::VolumeLUUnitNameCallback, -36.0, 18.0},
        {&NGraphEditor::VolumeLUUnitNameCallback, -54.0, 27.0},
    };
    bool const second = axis != 0;
    uint32_t const showUnits = second ? NGraphEditor::kShowUnitsY2 : NGraphEditor::kShowUnitsY;
    if (type < 1 || type > 9)
    {
        // Only the display option changes; the editor keeps the renderer and range it was last
        // given.
        editor.SetOption(showUnits, false);
        return;
    }
    Setting const& s = kSettings[type - 1];
    editor.SetOption(showUnits, true);
    if (second)
    {
        // The editor gets this object, not the chosen scale. After a change of type the ticks
        // follow by themselves, but range and unit text need another call of this method.
        editor.AxisRendererY2 = this;
        editor.RangeMinY2 = s.min;
        editor.RangeMaxY2 = s.max;
        editor.SetY2UnitCallback(s.callback);
    }
    else
    {
        editor.AxisRendererY = this;
        editor.RangeMinY = s.min;
        editor.RangeMaxY = s.max;
        editor.SetYUnitCallback(s.callback);
    }
}
