/*
 * Saves the plug-in's settings as a block of bytes for the host and loads them back; a failure
 * answers 0.
 */
#include "base/core/NBuffer.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"

namespace Vst2
{

VstInt32 NAudioPluginVSTAdapter::getChunk(void** data, bool)
{
    if (!data)
        return 0;
    *data = nullptr;
    try
    {
        // The host gets a pointer into this member, so its bytes last only until the next
        // getChunk.
        chunk.Clear();
        SaveSettings(chunk);
        *data = chunk.GetData();
        return static_cast<VstInt32>(chunk.GetSize());
    }
    catch (...)
    {
        return 0;
    }
}

VstInt32 NAudioPluginVSTAdapter::setChunk(void* data, VstInt32 size, bool)
{
    // Host chunks are untrusted: nothing to attach is a refusal.
    if (!data || size <= 0)
        return 0;
    try
    {
        NBuffer bytes;
        bytes.Attach(data, size);
        return LoadSettings(bytes) ? 1 : 0;
    }
    catch (...)
    {
        return 0;
    }
}

} // namespace Vst2
