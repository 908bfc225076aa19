/*
 * Turns the audible bands of an equaliser into filters, one for the fundamental and one per active
 * harmonic, and prepares the states that run them. Initialize is the design pass: it sends the
 * bands through ProcessBand, which takes slots from NextFilter and fills them. Filters, detectors
 * and a state's dynamics share one index, so they have to grow and shrink together. With
 * sizeInPlace set, no filter, detector or dynamics state is created; what lacks room is left out
 * and growthRequested is raised. Setup has to run first, since it sets the filter limit.
 */
#include "dsp/eq/NDynamicEqProcessor.h"

#include <algorithm>
#include <cmath>

#include "base/core/NLockerT.h"

namespace
{
// Depth factors as straight lines over log10 of the frequency. The low line is 1 at 20 kHz and the
// high line is 1 at 20 Hz, so a detector filter at the open end of the range leaves the depth
// alone; at 1 kHz they give about 1.39 and 1.76.
constexpr double kLowLine0 = 2.290308998699194, kLowLineSlope = -0.3;
constexpr double kHighLine0 = 0.4145365019512084, kHighLineSlope = 0.45;
} // namespace

// ---- filter design ----

void NDynamicEqProcessorFilters::Filter::Reserve(int channels)
{
    // Grows only: a smaller channel count keeps the banks already made. The link grid gets room
    // for channels squared entries, at least 4, so 6 channels reserve 36.
    const int n = std::max(channels, 1);
    if (int(banks.size()) < n)
        banks.resize(size_t(n));
    const int grid = std::max(channels, 2);
    linkGrid.reserve(size_t(std::max(grid * grid, 4)));
}

void NDynamicEqProcessorFilters::Filter::FixStorage(bool fixed)
{
    // The design methods read this mark from detectorBank to decide whether they may reserve
    // sections, so it has to be set before a design; NextFilter does that.
    for (auto& b : banks)
        b.fixedStorage = fixed;
    detectorBank.fixedStorage = fixed;
}

bool NDynamicEqProcessorFilters::Filter::Short() const
{
    for (int c = 0; c < bankCount && c < int(banks.size()); ++c)
        if (banks[size_t(c)].Short())
            return true;
    // The detector's bank counts only where the block runs it.
    return dynamic && mode != NDynamicBandEqMode::kEntireSpectrum && detectorBank.Short();
}

void NDynamicEqProcessorFilters::Filter::InitializeNormal(char side, int bankType, double g, double f, double sr,
                                                          double q, double w, int order)
{
    if (banks.empty())
        banks.resize(1);
    gain = g;
    depth = rawDepth = 0.0;
    link = 1.0;
    left = right = true;
    linkGridOn = false;
    autoListen = false;
    sideChain = side != 0;
    inputMeasurement = false;
    dynamic = false;
    // Both banks get the same room, so the copy of banks[0] into detectorBank below fits as well.
    if (!detectorBank.fixedStorage)
    {
        // Room for any design of this shape, so a change in the block fits.
        const int room = NFilterBank::MaxSections(bankType, sr);
        banks[0].Reserve(room);
        detectorBank.Reserve(room);
    }
    banks[0].Initialize(bankType, g, f, sr, q, w, double(order));
    detectorBank = banks[0];
    perChannel = false;
    bankCount = 1;
    detectorHighPassOn = detectorLowPassOn = false;
    curveOn = false;
    // No band owns this filter, so a search by settings address finds nothing for it.
    settings = nullptr;
}

void NDynamicEqProcessorFilters::Filter::InitializeAutoListen(NEqualizerBandPointDynamicSettings& s, int type,
                                                              double g, double f, double sr, double q, double w,
                                                              int order)
{
    const int bankType = NDynamicEqFilterBankTypes[std::clamp(type, 0, FilterType::KeywordCount - 1)];
    // Has to come first: it clears autoListen and fills banks[0] with the plain design. The
    // difference design then replaces banks[0], while detectorBank keeps the plain one.
    InitializeNormal(char(s.SideChain), bankType, g, f, sr, q, w, order);
    autoListen = true;
    banks[0].InitializeDifference(bankType, g, f, sr, q, w, double(order), 1);
}

void NDynamicEqProcessorFilters::Filter::Initialize(NEqualizerBandPointDynamicSettings& s, int type, double g,
                                                    double d, double g0, double f, int channels, double sr, double q,
                                                    double w, int order, char l, char r, double detF, double detQ,
                                                    double detW)
{
    type = std::clamp(type, 0, FilterType::KeywordCount - 1);
    const int B = NDynamicEqFilterBankTypes[type];
    const bool hasGain = NFilterBankType::HasGain(B);
    mode = s.Mode;
    shape = s.Shape;
    gain = g;
    link = s.LinkChannels;
    linkGridOn = s.LinkGridEnabled;
    if (linkGridOn)
    {
        linkGrid.assign(s.linkGrid.begin(), s.linkGrid.end());
        linkGridSize = s.linkGridSize;
    }
    left = l != 0;
    right = r != 0;
    // One bank serves all channels only at a link of 1 without a grid. A link of 0.5 on two
    // channels gives two banks, if Reserve made that many.
    perChannel = std::fabs(link - 1.0) >= 1e-10 || linkGridOn;
    // Seconds to whole samples, rounded down: 0.0001 s at 44100 Hz is 4.41 and becomes 4.
    // InitializeState treats a result below 1 as no delay.
    detectorDelay = int(s.DetectorDelay * sr);
    // The address is kept, not a copy, so it is meaningful only while the band exists.
    settings = &s;
    dynamic = hasGain && std::fabs(d) >= 0.0001;
    // rawDepth keeps the depth as set; depth alone is scaled by the detector compensation below.
    depth = rawDepth = hasGain ? d : 0.0;
    // The threshold is squared, then brought to the scale of the shape. A setting of 0.1 gives
    // 0.01, which becomes about -4.6 for kLogarithmic and 0.1 again for kSquared. The clamp keeps
    // the logarithm finite and below zero.
    float t = float(s.Threshold * s.Threshold);
    if (shape == NDynamicBandEqShape::kLogarithmic)
        t = std::log(std::clamp(t, 1e-10f, 0.99999f));
    else if (shape == NDynamicBandEqShape::kSquared)
        t = std::sqrt(t);
    threshold = t;
    autoListen = false;
    inputMeasurement = s.InputMeasurement;
    sideChain = s.SideChain;
    if (banks.empty())
        banks.resize(1);
    bankCount = perChannel ? std::min(std::max(channels, 1), int(banks.size())) : 1;
    if (!detectorBank.fixedStorage)
    {
        // Room for any design of this shape, so a change in the block fits.
        const int room = NFilterBank::MaxSections(B, sr);
        for (int c = 0; c < bankCount; ++c)
            banks[size_t(c)].Reserve(room);
        if (hasGain && std::fabs(d) >= 0.0001 && s.Mode != NDynamicBandEqMode::kEntireSpectrum)
            detectorBank.Reserve(room);
    }
    banks[0].Initialize(B, g0, f, sr, q, w, double(order));
    for (int c = 1; c < bankCount; ++c)
        banks[size_t(c)] = banks[0];
    // Slots are reused, so these flags are cleared before the early return; otherwise a static
    // filter would keep the detector switches of an earlier design.
    detectorHighPassOn = detectorLowPassOn = false;
    transientOn = false;
    curveOn = false;
    levelGainOn = false;
    if (!dynamic)
        return;
    if (std::fabs(s.LevelGain) >= 1e-10)
    {
        // From dB to a linear factor: 6 dB gives about 1.995.
        levelGain = float(std::pow(10.0, s.LevelGain / 20.0));
        levelGainOn = true;
    }
    if (mode != NDynamicBandEqMode::kEntireSpectrum)
    {
        detectorBank.InitializeDifference(B, 0.0, detF, sr, detQ, detW, double(order), 0);
        if (mode == NDynamicBandEqMode::kFilteredCompensated)
        {
            // Scales the depth by the detector's shape and frequency. For the first two types the
            // floor of 0.25 keeps the factor at 1 or more: a Q of 1 gives 2, a Q of 4 gives 4.
            // Types in none of the branches keep 1.
            const double x = std::log10(detF);
            double c = 1.0;
            if (type <= 1)
                c = 2.0 * std::sqrt(std::max(detQ, 0.25));
            else if (type == 4 || type == 6 || type == 8)
                c = kLowLine0 + kLowLineSlope * x;
            else if (type == 5 || type == 7 || type == 9)
                c = kHighLine0 + kHighLineSlope * x;
            depth *= c;
        }
    }
    if (s.BandPassEnabled)
    {
        // HighPass is a log10 frequency. At the bottom of the range the filter would pass the
        // whole range, so it is left off; the margin absorbs rounding.
        if (s.HighPass - 1e-10 > MINEQFREQUENCYLOG)
        {
            detectorHighPassOn = true;
            // Held just below half the sample rate, because the set frequency can exceed it at low
            // rates.
            detectorHighPass.Initialize(NFilterType::HighPass, 0.0, std::min(std::pow(10.0, s.HighPass), sr * 0.499),
                                        sr, NEqualizerBase::WidthToQ(s.HighPassQ));
            depth *= kHighLineSlope * s.HighPass + kHighLine0;
        }
        // The limit is log10 of 20000 less 1e-10, the counterpart of the high-pass margin at the
        // other end of the range.
        if (s.LowPass < 4.301029995563981)
        {
            detectorLowPassOn = true;
            detectorLowPass.Initialize(NFilterType::LowPass, 0.0, std::min(std::pow(10.0, s.LowPass), sr * 0.499), sr,
                                       NEqualizerBase::WidthToQ(s.LowPassQ));
            depth *= kLowLine0 + kLowLineSlope * s.LowPass;
        }
    }
    transientAmount = float(s.Transient);
    transientOn = transientAmount >= 1e-8f;
    curveOn = s.GainShapeEnabled;
    if (curveOn)
    {
        // Shift and scale work on a copy, so the points in the settings stay as the user set them
        // and repeated designs do not add up. The shift comes first: y 0.2, shift 0.1 and scale 2
        // give 0.6.
        curveCopy = s.DynamicGainShape;
        if (std::fabs(s.GainShapeShift) >= 1e-10 || std::fabs(s.GainShapeScale - 1.0) >= 1e-10)
        {
            s.DynamicGainShape.BumpChangeStamp();
            for (int i = 0; i < curveCopy.GetCount(); ++i)
            {
                auto& p = curveCopy.Point(i);
                p.y = (p.y + s.GainShapeShift) * s.GainShapeScale;
            }
        }
        curveCopy.BumpChangeStamp();
        curve.Initialize(curveCopy, 1, 1);
    }
}

// ---- processor ----

NDynamicEqProcessor::NDynamicEqProcessor() : NEqualizerBase(true) {}

void NDynamicEqProcessor::Setup(int channels, double rate)
{
    // The base runs first because the sizes below use the band and channel counts.
    NEqualizerBase::Setup(channels, rate);
    filterLimit = std::max(bandCount, 1) * kFiltersPerBand + 1;
    // Filters made for an earlier channel count may lack banks, so the existing ones are widened
    // too.
    for (auto& f : filters)
        f->Reserve(channelCount);
    filterGains.assign(size_t(filterLimit) * size_t(channelCount), 0.0);
}

void NDynamicEqProcessor::Release()
{
    // Swapping with an empty container gives the memory back, which clear() need not do.
    decltype(filters)().swap(filters);
    decltype(detectors)().swap(detectors);
    std::vector<double>().swap(filterGains);
    filtersInUse = 0;
    filterLimit = 0;
    filtersWanted.store(0, std::memory_order_relaxed);
    // As before the first Setup: a rebuild has no channel to build states for.
    channelCount = 0;
    needsInitialize = true;
}

void NDynamicEqProcessor::ReserveFilters(int count)
{
    // Never goes past filterLimit and never shrinks. Both lists are filled to the same length,
    // because ProcessBand uses one index for a filter and its detector.
    const size_t want = size_t(std::clamp(count, 0, filterLimit));
    while (filters.size() < want)
    {
        auto f = std::make_unique<Filter>();
        f->Reserve(channelCount);
        filters.push_back(std::move(f));
    }
    while (detectors.size() < want)
        detectors.push_back(std::make_unique<NDynamicsProcessorFollower>());
}

bool NDynamicEqProcessor::TrimFilters()
{
    // Drops the slots behind those in use. True means something was dropped; TrimState then cuts a
    // state to the new list size, so it belongs after this call.
    const size_t keep = size_t(std::max(filtersInUse, 0));
    if (filters.size() <= keep)
        return false;
    filters.resize(keep);
    detectors.resize(keep);
    return true;
}

void NDynamicEqProcessor::TrimState(State& st)
{
    const size_t keep = filters.size();
    if (st.dynamics.size() > keep)
        st.dynamics.resize(keep);
    // Shrinking a vector keeps its capacity, so the states still needed are copied to a smaller
    // one and swapped in; their filter history survives.
    if (st.banks.capacity() > keep)
    {
        std::vector<NFilterBank::State> kept;
        kept.reserve(keep);
        for (size_t i = 0; i < st.banks.size() && i < keep; ++i)
            kept.push_back(st.banks[i]);
        st.banks.swap(kept);
    }
}

NDynamicEqProcessor::Filter* NDynamicEqProcessor::NextFilter(int& count)
{
    // Null has two meanings, told apart by count: unchanged means the limit is reached, advanced
    // means the slot is wanted but not there yet.
    if (count >= filterLimit)
        return nullptr;
    const int index = count++;
    if (index >= int(filters.size()))
    {
        // Counted either way; only the change path makes the filter.
        if (sizeInPlace)
            return nullptr;
        ReserveFilters(index + 1);
    }
    Filter* filter = filters[size_t(index)].get();
    filter->FixStorage(sizeInPlace);
    return filter;
}

bool NDynamicEqProcessor::ProcessBand(NEqualizerBandPoint& band, int& count)
{
    NEqualizerBandPointDynamicSettings& s = band.dynamics;
    double g = CurveGain(band.snapshotY);
    double d = s.Enabled ? CurveGain(band.snapshotDepth) : 0.0;
    const int type = std::clamp(band.type, 0, NDynamicEqFilterType::KeywordCount - 1);
    const int B = NDynamicEqFilterBankTypes[type];
    const bool hasGain = NFilterBankType::HasGain(B);
    // A gain band that neither boosts nor cuts and has no depth needs no filter. While listening
    // it still gets one, since the band is to be heard.
    if (hasGain && std::fabs(g) < 1e-10 && std::fabs(d) < 1e-10 && !IsListening())
        return false;
    const double f = BandFrequency(band);
    const double w = band.snapshotWidth;
    const double q = WidthToQ(w);
    s.band = &band;
    const int order = std::clamp(band.Order, 0, 9);
    NDynamicsProcessorFollower::Settings follower;
    if (hasGain)
    {
        follower.SampleRate = sampleRate;
        // Zero attack means automatic: one period of the band frequency held to 40..1000 Hz, so 1
        // to 25 ms. A band at 100 Hz gets 10 ms, or 20 ms for types 4, 6 and 8, which use half the
        // frequency.
        if (std::fabs(s.Attack) < 1e-10)
        {
            const double fa = (type == 4 || type == 6 || type == 8) ? f * 0.5 : f;
            follower.Attack = 1.0 / std::clamp(fa, 40.0, 1000.0);
        }
        else
            follower.Attack = s.Attack;
        // Zero release is automatic too: five times the attack, with the attack counted as at
        // least 1 ms, so 10 ms gives 50 ms. It also sets the follower's threshold and release
        // mode.
        if (std::fabs(s.Release) < 1e-10)
        {
            follower.Release = 5.0 * std::max(follower.Attack, 0.001);
            follower.Threshold = 0.0;
            follower.ReleaseTimeMode = NReleaseTimeProcessorMode::kOpto;
        }
        else
            follower.Release = s.Release;
        follower.RMSLength = s.RMSLength;
        follower.PeakHold = s.PeakHold;
    }
    const bool isDynamic = hasGain && std::fabs(d) >= 1e-10;
    if (IsListening())
    {
        if (Filter* filter = NextFilter(count))
            filter->InitializeAutoListen(s, type, g, f, sampleRate, q, w, order);
        return isDynamic;
    }
    const int N = std::clamp(band.HarmonicsMaxCount, 0, 16);
    // Types without gain get a nominal one, so the fade-out test in the loop can end their
    // harmonics. With no depth and HarmonicsDepth 0.5 it falls from 0.01 to 0.000625 after four
    // steps, which leaves three harmonics.
    if (!hasGain)
        g = 0.01;
    const bool octave = std::fabs(band.HarmonicsSemitones - 12.0) < 1e-10;
    const double e = std::pow(2.0, band.HarmonicsSemitones / 12.0) / 2.0;
    double gj = g, dj = d, fj = f, qj = q, wj = w;
    for (int j = 0; j <= N; ++j)
    {
        // j = 0 is the fundamental. A harmonic that is switched off takes no slot, but gain and
        // frequency still move on below, so later harmonics keep their places.
        if (j == 0 || band.harmonicItems[j - 1])
        {
            const int index = count;
            Filter* filter = NextFilter(count);
            // Stops only at the limit. A slot that is merely missing was counted, and the loop
            // goes on so that filtersWanted covers the full need.
            if (count == index)
                break;
            if (filter != nullptr)
            {
                const bool byFundamental = s.HarmonicsByFundamental;
                filter->Initialize(s, type, gj, dj, gj, fj, channelCount, sampleRate, qj, wj, order, char(band.L),
                                   char(band.R), byFundamental ? f : fj, byFundamental ? q : qj,
                                   byFundamental ? w : wj);
                if (hasGain)
                {
                    detectors[size_t(index)]->Initialize(follower);
                    filter->attack = follower.Attack;
                    filter->release = follower.Release;
                }
            }
        }
        gj *= band.HarmonicsDepth;
        dj *= band.HarmonicsDepth;
        if (std::fabs(gj) < 0.001 && std::fabs(dj) < 0.001)
            break;
        // Linear spacing multiplies the base frequency, the other form multiplies the previous
        // one. With 12 semitones from 100 Hz that is 200, 300, 400 against 200, 400, 800. The
        // linear form also narrows the bands: Q 1 becomes 2.9, and the width shrinks so that Q
        // times width stays the same.
        if (band.HarmonicsLinear)
        {
            const double m = octave ? double(j + 2) : std::pow(double(j + 2), e);
            const double qn = 0.9 * qj + 2.0;
            wj = std::max(qj * wj / qn, 0.0);
            qj = qn;
            fj = f * m;
        }
        else
            fj *= octave ? 2.0 : std::pow(2.0, band.HarmonicsSemitones / 12.0);
        // Harmonics from half the sample rate upwards cannot be designed, and the frequency would
        // normally only rise further.
        if (fj >= sampleRate * 0.5)
            break;
    }
    return isDynamic;
}

void NDynamicEqProcessor::Initialize()
{
    if (sampleRate < 1.0)
        return;
    // A caller may already hold this lock, as EqShapeGraph does when it runs a pending design, so
    // it has to let its holder in again.
    NLockerT<1> lock(synchronizer, true, 1);
    NEqualizerBase::Initialize();
    if (attachedDisplay)
        attachedDisplay->SetLock(synchronizer);
    int count = 0;
    inputMeasurement = false;
    anyDynamics = false;
    // Indices of the previous design are void; a band that gets no new one stays at -1 and its
    // meter is skipped.
    for (WatchedBand& w : watched)
        w.filterIndex = -1;
    bool difference = false;
    if (autoListen)
    {
        if (Filter* filter = NextFilter(count))
        {
            filter->InitializeNormal(0, NFilterBankType::BandPass, 0.0, std::min(autoListenFrequency, 0.499 * sampleRate), sampleRate,
                                     WidthToQ(autoListenWidth), 0.0, 1);
            filter->autoListen = true;
        }
    }
    else
    {
        int first, last;
        GetBandRange(first, last);
        for (int i = first; i <= last; ++i)
        {
            NEqualizerBandPoint& band = bands[i];
            if (!(double(gainScale) - 1e-10 > 0.0) || !band.Enabled || band.Mute)
                continue;
            if (band.dynamics.InputMeasurement)
                inputMeasurement = true;
            for (WatchedBand& w : watched)
                if (w.bandIndex == i)
                    w.filterIndex = count;
            // The compound assignment calls ProcessBand for each band that gets here; a
            // short-circuit || would stop designing after the first dynamic one.
            anyDynamics |= ProcessBand(band, count);
            // Left and right can differ when a band is off on one side, or when its channels are
            // not fully linked and it has depth.
            if (channelCount >= 2 &&
                (!band.L || !band.R ||
                 ((band.dynamics.LinkGridEnabled || std::fabs(band.dynamics.LinkChannels - 1.0) >= 1e-10) &&
                  std::fabs(band.dynamics.Depth) >= 0.0001)))
                difference = true;
        }
    }
    filtersWanted.store(count, std::memory_order_relaxed);
    // With 12 filters wanted and 8 in the list, the first 8 run and growth is requested.
    filtersInUse = std::min(count, int(filters.size()));
    // A rebuild in the block builds what the list and the banks hold; the main thread makes
    // the rest.
    bool grow = count > filtersInUse;
    for (int i = 0; i < filtersInUse && !grow; ++i)
        grow = filters[size_t(i)]->Short();
    if (grow)
        growthRequested.store(true, std::memory_order_release);
    displayChanged = true;
    channelDifference = difference;
}

void NDynamicEqProcessor::InitializeState(State& st)
{
    const size_t capacity = filters.size();
    st.banks.reserve(capacity);
    bool fits = true;
    if (!sizeInPlace)
        while (st.dynamics.size() < size_t(filtersInUse))
            st.dynamics.push_back(std::make_unique<NDynamicsProcessorState>());
    else if (st.dynamics.size() < size_t(filtersInUse))
        fits = false;
    // In place there can be fewer states than filters; the loop handles just those that exist.
    const int ready = std::min(filtersInUse, int(st.dynamics.size()));
    for (int i = 0; i < ready; ++i)
    {
        NDynamicsProcessorState& d = *st.dynamics[size_t(i)];
        const int delay = filters[size_t(i)]->dynamic ? filters[size_t(i)]->detectorDelay : 0;
        if (sizeInPlace)
        {
            // The call stands left of && so that it runs even when an earlier filter did not fit.
            fits = detectors[size_t(i)]->InitializeStateInPlace(d.follower) && fits;
            if (delay >= 1 && !d.delay.Fits(delay))
                fits = false;
            else if (delay >= 1)
                d.delay.SetCountZeroIfChanged(delay);
        }
        else
        {
            detectors[size_t(i)]->InitializeState(d.follower);
            if (delay >= 1)
                d.delay.SetCountZeroIfChanged(delay);
        }
        // Prepared only for a new rate or on first use, so a redesign at the same rate keeps the
        // transient history.
        if (filters[size_t(i)]->transientOn &&
            (d.transient.frameRate != sampleRate || d.transient.first.GetWindowSize() < 2))
            d.transient.Prepare(sampleRate);
    }
    if (!fits)
        growthRequested.store(true, std::memory_order_release);
}

void NDynamicEqProcessor::ResetState(State& st)
{
    for (auto& b : st.banks)
        b = NFilterBank::State();
    for (auto& s : st.highPass)
        s = NFilterState();
    for (auto& s : st.lowPass)
        s = NFilterState();
    // Runs before the loop so that states for newly designed filters exist when they are reset.
    InitializeState(st);
    for (int i = 0; i < std::min(filtersInUse, int(st.dynamics.size())); ++i)
    {
        NDynamicsProcessorState& d = *st.dynamics[size_t(i)];
        detectors[size_t(i)]->ResetState(d.follower);
        d.detectorBank = NFilterBank::State();
        d.detectorHighPass = d.detectorLowPass = NFilterState();
        if (filters[size_t(i)]->transientOn)
            d.transient.Prepare(sampleRate);
        if (d.delay.count > 0)
        {
            const int delay = filters[size_t(i)]->detectorDelay;
            // Passing through 0 makes the count change, so the line is zeroed even when its length
            // stays the same. If the delay does not fit in place, the count stays 0.
            d.delay.SetCountZeroIfChanged(0);
            if (!sizeInPlace || d.delay.Fits(delay))
                d.delay.SetCountZeroIfChanged(delay);
        }
    }
}

float const* NDynamicEqProcessor::PreProcessChannelForMeasurement(Filter& filter, NDynamicsProcessorState& st,
                                                                  float const* samples, int n, float* scratch)
{
    // With neither filter on, the input pointer itself is returned, so callers have to read from
    // the result and not from scratch. With both on, the second filter works in place on scratch,
    // which needs n floats; samples is never written.
    float const* src = samples;
    if (filter.detectorHighPassOn)
    {
        NFilterProcessSamplesFloat(filter.detectorHighPass, st.detectorHighPass, src, scratch, n);
        src = scratch;
    }
    if (filter.detectorLowPassOn)
    {
        NFilterProcessSamplesFloat(filter.detectorLowPass, st.detectorLowPass, src, scratch, n);
        src = scratch;
    }
    return src;
}

void NDynamicEqProcessor::UpdateWatchedMeters()
{
    // The two levels are loaded separately with relaxed order, so a meter may briefly show values
    // from different moments.
    for (WatchedBand& w : watched)
        if (w.meter != nullptr && w.filterIndex >= 0)
            w.meter->Show(double(w.peakLevel.load(std::memory_order_relaxed)),
                          double(w.gainChange.load(std::memory_order_relaxed)));
}
