/*
 * Runs a plug-in that contains other plug-ins: each wrapper in SubPlugins owns one made by a
 * factory, and the container passes its own calls down that list. The list order is shared state:
 * set-up writes every position into the sub-plug-in's subPluginIndex, and the gain and detector
 * reports use that number to find the wrapper whose meters they move. A set-up therefore has to
 * follow a change of the list before reports reach the right wrapper. A metered block goes through
 * a peak scan, a decay step and a shortcut round the logarithm into clamped parameter values.
 */
#include "plugin/modular/NAudioPluginWithFX.h"

#include <cmath>
#include <exception>

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"

namespace
{
// Only attributes and children count as content here. Store uses the answer to drop a settings
// item that received nothing.
bool IsItemEmpty(NXmlItem const& item) noexcept
{
    return item.attributes.count == 0 && item.children.count == 0;
}

// The peak magnitude of the first channelCount channels.
float Peak(float** channels, int n, int channelCount) noexcept
{
    // Sixteen running maxima per channel in fixed-length groups, which the
    // compiler turns into two independent vector chains kept in registers;
    // NaN samples are passed over as before. The largest of the lanes comes
    // out pairwise: the maximum is the same number in any order.
    float p = 0.0f;
    for (int c = 0; c < channelCount; ++c)
    {
        float const* x = channels[c];
        // A missing channel adds nothing to the peak, and the channels after it are still read.
        if (x == nullptr)
            continue;
        float lanes[16] = {};
        int i = 0;
        // With n = 35 two groups cover samples 0 to 31, and the loop below puts samples 32 to 34
        // into lane 0.
        for (; i + 16 <= n; i += 16)
            for (int k = 0; k < 16; ++k)
            {
                float const a = std::fabs(x[i + k]);
                // A comparison with NaN is false, so the lane keeps its old maximum. Swapping the
                // two results of the choice would let NaN in.
                lanes[k] = a > lanes[k] ? a : lanes[k];
            }
        for (; i < n; ++i)
        {
            float const a = std::fabs(x[i]);
            lanes[0] = a > lanes[0] ? a : lanes[0];
        }
        // Folds 16 lanes to 8, then 4, then 2, so that the last comparison has just lanes 0 and 1
        // left.
        for (int k = 0; k < 8; ++k)
            lanes[k] = lanes[k + 8] > lanes[k] ? lanes[k + 8] : lanes[k];
        for (int k = 0; k < 4; ++k)
            lanes[k] = lanes[k + 4] > lanes[k] ? lanes[k + 4] : lanes[k];
        for (int k = 0; k < 2; ++k)
            lanes[k] = lanes[k + 2] > lanes[k] ? lanes[k + 2] : lanes[k];
        float const top = lanes[1] > lanes[0] ? lanes[1] : lanes[0];
        p = top > p ? top : p;
    }
    return p;
}

// Writes a meter's number into both values and queues its change event, as
// the plug-in's meter update does. The queue takes the event lock, which the
// audio thread must not wait for: nobody listening, it is not asked at all.
template <class P>
void SetMeterValue(P& meter, double number) noexcept
{
    double const v = NParameterClamp(number, meter.Minimum(), meter.Maximum());
    // An unchanged number leaves here before the event is queued, so a meter resting at the end of
    // its range causes no further change events.
    if (*meter.value.value == v)
        return;
    *meter.value.value = v;
    *meter.processing = v;
    meter.previous = v;
    if (meter.OnChange.GetHandlerCount() != 0)
        meter.QueueChange();
}

// One part in a million: far above the logarithm's rounding, far below a
// step any meter shows.
constexpr double kMeterLogMargin = 1.0 - 1.0 / 1048576.0;
} // namespace

// ---- wrapper ----

NAudioPluginWithFX::NSubPlugin::NSubPlugin(NAudioPluginWithFX& owner, NStringT<60> const& kindName,
                                           NStringT<60> const& fullName, NStringT<60> const& storedName,
                                           NPluginFactory factory, bool addToList)
{
    auto range = [](NParameterGainT<NValueGainCO>& meter, double lo, double value) {
        meter.value.minimum = lo;
        meter.value.maximum = 0.0;
        meter.value.defaultValue = value;
        *meter.value.value = value;
    };
    // The dB level meters rest at the bottom of their range, while gain reduction rests at 0 dB,
    // the top of its range, which means no reduction.
    range(MeterInDB, -80.0, -80.0);
    range(MeterOutDB, -80.0, -80.0);
    range(MeterGainReduction, -40.0, 0.0);
    // The level meters start silent.
    for (auto* level : {&MeterIn, &MeterOut, &MeterLevelDetector})
    {
        level->value.defaultValue = 0.0;
        *level->value.value = 0.0;
        *level->processing = 0.0;
    }
    // If Create throws, the destructor does not run, because the constructor never finished.
    // Create has to free the new sub-plug-in itself in its own handler.
    Create(owner, kindName, fullName, storedName, factory, addToList);
}

NAudioPluginWithFX::NSubPlugin::~NSubPlugin()
{
    if (Plugin != nullptr)
    {
        // A failing tear-down must not take the whole process with it.
        try
        {
            Plugin->DestroyPlugin();
        }
        catch (NException const&)
        {
            NReportSystemException("NAudioPluginWithFX::NSubPlugin::~NSubPlugin");
        }
        catch (...)
        {
            NReportSystemException("NAudioPluginWithFX::NSubPlugin::~NSubPlugin");
        }
        // Both handlers above fall through to this line, so the object is freed even when its
        // tear-down threw.
        delete Plugin;
        Plugin = nullptr;
    }
    Clear();
}

void NAudioPluginWithFX::NSubPlugin::Create(NAudioPluginWithFX& owner, NStringT<60> const& kindName,
                                            NStringT<60> const& fullName, NStringT<60> const& storedName,
                                            NPluginFactory factory, bool addToList)
{
    Owner = &owner;
    KindName = kindName;
    FullName = fullName;
    StoredName = storedName;
    Renamed = false;
    // The factory runs before the old sub-plug-in is touched. If it throws, Plugin still points to
    // the old one, although the names above are already the new ones.
    NAudioPlugin& created = factory(owner.createParams);
    if (Plugin != nullptr)
    {
        Plugin->DestroyPlugin();
        delete Plugin;
    }
    Plugin = &created;
    try
    {
        owner.PrepareSubPlugin(created, (owner.FXOptions & FXOptionForwardLatency) != 0 ? 1 : 0);
    }
    catch (...)
    {
        // Plugin becomes null before the object is deleted, so the destructor of a wrapper that
        // lives on cannot free it a second time.
        Plugin = nullptr;
        delete &created;
        throw;
    }
    // Nothing checks whether this wrapper is already in the list, so a second Create on a listed
    // wrapper needs addToList false.
    if (addToList)
        owner.SubPlugins.push_back(this);
    MeterIn.Initialize(nullptr, "Meters - In", "~", "");
    MeterInDB.Initialize(nullptr, "Meters - In dB", "~", "");
    MeterOut.Initialize(nullptr, "Meters - Out", "~", "");
    MeterOutDB.Initialize(nullptr, "Meters - Out dB", "~", "");
    MeterGainReduction.Initialize(nullptr, "Meters - Gain reduction", "~", "");
    MeterLevelDetector.Initialize(nullptr, "Meters - Level detector", "~", "");
    *MeterInDB.processing = -80.0;
    *MeterOutDB.processing = -80.0;
    *MeterGainReduction.processing = 0.0;
    created.OnRename.Add(this, &NSubPlugin::OnRenameHandler);
}

void NAudioPluginWithFX::NSubPlugin::Setup()
{
    Owner->SetupSubPlugin(*Plugin, 1);
}

void NAudioPluginWithFX::NSubPlugin::AddParameters(NAudioPluginWithFX& owner, NStringT<60> const& section)
{
    // The meter option is not among the defaults of FXOptions, so meters are published only by a
    // container that switches it on before its parameters are added.
    if ((owner.FXOptions & FXOptionMeters) == 0)
        return;
    owner.AddParameter(MeterIn, section);
    owner.AddParameter(MeterInDB, section);
    owner.AddParameter(MeterOut, section);
    owner.AddParameter(MeterOutDB, section);
    // The two optional meters depend on what the sub-plug-in reports, so the number of parameters
    // in a section varies from four to six.
    if (Plugin->gainReport)
        owner.AddParameter(MeterGainReduction, section);
    if (Plugin->levelDetectorReport)
        owner.AddParameter(MeterLevelDetector, section);
}

void NAudioPluginWithFX::NSubPlugin::OnRename()
{
    Renamed = true;
    Owner->InvalidateEditor();
}

// The event is bound to this fixed method, which calls the virtual OnRename, so an override in a
// derived wrapper takes effect without a binding of its own.
void NAudioPluginWithFX::NSubPlugin::OnRenameHandler(NOnNotifyParams&)
{
    OnRename();
}

void NAudioPluginWithFX::NSubPlugin::Store(NXmlStore& store)
{
    NXmlItem* const item = store.GetItem();
    NStringAndHashT<24> const renamedKey(NStringT<60>("Renamed"));
    // A missing attribute loads as false, and storing writes the attribute only when the flag is
    // true, so both directions agree and an unrenamed wrapper adds nothing to the file.
    if (store.IsLoading())
        Renamed = item->HasAttribute(renamedKey) && item->GetAttribute().GetInt8() != 0;
    else if (Renamed)
        item->SetAttribute(renamedKey, NVariant(int8_t(1)));
    NXmlItem* const settings = item->GetSubItem(NStringT<60>("PluginSettings"));
    NXmlStore sub(settings, store.IsStoring() ? NXmlStore::kStoring : 0u);
    try
    {
        Plugin->StoreAndUpdateSubPlugin(sub);
    }
    catch (...)
    {
        // The empty item is removed on the failure path too, before the exception goes on to the
        // caller.
        if (IsItemEmpty(*settings))
            settings->Delete();
        throw;
    }
    if (IsItemEmpty(*settings))
        settings->Delete();
}

void NAudioPluginWithFX::NSubPlugin::UpdateMeters(bool output, float** channels, int n, int channelCount,
                                                  NMeterPeakMemo* memo) noexcept
{
    // A block that cannot be measured leaves the meters where they are; they do not fall. Only the
    // first channel must exist, since Peak skips later null ones.
    if (channels == nullptr || (Owner->FXOptions & FXOptionMeters) == 0 || channels[0] == nullptr || n < 1)
        return;
    NParameterVolumeSqrT<NValueVolumeSqr>& level = output ? MeterOut : MeterIn;
    NParameterGainT<NValueGainCO>& db = output ? MeterOutDB : MeterInDB;
    NMeterLogRef& log = output ? MeterOutLog : MeterInLog;
    int const count = channelCount < 1 ? 1 : channelCount;
    // The memo has room for kChannels pointers. A wider block is measured without it, and the memo
    // is neither read nor written.
    bool const memoFits = memo != nullptr && count <= NMeterPeakMemo::kChannels;
    // A match compares pointers, channel count and length, not samples. Forget sets the memo's
    // count to 0, which can never match here because count is at least 1.
    bool held = memoFits && memo->count == count && memo->n == n;
    for (int c = 0; c < count && held; ++c)
        held = memo->channels[c] == channels[c];
    float const peak = held ? memo->peak : Peak(channels, n, count);
    if (memoFits && !held)
    {
        for (int c = 0; c < count; ++c)
            memo->channels[c] = channels[c];
        memo->count = count;
        memo->n = n;
        memo->peak = peak;
        // The root and the dB reading belong to the old peak, so both flags fall with it;
        // otherwise the next meter would combine a new peak with old readings.
        memo->readings = false;
        memo->decibelsKnown = false;
    }
    double const p = peak;
    double root = 0.0;
    if (memoFits && memo->readings)
        root = memo->root;
    else
    {
        // The volume meter works on the square root of the peak: a peak of 0.25 gives 0.5.
        root = std::sqrt(p > 0.0 ? p : 0.0);
        if (memoFits)
        {
            memo->root = root;
            memo->readings = true;
        }
    }
    // The module's meters as UpdateMeterParameter moves them: the volume
    // falls by the decay factor per sample, the dB reading by the fall rate,
    // neither below the new level, each within its range.
    NAudioPlugin& plugin = *Plugin;
    double const factor = plugin.GetMeterDecayFactor();
    // The power is kept between blocks, so pow runs only when the block length or the decay factor
    // changes. A factor of 0.9999 over 512 samples gives about 0.95, the share of the level that
    // is left after the block.
    if (n != meterDecaySamples || !(factor == meterDecayBase))
    {
        meterDecayBase = factor;
        meterDecaySamples = n;
        meterDecayPower = std::pow(factor, double(n));
    }
    double const fallenLevel = *level.value.value * meterDecayPower;
    SetMeterValue(level, fallenLevel > root ? fallenLevel : root);

    // The fall is linear in dB and grows with the block length, so the meter drops at the same
    // speed whatever the block size.
    double const fallen = *db.value.value - plugin.GetMeterFallRate() * double(n);
    // The floor keeps the logarithm finite for silence. A peak of 1e-10 reads -200 dB, which
    // SetMeterValue then clamps to the meter's minimum of -80.
    double const floored = p > 1e-10 ? p : 1e-10;
    double reading = fallen;
    // The cheapest source comes first: the memo's reading, then the reference if the peak is the
    // same, then a proof that the peak lies below the fallen meter. With a reference of 0.5 at
    // -6.02 dB and a meter fallen to -3 dB, a peak of 0.4 needs no logarithm and the reading stays
    // -3. The starting reference of -1 can neither equal nor exceed a floored peak, so the first
    // block takes the logarithm unless the memo has it.
    if (memoFits && memo->decibelsKnown)
        reading = fallen > memo->decibels ? fallen : memo->decibels;
    else if (floored == log.peak)
        reading = fallen > log.decibels ? fallen : log.decibels;
    else if (!(log.decibels < fallen && floored <= log.peak * kMeterLogMargin))
    {
        // A peak below the reference by more than the logarithm's rounding
        // reads below it, and so below the fallen meter: no logarithm.
        double const decibels = std::log(floored) * 8.685889638065037;
        if (memoFits)
        {
            memo->decibels = decibels;
            memo->decibelsKnown = true;
        }
        // The highest peak that reads below the fallen meter serves longest.
        if (!(log.decibels < fallen) || (floored > log.peak && decibels < fallen))
        {
            // The reference changes when it no longer reads below the fallen meter, or when a
            // higher peak still does. With the meter at -3 dB, 0.6 at -4.44 dB replaces 0.5 at
            // -6.02 dB, and later peaks up to almost 0.6 skip the logarithm.
            log.peak = floored;
            log.decibels = decibels;
        }
        reading = fallen > decibels ? fallen : decibels;
    }
    SetMeterValue(db, reading);
}

void NAudioPluginWithFX::NSubPlugin::UpdateGainReduction(double gain, int n) noexcept
{
    Plugin->UpdateMeterGRParameter(MeterGainReduction, gain, n);
}

void NAudioPluginWithFX::NSubPlugin::UpdateLevelDetector(double level, int n) noexcept
{
    Plugin->UpdateMeterParameter(MeterLevelDetector, level, n);
}

// ---- container ----

NAudioPluginWithFX::NAudioPluginWithFX(NPluginCreateParams& params) : NAudioPlugin(params) {}

// After DestroyPlugin the list is already empty and this finds nothing to delete. It matters when
// the container goes without that call.
NAudioPluginWithFX::~NAudioPluginWithFX()
{
    DeleteAllSubPlugins();
}

void NAudioPluginWithFX::DeleteAllSubPlugins() noexcept
{
    std::vector<NSubPlugin*> doomed;
    // The list is emptied before the first wrapper is deleted, so code that walks SubPlugins
    // during the tear-down meets no half-destroyed entry.
    doomed.swap(SubPlugins);
    for (NSubPlugin* s : doomed)
        delete s;
}

bool NAudioPluginWithFX::SameName(NStringT<60> const& a, NStringT<60> const& b)
{
    // The comparison covers only the length of a, so the lengths must agree first; otherwise "EQ"
    // would match the start of "EQ 2".
    return a.GetLength() == b.GetLength() && NStringT<60>::CompareStrings(a, 0, b, 0, a.GetLength()) == 0;
}

void NAudioPluginWithFX::DestroyPlugin()
{
    NAudioPlugin::DestroyPlugin();
    DeleteAllSubPlugins();
    SubPlugins.shrink_to_fit();
}

void NAudioPluginWithFX::GetAudioPluginList(NPointerList<NAudioPlugin, 0>& list)
{
    list.Add(this);
    // Only direct sub-plug-ins are added. One that is itself a container appears as a single
    // entry.
    for (NSubPlugin* s : SubPlugins)
        list.Add(s->Plugin);
}

void NAudioPluginWithFX::Setup_Locked()
{
    SetupWithSubPlugins();
    // The hook runs last, so a derived class finds the sub-plug-ins set up and the block size
    // already updated from their limits.
    Setup_AfterSubPlugins();
}

void NAudioPluginWithFX::SetupWithSubPlugins()
{
    // A sub-plugin learns its block limit (a delay's length at the new rate)
    // in its own set-up: when that moves ours, everything is planned again,
    // so one set-up gives what any number of them would.
    for (int pass = 0; pass < 3; ++pass)
    {
        NAudioPlugin::Setup_Locked();
        for (size_t i = 0; i < SubPlugins.size(); ++i)
        {
            // The index is written before the set-up, so a report made from then on finds this
            // wrapper.
            SubPlugins[i]->Plugin->subPluginIndex = int32_t(i);
            SubPlugins[i]->Setup();
        }
        // If the pass was planned with 512 and a sub-plug-in's new limit brings the value to 128,
        // another pass follows. The loop ends at the first pass that leaves the value unchanged,
        // or after the third in any case.
        int32_t const planned = maxBlockSize;
        UpdateMaxBlockSize();
        if (maxBlockSize == planned)
            return;
    }
}

void NAudioPluginWithFX::SetupWithoutStorage()
{
    // One pass is enough here: there is no base set-up to plan again, only the indexes, the
    // sub-plug-ins and the block limit.
    for (size_t i = 0; i < SubPlugins.size(); ++i)
    {
        SubPlugins[i]->Plugin->subPluginIndex = int32_t(i);
        SubPlugins[i]->Setup();
    }
    UpdateMaxBlockSize();
}

void NAudioPluginWithFX::ReleaseAudioStorage()
{
    NAudioPlugin::ReleaseAudioStorage();
    for (NSubPlugin* s : SubPlugins)
        s->Plugin->ReleaseAudioSetup();
}

void NAudioPluginWithFX::DisableNeedReportLatency()
{
    pendingLatencyReport = -1;
    for (NSubPlugin* s : SubPlugins)
        s->Plugin->DisableNeedReportLatency();
}

void NAudioPluginWithFX::UpdateMaxBlockSize()
{
    try
    {
        NAudioPlugin::UpdateMaxBlockSize();
    }
    catch (NException const&)
    {
        // When the base calculation fails, maxBlockSize stays as the base left it and the limits
        // below are not applied.
        return;
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginWithFX::UpdateMaxBlockSize");
        return;
    }
    // The smallest limit wins, so a block fits every sub-plug-in: a base value of 1024 with limits
    // of 256 and 64 gives 64. The lower bound of 1 below keeps a block from being empty.
    for (NSubPlugin* s : SubPlugins)
        if (s->Plugin->ownBlockSizeLimit < maxBlockSize)
            maxBlockSize = s->Plugin->ownBlockSizeLimit;
    if (maxBlockSize < 1)
        maxBlockSize = 1;
}

int NAudioPluginWithFX::GetSilenceDetectionSamples()
{
    // The longest wait decides, not the sum: 4800 and 12000 samples give 12000. Without a relevant
    // sub-plug-in the result is 0.
    int largest = 0;
    for (NSubPlugin* s : SubPlugins)
        if (s->IsRelevantForSleepOnSilence())
        {
            int const v = s->Plugin->GetSilenceDetectionSamples();
            if (v > largest)
                largest = v;
        }
    return largest;
}

bool NAudioPluginWithFX::IsFinishedReady()
{
    // A sub-plug-in holds the container back only if it counts for sleeping, is enabled and is not
    // bypassed. An empty list is ready.
    for (NSubPlugin* s : SubPlugins)
        if (s->IsRelevantForSleepOnSilence() && s->EnabledParameter.GetState() && !s->Plugin->IsBypassed()
            && !s->Plugin->IsFinishedReady())
            return false;
    return true;
}

void NAudioPluginWithFX::PerformDetectSleepOnSilenceAvailable()
{
    NAudioPlugin::PerformDetectSleepOnSilenceAvailable();
    if (!sleepOnSilenceAvailable)
        return;
    // The first relevant sub-plug-in that cannot sleep settles the answer for the whole container,
    // and those after it are not asked.
    for (NSubPlugin* s : SubPlugins)
        if (s->IsRelevantForSleepOnSilence())
        {
            s->Plugin->PerformDetectSleepOnSilenceAvailable();
            if (!s->Plugin->sleepOnSilenceAvailable)
            {
                sleepOnSilenceAvailable = false;
                return;
            }
        }
}

void NAudioPluginWithFX::ProcessUpdate()
{
    // One handler surrounds the whole walk, so an exception ends this update for the sub-plug-ins
    // behind the one that threw. None leaves the method.
    try
    {
        NAudioPlugin::ProcessUpdate();
        for (NSubPlugin* s : SubPlugins)
            s->Plugin->ProcessUpdate();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginWithFX::ProcessUpdate");
    }
}

void NAudioPluginWithFX::DestroyVoices()
{
    for (NSubPlugin* s : SubPlugins)
        s->Plugin->DestroyVoices();
    NAudioPlugin::DestroyVoices();
}

void NAudioPluginWithFX::AddParameters()
{
    NAudioPlugin::AddParameters();
    for (NSubPlugin* s : SubPlugins)
    {
        NStringT<60> const section = s->FullName;
        // The wrapper's meters go in before the sub-plug-in's own parameters, under the same
        // section name. Changing this order changes the order of the parameters.
        s->AddParameters(*this, section);
        AddSubPluginParameters(*s->Plugin, section, (FXOptions & FXOptionSubParameters) != 0 ? 1 : 0);
    }
}

bool NAudioPluginWithFX::IsParameterAttached(NParameter& parameter)
{
    if (NAudioPlugin::IsParameterAttached(parameter))
        return true;
    for (NSubPlugin* s : SubPlugins)
        if (s->Plugin->IsParameterAttached(parameter))
            return true;
    return false;
}

void NAudioPluginWithFX::DetectAssignable()
{
    NAudioPlugin::DetectAssignable();
    for (NSubPlugin* s : SubPlugins)
        s->Plugin->DetectAssignable();
}

bool NAudioPluginWithFX::UpdateParameterSet()
{
    bool any = NAudioPlugin::UpdateParameterSet();
    // The call stands to the left of the || so that it runs for every sub-plug-in. With the
    // operands swapped, the first change found would stop the remaining sets from being updated.
    for (NSubPlugin* s : SubPlugins)
        any = s->Plugin->UpdateParameterSet() || any;
    return any;
}

void NAudioPluginWithFX::UpdateParameterSetRecursive()
{
    // The sub-plugins' sets first: the container's own set lists theirs.
    for (NSubPlugin* s : SubPlugins)
        s->Plugin->RequestUpdateParameterSet(1);
    RequestUpdateParameterSet(1);
}

void NAudioPluginWithFX::LoadUpdate()
{
    // Our set-up sets every sub-plugin up (planning again until the block
    // limits settle), so updating them first only did the same work twice.
    NAudioPlugin::LoadUpdate();
}

void NAudioPluginWithFX::LoadUpdateGUI()
{
    for (NSubPlugin* s : SubPlugins)
        s->Plugin->LoadUpdateGUI();
    NAudioPlugin::LoadUpdateGUI();
}

void NAudioPluginWithFX::GetMissingFileList(NStringList& list)
{
    for (NSubPlugin* s : SubPlugins)
        s->Plugin->GetMissingFileList(list);
}

int NAudioPluginWithFX::RelocateMissingFiles()
{
    int sum = 0;
    for (NSubPlugin* s : SubPlugins)
        sum += s->Plugin->RelocateMissingFiles();
    return sum;
}

void NAudioPluginWithFX::ProcessGainReport(NAudioPlugin& reporter, float** channels, int n, int reportedChannels)
{
    int const index = reporter.subPluginIndex;
    // The index comes from the last set-up. One outside the present list is ignored, which also
    // covers a report while the list is empty.
    if (SubPlugins.empty() || index < 0 || index >= int(SubPlugins.size()))
        return;
    // The search starts at 1, so the result is the strongest reduction in the block, and factors
    // above 1 count as none. Lowest values of 0.8 and 0.5 on two channels give 0.5; an empty block
    // gives 1.
    double g = 1.0;
    if (channels != nullptr && n > 0)
        for (int c = 0; c < reportedChannels; ++c)
            if (channels[c] != nullptr)
                for (int i = 0; i < n; ++i)
                    if (channels[c][i] < g)
                        g = channels[c][i];
    SubPlugins[size_t(index)]->UpdateGainReduction(g, n);
}

void NAudioPluginWithFX::ProcessLevelDetectorReport(NAudioPlugin& reporter, float** channels, int n,
                                                    int reportedChannels)
{
    int const index = reporter.subPluginIndex;
    if (SubPlugins.empty() || index < 0 || index >= int(SubPlugins.size()))
        return;
    // Without samples the level is reported as 0, so the detector meter still gets its update for
    // this block.
    double p = 0.0;
    if (channels != nullptr && n > 0)
        p = Peak(channels, n, reportedChannels);
    SubPlugins[size_t(index)]->UpdateLevelDetector(p, n);
}

NStringT<60> NAudioPluginWithFX::GetUniqueSubPluginFullName(NStringT<60> const& base) const
{
    for (long long n = 1;; ++n)
    {
        // Each round starts again from base, because << appends to the candidate. With "EQ 1" and
        // "EQ 3" taken, the second round returns "EQ 2".
        NStringT<60> candidate(base);
        candidate << NStringT<60>(" ") << NStringT<60>(NStringT<60>::Format("{0}").arg(n));
        bool taken = false;
        for (NSubPlugin const* s : SubPlugins)
            if (SameName(s->FullName, candidate))
            {
                taken = true;
                break;
            }
        if (!taken)
            return candidate;
    }
}

void NAudioPluginWithFX::Delete(int index, bool keep, bool shrink)
{
    if (index < 0 || index >= int(SubPlugins.size()))
        throw NException(NStringT<60>("NAudioPluginWithFX::Delete"), NStringT<60>("Index out of range."), 0);
    NSubPlugin* const s = SubPlugins[size_t(index)];
    // The entry leaves the list before the wrapper is deleted, so the list never holds a dead
    // pointer. Later wrappers move down one place, while their subPluginIndex keeps the old number
    // until the next set-up. With keep set, the caller must hold its own pointer and takes over
    // the deletion.
    SubPlugins.erase(SubPlugins.begin() + index);
    if (!keep)
        delete s;
    if (shrink)
        SubPlugins.shrink_to_fit();
}
