/*
 * Answers the host's chunk calls with one chunk of the adapter's own, listed behind those of the
 * base class; every other ID is handed to the base class. GetChunkSize saves the settings into
 * chunkStream and leaves them there, so that a following GetChunk copies out the same bytes whose
 * size was reported and then empties the stream. SetChunk reads the host's record directly and
 * leaves that stream alone.
 */
#include <cstring>
#include <string>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "hosts/aax/NAudioPluginAAXAdapter.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindowLayer.h"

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
    // The own chunk takes the first index past the base ones: with baseChunkCount at 1, index 0
    // goes to the base class and index 1 gives kChunkID.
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
        // Drops a snapshot that an earlier size request left unread, so the size describes the
        // current settings alone.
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
        // The stream is empty when no size request came first or when an earlier GetChunk used the
        // snapshot up; the settings are then saved here.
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
        // The host's capacity is replaced by the bytes really used: room for 500 and a snapshot of
        // 420 leave 420.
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
        // Settings that fail to load share the size error code with a malformed record and with an
        // exception.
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
