/*
 * Builds a chain of filter sections for a chosen shape and runs audio through it with a fixed or a
 * per-sample gain. Initialize translates a shape number and its settings into sections, added
 * through Append; InitializeDifference builds a related chain, which for several shapes is the
 * band's contribution without the dry signal. Each section has a weight that tells
 * ProcessSamplesDynamic how much of the moving gain it takes. The bank holds the coefficients and
 * the caller's State holds the filter memory, so channels can share one design. A shape has to be
 * initialised before processing, and a changed section count clears the memory.
 */
#include "dsp/eq/NFilterBank.h"

#include <algorithm>
#include <cmath>

#include "dsp/filters/NCrossoverGeneralized.h"
#include "dsp/filters/NFilterKernels.h"

namespace
{
constexpr double kSqrtHalf = 0.7071067811865476;

// The unsigned cast turns negative values into large ones, so one comparison accepts exactly 0 to
// 3.
bool SectionHasGain(NFilterType::Enum t) { return uint32_t(t) <= 3u; }

int ClampEntry(int k) { return std::clamp(k, 0, 9); }

// Tanh-like curve of the saturated memory, continuous at 2.65.
inline double Saturate(double y)
{
    // Works on the magnitude and restores the sign at the end, so the curve is odd. Both branches
    // give about 0.990 at 2.65; beyond it a line keeps rising slowly, for example to 1.11 at 10.
    const double u = std::fabs(y);
    double t;
    if (u >= 2.65)
        t = 0.016643047382363805 * u + 0.9461024711289657;
    else
        t = 0.9987566805102688 * u +
            u * u *
                (0.04239076087833382 - 0.5168815521901706 * u +
                 u * u * (0.3059115174837643 - 0.07531478194505326 * u + 0.006991251452063807 * u * u));
    return std::copysign(t, y);
}

// The filter minus the dry signal.
void SubtractDry(NFilter& f)
{
    // For H = B / A with a leading 1 in A, H - 1 is (B - A) / A. The filter stores the negated
    // terms of A, hence the additions.
    f.b0 -= 1.0;
    f.b1 += f.negA1;
    f.b2 += f.negA2;
    f.changed = true;
}

// Scales a whole chain when applied to one of its sections, because their responses multiply. The
// poles are untouched.
void ScaleNumerator(NFilter& f, double factor)
{
    f.b0 *= factor;
    f.b1 *= factor;
    f.b2 *= factor;
    f.changed = true;
}
// The per-sample redesign of a gain section from its stored cos ω and α: the cookbook
// peak and shelves with one reciprocal of a0 instead of five divisions; other types through
// the filter's own redesign.
inline void Redesign(NFilter& f, double A)
{
    // A is the square root of the linear gain, 10^(dB/40). cosW and alpha must come from an
    // earlier Initialize of this section; only the gain moves here, not frequency or Q.
    const double cw = f.cosW, al = f.alpha;
    double rb0, rb1, rb2, ra0, ra1, ra2;
    switch (f.type)
    {
    case NFilterType::Peak:
        // With A = 2, alpha = 0.5 and cosW = 0, ra0 is 1.25, so b0 = 1.6, b2 = 0 and negA2 = -0.6.
        // The response at the centre is 1.6 / 0.4 = 4, which is A squared, or 12 dB.
        rb0 = 1.0 + al * A;
        rb1 = -2.0 * cw;
        rb2 = 1.0 - al * A;
        ra0 = 1.0 + al / A;
        ra1 = rb1;
        ra2 = 1.0 - al / A;
        break;
    case NFilterType::LowShelf:
    {
        const double r = 2.0 * std::sqrt(A) * al, p = A + 1.0, m = A - 1.0;
        rb0 = A * (p - m * cw + r);
        rb1 = 2.0 * A * (m - p * cw);
        rb2 = A * (p - m * cw - r);
        ra0 = p + m * cw + r;
        ra1 = -2.0 * (m + p * cw);
        ra2 = p + m * cw - r;
        break;
    }
    case NFilterType::HighShelf:
    {
        const double r = 2.0 * std::sqrt(A) * al, p = A + 1.0, m = A - 1.0;
        rb0 = A * (p + m * cw + r);
        rb1 = -2.0 * A * (m + p * cw);
        rb2 = A * (p + m * cw - r);
        ra0 = p - m * cw + r;
        ra1 = 2.0 * (m - p * cw);
        ra2 = p - m * cw - r;
        break;
    }
    default:
        // PeakAnalog has no case above, so it takes this path as well.
        f.InitializeWithMultiplier(A);
        return;
    }
    const double inv = 1.0 / ra0;
    f.b0 = rb0 * inv;
    f.negA1 = -ra1 * inv;
    f.b1 = rb1 * inv;
    f.negA2 = -ra2 * inv;
    f.b2 = rb2 * inv;
    f.changed = true;
}
} // namespace

NFilterBank::NFilterBank() = default;

NFilterBank::NFilterBank(NFilterBank const& other) : NFilterBank() { *this = other; }

int NFilterBank::MaxSections(int bankType, double sampleRate)
{
    // An order group holds up to 10 sections; a fractional order crossfades two (9 and 10).
    switch (bankType)
    {
    case NFilterBankType::Peak:
    case NFilterBankType::PeakAnalog:
    case NFilterBankType::LowShelf:
    case NFilterBankType::HighShelf:
    case NFilterBankType::BandPass:
    case NFilterBankType::Notch: return 1;
    case NFilterBankType::LowPass:
    case NFilterBankType::HighPass:
    case NFilterBankType::AllPass: return 10;
    case NFilterBankType::LowShelfOrder:
    case NFilterBankType::HighShelfOrder:
    case NFilterBankType::LowPassOrder:
    case NFilterBankType::HighPassOrder: return 19;
    // A pair is a high-pass group and a low-pass group of 10 sections each. The band shelves join
    // two shelf groups that may each have a fractional order, hence 2 * 19 = 38.
    case NFilterBankType::BandPassPair: return 20;
    case NFilterBankType::BandShelf:
    case NFilterBankType::BandShelfOrder: return 38;
    case NFilterBankType::LowSlope:
    case NFilterBankType::HighSlope:
    {
        // One section per octave between 5 Hz and half the rate.
        const double octaves = std::log2(std::max(sampleRate, 20.0) / 10.0);
        // At 48000 Hz, log2(4800) is 12.23, so the result is 13 + 2 = 15 sections.
        return std::clamp(int(std::ceil(octaves)) + 2, 1, kMaxSections);
    }
    default: return kMaxSections;
    }
}

// Only raises capacity; sections and weights already present stay. Both arrays need the same room,
// because Append checks the capacity of sections alone before adding to both.
void NFilterBank::Reserve(int n)
{
    const size_t want = size_t(std::clamp(n, 0, int(kMaxSections)));
    if (sections.capacity() < want)
        sections.reserve(want);
    if (weights.capacity() < want)
        weights.reserve(want);
}

// Copies just the sections in use. The storage rules remain those of this bank: with fixedStorage
// set, sections beyond the reserved capacity are dropped and counted in missing.
NFilterBank& NFilterBank::operator=(NFilterBank const& other)
{
    if (this == &other)
        return *this;
    type = other.type;
    Clear();
    for (int i = 0; i < other.count; ++i)
    {
        NFilter& f = Append(other.weights[size_t(i)]);
        f = other.sections[size_t(i)];
    }
    return *this;
}

// Returns a slot for the caller to initialise; a reused slot still holds its old coefficients. The
// reference must not be kept across another Append, which may move the storage.
NFilter& NFilterBank::Append(double weight)
{
    if (count >= kMaxSections)
        count = kMaxSections - 1; // never reached by the shapes; keeps the storage bounded
    if (fixedStorage && count >= int(sections.capacity()))
    {
        // Fixed storage must not allocate, so the surplus section goes into spare, which is not
        // part of the chain, and missing records that it was needed.
        ++missing;
        spare = NFilter();
        return spare;
    }
    if (count >= int(sections.size()))
    {
        sections.emplace_back();
        weights.push_back(0.0);
    }
    weights[size_t(count)] = weight;
    return sections[size_t(count++)];
}

void NFilterBank::InitializeResonant(NFilterType::Enum t, double gain, double f, double sr, double q, double weight)
{
    Append(weight).Initialize(t, gain, f, sr, q);
}

// Adds one table entry's stages and shares the gain equally among them: 12 dB over 3 stages is 4
// dB each. Just the first gets a weight, since a weight of 0 tells ProcessSamplesDynamic to reuse
// the multiplier of the section before.
void NFilterBank::InitializeFiltersNoGain(NFilterType::Enum t, int entry, double gain, double f, double sr,
                                          double weight)
{
    const auto& e = NHigherOrderFilterDefinitions::Table[ClampEntry(entry)];
    const int m = e.stageCount;
    const bool hasGain = SectionHasGain(t);
    for (int i = 0; i < m; ++i)
    {
        const double w = hasGain && i == 0 ? weight / m : 0.0;
        Append(w).Initialize(t, hasGain ? gain / m : 0.0, f, sr, e.q[i]);
    }
}

void NFilterBank::InitializeFilters(NFilterType::Enum t, double gain, double f, double sr, double order, double weight)
{
    const int n = int(order);
    const double phi = order - n;
    // A fractional order of a gain type blends two neighbouring table entries. Order 3.25 with 4
    // dB gives entry 2 a gain of 3 dB and entry 3 a gain of 1 dB. Types without gain cannot be
    // blended this way and use the whole part of the order. Below order 1 a single section is
    // used, with Q rising from 0.38 towards 0.7071.
    if (n >= 1 && SectionHasGain(t) && n < 10 && std::fabs(order - std::round(order)) > 1e-5)
    {
        InitializeFiltersNoGain(t, n - 1, gain * (1.0 - phi), f, sr, weight * (1.0 - phi));
        InitializeFiltersNoGain(t, n, gain * phi, f, sr, weight * phi);
    }
    else if (n >= 1)
        InitializeFiltersNoGain(t, n - 1, gain, f, sr, weight);
    else
        InitializeResonant(t, gain, f, sr, 0.38 + 0.32710678118654757 * phi, weight);
}

// Stacks equal sections one octave apart, starting at f0, which sums to a steady slope. Doubling
// stops at half the sample rate, but the first section is added without that check.
void NFilterBank::InitializeHarmonics(NFilterType::Enum t, int n, double gain, double weight, double f0, double sr)
{
    Clear();
    double f = f0;
    for (int i = 0; i < n; ++i)
    {
        Append(i == 0 ? weight : 0.0).Initialize(t, gain, f, sr, kSqrtHalf);
        f *= 2.0;
        if (f >= sr * 0.5)
            break;
    }
}

// q shapes the first stage only, relative to its table Q; at q = 0.7071 the factor is about 1 and
// the table response is unchanged. entry is the table index itself, whereas InitializeFilters
// passes its order minus one.
void NFilterBank::InitializeResonantWithOrder(NFilterType::Enum t, int entry, double gain, double f, double sr,
                                              double q, double weight)
{
    const auto& e = NHigherOrderFilterDefinitions::Table[ClampEntry(entry)];
    for (int i = 0; i < e.stageCount; ++i)
        Append(i == 0 ? weight : 0.0).Initialize(t, gain, f, sr, i == 0 ? q * 1.41421356234619 * e.q[0] : e.q[i]);
}

// Multiplies the section responses at f. The floor of 1e-10 limits the result to -200 dB and keeps
// the logarithm finite when the response is zero.
double NFilterBank::ResponseDb(double f, double sr) const
{
    NComplexT<double> z1, z2;
    NFilterResponsePoints(f, sr, z1, z2);
    NComplexT<double> h(1.0, 0.0);
    for (int i = 0; i < count; ++i)
        h *= NFilterSectionResponse(sections[size_t(i)], z1, z2);
    return 20.0 * std::log10(std::max(h.Abs(), 1e-10));
}

void NFilterBank::Initialize(int bankType, double g, double f, double sr, double q, double w, double o)
{
    type = bankType;
    Clear();
    // The width sets the band edges as a ratio to the centre: w = 0 gives 1.1 and w = 1 gives 8.1.
    // For f = 1000 and w = 1/3 the ratio is 2.1, so the edges are 476 and 2100 Hz. Both stay at
    // least 1 Hz below half the sample rate.
    const double r = std::pow(8.0, w) + 0.1;
    const double fLo = std::min(f / r, sr * 0.5 - 1.0);
    const double fHi = std::min(f * r, sr * 0.5 - 1.0);
    // A narrower width means a steeper order: w = 0 gives 10 and w = 0.5 gives 2.5.
    const double ow = 10.0 * (1.0 - w) * (1.0 - w);
    const int k = int(std::lround(o));
    const double a = 0.7 * std::sqrt(std::max(w, 0.0));
    switch (bankType)
    {
    case 0: InitializeResonant(NFilterType::Peak, g, f, sr, q, 1.0); break;
    case 1: InitializeResonant(NFilterType::PeakAnalog, g, f, sr, q, 1.0); break;
    case 2:
    case 3:
    {
        const double order = bankType == 2 ? 10.0 * (1.0 - a) * (1.0 - a) : o;
        // The first shelf raises everything above fLo and the second takes the same gain away
        // above fHi, which leaves the band between them. The weight of -1 makes the second follow
        // a moving gain in the opposite direction.
        InitializeFilters(NFilterType::HighShelf, g, fLo, sr, order, 1.0);
        InitializeFilters(NFilterType::HighShelf, -g, fHi, sr, order, -1.0);
        break;
    }
    case 4: InitializeFilters(NFilterType::LowShelf, g, f, sr, ow, 1.0); break;
    case 5: InitializeFilters(NFilterType::HighShelf, g, f, sr, ow, 1.0); break;
    case 6:
    {
        int n = 1;
        double fs = f;
        // Halves f until it is at most 10 Hz, counting the octaves. For f = 100 this gives 50, 25,
        // 12.5 and 6.25, so n is 5 and the stack starts at 6.25 Hz.
        while (fs > 10.0)
        {
            fs *= 0.5;
            ++n;
        }
        // The section gain is g divided by the octaves from about 14.1 Hz up to f. For f = 100 and
        // g = 12, v is 0.354 and each section gets 4.25 dB.
        const double v = 1.0 / (std::log2(f) - 3.8219280948873626);
        InitializeHarmonics(NFilterType::LowShelf, n, g * v, v, fs, sr);
        if (f < 40.0)
        {
            // For a low f this estimate is less accurate, so the response at 20 Hz is measured and
            // the stack rebuilt with its gain scaled by g / R. A response near zero is skipped to
            // avoid the division.
            const double R = ResponseDb(20.0, sr);
            if (std::fabs(R) >= 1e-10)
            {
                const double v2 = v * g / R;
                InitializeHarmonics(NFilterType::LowShelf, n, v2 * g, v2, fs, sr);
            }
        }
        break;
    }
    case 7:
    {
        const double limit = std::min(sr * 0.5, 44000.0);
        int n = 0;
        // Counts the octaves from f up to the limit. The bound of 64 ends the loop if f is 0 and
        // doubling gets nowhere.
        for (double fs = f; fs < limit && n < 64; fs *= 2.0)
            ++n;
        n = std::max(n, 1);
        if (n == 1)
            InitializeResonant(NFilterType::HighShelf, g, f, sr, kSqrtHalf, 1.0);
        else
        {
            // The constant is log2(20000) + 0.5, mirroring the low slope. At 48000 Hz, f = 1000
            // gives 5 sections and v = 0.207, so a g of 12 dB becomes 2.49 dB per section.
            const double v = 1.0 / (14.787712379549449 - std::log2(f));
            InitializeHarmonics(NFilterType::HighShelf, n, g * v, v, f, sr);
            if (f > 10000.0)
            {
                // Same correction as for the low slope, measured at 20000 Hz.
                const double R = ResponseDb(20000.0, sr);
                if (std::fabs(R) >= 1e-10)
                {
                    const double v2 = v * g / R;
                    InitializeHarmonics(NFilterType::HighShelf, n, v2 * g, v2, f, sr);
                }
            }
        }
        break;
    }
    case 8: InitializeFilters(NFilterType::LowPass, 0.0, f, sr, ow, 1.0); break;
    case 9: InitializeFilters(NFilterType::HighPass, 0.0, f, sr, ow, 1.0); break;
    case 10:
        InitializeFilters(NFilterType::HighPass, 0.0, fLo, sr, o, 1.0);
        InitializeFilters(NFilterType::LowPass, 0.0, fHi, sr, o, 1.0);
        break;
    case 11: InitializeResonant(NFilterType::LowShelf, g, f, sr, q, 1.0); break;
    case 12: InitializeResonant(NFilterType::HighShelf, g, f, sr, q, 1.0); break;
    case 13: InitializeResonantWithOrder(NFilterType::LowPass, k, g, f, sr, q, 1.0); break;
    case 14: InitializeResonantWithOrder(NFilterType::HighPass, k, g, f, sr, q, 1.0); break;
    case 15: InitializeResonant(NFilterType::BandPass, g, f, sr, q, 1.0); break;
    case 16: InitializeResonant(NFilterType::Notch, g, f, sr, q, 1.0); break;
    case 17: InitializeResonantWithOrder(NFilterType::AllPass, k, g, f, sr, q, 1.0); break;
    default: break;
    }
    // The negated test replaces a NaN as well as a negative first weight.
    if (count > 0 && !(weights[0] >= 0.0))
        weights[0] = 1.0;
}

void NFilterBank::InitializeDifference(int bankType, double g, double f, double sr, double q, double w, double o,
                                       char listen)
{
    // Amplitude 1 + 10^(g/20), so that removing the dry signal leaves 10^(g/20). The constant for
    // g near 0 is the same formula's value, 20 * log10(2).
    const double g2 = std::fabs(g) < 1e-10 ? 6.02059991327 : 20.0 * std::log10(1.0 + std::pow(10.0, g / 20.0));
    const double r = std::pow(8.0, w) + 0.1;
    const double fLo = std::min(f / r, sr * 0.5 - 1.0);
    const double fHi = std::min(f * r, sr * 0.5 - 1.0);
    const double ow = 10.0 * (1.0 - w) * (1.0 - w);
    const double lin = std::pow(10.0, g / 20.0);
    type = bankType;
    Clear();
    switch (bankType)
    {
    case 0:
    case 1:
    case 11:
    case 12:
    {
        const NFilterType::Enum t = bankType == 0   ? NFilterType::Peak
                                    : bankType == 1 ? NFilterType::PeakAnalog
                                    : bankType == 11 ? NFilterType::LowShelf
                                                     : NFilterType::HighShelf;
        InitializeResonant(t, g2, f, sr, q, 1.0);
        if (count > 0)
            SubtractDry(sections[0]);
        break;
    }
    case 2:
    case 3:
        InitializeFilters(NFilterType::HighPass, 0.0, fLo, sr, ow, 1.0);
        InitializeFilters(NFilterType::LowPass, 0.0, fHi, sr, ow, 1.0);
        // Scaling the first section is enough to bring the whole chain to the band's linear gain.
        if (count > 0)
            ScaleNumerator(sections[0], lin);
        break;
    case 4:
    case 5:
        InitializeFilters(bankType == 4 ? NFilterType::LowPass : NFilterType::HighPass, 0.0, f, sr, ow, 1.0);
        if (count > 0)
            ScaleNumerator(sections[0], lin);
        break;
    case 6: InitializeResonant(NFilterType::LowPass, 0.0, f, sr, kSqrtHalf, 1.0); break;
    case 7: InitializeResonant(NFilterType::HighPass, 0.0, f, sr, kSqrtHalf, 1.0); break;
    case 8:
    // When listening, 17 - 8 = 9 and 17 - 9 = 8 swap low-pass and high-pass, so the removed part
    // is heard. Shapes 13 and 14 swap in the same way through 27.
    case 9: Initialize(listen ? 17 - bankType : bankType, g, f, sr, q, w, o); break;
    case 13:
    case 14: Initialize(listen ? 27 - bankType : bankType, g, f, sr, q, w, o); break;
    default: Initialize(bankType, g, f, sr, q, w, o); break;
    }
    // Initialize may have recorded the swapped shape, so the requested one is put back.
    type = bankType;
}

void NFilterBank::ProcessSamples(State& state, float const* in, float* out, int n, double saturation)
{
    // Memories belong to sections by index. After a change in their number they no longer fit, so
    // they are cleared before use.
    if (state.preparedCount != count)
    {
        state.Reset();
        state.preparedCount = count;
    }
    if (count == 0 || n < 1)
        return;
    if (saturation >= 1e-8)
    {
        float const* src = in;
        for (int i = 0; i < count; ++i, src = out)
            NFilterProcessSamplesFloatWithSaturation(sections[size_t(i)], state.states[i], src, out, n, saturation);
        return;
    }
    NFilterMultiProcessSamples(sections.data(), state.states, count, in, out, n, 0);
}

// Works in place on io, one section over the whole block at a time, with one design per sample
// shared by all channels. gainDb and temp both need n entries.
void NFilterBank::ProcessSamplesDynamic(State* const* states, float* const* io, int n, int channels,
                                        float const* gainDb, float* temp, double saturation)
{
    for (int c = 0; c < channels; ++c)
        if (states[c]->preparedCount != count)
        {
            states[c]->Reset();
            states[c]->preparedCount = count;
        }
    if (n < 1)
        return;
    const bool saturate = saturation >= 1e-8;
    bool haveTemp = false;
    for (int i = 0; i < count; ++i)
    {
        NFilter& f = sections[size_t(i)];
        if (!SectionHasGain(f.type))
        {
            for (int c = 0; c < channels; ++c)
                NFilterProcessSamplesFloat(f, states[c]->states[i], io[c], io[c], n);
            continue;
        }
        const double w = weights[size_t(i)];
        if (w != 0.0 || !haveTemp)
        {
            // 0.115129255 is ln(10) / 20, so the exponential gives 10^(gainDb * w / 40), the
            // square-root gain that Redesign expects. For 12 dB and weight 1 it is 1.995, whose
            // square is 3.98, or 12 dB.
            const float k = float(w * 0.5) * 0.115129255f;
            for (int s = 0; s < n; ++s)
                temp[s] = std::exp(gainDb[s] * k);
            haveTemp = true;
        }
        float last = -1.0f; // multipliers are positive
        for (int s = 0; s < n; ++s)
        {
            // A held gain (steady level, or the depth limit reached) keeps the design.
            if (temp[s] != last)
            {
                Redesign(f, double(temp[s]));
                last = temp[s];
            }
            const double b0 = f.b0, b1 = f.b1, b2 = f.b2, a1 = f.negA1, a2 = f.negA2;
            for (int c = 0; c < channels; ++c)
            {
                NFilterState& st = states[c]->states[i];
                const double x = io[c][s];
                double y = b0 * x + b1 * st.x1 + b2 * st.x2 + a1 * st.y1 + a2 * st.y2;
                // NaN becomes 0 and the range is bounded, so one bad result does not stay in the
                // output memories.
                y = y == y ? std::clamp(y, -100000.0, 100000.0) : 0.0;
                st.x2 = st.x1;
                st.x1 = x;
                st.y2 = st.y1;
                // Saturation acts on the feedback memory alone, blended in by its amount; the
                // output sample is the unsaturated y.
                st.y1 = saturate ? y + saturation * (Saturate(y) - y) : y;
                io[c][s] = float(y);
            }
        }
    }
    // Flush denormals left in the memories.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < count; ++i)
        {
            NFilterState& st = states[c]->states[i];
            // A decaying tail would otherwise reach denormal numbers, which can make the
            // arithmetic much slower.
            for (double* v : {&st.y1, &st.x1, &st.y2, &st.x2})
                if (std::fabs(*v) < 1e-30)
                    *v = 0.0;
        }
}
