/*
 * Carries the plug-in's settings between the host's stream and SaveSettings and LoadSettings,
 * through a memory stream in both directions. Saving finishes in memory before the host's stream
 * is touched, and loading gathers the whole stream before LoadSettings sees a byte.
 */
#include "base/core/NBuffer.h"
#include "base/streams/NMemoryStream.h"
#include "hosts/vst3/NAudioPluginVST3Adapter.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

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
            // A read may bring fewer bytes than asked, so a short piece does not end the loop; a
            // failed or empty read does.
            if (stream->read(piece, sizeof piece, &got) != kResultOk || got <= 0)
                break;
            // The host's count is capped at the buffer: a reported 5000 appends 4096 bytes.
            memory.Write(piece, got > static_cast<int32>(sizeof piece) ? sizeof piece : got);
        }
        memory.Seek(0, NStream::FromBeginning);
        NBuffer* bytes = memory.GetMBufferAndDetach();
        bool const ok = bytes && LoadSettings(*bytes);
        // The detached buffer belongs to this method.
        delete bytes;
        return ok ? kResultOk : kInternalError;
    }
    catch (...)
    {
        return kInternalError;
    }
}

tresult NAudioPluginVST3Adapter::setComponentState(IBStream* state)
{
    // The component's state is already this object's own.
    NMainLoopOnExit const mainLoop;
    return EditController::setComponentState(state);
}
