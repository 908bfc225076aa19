/*
 * Converts a macro control's position to display text and typed text back to a position, depending
 * on the value mode. GetRatioText settles the effective mode, snaps the position to its steps and
 * then writes percent, the first item's target text, bank names or numbers, or an expression
 * result. ParseRatioText goes the other way: in bank mode ParseBanks tries first, and without a
 * match the text is read by expression, first target or percentage. Both directions share one
 * lazily created ValueModeExpression, which recompiles when the owner's text changes, and each
 * direction has its own atomic guard.
 */
#include <cmath>
#include <memory>
#include <vector>

#include "base/core/NException.h"
#include "base/strings/NLocale.h"
#include "base/strings/NStringFormatter.h"
#include "base/strings/NUnitText.h"
#include "params/access/NMultiParameter.h"

// The value texts of a macro control, both ways, by its value mode. Texts are
// asked for on whichever thread shows them; the guards only detect nesting
// (a text inside a text of the same control gives percent, a parse gives 0).

namespace
{
// nearbyint follows the current rounding mode, by default to the nearest integer with halves going
// to the even one: 0.5 gives 0, while 1.5 and 2.5 both give 2. A position exactly between two
// banks therefore shows the bank with the even index.
inline double RoundEven(double x) noexcept
{
    return std::nearbyint(x);
}

inline double Clamp01(double x) noexcept
{
    // Both comparisons below are false for NaN, so without this test it would pass through as a
    // position.
    if (std::isnan(x))
        return 0.0;
    return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
}

NStringT<60> IntegerText(long long n)
{
    NStringT<60> text;
    text.InitializeInt(n, 10, 0, NChar(uint16_t(' ')));
    return text;
}

NStringT<60> FloatText(double x, int precision)
{
    NStringT<60> text;
    text.InitializeFloat(x, char(precision));
    return text;
}

// A leading '.' does not count as a number start, so a name such as ".5 s" is treated as plain
// text and is not interpolated.
inline bool IsNumberStart(NStringT<60> const& s)
{
    if (s.IsEmpty())
        return false;
    uint32_t const c = uint32_t(s[0].value);
    return (c >= '0' && c <= '9') || c == '+' || c == '-';
}

inline uint32_t Lower(uint32_t c) noexcept
{
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

inline bool IsWordCharacter(uint32_t c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Occurrences of b in a (ASCII case ignored), each search from the last hit + 1.
int CountOccurrences(NStringT<60> const& a, NStringT<60> const& b)
{
    int const n = a.GetLength();
    int const m = b.GetLength();
    // An empty pattern would match at each start; counting it as zero keeps empty names from
    // gaining a similarity score.
    if (m == 0 || m > n)
        return 0;
    int count = 0;
    for (int start = 0; start + m <= n; ++start)
    {
        int k = 0;
        while (k < m && Lower(a[start + k].value) == Lower(b[k].value))
            ++k;
        if (k == m)
            ++count;
    }
    return count;
}

// The longest prefix of a's word (start, length) that occurs anywhere in b.
int MaxSubString(NStringT<60> const& a, int start, NStringT<60> const& b, int length)
{
    int best = 0;
    for (int j = 0; j < b.GetLength(); ++j)
    {
        int k = 0;
        // The test of j + k stops the run at the end of b. For the word "Hall" against "halo" the
        // run from j = 0 ends at k = 3.
        while (k < length && j + k < b.GetLength() && Lower(a[start + k].value) == Lower(b[j + k].value))
            ++k;
        best = k > best ? k : best;
    }
    return best;
}

// Text made of digits and '-' only (empty included).
bool IsNumericFormat(NStringT<60> const& f)
{
    for (int i = 0; i < f.GetLength(); ++i)
    {
        uint32_t const c = uint32_t(f[i].value);
        if (!((c >= '0' && c <= '9') || c == '-'))
            return false;
    }
    return true;
}
} // namespace

// Scores how alike two texts are; higher is closer and 0 means nothing in common. If one text
// contains the other, the hits weigh by the length of the contained text and the total length is
// subtracted, so the tighter fit wins: "Hall" against "hall" gives 8 * 1000 - 8 = 7992, "Hall
// Reverb" against "hall" gives 4 * 1000 - 15 = 3985.
int NGetSimilarity_SubStrings(NStringT<60> const& a, NStringT<60> const& b)
{
    int const la = a.GetLength();
    int const lb = b.GetLength();
    int score = lb * CountOccurrences(a, b) + la * CountOccurrences(b, a);
    if (score >= 1)
        return score * 1000 - (la + lb);
    // Neither text contains the other, so each word of a adds the length of its longest prefix
    // found in b. This pass is not symmetric: swapping a and b can change the score.
    score = 0;
    int i = 0;
    while (i < la)
    {
        while (i < la && !IsWordCharacter(uint32_t(a[i].value)))
            ++i;
        int const start = i;
        while (i < la && IsWordCharacter(uint32_t(a[i].value)))
            ++i;
        if (i > start)
            score += MaxSubString(a, start, b, i - start);
    }
    return score;
}

// ---- value-mode expression ----

char const* const NMultiParameter::NValueModeExpression::Names[kConvertorCount] = {
    "", "percents", "volume", "panorama", "time", "phase", "frequency", "note", "cents", "noteandcents",
};

// The expressions read x and sampleRate through these registered addresses, so GetString and
// ParseString set the members before evaluating. The object must stay where it was built, or the
// addresses would go stale.
NMultiParameter::NValueModeExpression::NValueModeExpression()
{
    Variables.AddVariable(NStringT<60>("x"), &x);
    Variables.AddVariable(NStringT<60>("SR"), &sampleRate);
    XVariable = &x;
    SampleRateVariable = &sampleRate;
}

NMultiParameter::NValueModeExpression::~NValueModeExpression()
{
    delete ParseExpression;
}

// Splits the source into literal text and "{expression;format}" items. For "a{x}b{x;2}c" the
// literal text becomes "abc" with items at positions 1 and 2; each position is measured with the
// earlier braces already removed. On failure the message becomes the literal text and no items
// remain, so GetString shows the error in place of a value.
void NMultiParameter::NValueModeExpression::Compile(NStringT<60> const& source)
{
    Items.Clear();
    NStringT<60> working(source);
    // Items stay in unique_ptrs until the whole text has parsed, so an exception halfway through
    // frees them.
    std::vector<std::unique_ptr<NItem>> compiled;
    try
    {
        int position = 0;
        for (;;)
        {
            int const open = working.SearchCST(NStringT<60>("{"), position);
            if (open < 0)
                break;
            int const close = working.SearchCST(NStringT<60>("}"), open);
            if (close < 0)
                throw NException(NStringT<60>(), NStringT<60>("Missing '}'"), 0);
            NStringT<60> inside = working.GetSubString(open + 1, close - open - 1);
            working.Delete(open, close - open + 1);
            compiled.push_back(std::make_unique<NItem>());
            NItem* item = compiled.back().get();
            item->Position = open;
            int const semicolon = inside.SearchCST(NStringT<60>(";"), 0);
            if (semicolon >= 0)
            {
                NStringT<60> const format = inside.GetSubString(semicolon + 1, inside.GetLength());
                inside = inside.GetSubString(0, semicolon);
                if (IsNumericFormat(format))
                {
                    long long const d = NValueReadInteger(format);
                    // The decimals are limited to 0 to 10: "{x;2}" asks for 2, a negative number
                    // gives 0 and anything above 9 gives 10.
                    item->Decimals = d > 9 ? 10 : (d < 0 ? 0 : int32_t(d));
                }
                else
                {
                    // The search starts at 1 because entry 0 is the empty name. The index found is
                    // stored as the convertor, so Names must keep the order of the constants used
                    // in GetString's switch. A format that matches no name leaves the item's
                    // initial convertor.
                    for (int k = 1; k < kConvertorCount; ++k)
                        if (NStringT<60>::CompareStrings(format, 0, NStringT<60>(Names[k]), 0, 2147483647) == 0)
                            item->Convertor = k;
                }
            }
            item->Expression = NExpressionT<double>::Parse(inside, Variables);
            // The braces and their content are gone from the working text, so what followed them
            // now begins at open and the next search resumes there.
            position = open;
        }
        // Inserted right to left, every earlier position stays valid.
        for (size_t i = compiled.size(); i-- > 0;)
            Items.Add(compiled[i].release());
        LiteralText = working;
    }
    catch (NException const& e)
    {
        LiteralText = e.message;
        Items.Clear();
    }
}

NStringT<60> NMultiParameter::NValueModeExpression::GetString(NMultiParameter& owner, double position)
{
    // Compiling is kept to the first call and to changes of the owner's text, since this runs for
    // each displayed value.
    if (!displayCompiled || !NParameterTextEquals(owner.VMExpression, DisplaySource))
    {
        DisplaySource = owner.VMExpression;
        Compile(DisplaySource);
        displayCompiled = true;
    }
    // Without items the text is constant: either a source without braces or the error message left
    // by Compile.
    if (Items.GetCount() == 0)
        return LiteralText;
    sampleRate = owner.sampleRate;
    x = position;
    NStringT<60> result(LiteralText);
    for (int i = 0; i < Items.GetCount(); ++i)
    {
        NItem& item = *Items[i];
        double const y = item.Expression->Get(Variables);
        NStringT<60> text;
        switch (item.Convertor)
        {
        case kPercents: text = Locale.PercentsToString(y); break;
        case kVolume: text = NVOLUMETOSTRING(y); break;
        case kPanorama: text = NPANTOSTRING(y); break;
        case kTime: text = Locale.TimeToStringMS(y); break;
        case kPhase: text = NPHASETOSTRING(y); break;
        case kFrequency: text = NFREQUENCYTOSTRING(y); break;
        // The floor of 1.0 keeps zero, negative and NaN results away from the note conversions,
        // since a pitch is the logarithm of a frequency. The cents cases below need it for the
        // same reason.
        case kNote: text = NFREQUENCYTOSTRINGASNOTE(std::fmax(y, 1.0)); break;
        case kCents: text = NFREQUENCYTOSTRINGASCENTS(std::fmax(y, 1.0)); break;
        case kNoteAndCents: text = NFREQUENCYTOSTRINGASNOTEWITHCENTS(std::fmax(y, 1.0)); break;
        default: text = FloatText(y, item.Decimals); break;
        }
        // Keeps the insertion point within the present text, so that both halves are cut at a
        // valid index.
        int const at = item.Position < result.GetLength() ? item.Position : result.GetLength();
        NStringT<60> joined = result.GetSubString(0, at);
        joined << text;
        joined << result.GetSubString(at, result.GetLength() - at);
        result = joined;
    }
    return result;
}

// Reads the number in the text and, if the owner has a reverse expression, feeds it in as x and
// limits the result to 0 to 1. With an empty or faulty reverse expression the number itself is
// returned.
double NMultiParameter::NValueModeExpression::ParseString(NMultiParameter& owner, NStringT<60> const& text)
{
    if (!parseCompiled || !NParameterTextEquals(owner.VMExpressionToValue, ParseSource))
    {
        ParseSource = owner.VMExpressionToValue;
        delete ParseExpression;
        ParseExpression = nullptr;
        // Set before the parse attempt, so a faulty source is not parsed again on each call but
        // waits for a changed text.
        parseCompiled = true;
        try
        {
            if (!ParseSource.IsEmpty())
                ParseExpression = NExpressionT<double>::Parse(ParseSource, Variables);
        }
        catch (NException const&)
        {
            ParseExpression = nullptr;
        }
    }
    double const number = text.GetDouble();
    if (ParseExpression == nullptr)
        return number;
    sampleRate = owner.sampleRate;
    x = number;
    return Clamp01(ParseExpression->Get(Variables));
}

// ---- the control's texts ----

NStringT<60> NMultiParameter::BankName(int k) const
{
    int const n = GetBankNameCount();
    if (n < 1)
        return NStringT<60>();
    // Indices wrap around the list of names. In C++ the remainder keeps the sign of k, so with 4
    // names index -1 gives -1 and is then raised to 3.
    int const r = k % n;
    return GetBankName(r < 0 ? r + n : r);
}

// Blends the numbers at the start of two neighbouring names and appends the unit of the first.
// Halfway between "100 Hz" and "400 Hz" the linear mode gives 250 and the logarithmic one 100 *
// 4^0.5 = 200, each followed by " Hz". If either name does not start like a number, the nearest
// bank's name is returned instead.
NStringT<60> NMultiParameter::InterpolatedBankText(double t, int mode)
{
    int i = int(std::trunc(t));
    // Holds the lower index within the banks, which needs a BankCount of at least 1; GetRatioText
    // switches to percent otherwise. For the last bank, i + 1 is left to BankName to wrap.
    i = i < 0 ? 0 : (i > BankCount - 1 ? BankCount - 1 : i);
    NStringT<60> const a = BankName(i);
    NStringT<60> const b = BankName(i + 1);
    if (!IsNumberStart(a) || !IsNumberStart(b))
        return BankName(int(std::fmax(RoundEven(t), 0.0)));
    double const na = a.GetDouble();
    double const nb = b.GetDouble();
    double const f = t - double(i);
    double r;
    if (mode == NMultiParameterValueMode::kByBankNameInterpolated)
        r = na + (nb - na) * f;
    else
    {
        // The ratio and the power need positive numbers, so zero and negative values are raised to
        // a tiny one.
        double const a1 = std::fmax(na, 1e-10);
        double const b1 = std::fmax(nb, 1e-10);
        r = a1 * std::pow(b1 / a1, f);
    }
    NStringT<60> text;
    // A plus sign in either name marks the scale as signed, so positive results get one too.
    // Results near zero go without, and negative ones bring their own minus.
    if (r > 0.0001 && (a[0] == '+' || b[0] == '+'))
        text << "+";
    double const magnitude = std::fabs(r);
    text << FloatText(r, magnitude >= 1000.0 ? 0 : (magnitude >= 100.0 ? 1 : 2));
    // The unit begins at the first character of a that is not a digit, sign or point, and includes
    // a space in front of it.
    for (int k = 0; k < a.GetLength(); ++k)
    {
        uint32_t const c = uint32_t(a[k].value);
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))
        {
            text << a.GetSubString(k, a.GetLength() - k);
            break;
        }
    }
    return text;
}

// The "Off" tests come first and see the position before it is snapped to steps. They also come
// before the guard is taken, so their early return leaves nothing to release.
NStringT<60> NMultiParameter::GetRatioText(double p)
{
    if ((MinIsOff && p <= 1e-10) || (MaxIsOff && p + 1e-10 >= 1.0) ||
        (OriginIsOff && std::fabs(p - value.value.origin) < 1e-10))
        return NStringT<60>("Off");
    int expected = 0;
    if (!textGuard.compare_exchange_strong(expected, 1))
        return Locale.PercentsToString(p);
    int const steps = GetStepCount();
    bool const quantised = steps >= 2;
    // Snaps to the nearest of the steps, both ends included: with 5 steps 0.3 becomes round(1.2) /
    // 4 = 0.25. At least 2 steps are needed, as steps - 1 is the divisor.
    if (quantised)
        p = RoundEven(double(steps - 1) * p) / double(steps - 1);
    int mode = ValueMode;
    bool const banks = Mode == NMultiParameterMode::kBanks;
    if (!banks && mode != NMultiParameterValueMode::kPercentsSigned &&
        mode != NMultiParameterValueMode::kByFirstParameter && mode != NMultiParameterValueMode::kExpression)
        mode = NMultiParameterValueMode::kPercents;
    // Bank rows need banks and names; without them the text is percent.
    if (banks && mode >= NMultiParameterValueMode::kByBankName &&
        mode <= NMultiParameterValueMode::kByBankNumberAndName && (BankCount < 1 || GetBankNameCount() < 1))
        mode = NMultiParameterValueMode::kPercents;
    // The position counted in banks: with a span of 3, p = 0.5 gives t = 1.5, halfway between the
    // second and third bank.
    double const t = p * double(GetBankSpan());
    NStringT<60> text;
    switch (mode)
    {
    case NMultiParameterValueMode::kPercentsSigned: text = Locale.PercentsToStringPlus(2.0 * p - 1.0); break;
    case NMultiParameterValueMode::kByFirstParameter:
    {
        if (items.GetCount() == 0)
        {
            text = Locale.PercentsToString(p);
            break;
        }
        NMultiParameterItem& first = *items[0];
        double const x = banks ? GetValueInBanksMode(first, p) : GetValueAt(p);
        // Without a valid target the text stays empty, unlike the case of no items, which shows
        // percent.
        NParameter* target = first.HasValidTarget() ? plugin->GetAccessParameter(first.parameterIndex) : nullptr;
        if (target != nullptr)
            text = target->GetParameterValueTextFrom01(x);
        break;
    }
    case NMultiParameterValueMode::kByBankName: text = BankName(int(std::fmax(RoundEven(t), 0.0))); break;
    case NMultiParameterValueMode::kByBankNamesWithPercents:
    {
        double i = std::trunc(t);
        double f = t - i;
        // Within a thousandth of a bank only one name is shown, which avoids texts with a 0% or
        // 100% share. Otherwise t = 1.25 gives 75% of the second name and 25% of the third.
        if (f > 0.999)
        {
            i += 1.0;
            f = 0.0;
        }
        NStringT<60> const a = BankName(int(i));
        if (f < 0.001)
        {
            text = a;
            break;
        }
        NStringFormatter format{NStringT<60>("{0}% {1}, {2}% {3}")};
        format.arg(IntegerText((long long)RoundEven(100.0 - 100.0 * f)));
        format.arg(a);
        format.arg(IntegerText((long long)RoundEven(100.0 * f)));
        format.arg(BankName(int(i) + 1));
        text = format.GetString();
        break;
    }
    case NMultiParameterValueMode::kByBankNameInterpolated:
    case NMultiParameterValueMode::kByBankNameInterpolatedLog:
        if (GUIAllowSteppedContinous && !quantised)
            text = BankName(int(std::fmax(RoundEven(t), 0.0)));
        else
            text = InterpolatedBankText(t, mode);
        break;
    // Banks are numbered from 1 in texts, so t = 1.5 is shown as 2.5; ParseBanks subtracts the 1
    // again.
    case NMultiParameterValueMode::kByBankNumber: text = FloatText(t + 1.0, 2); break;
    case NMultiParameterValueMode::kByBankNumberAndName:
        text = FloatText(t + 1.0, 2);
        text << " ";
        text << BankName(int(std::fmax(RoundEven(t), 0.0)));
        break;
    case NMultiParameterValueMode::kExpression:
        if (!ValueModeExpression)
            ValueModeExpression = std::make_unique<NValueModeExpression>();
        text = ValueModeExpression->GetString(*this, p);
        break;
    default: text = Locale.PercentsToString(p); break;
    }
    // Every case leaves by break so that control arrives here. A return from inside the switch
    // would leave the guard taken and turn all later texts into percent.
    textGuard.store(0);
    return text;
}

// Finds the position at which the first item's value equals d, by bisection over 0 to 1. This
// relies on the value moving in one direction across the range. The start is tested first so that
// a match there gives exactly 0.
double NMultiParameter::SearchFirstTarget(double d)
{
    if (std::fabs(GetValueAt(0.0) - d) <= 1e-10)
        return 0.0;
    return NAlgorithms::BinarySearchFunction(
        d, 0.0, 1.0, [this](double p) { return GetValueAt(p); }, 1e-10, 1e-10);
}

double NMultiParameter::ParseBanks(NStringT<60> const& text, bool& matched)
{
    matched = false;
    int const span = GetBankSpan();
    int const n = BankCount;
    // One bank without wrapping has no span: every position is that bank.
    double const inverseSpan = span > 0 ? 1.0 / double(span) : 0.0;
    switch (ValueMode)
    {
    case NMultiParameterValueMode::kByFirstParameter:
    {
        if (items.GetCount() == 0)
            return 0.0;
        NMultiParameterItem& first = *items[0];
        NParameter* target = first.HasValidTarget() ? plugin->GetAccessParameter(first.parameterIndex) : nullptr;
        double d = target != nullptr ? target->ParseParameterValueText(text) : 0.0;
        // The bank values lie before the shape, so the target's value is taken back through the
        // curve by searching for the input that yields it.
        if (first.ShapeEnabled)
            d = NAlgorithms::BinarySearchFunction(
                d, 0.0, 1.0, [&first](double v) { return first.ApplyShape(v); }, 1e-10, 1e-10);
        if (n < 2)
            return 0.0;
        for (int k = 0; k + 1 < n; ++k)
        {
            double const a = first.BankValues.Get(k);
            double const b = first.BankValues.Get(k + 1);
            // The first pair of neighbouring banks that encloses d wins, whether rising or
            // falling. With bank values 0.2, 0.6 and 1.0, a span of 2 and d = 0.5, k is 0, f is
            // 0.75 and the position is 0.375.
            if (std::fmin(a, b) <= d + 1e-10 && d <= std::fmax(a, b) + 1e-10)
            {
                matched = true;
                double const f = std::fabs(b - a) < 1e-10 ? 0.0 : (d - a) / (b - a);
                return Clamp01((double(k) + f) * inverseSpan);
            }
        }
        return 0.0;
    }
    case NMultiParameterValueMode::kByBankName:
    {
        int best = 0;
        int bestScore = 0;
        for (int k = 0; k < n && k < GetBankNameCount(); ++k)
        {
            int const score = NGetSimilarity_SubStrings(GetBankName(k), text);
            // The strict comparison keeps the earliest bank on a tie. If no name scores, the first
            // bank stands and still counts as matched.
            if (score > bestScore)
            {
                best = k;
                bestScore = score;
            }
        }
        matched = true;
        return double(best) * inverseSpan;
    }
    case NMultiParameterValueMode::kByBankNamesWithPercents:
    case NMultiParameterValueMode::kByBankNumber:
    case NMultiParameterValueMode::kByBankNumberAndName:
        matched = true;
        // Undoes the numbering from 1: with a span of 3 the text "2.5" gives (2.5 - 1) / 3 = 0.5.
        return Clamp01((text.GetDouble() - 1.0) * inverseSpan);
    case NMultiParameterValueMode::kByBankNameInterpolated:
    case NMultiParameterValueMode::kByBankNameInterpolatedLog:
    {
        double const d = text.GetDouble();
        for (int k = 0; k + 1 < n; ++k)
        {
            double const a = BankName(k).GetDouble();
            double const b = BankName(k + 1).GetDouble();
            double f;
            if (ValueMode == NMultiParameterValueMode::kByBankNameInterpolated)
                f = std::fabs(b - a) < 1e-8 ? 0.0 : (d - a) / (b - a);
            else
            {
                // Logarithms need positive arguments, so all three numbers get the same floor.
                // Between 100 and 400 the text "200" gives log 2 / log 4 = 0.5, which matches the
                // display.
                double const d1 = d <= 1e-10 ? 1e-10 : d;
                double const a1 = a <= 1e-10 ? 1e-10 : a;
                double const b1 = b <= 1e-10 ? 1e-10 : b;
                double const ratio = std::log(b1 / a1);
                f = ratio == 0.0 ? 0.0 : std::log(d1 / a1) / ratio;
            }
            if (f >= -1e-10 && f <= 1.0000000001)
            {
                matched = true;
                return Clamp01((double(k) + f) * inverseSpan);
            }
        }
        return 0.0;
    }
    default: return 0.0;
    }
}

double NMultiParameter::ParseRatioText(NStringT<60> const& text)
{
    int expected = 0;
    if (!parseGuard.compare_exchange_strong(expected, 1))
        return 0.0;
    double result = 0.0;
    bool matched = false;
    // The range test relies on the order of the mode constants, with the bank rows lying between
    // these two.
    if (Mode == NMultiParameterMode::kBanks && ValueMode >= NMultiParameterValueMode::kByFirstParameter &&
        ValueMode <= NMultiParameterValueMode::kByBankNumberAndName && BankCount >= 1)
        result = ParseBanks(text, matched);
    // The general reading, for controls without banks and for bank texts without a match. Percent
    // turns "50" into 0.5; signed percent undoes 2p - 1, so "-40" gives -0.2 + 0.5 = 0.3.
    if (!matched)
    {
        if (ValueMode == NMultiParameterValueMode::kExpression)
        {
            if (!ValueModeExpression)
                ValueModeExpression = std::make_unique<NValueModeExpression>();
            result = ValueModeExpression->ParseString(*this, text);
        }
        else if (ValueMode == NMultiParameterValueMode::kByFirstParameter && items.GetCount() > 0)
        {
            NMultiParameterItem& first = *items[0];
            NParameter* target = first.HasValidTarget() ? plugin->GetAccessParameter(first.parameterIndex) : nullptr;
            result = SearchFirstTarget(target != nullptr ? target->ParseParameterValueText(text) : 0.0);
        }
        else if (ValueMode == NMultiParameterValueMode::kPercentsSigned)
            result = text.GetDouble() * 0.005 + 0.5;
        else
            result = text.GetDouble() * 0.01;
    }
    parseGuard.store(0);
    return result;
}
