#pragma once

// The chorus sample loop, a template over six feature switches: B1 windowed-sinc reads with
// the dry latency line, B2 saturation, B3 a dry/wet ramp, B4 voice tremolo, B5 output tremolo,
// B6 feedback with its limiter. An instance without a switch neither reads nor writes that
// feature's state. Its paths lie in NChorusKernelChunked.h, NChorusKernelGeneric.h and
// NChorusKernelStereo.h, the steps they share in NChorusKernelRun.h and NChorusKernelSteps.h.
// Included by the files that instantiate the kernels only.

#include <cmath>

#include "modules/modulation/chorus/NChorusKernelChunked.h"
#include "modules/modulation/chorus/NChorusKernelGeneric.h"
#include "modules/modulation/chorus/NChorusKernelRun.h"
#include "modules/modulation/chorus/NChorusKernelStereo.h"
#include "modules/modulation/chorus/NChorusPlugin.h"

template <int B1, int B2, int B3, int B4, int B5, int B6>
void NChorusPlugin::ProcessBlock(ProcessBlockState state, NVoice& voice, int offset, float** inputs, float** outputs,
                                 int count)
{
    // The tremolo phase ramps only where a tremolo reads it.
    double tremoloPhase = TremoloPhase.GetProcessing();
    double tremoloPhaseStep = 0.0;
    if constexpr (B4 != 0 || B5 != 0)
    {
        if (std::fabs(tremoloPhase - TremoloPhaseLatch) >= 1e-10 && count > 0)
        {
            tremoloPhaseStep = (tremoloPhase - TremoloPhaseLatch) / double(count);
            double const start = TremoloPhaseLatch;
            TremoloPhaseLatch = tremoloPhase;
            tremoloPhase = start;
        }
    }
    else
    {
        TremoloPhaseLatch = tremoloPhase;
    }
    if (count < 1 || voice.Channels < 1)
        return;

    NChorusDetail::NChorusKernelRun<B1, B2, B3, B4, B5, B6> run(*this, voice, state, tremoloPhase, tremoloPhaseStep);
    if constexpr (B6 == 0 && B4 == 0)
        run.Chunked(offset, inputs, outputs, count);
    else if (run.channels != 2)
        run.Generic(offset, inputs, outputs, count);
    else
        run.Stereo(offset, inputs, outputs, count);
}

// The instances of one value of B1 and B2: index 8 B3 + 4 B4 + 2 B5 + B6.
#define ZN_CHORUS_KERNEL_SLICE(NAME, B1, B2)                                                                           \
    NChorusPlugin::KernelFn const NAME[16] = {                                                                         \
        &NChorusPlugin::ProcessBlock<B1, B2, 0, 0, 0, 0>, &NChorusPlugin::ProcessBlock<B1, B2, 0, 0, 0, 1>,            \
        &NChorusPlugin::ProcessBlock<B1, B2, 0, 0, 1, 0>, &NChorusPlugin::ProcessBlock<B1, B2, 0, 0, 1, 1>,            \
        &NChorusPlugin::ProcessBlock<B1, B2, 0, 1, 0, 0>, &NChorusPlugin::ProcessBlock<B1, B2, 0, 1, 0, 1>,            \
        &NChorusPlugin::ProcessBlock<B1, B2, 0, 1, 1, 0>, &NChorusPlugin::ProcessBlock<B1, B2, 0, 1, 1, 1>,            \
        &NChorusPlugin::ProcessBlock<B1, B2, 1, 0, 0, 0>, &NChorusPlugin::ProcessBlock<B1, B2, 1, 0, 0, 1>,            \
        &NChorusPlugin::ProcessBlock<B1, B2, 1, 0, 1, 0>, &NChorusPlugin::ProcessBlock<B1, B2, 1, 0, 1, 1>,            \
        &NChorusPlugin::ProcessBlock<B1, B2, 1, 1, 0, 0>, &NChorusPlugin::ProcessBlock<B1, B2, 1, 1, 0, 1>,            \
        &NChorusPlugin::ProcessBlock<B1, B2, 1, 1, 1, 0>, &NChorusPlugin::ProcessBlock<B1, B2, 1, 1, 1, 1>,            \
    }
