/*
 * Condenses a stream of spectrum frames into one value per bin, either a mean or a peak hold.
 * Initialize sizes a processor's lists, the frame feed then passes frames to Process, and
 * GetResults reads the condensed spectrum through Get. Get changes nothing in the processor, so
 * reading it twice between frames gives the same values. Calling Initialize again with unchanged
 * sizes keeps what has been gathered; Reset is what discards it.
 */
#include "dsp/spectral/analyzer/NSpectralAnalyzerBlockProcessors.h"

#include <algorithm>
#include <cmath>

using Analyzer = NSpectralAnalyzerT<float, 1024>;
using FloatList = Analyzer::FloatList;

namespace
{
// Sizes below 2, negative ones included, give 0 bins, for which Resize leaves an empty list.
int BinsOf(int fftSize) noexcept
{
    return fftSize >= 2 ? fftSize / 2 : 0;
}

// Sized to exactly n values, filled with v. Main thread.
void Resize(FloatList& list, int n, float v)
{
    // Emptied first so that the entries which were already there also end up as v.
    list.Clear();
    if (n >= 1)
        list.AddMultiple(n, v);
}

void Fill(FloatList& list, float v) noexcept
{
    std::fill(list.begin(), list.end(), v);
}

// out[0 .. n) = src[i] * k, the rest of out = empty.
void WriteScaled(FloatList& out, FloatList const& src, float k, float empty) noexcept
{
    const int n = std::min(out.GetCount(), src.GetCount());
    for (int i = 0; i < n; ++i)
        out[i] = src[i] * k;
    for (int i = n; i < out.GetCount(); ++i)
        out[i] = empty;
}

void WriteCopy(FloatList& out, FloatList const& src, float empty) noexcept
{
    const int n = std::min(out.GetCount(), src.GetCount());
    std::copy(src.begin(), src.begin() + n, out.begin());
    for (int i = n; i < out.GetCount(); ++i)
        out[i] = empty;
}
} // namespace

std::unique_ptr<Analyzer::BlockProcessor> Analyzer::CreateBlockProcessor(NSpectralAnalyzerBlockProcessorType::Enum type)
{
    switch (type)
    {
    case NSpectralAnalyzerBlockProcessorType::kAverage: return std::make_unique<BlockProcessorAverage>();
    case NSpectralAnalyzerBlockProcessorType::kAverageInfinite:
        return std::make_unique<BlockProcessorAverageInfinite>();
    case NSpectralAnalyzerBlockProcessorType::kMaximum: return std::make_unique<BlockProcessorMaximum>();
    case NSpectralAnalyzerBlockProcessorType::kMaximumInfinite:
        return std::make_unique<BlockProcessorMaximumInfinite>();
    }
    // A value outside the enumeration gives null; the frame feed and GetResults both test for it.
    return nullptr;
}

// ---- moving average ----

void Analyzer::BlockProcessorAverage::Initialize(int blocks, int fftSize, double)
{
    const int bins = BinsOf(fftSize);
    // The ring needs at least one slot, or the position could never advance.
    blocks = std::max(blocks, 1);
    if (bins == sum.GetCount() && blocks == history.GetCount())
        return;
    Resize(sum, bins, 0.0f);
    filled = 0;
    ring = 0;
    history.Clear();
    history.SetCount(blocks, 0);
    for (FloatList* h : history)
        Resize(*h, bins, 0.0f);
}

void Analyzer::BlockProcessorAverage::Reset(char)
{
    // Sum, slots and counters go back together: Process subtracts what a slot holds, so a slot
    // with old values would take out of the cleared sum something it no longer contains.
    filled = 0;
    ring = 0;
    Fill(sum, 0.0f);
    for (FloatList* h : history)
        Fill(*h, 0.0f);
}

void Analyzer::BlockProcessorAverage::Process(FloatList& frame)
{
    const int blocks = history.GetCount();
    if (blocks < 1)
        return;
    FloatList& slot = *history[ring];
    const int n = std::min(frame.GetCount(), sum.GetCount());
    float* s = sum.data;
    float* h = slot.data;
    float const* f = frame.data;
    for (int i = 0; i < n; ++i)
    {
        // A non-finite bin would stay in the running sum for ever.
        const float v = std::isfinite(f[i]) ? f[i] : kSpectralAnalyzerEmptyAverage;
        // The slot's oldest frame leaves the sum as the new one enters, so the cost does not grow
        // with the number of blocks. With slots -2, -4, -6 the sum is -12; a new -3 over the -2
        // gives -13, and Get returns -13/3. While the ring first fills, the slots hold 0 and
        // nothing is taken out.
        s[i] = (s[i] - h[i]) + v;
        h[i] = v;
    }
    ring = (ring + 1) % blocks;
    // Counts up to the ring's length, so after 2 frames in a ring of 8 the mean divides by 2.
    filled = std::min(filled + 1, blocks);
}

void Analyzer::BlockProcessorAverage::Get(FloatList& out)
{
    if (filled >= 1)
        WriteScaled(out, sum, 1.0f / float(filled), kSpectralAnalyzerEmptyAverage);
    else
        Fill(out, kSpectralAnalyzerEmptyAverage);
}

// ---- average since reset ----

void Analyzer::BlockProcessorAverageInfinite::Initialize(int, int fftSize, double)
{
    const int bins = BinsOf(fftSize);
    if (bins == sum.GetCount())
        return;
    Resize(sum, bins, 0.0f);
    frames = 0;
}

void Analyzer::BlockProcessorAverageInfinite::Reset(char)
{
    Fill(sum, 0.0f);
    frames = 0;
}

void Analyzer::BlockProcessorAverageInfinite::Process(FloatList& frame)
{
    const int n = std::min(frame.GetCount(), sum.GetCount());
    if (n < 1)
        return;
    float const* f = frame.data;
    // The loudest bin of the whole frame decides, also beyond the bins kept.
    float loudest = -INFINITY;
    // NaN fails the comparison and is passed over; a frame of nothing but NaN stays at -INFINITY
    // and is dropped by the gate.
    for (int i = 0; i < frame.GetCount(); ++i)
        if (f[i] > loudest)
            loudest = f[i];
    // A dropped frame is not counted either, so quiet passages do not pull the mean down: a
    // loudest bin of -9.0 passes, -9.5 does not.
    if (!(loudest >= kSpectralAnalyzerAverageGate))
        return;
    float* s = sum.data;
    for (int i = 0; i < n; ++i)
        s[i] += std::isfinite(f[i]) ? f[i] : kSpectralAnalyzerEmptyAverage;
    ++frames;
}

void Analyzer::BlockProcessorAverageInfinite::Get(FloatList& out)
{
    if (frames >= 1)
        WriteScaled(out, sum, 1.0f / float(frames), kSpectralAnalyzerEmptyAverage);
    else
        Fill(out, kSpectralAnalyzerEmptyAverage);
}

// ---- falling peak hold ----

void Analyzer::BlockProcessorMaximum::Initialize(int, int fftSize, double frameRate)
{
    const int bins = BinsOf(fftSize);
    // Held peaks survive a change of frame rate alone, while the step is computed anew on every
    // call. 50 frames per second give -0.02 per frame.
    if (bins != held.GetCount())
        Resize(held, bins, kSpectralAnalyzerEmptyPeak);
    // Without a usable frame rate the hold does not fall rather than fall by infinity.
    fallStep = (frameRate > 0.0 && std::isfinite(frameRate)) ? float(-1.0 / frameRate) : 0.0f;
}

void Analyzer::BlockProcessorMaximum::Reset(char)
{
    Fill(held, kSpectralAnalyzerEmptyPeak);
}

void Analyzer::BlockProcessorMaximum::Process(FloatList& frame)
{
    const int n = std::min(frame.GetCount(), held.GetCount());
    float* h = held.data;
    float const* f = frame.data;
    // Falling comes before the comparison, so a new peak is stored at its full level. With a step
    // of -0.02, a held -2.0 drops to -2.02; a bin at -2.5 leaves it there, one at -1.0 replaces
    // it. Bins beyond a short frame fall too.
    for (int i = 0; i < held.GetCount(); ++i)
        h[i] += fallStep;
    // The argument order matters: std::max returns its first argument when the comparison fails,
    // so a NaN bin leaves the held value alone.
    for (int i = 0; i < n; ++i)
        h[i] = std::max(h[i], f[i]);
}

void Analyzer::BlockProcessorMaximum::Get(FloatList& out)
{
    WriteCopy(out, held, kSpectralAnalyzerEmptyPeak);
}

// ---- peak hold since reset ----

void Analyzer::BlockProcessorMaximumInfinite::Initialize(int, int fftSize, double)
{
    const int bins = BinsOf(fftSize);
    if (bins != held.GetCount())
        Resize(held, bins, kSpectralAnalyzerEmptyPeak);
}

void Analyzer::BlockProcessorMaximumInfinite::Reset(char)
{
    Fill(held, kSpectralAnalyzerEmptyPeak);
}

void Analyzer::BlockProcessorMaximumInfinite::Process(FloatList& frame)
{
    const int n = std::min(frame.GetCount(), held.GetCount());
    float* h = held.data;
    float const* f = frame.data;
    for (int i = 0; i < n; ++i)
        h[i] = std::max(h[i], f[i]);
}

void Analyzer::BlockProcessorMaximumInfinite::Get(FloatList& out)
{
    // Copied without scaling. Before the first frame this reads -400, which GetResults turns into
    // 0 when it exponentiates logarithmic values.
    WriteCopy(out, held, kSpectralAnalyzerEmptyPeak);
}
