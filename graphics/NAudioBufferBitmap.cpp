/*
 * Draws audio into bitmaps, as a waveform or as a spectrogram. The waveform function runs on the
 * calling thread and, depending on how many samples share a pixel, draws a flat line, a polyline
 * or one minimum-to-maximum span per column. The spectrogram generator splits the columns among
 * pooled tasks, each with its own transform, window and scratch memory, and waits for them before
 * it marks the bitmap changed. Tasks share the buffer, the settings and the bitmap without locks,
 * because each writes a separate range of columns.
 */
#include "graphics/NAudioBufferBitmap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include "base/core/NException.h"
#include "base/core/NSystemInformation.h"
#include "dsp/kernels/NArray.h"
#include "dsp/spectral/NFFT.h"
#include "dsp/spectral/NLogScaleConvertor.h"
#include "dsp/spectral/NSignalWindow.h"
#include "graphics/NBitmap.h"
#include "graphics/NCompoundProcessor.h"
#include "system/module/NGlobals.h"
#include "system/threads/NThreadPool.h"

namespace
{
// Number of points on the logarithmic frequency axis, and so the length of the part of the frame
// that follows the signal.
constexpr int kLogPoints = 1024;

[[noreturn]] void ThrowNotInitialized()
{
    throw NException(NStringT<60>(), NStringT<60>("Bitmap is not initialized."), 0);
}

using Transform = double (*)(double);

Transform TransformOf(NAudioBuffer::BitmapTransformation::Enum t) noexcept
{
    // An unlisted value falls back to the identity, whose address the caller also compares to
    // learn whether levels are transformed at all.
    switch (t)
    {
    case NAudioBuffer::BitmapTransformation::Abs: return AudioSampleTransformAbs;
    case NAudioBuffer::BitmapTransformation::Sqr: return AudioSampleTransformSqr;
    case NAudioBuffer::BitmapTransformation::dBLR1: return AudioSampleTransformdBLR1;
    case NAudioBuffer::BitmapTransformation::dBLR0: return AudioSampleTransformdBLR0;
    default: return AudioSampleTransformNone;
    }
}

// trunc(x) as an int; NaN and values far outside any bitmap (an empty value range) land
// where clipping drops them instead of overflowing.
int TruncToPixel(double x) noexcept
{
    if (!(x == x))
        return 0;
    constexpr double kFar = 1e9;
    return int(std::trunc(std::clamp(x, -kFar, kFar)));
}

// The value axis of a waveform: position of a transformed level.
struct ValueAxis
{
    double max;
    double scale;
    Transform transform;

    // The maximum lies at position 0 and positions grow as levels fall: with a range of -1 to 1
    // over 100 rows, level 1 gives 0, level 0 gives 50 and level -1 gives 100, just past the last
    // row.
    int Position(double v) const noexcept { return TruncToPixel((max - transform(v)) * scale); }
};

// NaN samples are passed over: each comparison keeps what it has.
void MinMaxOf(float const* samples, long long count, float& mn, float& mx) noexcept
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    float lo = kInf, hi = -kInf;
    long long i = 0;
#if defined(__AVX2__)
    // Whole groups of eight go through the vector registers and the scalar loop takes the rest: 20
    // samples make two groups and a tail of 4. A lane that met only NaN still holds its infinity
    // and loses the comparisons when the lanes are merged.
    if (count >= 16)
    {
        __m256 vlo = _mm256_set1_ps(lo), vhi = _mm256_set1_ps(hi);
        for (; i + 8 <= count; i += 8)
        {
            __m256 const v = _mm256_loadu_ps(samples + i);
            // The second operand is kept when either is NaN.
            vlo = _mm256_min_ps(v, vlo);
            vhi = _mm256_max_ps(v, vhi);
        }
        alignas(32) float l[8], h[8];
        _mm256_store_ps(l, vlo);
        _mm256_store_ps(h, vhi);
        for (int k = 0; k < 8; ++k)
        {
            lo = l[k] < lo ? l[k] : lo;
            hi = h[k] > hi ? h[k] : hi;
        }
    }
#endif
    for (; i < count; ++i)
    {
        float const v = samples[i];
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    // Only NaN: no level at all.
    if (lo > hi)
        lo = hi = 0.0f;
    mn = lo, mx = hi;
}
} // namespace

double AudioSampleTransformNone(double x)
{
    return x;
}
double AudioSampleTransformAbs(double x)
{
    return x < 0.0 ? -x : x;
}
double AudioSampleTransformSqr(double x)
{
    return x * x;
}
double AudioSampleTransformdBLR1(double x)
{
    double const a = std::fabs(x);
    if (a < double(1e-4f))
        return 0.0;
    // The factor maps 0.0001 to 0, 0.01 to 0.5 and 1 to 1. Returning 0 below the threshold joins
    // this curve at its foot and keeps zero away from the logarithm.
    return 1.0 + std::log(a) * 0.10857362047581297;
}
double AudioSampleTransformdBLR0(double x)
{
    double const a = std::fabs(x);
    if (a < double(1e-6f))
        return 0.0;
    // The same curve with a deeper floor: 0.000001 maps to 0, 0.001 to 0.5 and 1 to 1.
    return 1.0 + std::log(a) * 0.07238241365054197;
}

void NAudioBufferCreateBitmap(NAudioBuffer& buffer, NBitmap& bitmap, char vertical, int first, int last, double min,
                              double max, NColor evenChannels, NColor oddChannels,
                              NAudioBuffer::BitmapTransformation::Enum transformation)
{
    int const width = bitmap.GetWidth(), height = bitmap.GetHeight();
    if (width < 1 || height < 1 || bitmap.GetPixels() == nullptr)
        ThrowNotInitialized();
    // A buffer with channels but no frames has no sample to clamp to: it is no buffer.
    int const length = buffer.length;
    // Takes the smaller of the declared count and the pointers present, so the channel loop cannot
    // index past the list.
    int const channels = std::min<int>(buffer.channelCount, buffer.channelData.GetCount());
    if (length <= 0 || channels <= 0)
        return;
    first = std::clamp(first, 0, length - 1);
    last = std::clamp(last, 0, length - 1);

    bool const vert = vertical != 0;
    int const columns = vert ? height : width;
    int const rows = vert ? width : height;
    Transform const transform = TransformOf(transformation);
    bool const transformed = transform != AudioSampleTransformNone;
    ValueAxis const axis{max, double(rows) / (max - min), transform};
    // This counts the steps between samples, one less than the samples themselves. It is negative
    // when last lies before first, and then no channel is drawn.
    long long const n = (long long)last - first;
    NRectT<int> const clip = bitmap.GetClipRect();

    // A pixel of the picture given by its time and value coordinates.
    auto at = [&](int time, int value) {
        // In a vertical picture time runs upwards from the bottom row and the value axis runs from
        // left to right.
        return vert ? NVector2DT<int>(value, height - 1 - time) : NVector2DT<int>(time, value);
    };

    for (int c = 0; c < channels; ++c)
    {
        float const* const samples = buffer.channelData[c];
        NWaveformProcessor const op{NColorOp::AverageOp{(c & 1) == 0 ? evenChannels : oddChannels}, NAlphaOp::Max{240}};
        // LineTo is given only an end point, so each channel starts again from the middle of the
        // edge where time begins.
        bitmap.currentPoint = vert ? NVector2DT<int>(width / 2, height - 1) : NVector2DT<int>(0, height / 2);
        if (n < 0 || samples == nullptr)
            continue;
        // A single sample has no time step to divide by, so its level is drawn across the whole
        // picture.
        if (n == 0)
        {
            int const v = axis.Position(samples[first]);
            bitmap.Line(at(0, v), at(columns - 1, v), op);
            continue;
        }
        if (n < columns)
        {
            // The samples spread over the full extent, so the last one lands one pixel past the
            // end: 4 steps over 100 columns give 0, 25, 50, 75 and 100.
            double const step = double(columns) * (1.0 / double(n));
            for (long long i = 0; i <= n; ++i)
            {
                int const time = vert ? TruncToPixel(double(n - i) * double(height) * (1.0 / double(n)))
                                      : TruncToPixel(double(i) * step);
                int const v = axis.Position(samples[first + i]);
                NVector2DT<int> const p = vert ? NVector2DT<int>(v, time) : NVector2DT<int>(time, v);
                bitmap.LineTo(p, op);
            }
            continue;
        }
        // One column per pixel, each span reaching the previous one so the trace stays whole.
        double lo = 0.0, hi = 0.0;
        for (int x = 0; x < columns; ++x)
        {
            // Integer shares in 64 bits leave no gap or overlap: 1000 samples over 300 columns
            // start at 0, 3, 6 and 10. There are more samples than columns here, so each share
            // holds at least one.
            long long const s0 = first + (long long)x * (n + 1) / columns;
            long long const s1 = first + (long long)(x + 1) * (n + 1) / columns;
            float mn = 0.0f, mx = 0.0f;
            if (s1 > s0)
                MinMaxOf(samples + s0, s1 - s0, mn, mx);
            double const cmn = std::clamp(double(mn), -1.0, 1.0), cmx = std::clamp(double(mx), -1.0, 1.0);
            // Stretches the span to touch the previous one: after 0.2 to 0.5, a column of 0.6 to
            // 0.8 becomes 0.5 to 0.8. Both limits start at zero, so the first column reaches the
            // zero level.
            double const newLo = std::min(cmn, hi), newHi = std::max(cmx, lo);
            lo = newLo, hi = newHi;
            int const line = vert ? height - 1 - x : x;
            // Columns outside the clip are skipped only after the limits are updated, so the first
            // visible column still joins its hidden neighbour.
            if (vert ? (line < clip.top || line > clip.bottom) : (line < clip.left || line > clip.right))
                continue;
            int p0, p1;
            // A transformed span that crosses zero folds over, so it is drawn from its larger
            // magnitude to the last row: -0.5 to 0.3 under Abs runs from level 0.5 down.
            if (transformed && lo < 0.0 && hi > 0.0)
                p0 = axis.Position(std::max(-lo, hi)), p1 = rows - 1;
            else
                p0 = axis.Position(hi), p1 = axis.Position(lo);
            // A transform can reverse the order: under Abs, -0.8 to -0.2 puts the upper limit at
            // the lower level.
            if (p0 > p1)
                std::swap(p0, p1);
            int const lowEnd = vert ? clip.left : clip.top, highEnd = vert ? clip.right : clip.bottom;
            p0 = std::max(p0, lowEnd), p1 = std::min(p1, highEnd);
            for (int p = p0; p <= p1; ++p)
            {
                if (vert)
                    op.ProcessShapePixel(bitmap, p, line, 255, 0);
                else
                    op.ProcessShapePixel(bitmap, line, p, 255, 0);
            }
        }
    }
}

// One share of a spectrogram's columns, with the set-ups it keeps between calls.
class NAudioBufferSpectrumBitmapGenerator::NProcessingTask : public NThreadPool::Task
{
public:
    explicit NProcessingTask(NAudioBufferSpectrumBitmapGenerator& owner) : generator(&owner) {}

    // GUI thread: sizes the set-ups for the buffer's rate (nothing when they fit already).
    void Prepare(int fftSize, double rate)
    {
        converter.Initialize(fftSize, kLogPoints, rate, 20.0, 20000.0);
        window.Actualise(fftSize, NSignalWindowType::kHann, 0);
        fft.SetSize(fftSize);
        // The frame holds the signal first and the log spectrum behind it, so its size follows the
        // transform size.
        if (int(frame.size()) != fftSize + kLogPoints)
            frame.assign(size_t(fftSize + kLogPoints), 0.0f);
        if (int(magnitudes.size()) != fftSize / 2 + 1)
            magnitudes.assign(size_t(fftSize / 2 + 1), 0.0f);
    }

    void ProcessTask() override;

    NAudioBufferSpectrumBitmapGenerator* generator;
    // Both pointers are lent for one GenerateBitmap call and reset to null after the wait.
    NAudioBuffer* buffer = nullptr;
    NBitmap* bitmap = nullptr;
    int32_t firstColumn = 0;
    // One past the last column, so neighbouring tasks can share a boundary value without sharing a
    // column.
    int32_t endColumn = 0;
    NFFT<float> fft;
    NSignalWindow<float> window;
    NLogScaleConvertor<float> converter;
    // N signal points then the log spectrum; kept so a redraw allocates nothing.
    std::vector<float> frame;
    std::vector<float> magnitudes;
};

int NAudioBufferSpectrumBitmapGenerator::FFTSizeForRate(double rate) noexcept
{
    double const p = std::trunc(rate * 0.08533333333333333);
    // Rates no file carries would plan transforms of any size: stay within 2 .. 65536.
    if (!(p > 2.0))
        return 2;
    if (p >= 65536.0)
        return 65536;
    long long const P = (long long)p;
    long long Q = 1;
    while (Q < P)
        Q <<= 1;
    long long const half = Q / 2;
    // Picks the nearer power of two, the smaller on a tie: 44100 gives 3763 and so 4096, while
    // 32000 gives 2730 and so 2048.
    return int(std::llabs(half - P) <= std::llabs(Q - P) ? half : Q);
}

void NAudioBufferSpectrumBitmapGenerator::NProcessingTask::ProcessTask()
{
    NAudioBufferSpectrumBitmapGenerator const& g = *generator;
    NAudioBuffer const& buf = *buffer;
    NBitmap& bmp = *bitmap;
    int const N = fft.size;
    int const half = N / 2;
    bool const vert = g.vertical;
    int const width = bmp.GetWidth(), height = bmp.GetHeight();
    int const C = vert ? height : width;
    int const rows = vert ? width : height;
    double const lo = g.levelRange[0];
    // Keeps the range at least one decibel wide, so the division for norm stays finite.
    double const hi = std::max(g.levelRange[1], lo + 1.0);
    // The factor is ln(10) / 20, which turns decibels into linear amplitude: -60 becomes 0.001.
    float const linLo = float(std::exp(lo * 0.11512925464970228));
    float const linHi = float(std::exp(hi * 0.11512925464970228));
    float const norm = float(1.0 / (hi - lo));
    float const loF = float(lo);
    float* const signal = frame.data();
    float* const levels = frame.data() + N;
    float* const mags = magnitudes.data();
    float const* const win = window.values.data();
    float const winScale = std::fabs(window.sum - 1.0f) >= 1e-10f ? 1.0f / window.sum : 1.0f;
    float const* const samples = buf.channelData[0];
    long long const length = buf.length;
    double const f0 = g.frequencyView[0], f1 = g.frequencyView[1];
    NColor const* const colours = g.colours;

    for (int c = firstColumn; c < endColumn; ++c)
    {
        long long position = g.firstSample;
        // Spreads the columns so that the first sits on firstSample and the last on lastSample:
        // samples 0 to 1000 over 5 columns fall at 0, 250, 500, 750 and 1000. A single column uses
        // firstSample.
        if (C > 1)
            position += (long long)std::trunc(double(c) * (double(g.lastSample) - double(g.firstSample)) *
                                              (1.0 / double(C - 1)));
        // The transform overwrote this memory for the previous column, and points beyond the
        // buffer's ends must count as silence.
        std::fill(signal, signal + N, 0.0f);
        long long const start = position - half;
        // Bounds the copy to frames that exist. With 8 points around position 1, start is -3 and
        // copying begins at point 3, which reads sample 0; a window wholly outside the buffer
        // copies nothing.
        long long const k0 = std::max(0LL, -start);
        long long const k1 = std::min<long long>(N - 1, length - start);
        for (long long k = k0; k < k1; ++k)
            signal[k] = samples[start + k] * win[k];
        fft.Forward(signal);
        // Bin 0 pairs the DC and Nyquist terms of the packed layout.
        mags[0] = std::sqrt(signal[0] * signal[0] + signal[1] * signal[1]) * winScale;
        for (int k = 1; k < half; ++k)
        {
            float const re = signal[2 * k], im = signal[2 * k + 1];
            mags[k] = std::sqrt(re * re + im * im) * winScale;
        }
        // The Nyquist term went into bin 0, so the extra last magnitude repeats its neighbour.
        mags[half] = mags[half - 1];
        converter.ConvertMagnitudes(mags, levels, 0, 0);
        NArray_Limit_Float(levels, levels, kLogPoints, linLo, linHi);
        for (int i = 0; i < kLogPoints; ++i)
        {
            float const v = std::max(levels[i], 1e-15f);
            // The factor is 20 / ln(10), back to decibels, then scaled so the level range becomes
            // 0 to 1: with -90 to -30, an amplitude of 0.001 is -60 dB and gives 0.5.
            levels[i] = (std::log(v) * 8.685889f - loF) * norm;
        }
        for (int r = 0; r < rows; ++r)
        {
            double p = f0 * kLogPoints + double(r) * (f1 - f0) * kLogPoints / double(rows);
            // A view reaching beyond the axis repeats the end points instead of reading outside
            // the levels.
            p = std::clamp(p, 0.0, double(kLogPoints - 1));
            int const ip = int(p);
            float v = levels[ip];
            if (ip < kLogPoints - 1)
                v = float(levels[ip] + (p - ip) * (levels[ip + 1] - levels[ip]));
            // Each fifth of the range spans one pair of colours, and levels from 0.8 up show the
            // last colour. A level of 0.5 gives 2.5, so colours 2 and 3 mix with w = 127.
            float const t = std::max(std::min(5.0f * v, 4.0f), 0.0f);
            int const i = std::min(int(t), 3);
            int const w = int((t - float(i)) * 255.0f);
            NColor colour;
            // The mix weights add up to 255 but are divided by 256, so two channels of 255 would
            // give 254; taking the end colours directly keeps them exact.
            if (w == 255)
                colour = colours[i + 1];
            else if (w == 0)
                colour = colours[i];
            else
            {
                NColor const a = colours[i], b = colours[i + 1];
                auto mix = [w](unsigned x, unsigned y) { return uint8_t((unsigned(w) * y + (255u - w) * x) >> 8); };
                colour = NColor(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a));
            }
            // Low frequencies lie at the left of a vertical picture and at the bottom of a
            // horizontal one.
            if (vert)
                bmp.Pixel(r, height - 1 - c) = colour;
            else
                bmp.Pixel(c, height - 1 - r) = colour;
        }
    }
}

NAudioBufferSpectrumBitmapGenerator::NAudioBufferSpectrumBitmapGenerator()
{
    colours[0] = NColor(0, 0, 0, 0);
    colours[1] = NColor(20, 60, 120, 255);
    colours[2] = NColor(190, 110, 0, 255);
    colours[3] = NColor(255, 190, 0, 255);
    colours[4] = NColor(255, 255, 255, 255);
}

// Defined here, where the task class is complete, because destroying the owned tasks needs its
// full definition.
NAudioBufferSpectrumBitmapGenerator::~NAudioBufferSpectrumBitmapGenerator() = default;

void NAudioBufferSpectrumBitmapGenerator::SetTaskCount(int count)
{
    // This destroys the old tasks with their set-ups, so none of them may still be queued. A count
    // below 1 gives one task.
    tasks.clear();
    for (int i = 0; i < std::max(count, 1); ++i)
        tasks.push_back(std::make_unique<NProcessingTask>(*this));
}

void NAudioBufferSpectrumBitmapGenerator::GenerateBitmap(NAudioBuffer& buffer, NBitmap& bitmap)
{
    int const width = bitmap.GetWidth(), height = bitmap.GetHeight();
    if (width < 1 || height < 1 || bitmap.GetPixels() == nullptr)
        ThrowNotInitialized();
    // A buffer with channels but no frames (or frames but no channel) shows nothing.
    // A rate no frequency axis can be laid out for shows nothing either.
    if (buffer.length <= 0 || buffer.channelCount <= 0 || buffer.channelData.GetCount() < 1 ||
        buffer.channelData[0] == nullptr || !(buffer.sampleRate > 0.0 && buffer.sampleRate < 1e9))
    {
        bitmap.Fill(NColor(0, 0, 0, 0));
        return;
    }
    NThreadPool& pool = NGetGlobals().threadPool;
    if (tasks.empty())
    {
        pool.Initialize(-1);
        // One task fewer than the processors, but at least one: 8 processors give 7 tasks, and 1
        // gives 1.
        SetTaskCount(std::max(NSystemInformation::GetCPUCount(), 2) - 1);
    }
    else if (pool.GetWorkerCount() == 0)
        pool.Initialize(-1);
    int const C = vertical ? height : width;
    // With fewer columns than tasks, the surplus tasks stay idle instead of receiving empty
    // ranges.
    int const K = std::min<int>(C, int(tasks.size()));
    int const N = FFTSizeForRate(buffer.sampleRate);
    for (int i = 0; i < K; ++i)
    {
        NProcessingTask& task = *tasks[size_t(i)];
        // The set-ups are sized before anything is queued, so an allocation failure here leaves no
        // task running.
        task.Prepare(N, buffer.sampleRate);
        task.buffer = &buffer;
        task.bitmap = &bitmap;
        // Consecutive ranges meet exactly: 100 columns over 7 tasks start at 0, 14, 28, 42, 57, 71
        // and 85.
        task.firstColumn = int32_t((long long)i * C / K);
        task.endColumn = int32_t((long long)(i + 1) * C / K);
    }
    int queued = 0;
    try
    {
        for (; queued < K; ++queued)
            pool.AddTask(*tasks[size_t(queued)], 0, 0);
    }
    catch (...)
    {
        // Tasks already queued hold pointers to the caller's buffer and bitmap, so they must
        // finish before the exception lets the caller destroy either.
        for (int i = 0; i < queued; ++i)
            tasks[size_t(i)]->TaskWait(false);
        throw;
    }
    for (int i = 0; i < K; ++i)
    {
        // The pointers may be reset only after the wait, since a running task reads through them.
        tasks[size_t(i)]->TaskWait(false);
        tasks[size_t(i)]->buffer = nullptr;
        tasks[size_t(i)]->bitmap = nullptr;
    }
    bitmap.SetChanged();
}
