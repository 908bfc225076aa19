/*
 * Builds and ends the adapter, takes in host notifications and passes latency on to the host's
 * controller. The constructor sets valid only after SetPlugin has succeeded and Construct has
 * returned, so an exception in either leaves an object that exists but reports itself unusable.
 */
#include "hosts/aax/NAudioPluginAAXAdapter.h"

#include "base/core/NException.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindowLayer.h"

namespace
{

// A host string: its bytes widened, one character each.
NStringT<60> Widen(void const* data, uint32_t size)
{
    auto const* text = static_cast<AAX_IString const*>(data);
    if (text == nullptr || size == 0)
        return NStringT<60>();
    char const* bytes = text->Get();
    return NStringT<60>(const_cast<char*>(bytes != nullptr ? bytes : ""));
}

} // namespace

// ---- the adapter's life ----

NAudioPluginAAXAdapter::NAudioPluginAAXAdapter(NAudioPlugin& p)
{
    midiOut = new AAX_CMidiPacket[kMaxMIDIEvents];
    try
    {
        if (!SetPlugin(&p, NStringT<60>("AAX")))
            throw NException("NAudioPluginAAXAdapter", NStringT<60>("The plug-in could not be initialised."), 0);
        Construct();
        valid = true;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::NAudioPluginAAXAdapter");
    }
    // Runs after a failed construction too; Valid() is what tells the two outcomes apart.
    InterfaceInitialized();
}

void NAudioPluginAAXAdapter::Construct()
{
    // While this is false, a latency reported during Setup reaches the base interface but not the
    // controller.
    initialised = false;
    int32_t count = 0;
    // The qualified call matters: the override answers baseChunkCount + 1, while the own chunk's
    // index has to equal the base count.
    AAX_CEffectParameters::GetNumberOfChunks(&count);
    baseChunkCount = count;
    hostName = NStringT<60>("ProTools");
    SetSampleRate(44100.0);
    Setup(false);
    initialised = true;
}

NAudioPluginAAXAdapter::~NAudioPluginAAXAdapter()
{
    // The editor holds a plain pointer to this adapter; clearing it keeps an editor that lives
    // longer from reaching a destroyed object.
    if (editorGUI != nullptr)
        editorGUI->effect = nullptr;
    editorGUI = nullptr;
    delete[] midiOut;
    midiOut = nullptr;
    chunkStream.Clear();
}

// ---- notifications ----

AAX_Result NAudioPluginAAXAdapter::NotificationReceived(AAX_CTypeID type, void const* data, uint32_t size)
{
    try
    {
        switch (type)
        {
        case AAX_Notification::EnteringOfflineMode: SetOfflineAndInitialize(true); break;
        case AAX_Notification::ExitingOfflineMode: SetOfflineAndInitialize(false); break;
        case AAX_Notification::TrackNameChanged:
        case AAX_Notification::SessionPathChanged:
        {
            NStringT<60> const text = Widen(data, size);
            NStringT<60>& stored = type == AAX_Notification::TrackNameChanged ? hostInfo.texts[2] : hostInfo.texts[4];
            // Lengths are compared first, so whenever CompareStrings runs, n is the length of both
            // texts. "Bass" against "Bass 2" already differs as 4 against 6. A repeated name or
            // path causes no HostInfoChanged.
            int const n = text.GetLength() > stored.GetLength() ? text.GetLength() : stored.GetLength();
            bool const same =
                text.GetLength() == stored.GetLength() && NStringT<60>::CompareStrings(text, 0, stored, 0, n) == 0;
            if (!same)
            {
                stored = text;
                HostInfoChanged();
            }
            break;
        }
        default: break;
        }
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::NotificationReceived");
    }
    // The base class gets the notification as well, even when handling it above threw.
    return AAX_CEffectParameters::NotificationReceived(type, data, size);
}

// ---- latency ----

void NAudioPluginAAXAdapter::ReportLatency(int samples)
{
    try
    {
        NAudioPluginInterface::ReportLatency(samples);
        if (initialised && Controller() != nullptr)
            Controller()->SetSignalLatency(samples);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::ReportLatency");
    }
}
