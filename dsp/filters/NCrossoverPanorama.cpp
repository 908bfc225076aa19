/*
 * Gives every band a pair of weights, normalised over the bands, and applies them to left and
 * right or to mid and side. When the band count is unchanged, set-up keeps the old weights beside
 * the new ones and raises a flag per band. The band's next non-empty block moves from one to the
 * other and lowers the flag, so a second call for the same block would no longer glide.
 */
#include "dsp/filters/NCrossoverPanorama.h"

#include <cmath>
#include <cstring>

#include "dsp/filters/NCrossoverLevel.h"
#include "dsp/kernels/NArray.h"

void NCrossoverPanorama::Initialize(int bands, double const* positions, char newMidSide)
{
    const int places = bands > 0 ? bands : 0;
    NCrossoverResizeList(ramp, places);
    NCrossoverResizeList(first, places);
    NCrossoverResizeList(second, places);
    NCrossoverResizeList(previousFirst, places);
    NCrossoverResizeList(previousSecond, places);
    // Has to come before the new weights are written; with an equal count the resizing above has
    // left the old ones in place.
    if (bands == bandCount)
        for (int k = 0; k < places; ++k)
        {
            ramp[k] = 1;
            previousFirst[k] = first[k];
            previousSecond[k] = second[k];
        }
    bandCount = bands;
    midSide = newMidSide;
    if (places == 0)
        return;
    for (int k = 0; k < places; ++k)
        first[k] = second[k] = 0.0;
    first[0] = 1.0;
    second[places - 1] = 1.0;
    for (int k = 0; k + 1 < places; ++k)
    {
        first[k + 1] = 1.0 - positions[k];
        second[k] = positions[k];
    }
    // Three bands split at 0.25 and 0.75 start with first = 1, 0.75, 0.25; divided by their sum 2
    // they become 0.5, 0.375, 0.125, which add up to 1.
    double sumFirst = 0.0, sumSecond = 0.0;
    for (int k = 0; k < places; ++k)
    {
        sumFirst += first[k];
        sumSecond += second[k];
    }
    // Mid/side needs the half because 0.5 * (l + r) + 0.5 * (l - r) gives back l, and the
    // difference gives r.
    const double f = midSide ? 0.5 : 1.0;
    for (int k = 0; k < places; ++k)
    {
        first[k] *= f / sumFirst;
        second[k] *= f / sumSecond;
    }
}

void NCrossoverPanorama::Reset()
{
    // A count of 0 cannot match the next positive one, so no glide is armed; until then Process
    // writes nothing.
    bandCount = 0;
    for (int k = 0; k < ramp.GetCount(); ++k)
        ramp[k] = 0;
}

namespace
{

// One side of the left/right mode, gliding from previous to current over the block.
void Side(float const* in, float* out, int n, double previous, double current, bool glide)
{
    if (!glide)
    {
        const float w = float(current);
        for (int i = 0; i < n; ++i)
            out[i] = in[i] * w;
        return;
    }
    const double step = (current - previous) / n;
    if (std::fabs(float(step)) >= 1e-10f)
        NArray_MultiplyIncreasing_Float(out, in, n, previous, step);
    else if (std::fabs(previous - 1.0) <= 1e-10)
    {
        if (in != out)
            std::memmove(out, in, size_t(n) * sizeof(float));
    }
    else
    {
        const float w = float(previous);
        for (int i = 0; i < n; ++i)
            out[i] = in[i] * w;
    }
}

} // namespace

template <>
void NCrossoverPanorama::Process<float>(int b, float const* inLeft, float const* inRight, float* outLeft,
                                        float* outRight, int n)
{
    // An empty block leaves before the flag is cleared, so the glide waits for the next real
    // block.
    if (n < 1 || b < 0 || b >= bandCount)
        return;
    const bool glide = ramp[b] != 0;
    ramp[b] = 0;
    if (!midSide)
    {
        Side(inLeft, outLeft, n, previousFirst[b], first[b], glide);
        Side(inRight, outRight, n, previousSecond[b], second[b], glide);
        return;
    }
    const double m1 = first[b], s1 = second[b];
    const double m0 = glide ? previousFirst[b] : m1, s0 = glide ? previousSecond[b] : s1;
    const double mStep = (m1 - m0) / n, sStep = (s1 - s0) / n;
    for (int i = 0; i < n; ++i)
    {
        const float wm = float(m0 + i * mStep), ws = float(s0 + i * sStep);
        const float l = inLeft[i], r = inRight[i];
        const float m = wm * (l + r), d = ws * (l - r);
        outLeft[i] = m + d;
        outRight[i] = m - d;
    }
}
