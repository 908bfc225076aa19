// Host chunks handed to the VST2 face's setChunk: arbitrary bytes, bank and
// program forms alike. Must never crash; the answer is 0 or 1.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/layers/sdk/vst2/ZnVst2Types.h"

extern "C" Vst2::AEffect* NVST2PluginMainFace(Vst2::audioMasterCallback master);

namespace
{

Vst2::VstIntPtr Master(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
{
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

Vst2::AEffect* Effect()
{
    static Vst2::AEffect* effect = [] {
        Vst2::AEffect* e = NVST2PluginMainFace(Master);
        if (!e)
            std::abort();
        e->dispatcher(e, Vst2::effOpen, 0, 0, nullptr, 0);
        // Closed at exit as a host closes it, so the leak check sees only real leaks.
        std::atexit([] { Effect()->dispatcher(Effect(), Vst2::effClose, 0, 0, nullptr, 0); });
        return e;
    }();
    return effect;
}

} // namespace

// The product is built once, before the first input: building it takes longer than one
// input may.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Effect();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    // A copy: hosts hand over memory they own, of exactly this size.
    std::vector<uint8_t> bytes(data, data + size);
    Vst2::AEffect* e = Effect();
    Vst2::VstIntPtr const result = e->dispatcher(e, Vst2::effSetChunk, size % 2, Vst2::VstIntPtr(bytes.size()),
                                                 bytes.empty() ? nullptr : bytes.data(), 0);
    if (result != 0 && result != 1)
        std::abort();
    return 0;
}
