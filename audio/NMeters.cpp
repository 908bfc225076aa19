/*
 * Ties sources, meters, time graphs and an optional GUI together and saves and loads their
 * settings. The container hands channel count, rate and pixel length down to its sources, and
 * Update then refreshes the meters and graphs that show them. Buffers shared with the feed are
 * changed under one lock, which the feed only tries to enter. Settings loaded before creation are
 * parked in an item, and ApplyDeferred applies them once created is set.
 */
#include "audio/NMeters.h"

#include <algorithm>
#include <cmath>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/strings/NStringFormatter.h"
#include "base/strings/NUnitText.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/spectral/NPitchDetector.h"

namespace
{
// Not owned here; null until a GUI registers, so users of Get check for null.
NMetersGUIServices* registeredServices = nullptr;

NStringAndHashT<24> Key(char const* key)
{
    return NStringAndHashT<24>{NStringT<60>(key)};
}

// Only values that differ from the default are written, and a missing attribute loads the default,
// so changing a default also changes what saved items mean. GetAttribute takes no name here: it
// returns what HasAttribute has just found.
void StoreFlag(NXmlItem& item, bool loading, char const* key, bool& value, bool defaultValue)
{
    NStringAndHashT<24> const name = Key(key);
    if (loading)
        value = item.HasAttribute(name) ? item.GetAttribute().GetInt8() != 0 : defaultValue;
    else if (value != defaultValue)
        item.SetAttribute(name, NVariant(int8_t(value ? 1 : 0)));
}

// Samples per pixel: the pixel duration at the rate, halves to even, at least 1.
int32_t PixelLength(double secondsPerPixel, double rate)
{
    // At 48000 and 0.005 s this is 240; at 44100 the product is 220.5 and becomes 220.
    double const n = std::nearbyint(secondsPerPixel * rate);
    if (!(n >= 1.0))
        return 1;
    return n > 1e9 ? int32_t(1000000000) : int32_t(n);
}

bool IsEmptyItem(NXmlItem const& item)
{
    return item.attributes.count == 0 && item.children.count == 0;
}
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

// Time graphs and meters point at sources: they go first.
NMeters::~NMeters()
{
    timeGraphs.Clear();
    meters.Clear();
    sources.Clear();
}

void NMeters::AddSource(NSource& source)
{
    // The container is set before Initialize, which reads the block size and the pixel length from
    // it.
    if (auto* single = dynamic_cast<NSourceSingleValue*>(&source))
        single->container = this;
    // Else a source added after the set-up has no buffers and drops every block.
    if (sampleRate >= 1.0)
        source.Initialize(channelCount, sampleRate);
    sources.Add(&source);
}

void NMeters::AddMeter(NMeter& meter)
{
    meter.container = this;
    meters.Add(&meter);
    // A meter is initialised even without a rate, unlike sources and time graphs, so it has a
    // channel count before CreateMeter.
    meter.Initialize(channelCount, sampleRate);
    if (gui == nullptr)
        return;
    NControl* const panel = gui->GetMeterPanel();
    if (panel == nullptr)
        return;
    if (NControl* const control = meter.CreateMeter(*panel))
        gui->PlaceMeter(*panel, *control);
}

void NMeters::AddTimeGraph(NTimeGraph& timeGraph)
{
    timeGraph.container = this;
    if (sampleRate >= 1.0)
        timeGraph.Initialize(channelCount, sampleRate);
    timeGraphs.Add(&timeGraph);
}

void NMeters::Initialize(int channels, double rate)
{
    channelCount = std::clamp(channels, 1, int(std::max(maxChannels, 1)));
    // The offset can reach no further than the last full window of channels: with 6 channels and
    // maxChannels 2 the limit is 4, and with fewer channels than the maximum it becomes 0.
    channelOffset = std::max(0, std::min(channelOffset, channels - maxChannels));
    Initialize(rate);
}

void NMeters::Initialize(double rate)
{
    // Set before the sources are initialised, because they size their accumulation buffers by it.
    samplesPerPixel = PixelLength(SecondsPerPixel, rate);
    sampleRate = rate;
    if (rate >= 1.0)
    {
        // The audio side only tries this lock, so buffers are never swapped under it.
        NLockerT<0> locked(lock, true, 1);
        for (NSource* s : sources)
            s->Initialize(channelCount, rate);
        for (NMeter* m : meters)
            m->Initialize(channelCount, rate);
        for (NTimeGraph* t : timeGraphs)
            t->Initialize(channelCount, rate);
    }
    InitializePitchDetector();
    if (gui != nullptr)
        gui->Invalidate();
}

void NMeters::Reset()
{
    {
        NLockerT<0> locked(lock, true, 1);
        // Resetting the meters reaches the sources attached to them; this loop also covers sources
        // without a meter.
        for (NSource* s : sources)
            s->Reset();
        for (NMeter* m : meters)
            m->Reset();
    }
    if (gui != nullptr)
        gui->Invalidate();
}

void NMeters::Update()
{
    if (sampleRate < 1.0)
        return;
    bool const modeControl = HasModeControl();
    if (modeControl)
    {
        // The feed reads the flag under the lock it only tries: written only when it changes.
        bool const shown = gui->IsModeControlShown();
        if (shown != visible)
        {
            NLockerT<0> locked(lock, true, 1);
            visible = shown;
        }
    }
    // Asked only now, since IsLive depends on the flag updated above.
    if (!IsLive())
        return;
    // With a mode control just the shown kind is updated, 0 being the meters; without one both
    // are.
    if (!modeControl || *displayMode != 0)
        for (NTimeGraph* t : timeGraphs)
            t->Update();
    if (!modeControl || *displayMode == 0)
        for (NMeter* m : meters)
            m->Update();
    if (gui != nullptr)
        gui->Invalidate();
}

void NMeters::UpdateMode()
{
    // Lining the graphs up is the engine's part of showing the time-graph editor.
    if (HasModeControl() && Enabled && *displayMode != 0 && !ProcessHiddenGraphs)
        SyncTimeGraphsToStaticPosition();
    if (gui != nullptr)
    {
        gui->UpdateMode(*this);
        gui->Invalidate();
    }
}

void NMeters::LoadUpdateGUI()
{
    UpdateMode();
    if (gui != nullptr)
        gui->ConfigureTimeGraphEditor(*this);
    int32_t const pixel = PixelLength(SecondsPerPixel, sampleRate);
    if (pixel != samplesPerPixel)
    {
        // A loaded pixel duration: the accumulation buffers grow here, not on the audio thread.
        NLockerT<0> locked(lock, true, 1);
        // The new length and the larger buffers go in under one lock, so the feed never meets a
        // pixel longer than its buffers.
        samplesPerPixel = pixel;
        for (NSource* s : sources)
            if (auto* single = dynamic_cast<NSourceSingleValue*>(s))
                single->ReserveBuffers(maxBlockSize, pixel);
    }
    if (!created)
        return;
    for (NMeter* m : meters)
        m->InitializeGUI();
    for (NTimeGraph* t : timeGraphs)
        t->InitializeGUI();
    if (gui != nullptr)
        gui->RelayoutMetersPanel();
}

// Sets fixed detector parameters and recomputes derived ones only where a value really changes.
// The steps that need a sample rate are skipped until there is one, so it can run early and again
// later.
void NMeters::InitializePitchDetector()
{
    if ((featureBits & 1) == 0 || pitchDetector == nullptr)
        return;
    NPitchDetectorFFT& d = *pitchDetector;
    d.levelThreshold = 0.001;
    if (std::fabs(d.stabilizationTime - 0.001) >= 1e-10)
    {
        d.stabilizationTime = 0.001;
        d.UpdateStabilization();
    }
    if (std::fabs(d.NAudioFFTReader::overlap - 0.8) >= 1e-10)
    {
        d.NAudioFFTReader::overlap = 0.8;
        if (d.NAudioFFTReader::fftSize > 0)
            d.Actualise();
    }
    if (std::fabs(d.speed - 0.75) >= 1e-10)
    {
        d.speed = 0.75;
        d.UpdateSpeed();
    }
    d.lowestFrequency = 20.0;
    if (sampleRate < 1.0)
        return;
    // The window lasts about 85 ms: 4096 samples at 48000 and 8192 at 96000, brought to a power of
    // two and held within 16 ... 65536.
    long const n = std::lround(sampleRate * 0.08533333333333333);
    long const size = std::clamp(NNearestPowerOfTwo(n), 16L, 65536L);
    if (size != d.NAudioFFTReader::fftSize)
    {
        d.NAudioFFTReader::fftSize = int32_t(size);
        d.Actualise();
    }
    d.InitializePitchDetector(d.NAudioFFTReader::overlap, sampleRate, int(size));
    d.NAudioFFTReader::Reset();
}

// Gives all sources the column last reported by a graph copied in static mode, so they continue at
// the same pixel.
void NMeters::SyncTimeGraphsToStaticPosition()
{
    NLockerT<0> locked(lock, true, 1);
    for (NSource* s : sources)
        s->SyncTimeGraphCounter(staticPosition);
}

bool NMeters::IsLive() const noexcept
{
    return created && !suspended && Enabled && (visible || externalDisplay != nullptr);
}

bool NMeters::IsMeterVisible(NMeter& meter) const noexcept
{
    if (!IsLive())
        return false;
    if (*displayMode != 0 && HasModeControl())
        return false;
    return meter.available;
}

bool NMeters::IsTimeGraphVisible(NTimeGraph& timeGraph) const noexcept
{
    if (!IsLive())
        return false;
    // Hidden graphs still count as visible when they are to be processed, whatever the mode or
    // their own flags.
    if (ProcessHiddenGraphs)
        return true;
    if (*displayMode != 0 || !HasModeControl())
        return timeGraph.visible && timeGraph.available;
    return false;
}

bool NMeters::HasModeControl() const noexcept
{
    return gui != nullptr && gui->HasModeControl();
}

// Keeps ASCII letters and digits and adds the suffix, so "Peak L/R" with M becomes PeakLRM, and a
// graph of the same name gets T instead. Names that differ only in other characters would share
// one item, so they must differ in letters or digits.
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

// Runs in both directions, chosen by the store. Before creation it only parks or gives back the
// raw item; afterwards it reads or writes the settings, leaving out defaults when saving.
void NMeters::Store(NXmlStore& store)
{
    NXmlItem* const current = store.GetItem();
    if (current == nullptr)
        return;
    NXmlItem& item = *current;
    bool const loading = store.IsLoading();
    if (!created)
    {
        // No GUI yet: the item is kept whole and written back as it came.
        if (loading)
        {
            deferred = item;
            loadPending = true;
        }
        else if (loadPending)
        {
            // The owner names its sub-item; the kept item brings everything else.
            NStringAndHashT<24> const ownName = item.name;
            item = deferred;
            item.name = ownName;
        }
        return;
    }
    NStringAndHashT<24> const spp = Key("SecondsPerPixel");
    if (loading)
    {
        double const v = item.HasAttribute(spp) ? item.GetAttribute().GetDouble() : 0.005;
        // A broken number must not reach the pixel arithmetic.
        SecondsPerPixel = std::isfinite(v) && v > 0.0 && v < 1e3 ? v : 0.005;
    }
    else if (!(std::fabs(SecondsPerPixel - 0.005) < 1e-10))
        item.SetAttribute(spp, NVariant(SecondsPerPixel));
    if ((featureBits & 1) != 0)
        StoreFlag(item, loading, "DetectSecondsPerPixel", DetectSecondsPerPixel, false);
    if ((featureBits & 2) != 0)
    {
        NStringAndHashT<24> const key = Key("TempoSyncValue");
        if (loading)
            TempoSyncValue = item.HasAttribute(key) ? item.GetAttribute().GetInt32() : 0;
        else if (TempoSyncValue != 0)
            item.SetAttribute(key, NVariant(int32_t(TempoSyncValue)));
    }
    if (HasModeControl() && (storeBits & 8) != 0)
    {
        NStringAndHashT<24> const key = Key("Mode");
        if (loading)
            *displayMode = item.HasAttribute(key) ? uint8_t(item.GetAttribute().GetInt8()) : 0;
        else if (*displayMode != 0)
            item.SetAttribute(key, NVariant(int8_t(*displayMode)));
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
        // A guide is saved as an attribute, but a sub-item with a value attribute is accepted too
        // and wins when both exist.
        double v = 1.0;
        if (item.HasSubItem(name))
            v = item.GetExistingSubItem(name)->GetExistingAttribute(Key("value")).GetDouble();
        else if (item.HasAttribute(key))
            v = item.GetAttribute().GetDouble();
        Guide[i] = std::isfinite(v) ? v : 1.0;
    }
    for (NMeter* m : meters)
    {
        NStringT<60> const name = SubItemName(m->name, 'M');
        // A meter missing from the item keeps its current settings, while a missing time graph
        // below returns to its defaults.
        if (loading && !item.HasSubItem(name))
            continue;
        NXmlItem* const sub = item.GetSubItem(name);
        NXmlStore subStore(sub, store.flags);
        m->Store(subStore);
        // When saving, an empty item means that nothing differed from the defaults, so it is
        // removed.
        if (IsEmptyItem(*sub))
            sub->Delete();
    }
    for (NTimeGraph* t : timeGraphs)
    {
        NStringT<60> const name = SubItemName(t->name, 'T');
        if (loading && !item.HasSubItem(name))
        {
            t->RestoreDefaults();
            continue;
        }
        NXmlItem* const sub = item.GetSubItem(name);
        NXmlStore subStore(sub, store.flags);
        t->Store(subStore);
        if (IsEmptyItem(*sub))
            sub->Delete();
    }
}

// Does nothing before creation or without a parked load. The flag is cleared first, so a load is
// applied once. LoadUpdateGUI follows because a loaded pixel duration can need larger buffers.
void NMeters::ApplyDeferred()
{
    if (!created || !loadPending)
        return;
    loadPending = false;
    NXmlItem copy;
    // Store removes empty sub-items even while loading, so it works on a copy and the parked item
    // stays whole.
    copy = deferred;
    NXmlStore store(&copy, 0);
    Store(store);
    LoadUpdateGUI();
}

// ---- meters and time graphs ----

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

void NMeters::NMeterBase::Store(NXmlStore& store)
{
    NXmlItem* const item = store.GetItem();
    if (item == nullptr)
        return;
    bool const loading = store.IsLoading();
    if (source != nullptr && source->NeedsStore())
    {
        NStringT<60> const sourceName("Source");
        if (!loading || item->HasSubItem(sourceName))
        {
            NXmlItem* const sub = item->GetSubItem(sourceName);
            NXmlStore subStore(sub, store.flags);
            source->Store(subStore);
            if (IsEmptyItem(*sub))
                sub->Delete();
        }
    }
    StoreFlag(*item, loading, "DisplayMaximum", DisplayMaximum, DisplayMaximumDefault);
}

void NMeters::NMeterBase::AddMenuItems(NMenu& menu)
{
    NMetersGUIServices* const services = NMetersGUIServices::Get();
    if (services == nullptr || source == nullptr || !source->IsMaxValueAvailable())
        return;
    services->AddMenuItem(menu, NStringT<60>("Maximum value"),
                          NStringT<60>("Displays maximum value instead of current temporary maximum"),
                          DisplayMaximum ? 93 : 92, kMenuMaximumValue);
}

bool NMeters::NMeterBase::ProcessMenu(NMenu&, int itemId, NControl&)
{
    if (itemId != kMenuMaximumValue)
        return false;
    DisplayMaximum = !DisplayMaximum;
    return true;
}

// Without a command the whole container is reset, with one just this meter; a meter outside a
// container can only reset itself.
void NMeters::NMeterBase::ResetMeters(bool command)
{
    if (!command && container != nullptr)
        container->Reset();
    else
        Reset();
}

NMeters::NTimeGraph::NTimeGraph(NStringT<60> const& graphName) : NMeterBase(graphName) {}

// Clears the drawn history but not the levels, unlike the reset of a meter.
void NMeters::NTimeGraph::Reset()
{
    if (source != nullptr)
        source->ResetTimeGraph();
}

// Does not call the base version, so the source and DisplayMaximum are not stored through a time
// graph.
void NMeters::NTimeGraph::Store(NXmlStore& store)
{
    NXmlItem* const item = store.GetItem();
    if (item == nullptr)
        return;
    bool const loading = store.IsLoading();
    StoreFlag(*item, loading, "Visible", visible, defaultVisible);
    NStringAndHashT<24> const alphaKey = Key("Alpha");
    if (loading)
    {
        double const v = item->HasAttribute(alphaKey) ? item->GetAttribute().GetDouble() : double(defaultAlpha);
        // A loaded alpha is forced into 0 ... 1; clamping would let NaN through, so that case
        // takes the default.
        alpha = std::isfinite(v) ? float(std::clamp(v, 0.0, 1.0)) : defaultAlpha;
    }
    else if (std::fabs(double(alpha) - double(defaultAlpha)) >= 1e-10)
        item->SetAttribute(alphaKey, NVariant(alpha));
    if (colorAdjustable)
    {
        NStringAndHashT<24> const colorKey = Key("Color");
        if (loading)
            color = item->HasAttribute(colorKey) ? NColor::ParseString(item->GetAttribute().GetString()) : defaultColor;
        else if (!(color == defaultColor))
            item->SetAttribute(colorKey, NVariant(color.GetString()));
    }
}

void NMeters::NTimeGraph::PreparePainting(int width)
{
    if (source == nullptr)
        return;
    NLockerT<0> locked(container != nullptr ? container->lock : nullptr, true, 1);
    source->PrepareTimeGraphs(width);
}

// Resizing and copying happen under one lock, so both lists have the requested width and belong to
// the same moment, and painting can use the copies while the feed goes on. Without a source the
// outputs stay untouched.
void NMeters::NTimeGraph::PrepareAndCopy(int width, FloatList& list, int& position, FloatList* upperList,
                                         int* upperPosition)
{
    if (source == nullptr)
        return;
    NLockerT<0> locked(container != nullptr ? container->lock : nullptr, true, 1);
    source->PrepareTimeGraphs(width);
    source->GetTimeBuffer(list, position);
    if (upperList != nullptr && upperPosition != nullptr)
        source->GetChannelTimeBuffer(1, *upperList, *upperPosition);
}

void NMeters::NTimeGraph::RestoreDefaults()
{
    visible = defaultVisible;
    color = defaultColor;
    alpha = defaultAlpha;
}

// ---- views ----

NMeters::NView::~NView()
{
    if (menu != nullptr)
        if (NMetersGUIServices* const services = NMetersGUIServices::Get())
            services->DeleteMenu(menu);
}

void NMeters::NView::ShowMenu(NControl& control)
{
    NMetersGUIServices* const services = NMetersGUIServices::Get();
    if (services == nullptr)
        return;
    // Kept for OnShowMenuHandler, which needs the control when the choice arrives.
    menuControl = &control;
    if (menu != nullptr)
    {
        services->DeleteMenu(menu);
        menu = nullptr;
    }
    services->ShowMenu(*this, control);
}

void NMeters::NView::OnShowMenu(NOnNotifyParams& params)
{
    if (NControl* const control = params.GetControl())
        ShowMenu(*control);
}

void NMeters::NView::OnShowMenuHandler(NOnNotifyParams& params)
{
    if (menu == nullptr)
        return;
    if (menuControl != nullptr)
        ProcessMenu(*menu, int(params.detail), *menuControl);
    NMenu* const done = menu;
    // The member is cleared before the menu is deleted, so the destructor and a repeated
    // notification find no dangling pointer.
    menu = nullptr;
    if (NMetersGUIServices* const services = NMetersGUIServices::Get())
        services->DeleteMenu(done);
}

void NMeters::NViewGainReduction::CreateObjects(NStringT<60> meterName, NStringT<60> timeGraphName)
{
    NViewMT::CreateObjects(meterName, timeGraphName);
    if (timeGraph != nullptr)
    {
        timeGraph->fillAlpha = 0.5f;
        timeGraph->lineAlpha = 1.0f;
        timeGraph->lineWidth = 1;
        timeGraph->pointSize = 0;
    }
}

// Never waits: when the lock is held elsewhere it returns false and the block is not used. True
// means the lock was obtained or not needed, even if nothing was processed because the view is not
// fed or n is 0.
bool NMeters::NViewGainReduction::TryFeed(float* const* buffers, int n, int channelsFed) noexcept
{
    NMeters* const owner = meters;
    NSynchronizer* const sync = owner != nullptr ? owner->lock : nullptr;
    // A successful Enter must reach the Exit below, so no return may be added in between.
    if (sync != nullptr && !sync->Enter(false, 1, false))
        return false;
    if (owner != nullptr && n > 0 && IsFed())
    {
        // Entries beyond the fed count stay null, and a null buffers array becomes a set of null
        // channels.
        float* pointers[kMaxChannels] = {};
        int const count = std::clamp(std::min(channelsFed, int(owner->channelCount)), 0, int(kMaxChannels));
        for (int c = 0; c < count; ++c)
            pointers[c] = buffers != nullptr ? buffers[c] : nullptr;
        ProcessChannels(pointers, n, count);
    }
    if (sync != nullptr)
        sync->Exit(1);
    return true;
}

void NMeters::NViewWaveformAbs::CreateObjects(NStringT<60> meterName, NStringT<60> timeGraphName)
{
    NViewT::CreateObjects(meterName, timeGraphName);
    // The graph is optional, so its look is set only when there is one after CreateObjects.
    if (timeGraph != nullptr)
    {
        timeGraph->fillAlpha = 0.8f;
        timeGraph->lineAlpha = 1.0f;
        timeGraph->lineWidth = 1;
        timeGraph->pointSize = 0;
    }
}
