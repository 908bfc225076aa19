/*
 * Takes a plug-in from creation to destruction, alone or nested in a tree of plug-ins.
 * Initialization settles counts and flags, then creates components from them; an owner copies its
 * settings into a sub-plugin before initializing it and hands down rate, channels and block size
 * before its set-up. Setup takes the processing lock, then the data lock, and runs either the full
 * set-up or a deferred one without audio storage. setupDeferred records which state holds, and
 * ReserveDeferredStorage and ReleaseAudioSetup move between the two.
 */
#include <cmath>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NParamLock.h"
#include "system/module/NModule.h"

void NAudioPlugin::InitializePlugin()
{
    InitializePluginFeatures();
    FinalizePluginFeatures();
    if (!notInitializing)
    {
        NAudioPluginAvoidInitializeParameters guard(*this);
        NAudioPluginBase::InitializePlugin();
        AfterInitializePlugin();
    }
    // Also runs when notInitializing skips the step above, so maxBlockSize is valid either way.
    UpdateMaxBlockSize();
}

void NAudioPlugin::InitializePluginFeatures()
{
    if (!IsBasic() && multiParameterCountOverride > 0)
        multiParameterCount = multiParameterCountOverride;
    // Modulation rates reach 100 Hz, except in the bands of a multiband module.
    if ((featureFlags & NPluginFeatureFlags::BandMember) == 0)
        extendedRate = true;
    if (parent == nullptr && createParams.module != nullptr)
    {
        NStringT<60> const name = GetPluginNameVisual();
        if (!name.IsEmpty())
            createParams.module->moduleName = name;
    }
}

void NAudioPlugin::FinalizePluginFeatures()
{
    if (IsBasic())
        return;
    CreateMultiParameters(multiParameterCount);
    CreateLFOs(modulatorCount);
    // PrepareSubPlugin sets this mark before it calls InitializePlugin; set later, it would not
    // keep the controllers from being created here.
    if ((markFlags & NPluginMarkFlags::SubPlugin) == 0)
    {
        CreateMIDIControllers(midiControllerCount);
        CreateNoteControllers(midiControllerCount);
    }
    if (arpFeature)
    {
        CreateArp();
        featureFlags |= NPluginFeatureFlags::MIDIOutput;
    }
    if (paramLockFeature)
        CreateParamLock();
}


// Both lists live in one component; either call creates it.
void NAudioPlugin::CreateMIDIControllers(int count)
{
    if (count > 0)
        EnsureMIDIControllers();
}

void NAudioPlugin::CreateNoteControllers(int count)
{
    if (count > 0)
        EnsureMIDIControllers();
}

NMIDIControllers& NAudioPlugin::EnsureMIDIControllers()
{
    if (midiControllers == nullptr)
        midiControllers = std::make_unique<NMIDIControllers>();
    return *midiControllers;
}

void NAudioPlugin::CreateParamLock()
{
    // The pointer is owned and deleted in DestroyPlugin; the null test keeps a second call from
    // leaking the first object.
    if (paramLock == nullptr)
        paramLock = new NParamLock(this);
}

void NAudioPlugin::PrepareSubPlugin(NAudioPlugin& sub, char relayLatency)
{
    sub.parent = this;
    sub.rootPlugin = rootPlugin;
    sub.shared = shared;
    sub.markFlags |= NPluginMarkFlags::SubPlugin;
    // Undo is kept at the top of the tree only.
    sub.undoHistory.reset();
    // Per-voice mode is only switched on from above; a sub-plugin that has it keeps it under an
    // owner without it.
    if (perVoiceMode)
        sub.perVoiceMode = true;
    sub.modulationEnabled = modulationEnabled;
    // Lasts only in a sub-plugin flagged BandMember: InitializePluginFeatures sets it to true in
    // the others.
    sub.extendedRate = extendedRate;
    sub.noDefaultSaturation = noDefaultSaturation;
    sub.wideRange = wideRange;
    sub.extendedControls = extendedControls;
    sub.compatibilityA = compatibilityA;
    sub.compatibilityB = compatibilityB;
    // Takes over this single bit from the owner, set or clear, and leaves the sub-plugin's other
    // flags alone.
    sub.featureFlags = (sub.featureFlags & ~uint64_t(NPluginFeatureFlags::PhaseSyncPlain))
                       | (featureFlags & NPluginFeatureFlags::PhaseSyncPlain);
    if (sub.maxChannels > maxChannels)
        sub.maxChannels = maxChannels;
    if (relayLatency != 0)
        sub.OnLatencyChange.AddAvoidDuplicates(this, &NAudioPlugin::OnSubPluginLatencyChange);
    // Comes last because initialization reads the parent, marks and flags assigned above.
    sub.InitializePlugin();
}

void NAudioPlugin::SetupSubPlugin(NAudioPlugin& sub, char setup)
{
    sub.hostMaxBlockSize = maxBlockSize < sub.ownBlockSizeLimit ? maxBlockSize : sub.ownBlockSizeLimit;
    sub.UpdateMaxBlockSize();
    sub.channelStride = channelStride;
    // A mono owner still gives two channels to a sub-plugin whose minChannels is 2.
    sub.channelCount = channelCount > sub.minChannels ? channelCount : sub.minChannels;
    // The sub-plugin's samples arrive at the owner's processing rate: that is its host rate,
    // which its own oversampling multiplies again at set-up.
    double const rate = processingSampleRate > 0.0 ? processingSampleRate : sampleRate;
    sub.sampleRate = rate;
    // An owner at 48000 Hz with twofold oversampling gives a rate of 96000; a sub-plugin with
    // factor 4 then processes at 384000. A factor below 1 counts as 1.
    sub.processingSampleRate = rate * double(sub.oversamplingFactor > 0 ? sub.oversamplingFactor : 1);
    sub.offline = offline;
    if (setup != 0)
        sub.Setup();
}

void NAudioPlugin::Setup()
{
    // Audio blocks only try this lock, so during a set-up they output the dry signal or silence
    // instead of waiting. Panic already holds it when it calls Setup, so it has to stay
    // re-entrant.
    NLockerT<0> processing(processingLock, true, 1);
    EnterDataLockExclusive();
    try
    {
        // A module no audio path reaches holds no audio storage until it does.
        if (parent != nullptr && !IsAudioReachable())
            SetupDeferred_Locked();
        else
            Setup_Locked();
    }
    catch (...)
    {
        // The data lock has no scope guard here, so both ways out must release it by hand.
        ExitDataLockExclusive();
        throw;
    }
    ExitDataLockExclusive();
}

void NAudioPlugin::SetupDeferred_Locked()
{
    NAudioPluginBase::Setup_Locked();
    processingSampleRate = sampleRate * double(oversamplingFactor > 0 ? oversamplingFactor : 1);
    UpdateMaxBlockSize();
    ReleaseAudioStorage();
    setupDeferred = true;
    SetupWithoutStorage();
    SetupMultiParameters();
    SetupLFOs();
    // Parameters still give their derived values (a delay's block limit).
    AnyChangeNotify();
    // Clears the pending mark, so the next block does not repeat the notification just made.
    TakeAnyChangePending();
    PerformDetectSleepOnSilenceAvailable();
}

void NAudioPlugin::ReserveDeferredStorage()
{
    // Setup checks reachability again and takes the full path, which clears setupDeferred; later
    // calls then do nothing.
    if (setupDeferred && IsAudioReachable())
        Setup();
}

void NAudioPlugin::ReleaseAudioSetup()
{
    if (setupDeferred)
        return;
    NLockerT<0> processing(processingLock, true, 1);
    EnterDataLockExclusive();
    try
    {
        ReleaseAudioStorage();
        // Set only once the release has succeeded, so an exception leaves the state as it was.
        setupDeferred = true;
    }
    catch (...)
    {
        ExitDataLockExclusive();
        throw;
    }
    ExitDataLockExclusive();
}

void NAudioPlugin::ReleaseAudioStorage()
{
    DestroyVoices();
    ReleaseProcessing();
}

void NAudioPlugin::Setup_Locked()
{
    // The phase groups of the whole tree live in its root, before any module's set-up reads them.
    if (parent == nullptr && phaseSync == nullptr)
        phaseSync = std::make_unique<NPhaseSyncData>();
    NAudioPluginBase::Setup_Locked();
    setupDeferred = false;
    // Must precede SetupMultiParameters, which copies this rate into each control.
    processingSampleRate = sampleRate * double(oversamplingFactor > 0 ? oversamplingFactor : 1);
    UpdateMaxBlockSize();
    SetupBasicPlugin();
    SetupSubSystems();
    SetupMultiParameters();
    SetupLFOs();
    SetupProcessing();
    AnyChangeNotify();
    TakeAnyChangePending();
}

void NAudioPlugin::SetupBasicPlugin()
{
    DestroyVoices();
}

void NAudioPlugin::UpdateMaxBlockSize()
{
    int32_t size = hostMaxBlockSize < ownBlockSizeLimit ? hostMaxBlockSize : ownBlockSizeLimit;
    if (size < 1)
        size = 1;
    // More channels mean smaller blocks. A host size of 1024 with a larger own limit stays 1024
    // for 2 channels, but becomes 256 for 16 and 128 for 32. Full_Process cuts longer blocks into
    // parts of this size, hence the minimum of 1 above.
    int32_t const cap = channelCount >= 32 ? 128 : (channelCount >= 16 ? 256 : (channelCount >= 8 ? 512 : INT_MAX));
    maxBlockSize = size < cap ? size : cap;
}

void NAudioPlugin::DestroyPlugin()
{
    DestroyPluginWindow();
    NLockerT<0> processing(processingLock, true, 1);
    // The sub-plug-ins' registries go with us; only the ancestors' stay.
    std::vector<NAudioPluginBase const*> ancestors;
    // The walk starts at the parent, so a plug-in at the top of the tree has an empty list and
    // keeps no registry.
    for (NAudioPlugin const* p = parent; p != nullptr; p = p->parent)
        ancestors.push_back(p);
    DetachEntriesExcept(ancestors);
    ClearParameters();
    DestroyVoices();
    delete paramLock;
    paramLock = nullptr;
}

void NAudioPlugin::LoadUpdate()
{
    Setup();
}

void NAudioPlugin::Panic()
{
    NLockerT<0> processing(processingLock, true, 1);
    // Read by the next block, which runs ResetProcessing before it processes anything.
    processingResetRequested = true;
    Setup();
    // Zero makes the latency report due at once; written after Setup, it also replaces a countdown
    // started meanwhile.
    pendingLatencyReport = 0;
}

void NAudioPlugin::OnLatencyChangeHandler(NOnNotifyParams& params)
{
    // A change with a sender waits a quarter of a second, 12000 samples at 48000 Hz, and each
    // further change restarts the wait, so a burst ends in one report. Without a sender the report
    // is due at once.
    pendingLatencyReport = params.sender != nullptr ? int32_t(std::lrint(sampleRate * 0.25)) : 0;
}

void NAudioPlugin::OnNotifyLatencyChangeContinuous(NOnNotifyParams&)
{
    OnLatencyChange.ExecuteImmediately(NOnNotifyParams(this, kLatencyContinuous));
}

void NAudioPlugin::OnSubPluginLatencyChange(NOnNotifyParams& params)
{
    // Passes on the original sender and detail, so listeners further up still see which module
    // changed.
    OnLatencyChange.ExecuteImmediately(NOnNotifyParams(params.sender, params.detail));
}

void NAudioPlugin::OnMaxBlockSizeChangeHandler(NOnNotifyParams&)
{
    UpdateMaxBlockSize();
}
