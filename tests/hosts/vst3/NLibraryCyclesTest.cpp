#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <malloc.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/layers/sdk/vst2/ZnVst2Types.h"
#include "platform/layers/sdk/vst3/ZnVst3Component.h"
#include "tests/support/NFaceBlock.h"
#include "tests/support/NSanitizerBudget.h"
#include "tests/support/NToolTestSupport.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

int ThreadCount()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/task"))
    {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                ++n;
        closedir(d);
    }
    return n;
}

// The bundle's library of this build (set by tests/hosts/CMakeLists.txt).
std::string Library()
{
    return ZN_PLUGIN_BUNDLE_LIBRARY;
}

Vst2::VstIntPtr Master(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
{
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

// One cold or warm open of the library: both faces create, process a few
// blocks and close, then the library is closed again.
void Cycle(std::string const& path, bool withEditor)
{
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    using Entry = bool (*)(void*);
    using Exit = bool (*)();
    using Factory = IPluginFactory* (*)();
    using Main = Vst2::AEffect* (*)(Vst2::audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(dlsym(lib, "ModuleEntry"));
    auto exit = reinterpret_cast<Exit>(dlsym(lib, "ModuleExit"));
    auto factory = reinterpret_cast<Factory>(dlsym(lib, "GetPluginFactory"));
    auto vstMain = reinterpret_cast<Main>(dlsym(lib, "VSTPluginMain"));
    ASSERT_TRUE(entry && exit && factory && vstMain);
    ASSERT_TRUE(entry(lib));

    zntest::FaceBlock block({std::vector<float>(256, 0.5f), std::vector<float>(256, -0.5f)},
                            zntest::FaceBlock::InPlace);
    IPluginFactory* f = factory();
    ASSERT_NE(f, nullptr);
    void* obj = nullptr;
    ASSERT_EQ(f->createInstance("TsynaproZentZent", IComponent::iid.bytes, &obj), kResultOk);
    auto* component = static_cast<IComponent*>(obj);
    ASSERT_EQ(component->initialize(nullptr), kResultOk);
    void* proc = nullptr;
    ASSERT_EQ(component->queryInterface(IAudioProcessor::iid.bytes, &proc), kResultOk);
    auto* processor = static_cast<IAudioProcessor*>(proc);
    zntest::StartVST3(*component, *processor, 44100.0, 256);
    ProcessData d = block.Data(256);
    for (int i = 0; i < 4; ++i)
        processor->process(d);
    zntest::StopVST3(*component, *processor);
    processor->release();
    component->terminate();
    component->release();
    f->release();

    Vst2::AEffect* e = vstMain(Master);
    ASSERT_NE(e, nullptr);
    e->dispatcher(e, Vst2::effOpen, 0, 0, nullptr, 0);
    zntest::StartVST2(e, 48000.0);
    for (int i = 0; i < 4; ++i)
        block.Process(e, 256);
    e->dispatcher(e, Vst2::effMainsChanged, 0, 0, nullptr, 0);
    if (withEditor)
    {
        // The editor in a host's window handle, headless; the window system it starts must
        // go with the library.
        ASSERT_EQ(e->dispatcher(e, Vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(0x4242)), 0), 1);
        e->dispatcher(e, Vst2::effEditIdle, 0, 0, nullptr, 0);
        e->dispatcher(e, Vst2::effEditClose, 0, 0, nullptr, 0);
    }
    e->dispatcher(e, Vst2::effClose, 0, 0, nullptr, 0);
    for (float v : block.in[0])
        ASSERT_TRUE(std::isfinite(v));

    ASSERT_TRUE(exit());
    dlclose(lib);
}

} // namespace

// Hosts open and close the library many times in one process; every open
// works and no thread of ours stays behind.
TEST(NLibraryCycles, TwentyOpensAndClosesLeaveNothingBehind)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    std::string const path = Library();
    int const before = ThreadCount();
    // Each cycle builds the whole product: under a sanitizer five do.
    int const cycles = zntest::kSanitized ? 5 : 20;
    for (int i = 0; i < cycles; ++i)
    {
        Cycle(path, false);
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(ThreadCount(), before);
}

// Mended: about 70 KB of the window system stayed behind each time the library was unloaded
// after an editor had been open. Warm cycles with an editor keep no more of the heap than
// cycles without one (the address sanitizer's leak check at exit sees the rest).
TEST(NLibraryCycles, UnloadingAfterAnEditorLeavesNothingBehind)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    tooltest::ScopedEnv display("DISPLAY", nullptr);
    std::string const path = Library();
    int const cycles = zntest::kSanitized ? 2 : 6;
    double kept[2] = {};
    for (bool withEditor : {false, true})
    {
        Cycle(path, withEditor);
        ASSERT_FALSE(HasFatalFailure());
        size_t const before = mallinfo2().uordblks;
        for (int i = 0; i < cycles; ++i)
        {
            Cycle(path, withEditor);
            ASSERT_FALSE(HasFatalFailure());
        }
        kept[withEditor] = double(mallinfo2().uordblks) - double(before);
    }
    if (!zntest::kSanitized)
    {
        EXPECT_LT(kept[1] - kept[0], 4.0 * 1024 * cycles)
            << "bytes kept: " << kept[1] << " with an editor, " << kept[0] << " without";
    }
}
