/*
 * Designs first-order and second-order filter sections as normalised coefficients, with the
 * feedback terms stored negated so that a recursion only adds. Initialize stores the inputs and
 * computes the first-order types itself; for the others it derives cosW and alpha and hands over
 * to InitializeWithMultiplier, which can later be called alone to change the gain. Both set the
 * changed flag, which tells InitializeFilterOrder4Optimization to refresh the block matrices and
 * the fourth-order section of a pair. That section is owned through a raw pointer, so the copy and
 * move operations treat it separately from the design.
 */
#include "dsp/filters/NFilter.h"

#include <cmath>

#include "base/core/NException.h"
#include "dsp/filters/NFilterKernels.h"

// The position is the enum value that ParseString returns, so the order must follow the enum.
// "AllPass" is found at 10, never at 11.
char const* const NFilterType::Names[NFilterType::kNameCount] = {
    "Peak",     "PeakAnalog", "LowShelf", "HighShelf", "LowPass", "HighPass",
    "LowPass6", "HighPass6",  "BandPass", "Notch",     "AllPass", "AllPass",
};

int NFilterType::ParseString(char const* name)
{
    if (name == nullptr)
        return -1;
    for (int i = 0; i < kNameCount; ++i)
    {
        char const* a = Names[i];
        char const* b = name;
        while (*a != 0 && *b != 0)
        {
            char ca = *a, cb = *b;
            if (ca >= 'A' && ca <= 'Z')
                ca = char(ca - 'A' + 'a');
            if (cb >= 'A' && cb <= 'Z')
                cb = char(cb - 'A' + 'a');
            if (ca != cb)
                break;
            ++a;
            ++b;
        }
        // Both strings must end together: "LowPass6" passes over "LowPass" at 4, where a character
        // is left, and matches at 6.
        if (*a == 0 && *b == 0)
            return i;
    }
    return -1;
}

namespace
{

[[noreturn]] void ThrowInvalidType()
{
    throw NException(NStringT<60>(""), NStringT<60>("Invalid filter type."), 2);
}

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPiSquared = 9.869604401089358;
constexpr double kLn10Over40 = 0.05756462732485114;
constexpr double kZeroGain = 0.8848307453347383;
constexpr double kZeroPosition = 0.13015964383300485;

// Negative values and NaN both fail the comparison and give 0, which keeps NaN out of the analog
// peak's roots.
double SqrtOrZero(double v)
{
    return v > 0.0 ? std::sqrt(v) : 0.0;
}

} // namespace

// Leaves order4 untouched: a copy-constructed filter starts without one, an assigned filter keeps
// the one it had, and the move operations transfer it afterwards.
void NFilter::CopyDesign(NFilter const& other) noexcept
{
    gain = other.gain;
    frequency = other.frequency;
    sampleRate = other.sampleRate;
    q = other.q;
    b0 = other.b0;
    negA1 = other.negA1;
    b1 = other.b1;
    negA2 = other.negA2;
    b2 = other.b2;
    allowOrder4 = other.allowOrder4;
    type = other.type;
    cosW = other.cosW;
    alpha = other.alpha;
    omega = other.omega;
    // The block matrix points into its own object, so a copy rebuilds it.
    changed = true;
    blockMatrix = nullptr;
}

NFilter::NFilter(NFilter const& other) noexcept
{
    CopyDesign(other);
}

NFilter& NFilter::operator=(NFilter const& other) noexcept
{
    if (this != &other)
        CopyDesign(other);
    return *this;
}

NFilter::NFilter(NFilter&& other) noexcept
{
    CopyDesign(other);
    order4 = other.order4;
    // Clearing the source leaves one owner, so the section is not deleted twice.
    other.order4 = nullptr;
}

NFilter& NFilter::operator=(NFilter&& other) noexcept
{
    // Without this test a self-move would delete its own section and lose the pointer.
    if (this != &other)
    {
        CopyDesign(other);
        delete order4;
        order4 = other.order4;
        other.order4 = nullptr;
    }
    return *this;
}

NFilter::~NFilter()
{
    delete order4;
}

void NFilter::Initialize(NFilterType::Enum newType, double gainDb, double frequencyHz, double rate, double newQ)
{
    type = newType;
    frequency = frequencyHz;
    sampleRate = rate;
    q = newQ;
    omega = frequencyHz * kTwoPi / rate;
    changed = true;

    const NFilterType::Enum t = newType;
    // These types have one pole and need neither q nor gain; they return before cosW, alpha and
    // gain are updated.
    if (t == NFilterType::LowPass6 || t == NFilterType::HighPass6 ||
        (t >= NFilterType::AllPass1 && t <= NFilterType::HighPassBilinear))
    {
        // The pole: 1000 Hz at 48000 Hz gives omega 0.1309 and x of about 0.877. LowPass6 then has
        // b0 of about 0.123, for a gain of 1 at DC.
        const double x = std::exp(-omega);
        double nb0 = 0.0, nb1 = 0.0, nc1 = x;
        switch (t)
        {
        case NFilterType::LowPass6:
            nb0 = 1.0 - x;
            break;
        case NFilterType::HighPass6:
            // Opposite taps cancel DC, and (1 + x) / 2 makes the gain at Nyquist 1.
            nb0 = 0.5 * x + 0.5;
            nb1 = -nb0;
            break;
        case NFilterType::AllPass1:
            // The numerator mirrors the denominator, so the magnitude is 1 everywhere; the sign is
            // inverted at DC and positive at Nyquist.
            nb0 = x;
            nb1 = -1.0;
            break;
        case NFilterType::LowPassZero:
        {
            const double p = kZeroGain - kZeroGain * x;
            nb0 = p;
            nb1 = p * kZeroPosition;
            break;
        }
        case NFilterType::HighPassZero:
        {
            const double p = kZeroGain - kZeroGain * x;
            // The added constant is 1 - kZeroGain, so b0 is 1 - p, and both coefficients are those
            // of 1 minus LowPassZero.
            nb0 = kZeroGain * x + 0.11516925466526173;
            nb1 = -(p * kZeroPosition + x);
            break;
        }
        default:
        {
            const double s = std::sin(omega);
            const double c = std::cos(omega);
            // Equivalent to the bilinear form with tan(omega / 2), written without a tangent. At
            // omega = π/2 the pole is 0 and both low-pass taps are 0.5.
            const double k = 1.0 / (s + 1.0 + c);
            nc1 = k * (1.0 - s + c);
            if (t == NFilterType::LowPassBilinear)
            {
                nb0 = k * s;
                nb1 = k * s;
            }
            else
            {
                nb0 = 1.0 - k * s;
                nb1 = -(nc1 + k * s);
            }
            break;
        }
        }
        b0 = nb0;
        b1 = nb1;
        negA1 = nc1;
        // Clears what an earlier second-order design may have left, so the same recursion serves
        // both orders.
        b2 = 0.0;
        negA2 = 0.0;
        return;
    }

    cosW = std::cos(omega);
    alpha = std::sin(omega) / (newQ + newQ);
    gain = gainDb;
    if (t > NFilterType::HighPassBilinear)
        ThrowInvalidType();
    // The multiplier is the square root of the linear gain: 12 dB gives about 1.995, and its
    // square is about 3.98. Only the peak and shelf types use it.
    InitializeWithMultiplier(std::exp(gainDb * kLn10Over40));
}

void NFilter::InitializeWithMultiplier(double A)
{
    changed = true;
    const NFilterType::Enum t = type;
    // The rejected first-order types do not refresh cosW and alpha, so a design from those values
    // would use old data.
    if (t > NFilterType::AllPass || t == NFilterType::LowPass6 || t == NFilterType::HighPass6)
        ThrowInvalidType();

    const double cw = cosW;
    const double al = alpha;
    double rb0 = 1.0, rb1 = 0.0, rb2 = 0.0, ra0 = 1.0, ra1 = 0.0, ra2 = 0.0;
    // At unity gain both peaks are flat: the plain design serves the analog one too.
    const bool analogPeak = (t == NFilterType::PeakAnalog && std::fabs(A - 1.0) > 1e-5);
    // The tolerance on A is about 0.00017 dB. Within it the analog formulas would divide
    // differences that vanish together.
    const NFilterType::Enum design = (t == NFilterType::PeakAnalog && !analogPeak) ? NFilterType::Peak : t;
    switch (design)
    {
    case NFilterType::Peak:
        // At the centre frequency the response is (al * A) / (al / A), which is A squared; at A =
        // 1 numerator and denominator are equal.
        rb0 = 1.0 + al * A;
        rb1 = -2.0 * cw;
        rb2 = 1.0 - al * A;
        ra0 = 1.0 + al / A;
        ra1 = -2.0 * cw;
        ra2 = 1.0 - al / A;
        break;
    case NFilterType::LowShelf:
    {
        // The gain is A squared at DC and 1 at Nyquist; r sets the steepness through alpha.
        const double r = 2.0 * std::sqrt(A) * al;
        rb0 = A * ((A + 1.0) - (A - 1.0) * cw + r);
        rb1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cw);
        rb2 = A * ((A + 1.0) - (A - 1.0) * cw - r);
        ra0 = (A + 1.0) + (A - 1.0) * cw + r;
        ra1 = -2.0 * ((A - 1.0) + (A + 1.0) * cw);
        ra2 = (A + 1.0) + (A - 1.0) * cw - r;
        break;
    }
    case NFilterType::HighShelf:
    {
        const double r = 2.0 * std::sqrt(A) * al;
        // The low shelf mirrored in frequency: cw changes sign, and so do the two middle
        // coefficients.
        rb0 = A * ((A + 1.0) + (A - 1.0) * cw + r);
        rb1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cw);
        rb2 = A * ((A + 1.0) + (A - 1.0) * cw - r);
        ra0 = (A + 1.0) - (A - 1.0) * cw + r;
        ra1 = 2.0 * ((A - 1.0) - (A + 1.0) * cw);
        ra2 = (A + 1.0) - (A - 1.0) * cw - r;
        break;
    }
    case NFilterType::LowPass:
        rb0 = (1.0 - cw) / 2.0;
        rb1 = 1.0 - cw;
        rb2 = (1.0 - cw) / 2.0;
        ra0 = 1.0 + al;
        ra1 = -2.0 * cw;
        ra2 = 1.0 - al;
        break;
    case NFilterType::HighPass:
        rb0 = (1.0 + cw) / 2.0;
        rb1 = -(1.0 + cw);
        rb2 = (1.0 + cw) / 2.0;
        ra0 = 1.0 + al;
        ra1 = -2.0 * cw;
        ra2 = 1.0 - al;
        break;
    case NFilterType::BandPass:
        // The gain at the centre is 2 al / 2 al = 1, whatever the q.
        rb0 = al;
        rb1 = 0.0;
        rb2 = -al;
        ra0 = 1.0 + al;
        ra1 = -2.0 * cw;
        ra2 = 1.0 - al;
        break;
    case NFilterType::Notch:
        rb0 = 1.0;
        rb1 = -2.0 * cw;
        rb2 = 1.0;
        ra0 = 1.0 + al;
        ra1 = -2.0 * cw;
        ra2 = 1.0 - al;
        break;
    case NFilterType::AllPass:
        // The numerator is the denominator in reverse order, which keeps the magnitude at 1 and
        // changes only the phase.
        rb0 = 1.0 - al;
        rb1 = -2.0 * cw;
        rb2 = 1.0 + al;
        ra0 = 1.0 + al;
        ra1 = -2.0 * cw;
        ra2 = 1.0 - al;
        break;
    case NFilterType::PeakAnalog:
    {
        // Digital peak with the analog prototype's gain at Nyquist (reference gain 1).
        const double w = omega;
        const double Q = q;
        const double G = A * A;
        const double eps = 1e-8;
        const double w2 = w * w;
        const double d = (w2 - kPiSquared) * (w2 - kPiSquared);
        // Squared gain of the analog peak at Nyquist, where the angular frequency is π. For a low
        // centre frequency d dominates and the value approaches 1.
        double G1sq = (w2 * kPiSquared * G / (Q * Q) + d) / (w2 * kPiSquared / (Q * Q * G) + d);
        if (G1sq < 0.0)
            G1sq = 0.0;
        const double G1 = SqrtOrZero(G1sq);
        const double GBsq = std::max(0.0, G1 * G);
        const double G2 = G * G;
        // The small offset keeps the differences used as divisors, such as F, G00 and F11, above
        // zero.
        const double F = std::fabs(G2 - GBsq) + eps;
        const double G00 = std::fabs(G2 - 1.0) + eps;
        const double F00 = std::fabs(GBsq - 1.0) + eps;
        const double G11 = std::fabs(G2 - G1sq) + eps;
        const double F11 = std::fabs(GBsq - G1sq) + eps;
        const double G01 = std::fabs(G2 - G1) + eps;
        const double F01 = std::fabs(GBsq - G1) + eps;
        const double t2 = std::tan(w / 2.0);
        const double W2 = t2 * t2 * SqrtOrZero(G11 / G00);
        const double Dw = std::tan(w * 0.5 * SqrtOrZero((GBsq - G2) / (1.0 - GBsq)) / (Q * A));
        const double DW = Dw * (1.0 + SqrtOrZero(F00 / F11) * W2);
        const double C = F11 * DW * DW - 2.0 * W2 * (F01 - SqrtOrZero(F00 * F11));
        const double D = 2.0 * W2 * (G01 - SqrtOrZero(G00 * G11));
        const double P = SqrtOrZero((C + D) / F);
        const double B = SqrtOrZero((G2 * C + GBsq * D) / F);
        // At DC both sums reduce to 4 * W2, so the gain is 1; at Nyquist their ratio is G1.
        rb0 = G1 + W2 + B;
        rb1 = -2.0 * (G1 - W2);
        rb2 = G1 + W2 - B;
        ra0 = 1.0 + W2 + P;
        ra1 = -2.0 * (1.0 - W2);
        ra2 = 1.0 + W2 - P;
        break;
    }
    default:
        ThrowInvalidType();
    }
    // Dividing by ra0 makes the leading feedback coefficient 1. A LowPass with cw = 0 and al = 0.5
    // gives b0 = 1/3, b1 = 2/3, negA1 = 0 and negA2 = -1/3.
    b0 = rb0 / ra0;
    negA1 = -ra1 / ra0;
    b1 = rb1 / ra0;
    negA2 = -ra2 / ra0;
    b2 = rb2 / ra0;
}

NFilterOrder4* NFilter::InitializeFilterOrder4Optimization(NFilter& second, NFilterState* firstState,
                                                           NFilterState* secondState)
{
    // The cached section does not record its partner, so a filter must be given the same second
    // section on each call.
    const bool anyChanged = changed || second.changed;
    if (!anyChanged && order4 != nullptr)
        return order4;
    if (order4 == nullptr)
    {
        order4 = new NFilterOrder4();
        // Clearing happens only at creation, because pairing gives the second state's slots a
        // different meaning; later redesigns keep the running memory.
        if (firstState != nullptr)
            *firstState = NFilterState();
        if (secondState != nullptr)
            *secondState = NFilterState();
    }
    // Both block matrices are brought up to date before the pair is combined; a copied filter has
    // a null one and is rebuilt here.
    if (blockMatrix == nullptr || changed)
        NFilterUpdateArrays(*this);
    if (second.blockMatrix == nullptr || second.changed)
        NFilterUpdateArrays(second);
    NFilterOrder4Initialize(*order4, *this, second);
    return order4;
}
