#pragma once

#include <atomic>

#include "base/locks/NLock.h"
#include "base/strings/NString.h"
#include "dsp/convolution/NConvolutionProcessor.h"

class NResourceLibrary;

// A cross-faded convolution whose response is a named recording of the
// embedded cabinet library, resampled to the processor's rate, shelved by an
// absorption amount and shortened and faded by an Air amount. An empty or
// unknown name, or any failure, leaves it passing its input through.
class NRotarySpeakerConvolution final : public NConvolutionProcessor<float, 3>
{
public:
    NRotarySpeakerConvolution() = default;
    ~NRotarySpeakerConvolution() override;

    // Pool worker or set-up thread; allocates. Catches and reports its errors.
    void GenerateIR(Set& set) override;

    // The cabinet library, loaded once per process from the embedded bytes
    // under ResourcesLock. Any thread; allocates on first use.
    static NResourceLibrary& Resources();

    // Guards name (taken by the owner when it renames, and by GenerateIR).
    NLock lock;
    NStringT<60> name;
    // Written on the main thread, read by builds on pool threads.
    std::atomic<double> air{1.0};
    std::atomic<double> absorption{0.0};
    std::atomic<bool> resample{true};
    // Responses up to this length run in uniform 128-sample partitions (see
    // NConvolution::uniformTaps): the speakers' cabinets up to 48 kHz are.
    int32_t uniformTaps = 3072;
};
