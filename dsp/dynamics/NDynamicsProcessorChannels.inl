#pragma once

// Channel linking of NDynamicsProcessor, a template over the state type so that derived
// processors pass their own state arrays. Included by NDynamicsProcessor.h.

#include <algorithm>
#include <cmath>

#include "dsp/kernels/NArray.h"

template <class S>
void NDynamicsProcessor::ProcessChannelsOf(float** detector, float** out, int n, int channels, S* const* states,
                                           double link, char gainOnly)
{
    if (n < 1 || channels < 1)
        return;
    const double i1 = inputGain;
    const bool fully = std::fabs(link - 1.0) < 1e-10;
    const bool unlinked = channels == 1 || std::fabs(link) < 1e-10;
    float t[kChunk];
    reportChannelCount = fully ? 1 : channels;
    if (fully)
        PrepareReports(*states[0], n);
    else
        for (int c = 0; c < channels; ++c)
            PrepareReports(*states[c], n);

    for (int start = 0; start < n; start += kChunk)
    {
        const int m = std::min(kChunk, n - start);
        auto apply = [&](int c) {
            float* o = out[c] + start;
            if (gainOnly)
                std::copy_n(t, m, o);
            else
                for (int i = 0; i < m; ++i)
                    o[i] *= t[i];
        };
        if (fully)
        {
            if (UseFollower && channels <= 64)
            {
                float const* d[64];
                for (int c = 0; c < channels; ++c)
                    d[c] = detector[c] + start;
                NArray_SumSquaresAndMultiply_Float(t, d, channels, m, float(i1 * i1 / channels));
            }
            else
            {
                std::fill_n(t, m, 0.0f);
                for (int c = 0; c < channels; ++c)
                {
                    float const* d = detector[c] + start;
                    if (UseFollower)
                        NArray_MultiplyArraysMulAdd_Float(t, d, d, m, float(i1 * i1 / channels));
                    else
                        NArray_MultiplyAdd_Float(t, d, m, float(i1 / channels));
                }
            }
            ProcessChunk(*states[0], t, m, start);
            for (int c = 0; c < channels; ++c)
                apply(c);
            continue;
        }
        for (int c = 0; c < channels; ++c)
        {
            float const* own = detector[c] + start;
            if (unlinked)
            {
                if (UseFollower)
                    NArray_MultiplyArraysMul_Float(t, own, own, m, float(i1 * i1));
                else
                    for (int i = 0; i < m; ++i)
                        t[i] = float(i1) * own[i];
            }
            else
            {
                const double w = link / channels;
                const double selfWeight = (1.0 - link) + w;
                if (UseFollower)
                {
                    NArray_MultiplyArraysMul_Float(t, own, own, m, float(i1 * i1 * selfWeight));
                    for (int k = 0; k < channels; ++k)
                        if (k != c)
                        {
                            float const* other = detector[k] + start;
                            NArray_MultiplyArraysMulAdd_Float(t, other, other, m, float(i1 * i1 * w));
                        }
                }
                else
                {
                    for (int i = 0; i < m; ++i)
                        t[i] = float(i1 * selfWeight) * own[i];
                    for (int k = 0; k < channels; ++k)
                        if (k != c)
                            NArray_MultiplyAdd_Float(t, detector[k] + start, m, float(i1 * w));
                }
            }
            ProcessChunk(*states[c], t, m, start);
            apply(c);
        }
    }
}

