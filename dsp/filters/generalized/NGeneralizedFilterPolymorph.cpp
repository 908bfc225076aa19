/*
 * Turns the character into a seed and lets successive random draws choose a chain of low-pass,
 * high-pass and peak sections, written from filters[0] upwards with n as the next free slot. The
 * same character picks the same structure; frequency, q and gain do not affect the draws. Since
 * one generator feeds these choices, adding, removing or reordering a draw changes the choices
 * after it.
 */
#include <algorithm>

#include "dsp/filters/generalized/NGeneralizedFilterCombs.h"

using GF = NGeneralizedFilter<float>;

const double NPolymorphTapMultipliers[8] = {1.0,       3.0 / 2.0,  2.0 / 3.0,  5.0 / 3.0,
                                            7.0 / 5.0, 11.0 / 7.0, 13.0 / 7.0, 13.0 / 11.0};

// The character is limited to 0..1, so the seed stays within 0..32767.
void GF::Filter_Polymorph::Initialize(Parameters const& p)
{
    using R = NPolymorphRandom;
    const double c = NGeneralizedFilterDetail::UnitCharacter(p.character);
    const double F = p.frequency, fs = p.sampleRate, Q = p.q, G = p.gain;
    R g{uint32_t(int32_t(c * 32767.0))};
    int n = 0;
    auto add = [&](NFilterType::Enum kind, double gainDb, double hz) {
        filters[n].Initialize(kind, gainDb, hz, fs, Q);
        ++n;
    };

    const int a = g.Draw() & 7;
    switch (a)
    {
    case 0:
        break;
    case 1:
        add(NFilterType::LowPass, 0.0, F);
        break;
    case 2:
        // Held just under half the sample rate: F 15000 at 44100 Hz would double to 30000, so
        // 22045.59 is used.
        add(NFilterType::LowPass, 0.0, std::min(2.0 * F, 0.4999 * fs));
        break;
    case 3:
        add(NFilterType::LowPass, 0.0, std::min(F * R::U3(R::U(g.Draw())), 0.4999 * fs));
        break;
    case 4:
        add(NFilterType::LowPass6, 0.0, F);
        break;
    default:
        // a is 5 to 7 here, so the last argument runs from 1 to 3.
        n += AppendButterworth(n, NFilterType::LowPass, F, fs, Q, a - 4);
        break;
    }

    switch (g.Draw() & 7)
    {
    case 0:
        add(NFilterType::HighPass, 0.0, std::max(F / R::U3(R::U(g.Draw())), 20.0));
        break;
    case 1:
        add(NFilterType::HighPass, 0.0, F * 0.5);
        break;
    case 2:
        add(NFilterType::HighPass6, 0.0, F * 0.5);
        break;
    case 3:
        add(NFilterType::HighPass, 0.0, F * 0.25);
        break;
    default:
        break;
    }

    // The sub-harmonic ratios are the decimals as written, not 2/3 and 1/3.
    const int peaks = g.Draw() & 7;
    static const double kSub[3] = {0.66666666, 0.5, 0.33333333};
    // Draws 2, 3 and 4 start at kSub[0], kSub[1] and kSub[2] and so add 3, 2 and 1 sub-harmonic
    // peaks; other draws add none.
    const int firstSub = peaks == 2 ? 0 : (peaks == 3 ? 1 : (peaks == 4 ? 2 : 3));
    for (int j = firstSub; j < 3; ++j)
        add(NFilterType::Peak, G * R::S(R::U(g.Draw())), F * kSub[j]);
    if (peaks != 0)
    {
        // Separate statements fix the draw order; as arguments of one call the two draws could be
        // evaluated either way round.
        const int u1 = R::U(g.Draw());
        const int u2 = R::U(g.Draw());
        add(NFilterType::Peak, G * R::S(u1), F / R::U3(u2));
    }

    const int ending = g.Draw() & 3;
    switch (ending)
    {
    case 1:
    case 2:
    {
        const bool linear = ending == 2;
        const int u1 = R::U(g.Draw());
        const int u2 = R::U(g.Draw());
        AppendPeakSeries(n, F / R::U3(u1), Q, G, 1.0 - double(u2) * 9.155552842799158e-06, linear, fs);
        n = 10;
        break;
    }
    case 3:
        add(NFilterType::Peak, G, F);
        break;
    default:
        break;
    }
    count = n;
}
