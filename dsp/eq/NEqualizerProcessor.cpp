/*
 * Turns the equaliser's bands into one flat list of filter sections and runs a channel's samples
 * through it. Design, or Initialize which takes the lock first, walks the active bands;
 * ProcessBand adds their sections through Append, and filtersInUse records how many list entries
 * count. ProcessSamples then applies those sections according to their left and right flags,
 * followed by the high-pass and low-pass sections. Filter memory lives in the caller's State and
 * is matched to the list by index, so a design has to be in place before samples are processed.
 */
#include "dsp/eq/NEqualizerProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/core/NLockerT.h"
#include "dsp/filters/NFilterKernels.h"

void NEqualizerProcessor<0>::State::Reset()
{
    std::fill(bandStates.begin(), bandStates.end(), NFilterState());
    std::fill(std::begin(highPass), std::end(highPass), NFilterState());
    std::fill(std::begin(lowPass), std::end(lowPass), NFilterState());
}

NEqualizerProcessor<0>::NEqualizerProcessor() : NEqualizerBase(false)
{
    filters.reserve(size_t(6 * kSectionsPerBand + 1));
}

void NEqualizerProcessor<0>::Setup(int channels, double rate)
{
    NEqualizerBase::Setup(channels, rate);
    // Six bands reserve 6 * 17 + 1 = 103 entries, enough for a fundamental and 16 further sections
    // in each band.
    filters.reserve(size_t(std::max(bandCount, 1) * kSectionsPerBand + 1));
}

// Reuses entries left from an earlier, longer design and grows the list only when count has
// reached its size. count is the running total of the caller's design and moves on by one.
NEqualizerProcessor<0>::Filter& NEqualizerProcessor<0>::Append(int& count, NEqualizerBandPoint& band,
                                                               NFilterType::Enum type, double gain, double f,
                                                               double q)
{
    if (count >= int(filters.size()))
        filters.emplace_back();
    Filter& filter = filters[size_t(count++)];
    filter.Initialize(type, gain, f, sampleRate, q);
    filter.band = &band;
    filter.left = band.L;
    filter.right = band.R;
    return filter;
}

void NEqualizerProcessor<0>::ProcessBand(NEqualizerBandPoint& band, int& count, float scale)
{
    (void)scale; // the scale is part of CurveGain
    const double f = BandFrequency(band);
    const double q = WidthToQ(band.snapshotWidth);
    const double g = CurveGain(band.snapshotY);
    const int t = band.type;
    int n = 0;
    // Types 4 to 10 build a cascade of Order + 1 sections; types 0 to 3 build the fundamental and
    // up to 16 harmonics.
    if (t >= 4 && t <= 10)
        n = band.Order + 1;
    else if (t >= 0 && t <= 3)
        n = std::min(band.HarmonicsMaxCount, 16) + 1;
    // Stored values are limited on load; keep the list bounded whatever reached the band.
    n = std::clamp(n, 0, kSectionsPerBand);
    const auto type = NFilterType::Enum(t);
    if (IsListening())
    {
        if (t > 10 || t < 0)
            return;
        // Listening to these types plays another response in place of the band's own, picked from
        // the table by type, with as many sections as the band has.
        if (t >= 4 && t <= 8)
        {
            static const NFilterType::Enum complement[5] = {NFilterType::HighPass, NFilterType::LowPass,
                                                             NFilterType::HighPass6, NFilterType::LowPass6,
                                                             NFilterType::BandPass};
            for (int i = 0; i < n; ++i)
                Append(count, band, complement[t - 4], std::fabs(g), f, q);
            return;
        }
        // The section is designed for amplitude 1 + 10^(g/20), and the dry signal is then
        // subtracted, which leaves 10^(g/20). For g = 0 the design gain is 6.02 dB: amplitude 2
        // minus 1 leaves 1.
        const double g2 = 20.0 * std::log10(1.0 + std::pow(10.0, g / 20.0));
        Filter& filter = Append(count, band, type, std::fabs(g2), f, q);
        // negA1 and negA2 hold the negated denominator terms, so adding them to b1 and b2 forms H
        // - 1 over an unchanged denominator.
        filter.b0 -= 1.0;
        filter.b1 += filter.negA1;
        filter.b2 += filter.negA2;
        filter.changed = true;
        return;
    }
    if (n < 1)
        return;
    Append(count, band, type, g, f, q);
    if (t <= 3)
    {
        const bool octave = std::fabs(band.HarmonicsSemitones - 12.0) < 1e-10;
        const double ratio = octave ? 2.0 : std::pow(2.0, band.HarmonicsSemitones / 12.0);
        // Linear spacing with 12 semitones has exponent 1 and gives 2f, 3f, 4f; otherwise each
        // harmonic is ratio times the one before, giving 2f, 4f, 8f.
        const double e = std::pow(2.0, band.HarmonicsSemitones / 12.0) / 2.0;
        double gj = g, fj = f, qj = q;
        for (int j = 1; j < n; ++j)
        {
            gj *= band.HarmonicsDepth;
            if (band.HarmonicsLinear)
            {
                fj = f * (octave ? double(j + 1) : std::pow(double(j + 1), e));
                qj = 0.9 * qj + 2.0;
            }
            else
                fj *= ratio;
            // The negated tests also end the series when the gain or frequency is NaN.
            if (!(std::fabs(gj) >= 0.001) || !(fj < sampleRate * 0.5))
                break;
            // Gain and frequency have already moved on, so a harmonic that is switched off does
            // not shift the ones after it.
            if (band.harmonicItems[j - 1])
                Append(count, band, type, gj, fj, qj);
        }
    }
    else
    {
        for (int j = 1; j < n; ++j)
            if (band.harmonicItems[j - 1])
                Append(count, band, type, g, f, q);
    }
}

void NEqualizerProcessor<0>::Initialize()
{
    if (sampleRate < 1.0)
        return;
    NLockerT<1> lock(synchronizer, true, 1);
    Design();
}

void NEqualizerProcessor<0>::Design()
{
    if (sampleRate < 1.0)
        return;
    NEqualizerBase::Initialize();
    if (attachedDisplay)
        attachedDisplay->SetLock(synchronizer);
    int count = 0;
    bool difference = false;
    if (autoListen)
    {
        if (filters.empty())
            filters.emplace_back();
        // Auto-listen replaces the whole band list with one band-pass on both channels. It comes
        // from no band, hence the null pointer below.
        Filter& filter = filters[0];
        filter.Initialize(NFilterType::BandPass, 0.0, std::min(autoListenFrequency, 0.499 * sampleRate), sampleRate,
                          WidthToQ(autoListenWidth));
        filter.left = filter.right = true;
        filter.band = nullptr;
        count = 1;
    }
    else
    {
        int first, last;
        GetBandRange(first, last);
        // With the scale at zero no band is built and the list counts as empty.
        if (double(gainScale) - 1e-10 > 0.0)
            for (int i = first; i <= last; ++i)
            {
                NEqualizerBandPoint& band = bands[i];
                if (!band.Enabled || band.Mute)
                    continue;
                ProcessBand(band, count, gainScale);
                if (channelCount >= 2 && (!band.L || !band.R))
                    difference = true;
            }
    }
    filtersInUse = count;
    displayChanged = true;
    channelDifference = difference;
}

void NEqualizerProcessor<0>::ProcessSamples(int channel, State& state, float const* in, float* out, int n)
{
    if (n < 1)
        return;
    // Within the capacity reserved in the state's constructor: never allocates.
    const int count = std::min(filtersInUse, int(state.bandStates.capacity()));
    // Growing adds fresh memories and keeps the earlier ones, so a redesign does not cut off the
    // sections already running.
    if (int(state.bandStates.size()) != count)
        state.bandStates.resize(size_t(count));
    float const* src = in;
    // Even channels follow the left flag and odd channels the right one.
    const bool odd = (channel & 1) != 0;
    for (int i = 0; i < count; ++i)
    {
        Filter& f = filters[size_t(i)];
        if (odd ? f.right : f.left)
        {
            // Consecutive sections of this channel run as one chain.
            int j = i + 1;
            while (j < count && (odd ? filters[size_t(j)].right : filters[size_t(j)].left))
                ++j;
            if (j - i == 1)
                NFilterProcessSamplesFloat(f, state.bandStates[size_t(i)], src, out, n);
            else
            {
                // A run may span several bands, so it is handed over in pieces of at most 34
                // sections; from the second piece on, the input is the previous output.
                NFilter* chain[kSectionsPerBand * 2];
                NFilterState* states[kSectionsPerBand * 2];
                int k = i;
                while (k < j)
                {
                    const int m = std::min(j - k, kSectionsPerBand * 2);
                    for (int s = 0; s < m; ++s)
                    {
                        chain[s] = &filters[size_t(k + s)];
                        states[s] = &state.bandStates[size_t(k + s)];
                    }
                    NFilterMultiProcessSamples_Pointers(chain, states, m, src, out, n, 0);
                    src = out;
                    k += m;
                }
            }
            i = j - 1;
        }
        else if (src != out)
            std::memmove(out, src, size_t(n) * sizeof(float));
        src = out;
    }
    if (highPassOn && highPassCount > 0)
    {
        NFilterMultiProcessSamples(highPassSections, state.highPass, highPassCount, src, out, n, 0);
        src = out;
    }
    // If nothing has written to out by now, the input still has to be copied there.
    if (lowPassOn && lowPassCount > 0)
        NFilterMultiProcessSamples(lowPassSections, state.lowPass, lowPassCount, src, out, n, 0);
    else if (src != out)
        std::memmove(out, src, size_t(n) * sizeof(float));
}
