// Host state handed to the VST3 face's setState: arbitrary bytes through a
// host stream that delivers them in uneven pieces. Must never crash or hang;
// a refusal is kInternalError.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/layers/sdk/vst3/ZnVst3Component.h"

extern "C" Steinberg::IPluginFactory* NVST3GetPluginFactoryFace();

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

class Stream : public IBStream
{
public:
    Stream(uint8_t const* data, size_t size) : data(data), size(size) {}
    virtual ~Stream() = default;
    tresult queryInterface(TUID const, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    tresult read(void* buffer, int32 n, int32* got) override
    {
        // Pieces of varying size, as hosts deliver them.
        size_t const piece = n < 0 ? 0 : std::min<size_t>(size_t(n), 1 + (position * 7919) % 5000);
        size_t const k = std::min(piece, size - position);
        std::memcpy(buffer, data + position, k);
        position += k;
        if (got)
            *got = int32(k);
        return kResultOk;
    }
    tresult write(void*, int32, int32*) override { return kResultFalse; }
    tresult seek(int64, int32, int64*) override { return kResultFalse; }
    tresult tell(int64* pos) override
    {
        *pos = int64(position);
        return kResultOk;
    }

private:
    uint8_t const* data;
    size_t size;
    size_t position = 0;
};

IComponent* Component()
{
    static IComponent* component = [] {
        IPluginFactory* factory = NVST3GetPluginFactoryFace();
        void* obj = nullptr;
        if (!factory || factory->createInstance("TsynaproZentZent", IComponent::iid.bytes, &obj) != kResultOk)
            std::abort();
        factory->release(); // the host's reference; the instance keeps what it needs
        auto* c = static_cast<IComponent*>(obj);
        c->initialize(nullptr);
        // Closed at exit as a host closes it, so the leak check sees only real leaks.
        std::atexit([] {
            Component()->terminate();
            Component()->release();
        });
        return c;
    }();
    return component;
}

} // namespace

// The product is built once, before the first input: building it takes longer than one
// input may.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Component();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    Stream stream(data, size);
    tresult const result = Component()->setState(&stream);
    if (result != kResultOk && result != kInternalError)
        std::abort();
    return 0;
}
