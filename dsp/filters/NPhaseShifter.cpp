/*
 * Designs eight all-pass sections from one table row and runs a signal through the even-indexed or
 * the odd-indexed ones in series. Initialize must run before either chain is used. The
 * coefficients are shared by all signals, while the running memory sits in the caller's State,
 * where the two chains touch separate entries.
 */
#include "dsp/filters/NPhaseShifter.h"

#include "base/core/NException.h"
#include "dsp/filters/NFilterKernels.h"

namespace
{
// (centre frequency Hz, Q) of A1, B1, A2, B2, A3, B3, A4, B4 for each character.
constexpr double kCharacters[4][8][2] = {
    {{11629.519168, 0.089854},
     {14284.124297, 0.186869},
     {13678.52373, 0.282245},
     {16529.744963, 0.106929},
     {10391.091572, 0.365443},
     {15265.468762, 0.432385},
     {72.411621, 0.289566},
     {222.787805, 0.342432}},
    {{3653.41648, 0.581283},
     {5442.672761, 0.558864},
     {14245.116716, 0.410442},
     {18588.652068, 0.356319},
     {90.659485, 0.26767},
     {313.151032, 0.308785},
     {3269.131597, 0.781633},
     {3217.662235, 0.936966}},
    {{3586.494248, 0.576997},
     {5114.922844, 0.549216},
     {13956.144219, 0.407778},
     {18717.670741, 0.344937},
     {88.003961, 0.278659},
     {296.397423, 0.332946},
     {3450.337761, 0.764502},
     {3492.548474, 0.966604}},
    {{3841.563842, 0.573919},
     {4423.872157, 0.555974},
     {13864.172427, 0.427956},
     {18558.467804, 0.348683},
     {202.512405, 0.237361},
     {592.129864, 0.440726},
     {3045.122682, 0.791918},
     {3797.800371, 0.986079}},
};
} // namespace

void NPhaseShifter::Initialize(NPhaseShifterCharacter::Enum character)
{
    // Tested before any section is written, so a rejected character leaves the earlier design in
    // place.
    if (character < 0 || character > 3)
        throw NException(NStringT<60>("NPhaseShifter::Initialize"), NStringT<60>("Invalid phase shifter character."),
                         0);
    // The fixed design rate makes the corner frequencies scale with the signal's rate: a section
    // listed at 3653 Hz turns at about 7306 Hz in an 88200 Hz signal.
    for (int i = 0; i < kSectionCount; ++i)
        sections[i].Initialize(NFilterType::AllPass, 0.0, kCharacters[character][i][0], kDesignRate,
                               kCharacters[character][i][1]);
}

void NPhaseShifter::ProcessA(State& state, float const* in, float* out, int n)
{
    NFilterProcessSamplesFloat(sections[0], state.filters[0], in, out, n);
    // Stages 2, 4 and 6 work in place on out, which already holds stage 0's result.
    for (int k = 2; k < kSectionCount; k += 2)
        NFilterProcessSamplesFloat(sections[k], state.filters[k], out, out, n);
}

void NPhaseShifter::ProcessB(State& state, float const* in, float* out, int n)
{
    NFilterProcessSamplesFloat(sections[1], state.filters[1], in, out, n);
    for (int k = 3; k < kSectionCount; k += 2)
        NFilterProcessSamplesFloat(sections[k], state.filters[k], out, out, n);
}
