#include "audio/NMeters.h"

#include <cmath>

#include "base/core/NLockerT.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"

void NMeters::Initialize(int channels, double rate)
{
    channelCount = channels < 1 ? 1 : (channels > maxChannels ? maxChannels : channels);
    sampleRate = rate;
    samplesPerPixel = 1;
    if (rate >= 1.0)
    {
        int const n = int(SecondsPerPixel * rate);
        samplesPerPixel = n < 1 ? 1 : n;
    }
}

void NMeters::Reset()
{
    NLockerT<0> locked(lock, true, 1);
}

bool NMeters::NViewGainReduction::TryFeed(float* const* buffers, int n, int channels) noexcept
{
    NSynchronizer* const sync = meters->lock;
    if (sync != nullptr && !sync->Enter(false, 1, false))
        return false;
    if (meters->IsMeterVisible() || meters->IsTimeGraphVisible())
    {
        int const count = channels < meters->channelCount ? channels : meters->channelCount;
        for (int c = 0; c < count && c < kMaxChannels; ++c)
        {
            if (buffers == nullptr || buffers[c] == nullptr || n <= 0)
                continue;
            float deepest = 1.0f;
            for (int i = 0; i < n; ++i)
            {
                float const g = buffers[c][i];
                // A broken gain must not reach the display.
                if (g < deepest && g >= 0.0f)
                    deepest = g;
            }
            gain[c] = deepest;
        }
        if (n > 0)
            samplesFed += uint64_t(n);
    }
    if (sync != nullptr)
        sync->Exit(1);
    return true;
}

void NMeters::NViewGainReduction::Clear() noexcept
{
    for (float& g : gain)
        g = 1.0f;
    samplesFed = 0;
}

namespace
{
void StoreFlag(NXmlItem& item, bool loading, char const* key, bool& value, bool defaultValue)
{
    NStringAndHashT<24> const name{NStringT<60>(key)};
    if (loading)
        value = item.HasAttribute(name) ? item.GetAttribute().GetInt8() != 0 : defaultValue;
    else if (value != defaultValue)
        item.SetAttribute(name, NVariant(int8_t(value ? 1 : 0)));
}
} // namespace

void NMeters::Store(NXmlStore& store)
{
    NXmlItem& item = *store.GetItem();
    bool const loading = store.IsLoading();
    NStringAndHashT<24> const spp{NStringT<60>("SecondsPerPixel")};
    if (loading)
    {
        double const v = item.HasAttribute(spp) ? item.GetAttribute().GetDouble() : 0.005;
        // A broken number must not reach the pixel arithmetic.
        SecondsPerPixel = std::isfinite(v) && v > 0.0 ? v : 0.005;
    }
    else if (!(std::fabs(SecondsPerPixel - 0.005) < 1e-10))
        item.SetAttribute(spp, NVariant(SecondsPerPixel));
    if ((featureBits & 1) != 0)
        StoreFlag(item, loading, "DetectSecondsPerPixel", DetectSecondsPerPixel, false);
    if ((featureBits & 2) != 0)
    {
        NStringAndHashT<24> const key{NStringT<60>("TempoSyncValue")};
        if (loading)
            TempoSyncValue = item.HasAttribute(key) ? item.GetAttribute().GetInt32() : 0;
        else if (TempoSyncValue != 0)
            item.SetAttribute(key, NVariant(int32_t(TempoSyncValue)));
    }
    if (hasModeControl && (storeBits & 8) != 0)
    {
        NStringAndHashT<24> const key{NStringT<60>("Mode")};
        if (loading)
            mode = item.HasAttribute(key) ? uint8_t(item.GetAttribute().GetInt8()) : 0;
        else if (mode != 0)
            item.SetAttribute(key, NVariant(int8_t(mode)));
    }
    StoreFlag(item, loading, "Enabled", Enabled, true);
    if (storeTimeGraphStatic)
        StoreFlag(item, loading, "TimeGraphStatic", TimeGraphStatic, true);
    StoreFlag(item, loading, "ProcessHiddenGraphs", ProcessHiddenGraphs, false);
    for (int i = 0; i < kGuides; ++i)
    {
        NStringT<60> const name = NStringFormatter{NStringT<60>("Guide{0}")}.arg((long long)i).GetString();
        NStringAndHashT<24> const key{name};
        if (!loading)
        {
            if (!(std::fabs(Guide[i] - 1.0) < 1e-10))
                item.SetAttribute(key, NVariant(Guide[i]));
            continue;
        }
        double v = 1.0;
        if (item.HasSubItem(name))
        {
            NXmlItem* sub = item.GetExistingSubItem(name);
            v = sub->GetExistingAttribute(NStringAndHashT<24>{NStringT<60>("value")}).GetDouble();
        }
        else if (item.HasAttribute(key))
            v = item.GetAttribute().GetDouble();
        Guide[i] = std::isfinite(v) ? v : 1.0;
    }
}
