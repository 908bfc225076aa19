#pragma once

// Pictures of a loaded sample: the waveform of every channel drawn over a bitmap, and the
// spectrogram of channel 0 (time across, frequency on a logarithmic axis, level as
// colour), whose columns are computed on the global thread pool. Both draw horizontally
// (time from left to right) or vertically (time from the bottom up). The audio layer keeps
// the buffer; these live with the bitmaps.

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/NAudioBuffer.h"
#include "base/core/NColor.h"

class NBitmap;

double AudioSampleTransformNone(double x);
double AudioSampleTransformAbs(double x);
double AudioSampleTransformSqr(double x);
double AudioSampleTransformdBLR1(double x);
double AudioSampleTransformdBLR0(double x);

// The waveform of samples first..last (clamped into the buffer; an empty buffer draws
// nothing) over the bitmap's content, values min..max with max at the top (left) edge.
void NAudioBufferCreateBitmap(NAudioBuffer& buffer, NBitmap& bitmap, char vertical, int first, int last, double min,
                              double max, NColor evenChannels, NColor oddChannels,
                              NAudioBuffer::BitmapTransformation::Enum transformation);

class NAudioBufferSpectrumBitmapGenerator
{
public:
    class NProcessingTask;

    NAudioBufferSpectrumBitmapGenerator();
    ~NAudioBufferSpectrumBitmapGenerator();
    NAudioBufferSpectrumBitmapGenerator(NAudioBufferSpectrumBitmapGenerator const&) = delete;
    NAudioBufferSpectrumBitmapGenerator& operator=(NAudioBufferSpectrumBitmapGenerator const&) = delete;

    // Fills the whole bitmap with the spectrogram of channel 0; returns when every column
    // is drawn.
    void GenerateBitmap(NAudioBuffer& buffer, NBitmap& bitmap);
    // GUI thread, not during a call. Replaces the tasks by count new ones (at least one);
    // without it the first call makes one per processor but one.
    void SetTaskCount(int count);
    // Any thread. The FFT size of a column: the power of two nearest to 85.33 ms of
    // samples, the smaller on a tie (2 .. 65536).
    static int FFTSizeForRate(double sampleRate) noexcept;

    bool vertical = false;
    int32_t firstSample = 0;
    int32_t lastSample = 2147483647;
    double frequencyView[2] = {0.0, 1.0};
    double levelRange[2] = {-140.0, 0.0};
    NColor colours[5];
    std::vector<std::unique_ptr<NProcessingTask>> tasks;
};
