/*
 * Processes one tap sample by sample, straight from the run-time switches. For a sample, Process
 * reads the delay lines, builds the new line inputs, sends them through filters, saturation and
 * freeze or silence, writes them back and adds the tap to out. ReadTape and ReadCrossFade are the
 * two ways to follow a length change, and WriteLine completes the second one. A run changes the
 * voice it is given (rings, positions, filter states, freeze level), so a comparison needs a
 * second voice in the same starting state.
 */
#pragma once

// A plain scalar form of the delay's block kernel, written from the reference order of the
// combined kernel with run-time switches instead of compile-time ones. It is the yardstick of
// the kernel instances: the tests compare every instance with it bit for bit and the
// benchmarks measure the instances against it. Not used by the module itself.

#include <cmath>

#include "modules/delay/NDelayPlugin.h"

struct NDelayReferenceKernel
{
// Unpacks a kernel index from 0 to 1535: ramp and mode are the high digits, the other eight
// switches are single bits. Index 1000 is 768 + 128 + 64 + 32 + 8, so ramp, left, right, highPass
// and saturate are 1 and mode is 0.
struct Switches
{
    int ramp, mode, left, right, highPass, lowPass, saturate, freeze, silence, modern;
    explicit Switches(int index)
        : ramp(index / 768), mode((index / 256) % 3), left((index >> 7) & 1), right((index >> 6) & 1),
          highPass((index >> 5) & 1), lowPass((index >> 4) & 1), saturate((index >> 3) & 1), freeze((index >> 2) & 1),
          silence((index >> 1) & 1), modern(index & 1)
    {
    }
};

// --- the model: the reference order, with run-time switches ---

static float ReadTape(NDelayMod<float>& l)
{
    // Masking replaces a modulo and works because Size is a power of two; an empty line with Size
    // 0 must not get here.
    int const mask = l.Size - 1;
    if (l.Countdown < 1)
    {
        float const y = l.Buffer[l.ReadPos & mask];
        l.ReadPos = (l.ReadPos + 1) & mask;
        return y;
    }
    // While Countdown runs, the head glides by Step a sample and reads between two neighbours. At
    // Position 10.25 the result is three quarters of entry 10 and one quarter of entry 11. The
    // index i is not masked, so Position has to lie within the ring.
    int const i = int(std::trunc(l.Position));
    float const f = float(l.Position - std::trunc(l.Position));
    float const a = l.Buffer[i], b = l.Buffer[(i + 1) & mask];
    float const y = std::fma(b - a, f, a);
    l.Position = std::fmod(l.Position + l.Step, double(l.Size));
    l.Countdown -= 1;
    // The glide ends by rounding to a whole entry. In a ring of 1024, Position 1023.7 rounds to
    // 1024, which the mask turns into 0.
    if (l.Countdown == 0)
        l.ReadPos = int(std::nearbyint(l.Position)) & mask;
    return y;
}

static float ReadCrossFade(NDelayMod<float>& l)
{
    int const mask = l.Size - 1;
    int const a = l.ReadPos & mask;
    float y;
    if (l.Countdown >= 1)
    {
        int const b = l.ReadPosB & mask;
        float const A = l.Buffer[a], B = l.Buffer[b];
        // The weight of the old head A falls with Countdown while the new head B takes over: with
        // FadeStep 0.01 and Countdown 25 the result is a quarter A and three quarters B. Countdown
        // is lowered in WriteLine, so a read needs its matching write.
        float const w = float(l.FadeStep * double(l.Countdown));
        y = std::fma(A - B, w, B);
        l.ReadPosB = (b + 1) & mask;
    }
    else
    {
        y = l.Buffer[a];
    }
    l.ReadPos = (a + 1) & mask;
    return y;
}

// Offset lines pass modern as false because ReadTape already lowers their Countdown; true would
// count it down twice a sample.
static void WriteLine(NDelayMod<float>& l, float v, bool modern)
{
    int const mask = l.Size - 1;
    l.Buffer[l.WritePos & mask] = v;
    l.WritePos = (l.WritePos + 1) & mask;
    if (modern && l.Countdown >= 1)
    {
        l.Countdown -= 1;
        if (l.Countdown == 0)
        {
            // The new head becomes the main one when the fade ends. A TargetCount that still
            // differs from Count is then handed to SetCountB, so a length asked for during a fade
            // follows after it.
            l.ReadPos = l.ReadPosB;
            if (l.TargetCount != l.Count)
                l.SetCountB(l.TargetCount);
        }
    }
}

static double FilterStep(NFilter const& f, NFilterState& s, double x)
{
    // The feedback coefficients are stored negated, so all five terms are added. The order of the
    // fused steps fixes the rounding and must stay for bit-equal results.
    double p = f.b0 * x;
    p = std::fma(s.x1, f.b1, p);
    p = std::fma(s.x2, f.b2, p);
    p = std::fma(s.y1, f.negA1, p);
    p = std::fma(s.y2, f.negA2, p);
    // An infinite or NaN result would stay in the history for good, so the state is cleared and
    // this sample becomes 0.
    if (!std::isfinite(p))
    {
        s = NFilterState();
        return 0.0;
    }
    // The limited value is also what enters the history: 12.5 is returned and remembered as 10.
    double y = p < 10.0 ? p : 10.0;
    y = y > -10.0 ? y : -10.0;
    s.y2 = s.y1;
    s.x2 = s.x1;
    s.y1 = y;
    s.x1 = x;
    return y;
}

// "Clip 1" at threshold 0, normalised, weight 0.7, in single precision: the curve's value
// reaches 1 at |u| = 1, the sign follows u, and the weighted square of the smaller of |t| and
// |t - u| is added before the amount mixes, fused twice.
static float Clip1(float u, float amount)
{
    float const pi = 3.14159265358979f, invPi = 0.318309886183791f;
    // N and K together divide by tanh(pi), so the curve meets the constant 1 at |u| = 1 without a
    // step.
    float const N = 1.0f / (std::tanh(pi) * invPi);
    float const K = invPi * N;
    float t = std::fabs(u) < 1.0f ? std::tanh(pi * std::fabs(u)) * K : 1.0f;
    t = u >= 0.0f ? t : -t;
    // The squared term is positive for either sign of u, which makes the curve uneven: with amount
    // 1, u = 2 gives 1.7 and u = -2 gives -0.3. Amount 0 returns u unchanged.
    float const d = t - u;
    float const m = std::fabs(t) < std::fabs(d) ? std::fabs(t) : std::fabs(d);
    float const m2 = m * m;
    return std::fma(std::fma(m2, 0.7f, d), amount, u);
}

// Gathers what finish needs to write one line. The pointers lead into the voice and are not owned;
// factor has a meaning just when isProduct is true.
struct LineJob
{
    NDelayMod<float>* line;
    double x;         // line input of step 4
    bool isProduct;   // x = f · factor
    float factor;
    float read;       // this line's own read (step 2)
    NFilterState* hs;
    NFilterState* ls;
    NSaturationState* ss;
};

static void Process(NDelayPlugin& module, Switches k, ProcessBlockState st, NDelayPlugin::NVoice& v, int tap, float** in,
           float** out, int offset, int count)
{
    int const C = module.channelCount;
    if (count < 1 || C < 1)
        return;
    // Silence wins over freeze: lines then receive zeros, and the freeze level neither moves nor
    // is stored.
    bool const freeze = k.freeze && !k.silence;
    bool const sh = v.ShuffleActive[tap];
    auto rd = [&](NDelayMod<float>& l) { return k.modern ? ReadCrossFade(l) : ReadTape(l); };
    auto finish = [&](LineJob& j, double f, double amount, float z) {
        double x = j.x;
        if (k.highPass && v.FeedbackFilter)
            x = FilterStep(v.HighPass, *j.hs, x);
        if (k.lowPass && v.FeedbackFilter)
            x = FilterStep(v.LowPass, *j.ls, x);
        if (k.saturate)
        {
            v.SaturationCurve.mix = float(amount);
            x = double(Clip1(float(x), float(amount)));
        }
        float w;
        if (k.silence)
            w = 0.0f;
        else if (freeze)
        {
            // Freeze blends the new input with what the line itself just played. At z = 0.25 it
            // writes 0.75 of x plus 0.25 of the read; at z = 1 the ring repeats itself and takes
            // in nothing new.
            float const keep = 1.0f - z, held = j.read * z;
            // If x is still the bare product f * factor, it is fused with keep in another order,
            // which can change the last bit. Filters or saturation in between rule that out.
            bool const chained = (k.highPass && v.FeedbackFilter) || (k.lowPass && v.FeedbackFilter) || k.saturate;
            w = (!chained && j.isProduct) ? float(std::fma(f * double(keep), double(j.factor), double(held)))
                                          : float(std::fma(double(keep), x, double(held)));
        }
        else
            w = float(x);
        WriteLine(*j.line, w, k.modern);
    };
    float const stored = v.FreezeLevel[tap];
    if (C == 2)
    {
        double f = st.Feedback, g = st.Gain, p = st.Panorama, amount = st.Saturation;
        float z = stored;
        for (int i = 0; i < count; ++i)
        {
            // Each pair names source then target, and panning moves sound across instead of just
            // lowering a side. With g = 0.5 and p = 0.25, G is 1, LL 0.75, LR 0.25 and RR 1, so
            // the left loses what the right gains.
            double const G = g + g;
            float LL, RL, LR, RR;
            if (p >= 0.0 || p == 0.0)
            {
                LL = float(std::fma(-p, G, G));
                RL = 0.0f;
                LR = float(p * G);
                RR = float(G);
            }
            else
            {
                LL = float(G);
                RL = float(-p * G);
                LR = 0.0f;
                RR = float(std::fma(p, G, G));
            }
            float inL = in[0][offset + i], inR = in[1][offset + i];
            // The lines are read before any of them is written, since a main line is fed from the
            // shuffle read and the other way round.
            float const aL = rd(v.Lines[tap][0]), aR = rd(v.Lines[tap][1]);
            float bL = 0, bR = 0;
            if (sh)
            {
                bL = rd(v.ShuffleLines[tap][0]);
                bR = rd(v.ShuffleLines[tap][1]);
            }
            if (k.left)
            {
                float const o = ReadTape(v.OffsetLines[tap][0]);
                WriteLine(v.OffsetLines[tap][0], inL, false);
                inL = o;
            }
            if (k.right)
            {
                float const o = ReadTape(v.OffsetLines[tap][1]);
                WriteLine(v.OffsetLines[tap][1], inR, false);
                inR = o;
            }
            // With shuffle on, main and shuffle line form one loop: the main line takes the input
            // plus the shuffle read, the shuffle line takes the main read. Feedback is applied on
            // both legs.
            float const sL = sh ? bL : aL, sR = sh ? bR : aR;
            LineJob jobs[4];
            auto mainJob = [&](int c, double x, bool product, float factor, float read) {
                jobs[c] = {&v.Lines[tap][size_t(c)],
                           x,
                           product,
                           factor,
                           read,
                           &v.FeedbackHighPassStates[tap][size_t(c)],
                           &v.FeedbackLowPassStates[tap][size_t(c)],
                           sh ? &v.ShuffleSaturationStates[tap][size_t(c)] : &v.SaturationStates[tap][size_t(c)]};
            };
            // Mode 0 scales the input by the feedback as well, mode 1 lets it in at full level.
            // With f = 0.25, input 1 and read 0.4 they write 0.35 and 1.1.
            if (k.mode == 0)
            {
                mainJob(0, f * double(inL + sL), true, inL + sL, aL);
                mainJob(1, f * double(inR + sR), true, inR + sR, aR);
            }
            else if (k.mode == 1)
            {
                mainJob(0, std::fma(f, double(sL), double(inL)), false, 0, aL);
                mainJob(1, std::fma(f, double(sR), double(inR)), false, 0, aR);
            }
            else
            {
                // Mode 2 pans and scales the input on its way in and feeds each side from the
                // other one's read, so repeats change sides.
                float mL = inL * LL;
                mL = std::fma(inR, RL, mL);
                float mR = inL * LR;
                mR = std::fma(inR, RR, mR);
                mainJob(0, std::fma(f, double(sR), double(mL)), false, 0, aL);
                mainJob(1, std::fma(f, double(sL), double(mR)), false, 0, aR);
            }
            finish(jobs[0], f, amount, z);
            finish(jobs[1], f, amount, z);
            if (sh)
            {
                float const feedL = k.mode == 2 ? aR : aL, feedR = k.mode == 2 ? aL : aR;
                LineJob l{&v.ShuffleLines[tap][0], f * double(feedL), true, feedL, bL,
                          &v.ShuffleHighPassStates[tap][0], &v.ShuffleLowPassStates[tap][0],
                          &v.SaturationStates[tap][0]};
                LineJob r{&v.ShuffleLines[tap][1], f * double(feedR), true, feedR, bR,
                          &v.ShuffleHighPassStates[tap][1], &v.ShuffleLowPassStates[tap][1],
                          &v.SaturationStates[tap][1]};
                finish(l, f, amount, z);
                finish(r, f, amount, z);
            }
            float const SL = sh ? bL + aL : aL, SR = sh ? bR + aR : aR;
            // In mode 2 gain and panorama are already in the lines, so the reads are added as they
            // are.
            if (k.mode == 2)
            {
                out[0][offset + i] += SL;
                out[1][offset + i] += SR;
            }
            else
            {
                out[0][offset + i] += std::fma(SR, RL, SL * LL);
                out[1][offset + i] += std::fma(SR, RR, SL * LR);
            }
            // z moves once a sample, after the writes, so both channels and both kinds of line
            // share one level.
            if (freeze)
                z = std::fmax(std::fmin(z + v.FreezeStep[tap], 1.0f), 0.0f);
            // Saturation has its own ramp, tied to saturate and not to ramp, because it can change
            // while the tap's values stand still.
            if (k.saturate)
                amount += st.SaturationStep;
            if (k.ramp)
            {
                f += st.FeedbackStep;
                p += st.PanoramaStep;
                g += st.GainStep;
            }
        }
        if (freeze)
            v.FreezeLevel[tap] = z;
        return;
    }
    // Channel counts other than two run one channel after another, without panorama, offset lines
    // or crossing. Channels restart from the same values and the same stored freeze level; storing
    // it inside the loop would make the second one begin where the first ended.
    float last = stored;
    for (int c = 0; c < C; ++c)
    {
        double f = st.Feedback, g = st.Gain, amount = st.Saturation;
        float z = stored;
        size_t const cc = size_t(c);
        for (int i = 0; i < count; ++i)
        {
            float const x = in[c][offset + i];
            float const a = rd(v.Lines[tap][cc]);
            float const b = sh ? rd(v.ShuffleLines[tap][cc]) : 0.0f;
            float const s = sh ? b : a;
            LineJob m{&v.Lines[tap][cc], 0, k.mode == 0, 0, a, &v.FeedbackHighPassStates[tap][cc],
                      &v.FeedbackLowPassStates[tap][cc],
                      sh ? &v.ShuffleSaturationStates[tap][cc] : &v.SaturationStates[tap][cc]};
            if (k.mode == 0)
            {
                m.factor = x + s;
                m.x = f * double(m.factor);
            }
            else
                m.x = std::fma(f, double(s), double(x));
            finish(m, f, amount, z);
            if (sh)
            {
                LineJob j{&v.ShuffleLines[tap][cc],       f * double(a), true, a, b, &v.ShuffleHighPassStates[tap][cc],
                          &v.ShuffleLowPassStates[tap][cc], &v.SaturationStates[tap][cc]};
                finish(j, f, amount, z);
            }
            out[c][offset + i] += float(g * double(sh ? a + b : a));
            if (freeze)
                z = std::fmax(std::fmin(z + v.FreezeStep[tap], 1.0f), 0.0f);
            if (k.saturate)
                amount += st.SaturationStep;
            if (k.ramp)
            {
                f += st.FeedbackStep;
                g += st.GainStep;
            }
        }
        last = z;
    }
    if (freeze)
        v.FreezeLevel[tap] = last;
}

};
