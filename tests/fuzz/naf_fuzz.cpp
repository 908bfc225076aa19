// libFuzzer target: arbitrary bytes as an NAF stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/core/NException.h"
#include "audio/NAudioBuffer.h"
#include "base/streams/NMemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    // A private copy sized exactly, so reads past the input show up.
    std::vector<unsigned char> bytes(data, data + size);
    NMemoryStream stream;
    stream.Attach(bytes.data(), (long long)bytes.size());
    NAudioBuffer buffer;
    try
    {
        buffer.LoadNAF(stream);
    }
    catch (NException&)
    {
    }
    return 0;
}
