#include <algorithm>
#include <cmath>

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

double NMeterTransforms::TLogByMeter(double value, int32_t range) noexcept
{
    double const r = double(range);
    return (r + std::log(std::max(value, 1e-20)) * -8.685889638065037) / r;
}

void NMeters::NChannel::PrepareBuffers(int, char, float)
{
}

void NMeters::NChannel::Sync(int)
{
}

NStringT<60> NMeters::NSource::GetString(double value, char withUnit)
{
    return withUnit != 0 ? NVOLUMETOSTRING(value) : NVOLUMETOSTRING_NODB(value);
}

void NMeters::NSourceSingleValue::Initialize(int channels, double rate)
{
    channelCount = channels;
    sampleRate = rate;
}

void NMeters::NSourceSingleValue::Reset()
{
}
void NMeters::NSourceSingleValue::ResetTimeGraph()
{
}
void NMeters::NSourceSingleValue::SyncTimeGraphCounter(int)
{
}
void NMeters::NSourceSingleValue::ProcessSamples(int, float*, int) noexcept
{
}
void NMeters::NSourceSingleValue::ProcessChannels(float**, int, int) noexcept
{
}
void NMeters::NSourceSingleValue::PrepareTimeGraphs(int)
{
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

void NMeters::NSourceSingleValue::GetTimeBuffer(FloatList&, int& position)
{
    position = 0;
}

void NMeters::NSourceSingleValue::UpdateValue(double, int) noexcept
{
}
void NMeters::NSourceSingleValue::ProcessBlock(float**, int, int) noexcept
{
}
void NMeters::NSourceSingleValue::UpdateBlock() noexcept
{
}

void NMeters::NSourceSingleValueMultiChannel::Initialize(int channels, double rate)
{
    NSourceSingleValue::Initialize(channels, rate);
}

void NMeters::NSourceSingleValueMultiChannel::Reset()
{
}
void NMeters::NSourceSingleValueMultiChannel::ResetTimeGraph()
{
}
void NMeters::NSourceSingleValueMultiChannel::SyncTimeGraphCounter(int)
{
}

double NMeters::NSourceSingleValueMultiChannel::GetTopValue()
{
    return 0.0;
}

double NMeters::NSourceSingleValueMultiChannel::GetChannelValue(int)
{
    return 0.0;
}

double NMeters::NSourceSingleValueMultiChannel::GetChannelTopValue(int)
{
    return 0.0;
}

double NMeters::NSourceSingleValueMultiChannel::GetChannelMaxValue(int)
{
    return 0.0;
}

void NMeters::NSourceSingleValueMultiChannel::ProcessBlock(float**, int, int) noexcept
{
}

double NMeters::NSourceSingleValueMultiChannel::GetBlockValue(int, float*, int) noexcept
{
    return 0.0;
}

void NMeters::NSourceSingleValueMultiChannel::UpdateChannelValue(int, double, int) noexcept
{
}

void NMeters::NSourceSingleValueMultiChannelMaximize::UpdateChannelValue(int, double, int) noexcept
{
}

double NMeters::NSourceSingleValueMultiChannelMinimize::GetValue()
{
    return 1.0;
}

double NMeters::NSourceSingleValueMultiChannelMinimize::GetTopValue()
{
    return 1.0;
}

double NMeters::NSourceSingleValueMultiChannelMinimize::GetMaxValue()
{
    return 1.0;
}

double NMeters::NSourceSingleValueMultiChannelMinimize::GetChannelValue(int)
{
    return 1.0;
}

double NMeters::NSourceSingleValueMultiChannelMinimize::GetChannelTopValue(int)
{
    return 1.0;
}

double NMeters::NSourceSingleValueMultiChannelMinimize::GetChannelMaxValue(int)
{
    return 1.0;
}

void NMeters::NSourceSingleValueMultiChannelMinimize::UpdateValue(double, int) noexcept
{
}
void NMeters::NSourceSingleValueMultiChannelMinimize::ProcessBlock(float**, int, int) noexcept
{
}

double NMeters::NSourceSingleValueMultiChannelMinimize::GetBlockValue(int, float*, int) noexcept
{
    return 1.0;
}

void NMeters::NSourceGainReduction::UpdateChannelValue(int, double, int) noexcept
{
}

void NMeters::NSourceSingleValueInterval::Initialize(int channels, double rate)
{
    NSourceSingleValue::Initialize(channels, rate);
}

void NMeters::NSourceSingleValueInterval::Reset()
{
}
void NMeters::NSourceSingleValueInterval::ResetTimeGraph()
{
}
void NMeters::NSourceSingleValueInterval::SyncTimeGraphCounter(int)
{
}
void NMeters::NSourceSingleValueInterval::PrepareTimeGraphs(int)
{
}

double NMeters::NSourceSingleValueInterval::GetTopValue()
{
    return std::sqrt(upper.valueSquared);
}

void NMeters::NSourceSingleValueInterval::GetChannelTimeBuffer(int, FloatList&, int& position)
{
    position = 0;
}

void NMeters::NSourceSingleValueInterval::UpdateValue(double, int) noexcept
{
}
void NMeters::NSourceSingleValueInterval::UpdateBlock() noexcept
{
}
void NMeters::NSourceSingleValueInterval::UpdateTopValue(double, int) noexcept
{
}
void NMeters::NSourceSingleValueInterval::UpdateMaxValue(double, int) noexcept
{
}

void NMeters::NSourceWaveform::ProcessBlock(float**, int, int) noexcept
{
}
void NMeters::NSourceWaveform::ProcessWaveformLimits(float, float, int) noexcept
{
}
void NMeters::NSourceWaveformAbs::ProcessWaveformLimits(float, float, int) noexcept
{
}
