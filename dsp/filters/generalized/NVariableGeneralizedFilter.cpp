/*
 * Does the work that is needed once per block before a specialised loop runs. ProcessSamples drops
 * glides the type cannot use, marks each control constant or varying, switches the filter, and
 * only then picks a member function from a table by interval, channels and varying set. When
 * nothing glides, PrepareArrays first maps the modulation to Hz, q, dB and character values so the
 * loop merely reads them; otherwise the loop does the mapping itself. The scratch arrays keep
 * their memory from block to block.
 */
#include "dsp/filters/generalized/NVariableGeneralizedFilter.h"

#include <cmath>
#include <cstring>
#include <new>

#include "dsp/kernels/NArray.h"
#include "platform/layers/vdsp/ZnVdspVector.h"

using Driver = NVariableGeneralizedFilter<float, float>;

namespace
{

// Single-precision ln 10 for the prepared family; FrequencyHz uses the double value, so the two
// families may differ in the last digits.
constexpr float kLn10Float = 2.3025851249694824f;
constexpr double kLog20 = 1.3010299956639813;    // log10 20
constexpr double kLog20000 = 4.301029995663981;  // log10 20000
constexpr double kChangeTolerance = 1e-10;

double ClampLogHz(double v)
{
    return v < kLog20 ? kLog20 : (v > kLog20000 ? kLog20000 : v);
}

// Constant unless the range is at least the tolerance wide (or not a number).
bool IsFixedRange(double a, double b)
{
    return std::fabs(a - b) < kChangeTolerance;
}

// The result indexes Rows(), so both lists must keep the same order. An interval such as 3 or 512
// has no row of its own and gets 9, the row that reads the interval at run time.
int IntervalClass(int interval)
{
    switch (interval)
    {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    case 16:
        return 4;
    case 32:
        return 5;
    case 64:
        return 6;
    case 128:
        return 7;
    case 256:
        return 8;
    default:
        return 9;
    }
}

Driver::ProcessorRow const* const* Rows()
{
    static Driver::ProcessorRow const* const rows[10] = {
        &NGeneralizedProcessorRow1(),   &NGeneralizedProcessorRow2(),  &NGeneralizedProcessorRow4(),
        &NGeneralizedProcessorRow8(),   &NGeneralizedProcessorRow16(), &NGeneralizedProcessorRow32(),
        &NGeneralizedProcessorRow64(),  &NGeneralizedProcessorRow128(), &NGeneralizedProcessorRow256(),
        &NGeneralizedProcessorRowAny(),
    };
    return rows;
}

// m·(max − min) + min, with the range rounded to float first.
void MapRange(float* dst, float const* src, int n, double lo, double hi)
{
    // dst may be src. With lo -12 and hi 12 a modulation of 0.75 gives 6.
    NArray_MultiplyThenAdd_Float(dst, src, n, float(hi - lo), float(lo));
}

} // namespace

Driver::~NVariableGeneralizedFilter()
{
    Release(characterValues);
    Release(gainValues);
    Release(resonanceValues);
}

void Driver::Release(ScratchArray& a) noexcept
{
    delete[] a.data;
    a.data = nullptr;
    a.capacity = 0;
    a.count = 0;
}

// Makes n elements usable without keeping old contents: 300 asks for a capacity of 512. The new
// block is obtained before the old one is deleted, so a failure leaves the array as it was.
bool Driver::Grow(ScratchArray& a, int n) noexcept
{
    if (n <= a.count)
        return true;
    if (a.capacity < n)
    {
        int32_t capacity = 1;
        while (capacity < n)
            capacity <<= 1;
        float* data = new (std::nothrow) float[size_t(capacity)];
        if (data == nullptr)
            return false;
        delete[] a.data;
        a.data = data;
        a.capacity = capacity;
    }
    a.count = n;
    return true;
}

void Driver::Reserve(int maxBlock)
{
    for (ScratchArray* a : {&resonanceValues, &gainValues, &characterValues})
    {
        const int count = a->count;
        if (!Grow(*a, maxBlock))
            throw std::bad_alloc();
        // Only capacity is reserved; a later Grow up to maxBlock then just raises count.
        a->count = count;
    }
}

// The per-sample values of the varying controls, in single precision: q, dB, character and
// last Hz, because the others may still read the unmapped frequency modulation. Returns
// false, with nothing changed, when a scratch array could not grow.
bool Driver::PrepareArrays(ProcessingParams& p) noexcept
{
    const int n = p.sampleCount;
    // A varying control without its own modulation reads fm and writes to scratch; one that has
    // its own is mapped in place, overwriting the caller's array.
    const bool ownR = !p.constantResonance && p.resonanceModulation == nullptr;
    const bool ownG = !p.constantGain && p.gainModulation == nullptr;
    const bool ownC = !p.constantCharacter && p.characterModulation == nullptr;
    if ((ownR && !Grow(resonanceValues, n)) || (ownG && !Grow(gainValues, n)) ||
        (ownC && !Grow(characterValues, n)))
        return false;
    float* fm = p.frequencyModulation;
    if (!p.constantResonance)
    {
        float const* src = ownR ? fm : p.resonanceModulation;
        float* dst = ownR ? resonanceValues.data : p.resonanceModulation;
        MapRange(dst, src, n, p.resonanceMin, p.resonanceMax);
        // Squaring twice gives r⁴ before the q range is applied: resonance 0.5 with q from 0.5 to
        // 8.5 becomes 0.0625 and then q 1.
        zn::vdsp::vsq(dst, dst, n);
        zn::vdsp::vsq(dst, dst, n);
        MapRange(dst, dst, n, p.qMin, p.qMax);
        p.resonanceModulation = dst;
    }
    if (!p.constantGain)
    {
        float* dst = ownG ? gainValues.data : p.gainModulation;
        MapRange(dst, ownG ? fm : p.gainModulation, n, p.gainMin, p.gainMax);
        p.gainModulation = dst;
    }
    if (!p.constantCharacter)
    {
        float* dst = ownC ? characterValues.data : p.characterModulation;
        MapRange(dst, ownC ? fm : p.characterModulation, n, p.characterMin, p.characterMax);
        p.characterModulation = dst;
    }
    if (!p.constantFrequency)
    {
        MapRange(fm, fm, n, p.frequencyMin, p.frequencyMax);
        // From log10 Hz to Hz: 3 becomes e^(3·ln 10), or 1000.
        zn::vdsp::vsmul(fm, kLn10Float, fm, n);
        zn::vdsp::vexp(fm, fm, n);
    }
    return true;
}

void Driver::ProcessSamples(ProcessingParams& p) noexcept
{
    const int type = int(p.filterType);
    const bool usesResonance = NGeneralizedFilterType::UsesResonance(type);
    const bool usesGain = NGeneralizedFilterType::UsesGain(type);
    const bool usesCharacter = NGeneralizedFilterType::UsesCharacter(type);

    if (NGeneralizedFilterType::HasFixedCharacter(type))
    {
        // Minimum 0.2 and maximum 0.6 both become 0.4, which makes the character constant below.
        const double mean = (p.characterMin + p.characterMax) * 0.5;
        p.characterMin = mean;
        p.characterMax = mean;
        p.characterMinStep = 0.0;
        p.characterMaxStep = 0.0;
        p.interpolateCharacter = false;
    }
    if (!usesGain)
        p.interpolateGain = false;
    if (!usesResonance)
        p.interpolateResonance = false;
    if (!usesCharacter)
        p.interpolateCharacter = false;
    // Taken after the flags are cleared, so a glide of an unused control does not force the
    // interpolated family.
    bool interpolated = p.interpolateFrequency || p.interpolateResonance || p.interpolateGain || p.interpolateCharacter;

    if (p.clampFrequency)
    {
        p.frequencyMin = ClampLogHz(p.frequencyMin);
        p.frequencyMax = ClampLogHz(p.frequencyMax);
        if (p.interpolateFrequency && p.sampleCount > 0)
        {
            // The steps are rebuilt so the block also ends inside the limits: a maximum of 4.25
            // rising 0.001 over 100 samples would reach 4.35, so its step becomes about 0.00051.
            const double n = double(p.sampleCount);
            p.frequencyMinStep = (ClampLogHz(p.frequencyMin + p.frequencyMinStep * n) - p.frequencyMin) / n;
            p.frequencyMaxStep = (ClampLogHz(p.frequencyMax + p.frequencyMaxStep * n) - p.frequencyMax) / n;
        }
    }

    p.constantFrequency = !p.interpolateFrequency && IsFixedRange(p.frequencyMin, p.frequencyMax);
    p.constantResonance =
        !usesResonance || (!p.interpolateResonance && IsFixedRange(p.resonanceMin, p.resonanceMax));
    p.constantGain = !usesGain || (!p.interpolateGain && IsFixedRange(p.gainMin, p.gainMax));
    p.constantCharacter =
        !usesCharacter || (!p.interpolateCharacter && IsFixedRange(p.characterMin, p.characterMax));

    // Constant controls get their one value here; the loop writes the varying fields at each
    // recompute.
    if (p.constantFrequency)
        p.parameters.frequency = FrequencyHz(p.frequencyMin);
    if (p.constantGain)
        p.parameters.gain = p.gainMin;
    if (p.constantResonance)
        p.parameters.q = QOfResonance(p.resonanceMin, p.qMin, p.qMax);
    if (p.constantCharacter)
        p.parameters.character = p.characterMin;

    NGeneralizedFilter<float>& filter = *p.filter;
    // On a return of 1 the phase restarts, which makes the first sample of the block a recompute,
    // so the coefficients are designed before the filter runs.
    if (filter.SetFilterType(p.filterType) == 1)
        p.states[0].counter = 0;

    if (filter.object == nullptr)
    {
        // Never given a valid type: nothing to run, the block passes unchanged.
        for (int c = 0; c < p.channelCount; ++c)
            if (p.outputs[c] != p.inputs[c] && p.sampleCount > 0)
                std::memmove(p.outputs[c], p.inputs[c], size_t(p.sampleCount) * sizeof(float));
        return;
    }

    if (!interpolated && !PrepareArrays(p))
        interpolated = true;
    if (interpolated)
    {
        // The interpolated loops only read these arrays, so several controls can share the
        // frequency modulation.
        if (p.resonanceModulation == nullptr)
            p.resonanceModulation = p.frequencyModulation;
        if (p.gainModulation == nullptr)
            p.gainModulation = p.frequencyModulation;
        if (p.characterModulation == nullptr)
            p.characterModulation = p.frequencyModulation;
    }

    const int intervalClass = IntervalClass(p.updateInterval < 1 ? 1 : p.updateInterval);
    const int channelClass = p.channelCount == 1 ? 0 : (p.channelCount == 2 ? 1 : 2);
    // Frequency and gain varying gives 8 | 2 = 10, the Set index that Pick decodes.
    const int set = (p.constantFrequency ? 0 : 8) | (p.constantResonance ? 0 : 4) | (p.constantGain ? 0 : 2) |
                    (p.constantCharacter ? 0 : 1);
    const Processor run = Rows()[intervalClass]->processors[interpolated ? 0 : 1][channelClass][set];
    (this->*run)(p);

    for (int c = 0; c < p.channelCount; ++c)
        p.states[c].FlushDenormals();
}
