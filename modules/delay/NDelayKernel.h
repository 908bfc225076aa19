#pragma once

// The body of the delay's block kernel. Included only by the translation units that
// instantiate its 1536 instances (NDelayKernels*.cpp), so the rest of the module compiles
// quickly.

#include <cmath>
#include <type_traits>

#include "modules/delay/NDelayPlugin.h"

// One filter step of the loop: double precision, fused as the recursion runs, each output held
// within +-10. A result that is not finite (a NaN or infinite input, a broken design) becomes
// 0 and clears the state, so it cannot circulate in the loop as a full-scale value.
inline double NDelayLoopFilter(NFilter const& f, NFilterState& s, double x) noexcept
{
    double p = f.b0 * x;
    p = std::fma(s.x1, f.b1, p);
    p = std::fma(s.x2, f.b2, p);
    p = std::fma(s.y1, f.negA1, p);
    p = std::fma(s.y2, f.negA2, p);
    if (!std::isfinite(p))
    {
        s = NFilterState();
        return 0.0;
    }
    double const y = std::fmax(std::fmin(p, 10.0), -10.0);
    s.y2 = s.y1;
    s.x2 = s.x1;
    s.y1 = y;
    s.x1 = x;
    return y;
}

template <int Ramp, int TapMode, int LeftOffset, int RightOffset, int FeedbackHighPass, int FeedbackLowPass,
          int Saturate, int Freeze, int Silence, int Modern>
void NDelayPlugin::ProcessBlock(ProcessBlockState state, NVoice& voice, int tap, float** inputs, float** outputs,
                                int offset, int count)
{
    int const channels = channelCount;
    float const storedLevel = voice.FreezeLevel[tap];
    if (count < 1 || channels < 1)
    {
        voice.FreezeLevel[tap] = storedLevel;
        return;
    }
    // Silence overrides Freeze: zeros are written and the level stands still.
    constexpr bool kFreeze = Freeze != 0 && Silence == 0;
    constexpr bool kChain = FeedbackHighPass != 0 || FeedbackLowPass != 0 || Saturate != 0;
    float const levelStep = voice.FreezeStep[tap];
    NSaturation& curve = voice.SaturationCurve;
    NFilter const& highPass = voice.HighPass;
    NFilter const& lowPass = voice.LowPass;

    auto read = [](NDelayMod<float>& line) {
        if constexpr (Modern != 0)
            return line.ReadModern();
        else
            return line.ReadTape();
    };
    auto write = [](NDelayMod<float>& line, float v) {
        line.Write(v);
        if constexpr (Modern != 0)
            line.FadeEnd();
    };
    // The filters and the clipper on one line's input.
    auto chain = [&](double x, NFilterState& hs, NFilterState& ls, NSaturationState& ss, double amount) {
        if constexpr (FeedbackHighPass != 0)
            x = NDelayLoopFilter(highPass, hs, x);
        if constexpr (FeedbackLowPass != 0)
            x = NDelayLoopFilter(lowPass, ls, x);
        if constexpr (Saturate != 0)
        {
            curve.mix = float(amount);
            x = double(curve.ProcessSample(ss, float(x)));
        }
        else
        {
            (void)ss;
            (void)amount;
        }
        return x;
    };
    // What a line receives: the chain's value, mixed with the line's own read by the freeze
    // level, or 0 under Silence. A plain product f·factor keeps its grouping (f·(1 − z))·factor.
    auto final = [&](double x, bool isProduct, double f, float factor, float y, float z) -> float {
        if constexpr (Silence != 0)
        {
            (void)x, (void)isProduct, (void)f, (void)factor, (void)y, (void)z;
            return 0.0f;
        }
        else if constexpr (kFreeze)
        {
            float const keep = 1.0f - z;
            float const held = y * z;
            if (!kChain && isProduct)
                return float(std::fma(f * double(keep), double(factor), double(held)));
            return float(std::fma(double(keep), x, double(held)));
        }
        else
        {
            (void)isProduct, (void)f, (void)factor, (void)y, (void)z;
            return float(x);
        }
    };
    auto nextLevel = [levelStep](float z) { return std::fmax(std::fmin(z + levelStep, 1.0f), 0.0f); };

    if (channels == 2)
    {
        auto run = [&](auto shuffleTag) {
            constexpr bool Sh = decltype(shuffleTag)::value;
            NDelayMod<float>& mainL = voice.Lines[tap][0];
            NDelayMod<float>& mainR = voice.Lines[tap][1];
            NDelayMod<float>& secondL = voice.ShuffleLines[tap][0];
            NDelayMod<float>& secondR = voice.ShuffleLines[tap][1];
            NDelayMod<float>& offsetL = voice.OffsetLines[tap][0];
            NDelayMod<float>& offsetR = voice.OffsetLines[tap][1];
            NFilterState& mhL = voice.FeedbackHighPassStates[tap][0];
            NFilterState& mhR = voice.FeedbackHighPassStates[tap][1];
            NFilterState& mlL = voice.FeedbackLowPassStates[tap][0];
            NFilterState& mlR = voice.FeedbackLowPassStates[tap][1];
            NFilterState& shL = voice.ShuffleHighPassStates[tap][0];
            NFilterState& shR = voice.ShuffleHighPassStates[tap][1];
            NFilterState& slL = voice.ShuffleLowPassStates[tap][0];
            NFilterState& slR = voice.ShuffleLowPassStates[tap][1];
            auto& mainSat = Sh ? voice.ShuffleSaturationStates[tap] : voice.SaturationStates[tap];
            NSaturationState& msL = mainSat[0];
            NSaturationState& msR = mainSat[1];
            NSaturationState& ssL = voice.SaturationStates[tap][0];
            NSaturationState& ssR = voice.SaturationStates[tap][1];
            float const* inLeft = inputs[0] + offset;
            float const* inRight = inputs[1] + offset;
            float* outLeft = outputs[0] + offset;
            float* outRight = outputs[1] + offset;

            double f = state.Feedback, g = state.Gain, p = state.Panorama, amount = state.Saturation;
            float z = storedLevel;
            float LL = 0.0f, RL = 0.0f, LR = 0.0f, RR = 0.0f;
            auto coefficients = [&] {
                double const G = g + g;
                if (!(p < 0.0))
                {
                    LL = float(std::fma(-p, G, G));
                    RL = 0.0f;
                    LR = float(p * G);
                    RR = float(G);
                }
                else
                {
                    LL = float(G);
                    RL = float(G * -p);
                    LR = 0.0f;
                    RR = float(std::fma(p, G, G));
                }
            };
            if constexpr (Ramp == 0)
                coefficients();
            for (int i = 0; i < count; ++i)
            {
                if constexpr (Ramp != 0)
                    coefficients();
                float inL = inLeft[i], inR = inRight[i];
                float const aL = read(mainL);
                float const aR = read(mainR);
                float bL = 0.0f, bR = 0.0f;
                if constexpr (Sh)
                {
                    bL = read(secondL);
                    bR = read(secondR);
                }
                if constexpr (LeftOffset != 0)
                {
                    float const o = offsetL.ReadTape();
                    offsetL.Write(inL);
                    inL = o;
                }
                if constexpr (RightOffset != 0)
                {
                    float const o = offsetR.ReadTape();
                    offsetR.Write(inR);
                    inR = o;
                }
                float const sL = Sh ? bL : aL; // the reads that feed the main lines back
                float const sR = Sh ? bR : aR;
                double xL, xR;
                float factorL = 0.0f, factorR = 0.0f;
                if constexpr (TapMode == 0)
                {
                    factorL = inL + sL;
                    factorR = inR + sR;
                    xL = f * double(factorL);
                    xR = f * double(factorR);
                }
                else if constexpr (TapMode == 1)
                {
                    xL = std::fma(f, double(sL), double(inL));
                    xR = std::fma(f, double(sR), double(inR));
                }
                else
                {
                    float mixL = inL * LL;
                    mixL = std::fma(inR, RL, mixL);
                    float mixR = inL * LR;
                    mixR = std::fma(inR, RR, mixR);
                    xL = std::fma(f, double(sR), double(mixL));
                    xR = std::fma(f, double(sL), double(mixR));
                }
                xL = chain(xL, mhL, mlL, msL, amount);
                xR = chain(xR, mhR, mlR, msR, amount);
                write(mainL, final(xL, TapMode == 0, f, factorL, aL, z));
                write(mainR, final(xR, TapMode == 0, f, factorR, aR, z));
                if constexpr (Sh)
                {
                    float const fsL = TapMode == 2 ? aR : aL;
                    float const fsR = TapMode == 2 ? aL : aR;
                    double const ysL = chain(f * double(fsL), shL, slL, ssL, amount);
                    double const ysR = chain(f * double(fsR), shR, slR, ssR, amount);
                    write(secondL, final(ysL, true, f, fsL, bL, z));
                    write(secondR, final(ysR, true, f, fsR, bR, z));
                }
                float const SL = Sh ? bL + aL : aL;
                float const SR = Sh ? bR + aR : aR;
                if constexpr (TapMode == 2)
                {
                    outLeft[i] += SL;
                    outRight[i] += SR;
                }
                else
                {
                    float oL = SL * LL;
                    oL = std::fma(SR, RL, oL);
                    float oR = SL * LR;
                    oR = std::fma(SR, RR, oR);
                    outLeft[i] += oL;
                    outRight[i] += oR;
                }
                if constexpr (kFreeze)
                    z = nextLevel(z);
                if constexpr (Saturate != 0)
                    amount += state.SaturationStep;
                if constexpr (Ramp != 0)
                {
                    f += state.FeedbackStep;
                    p += state.PanoramaStep;
                    g += state.GainStep;
                }
            }
            if constexpr (kFreeze)
                voice.FreezeLevel[tap] = z;
        };
        if (voice.ShuffleActive[tap])
            run(std::true_type());
        else
            run(std::false_type());
        return;
    }

    // Any other channel count: every channel on its own, the same ramps from the state.
    auto run = [&](auto shuffleTag) {
        constexpr bool Sh = decltype(shuffleTag)::value;
        float lastLevel = storedLevel;
        for (int c = 0; c < channels; ++c)
        {
            NDelayMod<float>& main = voice.Lines[tap][size_t(c)];
            NDelayMod<float>& second = voice.ShuffleLines[tap][size_t(c)];
            NFilterState& mh = voice.FeedbackHighPassStates[tap][size_t(c)];
            NFilterState& ml = voice.FeedbackLowPassStates[tap][size_t(c)];
            NFilterState& sh = voice.ShuffleHighPassStates[tap][size_t(c)];
            NFilterState& sl = voice.ShuffleLowPassStates[tap][size_t(c)];
            NSaturationState& ms =
                Sh ? voice.ShuffleSaturationStates[tap][size_t(c)] : voice.SaturationStates[tap][size_t(c)];
            NSaturationState& ss = voice.SaturationStates[tap][size_t(c)];
            float const* in = inputs[c] + offset;
            float* out = outputs[c] + offset;
            double f = state.Feedback, g = state.Gain, amount = state.Saturation;
            float z = storedLevel;
            for (int i = 0; i < count; ++i)
            {
                float const x = in[i];
                float const a = read(main);
                float b = 0.0f;
                if constexpr (Sh)
                    b = read(second);
                float const s = Sh ? b : a;
                double xm;
                float factor = 0.0f;
                if constexpr (TapMode == 0)
                {
                    factor = x + s;
                    xm = f * double(factor);
                }
                else
                {
                    xm = std::fma(f, double(s), double(x));
                }
                xm = chain(xm, mh, ml, ms, amount);
                write(main, final(xm, TapMode == 0, f, factor, a, z));
                if constexpr (Sh)
                {
                    double const xs = chain(f * double(a), sh, sl, ss, amount);
                    write(second, final(xs, true, f, a, b, z));
                }
                float const S = Sh ? a + b : a;
                out[i] += float(g * double(S));
                if constexpr (kFreeze)
                    z = nextLevel(z);
                if constexpr (Saturate != 0)
                    amount += state.SaturationStep;
                if constexpr (Ramp != 0)
                {
                    f += state.FeedbackStep;
                    g += state.GainStep;
                }
            }
            lastLevel = z;
        }
        if constexpr (kFreeze)
            voice.FreezeLevel[tap] = lastLevel;
    };
    if (voice.ShuffleActive[tap])
        run(std::true_type());
    else
        run(std::false_type());
}
