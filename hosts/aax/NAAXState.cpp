#include <cstring>
#include <string>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "hosts/aax/NAudioPluginAAXAdapter.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "plugin/core/NSystemEvent.h"

namespace
{

std::string Identifier(int index)
{
    return std::to_string(index);
}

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

// ---- chunks ----

AAX_Result NAudioPluginAAXAdapter::GetNumberOfChunks(int32_t* count)
{
    if (count == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *count = baseChunkCount + 1;
    return AAX_SUCCESS;
}

AAX_Result NAudioPluginAAXAdapter::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id)
{
    if (id == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    if (index == baseChunkCount)
    {
        *id = kChunkID;
        return AAX_SUCCESS;
    }
    return AAX_CEffectParameters::GetChunkIDFromIndex(index, id);
}

AAX_Result NAudioPluginAAXAdapter::GetChunkSize(AAX_CTypeID id, uint32_t* size)
{
    if (id != kChunkID)
        return AAX_CEffectParameters::GetChunkSize(id, size);
    try
    {
        if (size == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        chunkStream.Clear();
        if (!SaveSettings(chunkStream))
        {
            chunkStream.Clear();
            return AAX_ERROR_NULL_OBJECT;
        }
        *size = uint32_t(chunkStream.GetSize());
        return AAX_SUCCESS;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::GetChunkSize");
    }
    chunkStream.Clear();
    return AAX_ERROR_NULL_OBJECT;
}

AAX_Result NAudioPluginAAXAdapter::GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* record)
{
    if (id != kChunkID)
        return AAX_CEffectParameters::GetChunk(id, record);
    try
    {
        if (record == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        if (chunkStream.GetSize() == 0 && !SaveSettings(chunkStream))
        {
            chunkStream.Clear();
            return AAX_ERROR_NULL_OBJECT;
        }
        long long const n = chunkStream.GetSize();
        // The host's record holds what its size request reported; a snapshot
        // that does not fit is not written at all.
        if (record->fSize < 0 || n > (long long)record->fSize)
        {
            chunkStream.Clear();
            return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        }
        chunkStream.Seek(0, NStream::FromBeginning);
        record->fChunkID = kChunkID;
        record->fSize = int32_t(n);
        chunkStream.Read(record->fData, n);
        chunkStream.Clear();
        return AAX_SUCCESS;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::GetChunk");
    }
    chunkStream.Clear();
    return AAX_ERROR_NULL_OBJECT;
}

AAX_Result NAudioPluginAAXAdapter::SetChunk(AAX_CTypeID id, AAX_SPlugInChunk const* record)
{
    if (id != kChunkID)
        return AAX_CEffectParameters::SetChunk(id, record);
    try
    {
        if (record == nullptr || record->fSize < 0)
            return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        NBuffer bytes;
        bytes.Attach(const_cast<char*>(record->fData), record->fSize);
        return LoadSettings(bytes) ? AAX_SUCCESS : AAX_ERROR_INCORRECT_CHUNK_SIZE;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::SetChunk");
    }
    return AAX_ERROR_INCORRECT_CHUNK_SIZE;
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
    return AAX_CEffectParameters::NotificationReceived(type, data, size);
}

// ---- gestures ----

void NAudioPluginAAXAdapter::StartAutomation(int index)
{
    TouchParameter(Identifier(index).c_str());
}

void NAudioPluginAAXAdapter::PerformAutomation(int index, double value)
{
    AAX_CEffectParameters::SetParameterNormalizedValue(Identifier(index).c_str(), value);
}

void NAudioPluginAAXAdapter::FinishAutomation(int index)
{
    ReleaseParameter(Identifier(index).c_str());
}

void NAudioPluginAAXAdapter::SendBypassAutomation(char on)
{
    if (plugin == nullptr)
        return;
    plugin->automationInProgress.fetch_add(1);
    try
    {
        AAX_CEffectParameters::SetParameterNormalizedValue(cDefaultMasterBypassID, on ? 1.0 : 0.0);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::SendBypassAutomation");
    }
    if (plugin->automationInProgress.fetch_sub(1) <= 0)
        plugin->automationInProgress.store(0);
}

void NAudioPluginAAXAdapter::TouchAutomation(int index, NSystemEvent* event)
{
    try
    {
        if (editorGUI == nullptr || plugin == nullptr || plugin->editor == nullptr)
            return;
        int count = 0;
        {
            NLockerT<1> hold(plugin->automationLock, true, 0);
            count = plugin->GetParameterCount();
        }
        if (index >= count)
            return;
        int const type = event != nullptr ? event->type : -1;
        if (type >= 0 && type <= 5)
        {
            AAX_VViewContainer const& container = *editorGUI->GetViewContainer();
            uint32_t modifiers = 0;
            container.GetModifiers(&modifiers);
            if (type == 1 || type == 2 || type == 4 || type == 5)
                modifiers |= 0x10u;
            std::string const id = Identifier(index);
            if (type <= 2)
                container.HandleParameterMouseDown(id.c_str(), modifiers);
            else
                container.HandleParameterMouseUp(id.c_str(), modifiers);
        }
        NAudioPluginInterface::TouchAutomation(index, event);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::TouchAutomation");
    }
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
