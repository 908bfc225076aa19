#include "dsp/convolution/NConvolution.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>

#if defined(__AVX__)
#include <immintrin.h>
#endif

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "system/module/NGlobals.h"

using NConv = NConvolution<float, 3>;

namespace
{
// y[t] += sum over k of h[k]·x[t - k], one fused multiply-add per tap in tap
// order, as NConvolutionDirect computes it; written here so that the loop over
// t vectorises (this file is built with the dynamic cost model).
void DirectHead(float const* __restrict x, float* __restrict y, int n, float const* __restrict h, int m) noexcept
{
    int t0 = 0;
#if defined(__AVX__) && defined(__FMA__)
    // 64 outputs stay in registers while every tap passes: one load per
    // multiply-add instead of a load and a store of the output as well, and
    // eight independent sums, enough to cover the multiply-add's latency.
    for (; t0 + 64 <= n; t0 += 64)
    {
        float* const yt = y + t0;
        __m256 a0 = _mm256_loadu_ps(yt), a1 = _mm256_loadu_ps(yt + 8);
        __m256 a2 = _mm256_loadu_ps(yt + 16), a3 = _mm256_loadu_ps(yt + 24);
        __m256 a4 = _mm256_loadu_ps(yt + 32), a5 = _mm256_loadu_ps(yt + 40);
        __m256 a6 = _mm256_loadu_ps(yt + 48), a7 = _mm256_loadu_ps(yt + 56);
        float const* xs = x + t0;
        for (int k = 0; k < m; ++k)
        {
            __m256 const tap = _mm256_set1_ps(h[k]);
            float const* p = xs - k;
            a0 = _mm256_fmadd_ps(tap, _mm256_loadu_ps(p), a0);
            a1 = _mm256_fmadd_ps(tap, _mm256_loadu_ps(p + 8), a1);
            a2 = _mm256_fmadd_ps(tap, _mm256_loadu_ps(p + 16), a2);
            a3 = _mm256_fmadd_ps(tap, _mm256_loadu_ps(p + 24), a3);
            a4 = _mm256_fmadd_ps(tap, _mm256_loadu_ps(p + 32), a4);
            a5 = _mm256_fmadd_ps(tap, _mm256_loadu_ps(p + 40), a5);
            a6 = _mm256_fmadd_ps(tap, _mm256_loadu_ps(p + 48), a6);
            a7 = _mm256_fmadd_ps(tap, _mm256_loadu_ps(p + 56), a7);
        }
        _mm256_storeu_ps(yt, a0);
        _mm256_storeu_ps(yt + 8, a1);
        _mm256_storeu_ps(yt + 16, a2);
        _mm256_storeu_ps(yt + 24, a3);
        _mm256_storeu_ps(yt + 32, a4);
        _mm256_storeu_ps(yt + 40, a5);
        _mm256_storeu_ps(yt + 48, a6);
        _mm256_storeu_ps(yt + 56, a7);
    }
    for (; t0 + 32 <= n; t0 += 32)
    {
        __m256 a0 = _mm256_loadu_ps(y + t0), a1 = _mm256_loadu_ps(y + t0 + 8);
        __m256 a2 = _mm256_loadu_ps(y + t0 + 16), a3 = _mm256_loadu_ps(y + t0 + 24);
        float const* xs = x + t0;
        for (int k = 0; k < m; ++k)
        {
            __m256 const tap = _mm256_set1_ps(h[k]);
            float const* p = xs - k;
            a0 = _mm256_fmadd_ps(tap, _mm256_loadu_ps(p), a0);
            a1 = _mm256_fmadd_ps(tap, _mm256_loadu_ps(p + 8), a1);
            a2 = _mm256_fmadd_ps(tap, _mm256_loadu_ps(p + 16), a2);
            a3 = _mm256_fmadd_ps(tap, _mm256_loadu_ps(p + 24), a3);
        }
        _mm256_storeu_ps(y + t0, a0);
        _mm256_storeu_ps(y + t0 + 8, a1);
        _mm256_storeu_ps(y + t0 + 16, a2);
        _mm256_storeu_ps(y + t0 + 24, a3);
    }
#endif
    if (t0 >= n)
        return;
    for (int k = 0; k < m; ++k)
    {
        float const tap = h[k];
        float const* __restrict xs = x - k;
        for (int t = t0; t < n; ++t)
            y[t] = std::fma(tap, xs[t], y[t]);
    }
}

// dst += sum over j of a_j × b_j on packed real spectra of n values (n even),
// where a_j is slots[(first + j) mod count] and b_j is parts[j], j from 0 to
// partCount - 1, added in that order. Sixteen complex values stay in registers
// while every partition passes, so dst is read and written once. The product
// is (ar·br − ai·bi, ar·bi + ai·br) rounded as written, no fused operations:
// the vector and scalar forms agree bit for bit.
void MultiplyAccumulatePartitions(float* dst, NConv::NBufferFFT const* slots, int count, int first,
                                  NConv::NBufferFFT const* parts, int partCount, int n) noexcept
{
    // The operand pairs in batches, so the loops below only read pointers.
    constexpr int kBatch = 32;
    for (int done = 0; done < partCount; done += kBatch)
    {
        int const m = std::min(kBatch, partCount - done);
        float const* as[kBatch];
        float const* bs[kBatch];
        int k = (first + done) % count;
        for (int j = 0; j < m; ++j)
        {
            as[j] = slots[k].values.data();
            bs[j] = parts[done + j].values.data();
            k = k + 1 == count ? 0 : k + 1;
        }
        // DC and Nyquist: real.
        float dc = dst[0], nyquist = dst[1];
        for (int j = 0; j < m; ++j)
        {
            dc += as[j][0] * bs[j][0];
            nyquist += as[j][1] * bs[j][1];
        }
        int i = 0;
#if defined(__AVX__)
        auto product = [](__m256 a, __m256 b) {
            // (ar·br, ai·br) −/+ (ai·bi, ar·bi)
            return _mm256_addsub_ps(_mm256_mul_ps(a, _mm256_moveldup_ps(b)),
                                    _mm256_mul_ps(_mm256_permute_ps(a, 0xB1), _mm256_movehdup_ps(b)));
        };
        for (; i + 32 <= n; i += 32)
        {
            __m256 acc0 = _mm256_loadu_ps(dst + i);
            __m256 acc1 = _mm256_loadu_ps(dst + i + 8);
            __m256 acc2 = _mm256_loadu_ps(dst + i + 16);
            __m256 acc3 = _mm256_loadu_ps(dst + i + 24);
            for (int j = 0; j < m; ++j)
            {
                float const* a = as[j] + i;
                float const* b = bs[j] + i;
                acc0 = _mm256_add_ps(acc0, product(_mm256_loadu_ps(a), _mm256_loadu_ps(b)));
                acc1 = _mm256_add_ps(acc1, product(_mm256_loadu_ps(a + 8), _mm256_loadu_ps(b + 8)));
                acc2 = _mm256_add_ps(acc2, product(_mm256_loadu_ps(a + 16), _mm256_loadu_ps(b + 16)));
                acc3 = _mm256_add_ps(acc3, product(_mm256_loadu_ps(a + 24), _mm256_loadu_ps(b + 24)));
            }
            _mm256_storeu_ps(dst + i, acc0);
            _mm256_storeu_ps(dst + i + 8, acc1);
            _mm256_storeu_ps(dst + i + 16, acc2);
            _mm256_storeu_ps(dst + i + 24, acc3);
        }
#endif
        for (; i < n; i += 2)
        {
            float re = dst[i], im = dst[i + 1];
            for (int j = 0; j < m; ++j)
            {
                float const* a = as[j] + i;
                float const* b = bs[j] + i;
                float const rr = a[0] * b[0], ii = a[1] * b[1];
                float const ri = a[0] * b[1], ir = a[1] * b[0];
                re += rr - ii;
                im += ir + ri;
            }
            dst[i] = re;
            dst[i + 1] = im;
        }
        dst[0] = dc;
        dst[1] = nyquist;
    }
}
} // namespace

std::atomic<int64_t> NConv::StageWaits{0};

namespace
{
void WaitForStage(NConv::State::FFTStage& stage) noexcept
{
    if (stage.GetState() != NThreadPool::Task::kIdle)
    {
        NConv::StageWaits.fetch_add(1, std::memory_order_relaxed);
        stage.TaskWait(false);
    }
}
} // namespace

NThreadPool& NConv::Pool()
{
    NThreadPool& pool = NGetGlobals().threadPool;
    // Workers call this while they rebuild a set; the pool then exists already.
    if (pool.GetWorkerCount() == 0)
        pool.Initialize(-1);
    return pool;
}

// ---- stages ----

NConv::State::FFTStage::~FFTStage()
{
    StopThread();
}

void NConv::State::FFTStage::ProcessTask()
{
    owner->ProcessStage(*this, index);
}

void NConv::State::FFTStage::StopThread() noexcept
{
    try
    {
        NGetGlobals().threadPool.CancelTask(*this, INT_MAX);
    }
    catch (...)
    {
        // The pool lock waits and cannot refuse; whatever happened, the wait
        // below still makes sure no worker uses the stage any more.
    }
    TaskWait(false);
}

void NConv::State::Clear() noexcept
{
    // Stop every task before any stage goes: a later stage's task never reads
    // an earlier one, but all of them read the owner's partitions.
    for (auto& stage : stages)
        stage->StopThread();
    stages.clear();
}

// ---- response ----

void NConv::Clear() noexcept
{
    stageCount = 0;
    largestBlock = 0;
    directLength = 0;
    directTaps = 0;
    NConvolutionFloats().swap(nearPartition.values);
    nearPartition.count = 0;
    nearPartition.samples = 0;
    delayCounts[0] = delayCounts[1] = delayCounts[2] = 0;
    for (auto& list : partitions)
        std::vector<NBufferFFT>().swap(list);
}

template <typename U>
void NConv::Initialize(U const* response, int length, char withHead)
{
    try
    {
        if (length < 1 || response == nullptr)
        {
            Clear();
            return;
        }
        std::vector<float> samples(response, response + length);
        LoadResponse(samples.data(), length, withHead);
    }
    catch (NException const&)
    {
        Clear();
        throw;
    }
    catch (...)
    {
        Clear();
        NFATALEXCEPTION(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>("NConvolution::Initialize")));
    }
}

template void NConv::Initialize<float>(float const*, int, char);
template void NConv::Initialize<double>(double const*, int, char);

void NConv::LoadResponse(float const* response, int length, char withHead)
{
    int const L = length;
    int const headTaps = withHead ? kMaxHead : 0;
    blockSizes[0] = 128;
    blockSizes[1] = 512;
    blockSizes[2] = 2048;
    int32_t delays[kStages] = {0, 0, 0};
    int a = (L + 127) / 128 - (withHead ? 2 : 0);
    int b = 0;
    int c = 0;
    int count = a > 0 ? 1 : 0;
    int largest = 128 * count;
    if (L >= 1536 && L > uniformTaps)
    {
        b = (L - 1024) / 512;
        a -= 4 * b;
        count = 2;
        largest = 512;
        int const s = headTaps + 128 * a;
        delays[1] = (s - 1024) / 128;
        if (s == 1536)
        {
            delays[1] = 0;
            a -= 4;
            b += 1;
        }
        if (L >= 6144)
        {
            c = (L - 4096) / 2048;
            b -= 4 * c;
            count = 3;
            largest = 2048;
            int const t = headTaps + 128 * a + 512 * b;
            delays[2] = (t - 4096) / 512;
            if (t / 512 == 12)
            {
                delays[2] = 0;
                b -= 4;
                c += 1;
            }
        }
    }
    int const counts[kStages] = {std::max(a, 0), b, c};

    // Build everything aside, then publish: a failure leaves the old response.
    float newHead[kHeadRoom] = {};
    int newDirect = 0;
    int used = 0;
    if (withHead)
    {
        int const taps = std::min(L, kMaxHead);
        std::copy(response, response + taps, newHead);
        newDirect = (taps + 15) / 16 * 16;
        used = taps;
    }
    std::vector<NBufferFFT> newPartitions[kStages];
    for (int s = 0; s < count; ++s)
    {
        int const B = blockSizes[s];
        NFFT<float> fft;
        fft.SetSize(2 * B);
        newPartitions[s].resize(size_t(counts[s]));
        for (NBufferFFT& part : newPartitions[s])
        {
            part.values.assign(size_t(2 * B), 0.0f);
            part.count = 2 * B;
            int const take = std::max(0, std::min(B, L - used));
            if (take > 0)
                std::copy(response + used, response + used + take, part.values.begin());
            part.samples = take;
            used += take;
            // NFFT's forward transform is the plain DFT already.
            fft.Forward(part.values.data());
        }
    }

    // With stage 0 the head's second half goes through it, one block late.
    NBufferFFT newNear;
    int newDirectTaps = newDirect;
    if (withHead && count >= 1 && newDirect == 2 * 128)
    {
        NFFT<float> fft;
        fft.SetSize(256);
        newNear.values.assign(256, 0.0f);
        std::copy(newHead + 128, newHead + 256, newNear.values.begin());
        newNear.count = 256;
        newNear.samples = 128;
        fft.Forward(newNear.values.data());
        newDirectTaps = 128;
    }

    std::copy(newHead, newHead + kHeadRoom, head);
    directLength = newDirect;
    directTaps = newDirectTaps;
    nearPartition.values.swap(newNear.values);
    nearPartition.count = newNear.count;
    nearPartition.samples = newNear.samples;
    stageCount = count;
    largestBlock = largest;
    for (int s = 0; s < kStages; ++s)
    {
        delayCounts[s] = delays[s];
        partitions[s].swap(newPartitions[s]);
    }
}

// ---- state ----

void NConv::InitializeState(State& state)
{
    try
    {
        // The pool exists before the first block: making its workers allocates.
        if (stageCount > 1 && poolStages)
            Pool();
        state.Clear();
        std::fill(std::begin(state.history), std::end(state.history), 0.0f);
        state.writePosition = 256;
        state.processed = 0;
        state.stages.reserve(size_t(stageCount));
        for (int s = 0; s < stageCount; ++s)
        {
            auto stage = std::make_unique<State::FFTStage>();
            int const B = blockSizes[s];
            stage->blockSize = B;
            stage->fft.normalise = true;
            stage->fft.gain = 1.0f;
            stage->fft.SetSize(2 * B);
            stage->accumulator.assign(size_t(2 * B), 0.0f);
            stage->accumulated = 0;
            stage->work.assign(size_t(2 * largestBlock), 0.0f);
            bool const near = s == 0 && nearPartition.count > 0;
            stage->slots.resize(partitions[s].size() + (near ? 1 : 0));
            for (NBufferFFT& slot : stage->slots)
            {
                slot.values.assign(size_t(2 * B), 0.0f);
                slot.count = 2 * B;
            }
            if (s >= 1)
                stage->delay.resize(size_t(delayCounts[s]));
            for (NBufferSamples& entry : stage->delay)
                entry.values.assign(size_t(B), 0.0f);
            stage->ring.assign(size_t(3 * B), 0.0f);
            stage->readPosition = 0;
            // Stage 0 is due one block after its input, a larger stage two.
            stage->writePosition = near ? B : 2 * B;
            stage->newest = 0;
            stage->delayIndex = 0;
            stage->step = -1;
            stage->owner = this;
            stage->index = s;
            state.stages.push_back(std::move(stage));
        }
    }
    catch (NException const&)
    {
        // Ends the set-up; the state may be incomplete (fewer stages).
    }
    catch (...)
    {
        NFATALEXCEPTION(
            NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>("NConvolution::InitializeState")));
    }
}

// ---- processing ----

void NConv::ProcessSamples(State& state, float const* in, float* out, int n) noexcept
{
    if (n < 1)
        return;
    if (directLength == 0)
    {
        if (in != out)
            std::memmove(out, in, size_t(n) * sizeof(float));
        return;
    }
    int done = 0;
    while (done < n)
    {
        int const c = std::min(n - done, kHistory - state.writePosition);
        ProcessRun(state, in + done, out + done, c, nullptr);
        done += c;
    }
}

void NConv::ProcessSamplesPair(State& state, NConvolution& other, State& otherState, float const* in, float* out,
                               float* otherOut, int n) noexcept
{
    if (n < 1)
        return;
    // Stage blocks start at the same samples only in step; the pool path keeps
    // its own order.
    bool const paired = directLength > 0 && other.directLength > 0 && !poolStages && !other.poolStages
                        && state.processed == otherState.processed
                        && state.writePosition == otherState.writePosition;
    if (!paired)
    {
        alignas(32) float copy[kHistory - 256];
        int done = 0;
        // In pieces, so an output that aliases the input cannot reach the second call.
        while (done < n)
        {
            int const c = std::min(n - done, kHistory - 256);
            std::memcpy(copy, in + done, size_t(c) * sizeof(float));
            ProcessSamples(state, copy, out + done, c);
            other.ProcessSamples(otherState, copy, otherOut + done, c);
            done += c;
        }
        return;
    }
    alignas(32) float copy[kHistory - 256];
    int done = 0;
    while (done < n)
    {
        int const c = std::min(n - done, kHistory - state.writePosition);
        std::memcpy(copy, in + done, size_t(c) * sizeof(float));
        ProcessRun(state, copy, out + done, c, nullptr);
        other.ProcessRun(otherState, copy, otherOut + done, c, &state);
        done += c;
    }
}

void NConv::ProcessRun(State& state, float const* in, float* o, int c, State const* twin) noexcept
{
    // A state left incomplete by a failed set-up runs the head alone.
    int const stagesHere = std::min<int>(stageCount, int(state.stages.size()));
    int const p = state.writePosition;
    std::memmove(state.history + p, in, size_t(c) * sizeof(float));
    state.writePosition += c;
    state.processed += c;
    if (stagesHere == 0)
        std::fill(o, o + c, 0.0f);
    else
    {
        for (int s = 0; s < stagesHere; ++s)
        {
            State::FFTStage& stage = *state.stages[size_t(s)];
            int const size = 3 * stage.blockSize;
            float const* ring = stage.ring.data();
            int r = stage.readPosition;
            // c never crosses a 128 boundary and every ring is a multiple of 128.
            if (s == 0)
                std::memcpy(o, ring + r, size_t(c) * sizeof(float));
            else
                for (int i = 0; i < c; ++i)
                    o[i] += ring[r + i];
            r += c;
            if (r >= size)
                r = 0;
            stage.readPosition = r;
        }
    }
    DirectHead(state.history + p, o, c, head, stagesHere > 0 ? directTaps : directLength);
    if (state.writePosition >= kHistory)
    {
        if (stagesHere > 0)
            BlockStep(state, twin);
        std::memmove(state.history, state.history + 128, 256 * sizeof(float));
        state.writePosition = 256;
    }
}

float const* NConv::TwinSpectrum(State const& state, State const* twin, int s) const noexcept
{
    if (twin == nullptr || s >= int(twin->stages.size()))
        return nullptr;
    State::FFTStage const& theirs = *twin->stages[size_t(s)];
    NConvolution const* const them = theirs.owner;
    if (them == nullptr || theirs.transformedAt != state.processed || theirs.transformed < 0
        || theirs.blockSize != blockSizes[s])
        return nullptr;
    // A later stage's block is the input held back by every delay before it.
    for (int k = 1; k <= s; ++k)
        if (them->delayCounts[k] != delayCounts[k] || them->blockSizes[k] != blockSizes[k])
            return nullptr;
    NBufferFFT const& slot = theirs.slots[size_t(theirs.transformed)];
    if (int(slot.values.size()) != 2 * blockSizes[s])
        return nullptr;
    return slot.values.data();
}

void NConv::BlockStep(State& state, State const* twin) noexcept
{
    int const stagesHere = std::min<int>(stageCount, int(state.stages.size()));
    State::FFTStage& first = *state.stages[0];
    bool const pooled = poolStages;
    if (pooled)
        WaitForStage(first);
    else
        // The steps of larger stages' blocks in progress, before any new block
        // starts: a block started at the last boundary of its period finishes here.
        for (int s = 1; s < stagesHere; ++s)
        {
            State::FFTStage& stage = *state.stages[size_t(s)];
            if (stage.step >= 0)
            {
                int const steps = blockSizes[s] / 128;
                ProcessStageStep(stage, s, stage.step, steps);
                stage.step = stage.step + 1 < steps ? stage.step + 1 : -1;
            }
        }
    std::memcpy(first.slots[size_t(first.newest)].values.data(), state.history + 256, 128 * sizeof(float));
    int highest = 0;
    for (int k = 0; k + 1 < stagesHere; ++k)
    {
        State::FFTStage& current = *state.stages[size_t(k)];
        State::FFTStage& next = *state.stages[size_t(k + 1)];
        int const Bk = blockSizes[k];
        float* const block = current.slots[size_t(current.newest)].values.data();
        float* const dst = next.accumulator.data() + next.accumulated;
        if (!next.delay.empty())
        {
            // Held back by D blocks: feed the oldest, keep the newest.
            float* const oldest = next.delay[size_t(next.delayIndex)].values.data();
            std::memcpy(dst, oldest, size_t(Bk) * sizeof(float));
            std::memcpy(oldest, block, size_t(Bk) * sizeof(float));
            next.delayIndex = (next.delayIndex + 1) % int(next.delay.size());
        }
        else
            std::memcpy(dst, block, size_t(Bk) * sizeof(float));
        next.accumulated += Bk;
        if (next.accumulated < blockSizes[k + 1])
            break;
        if (pooled)
            WaitForStage(next);
        next.accumulator.swap(next.slots[size_t(next.newest)].values);
        next.accumulated = 0;
        highest = k + 1;
    }
    if (!pooled)
    {
        first.transformed = first.newest;
        first.transformedAt = state.processed;
        StageStep(first, 0, 0, 1, TwinSpectrum(state, twin, 0));
        // A new block of a larger stage takes its first step now and one at
        // each boundary after, the last one boundary before its output is read.
        for (int s = 1; s <= highest; ++s)
        {
            State::FFTStage& stage = *state.stages[size_t(s)];
            stage.transformed = stage.newest;
            stage.transformedAt = state.processed;
            StageStep(stage, s, 0, blockSizes[s] / 128, TwinSpectrum(state, twin, s));
            stage.step = 1;
        }
        return;
    }
    NThreadPool& pool = Pool();
    int priority = 4;
    for (int s = 0; s <= highest; ++s)
    {
        State::FFTStage& stage = *state.stages[size_t(s)];
        if (blockSizes[s] <= 128)
        {
            ProcessStage(stage, s);
            continue;
        }
        bool queued = false;
        try
        {
            queued = pool.AddTask(stage, priority, 1);
        }
        catch (...)
        {
        }
        // No worker to take it: the block is still due, so run it here.
        if (!queued)
            ProcessStage(stage, s);
        priority = std::max(2, priority - 1);
    }
}

void NConv::ProcessStage(State::FFTStage& stage, int stageIndex) noexcept
{
    ProcessStageStep(stage, stageIndex, 0, 1);
}

void NConv::ProcessStageStep(State::FFTStage& stage, int stageIndex, int step, int steps) noexcept
{
    StageStep(stage, stageIndex, step, steps, nullptr);
}

void NConv::StageStep(State::FFTStage& stage, int stageIndex, int step, int steps, float const* spectrum) noexcept
{
    int const B = blockSizes[stageIndex];
    int const N = 2 * B;
    std::vector<NBufferFFT> const& parts = partitions[stageIndex];
    int const P = int(stage.slots.size());
    if (P < 1)
        return;
    // Stage 0 runs the near partition first: logical partition j is near for
    // j = 0 and parts[j - 1] after it; slot j is (newest + j) mod P.
    int const near = stageIndex == 0 && nearPartition.count > 0 ? 1 : 0;
    float* const work = stage.work.data();
    bool const products = int(parts.size()) + near >= P;
    NBufferFFT const* const slots = stage.slots.data();
    auto accumulate = [&](int j0, int j1) {
        if (j0 < near && j0 < j1)
            MultiplyAccumulatePartitions(work, slots, P, stage.newest, &nearPartition, 1, N);
        int const from = std::max(j0, near);
        if (from < j1)
            MultiplyAccumulatePartitions(work, slots, P, stage.newest + from, parts.data() + (from - near),
                                         j1 - from, N);
    };
    // Steps: the transform and the first product, then the remaining products
    // in equal runs over the steps between, then the inverse. One or two steps
    // do the ends together.
    int const middle = std::max(steps - 2, 1);
    bool const first = step == 0;
    bool const last = step == steps - 1;
    if (first)
    {
        float* const slot = stage.slots[size_t(stage.newest)].values.data();
        if (spectrum != nullptr)
            std::memcpy(slot, spectrum, size_t(N) * sizeof(float));
        else
        {
            std::fill(slot + B, slot + N, 0.0f);
            stage.fft.Forward(slot);
        }
        std::fill(work, work + N, 0.0f);
        if (products)
            accumulate(0, 1);
    }
    if (products && P > 1)
    {
        // Products 1 .. P-1: run r of `middle` runs, r = step - 1 (step 0 for one or two steps).
        int runFrom = 0, runTo = 0;
        if (steps <= 2)
        {
            if (first)
                runTo = middle;
        }
        else if (!first && !last)
        {
            runFrom = step - 1;
            runTo = step;
        }
        int const j0 = 1 + int(int64_t(P - 1) * runFrom / middle);
        int const j1 = 1 + int(int64_t(P - 1) * runTo / middle);
        accumulate(j0, j1);
    }
    if (!last)
        return;
    stage.fft.Inverse(work);
    float* const ring = stage.ring.data();
    int const w = stage.writePosition;
    if (w > B)
    {
        for (int i = 0; i < B; ++i)
            ring[2 * B + i] += work[i];
        std::memcpy(ring, work + B, size_t(B) * sizeof(float));
        stage.writePosition = 0;
    }
    else
    {
        for (int i = 0; i < B; ++i)
            ring[w + i] += work[i];
        std::memcpy(ring + w + B, work + B, size_t(B) * sizeof(float));
        stage.writePosition = w + B;
    }
    stage.newest = stage.newest == 0 ? P - 1 : stage.newest - 1;
}
