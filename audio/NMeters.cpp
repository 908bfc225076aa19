#include "audio/NMeters.h"

#include <algorithm>
#include <cmath>

#include "base/core/NLockerT.h"
#include "base/strings/NStringFormatter.h"
#include "base/strings/NUnitText.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/spectral/NPitchDetector.h"

namespace
{
NMetersGUIServices* registeredServices = nullptr;
} // namespace

void NMetersGUIServices::Register(NMetersGUIServices* services) noexcept
{
    registeredServices = services;
}

NMetersGUIServices* NMetersGUIServices::Get() noexcept
{
    return registeredServices;
}

NMeters::NMeters()
{
    deferred.name = NStringT<60>("Meters");
}

NMeters::~NMeters() = default;

void NMeters::AddSource(NSource& source)
{
    if (auto* single = dynamic_cast<NSourceSingleValue*>(&source))
        single->container = this;
    sources.Add(&source);
}

void NMeters::AddMeter(NMeter& meter)
{
    meter.container = this;
    meters.Add(&meter);
    meter.Initialize(channelCount, sampleRate);
}

void NMeters::AddTimeGraph(NTimeGraph& timeGraph)
{
    timeGraph.container = this;
    timeGraphs.Add(&timeGraph);
}

void NMeters::Initialize(int channels, double rate)
{
    channelCount = channels < 1 ? 1 : (channels > maxChannels ? maxChannels : channels);
    Initialize(rate);
}

void NMeters::Initialize(double rate)
{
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

void NMeters::Update() {}

void NMeters::UpdateMode() {}

void NMeters::LoadUpdateGUI() {}

void NMeters::InitializePitchDetector() {}

void NMeters::SyncTimeGraphsToStaticPosition() {}

bool NMeters::IsLive() const noexcept
{
    return created && !suspended && Enabled && (visible || externalDisplay != nullptr);
}

bool NMeters::IsMeterVisible(NMeter&) const noexcept
{
    return false;
}

bool NMeters::IsTimeGraphVisible(NTimeGraph&) const noexcept
{
    return false;
}

bool NMeters::HasModeControl() const noexcept
{
    return gui != nullptr && gui->HasModeControl();
}

NStringT<60> NMeters::SubItemName(NStringT<60> const& name, char suffix)
{
    NStringT<60> text;
    for (int i = 0; i < name.GetLength(); ++i)
    {
        auto const c = name[i];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            text.AppendCharacters(c, 1);
    }
    text.AppendCharacters(suffix, 1);
    return text;
}

NMeters::NMeterBase::NMeterBase(NStringT<60> const& meterName) : name(meterName) {}

void NMeters::NMeterBase::Initialize(int channels, double)
{
    channelCount = channels;
}

void NMeters::NMeterBase::Reset()
{
    if (source != nullptr)
        source->Reset();
}

NStringT<60> NMeters::NMeterBase::GetString(double value, char withUnit)
{
    return source != nullptr ? source->GetString(value, withUnit) : NStringT<60>();
}

void NMeters::NMeterBase::Store(NXmlStore&) {}

void NMeters::NMeterBase::AddMenuItems(NMenu&) {}

bool NMeters::NMeterBase::ProcessMenu(NMenu&, int, NControl&)
{
    return false;
}

void NMeters::NMeterBase::ResetMeters(bool command)
{
    if (!command && container != nullptr)
        container->Reset();
    else
        Reset();
}

NMeters::NTimeGraph::NTimeGraph(NStringT<60> const& graphName) : NMeterBase(graphName) {}

void NMeters::NTimeGraph::Reset()
{
    if (source != nullptr)
        source->ResetTimeGraph();
}

void NMeters::NTimeGraph::Store(NXmlStore&) {}

void NMeters::NTimeGraph::PreparePainting(int) {}

void NMeters::NTimeGraph::RestoreDefaults()
{
    visible = defaultVisible;
    color = defaultColor;
    alpha = defaultAlpha;
}

NMeters::NView::~NView()
{
    if (menu != nullptr)
        if (NMetersGUIServices* const services = NMetersGUIServices::Get())
            services->DeleteMenu(menu);
}

void NMeters::NView::ShowMenu(NControl& control)
{
    if (NMetersGUIServices* const services = NMetersGUIServices::Get())
        services->ShowMenu(*this, control);
}

void NMeters::NView::OnShowMenu(NOnNotifyParams&) {}

void NMeters::NView::OnShowMenuHandler(NOnNotifyParams&) {}

void NMeters::NViewGainReduction::CreateObjects(NStringT<60> meterName, NStringT<60> timeGraphName)
{
    NViewMT::CreateObjects(meterName, timeGraphName);
}

bool NMeters::NViewGainReduction::TryFeed(float* const* buffers, int n, int channelsFed) noexcept
{
    NMeters* const owner = meters;
    NSynchronizer* const sync = owner != nullptr ? owner->lock : nullptr;
    if (sync != nullptr && !sync->Enter(false, 1, false))
        return false;
    if (owner != nullptr && (owner->IsMeterVisible() || owner->IsTimeGraphVisible()))
    {
        int const count = channelsFed < owner->channelCount ? channelsFed : owner->channelCount;
        for (int c = 0; c < count && c < kMaxChannels; ++c)
        {
            if (buffers == nullptr || buffers[c] == nullptr || n <= 0)
                continue;
            float deepest = 1.0f;
            for (int i = 0; i < n; ++i)
            {
                float const g = buffers[c][i];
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

void NMeters::NViewGainReduction::ClearGains() noexcept
{
    for (float& g : gain)
        g = 1.0f;
    samplesFed = 0;
}

void NMeters::NViewWaveformAbs::CreateObjects(NStringT<60> meterName, NStringT<60> timeGraphName)
{
    NViewT::CreateObjects(meterName, timeGraphName);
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
    if ((hasModeControl || HasModeControl()) && (storeBits & 8) != 0)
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
