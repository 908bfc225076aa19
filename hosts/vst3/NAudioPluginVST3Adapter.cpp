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
#include "modules/registry/NModules.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace NVST3Conversions;

NAudioPluginVST3Adapter::NAudioPluginVST3Adapter(NAudioPlugin& p)
{
    if (!SetPlugin(&p, "VST3"))
        throw NException("NAudioPluginVST3Adapter", NStringT<60>("The plug-in could not be initialised."), 0);
    processMode = -1;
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
    for (char const* base : {"EditControllerEx1", "EditController", "ComponentBase", "FObject"})
        if (std::strcmp(s, base) == 0)
            return true;
    return false;
}

// ---- life cycle ----

tresult NAudioPluginVST3Adapter::initialize(FUnknown* context)
{
    tresult const base = EditController::initialize(context);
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
        eventInputs.clear();
        eventOutputs.clear();
        if (plugin->featureFlags & NPluginFeatureFlags::MIDIInput)
            eventInputs.append(new EventBus(u"Midi In", kMain, BusInfo::kDefaultActive, 16));
        if (plugin->featureFlags & NPluginFeatureFlags::MIDIOutput)
            eventOutputs.append(new EventBus(u"Midi Out", kMain, BusInfo::kDefaultActive, 16));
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
    return ComponentBase::terminate();
}

// ---- buses ----

void NAudioPluginVST3Adapter::CreateChannels()
{
    audioInputs.clear();
    audioOutputs.clear();
    for (int i = 0; i < plugin->inputBusCount; ++i)
    {
        char16 name[128];
        NVST3Text::ToHost(GetInputBusName(i), name, 128);
        audioInputs.append(new AudioBus(name, i == 1 ? kAux : kMain, BusInfo::kDefaultActive, inputArrangement));
    }
    for (int i = 0; i < plugin->outputBusCount; ++i)
    {
        char16 name[128];
        NVST3Text::ToHost(GetOutputBusName(i), name, 128);
        audioOutputs.append(new AudioBus(name, kMain, BusInfo::kDefaultActive, outputArrangement));
    }
}

BusList* NAudioPluginVST3Adapter::GetBusList(MediaType type, BusDirection dir)
{
    if (type == kAudio)
        return dir == kInput ? &audioInputs : dir == kOutput ? &audioOutputs : nullptr;
    if (type == kEvent)
        return dir == kInput ? &eventInputs : dir == kOutput ? &eventOutputs : nullptr;
    return nullptr;
}

int32 NAudioPluginVST3Adapter::getBusCount(MediaType type, BusDirection dir)
{
    BusList* list = GetBusList(type, dir);
    return list ? list->size() : 0;
}

tresult NAudioPluginVST3Adapter::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& info)
{
    BusList* list = GetBusList(type, dir);
    Bus* bus = list ? list->at(index) : nullptr;
    if (!bus)
        return kInvalidArgument;
    info.mediaType = type;
    info.direction = dir;
    return bus->getInfo(info) ? kResultTrue : kResultFalse;
}

tresult NAudioPluginVST3Adapter::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
    BusList* list = GetBusList(type, dir);
    Bus* bus = list ? list->at(index) : nullptr;
    if (!bus)
        return kInvalidArgument;
    bus->setActive(state);
    return kResultTrue;
}

tresult NAudioPluginVST3Adapter::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                    SpeakerArrangement* outputs, int32 numOuts)
{
    try
    {
        if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
            return kResultFalse;
        int minIn = 2147483647, maxIn = 0, minOut = 2147483647, maxOut = 0;
        for (int32 i = 0; i < numIns; ++i)
        {
            int const n = SpeakerArr::getChannelCount(inputs[i]);
            minIn = n < minIn ? n : minIn;
            maxIn = n > maxIn ? n : maxIn;
        }
        for (int32 i = 0; i < numOuts; ++i)
        {
            int const n = SpeakerArr::getChannelCount(outputs[i]);
            minOut = n < minOut ? n : minOut;
            maxOut = n > maxOut ? n : maxOut;
        }
        if (maxIn > plugin->maxChannels || (plugin->inputBusCount > 0 && minIn < 1) || maxOut > plugin->maxChannels ||
            minOut < 1)
            return kResultFalse;
        if (numIns > 0)
            inputArrangement = inputs[0];
        if (numOuts > 0)
            outputArrangement = outputs[0];
        CreateChannels();
        SetChannels(maxIn, maxOut);
        for (int32 i = 0; i < audioInputs.size() && i < numIns; ++i)
            static_cast<AudioBus*>(audioInputs.at(i))->setArrangement(inputs[i]);
        for (int32 i = 0; i < audioOutputs.size() && i < numOuts; ++i)
            static_cast<AudioBus*>(audioOutputs.at(i))->setArrangement(outputs[i]);
        return kResultOk;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::setBusArrangements");
    }
    return kResultFalse;
}

tresult NAudioPluginVST3Adapter::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
    Bus* bus = (dir == kInput ? audioInputs : audioOutputs).at(index);
    if (!bus || !bus->isTypeOf("Vst::AudioBus"))
        return kResultFalse;
    arr = static_cast<AudioBus*>(bus)->getArrangement();
    return kResultOk;
}

tresult NAudioPluginVST3Adapter::canProcessSampleSize(int32 size)
{
    return size == kSample32 ? kResultOk : kResultFalse;
}

// ---- set-up ----

tresult NAudioPluginVST3Adapter::setActive(TBool state)
{
    NMainLoopOnExit const mainLoop;
    int32_t expected = 0;
    if (!setupGuard.compare_exchange_strong(expected, 1))
    {
        active = state != 0;
        return kResultOk;
    }
    try
    {
        if (state && !active)
        {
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
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultOk)
        return kResultFalse;
    try
    {
        processSetup = setup;
        processMode = setup.processMode;
        SetOffline(setup.processMode == kOffline);
        if (setup.maxSamplesPerBlock > 0)
            SetMaxBlockSize(static_cast<int>(setup.maxSamplesPerBlock));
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
        if (setupGuard.compare_exchange_strong(expected, 1))
        {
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
    if (!setupGuard.compare_exchange_strong(expected, 1))
        return;
    restartDeferred = false;
    try
    {
        // The figure may have gone back to what the host knows meanwhile.
        if (reportedLatency != restartedLatency.load(std::memory_order_relaxed))
        {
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

// ---- state ----

tresult NAudioPluginVST3Adapter::getState(IBStream* stream)
{
    NMainLoopOnExit const mainLoop;
    if (!stream)
        return kInvalidArgument;
    try
    {
        NMemoryStream memory;
        if (!SaveSettings(memory))
            return kInternalError;
        return stream->write(memory.GetData(), static_cast<int32>(memory.GetSize()), nullptr);
    }
    catch (...)
    {
        // Nothing may cross into the host.
        return kInternalError;
    }
}

tresult NAudioPluginVST3Adapter::setState(IBStream* stream)
{
    NMainLoopOnExit const mainLoop;
    if (!stream)
        return kInvalidArgument;
    try
    {
        NMemoryStream memory;
        char piece[4096];
        for (;;)
        {
            int32 got = 0;
            if (stream->read(piece, sizeof piece, &got) != kResultOk || got <= 0)
                break;
            memory.Write(piece, got > static_cast<int32>(sizeof piece) ? sizeof piece : got);
        }
        memory.Seek(0, NStream::FromBeginning);
        NBuffer* bytes = memory.GetMBufferAndDetach();
        bool const ok = bytes && LoadSettings(*bytes);
        delete bytes;
        return ok ? kResultOk : kInternalError;
    }
    catch (...)
    {
        return kInternalError;
    }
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
        if (list->getString(ChannelContext::kChannelNameKey, name, sizeof name) == kResultOk)
        {
            name[127] = 0;
            NStringT<60> text = NVST3Text::FromHost(name, 128);
            NStringT<60>& channelName = hostInfo.texts[2];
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
            uint32_t const swapped = (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
            if (swapped != channelColor)
            {
                channelColor = swapped;
                changed = true;
            }
        }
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

// ---- creation ----

extern "C" FUnknown* NVST3DispatchCreateInstanceFace(void*, char const* name, char const* subName)
{
    try
    {
        NRegisterModules();
        NStringT<60> moduleName;
        for (char const* c = name; c && *c; ++c)
            moduleName.AppendCharacters(NChar(static_cast<uint16_t>(static_cast<unsigned char>(*c))), 1);
        NStringT<60> sub;
        for (char const* c = subName; c && *c; ++c)
            sub.AppendCharacters(NChar(static_cast<uint16_t>(static_cast<unsigned char>(*c))), 1);
        NDLLEXPORTENTER(moduleName);
        NPluginCreateParams params(moduleName, sub);
        NAudioPlugin& plugin = NAudioPlugin::CreatePlugin(params);
        NAudioPluginVST3Adapter* adapter = nullptr;
        try
        {
            adapter = new NAudioPluginVST3Adapter(plugin);
        }
        catch (...)
        {
            try
            {
                plugin.DestroyPlugin();
            }
            catch (...)
            {
            }
            delete &plugin;
            throw;
        }
        return static_cast<IAudioProcessor*>(adapter);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("VST3 Plugin main");
    }
    return nullptr;
}
