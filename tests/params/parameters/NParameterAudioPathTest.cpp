#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "params/parameters/NParameterGain.h"
#include "params/values/NValueGain.h"
#include "tests/params/parameters/NParameterTestSupport.h"

// Counting allocator for this executable. It only counts while a test of this
// file switches it on; otherwise it behaves like the default one.
namespace
{
std::atomic<bool> gIsCounting{false};
std::atomic<int> gAllocations{0};

void* CountedAllocate(size_t n, size_t alignment)
{
    if (gIsCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (n == 0)
        n = 1;
    if (alignment <= alignof(std::max_align_t))
        return std::malloc(n);
    return std::aligned_alloc(alignment, (n + alignment - 1) / alignment * alignment);
}

struct CountingScope
{
    CountingScope()
    {
        gAllocations = 0;
        gIsCounting = true;
    }
    ~CountingScope() { gIsCounting = false; }
};
} // namespace

// Our replacements pair malloc with free; the compiler cannot see that through operator new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t n)
{
    if (void* p = CountedAllocate(n, 0))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, std::nothrow_t const&) noexcept { return CountedAllocate(n, 0); }
void* operator new(size_t n, std::align_val_t a)
{
    if (void* p = CountedAllocate(n, size_t(a)))
        return p;
    throw std::bad_alloc();
}
void* operator new(size_t n, std::align_val_t a, std::nothrow_t const&) noexcept { return CountedAllocate(n, size_t(a)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }

namespace
{

class RampingProcessor : public NModulationProcessor
{
public:
    RampingProcessor() : NModulationProcessor(nullptr, nullptr, nullptr) {}
    bool IsConstantAlways() override { return false; }
    double GetModulationValue(NVoiceInfo*, int) override { return 0.05; }
    void GenerateModulation(NVoiceInfo*, double* r, int n) override
    {
        for (int i = 0; i < n; ++i)
            r[i] += 0.05;
    }
    void GenerateModulation(NVoiceInfo*, float* r, int n) override
    {
        for (int i = 0; i < n; ++i)
            r[i] += 0.05f;
    }
};

using NParameterAudioPath = NParameterEventTest;

TEST_F(NParameterAudioPath, ProcessingRampsAndGainsNeverAllocate)
{
    NPlugin owner;
    NParameterGainT<NValueGain> gain;
    gain.SetD(&owner, "Gain", "Gain", "");
    NParameterDoubleT<NTestPower4Value> time(0.0, 2.0, 0.5);
    time.SetD(&owner, "Time", "Time", "");
    auto* processor = new RampingProcessor;
    processor->rowCount = 1;
    time.AttachModulationProcessor(processor);
    NTestListener listener;
    gain.OnChangeProcessing.Add(&listener, &NTestListener::On);
    time.OnChangeProcessing.Add(&listener, &NTestListener::On);
    std::vector<float> outF(512);
    std::vector<double> outD(512);
    double start = 0.0;
    double step = 0.0;
    double sum = 0.0;
    {
        CountingScope counting;
        for (int block = 0; block < 8; ++block)
        {
            double const r = 0.1 * block;
            gain.SetParameterProcessing(r);
            time.SetParameterProcessing(r);
            gain.ProcessGainParameter(512, start, step, 1.0);
            time.PrepareBlockRamp();
            time.GetDVoicedModulated(nullptr, 512, outF.data());
            time.GetDVoicedModulated(nullptr, 512, outD.data());
            sum += time.GetDVoicedConstant(nullptr, 0) + start + step;
        }
    }
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(listener.count, 16);
    EXPECT_TRUE(std::isfinite(sum));
}

} // namespace
