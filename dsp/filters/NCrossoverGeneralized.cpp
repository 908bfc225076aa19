/*
 * Splits a signal into bands by running it through cascades of filter sections. Initialize designs
 * a high-pass, a low-pass and an all-pass group for each split between neighbouring bands.
 * ForEachChainCascade then lists the groups one band needs and the place of their memory, and the
 * mono, stereo and all-band routines turn that list into kernel calls. ProcessOptimized builds its
 * own, shorter chains by carrying a shared signal from band to band. The filter memory lives in a
 * State per channel, which adapts to the band count when processing starts.
 */
#include "dsp/filters/NCrossoverGeneralized.h"

#include <algorithm>
#include <cstring>

#include "base/core/NException.h"
#include "dsp/filters/NFilterKernels.h"
#include "dsp/kernels/NArray.h"

// Q_k = 1 / (2 sin((2k - 1)π / (4S))), k = 1..S.
const NHigherOrderFilterDefinitions NHigherOrderFilterDefinitions::Table[10] = {
    {1, {0.7071067811865476}},
    {2, {1.3065629648763766, 0.541196100146197}},
    {3, {1.9318516525781368, 0.7071067811865476, 0.5176380902050415}},
    {4, {2.5629154477415064, 0.8999762231364158, 0.6013448869350453, 0.5097955791041592}},
    {5, {3.196226610749831, 1.1013446322926335, 0.7071067811865476, 0.5611631188171804, 0.5062325628940014}},
    {6,
     {3.830648787770195, 1.3065629648763766, 0.8213398158522908, 0.6302362070051323, 0.541196100146197,
      0.5043144802900764}},
    {7,
     {4.465702135190253, 1.513871321542845, 0.9397929599938074, 0.7071067811865476, 0.590511054787033,
      0.5297264862561453, 0.503163788290089}},
    {8,
     {5.101148618689164, 1.7224470982383342, 1.0606776859903475, 0.7881546234512502, 0.6468217833599901,
      0.5669440348163578, 0.5224986149396889, 0.5024192861881558}},
    {9,
     {5.736856622834928, 1.9318516525781368, 1.1831007915762493, 0.8717233978105491, 0.7071067811865476,
      0.6103872943807281, 0.5516889594812459, 0.5176380902050416, 0.5019099187716737}},
    {10,
     {6.372747421591187, 2.141828784865593, 1.3065629648763766, 0.9569404277154715, 0.7698845216111831,
      0.6575434999453925, 0.5864138483070045, 0.541196100146197, 0.5142075968326043, 0.5015460992414128}},
};

// ---- State ----

NCrossoverGeneralized::State::State(State const& other)
{
    *this = other;
}

// entries points into the object's own storage, either inPlace or the vector, so it is set anew
// here. Copying the pointer would leave this state working on the other one's memory.
NCrossoverGeneralized::State& NCrossoverGeneralized::State::operator=(State const& other)
{
    if (this == &other)
        return *this;
    bandCount = other.bandCount;
    entryCount = other.entryCount;
    if (entryCount <= kInPlace)
    {
        outOfPlace.clear();
        outOfPlace.shrink_to_fit();
        entries = inPlace;
    }
    else
    {
        outOfPlace.resize(size_t(entryCount));
        entries = outOfPlace.data();
    }
    std::memcpy(static_cast<void*>(entries), other.entries, sizeof(NMultiFilter<5>::State) * size_t(entryCount));
    return *this;
}

void NCrossoverGeneralized::State::SetBandCount(int bands)
{
    // An unchanged count keeps the filter memory, which lets the processing routines call this for
    // every block without breaking the signal.
    if (bands == bandCount)
        return;
    bandCount = bands;
    // Four rows per band with one column per band: band b, row r, column c sits at (4 * b + r) *
    // bands + c. Three bands take 36 entries, and the last, band 2, row 3, column 2, is 35.
    entryCount = bands > 0 ? 4 * bands * bands : 0;
    if (entryCount <= kInPlace)
    {
        outOfPlace.clear();
        outOfPlace.shrink_to_fit();
        entries = inPlace;
    }
    else
    {
        outOfPlace.resize(size_t(entryCount));
        entries = outOfPlace.data();
    }
    // A new count moves nearly every group to another index, so the old contents mean nothing and
    // are cleared.
    Reset();
}

void NCrossoverGeneralized::State::Reset()
{
    std::memset(static_cast<void*>(entries), 0, sizeof(NMultiFilter<5>::State) * size_t(entryCount));
}

// ---- design ----

void NCrossoverGeneralized::Reserve(int bands)
{
    // The clamp keeps a band count of 0 or less from wrapping round to a huge size_t.
    size_t const splits = size_t(std::max(bands - 1, 0));
    if (highPass.size() < splits)
        highPass.resize(splits);
    if (lowPass.size() < splits)
        lowPass.resize(splits);
    if (allPass.size() < size_t(std::max(bands, 0)))
        allPass.resize(size_t(std::max(bands, 0)));
}

void NCrossoverGeneralized::Initialize(int bands, double const* frequencies, double sampleRate,
                                       NCrossoverGeneralizedType::Enum newType)
{
    // Tested before any member changes, so a throw leaves the previous design intact. The test
    // also bounds the table row chosen further down.
    if (int(newType) < 0 || int(newType) >= NCrossoverGeneralizedType::KeywordCount)
        throw NException(NStringT<60>(""), NStringT<60>("Invalid filter type."), 2);
    bandCount = bands;
    type = newType;
    // The lists only grow: entries beyond the band count wait unused, so an owner that
    // reserved them (Reserve) may redesign on the audio thread without allocating.
    Reserve(bands);
    if (bands < 2)
        return;
    const size_t splits = size_t(bands - 1);
    for (size_t i = 0; i < splits; ++i)
    {
        // Split i lies between bands i and i + 1, so the caller supplies bands - 1 frequencies.
        const double f = frequencies[i];
        NMultiFilter<5>& hp = highPass[i];
        NMultiFilter<5>& lp = lowPass[i];
        NMultiFilter<5>& ap = allPass[i];
        switch (newType)
        {
        case NCrossoverGeneralizedType::k6dBOctA:
        case NCrossoverGeneralizedType::k6dBOctB:
        {
            const bool bilinear = newType == NCrossoverGeneralizedType::k6dBOctA;
            hp.filters[0].Initialize(bilinear ? NFilterType::HighPassBilinear : NFilterType::HighPassZero, 0.0, f,
                                     sampleRate, 0.5);
            lp.filters[0].Initialize(bilinear ? NFilterType::LowPassBilinear : NFilterType::LowPassZero, 0.0, f,
                                     sampleRate, 0.5);
            hp.count = 1;
            lp.count = 1;
            // First-order bands use no phase correction; the zero also switches off sections left
            // from an earlier design of another type.
            ap.count = 0;
            break;
        }
        case NCrossoverGeneralizedType::k12dBOct:
            // At a Q of 0.5 both filters are 6 dB down at f and in opposite phase. Their
            // difference is a first-order all-pass, which is why AllPass1 stands in for this split
            // in the bands above.
            hp.filters[0].Initialize(NFilterType::HighPass, 0.0, f, sampleRate, 0.5);
            lp.filters[0].Initialize(NFilterType::LowPass, 0.0, f, sampleRate, 0.5);
            ap.filters[0].Initialize(NFilterType::AllPass1, 0.0, f, sampleRate, 0.5);
            hp.count = lp.count = ap.count = 1;
            break;
        default:
        {
            // Type 3 takes the first row, one stage, and type 5 the third, with three. The Q
            // values are those of a Butterworth filter of order 2S. Processing runs the high-pass
            // and low-pass groups twice, so each slope is 24 dB per octave for every stage. The
            // sum of the two squared responses is an all-pass with the same Q values, hence the
            // shared def.q[s].
            const NHigherOrderFilterDefinitions& def = NHigherOrderFilterDefinitions::Table[int(newType) - 3];
            const int S = def.stageCount;
            for (int s = 0; s < S; ++s)
            {
                hp.filters[s].Initialize(NFilterType::HighPass, 0.0, f, sampleRate, def.q[s]);
                lp.filters[s].Initialize(NFilterType::LowPass, 0.0, f, sampleRate, def.q[s]);
                ap.filters[s].Initialize(NFilterType::AllPass, 0.0, f, sampleRate, def.q[s]);
            }
            hp.count = lp.count = ap.count = S;
            break;
        }
        }
    }
}

// ---- processing ----

namespace
{

// Sections per cascade call; a longer chain runs as several calls in place.
constexpr int kChunkSections = 64;

// Gathers the sections of one chain and runs them in batches. Set in, out and n first, call Add in
// signal order, then Finish once. The pointers are kept until the next Flush, so the filters and
// states must not move in between.
struct ChainBuilder
{
    NFilter* filters[kChunkSections];
    NFilterState* states[kChunkSections];
    int count = 0;
    bool started = false;
    float const* in;
    float* out;
    int n;

    void Flush()
    {
        if (count == 0)
            return;
        // The first batch reads the input and later ones continue from out. A chain of 150
        // sections runs as 64, 64 and 22.
        NFilterMultiProcessSamples_Pointers(filters, states, count, started ? out : in, out, n, 1);
        started = true;
        count = 0;
    }

    void Add(NMultiFilter<5>& multi, NMultiFilter<5>::State& state)
    {
        for (int s = 0; s < multi.count; ++s)
        {
            // Flushes when a further section arrives, not when the batch fills, so exactly 64
            // sections still take one call.
            if (count == kChunkSections)
                Flush();
            filters[count] = &multi.filters[s];
            states[count] = &state.states[s];
            ++count;
        }
    }

    void Finish()
    {
        Flush();
        // With no sections nothing has reached out yet, so the input is copied. memmove allows the
        // two buffers to overlap.
        if (!started && in != out)
            std::memmove(out, in, size_t(n) * sizeof(float));
    }
};

} // namespace

// Calls add(group, row, column) for each group of band b in signal order and returns whether the
// caller must negate the result. Row 0 holds high-pass memory, row 1 all-pass, rows 2 and 3 the
// first and second low-pass run. With four bands and a doubled slope, band 2 gets all-pass 0,
// high-pass 1 twice and low-pass 2 twice. Callers handle fewer than two bands themselves.
template <typename Add>
bool NCrossoverGeneralized::ForEachChainCascade(int b, bool withAllPass, Add&& add)
{
    const int B = bandCount;
    if (type == NCrossoverGeneralizedType::k6dBOctA || type == NCrossoverGeneralizedType::k6dBOctB)
    {
        // First-order bands are peeled off from the bottom: a band passes every high-pass below it
        // and just the next low-pass above it.
        for (int i = 0; i < b; ++i)
            add(highPass[size_t(i)], 0, i);
        if (b < B - 1)
            add(lowPass[size_t(b)], 2, b);
        return false;
    }
    const bool twice = type != NCrossoverGeneralizedType::k12dBOct;
    // Bands 0 to b - 1 are separated by splits 0 to b - 2, and their sum carries the all-pass
    // phase of those splits. This band does not pass these splits, so it gets the same phase here.
    // Bands 0 and 1 need none.
    if (withAllPass)
        for (int i = 0; i <= b - 2; ++i)
            add(allPass[size_t(i)], 1, i);
    if (b >= 1)
    {
        add(highPass[size_t(b - 1)], 0, 0);
        // The second run needs memory of its own, since its input is the output of the first.
        // Column 1 exists because there are at least two bands.
        if (twice)
            add(highPass[size_t(b - 1)], 0, 1);
    }
    // Every low-pass from split b upwards applies, not just the next one, as the lower bands are
    // cut out of what the higher splits leave. The top band has none.
    for (int j = b; j <= B - 2; ++j)
    {
        add(lowPass[size_t(j)], 2, j);
        if (twice)
            add(lowPass[size_t(j)], 3, j);
    }
    // Odd bands of the second-order split come out inverted so that the bands sum flat.
    return !twice && (b & 1) != 0;
}

void NCrossoverGeneralized::ProcessChain(State& state, int b, float const* in, float* out, int n, bool withAllPass)
{
    if (n < 1)
        return;
    state.SetBandCount(bandCount);
    ChainBuilder chain;
    chain.in = in;
    chain.out = out;
    chain.n = n;
    const int B = bandCount;
    if (B < 2)
    {
        chain.Finish();
        return;
    }
    NMultiFilter<5>::State* e = state.GetEntries();
    const bool invert = ForEachChainCascade(b, withAllPass, [&](NMultiFilter<5>& multi, int row, int column) {
        chain.Add(multi, e[(4 * b + row) * B + column]);
    });
    chain.Finish();
    if (invert)
        NArray_NegI_Float(out, n);
}

// Gives the same result as ProcessChain with the all-passes for each channel, but takes both
// through the kernel together. The filters are shared and the memories separate; one started flag
// is enough because the channels advance in step.
void NCrossoverGeneralized::ProcessStereo(State& stateA, State& stateB, int b, float const* inA, float const* inB,
                                          float* outA, float* outB, int n)
{
    if (n < 1)
        return;
    const int B = bandCount;
    stateA.SetBandCount(B);
    stateB.SetBandCount(B);
    if (B < 2)
    {
        ProcessChain(stateA, b, inA, outA, n, true);
        ProcessChain(stateB, b, inB, outB, n, true);
        return;
    }
    NMultiFilter<5>::State* ea = stateA.GetEntries();
    NMultiFilter<5>::State* eb = stateB.GetEntries();
    NFilter* filters[kChunkSections];
    NFilterState* statesA[kChunkSections];
    NFilterState* statesB[kChunkSections];
    int count = 0;
    bool started = false;
    auto flush = [&]() {
        if (count == 0)
            return;
        NFilterMultiProcessSamplesStereo_Pointers(filters, statesA, statesB, count, started ? outA : inA,
                                                  started ? outB : inB, outA, outB, n, 1);
        started = true;
        count = 0;
    };
    const bool invert = ForEachChainCascade(b, true, [&](NMultiFilter<5>& multi, int row, int column) {
        NMultiFilter<5>::State& sa = ea[(4 * b + row) * B + column];
        NMultiFilter<5>::State& sb = eb[(4 * b + row) * B + column];
        for (int s = 0; s < multi.count; ++s)
        {
            if (count == kChunkSections)
                flush();
            filters[count] = &multi.filters[s];
            statesA[count] = &sa.states[s];
            statesB[count] = &sb.states[s];
            ++count;
        }
    });
    flush();
    if (!started)
    {
        // Each channel is checked separately, as one may run in place while the other does not.
        if (inA != outA)
            std::memmove(outA, inA, size_t(n) * sizeof(float));
        if (inB != outB)
            std::memmove(outB, inB, size_t(n) * sizeof(float));
    }
    if (invert)
    {
        NArray_NegI_Float(outA, n);
        NArray_NegI_Float(outB, n);
    }
}

// Lists the chains of all bands and both channels first, then runs them in one kernel call. The
// inputs are read again for every band, so an output that overlaps them would spoil the bands
// still to come.
void NCrossoverGeneralized::ProcessBandsStereo(State& stateA, State& stateB, float const* inA, float const* inB,
                                               float* const* outA, float* const* outB, int n)
{
    if (n < 1)
        return;
    const int B = bandCount;
    stateA.SetBandCount(B);
    stateB.SetBandCount(B);
    constexpr int kMostBands = 6;
    // The arrays below have room for six bands. Other counts go band by band, which for a single
    // band is a plain copy.
    if (B < 2 || B > kMostBands)
    {
        for (int b = 0; b < B; ++b)
            ProcessStereo(stateA, stateB, b, inA, inB, outA[b], outB[b], n);
        return;
    }
    NMultiFilter<5>::State* ea = stateA.GetEntries();
    NMultiFilter<5>::State* eb = stateB.GetEntries();
    NFilter* filters[kMostBands][kChunkSections];
    NFilterState* statesA[kMostBands][kChunkSections];
    NFilterState* statesB[kMostBands][kChunkSections];
    NFilterChain chains[2 * kMostBands];
    bool invert[kMostBands] = {};
    for (int b = 0; b < B; ++b)
    {
        int count = 0;
        bool fits = true;
        invert[b] = ForEachChainCascade(b, true, [&](NMultiFilter<5>& multi, int row, int column) {
            NMultiFilter<5>::State& sa = ea[(4 * b + row) * B + column];
            NMultiFilter<5>::State& sb = eb[(4 * b + row) * B + column];
            for (int k = 0; k < multi.count; ++k)
            {
                // This return leaves the lambda, not the walk over the groups; later groups find
                // count still at the limit and return too. Band 0 is the longest chain with 2 * (B
                // - 1) * S sections at the doubled slopes: six bands of six stages need 60 and
                // fit, seven stages need 70 and do not.
                if (count == kChunkSections)
                {
                    fits = false;
                    return;
                }
                filters[b][count] = &multi.filters[k];
                statesA[b][count] = &sa.states[k];
                statesB[b][count] = &sb.states[k];
                ++count;
            }
        });
        // No kernel has run yet, so no filter memory has advanced and starting over band by band
        // is correct.
        if (!fits)
        {
            // Longer than one call takes: every band on its own.
            for (int band = 0; band < B; ++band)
                ProcessStereo(stateA, stateB, band, inA, inB, outA[band], outB[band], n);
            return;
        }
        chains[2 * b] = NFilterChain{filters[b], statesA[b], count, inA, outA[b]};
        chains[2 * b + 1] = NFilterChain{filters[b], statesB[b], count, inB, outB[b]};
    }
    NFilterMultiProcessSamplesChains(chains, 2 * B, n, 1);
    for (int b = 0; b < B; ++b)
    {
        if (invert[b])
        {
            NArray_NegI_Float(outA[b], n);
            NArray_NegI_Float(outB[b], n);
        }
    }
}

template <>
void NCrossoverGeneralized::Process<float>(State& state, int band, float const* in, float* out, int n)
{
    ProcessChain(state, band, in, out, n, true);
}

// Leaves out the all-passes, so bands from 2 upwards lose the phase match with those below. Bands
// 0 and 1 and the first-order types come out the same as from Process.
template <>
void NCrossoverGeneralized::ProcessNoAP<float>(State& state, int band, float const* in, float* out, int n)
{
    ProcessChain(state, band, in, out, n, false);
}

// Runs the input through the all-pass of every split, which gives a bypassed signal the phase that
// the summed bands have. The first-order types have no all-pass sections, so there the input is
// copied.
template <>
void NCrossoverGeneralized::ProcessBypassed<float>(State& state, int, float const* in, float* out, int n)
{
    if (n < 1)
        return;
    if (type == NCrossoverGeneralizedType::k6dBOctA || type == NCrossoverGeneralizedType::k6dBOctB || bandCount < 2)
    {
        if (in != out)
            std::memmove(out, in, size_t(n) * sizeof(float));
        return;
    }
    state.SetBandCount(bandCount);
    NMultiFilter<5>::State* e = state.GetEntries();
    ChainBuilder chain;
    chain.in = in;
    chain.out = out;
    chain.n = n;
    // Row 1 of band 0 is free for this, because band 0 has no all-pass of its own in the list of
    // groups.
    for (int i = 0; i + 1 < bandCount; ++i)
        chain.Add(allPass[size_t(i)], e[bandCount + i]);
    chain.Finish();
}

template <>
void NCrossoverGeneralized::ProcessOptimized<float>(StateOptimized<float>& state, int b, float const* in, float* out,
                                                   int n)
{
    if (n < 1)
        return;
    const int B = bandCount;
    state.SetBandCount(B);
    NMultiFilter<5>::State* e = state.GetEntries();
    auto group = [&](int index) -> NMultiFilter<5>::State& { return e[index]; };
    auto grow = [&]() {
        // Allocates just when a block is longer than any before it; reserving the buffer
        // beforehand avoids that.
        if (state.buffer.size() < size_t(n))
            state.buffer.resize(size_t(n));
        return state.buffer.data();
    };
    auto single = [&](NMultiFilter<5>& multi, NMultiFilter<5>::State& memory, float const* src, float* dst) {
        if (multi.count > 0)
            NFilterMultiProcessSamples(multi.filters, memory.states, multi.count, src, dst, n, 1);
        else if (src != dst)
            std::memmove(dst, src, size_t(n) * sizeof(float));
    };

    if (type == NCrossoverGeneralizedType::k6dBOctA || type == NCrossoverGeneralizedType::k6dBOctB)
    {
        if (b == 0)
        {
            if (B > 1)
                single(lowPass[0], group(2 * B), in, out);
            else if (in != out)
                std::memmove(out, in, size_t(n) * sizeof(float));
            return;
        }
        // The running signal: the input high-passed at every split below this band.
        float* running = grow();
        // One high-pass per band is enough, since running already went through the lower ones.
        // Band 3 adds split 2 to what bands 1 and 2 left there.
        single(highPass[size_t(b - 1)], group(4 * (b - 1) * B), b == 1 ? in : running, running);
        if (b < B - 1)
            single(lowPass[size_t(b)], group((4 * b + 2) * B), running, out);
        else
            std::memcpy(out, running, size_t(n) * sizeof(float));
        return;
    }

    // The running signal: the input through the all-passes of splits 0 to b - 2, shared by
    // every band above and so computed once per block.
    float const* source = in;
    if (b >= 2)
    {
        float* running = grow();
        // Adds a single all-pass to the shared signal: band 4 finds splits 0 and 1 already applied
        // by bands 2 and 3 and adds split 2.
        single(allPass[size_t(b - 2)], group((4 * b + 1) * B + b - 2), b == 2 ? in : running, running);
        source = running;
    }
    const bool twice = type != NCrossoverGeneralizedType::k12dBOct;
    ChainBuilder chain;
    // The chain reads the shared signal but writes to out, so the buffer stays intact for band b +
    // 1.
    chain.in = source;
    chain.out = out;
    chain.n = n;
    if (b >= 1)
    {
        chain.Add(highPass[size_t(b - 1)], group(4 * b * B));
        if (twice)
            chain.Add(highPass[size_t(b - 1)], group(4 * b * B + 1));
    }
    for (int m = b; m <= B - 2; ++m)
    {
        chain.Add(lowPass[size_t(m)], group((4 * b + 2) * B + m));
        if (twice)
            chain.Add(lowPass[size_t(m)], group((4 * b + 3) * B + m));
    }
    chain.Finish();
    // Same sign rule as the return value of ForEachChainCascade; the two have to agree or the
    // forms differ in polarity.
    if (!twice && (b & 1) != 0)
        NArray_NegI_Float(out, n);
}
