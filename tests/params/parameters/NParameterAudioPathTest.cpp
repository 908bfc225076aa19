#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "tests/support/NCountingAllocator.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NValueGain.h"
#include "tests/params/parameters/NParameterTestSupport.h"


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
    int64_t allocations = 0;
    {
        zntest::AllocationScope counting;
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
        allocations = counting.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(listener.count, 16);
    EXPECT_TRUE(std::isfinite(sum));
}

} // namespace
