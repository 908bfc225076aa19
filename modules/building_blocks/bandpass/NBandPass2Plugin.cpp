/*
 * Filters the input through an optional high-pass and then an optional low-pass, each a chain of
 * second-order or first-order sections. Parameter changes reach AnyChangeNotify, which designs the
 * chains; a block then runs each enabled chain through RunFilter, which redesigns it per sample
 * while cut-off or Q moves and uses the ready design otherwise. The chains' coefficients are
 * shared by the channels, whereas filter histories are kept per channel and are made in
 * SetupBasicPlugin. Gain and dry/wet come last.
 */
#include "modules/building_blocks/bandpass/NBandPass2Plugin.h"

#include <algorithm>
#include <cmath>

#include "dsp/filters/NFilterKernels.h"
#include "modules/building_blocks/NBuildingBlocks.h"

namespace
{
// 1/sqrt(2), the Q at which a single second-order section has a Butterworth response.
constexpr double kButterworthQ = 0.7071067811865476;
constexpr double kSqrt2 = 1.4142135623730951;
// Bound on each section's output during a glide, so that fast moving coefficients at a high Q
// can't run away.
constexpr float kSectionLimit = 100000.0f;
} // namespace

NBandPass2Plugin::NBandPass2Plugin(NPluginCreateParams& params) : NAudioPlugin(params)
{
    InitializePluginID(NStringT<60>("BandPass"), NStringT<60>("Filter"));
    multiParameterCount = 2;
    modulatorCount = 2;
}

NBandPass2Plugin::~NBandPass2Plugin()
{
    Clear();
}

void NBandPass2Plugin::InitializePluginFeatures()
{
    NAudioPlugin::InitializePluginFeatures();
    NParameterRange(dryWet, 0.0, 1.0, 1.0);
    dryWet.SetD(this, "Dry/Wet", "depth",
                "<name>Dry/Wet</name> defines ratio between dry and wet signals. 100% means fully processed, 0% means "
                "no processing at all. Please note that values in between may causes some phase shifting effects.");
    NParameterRange(gain, -24.0, 24.0, 0.0);
    gain.SetD(this, "Gain", "gain", "<name>Output gain</name> defines output gain.");
    gain.shortName = "Output";
    // Cut-offs are held as log10 of the frequency, 1.301 for 20 Hz to 4.301 for 20000 Hz, so a
    // linear glide of the parameter is an even glide in pitch.
    double const lo = std::log10(20.0);
    double const hi = std::log10(20000.0);
    highPassGroup.SetG(this, "High-pass filter", "HPEnable",
                       "<name>High-pass filter</name> contains high-pass filter parameters.", 1, 0);
    NParameterRange(highPassFrequency, lo, hi, lo);
    highPassFrequency.SetD(this, "Frequency", "HPF", "<name>Frequency</name> defines filter cut-off frequency.");
    NParameterRange(highPassQ, 0.05, 100.0, kButterworthQ);
    highPassQ.SetD(this, "Q", "HPQ", "<name>Q</name> defines resonance of the filter.");
    highPassSlope.SetE(this, "Slope", "HPSlope", "<name>Slope</name> defines slope of the filter.",
                       NHighPassType::kHP12);
    lowPassGroup.SetG(this, "Low-pass filter", "LPEnable",
                      "<name>Low-pass filter</name> contains low-pass filter parameters.", 1, 0);
    NParameterRange(lowPassFrequency, lo, hi, hi);
    lowPassFrequency.value.origin = 1.0;
    lowPassFrequency.SetD(this, "Frequency", "LPF", "<name>Frequency</name> defines filter cut-off frequency.");
    NParameterRange(lowPassQ, 0.05, 100.0, kButterworthQ);
    lowPassQ.SetD(this, "Q", "LPQ", "<name>Q</name> defines resonance of the filter.");
    lowPassSlope.SetE(this, "Slope", "LPSlope", "<name>Slope</name> defines slope of the filter.",
                      NLowPassType::kLP12);
    // Dry/wet has no part in the filter design, so moving it need not redesign the chains.
    dryWet.SetFlag(NParameterFlags::NotifyOwner, false);
}

// The slope index picks the layout: 0 is an empty chain, 1 a first-order section, 2 one
// second-order section with the user's Q, and from 3 on a cascade of slope - 1 sections at 12 dB
// per octave each. Index 3 thus gives two sections and 24 dB.
void NBandPass2Plugin::Design(Chain& chain, bool isHighPass, int slope, double log10Hz, double q, double rate,
                              bool exactButterworth)
{
    // The cut-off has to stay below half the sample rate. At 22050 Hz a wish for 20000 Hz is cut
    // to about 11003 Hz.
    double const f = std::min(std::pow(10.0, log10Hz), 0.499 * rate);
    if (slope <= 0)
    {
        chain.count = 0;
        return;
    }
    // A first-order section has no resonance, so the user's Q is ignored here.
    if (slope == 1)
    {
        chain.count = 1;
        chain.filters[0].Initialize(isHighPass ? NFilterType::HighPass6 : NFilterType::LowPass6, 0.0, f, rate,
                                    kButterworthQ);
        return;
    }
    NFilterType::Enum const type = isHighPass ? NFilterType::HighPass : NFilterType::LowPass;
    if (slope == 2)
    {
        chain.count = 1;
        chain.filters[0].Initialize(type, 0.0, f, rate, q);
        return;
    }
    // Capped at the ten sections that a Chain holds. Table row m - 1 holds the Qs for m sections.
    int const m = std::min(slope - 1, 10);
    NHigherOrderFilterDefinitions const& row = NHigherOrderFilterDefinitions::Table[m - 1];
    chain.count = m;
    for (int k = 0; k < m; ++k)
    {
        double sectionQ = row.q[k];
        // Only the first section follows the user, relative to the Butterworth value: the default
        // 0.7071 gives a factor of 1 and leaves the table's Q, while 1.4142 doubles it.
        if (k == 0 && !exactButterworth)
            sectionQ *= q * kSqrt2;
        chain.filters[k].Initialize(type, 0.0, f, rate, sectionQ);
    }
}

void NBandPass2Plugin::AnyChangeNotify()
{
    double const rate = GetProcessingRate();
    // The group states are cached here and blocks read the cached flags. A chain that is off keeps
    // its former design, so switching a group on has to come through here before the next block.
    highPassOn = highPassGroup.GetState();
    lowPassOn = lowPassGroup.GetState();
    if (highPassOn)
        Design(highPass, true, *highPassSlope.value.value, *highPassFrequency.processing, *highPassQ.processing, rate,
               false);
    if (lowPassOn)
        Design(lowPass, false, *lowPassSlope.value.value, *lowPassFrequency.processing, *lowPassQ.processing, rate,
               false);
}

void NBandPass2Plugin::SetupBasicPlugin()
{
    NAudioPlugin::SetupBasicPlugin();
    int const channels = std::max(GetChannelCount(), 0);
    // Assigning fresh states also clears the histories, so no sound from before the setup rings
    // on.
    highPassStates.assign(size_t(channels), Chain::State());
    lowPassStates.assign(size_t(channels), Chain::State());
}

// Runs one chain from the previous block's cut-off and Q to the current ones. Source and
// destination may be the same buffer, as they are for the low-pass after the high-pass: the glide
// reads each input sample before it writes that position.
void NBandPass2Plugin::RunFilter(Chain& chain, std::vector<Chain::State>& states, bool isHighPass, int slope,
                                 NParameterDoubleT<NValueFrequencyLog, double>& frequency,
                                 NParameterDoubleT<NValueScalePowerT<NValueDouble2, 4>, double>& q,
                                 float* const* from, float** to, int n)
{
    int const channels = std::min(GetChannelCount(), int(states.size()));
    double const f1 = frequency.previous;
    double const f2 = *frequency.processing;
    double const q1 = q.previous;
    double const q2 = *q.processing;
    // The previous values are consumed now, so the next block starts its glide where this one was
    // heading, whichever path is taken below.
    frequency.previous = f2;
    q.previous = q2;
    // Nothing moved, so the whole block runs on the design already in the chain.
    if (std::fabs(f2 - f1) < 1e-10 && std::fabs(q2 - q1) < 1e-10)
    {
        for (int c = 0; c < channels; ++c)
            NFilterMultiProcessSamples(chain.filters, states[size_t(c)].states, chain.count, from[c], to[c], n, 0);
        return;
    }
    double const rate = GetProcessingRate();
    // Sample i uses f1 + i * fStep. From 2.0 to 3.0 over four samples the values are 2.0, 2.25,
    // 2.5 and 2.75, or about 100, 178, 316 and 562 Hz.
    double const fStep = (f2 - f1) / n;
    double const qStep = (q2 - q1) / n;
    bool const constantQ = std::fabs(q2 - q1) < 1e-10;
    // A steady Q within 0.001 of Butterworth takes the table's Qs as they are. Only cascades read
    // the flag, hence the slope test at the call.
    bool const exact = constantQ && std::fabs(q2 - kButterworthQ) < 0.001;
    for (int i = 0; i < n; ++i)
    {
        // Samples form the outer loop and channels the inner one, so one design per sample serves
        // all channels and they stay in step.
        Design(chain, isHighPass, slope, f1 + i * fStep, constantQ ? q2 : q1 + i * qStep, rate, exact && slope >= 3);
        for (int c = 0; c < channels; ++c)
        {
            double x = double(from[c][i]);
            for (int k = 0; k < chain.count; ++k)
            {
                NFilter const& s = chain.filters[k];
                NFilterState& st = states[size_t(c)].states[k];
                // Direct form with the feedback coefficients already negated, so all five terms
                // are added. The previous section's output is the next one's input.
                double y = s.b0 * x + s.b1 * st.x1 + s.b2 * st.x2 + s.negA1 * st.y1 + s.negA2 * st.y2;
                // A NaN or infinity in the history would feed back into later outputs, so the
                // section's state is cleared and its output becomes silence.
                if (!std::isfinite(y))
                {
                    y = 0.0;
                    st = NFilterState();
                }
                y = std::clamp(y, double(-kSectionLimit), double(kSectionLimit));
                st.x2 = st.x1;
                st.x1 = x;
                st.y2 = st.y1;
                st.y1 = y;
                x = y;
            }
            to[c][i] = float(x);
        }
    }
    // The chain ends designed for the values it glided to, so the settled
    // blocks that follow run at the current cut-off and Q (the glide's last
    // sample stops one step short).
    Design(chain, isHighPass, slope, f2, q2, rate, false);
    for (int k = 0; k < chain.count; ++k)
        chain.filters[k].changed = true;
}

void NBandPass2Plugin::ProcessBasicPlugin(float** in, float** out, int n)
{
    if (n < 1)
        return;
    if (!highPassOn && !lowPassOn)
    {
        ProcessGain(gain, in, out, n, 1.0, 0);
        return;
    }
    // The source is the input until a filter has written to out; after that the next filter
    // carries on from out.
    float* const* source = in;
    if (highPassOn)
    {
        RunFilter(highPass, highPassStates, true, *highPassSlope.value.value, highPassFrequency, highPassQ, source,
                  out, n);
        source = out;
    }
    if (lowPassOn)
        RunFilter(lowPass, lowPassStates, false, *lowPassSlope.value.value, lowPassFrequency, lowPassQ, source, out,
                  n);
    ProcessGain(gain, out, n, 1.0);
    // The dry part is read from in, which is why the filters write only to out.
    ProcessDryWet(dryWet, in, out, n, 0);
}

// The object is created on the heap and handed out by reference; nothing here deletes it, so the
// receiver has to.
NAudioPlugin& NBandPass2PluginBasicInterface_Create(NPluginCreateParams& params)
{
    return *new NBandPass2PluginBasic(params);
}
