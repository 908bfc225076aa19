/*
 * Runs parameters through the calls of an audio block and checks that none of them allocates
 * memory. Both tests set everything up first, then count allocations over eight blocks: new ratios
 * are set, gain ramps are computed, BeginBlock and PrepareBlockRamp are called, and modulated
 * values are read as float, double and a single constant. The results are added up so that a value
 * that is not finite shows at the end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "tests/support/NCountingAllocator.h"
#include "params/modulation/NModulationProcessorData.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NParameterFrequency_StoreLogT.h"
#include "params/values/NValueGain.h"
#include "params/values/NValueStereo.h"
#include "tests/params/parameters/NParameterTestSupport.h"


namespace
{

// A source that changes within every block.
class RisingSource : public NModulationSource
{
public:
    RisingSource() : NModulationSource(NStringT<60>("Rise")) {}
    // Reporting movement in every block forces the per-sample path, where temporary buffers would
    // be most likely to be needed.
    bool IsConstantInBlock(NVoiceInfo&, void*, int) override { return false; }
    double GetSourceValue(NVoiceInfo&, void*, NParameter*, int position, bool) override { return 0.001 * position; }
    // The stream starts at 0 in each block and agrees with GetSourceValue at the same position,
    // reaching 0.511 at the end of 512 samples.
    void FillStream(NVoiceInfo&, void*, NParameter*, float* out, int n) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = 0.001f * float(i);
    }
};

using NParameterAudioPath = NParameterEventTest;

// Combines a gain, a curved value type, two slots and drift. Listeners are attached as well, so
// sending the change events falls under the count too.
TEST_F(NParameterAudioPath, ProcessingRampsAndGainsNeverAllocate)
{
    NPlugin owner;
    NParameterGainT<NValueGain> gain;
    gain.SetD(&owner, "Gain", "Gain", "");
    NParameterDoubleT<NTestPower4Value> time(0.0, 2.0, 0.5);
    time.SetD(&owner, "Time", "Time", "");
    NModulationManager manager;
    RisingSource source;
    manager.AddSource(source);
    manager.analogDriftOn = true;
    NModulationManagerVoice voiceRecords;
    NVoiceInfo voice{0, 0, 0.0, &voiceRecords, 7};
    // The block length given here matches the 512 samples rendered below.
    voice.modulationVoice->Prepare(1, 512);
    voice.modulationVoice->SetSourceActive(0, true);
    time.EnableModulation(manager);
    NModulationProcessor& processor = *time.modulationProcessor;
    // Two slots in the first row and none in the others. Both read the one source, and the second
    // is joined by max.
    int const counts[4] = {2, 0, 0, 0};
    processor.SetCounts(1, counts);
    processor.data->rows[0][0].source = 0;
    processor.data->rows[0][1].source = 0;
    processor.data->rows[0][1].op = NModulationProcessorOp::kMax;
    *processor.data->Depth.processing = 0.5;
    *processor.data->AnalogDrift.processing = 0.3;
    NTestListener listener;
    gain.OnChangeProcessing().Add(&listener, &NTestListener::On);
    time.OnChangeProcessing().Add(&listener, &NTestListener::On);
    // The buffers are allocated before counting starts, as their own memory would otherwise be
    // counted.
    std::vector<float> outF(512);
    std::vector<double> outD(512);
    double start = 0.0;
    double step = 0.0;
    double sum = 0.0;
    // Declared outside the counted block so that the checks, which may allocate themselves, run
    // after counting has ended.
    int64_t allocations = 0;
    {
        zntest::AllocationScope counting;
        for (int block = 0; block < 8; ++block)
        {
            double const r = 0.1 * block;
            gain.SetParameterProcessing(r);
            time.SetParameterProcessing(r);
            // Gives the gain at the block's start and its step per sample through the two
            // references; both go into the sum.
            gain.ProcessGainParameter(512, start, step, 1.0);
            voice.modulationVoice->BeginBlock(512);
            // Comes after the new ratio is set and before the values are read, so that the ramp of
            // this block is based on the new target.
            time.PrepareBlockRamp();
            time.GetDVoicedModulated(&voice, 512, outF.data());
            time.GetDVoicedModulated(&voice, 512, outD.data());
            sum += time.GetDVoicedConstant(&voice, 0) + start + step;
        }
        allocations = counting.Count();
    }
    EXPECT_EQ(allocations, 0);
    // Two parameters with one change in each of eight blocks give 16 calls, which shows that the
    // listeners really ran inside the counted part.
    EXPECT_EQ(listener.count, 16);
    EXPECT_TRUE(std::isfinite(sum));
}

// The log-curve conversions and the checks that ignore non-finite ratios
// stay on the audio path's rules as well.
TEST_F(NParameterAudioPath, LogFrequencyRampsAndIgnoredRatiosNeverAllocate)
{
    NPlugin owner;
    NModulationManager manager;
    RisingSource source;
    manager.AddSource(source);
    NModulationManagerVoice voiceRecords;
    NVoiceInfo voice{0, 0, 0.0, &voiceRecords, 9};
    voice.modulationVoice->Prepare(1, 512);
    voice.modulationVoice->SetSourceActive(0, true);
    // Uses a logarithmic frequency type, so the conversions between ratio and number run inside
    // the counted loop.
    NParameterFrequencyLog frequency;
    frequency.SetD(&owner, "Freq", "Freq", "");
    frequency.EnableModulation(manager);
    int const counts[4] = {1, 0, 0, 0};
    frequency.modulationProcessor->SetCounts(1, counts);
    frequency.modulationProcessor->data->rows[0][0].source = 0;
    *frequency.modulationProcessor->data->Depth.processing = 0.25;
    NParameterVolumeSqrT<NValueVolumeSqr> level;
    level.SetD(&owner, "Level", "Level", "");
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
            // Block 3 offers NaN in place of 0.3. Both parameters must ignore it and keep the 0.2
            // of block 2.
            double const r = block == 3 ? std::nan("") : 0.1 * block;
            frequency.SetParameterProcessing(r);
            level.SetParameterProcessing(r);
            sum += frequency.GetParameterProcessing() + frequency.GetParameterDefaultValue();
            level.ProcessGainParameter(512, start, step, 1.0);
            voice.modulationVoice->BeginBlock(512);
            frequency.PrepareBlockRamp();
            frequency.GetDVoicedModulated(&voice, 512, outF.data());
            frequency.GetDVoicedModulated(&voice, 512, outD.data());
            // Takes in the last sample of both buffers. A NaN that got through would spread to the
            // sum and stay there until the final check.
            sum += frequency.GetDVoicedConstant(&voice, 0) + start + step + double(outF[511]) + outD[511];
        }
        allocations = counting.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(std::isfinite(sum));
}

} // namespace
