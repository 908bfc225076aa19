/*
 * Runs the delay's feedback loop sample by sample, with each switch a template argument so that a
 * disabled stage costs nothing in the loop. NDelayPlugin::ProcessBlock handles stereo itself and
 * passes other channel counts to NDelayChannels; both build on NDelayStages for reading,
 * filtering, clipping, freezing and writing. Per sample the lines are read first, then the input
 * and feedback are combined and written back, and the reads are added to the output. Ramps start
 * from the block state, while filter states and the freeze level live in the voice and carry over
 * between calls.
 */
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
    // This test has to come before the clamp: fmin and fmax ignore a NaN operand, so a NaN would
    // leave the clamp as 10 and be stored as a valid output.
    if (!std::isfinite(p))
    {
        s = NFilterState();
        return 0.0;
    }
    // The held value is what goes into the history, so the recursion continues from it: a result
    // of 14 is returned and remembered as 10. The input history keeps x unclamped. The older
    // entries must be shifted before the new ones are stored.
    double const y = std::fmax(std::fmin(p, 10.0), -10.0);
    s.y2 = s.y1;
    s.x2 = s.x1;
    s.y1 = y;
    s.x1 = x;
    return y;
}

// The loop's clipper: "Clip 1" as the voice sets it up (threshold 0, normalised to 1 at full
// scale, no anti-aliasing, so no history in the state). The shared per-sample function rounds
// its last step unfused and scales the curve in another order; the loop's echoes are pinned to
// this form: t = tanh(pi |u|) * K, then two fused steps with Amount and SquareWeight.
inline float NDelayClip(NSaturation const& curve, float u) noexcept
{
    float const a = std::fabs(u);
    float t = 1.0f;
    // From full scale upwards the curve stays flat at 1, and tanh is skipped.
    if (a < 1.0f)
        t = std::tanh(curve.inputScale * a) * (curve.outputScale * curve.outputGain);
    if (!(u >= 0.0f))
        t = -t;
    float const d = t - u;
    // The squared term is added with the same sign on both halves of the wave, which makes the
    // curve asymmetric. With mix 1 and even 0.5, u = 2 gives t = 1, d = -1, m = 1 and a result of
    // 1.5, while u = -2 gives -0.5. With even 0 they give 1 and -1, and with mix 0 the input
    // passes unchanged.
    float const m = std::fmin(std::fabs(t), std::fabs(d));
    return std::fma(std::fma(m * m, curve.even, d), curve.mix, u);
}

// The per-line stages of the loop for one combination of the switches that act on lines.
template <int FeedbackHighPass, int FeedbackLowPass, int Saturate, int Freeze, int Silence, int Modern>
struct NDelayStages
{
    // Silence overrides Freeze: zeros are written and the level stands still.
    static constexpr bool kFreeze = Freeze != 0 && Silence == 0;
    // Tells Final whether a filter or the clipper may have altered the value. If none is compiled
    // in, a product input is still exactly f times factor and can be regrouped.
    static constexpr bool kChain = FeedbackHighPass != 0 || FeedbackLowPass != 0 || Saturate != 0;

    static float Read(NDelayMod<float>& line) noexcept
    {
        if constexpr (Modern != 0)
            return line.ReadModern();
        else
            return line.ReadTape();
    }
    // Modern lines need FadeEnd after each write, so the loops go through this wrapper and not
    // through the line's own Write. Read and Write pick their variant from the same switch.
    static void Write(NDelayMod<float>& line, float v) noexcept
    {
        line.Write(v);
        if constexpr (Modern != 0)
            line.FadeEnd();
    }
    // The filters and the clipper on one line's input.
    static double Chain(NDelayPlugin::NVoice& voice, double x, NFilterState& hs, NFilterState& ls,
                        NSaturationState& ss, double amount) noexcept
    {
        if constexpr (FeedbackHighPass != 0)
            x = NDelayLoopFilter(voice.HighPass, hs, x);
        else
            (void)hs;
        if constexpr (FeedbackLowPass != 0)
            x = NDelayLoopFilter(voice.LowPass, ls, x);
        else
            (void)ls;
        if constexpr (Saturate != 0)
        {
            // The curve belongs to the voice and is shared by its lines, while the amount may move
            // every sample, so the mix is set again before each use.
            voice.SaturationCurve.mix = float(amount);
            x = double(NDelayClip(voice.SaturationCurve, float(x)));
        }
        else
        {
            (void)voice, (void)amount;
        }
        (void)ss;
        return x;
    }
    // What a line receives: the chain's value, mixed with the line's own read by the freeze
    // level, or 0 under Silence. A plain product f·factor keeps its grouping (f·(1 − z))·factor.
    static float Final(double x, bool isProduct, double f, float factor, float y, float z) noexcept
    {
        if constexpr (Silence != 0)
        {
            (void)x, (void)isProduct, (void)f, (void)factor, (void)y, (void)z;
            return 0.0f;
        }
        else if constexpr (kFreeze)
        {
            // A crossfade between new material and the line's own output. At z = 0 the line takes
            // x, at z = 1 it rewrites what it just read and so repeats it unchanged. With z =
            // 0.25, x = 0.8 and y = 0.4 it receives 0.6 + 0.1 = 0.7.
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
    }
    // The sign of the step decides whether the freeze fades in or out. The level stops at 0 or 1,
    // so the step may stay set after the fade has finished.
    static float NextLevel(float z, float step) noexcept { return std::fmax(std::fmin(z + step, 1.0f), 0.0f); }
};

// Any channel count but two: every channel on its own, with the same ramps from the state.
// PingPong runs as Classic and the offsets do nothing, so one instance serves every TapMode
// above Default and every offset switch (instantiated once, in NDelayKernelsR00/R10).
template <int Ramp, int Classic, int FeedbackHighPass, int FeedbackLowPass, int Saturate, int Freeze, int Silence,
          int Modern>
void NDelayChannels(NDelayPlugin::NVoice& voice, ProcessBlockState const& state, int tap, int channels,
                    float** inputs, float** outputs, int offset, int count)
{
    using S = NDelayStages<FeedbackHighPass, FeedbackLowPass, Saturate, Freeze, Silence, Modern>;
    // Each channel restarts from this level, as it does from the block's feedback, gain and
    // saturation values. The channels run one after another, so a level carried from one to the
    // next would freeze the later ones further.
    float const storedLevel = voice.FreezeLevel[tap];
    float const levelStep = voice.FreezeStep[tap];
    // The tag turns the run-time shuffle flag into a constant, giving two compiled loops without a
    // shuffle test per sample and without doubling the template arguments.
    auto run = [&](auto shuffleTag) {
        constexpr bool Sh = decltype(shuffleTag)::value;
        float lastLevel = storedLevel;
        for (int c = 0; c < channels; ++c)
        {
            size_t const cc = size_t(c);
            NDelayMod<float>& main = voice.Lines[tap][cc];
            NDelayMod<float>& second = voice.ShuffleLines[tap][cc];
            NFilterState& mh = voice.FeedbackHighPassStates[tap][cc];
            NFilterState& ml = voice.FeedbackLowPassStates[tap][cc];
            NFilterState& sh = voice.ShuffleHighPassStates[tap][cc];
            NFilterState& sl = voice.ShuffleLowPassStates[tap][cc];
            NSaturationState& ms = Sh ? voice.ShuffleSaturationStates[tap][cc] : voice.SaturationStates[tap][cc];
            NSaturationState& ss = voice.SaturationStates[tap][cc];
            float const* in = inputs[c] + offset;
            float* out = outputs[c] + offset;
            double f = state.Feedback, g = state.Gain, amount = state.Saturation;
            float z = storedLevel;
            for (int i = 0; i < count; ++i)
            {
                float const x = in[i];
                // Both lines are read before either is written, so the feedback of this sample
                // depends only on what earlier samples stored.
                float const a = S::Read(main);
                float b = 0.0f;
                if constexpr (Sh)
                    b = S::Read(second);
                float const s = Sh ? b : a;
                double xm;
                float factor = 0.0f;
                // Without Classic the input is scaled by the feedback as well, so the first echo
                // is already reduced. With f = 0.5, x = 1 and s = 0.4 the line gets 0.7 here and
                // 1.2 in the other branch.
                if constexpr (Classic == 0)
                {
                    factor = x + s;
                    xm = f * double(factor);
                }
                else
                {
                    xm = std::fma(f, double(s), double(x));
                }
                xm = S::Chain(voice, xm, mh, ml, ms, amount);
                S::Write(main, S::Final(xm, Classic == 0, f, factor, a, z));
                // Under shuffle the two lines feed each other: the second takes the main line's
                // read, and the main line takes the second's. With Classic, feedback 0.5 and no
                // filters or clipper, an input of 1 comes out as 1 from the main line, 0.5 from
                // the second, then 0.25 from the main line again.
                if constexpr (Sh)
                {
                    double const xs = S::Chain(voice, f * double(a), sh, sl, ss, amount);
                    S::Write(second, S::Final(xs, true, f, a, b, z));
                }
                float const sum = Sh ? a + b : a;
                // The echoes are added to what the output already holds, so the buffer must
                // contain valid samples on entry.
                out[i] += float(g * double(sum));
                if constexpr (S::kFreeze)
                    z = S::NextLevel(z, levelStep);
                // The saturation ramp does not depend on Ramp, which covers feedback and gain here
                // and the panorama as well in the stereo loop.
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
        // The channels all went through the same steps, so the last one's level stands for the tap
        // and is stored once.
        if constexpr (S::kFreeze)
            voice.FreezeLevel[tap] = lastLevel;
    };
    if (voice.ShuffleActive[tap])
        run(std::true_type());
    else
        run(std::false_type());
}

// One explicit instantiation per combination; the units that do not define them see only the
// declarations.
#define ZN_DELAY_CH6(X, r, c, h, l, s, f, q) X(r, c, h, l, s, f, q, 0) X(r, c, h, l, s, f, q, 1)
// Each layer expands its argument list twice, with 0 and with 1 appended. Six layers give 64
// combinations per (r, c) pair, so the four uses below declare 256 instances. The order of
// appending must match the template parameters of NDelayChannels.
#define ZN_DELAY_CH5(X, r, c, h, l, s, f) ZN_DELAY_CH6(X, r, c, h, l, s, f, 0) ZN_DELAY_CH6(X, r, c, h, l, s, f, 1)
#define ZN_DELAY_CH4(X, r, c, h, l, s) ZN_DELAY_CH5(X, r, c, h, l, s, 0) ZN_DELAY_CH5(X, r, c, h, l, s, 1)
#define ZN_DELAY_CH3(X, r, c, h, l) ZN_DELAY_CH4(X, r, c, h, l, 0) ZN_DELAY_CH4(X, r, c, h, l, 1)
#define ZN_DELAY_CH2(X, r, c, h) ZN_DELAY_CH3(X, r, c, h, 0) ZN_DELAY_CH3(X, r, c, h, 1)
#define ZN_DELAY_CHANNELS(X, r, c) ZN_DELAY_CH2(X, r, c, 0) ZN_DELAY_CH2(X, r, c, 1)
// The signature is spelled once, so the extern declarations and the definitions cannot drift
// apart.
#define ZN_DELAY_CHANNELS_SIGNATURE(r, c, h, l, s, f, q, m)                                                    \
    void NDelayChannels<r, c, h, l, s, f, q, m>(NDelayPlugin::NVoice&, ProcessBlockState const&, int, int, float**, \
                                                float**, int, int);
#define ZN_DELAY_CHANNELS_EXTERN(r, c, h, l, s, f, q, m) extern template ZN_DELAY_CHANNELS_SIGNATURE(r, c, h, l, s, f, q, m)
#define ZN_DELAY_CHANNELS_DEFINE(r, c, h, l, s, f, q, m) template ZN_DELAY_CHANNELS_SIGNATURE(r, c, h, l, s, f, q, m)
ZN_DELAY_CHANNELS(ZN_DELAY_CHANNELS_EXTERN, 0, 0)
ZN_DELAY_CHANNELS(ZN_DELAY_CHANNELS_EXTERN, 0, 1)
ZN_DELAY_CHANNELS(ZN_DELAY_CHANNELS_EXTERN, 1, 0)
ZN_DELAY_CHANNELS(ZN_DELAY_CHANNELS_EXTERN, 1, 1)

template <int Ramp, int TapMode, int LeftOffset, int RightOffset, int FeedbackHighPass, int FeedbackLowPass,
          int Saturate, int Freeze, int Silence, int Modern>
void NDelayPlugin::ProcessBlock(ProcessBlockState state, NVoice& voice, int tap, float** inputs, float** outputs,
                                int offset, int count)
{
    int const channels = GetChannelCount();
    float const storedLevel = voice.FreezeLevel[tap];
    if (count < 1 || channels < 1)
    {
        voice.FreezeLevel[tap] = storedLevel;
        return;
    }
    using S = NDelayStages<FeedbackHighPass, FeedbackLowPass, Saturate, Freeze, Silence, Modern>;
    float const levelStep = voice.FreezeStep[tap];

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
            // Builds a 2x2 matrix in which LR is the share of the left signal sent to the right,
            // and RL the reverse. Panning moves one side over and leaves the other at full level.
            // With g = 0.5 and p = 0.25, G is 1, LL 0.75, LR 0.25 and RR 1; with p = -0.25, RR is
            // 0.75 and RL 0.25.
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
            // Without a ramp, gain and panorama stand still, so one calculation serves the block.
            // With one, the matrix is rebuilt at the top of each sample, before the steps at the
            // bottom move on.
            if constexpr (Ramp == 0)
                coefficients();
            for (int i = 0; i < count; ++i)
            {
                if constexpr (Ramp != 0)
                    coefficients();
                float inL = inLeft[i], inR = inRight[i];
                float const aL = S::Read(mainL);
                float const aR = S::Read(mainR);
                float bL = 0.0f, bR = 0.0f;
                if constexpr (Sh)
                {
                    bL = S::Read(secondL);
                    bR = S::Read(secondR);
                }
                // The offset delays the dry input before it meets the feedback, so it shifts when
                // a side's echoes start without changing the loop time. These lines use the tape
                // read whatever Modern says, and are written directly, without FadeEnd.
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
                    // The input is panned on its way in and each side takes its feedback from the
                    // other, so echoes alternate. At p = 1 a left input enters only the right
                    // line, and its next repeat is fed to the left one.
                    float mixL = inL * LL;
                    mixL = std::fma(inR, RL, mixL);
                    float mixR = inL * LR;
                    mixR = std::fma(inR, RR, mixR);
                    xL = std::fma(f, double(sR), double(mixL));
                    xR = std::fma(f, double(sL), double(mixR));
                }
                xL = S::Chain(voice, xL, mhL, mlL, msL, amount);
                xR = S::Chain(voice, xR, mhR, mlR, msR, amount);
                S::Write(mainL, S::Final(xL, TapMode == 0, f, factorL, aL, z));
                S::Write(mainR, S::Final(xR, TapMode == 0, f, factorR, aR, z));
                if constexpr (Sh)
                {
                    // In TapMode 2 the second lines cross sides too, so the echo changes side on
                    // each pass between main and second lines. The chosen read is also passed to
                    // Final as the factor, which has to match the product given to Chain.
                    float const fsL = TapMode == 2 ? aR : aL;
                    float const fsR = TapMode == 2 ? aL : aR;
                    double const ysL = S::Chain(voice, f * double(fsL), shL, slL, ssL, amount);
                    double const ysR = S::Chain(voice, f * double(fsR), shR, slR, ssR, amount);
                    S::Write(secondL, S::Final(ysL, true, f, fsL, bL, z));
                    S::Write(secondR, S::Final(ysR, true, f, fsR, bR, z));
                }
                float const SL = Sh ? bL + aL : aL;
                float const SR = Sh ? bR + aR : aR;
                // TapMode 2 has already applied gain and panorama to the input, so its reads are
                // added as they are, and a later gain change does not touch echoes already in the
                // lines. The other modes apply the matrix here, outside the loop, so it also acts
                // on echoes already running.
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
                // One level serves both sides and moves on only after all lines of this sample
                // have been written.
                if constexpr (S::kFreeze)
                    z = S::NextLevel(z, levelStep);
                if constexpr (Saturate != 0)
                    amount += state.SaturationStep;
                if constexpr (Ramp != 0)
                {
                    f += state.FeedbackStep;
                    p += state.PanoramaStep;
                    g += state.GainStep;
                }
            }
            if constexpr (S::kFreeze)
                voice.FreezeLevel[tap] = z;
        };
        if (voice.ShuffleActive[tap])
            run(std::true_type());
        else
            run(std::false_type());
        return;
    }

    // Panorama is not read on this path; gain alone scales the output.
    NDelayChannels<Ramp, (TapMode != 0 ? 1 : 0), FeedbackHighPass, FeedbackLowPass, Saturate, Freeze, Silence, Modern>(
        voice, state, tap, channels, inputs, outputs, offset, count);
}
