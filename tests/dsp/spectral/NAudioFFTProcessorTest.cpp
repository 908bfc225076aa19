/*
 * Streams noise and constant signals through the overlapping FFT processor and reader, and checks
 * frame timing, delay, pointer tables and memory use. The identity processor hands its spectra
 * back unchanged, so whatever differs from a delayed input comes from the windowing, overlapping
 * or buffering around it. The processing tests set the public fields first, then call Actualise,
 * which derives the overlap and hop from them, and then Process. Frame counters in the two helper
 * classes show when a hop has been completed.
 */
#include "dsp/spectral/NAudioFFTProcessor.h"
#include "dsp/spectral/NAudioFFTReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/support/NBlockSplit.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"

namespace
{
// Resynthesises exactly what it analysed.
class IdentityProcessor : public NAudioFFTProcessorMultiChannel
{
public:
    void ProcessFFT(float** in, float** out, int N) override
    {
        ++frames;
        // Both pointer tables are laid out bus first: channel c of bus b sits at b * stride + c,
        // so the step between buses is stride, not channels.
        for (int b = 0; b < outputBuses; ++b)
            for (int c = 0; c < channels; ++c)
                std::memcpy(out[b * stride + c], in[b * stride + c], sizeof(float) * size_t(N));
    }
    int frames = 0;
};

class CountingReader : public NAudioFFTReader
{
public:
    void ProcessFFT(int, float*) override { ++frames; }
    int frames = 0;
};

// Runs an identity processor of one or two channels over the input with the given block sizes
// (cycled), returning the output channels.
std::vector<std::vector<float>> RunIdentity(int N, double overlap, std::vector<std::vector<float>> const& input,
                                            std::vector<int> const& blocks)
{
    // The length comes from input[0], so input needs at least one channel and equal lengths. The
    // block list needs positive sizes: a list of zeros would leave the position unchanged and the
    // loop would not end.
    IdentityProcessor p;
    p.fftSize = N;
    p.overlap = overlap;
    p.channels = int(input.size());
    p.Actualise();
    const int total = int(input[0].size());
    std::vector<std::vector<float>> out(input.size(), std::vector<float>(size_t(total)));
    int at = 0;
    for (size_t b = 0; at < total; ++b)
    {
        // The last block is cut to what is left. With 2321 samples and blocks {5, 300, 1, 64,
        // 129}, four cycles reach 1996, three more blocks reach 2302, and the following 64 shrinks
        // to 19.
        const int n = std::min(blocks[b % blocks.size()], total - at);
        std::vector<float*> ins, outs;
        for (size_t c = 0; c < input.size(); ++c)
        {
            ins.push_back(const_cast<float*>(input[c].data()) + at);
            outs.push_back(out[c].data() + at);
        }
        p.Process(ins.data(), outs.data(), n);
        at += n;
    }
    return out;
}
} // namespace

TEST(NAudioFFTProcessor, OverlapCountAndHop)
{
    struct Row { int N; double overlap; int K; };
    // The overlap count is N * overlap held within 0 to N - 1, which keeps the hop at 1 or more.
    // 1024 * 0.875 gives 896 and a hop of 128; overlaps of 1.0 and 2.0 stop at N - 1, and -1.0
    // stops at 0.
    const Row rows[] = {{1024, 0.875, 896}, {1024, 1.0, 1023}, {1024, 0.0, 0}, {512, 0.5, 256}, {64, 2.0, 63}, {64, -1.0, 0}};
    for (Row const& r : rows)
    {
        NAudioFFTProcessorMultiChannel p;
        p.fftSize = r.N;
        p.overlap = r.overlap;
        p.Actualise();
        EXPECT_EQ(p.overlapCount, r.K) << r.N << " " << r.overlap;
        EXPECT_EQ(p.GetHop(), r.N - r.K);
        // Filling starts behind the overlap part, as if that much silence had already arrived. The
        // first frame is therefore due after one hop, not after N samples.
        EXPECT_EQ(p.fillPosition, r.K);
    }
}

TEST(NAudioFFTProcessor, IdentityIsAnExactDelayOfN)
{
    constexpr int N = 1024, total = 6 * N;
    // A different seed per channel makes swapped or mixed channels fail the comparison.
    const std::vector<std::vector<float>> input = {zntest::Noise(total, 1), zntest::Noise(total, 2)};
    const auto out = RunIdentity(N, 0.875, input, {total});
    for (size_t c = 0; c < 2; ++c)
    {
        for (int i = 0; i < N; ++i)
            ASSERT_NEAR(out[c][size_t(i)], 0.0f, 1e-6) << i;
        for (int i = N; i < total; ++i)
            ASSERT_NEAR(out[c][size_t(i)], input[c][size_t(i - N)], 2e-5) << "channel " << c << " sample " << i;
    }
}

TEST(NAudioFFTProcessor, SameOutputForAnyBlockSplit)
{
    // The hop is 64 and 2321 = 36 * 64 + 17, so the run ends inside an unfinished hop. The
    // comparison below is exact: block boundaries must not change the arithmetic, not even its
    // rounding.
    constexpr int N = 256, total = 9 * N + 17;
    const std::vector<std::vector<float>> input = {zntest::Noise(total, 7)};
    const auto whole = RunIdentity(N, 0.75, input, {total});
    const std::vector<std::vector<int>> splits = {{1}, {37}, {5, 300, 1, 64, 129}};
    for (auto const& blocks : splits)
    {
        const auto split = RunIdentity(N, 0.75, input, blocks);
        for (int i = 0; i < total; ++i)
            ASSERT_EQ(split[0][size_t(i)], whole[0][size_t(i)]) << "first block " << blocks[0] << " sample " << i;
    }
}

TEST(NAudioFFTProcessor, ShortBlocksReadTheAccumulatorAndNullOutputStillRunsFrames)
{
    IdentityProcessor p;
    p.fftSize = 64;
    p.Actualise(); // hop 8
    std::vector<float> x(5, 1.0f), y(5, -1.0f);
    float* in[1] = {x.data()};
    float* out[1] = {y.data()};
    p.Process(in, out, 5);
    EXPECT_EQ(p.frames, 0);
    // The output started at -1, so zeros prove that Process wrote all five samples although no
    // frame had run yet.
    EXPECT_EQ(y, std::vector<float>(5, 0.0f));
    std::vector<float> more(40, 1.0f);
    float* in2[1] = {more.data()};
    p.Process(in2, nullptr, 40); // 45 samples: frames at 8, 16, 24, 32, 40
    EXPECT_EQ(p.frames, 5);
}

TEST(NAudioFFTReader, FramesEveryHopAfterTheFirstFullFrame)
{
    CountingReader r;
    r.fftSize = 512;
    r.overlap = 0.5;
    r.Actualise();
    r.Reset();
    // The hop is 256, but the reader waits for a full 512 samples: frames fall at 512 and 768, and
    // the third at 768 + 255 + 1 = 1024. The processor above differs, running its first frame
    // after one hop.
    const auto x = zntest::Noise(768, 3);
    r.Process(x.data(), 768);
    EXPECT_EQ(r.frames, 2);
    r.Process(x.data(), 255);
    EXPECT_EQ(r.frames, 2);
    r.Process(x.data(), 1);
    EXPECT_EQ(r.frames, 3);
}

TEST(NArrayOfBusses, PointerTableLeavesChannelsBeyondTheCountNull)
{
    NArrayOfBussesT<float, 8> b;
    // Three buses of two channels, four table slots per bus, 16 samples per channel. Storage is
    // packed by the real channel count and the table by slots: bus 2, channel 1 starts at sample
    // (2 * 2 + 1) * 16 = 80.
    b.SetBusCountIfLower(3, 2, 4, 16);
    ASSERT_EQ(b.pointers.GetCount(), 12);
    for (int bus = 0; bus < 3; ++bus)
        for (int c = 0; c < 4; ++c)
        {
            if (c < 2)
                EXPECT_EQ(b.Get(bus, c), b.storage.data + (bus * 2 + c) * 16);
            else
                EXPECT_EQ(b.Get(bus, c), nullptr);
        }
}


TEST(NAudioFFTProcessor, ProcessingAllocatesNothingAndIsSplitInvariant)
{
    IdentityProcessor p;
    p.fftSize = 512;
    p.channels = 2;
    p.Actualise();
    const auto a = zntest::Noise(4096, 11), b = zntest::Noise(4096, 12);
    std::vector<float> oa(4096), ob(4096);
    float* in[2] = {const_cast<float*>(a.data()), const_cast<float*>(b.data())};
    float* out[2] = {oa.data(), ob.data()};
    {
        // Buffers and setup are made before the scope opens, so it counts what Process itself
        // does, including the call without output.
        zntest::AllocationScope scope;
        p.Process(in, out, 1000);
        p.Process(in, out, 3);
        p.Process(in, nullptr, 1093);
        EXPECT_EQ(scope.Count(), 0);
    }
    zntest::ExpectSameForAnySplit(
        []() -> zntest::InPlaceProcessor {
            auto proc = std::make_shared<IdentityProcessor>();
            proc->fftSize = 256;
            proc->overlap = 0.875;
            proc->channels = 2;
            proc->Actualise();
            // Shared ownership keeps the processor's history and the input copies alive between
            // calls. A processor created inside the returned lambda would restart from silence at
            // every block.
            auto copies = std::make_shared<std::vector<std::vector<float>>>(2);
            return [proc, copies](float* const* io, int channels, int n) {
                // The output runs up to a hop ahead of the input inside a block: not in place.
                std::vector<float*> ins, outs(io, io + channels);
                for (int c = 0; c < channels; ++c)
                {
                    (*copies)[size_t(c)].assign(io[c], io[c] + n);
                    ins.push_back((*copies)[size_t(c)].data());
                }
                proc->Process(ins.data(), outs.data(), n);
            };
        },
        {zntest::Noise(3000, 21), zntest::Noise(3000, 22)});
}
