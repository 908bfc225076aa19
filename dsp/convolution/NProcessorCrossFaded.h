#pragma once

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "dsp/kernels/NArray.h"
#include "dsp/spectral/NTemp.h"
#include "system/module/NGlobals.h"
#include "system/threads/NThreadPool.h"

// A processor set P that changes its responses while audio runs: the current
// set processes, a pool task rebuilds the next one on request, and the audio
// thread then fades linearly from the current to the next set over 50 ms and
// swaps them. Requests during a build or a fade coalesce into one later build.
template <class P>
class NProcessorCrossFaded : public NThreadPool::Task
{
public:
    static constexpr int kStackSamples = 1024;
    static constexpr int kStackChannels = 2;

    NProcessorCrossFaded()
    {
        chainedPriority = 2;
        Pool();
    }
    NProcessorCrossFaded(NProcessorCrossFaded const&) = delete;
    NProcessorCrossFaded& operator=(NProcessorCrossFaded const&) = delete;
    // Derived classes call StopBuild() first: the task calls their virtuals.
    ~NProcessorCrossFaded() override { StopBuild(); }

    // Pool worker: rebuilds the next set. Always publishes its end, so a
    // failing build can never leave "build queued" set for good; the set is
    // then left empty (pass-through).
    void ProcessTask() override
    {
        try
        {
            GenerateProcessor(*next);
        }
        catch (...)
        {
            next->Clear();
            NFATALEXCEPTION(
                NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>("NProcessorCrossFaded::ProcessTask")));
        }
        nextReady.store(1, std::memory_order_release);
    }

    // Main thread while the audio thread does not process: stores channels and
    // rate, cancels a queued build (waiting for a running one) and returns to
    // steady. With buildNow the next set is built here and made current.
    virtual void Initialize(int channelCount, double rate, char buildNow)
    {
        channels = channelCount;
        sampleRate = rate;
        StopBuild();
        buildQueued = 0;
        nextReady.store(0, std::memory_order_relaxed);
        fadeGain = 0.0f;
        fadeStep = 0.0f;
        fadeLeft = 0;
        updateRequested.store(0, std::memory_order_relaxed);
        fading = 0;
        spareReady = 0;
        if (buildNow)
        {
            try
            {
                GenerateProcessor(*next);
            }
            catch (...)
            {
                next->Clear();
                NFATALEXCEPTION(NStringT<60>::Format("SYSTEM EXCEPTION! {0}")
                                    .arg(NStringT<60>("NProcessorCrossFaded::Initialize")));
            }
            std::swap(current, next);
        }
    }

    // Processes n samples of every channel of `set`; channels the set lacks pass through.
    virtual void PerformProcessSamples(P& set, float** in, float** out, int n, int channelCount) noexcept = 0;
    // Rebuilds a set (pool worker, or the set-up thread with buildNow).
    virtual void GenerateProcessor(P& set) = 0;

    // Audio thread; never allocates for n up to 1024 samples and 2 channels.
    virtual void ProcessSamples(float** in, float** out, int n) noexcept
    {
        if (n < 1)
            return;
        if (nextReady.load(std::memory_order_acquire))
        {
            int F = int(sampleRate * 0.05);
            if (F < 1)
                F = 1;
            fadeStep = float(1.0 / double(F));
            fadeLeft = F;
            fadeGain = 1.0f;
            rampOld = 1.0;
            rampNew = 0.0;
            fading = 1;
            buildQueued = 0;
            nextReady.store(0, std::memory_order_relaxed);
        }
        if (!fading && !buildQueued && updateRequested.load(std::memory_order_acquire))
        {
            updateRequested.store(0, std::memory_order_relaxed);
            buildQueued = 1;
            bool queued = false;
            try
            {
                queued = Pool().AddTask(*this, 2, 1);
            }
            catch (...)
            {
            }
            if (!queued)
                buildQueued = 0;
        }
        if (!fading)
        {
            PerformProcessSamples(*current, in, out, n, channels);
            return;
        }
        CrossFade(in, out, n);
    }

    // Any thread: asks for a rebuild of the responses.
    void RequestUpdate() noexcept { updateRequested.store(1, std::memory_order_release); }

    // Main thread while the audio thread does not process (under the owner's
    // locks); allocates. Builds the responses here and now, so the fade starts
    // at the next block, or right after a fade in progress ends: at a block
    // fixed by when the change was made, not by a pool thread's pace. A fade in
    // progress still reads the next set, so the build goes to the spare set and
    // the audio thread swaps it in when that fade ends. A pool build still
    // queued or running is stopped first; its request is covered by this one.
    void Rebuild()
    {
        StopBuild();
        if (buildQueued && !nextReady.load(std::memory_order_acquire))
            buildQueued = 0;
        updateRequested.store(0, std::memory_order_relaxed);
        P& target = fading ? *spare : *next;
        try
        {
            GenerateProcessor(target);
        }
        catch (...)
        {
            target.Clear();
            NFATALEXCEPTION(
                NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>("NProcessorCrossFaded::Rebuild")));
        }
        if (fading)
            spareReady = 1;
        else
            nextReady.store(1, std::memory_order_release);
    }

    P setA;
    P setB;
    P setC;
    P* current = &setA;
    P* next = &setB;
    // Built by Rebuild during a fade; becomes next when the fade ends.
    P* spare = &setC;
    uint8_t spareReady = 0;
    float fadeGain = 0.0f;
    float fadeStep = 0.0f;
    int32_t fadeLeft = 0;
    std::atomic<uint8_t> updateRequested{0};
    uint8_t fading = 0;
    int32_t channels = 0;
    double sampleRate = 0.0;
    uint8_t buildQueued = 0;
    std::atomic<uint8_t> nextReady{0};
    // The fade's two weights at the next sample, carried in double between blocks.
    double rampOld = 0.0;
    double rampNew = 0.0;

protected:
    static NThreadPool& Pool()
    {
        NThreadPool& pool = NGetGlobals().threadPool;
        if (pool.GetWorkerCount() == 0)
            pool.Initialize(-1);
        return pool;
    }

    // Any thread but a worker: no build queued or running afterwards.
    void StopBuild() noexcept
    {
        try
        {
            NGetGlobals().threadPool.CancelTask(*this, INT_MAX);
        }
        catch (...)
        {
        }
        TaskWait(false);
    }

private:
    void CrossFade(float** in, float** out, int n) noexcept
    {
        int const channelCount = channels;
        bool const onStack = n <= kStackSamples && channelCount <= kStackChannels;
        alignas(32) float stack[2][kStackChannels][kStackSamples];
        NTemp::NBufferRecord* record = nullptr;
        float* scratch[16] = {};
        float* inputs[16] = {};
        int const used = std::min(channelCount, 16);
        if (onStack)
            for (int c = 0; c < used; ++c)
            {
                scratch[c] = stack[0][c];
                inputs[c] = stack[1][c];
            }
        else
        {
            try
            {
                record = NTemp::GetBuffer(int(sizeof(float)) * n * used * 2);
            }
            catch (...)
            {
                record = nullptr;
            }
            if (record == nullptr)
            {
                // No scratch: finish the fade at once rather than click twice.
                EndFade();
                PerformProcessSamples(*current, in, out, n, channelCount);
                return;
            }
            float* base = static_cast<float*>(record->data);
            for (int c = 0; c < used; ++c)
            {
                scratch[c] = base + size_t(c) * size_t(n);
                inputs[c] = base + size_t(used + c) * size_t(n);
            }
        }
        // In place: the next set must convolve the unprocessed input too.
        float** nextIn = in;
        bool aliased = false;
        for (int c = 0; c < used; ++c)
            aliased = aliased || in[c] == out[c];
        if (aliased)
        {
            for (int c = 0; c < used; ++c)
                std::memcpy(inputs[c], in[c], size_t(n) * sizeof(float));
            nextIn = inputs;
        }
        PerformProcessSamples(*current, in, out, n, used);
        int const k = std::min(n, fadeLeft);
        double const step = double(fadeStep);
        // Both weights run on from where the last block left them, one step a
        // sample, so a fade gives the same samples however the blocks are cut.
        double const oldStart = rampOld;
        double const newStart = rampNew;
        double oldEnd = oldStart;
        for (int c = 0; c < used; ++c)
            oldEnd = NArray_MultiplyIncreasing_Float(out[c], out[c], k, oldStart, -step);
        PerformProcessSamples(*next, nextIn, scratch, n, used);
        for (int c = 0; c < used; ++c)
        {
            NArray_MultiplyAddIncreasing_Float(out[c], scratch[c], k, newStart, step);
            if (k < n)
                std::memcpy(out[c] + k, scratch[c] + k, size_t(n - k) * sizeof(float));
        }
        double newEnd = rampNew;
        for (int i = 0; i < k; ++i)
            newEnd += step;
        rampOld = oldEnd;
        rampNew = newEnd;
        fadeGain = float(oldEnd);
        fadeLeft -= k;
        if (fadeLeft < 1)
            EndFade();
        if (record != nullptr)
            NTemp::ReturnBuffer(record);
    }

    void EndFade() noexcept
    {
        std::swap(current, next);
        fading = 0;
        fadeLeft = 0;
        fadeGain = 0.0f;
        if (spareReady)
        {
            // The next fade starts at the next block.
            std::swap(next, spare);
            spareReady = 0;
            nextReady.store(1, std::memory_order_relaxed);
        }
    }
};
