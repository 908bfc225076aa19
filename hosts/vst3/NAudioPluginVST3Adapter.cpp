/*
 * Presents the plug-in to a VST3 host as one object that is both processor and edit controller.
 * initialize creates buses and parameters, setupProcessing takes the rate and block size, and
 * setActive and setProcessing run Setup when they switch on. Setup may find a new latency, which
 * the host must hear of, but not inside its own activation: setupGuard, inSetup and
 * restartDeferred hold the message back until the call is nearly done. restartedLatency is the
 * figure the host already knows.
 */
#include "hosts/vst3/NAudioPluginVST3Adapter.h"

#include <cmath>
#include <cstring>
#include <new>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/core/NBuffer.h"
#include "base/streams/NMemoryStream.h"
#include "hosts/vst3/NVST3Conversions.h"
#include "hosts/vst3/NVST3Text.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginFlags.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "system/module/NModule.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace NVST3Conversions;

NAudioPluginVST3Adapter::NAudioPluginVST3Adapter(NAudioPlugin& p)
{
    // Throwing here means no adapter ever exists without an initialised plug-in.
    if (!SetPlugin(&p, "VST3"))
        throw NException("NAudioPluginVST3Adapter", NStringT<60>("The plug-in could not be initialised."), 0);
    processMode = -1;
    // These values stand until the host's setupProcessing replaces them.
    processSetup.maxSamplesPerBlock = 1024;
    processSetup.sampleRate = 44100.0;
    processSetup.processMode = 0;
}

NAudioPluginVST3Adapter::~NAudioPluginVST3Adapter()
{
    // A view the host still holds must not reach the adapter any more.
    if (editorView != nullptr)
        editorView->Detach();
    editorView = nullptr;
    audioInputs.clear();
    audioOutputs.clear();
    eventInputs.clear();
    eventOutputs.clear();
    if (handler)
        handler = nullptr;
}

tresult NAudioPluginVST3Adapter::queryInterface(TUID const _iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    // Must come before the base class, which would offer this interface. Component and controller
    // are the same object here and need no connection.
    if (IConnectionPoint::iid.Equals(_iid))
    {
        *obj = nullptr;
        return kNoInterface;
    }
    if (ZnQueryAs<IComponent>(this, _iid, obj) || ZnQueryAs<IAudioProcessor>(this, _iid, obj) ||
        ZnQueryAs<IMidiMapping>(this, _iid, obj) || ZnQueryAs<ChannelContext::IInfoListener>(this, _iid, obj))
        return kResultOk;
    return EditControllerEx1::queryInterface(_iid, obj);
}

bool NAudioPluginVST3Adapter::isTypeOf(FClassID s, bool askBaseClass) const
{
    if (!s)
        return false;
    if (std::strcmp(s, "NAudioPluginVST3Adapter") == 0)
        return true;
    if (!askBaseClass)
        return false;
    // The base names are listed by hand, so a change of base class has to be repeated here.
    for (char const* base : {"EditControllerEx1", "EditController", "ComponentBase", "FObject"})
        if (std::strcmp(s, base) == 0)
            return true;
    return false;
}

// ---- life cycle ----

tresult NAudioPluginVST3Adapter::initialize(FUnknown* context)
{
    tresult const base = EditController::initialize(context);
    // The base answers kResultFalse when a host context is already set. A second initialize
    // therefore succeeds without building anything again.
    if (base == kResultFalse)
        return kResultOk;
    if (base != kResultOk)
        return base;
    try
    {
        if (IHostApplication* app = ZnQuery<IHostApplication>(context))
        {
            String128 name{};
            if (app->getName(name) == kResultOk)
                hostName = NVST3Text::FromHost(name, 128);
            app->release();
        }
        hostResize = false;
        inputArrangement = outputArrangement = SpeakerArr::kStereo;
        SetChannels(2, 2);
        CreateChannels();
        // After a terminate the host may initialize again; without clearing, each round would add
        // another MIDI bus.
        eventInputs.clear();
        eventOutputs.clear();
        if (plugin->featureFlags & NPluginFeatureFlags::MIDIInput)
            eventInputs.append(new EventBus(u"Midi In", kMain, BusInfo::kDefaultActive, 16));
        if (plugin->featureFlags & NPluginFeatureFlags::MIDIOutput)
            eventOutputs.append(new EventBus(u"Midi Out", kMain, BusInfo::kDefaultActive, 16));
        // terminate keeps the parameters, so a later initialize finds them and must not add them
        // twice.
        if (parameters.getParameterCount() == 0)
            InitializeEditController();
        Setup(false);
        InterfaceInitialized();
        initialized = true;
        return kResultOk;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::initialize");
    }
    // A host that went on would drive an object without buses or parameters.
    InterfaceInitialized();
    return kInternalError;
}

tresult NAudioPluginVST3Adapter::terminate()
{
    // Open gestures are ended while the host's handlers are still set.
    FinishGestures();
    handler = nullptr;
    // The parameter list is built once per adapter: keep it across terminate.
    if (componentHandler)
    {
        componentHandler->release();
        componentHandler = nullptr;
    }
    if (componentHandler2)
    {
        componentHandler2->release();
        componentHandler2 = nullptr;
    }
    // Goes past EditController::terminate, which would empty the parameter list. That is why the
    // two handlers are released by hand above.
    return ComponentBase::terminate();
}

// ---- set-up ----

tresult NAudioPluginVST3Adapter::setActive(TBool state)
{
    // Declared first, so it is destroyed last, after the guard is free and a deferred restart has
    // been sent.
    NMainLoopOnExit const mainLoop;
    int32_t expected = 0;
    // A busy guard means a set-up or restart is under way, for example a host that answers
    // restartComponent by switching the component off and on. Only the state is noted then; a
    // nested Setup is not run.
    if (!setupGuard.compare_exchange_strong(expected, 1))
    {
        active = state != 0;
        return kResultOk;
    }
    try
    {
        // Only the change from off to on runs Setup; a repeated "on" does nothing more.
        if (state && !active)
        {
            // Tells ReportLatency that the guard is held by an activation, so a new figure is
            // deferred and not dropped.
            inSetup = true;
            Setup(true);
        }
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::setActive");
    }
    inSetup = false;
    active = state != 0;
    setupGuard = 0;
    // Needs the guard released first: it takes the guard itself and would otherwise return without
    // sending.
    SendDeferredRestart();
    return kResultOk;
}

tresult NAudioPluginVST3Adapter::setProcessing(TBool state)
{
    int32_t expected = 0;
    if (!setupGuard.compare_exchange_strong(expected, 1))
    {
        processing = state != 0;
        return kResultOk;
    }
    try
    {
        // Same pattern as setActive, with Setup(false).
        if (state && !processing)
        {
            inSetup = true;
            Setup(false);
        }
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::setProcessing");
    }
    inSetup = false;
    processing = state != 0;
    setupGuard = 0;
    SendDeferredRestart();
    return kResultOk;
}

tresult NAudioPluginVST3Adapter::setupProcessing(ProcessSetup& setup)
{
    // Refused before anything is stored, so the earlier set-up stays in force.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultOk)
        return kResultFalse;
    try
    {
        processSetup = setup;
        processMode = setup.processMode;
        SetOffline(setup.processMode == kOffline);
        if (setup.maxSamplesPerBlock > 0)
            SetMaxBlockSize(static_cast<int>(setup.maxSamplesPerBlock));
        // Mode and block size are already set, so one Setup sees all the new values. A rate of 100
        // or less changes no rate and runs no Setup.
        if (setup.sampleRate > 100.0)
        {
            SetSampleRate(setup.sampleRate);
            Setup(false);
        }
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::setupProcessing");
    }
    return kResultOk;
}

uint32 NAudioPluginVST3Adapter::getLatencySamples()
{
    try
    {
        int const samples = GetLatencyToReport();
        // Negative figures become 0. If the query throws, the last answer is given again.
        answeredLatency = samples > 0 ? samples : 0;
        // What the host read is what it knows: the same figure later is no change.
        restartedLatency.store(answeredLatency, std::memory_order_relaxed);
    }
    catch (...)
    {
    }
    return static_cast<uint32>(answeredLatency);
}

uint32 NAudioPluginVST3Adapter::getTailSamples()
{
    try
    {
        reportedTail = plugin->GetTailSamples();
    }
    catch (...)
    {
    }
    // A negative tail means one without end. After a failure the last known tail is repeated.
    return reportedTail < 0 ? kInfiniteTail : static_cast<uint32>(reportedTail);
}

void NAudioPluginVST3Adapter::ReportLatency(int samples)
{
    try
    {
        NAudioPluginInterface::ReportLatency(samples);
        // Every set-up reports its latency, mostly unchanged; hosts answer a
        // latency restart by deactivating and re-aligning the track, so only
        // a figure the host does not know yet is worth one.
        if (!handler || samples == restartedLatency.load(std::memory_order_relaxed))
            return;
        int32_t expected = 0;
        // Holding the guard during the restart makes the host's nested setActive calls only note
        // their state. If the guard is busy outside an activation, nothing is sent.
        if (setupGuard.compare_exchange_strong(expected, 1))
        {
            // Stored before the call, because the host may come back from inside it and this
            // figure must already count as known.
            restartedLatency.store(samples, std::memory_order_relaxed);
            handler->restartComponent(kLatencyChanged);
            setupGuard = 0;
        }
        else if (inSetup)
        {
            // A changed latency inside the host's activation: the host hears
            // of it once the activation has returned.
            restartDeferred = true;
        }
    }
    catch (...)
    {
        setupGuard = 0;
    }
}

void NAudioPluginVST3Adapter::SendDeferredRestart()
{
    if (!restartDeferred || handler == nullptr)
        return;
    int32_t expected = 0;
    // restartDeferred stays set here, so the end of a later set-up tries again.
    if (!setupGuard.compare_exchange_strong(expected, 1))
        return;
    restartDeferred = false;
    try
    {
        // The figure may have gone back to what the host knows meanwhile.
        if (reportedLatency != restartedLatency.load(std::memory_order_relaxed))
        {
            // If the host knows 0 and an activation reported 512, the restart goes out now and 512
            // becomes the known figure. Had the latency returned to 0, nothing would be sent.
            restartedLatency.store(reportedLatency, std::memory_order_relaxed);
            handler->restartComponent(kLatencyChanged);
        }
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::setActive");
    }
    setupGuard = 0;
}

// ---- channel context ----

tresult NAudioPluginVST3Adapter::setChannelContextInfos(IAttributeList* list)
{
    if (!list)
        return kResultFalse;
    try
    {
        bool changed = false;
        String128 name{};
        // The size is in bytes: 256 for 128 characters of two bytes.
        if (list->getString(ChannelContext::kChannelNameKey, name, sizeof name) == kResultOk)
        {
            // A name that fills the whole buffer may come without a terminator.
            name[127] = 0;
            NStringT<60> text = NVST3Text::FromHost(name, 128);
            NStringT<60>& channelName = hostInfo.texts[2];
            // Lengths are compared first, so the loop stays inside both texts. Accents are
            // ignored: "Café" after "Cafe" is no change, and the old text stays.
            bool same = text.GetLength() == channelName.GetLength();
            for (int i = 0; same && i < text.GetLength(); ++i)
                same = NChar(text.GetCharacter(i)).GetWithoutDiacritics().value ==
                       NChar(channelName.GetCharacter(i)).GetWithoutDiacritics().value;
            if (!same)
            {
                channelName = text;
                changed = true;
            }
        }
        int64 colour = 0;
        if (list->getInt(ChannelContext::kChannelColorKey, colour) == kResultOk)
        {
            uint32_t const argb = static_cast<uint32_t>(colour);
            // Swaps red and blue and keeps alpha and green: 0xFF112233 becomes 0xFF332211.
            uint32_t const swapped = (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
            if (swapped != channelColor)
            {
                channelColor = swapped;
                changed = true;
            }
        }
        // One notice covers both name and colour. An attribute the host does not supply keeps its
        // earlier value.
        if (changed)
            HostInfoChanged();
        return kResultOk;
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::setChannelContextInfos");
        return kResultFalse;
    }
}
