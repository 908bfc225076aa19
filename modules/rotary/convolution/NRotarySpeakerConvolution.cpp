/*
 * Builds the impulse responses of a speaker convolution from WAV recordings held in one library
 * shared by the process. A build copies the wanted name under the object's lock, loads the library
 * if it is still empty, decodes the recording, then resamples, shelves and shortens it in that
 * order before handing its channels to the convolutions. The name's lock and the library's lock
 * are taken one after the other, not nested.
 */
#include "modules/rotary/convolution/NRotarySpeakerConvolution.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "NRotaryMaterials.h"
#include "audio/NAudioBuffer.h"
#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/strings/NStringFormatter.h"
#include "base/streams/NMemoryStream.h"
#include "dsp/filters/NFilter.h"
#include "dsp/filters/NFilterKernels.h"
#include "system/resource_libraries/NResourceLibrary.h"

namespace
{
NResourceLibrary NRotarySpeakerResources;
NLock NRotarySpeakerResourcesLock;
} // namespace

NRotarySpeakerConvolution::~NRotarySpeakerConvolution()
{
    // A build runs GenerateIR and reads this class's members, so it has to end here, before they
    // are destroyed; the base destructor would run too late.
    StopBuild();
}

NResourceLibrary& NRotarySpeakerConvolution::Resources()
{
    NLockerT<1> locker(NRotarySpeakerResourcesLock, true, 1);
    // An empty library counts as not yet loaded, so a load that left nothing behind is tried again
    // on the next call.
    if (NRotarySpeakerResources.GetItemCount() == 0)
    {
        NMemoryStream stream;
        stream.Attach(const_cast<unsigned char*>(NRotaryMaterials), NRotaryMaterialsSize);
        NRotarySpeakerResources.Load(stream);
    }
    return NRotarySpeakerResources;
}

void NRotarySpeakerConvolution::GenerateIR(Set& set)
{
    NStringT<60> wanted;
    {
        NLockerT<1> locker(lock, true, 1);
        wanted = name;
    }
    try
    {
        if (wanted.GetLength() == 0)
        {
            set.Clear();
            return;
        }
        NResourceLibrary& library = Resources();
        NAudioBuffer buffer;
        {
            // Builds of several speakers run on pool threads at once and the
            // library reads through one shared stream.
            NLockerT<1> locker(NRotarySpeakerResourcesLock, true, 1);
            std::unique_ptr<NStream> stream(library.Get(wanted).CreateStream());
            buffer.LoadWAV(*stream);
        }
        double const rate = sampleRate;
        if (buffer.length > 0 && buffer.channelCount > 0 && std::llround(buffer.sampleRate) != std::llround(rate))
        {
            // 1000 frames recorded at 44100 become trunc(48000 * 1000 / 44100) = 1088 at 48000.
            // The shelf and the 5 ms below count in the new rate, so this comes first.
            int const frames = int(std::trunc(rate * double(buffer.length) / buffer.sampleRate));
            buffer.ResampleToLength(std::max(frames, 1), 1, resample ? 1 : 0);
        }
        double const b = absorption;
        if (std::fabs(b) >= 1e-10)
        {
            NFilter shelf;
            shelf.Initialize(NFilterType::HighShelf, -30.0 * b, 5000.0 - 4000.0 * b, rate,
                             0.7071067811865476 * (1.0 + b));
            for (int c = 0; c < buffer.channelCount; ++c)
            {
                NFilterState memory;
                NFilterProcessSamplesFloat(shelf, memory, buffer.channelData[c], buffer.channelData[c], buffer.length);
            }
        }
        double const a = air;
        if (a < 0.9999999999 && buffer.length > 0)
        {
            int const L = buffer.length;
            int const keep = std::min(L / 2, int(std::trunc(rate * 0.005)));
            // With 3000 frames at 48000 and an Air of 0.5, keep is 240 (5 ms) and M is 240 + 1380
            // = 1620. A very short response keeps half its length instead of 5 ms.
            int const M = std::max(1, keep + int(std::trunc(a * double(L - keep))));
            buffer.Resize(M, 1, 0);
            // Once per file channel: a mono file feeding two processor channels
            // must not be faded twice.
            for (int c = 0; c < buffer.channelCount; ++c)
            {
                float* x = buffer.channelData[c];
                for (int i = 0; i < M; ++i)
                {
                    // Falling half of a Hann window: i = 0 gives cos(pi) and weight 1, i = M - 1
                    // gives cos(2 pi) and weight 0. M = 1 would divide by zero, hence the fixed
                    // 1.0.
                    double const w = M > 1 ? 0.5 - 0.5 * std::cos(2.0 * M_PI * double(M - 1 + i) / double(2 * M - 2))
                                           : 1.0;
                    x[i] = float(double(x[i]) * w);
                }
            }
        }
        if (buffer.channelCount < 1 || buffer.length < 1)
        {
            set.Clear();
            return;
        }
        for (int c = 0; c < int(set.convolutions.size()); ++c)
        {
            NConvolution<float, 3>& conv = *set.convolutions[size_t(c)];
            conv.uniformTaps = uniformTaps;
            conv.Initialize(buffer.channelData[c % buffer.channelCount], buffer.length, 1);
        }
    }
    catch (NException const&)
    {
        set.Clear();
    }
    catch (...)
    {
        set.Clear();
        NFATALEXCEPTION(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>("NRotarySpeaker::GenerateIR")));
    }
}
