/*
 * Reduces blocks of audio or gains to meter values and keeps a history of them for time graphs.
 * Samples enter channel by channel or as a pointer array, are cut into pixel-sized pieces when a
 * graph exists, and pass through ProcessBlock, whose overrides store the result in records;
 * UpdateBlock then appends one graph column per piece. The getters read the same records.
 * Initialize or ReserveBuffers has to reserve the buffers before feeding, since the feeding path
 * drops a block rather than allocate.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/NMeters.h"
#include "base/strings/NUnitText.h"

double NMeterTransforms::MLog1(double value) noexcept
{
    return 1.0 + std::log(std::max(value, 1e-20)) * 0.10857362047581297;
}

double NMeterTransforms::MLog3(double value) noexcept
{
    return 1.0 + std::log(std::max(value, 1e-20)) * 0.43429448190325187;
}

// Computes 1 - dB / range, so the result grows as the value falls: with range 40, amplitude 1
// gives 1 and 0.1 (-20 dB) gives 1.5. The range must not be 0.
double NMeterTransforms::TLogByMeter(double value, int32_t range) noexcept
{
    double const r = double(range);
    return (r + std::log(std::max(value, 1e-20)) * -8.685889638065037) / r;
}

namespace
{
// Value lists: the count within the capacity needs no construction.
void SetFloatCount(NMeters::FloatList& list, int n)
{
    list.AllocateUp(n);
    list.count = n;
}

void ReserveFloats(NMeters::FloatList& list, int n)
{
    list.AllocateUp(n);
    if (list.count > n)
        list.count = n;
}

void Reverse(NMeters::FloatList& list, int n)
{
    std::reverse(list.data, list.data + n);
}

void RotateLeft(NMeters::FloatList& list, int k)
{
    if (list.count > 1 && k > 0 && k < list.count)
        std::rotate(list.data, list.data + k, list.data + list.count);
}

void Cut(NMeters::FloatList& list, int w)
{
    list.count = std::max(w, 0);
    list.AllocateUpOrDown();
}

// The release coefficient of a 0.1 s time constant and the 2 s hold.
void SetCoefficients(NMeters::NChannel& record, double rate)
{
    // A rate near zero would be a bad divisor below, so the coefficient becomes 0 and values fall
    // at once. At 48000 the hold is 96000 samples, and a to the power 4800 is 1 / e.
    if (std::fabs(rate * 0.1) < 1e-10)
    {
        record.a = 0.0;
        record.oneMinusA = 1.0;
    }
    else
    {
        record.a = std::exp(-10.0 / rate);
        record.oneMinusA = 1.0 - record.a;
    }
    record.holdLength = int32_t(2.0 * rate);
}

void ResetRecord(NMeters::NChannel& record, float floorValue)
{
    record.maximum = floorValue;
    record.valueSquared = 0.0;
    record.top = 0.0;
    record.holdCounter = 0;
}

void FillBuffer(NMeters::NChannel& record, float floorValue)
{
    if (record.timeBuffer.count == 0)
        return;
    std::fill(record.timeBuffer.data, record.timeBuffer.data + record.timeBuffer.count, floorValue);
    record.writePosition = 0;
}

// A write position outside the buffer restarts at 0. Once the ring is full, the position after a
// write is that of the oldest column, the next to be replaced.
void Append(NMeters::NChannel& record, double value) noexcept
{
    int const c = record.timeBuffer.count;
    if (c < 1)
        return;
    if (record.writePosition < 0 || record.writePosition >= c)
        record.writePosition = 0;
    record.timeBuffer.data[record.writePosition] = float(value);
    record.writePosition = (record.writePosition + 1) % c;
}

// Hands out the ring as it lies in memory, together with its start. In scrolling mode the position
// is the oldest column, where reading begins. In static mode columns stay at their pixels, so the
// caller gets 0 and the write position goes to the container, from where
// SyncTimeGraphsToStaticPosition passes it to the sources.
void CopyBuffer(NMeters::NChannel& record, NMeters* container, NMeters::FloatList& list, int& position)
{
    SetFloatCount(list, record.timeBuffer.count);
    if (record.timeBuffer.count > 0)
        std::copy(record.timeBuffer.data, record.timeBuffer.data + record.timeBuffer.count, list.data);
    position = record.writePosition;
    if (container != nullptr && container->TimeGraphStatic)
    {
        container->staticPosition = record.writePosition;
        position = 0;
    }
}

template <class List>
void ResizeObjects(List& list, int n)
{
    while (list.GetCount() > n)
        list.Delete(list.GetCount() - 1);
    while (list.GetCount() < n)
        list.AddEmpty();
}

bool IsStatic(NMeters const* container) noexcept
{
    return container == nullptr || container->TimeGraphStatic;
}
} // namespace

// ---- NChannel ----

void NMeters::NChannel::PrepareBuffers(int count, char isStatic, float fill)
{
    int const w = std::max(count, 0);
    FloatList& b = timeBuffer;
    if (w == b.count)
        return;
    // Scrolling keeps the newest columns at the right. The ring is unrolled and reversed, so
    // growing adds fill at the old end and cutting drops the oldest. [4, 2, 3] with write position
    // 1 becomes [4, 3, 2]; width 5 then ends as [fill, fill, 2, 3, 4], width 2 as [3, 4].
    if (isStatic == 0)
    {
        if (writePosition > 0)
        {
            if (writePosition < b.count)
                RotateLeft(b, writePosition);
            writePosition = 0;
        }
        if (b.count > 1)
            Reverse(b, b.count);
        if (b.count < w)
        {
            int const old = b.count;
            SetFloatCount(b, w);
            std::fill(b.data + old, b.data + w, fill);
        }
        else
            Cut(b, w);
        Reverse(b, w);
    }
    else
    {
        // In static mode a column keeps its pixel, so only the right edge changes. A write
        // position beyond the new width starts over at 0.
        if (w <= writePosition)
            writePosition = 0;
        if (b.count < w)
        {
            int const old = b.count;
            SetFloatCount(b, w);
            std::fill(b.data + old, b.data + w, fill);
        }
        else
            Cut(b, w);
    }
}

// Turns the ring until its write position is q, so that several graphs write the same column. With
// 8 columns, write position 6 and q = 2 the shift is (8 - 2 + 6) % 8 = 4, which moves index 6 to
// 2. A negative q is ignored.
void NMeters::NChannel::Sync(int q)
{
    if (q < 0)
        return;
    int const c = timeBuffer.count;
    if (c >= 1)
    {
        // A buffer too short to have column q is emptied until PrepareBuffers gives it a width
        // again.
        if (c <= q)
            timeBuffer.Clear();
        else
            RotateLeft(timeBuffer, (c - q + writePosition) % c);
    }
    writePosition = q;
}

// ---- NSource ----

NStringT<60> NMeters::NSource::GetString(double value, char withUnit)
{
    return withUnit != 0 ? NVOLUMETOSTRING(value) : NVOLUMETOSTRING_NODB(value);
}

// ---- NSourceSingleValue ----

void NMeters::NSourceSingleValue::Initialize(int channels, double rate)
{
    channelCount = std::clamp(channels, 1, int(kMaxChannels));
    sampleRate = rate;
    SetCoefficients(main, rate);
    main.timeBuffer.Clear();
    main.writePosition = 0;
    accumulationPosition = 0;
    ResizeObjects(sampleBuffers, channelCount);
    ResizeObjects(accumulationBuffers, channelCount);
    channelPointers.AllocateUp(kMaxChannels);
    accumulationPointers.AllocateUp(kMaxChannels);
    channelPointers.count = channelCount;
    accumulationPointers.count = channelCount;
    std::fill(channelPointers.begin(), channelPointers.end(), nullptr);
    int const block = container != nullptr ? container->maxBlockSize : 4096;
    int const pixel = container != nullptr ? container->samplesPerPixel : 1;
    ReserveBuffers(block, pixel);
}

// Must not run while a block is being fed, as it can replace buffers that ProcessSamples and
// ProcessChannels write to.
void NMeters::NSourceSingleValue::ReserveBuffers(int maxBlock, int pixel)
{
    for (FloatList& b : sampleBuffers)
        ReserveFloats(b, std::max(maxBlock, 1));
    for (FloatList& b : accumulationBuffers)
        ReserveFloats(b, std::max(pixel, 1));
    // Growing can move the storage, so the pointers are taken again afterwards.
    for (int i = 0; i < accumulationBuffers.GetCount(); ++i)
        accumulationPointers[i] = accumulationBuffers[i].data;
    samplesPerPixel = std::max(pixel, 1);
    // A shorter pixel can leave the fill position past its end; the started pixel is then given
    // up.
    if (accumulationPosition >= samplesPerPixel)
        accumulationPosition = 0;
}

void NMeters::NSourceSingleValue::Reset()
{
    ResetRecord(main, floor);
}

void NMeters::NSourceSingleValue::ResetTimeGraph()
{
    FillBuffer(main, floor);
}

void NMeters::NSourceSingleValue::SyncTimeGraphCounter(int position)
{
    accumulationPosition = 0;
    main.Sync(position);
}

// The last channel of a block has to arrive after the others: earlier calls only copy their
// samples, and the last one starts the processing for all of them.
void NMeters::NSourceSingleValue::ProcessSamples(int channel, float* samples, int n) noexcept
{
    if (channel < 0 || channel >= sampleBuffers.GetCount() || n < 1)
        return;
    bool const last = channel == channelCount - 1;
    FloatList& b = sampleBuffers[channel];
    // Growing here would allocate on the audio thread: a longer block is dropped.
    if (n > b.capacity)
    {
        // Counted at the last channel, so a dropped block adds 1 and not one per channel.
        if (last)
            ++droppedBlocks;
        return;
    }
    b.count = n;
    // ProcessChannels moves these pointers forward while it consumes a block, so each block sets
    // them back to the start of the buffers.
    channelPointers[channel] = b.data;
    if (samples == nullptr)
    {
        if (last)
            ProcessChannels(nullptr, n, channelCount);
        return;
    }
    std::copy(samples, samples + n, b.data);
    if (last)
        ProcessChannels(channelPointers.data, n, channelCount);
}

// With no time graph the block goes straight to ProcessBlock. Otherwise it is cut at pixel
// borders, so a column covers samplesPerPixel samples whatever the block size, and values change
// only when a pixel is complete. With 240 samples per pixel, 100 already collected and 512
// arriving, the pieces are 140, 240 and 132, and the last 132 wait for the next call.
void NMeters::NSourceSingleValue::ProcessChannels(float** channels, int n, int count) noexcept
{
    if (n < 1)
        return;
    int const k = std::clamp(count, 0, channelCount);
    if (main.timeBuffer.count == 0)
    {
        ProcessBlock(channels, n, k);
        return;
    }
    int const p = samplesPerPixel;
    for (int i = 0; i < k; ++i)
        if (accumulationBuffers[i].capacity < p)
        {
            ++droppedBlocks;
            return;
        }
    // The loop advances its pointers, so a caller's array is copied and left as it was.
    if (channels != nullptr && channels != channelPointers.data)
        for (int i = 0; i < k; ++i)
            channelPointers[i] = channels[i];
    float** const input = channels != nullptr ? channelPointers.data : nullptr;
    for (int r = n; r > 0;)
    {
        int const m = std::max(1, std::min(r, p - accumulationPosition));
        float** block = input;
        // A piece of full pixel length is possible only at position 0 and is processed in place;
        // shorter ones are gathered in the accumulation buffers.
        if (m < p)
        {
            for (int i = 0; i < k; ++i)
            {
                float* const to = accumulationBuffers[i].data + accumulationPosition;
                float const* const from = input != nullptr ? input[i] : nullptr;
                if (from != nullptr)
                    std::copy(from, from + m, to);
                else
                    std::fill(to, to + m, floor);
            }
            block = accumulationPointers.data;
        }
        accumulationPosition += m;
        if (accumulationPosition >= p)
        {
            // UpdateBlock reads the value that ProcessBlock has just stored, so the order matters.
            ProcessBlock(block, p, k);
            UpdateBlock();
            accumulationPosition = 0;
        }
        if (input != nullptr)
            for (int i = 0; i < k; ++i)
                if (input[i] != nullptr)
                    input[i] += m;
        r -= m;
    }
}

void NMeters::NSourceSingleValue::PrepareTimeGraphs(int width)
{
    main.PrepareBuffers(width, IsStatic(container) ? 1 : 0, floor);
}

double NMeters::NSourceSingleValue::GetValue()
{
    return std::sqrt(main.valueSquared);
}

double NMeters::NSourceSingleValue::GetTopValue()
{
    return main.top;
}

double NMeters::NSourceSingleValue::GetMaxValue()
{
    return main.maximum;
}

void NMeters::NSourceSingleValue::GetTimeBuffer(FloatList& list, int& position)
{
    CopyBuffer(main, container, list, position);
}

void NMeters::NSourceSingleValue::UpdateValue(double value, int) noexcept
{
    main.valueSquared = value * value;
    main.maximum = std::max(main.maximum, value);
}

void NMeters::NSourceSingleValue::ProcessBlock(float**, int, int) noexcept {}

void NMeters::NSourceSingleValue::UpdateBlock() noexcept
{
    Append(main, ConvertTimeGraphValue(GetValue()));
}

// ---- multi-channel ----

void NMeters::NSourceSingleValueMultiChannel::Initialize(int channels, double rate)
{
    NSourceSingleValue::Initialize(channels, rate);
    ResizeObjects(channelRecords, channelCount);
    for (NChannel& record : channelRecords)
    {
        SetCoefficients(record, rate);
        record.timeBuffer.Clear();
        record.writePosition = 0;
    }
}

void NMeters::NSourceSingleValueMultiChannel::Reset()
{
    NSourceSingleValue::Reset();
    for (NChannel& record : channelRecords)
        ResetRecord(record, floor);
}

void NMeters::NSourceSingleValueMultiChannel::ResetTimeGraph()
{
    NSourceSingleValue::ResetTimeGraph();
    for (NChannel& record : channelRecords)
        FillBuffer(record, floor);
}

void NMeters::NSourceSingleValueMultiChannel::SyncTimeGraphCounter(int position)
{
    NSourceSingleValue::SyncTimeGraphCounter(position);
    for (NChannel& record : channelRecords)
        record.Sync(position);
}

double NMeters::NSourceSingleValueMultiChannel::GetTopValue()
{
    double top = 0.0;
    for (int i = 0; i < channelRecords.GetCount(); ++i)
        top = std::max(top, GetChannelTopValue(i));
    return top;
}

double NMeters::NSourceSingleValueMultiChannel::GetChannelValue(int channel)
{
    if (channel < 0 || channel >= channelRecords.GetCount())
        return -1.0;
    return std::sqrt(channelRecords[channel].valueSquared);
}

double NMeters::NSourceSingleValueMultiChannel::GetChannelTopValue(int channel)
{
    if (channel < 0 || channel >= channelRecords.GetCount())
        return -1.0;
    return channelRecords[channel].top;
}

double NMeters::NSourceSingleValueMultiChannel::GetChannelMaxValue(int channel)
{
    if (channel < 0 || channel >= channelRecords.GetCount())
        return -1.0;
    return channelRecords[channel].maximum;
}

// The overall value is that of the loudest channel. It starts from channel 0 and not from 0, so a
// block of missing channels reports the floor.
void NMeters::NSourceSingleValueMultiChannel::ProcessBlock(float** channels, int n, int count) noexcept
{
    int const k = std::min(count, channelRecords.GetCount());
    if (k < 1)
        return;
    double v = GetBlockValue(0, channels != nullptr ? channels[0] : nullptr, n);
    UpdateChannelValue(0, v, n);
    for (int i = 1; i < k; ++i)
    {
        double const w = GetBlockValue(i, channels != nullptr ? channels[i] : nullptr, n);
        v = std::max(v, w);
        UpdateChannelValue(i, w, n);
    }
    UpdateValue(v, n);
}

double NMeters::NSourceSingleValueMultiChannel::GetBlockValue(int, float* samples, int n) noexcept
{
    if (samples == nullptr)
        return floor;
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

void NMeters::NSourceSingleValueMultiChannel::UpdateChannelValue(int channel, double value, int) noexcept
{
    channelRecords[channel].valueSquared = value * value;
    main.maximum = std::max(main.maximum, value);
}

// Rises at once and falls by a to the power n, so the fall does not depend on the block size: 480
// samples at 48000 leave exp(-0.1), about 0.905, of the squared value. The top is replaced when a
// higher value comes or when holdLength samples have passed.
void NMeters::NSourceSingleValueMultiChannelMaximize::UpdateChannelValue(int channel, double value, int n) noexcept
{
    NChannel& r = channelRecords[channel];
    r.maximum = std::max(r.maximum, value);
    r.valueSquared = std::max(value * value, std::pow(r.a, n) * r.valueSquared);
    r.holdCounter += n;
    if (!(r.top >= value && r.holdCounter < r.holdLength))
    {
        r.top = value;
        r.holdCounter = 0;
    }
}

// ---- minimize: inverse gains inside, gains outside ----

namespace
{
// Limits the inverse to 1 ... 1e10 before turning it back. A top or value just reset to 0 thus
// reads as gain 1, no reduction; an inverse of 4 reads as 0.25.
double Gain(double inverse) noexcept
{
    return 1.0 / std::min(std::max(inverse, 1.0), 1e10);
}
} // namespace

double NMeters::NSourceSingleValueMultiChannelMinimize::GetValue()
{
    return Gain(std::sqrt(main.valueSquared));
}

// The largest inverse is the smallest gain, so the maximum over the channels finds the deepest
// reduction.
double NMeters::NSourceSingleValueMultiChannelMinimize::GetTopValue()
{
    double top = 0.0;
    for (NChannel& record : channelRecords)
        top = std::max(top, record.top);
    return Gain(top);
}

double NMeters::NSourceSingleValueMultiChannelMinimize::GetMaxValue()
{
    return Gain(main.maximum);
}

double NMeters::NSourceSingleValueMultiChannelMinimize::GetChannelValue(int channel)
{
    if (channel < 0 || channel >= channelRecords.GetCount())
        return -1.0;
    return Gain(std::sqrt(channelRecords[channel].valueSquared));
}

double NMeters::NSourceSingleValueMultiChannelMinimize::GetChannelTopValue(int channel)
{
    if (channel < 0 || channel >= channelRecords.GetCount())
        return -1.0;
    return Gain(channelRecords[channel].top);
}

double NMeters::NSourceSingleValueMultiChannelMinimize::GetChannelMaxValue(int channel)
{
    if (channel < 0 || channel >= channelRecords.GetCount())
        return -1.0;
    return Gain(channelRecords[channel].maximum);
}

// Storing 1 / gain lets the same maximum logic track the lowest gain. The gain is held within 1e-5
// ... 1 first, so the inverse stays within 1 ... 100000 and a zero gain causes no division by
// zero.
void NMeters::NSourceSingleValueMultiChannelMinimize::UpdateValue(double value, int) noexcept
{
    double const inverse = 1.0 / std::min(std::max(value, 1e-5), 1.0);
    main.valueSquared = inverse * inverse;
    main.maximum = std::max(main.maximum, inverse);
}

void NMeters::NSourceSingleValueMultiChannelMinimize::ProcessBlock(float** channels, int n, int count) noexcept
{
    int const k = std::min(count, channelRecords.GetCount());
    if (k < 1)
        return;
    double v = GetBlockValue(0, channels != nullptr ? channels[0] : nullptr, n);
    UpdateChannelValue(0, v, n);
    for (int i = 1; i < k; ++i)
    {
        double const w = GetBlockValue(i, channels != nullptr ? channels[i] : nullptr, n);
        v = std::min(v, w);
        UpdateChannelValue(i, w, n);
    }
    UpdateValue(v, n);
}

// Gives the lowest gain of the block. A block of nothing but NaN leaves infinity, and that, like a
// lowest gain above 1, returns the floor.
double NMeters::NSourceSingleValueMultiChannelMinimize::GetBlockValue(int, float* samples, int n) noexcept
{
    if (samples == nullptr || n < 1)
        return floor;
    // NaN gains are skipped rather than poisoning the meter.
    float lowest = std::numeric_limits<float>::infinity();
    for (int i = 0; i < n; ++i)
        if (samples[i] < lowest)
            lowest = samples[i];
    return lowest <= 1.0f ? double(lowest) : double(floor);
}

void NMeters::NSourceGainReduction::UpdateChannelValue(int channel, double value, int n) noexcept
{
    NChannel& r = channelRecords[channel];
    double g = value > 0.99999 ? 1.0 : value;
    g = std::min(std::max(g, 1e-5), 1.0);
    double const inverse = 1.0 / g;
    // The released value stops at 40 dB; tops and maxima keep the real depth.
    double const released = std::min(inverse, 100.0);
    // With a gain of 0.001 the inverse is 1000 and the released part 100, so the value shows 0.01
    // while the top and the maximum keep 0.001.
    r.valueSquared = std::max(released * released, std::pow(r.a, n) * r.valueSquared);
    r.holdCounter += n;
    if (!(r.top >= inverse && r.holdCounter < r.holdLength))
    {
        r.top = inverse;
        r.holdCounter = 0;
    }
    r.maximum = std::max(r.maximum, inverse);
}

void NMeters::NSourceGainReduction::UpdateValue(double value, int n) noexcept
{
    NSourceSingleValueMultiChannelMinimize::UpdateValue(value > 0.99999 ? 1.0 : value, n);
}

// ---- interval ----

void NMeters::NSourceSingleValueInterval::Initialize(int channels, double rate)
{
    NSourceSingleValue::Initialize(channels, rate);
    SetCoefficients(upper, rate);
    upper.timeBuffer.Clear();
    upper.writePosition = 0;
}

void NMeters::NSourceSingleValueInterval::Reset()
{
    NSourceSingleValue::Reset();
    ResetRecord(upper, floor);
}

void NMeters::NSourceSingleValueInterval::ResetTimeGraph()
{
    NSourceSingleValue::ResetTimeGraph();
    FillBuffer(upper, floor);
}

void NMeters::NSourceSingleValueInterval::SyncTimeGraphCounter(int position)
{
    NSourceSingleValue::SyncTimeGraphCounter(position);
    upper.Sync(position);
}

void NMeters::NSourceSingleValueInterval::PrepareTimeGraphs(int width)
{
    NSourceSingleValue::PrepareTimeGraphs(width);
    upper.PrepareBuffers(width, IsStatic(container) ? 1 : 0, floor);
}

// Here the top is the current upper bound, not a held peak.
double NMeters::NSourceSingleValueInterval::GetTopValue()
{
    return std::sqrt(upper.valueSquared);
}

void NMeters::NSourceSingleValueInterval::GetChannelTimeBuffer(int index, FloatList& list, int& position)
{
    if (index == 0)
        GetTimeBuffer(list, position);
    else
        CopyBuffer(upper, container, list, position);
}

// Unlike the base version this leaves the maximum alone; UpdateMaxValue sets it directly and can
// also lower it.
void NMeters::NSourceSingleValueInterval::UpdateValue(double value, int) noexcept
{
    main.valueSquared = value * value;
}

void NMeters::NSourceSingleValueInterval::UpdateBlock() noexcept
{
    Append(main, ConvertTimeGraphValue(GetValue()));
    Append(upper, ConvertTimeGraphValue(GetTopValue()));
}

void NMeters::NSourceSingleValueInterval::UpdateTopValue(double value, int) noexcept
{
    upper.valueSquared = value * value;
}

void NMeters::NSourceSingleValueInterval::UpdateMaxValue(double value, int) noexcept
{
    main.maximum = value;
}

// ---- waveform ----

void NMeters::NSourceWaveform::ProcessBlock(float** channels, int n, int count) noexcept
{
    float lo = 0.0f;
    float hi = 0.0f;
    if (channels != nullptr && n >= 1 && count >= 1)
    {
        // The first channel sets both limits. Starting from 0 would stretch a signal lying between
        // 0.2 and 0.5 down to 0.
        bool first = true;
        for (int c = 0; c < count; ++c)
        {
            float const* const s = channels[c];
            if (s == nullptr)
            {
                lo = first ? floor : std::min(lo, floor);
                hi = first ? floor : std::max(hi, floor);
                first = false;
                continue;
            }
            auto const [mn, mx] = std::minmax_element(s, s + n);
            lo = first ? *mn : std::min(lo, *mn);
            hi = first ? *mx : std::max(hi, *mx);
            first = false;
        }
    }
    ProcessWaveformLimits(lo, hi, n);
}

void NMeters::NSourceWaveform::ProcessWaveformLimits(float lo, float hi, int n) noexcept
{
    UpdateValue(lo, n);
    UpdateTopValue(hi, n);
}

// Folds the range around zero. -0.8 ... -0.2 becomes 0.2 ... 0.8, while -0.5 ... 0.3 crosses zero
// and becomes 0 ... 0.5, the upper end being the larger magnitude.
void NMeters::NSourceWaveformAbs::ProcessWaveformLimits(float lo, float hi, int n) noexcept
{
    float l = 0.0f;
    float h = 0.0f;
    if (hi < 0.0f)
    {
        l = -hi;
        h = -lo;
    }
    else
    {
        l = std::max(lo, 0.0f);
        h = std::max(hi, -lo);
    }
    UpdateValue(l, n);
    UpdateTopValue(h, n);
}
