// Host chunks handed to the AAX face's SetChunk: arbitrary bytes as the
// `Quel` state chunk, and as the parameter chunk beside it. Must never
// crash; the answer is success or the chunk-size error.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hosts/aax/NAudioPluginAAXAdapter.h"

namespace
{

NAudioPluginAAXAdapter* Effect()
{
    static NAudioPluginAAXAdapter* effect = [] {
        NAudioPluginAAXAdapter* e = NAAXDispatchCreateInstanceFace("Zentrave", "");
        if (!e)
            std::abort();
        e->Initialize(nullptr, nullptr, nullptr);
        // Freed at exit as a host frees it, so the leak check sees only real leaks.
        std::atexit([] { delete Effect(); });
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
    // The record as a host builds it: header, then exactly this many bytes.
    std::vector<uint8_t> record(AAX_SPlugInChunkBytes(size), 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    chunk->fSize = int32_t(size);
    if (size > 0)
        std::memcpy(chunk->fData, data, size);
    // Inputs ending in 0x7F go to the parameter chunk, the rest to the state chunk.
    AAX_CTypeID const id = size > 0 && data[size - 1] == 0x7F ? AAX_CEffectParameters::kParameterChunkID
                                                              : NAudioPluginAAXAdapter::kChunkID;
    AAX_Result const r = Effect()->SetChunk(id, chunk);
    if (r != AAX_SUCCESS && r != AAX_ERROR_INCORRECT_CHUNK_SIZE)
        std::abort();
    return 0;
}
