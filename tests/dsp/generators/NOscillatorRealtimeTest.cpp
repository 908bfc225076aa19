/*
 * Renders an oscillator first and then reads its table out in several ways, counting allocations
 * and comparing the samples across block splits. InitializeByEdited copies the edited settings
 * into the processing set and Initialize renders the table from it, so both run before a readout.
 * The phase functions return the phase to continue from, and the split tests carry that value from
 * one block to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/generators/NOscillator.h"
#include "dsp/generators/NOscillatorTransformation.h"
#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

// Reading out a rendered oscillator is audio-thread work: no allocation, and the same samples
// whatever the block sizes.

TEST(NOscillatorRealtime, ReadingOutAllocatesNothing)
{
    NOscillator o;
    o.edited.Shape = 8.6;
    o.InitializeByEdited();
    o.Initialize();
    const int n = 1000;
    std::vector<float> out(n), positions(n), amounts(n);
    std::vector<double> wide(n);
    for (int i = 0; i < n; ++i)
    {
        positions[i] = std::fmod(i * 0.00731f, 1.0f);
        amounts[i] = std::fmod(i * 0.0173f, 1.0f);
    }
    // Counting starts here, after the vectors and the rendered table have taken their memory.
    zntest::AllocationScope scope;
    // Summing keeps every Get result in use, and one NaN or infinity among them would leave the
    // sum not finite.
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += o.Get(i * 0.001);
    NOsc_GetFrom01(o.interpolator, out.data(), 0.3, 0.001, n);
    NOsc_GetFrom01Cubic(o.interpolator, out.data(), 0.3, 0.001, n);
    NOsc_GetFrom01Double(o.interpolator, wide.data(), 0.3, 0.001, n);
    NOsc_GetFrom01SingleShot(o.interpolator, out.data(), 0.3, 0.001, n, 1.0);
    NOsc_GetFrom01ByIndicesDouble(o.interpolator, wide.data(), positions.data(), n);
    for (int kind = 0; kind < 30; ++kind)
        for (int shift : {0, 30})
            NOscillatorTransformation::ProcessSamplesByIndices(o.interpolator, kind, out.data(), positions.data(),
                                                               amounts.data(), shift, n, char(kind & 1));
    NOscillatorTransformation::ProcessSamples(o.interpolator, 17, out.data(), 0.0, 0.001, 0.2, 0.0001, n, 1);
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_TRUE(std::isfinite(sum));
}

TEST(NOscillatorRealtime, RepeatedRendersDoNotAllocateOnceWarm)
{
    // Renders borrow pooled scratch and FFT areas; after the first, the pools serve them.
    NOscillator o;
    o.edited.Shape = 3.3;
    o.edited.Halve = 0.3;
    o.edited.Harmonic[2] = 0.2;
    o.InitializeByEdited();
    o.Initialize();
    // Both modes render once before counting starts, and the mode then returns to normal so that
    // the measured pair repeats the same order.
    o.mode = NOscillatorMode::kHarmonics;
    o.Initialize();
    o.mode = NOscillatorMode::kNormal;
    zntest::AllocationScope scope;
    o.Initialize();
    o.mode = NOscillatorMode::kHarmonics;
    o.Initialize();
    EXPECT_EQ(scope.Count(), 0);
}

TEST(NOscillatorRealtime, PhaseRunsAreTheSameForAnyBlockSplit)
{
    NOscillator o;
    o.edited.Shape = 12.4;
    o.InitializeByEdited();
    o.Initialize();
    zntest::Channels input(1, std::vector<float>(3000, 0.0f));
    // The steps are about 10 table points (0.00123 * 8192), more than a third of a period, and
    // exactly 128 points.
    for (double increment : {0.00123, 0.37, 1.0 / 64})
    {
        for (int variant = 0; variant < 3; ++variant)
            zntest::ExpectSameForAnySplit(
                [&o, increment, variant] {
                    // The phase belongs to the processor this factory returns, so a new one starts
                    // at 0.71 and keeps its position between blocks.
                    auto phase = std::make_shared<double>(0.71);
                    return [&o, increment, variant, phase](float* const* io, int, int n) {
                        if (variant == 0)
                            *phase = NOsc_GetFrom01(o.interpolator, io[0], *phase, increment, n);
                        else if (variant == 1)
                            *phase = NOsc_GetFrom01Cubic(o.interpolator, io[0], *phase, increment, n);
                        else
                        {
                            // Get per sample with a phase the caller advances.
                            for (int i = 0; i < n; ++i)
                            {
                                // The caller does not wrap the phase: at 0.37 per sample it grows
                                // past 1100, and Get uses its position within the period.
                                io[0][i] = o.Get(*phase);
                                *phase += increment;
                            }
                        }
                    };
                },
                input);
    }
}

TEST(NOscillatorRealtime, SingleShotRunsAreTheSameForAnyBlockSplit)
{
    NOscillator o;
    zntest::Channels input(1, std::vector<float>(2000, 0.0f));
    zntest::ExpectSameForAnySplit(
        [&o] {
            auto phase = std::make_shared<double>(0.0);
            // At 1/1024 per sample the phase passes 8191/8192, the position of the last table
            // point, on step 1024, so the 2000 samples also cover the time after the shot ends.
            return [&o, phase](float* const* io, int, int n) {
                *phase = NOsc_GetFrom01SingleShot(o.interpolator, io[0], *phase, 1.0 / 1024, n, 8191.0 / 8192);
            };
        },
        input);
}
