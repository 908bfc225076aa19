// Each of the 64 sample-loop instances against a plain per-sample evaluation of the chorus
// chain (feedback return and limiter, cuts, saturation, line write, dry path, interpolated
// voice reads, pan, Haas, tremolos, feedback write, value ramps) over mono, stereo and three
// channels, two consecutive calls (the first longer than the LFO chunk).

#include "tests/modules/modulation/chorus/NChorusTestSupport.h"

#include <cmath>

#include "dsp/delay/NSincCoefficients.h"
#include "tests/support/NTestData.h"

using namespace znchorustest;

namespace
{
// The chain of one chorus voice, written sample by sample from the settings the plug-in
// derived, with its own unbounded histories.
struct Reference
{
    // Held by reference, so filters, limiter constants and voice values are read afresh in each
    // Process call. Only sinc and the channel count are fixed at construction, which must
    // therefore follow the settings.
    NChorusPlugin& p;
    NChorusPlugin::NVoice const& v;
    int C;
    bool sinc;
    // The index is the absolute sample time, so calls have to follow each other without gaps,
    // starting at 0.
    std::vector<std::vector<double>> line;     // everything written into each channel's line
    std::vector<std::vector<double>> dryIn;    // the dry path's inputs
    // Grows only while the feedback flag is set. Its index equals the sample time only if that
    // flag is the same in all calls.
    std::vector<std::vector<float>> feedback;  // everything written into the feedback lines
    std::vector<float> haas[NChorusPlugin::kMaxVoices][2];
    std::vector<NFilterState> low, high;
    std::vector<double> power, amplitude;
    NSaturation saturation;
    std::vector<NSaturationState> saturationStates;
    // Tremolo phase at the end of the previous call. It starts at 0, so a first call with another
    // phase glides there from 0.
    double tremoloLatch = 0.0;

    Reference(NChorusPlugin& plugin, int channels)
        : p(plugin), v(plugin.Voice), C(channels), sinc(plugin.SincReads()), line(size_t(channels)),
          dryIn(size_t(channels)), feedback(size_t(channels)), low(size_t(channels)), high(size_t(channels)),
          power(size_t(channels), 0.0), amplitude(size_t(channels), 0.0), saturationStates(size_t(channels))
    {
        // Replaced by the ramped amount before each sample that is saturated.
        saturation.mix = 1.0f;
        saturation.Initialize(NSaturationMode::Clip2, 0.0, 1, 0);
    }

    static double Filter(NFilter const& f, NFilterState& s, double x)
    {
        // The a coefficients are stored negated, so all five terms add. The clamped output goes
        // into the state, which bounds the recursion too.
        double y = f.b0 * x + f.b1 * s.x1 + f.b2 * s.x2 + f.negA1 * s.y1 + f.negA2 * s.y2;
        y = std::min(std::max(y, -100000.0), 100000.0);
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        return y;
    }
    static double At(std::vector<double> const& h, long i) { return i < 0 ? 0.0 : h[size_t(i)]; }
    template <class T>
    static double Delayed(std::vector<T> const& h, long now, int d)
    {
        // The newest entry has index now once it is pushed. Before the push, d must be at least 1.
        long const i = now - d;
        return i < 0 ? 0.0 : double(h[size_t(i)]);
    }

    // The line of channel c read at position pos of the read-base frame, at time n.
    double Read(int c, long n, double pos) const
    {
        int const L = v.Lines[0].count;
        int const whole = int(pos);
        double const f = pos - whole;
        // A larger pos is a newer sample, hence a shorter delay. With L = 1000 and pos = 900.25,
        // zero is n - 99 and f is 0.25, so the read lies 98.75 samples back. The newest tap must
        // not pass n: whole is at most L - 3 for the cubic read and L - 19 for the sinc.
        long const zero = n + 1 + whole - L; // the sample the fraction starts from
        std::vector<double> const& h = line[size_t(c)];
        if (!sinc)
        {
            // The history was filled from floats, so these casts lose nothing; the polynomial
            // itself runs in single precision. It gives y0 at t = 0 and y1 at t = 1, so
            // neighbouring segments join.
            float const ym = float(At(h, zero - 1)), y0 = float(At(h, zero)), y1 = float(At(h, zero + 1)),
                        y2 = float(At(h, zero + 2));
            float const t = float(f);
            return double(y0 + t * (0.5f * (y1 - ym) +
                                    t * ((ym + 2.0f * y1 - 0.5f * (5.0f * y0 + y2)) + 0.5f * t * (3.0f * (y0 - y1) + y2 - ym))));
        }
        // Windowed sinc: 37 taps, the kernel table interpolated at 128 points per sample.
        double const* K = NInterpolation::SincCoefficients;
        // The table holds one half of a symmetric kernel, so x must not be negative. The farthest
        // tap is less than 19 samples away, which makes K[2432] the last entry read.
        auto W = [K](double x) {
            int const j = int(x);
            return K[j] + (K[j + 1] - K[j]) * (x - j);
        };
        double y = W(128.0 * f) * double(float(At(h, zero)));
        // Older samples lie k + f from the read point and newer ones k - f. Starting at k = 1
        // keeps both distances positive; the centre tap is counted once, above.
        for (int k = 1; k <= 18; ++k)
        {
            y += W(128.0 * (k + f)) * double(float(At(h, zero - k)));
            y += W(128.0 * (k - f)) * double(float(At(h, zero + k)));
        }
        return double(float(y));
    }

    // One call of the kernel over n samples from absolute time t0, with its block values.
    void Process(NChorusPlugin::ProcessBlockState s, int flags, long t0, std::vector<std::vector<float>> const& in,
                 std::vector<std::vector<float>>& out, int n, std::vector<std::vector<std::vector<float>>> const& lfo)
    {
        // Bit 16 is saturation, 8 the dry/wet ramp, 4 the voice tremolo, 2 the output tremolo, 1
        // the feedback with its limiter. Index 21 = 16 + 4 + 1 thus runs saturation, voice tremolo
        // and feedback at a fixed dry/wet. Bit 32, the sinc read, is taken from the plug-in
        // instead.
        bool const b2 = (flags & 16) != 0, b3 = (flags & 8) != 0, b4 = (flags & 4) != 0, b5 = (flags & 2) != 0,
                   b6 = (flags & 1) != 0;
        double const current = p.TremoloPhase.GetProcessing();
        double tp = current, tpStep = 0.0;
        // The phase glides over the whole call: sample 0 still uses the old value, and the new one
        // is reached where the next call begins. The latch is updated even without a tremolo.
        if ((b4 || b5) && std::fabs(current - tremoloLatch) >= 1e-10)
        {
            tp = tremoloLatch;
            tpStep = (current - tremoloLatch) / n;
        }
        tremoloLatch = current;
        int const N = v.VoiceCount;
        double const q = v.ChannelPhaseStep;
        // Keeps base + c * q from going negative for up to eight channels, the size of x and o.
        // With q = -0.25 the base is 2 and channel 1 gets 1.75.
        double const base = q >= 0.0 ? 0.0 : -8.0 * q;
        int const fbCount = v.FeedbackLines[0].count;
        NOscillator const& shape = p.Shape;
        double const readBase = v.Lines[0].readBase;
        auto offsetOf = [&](int c) { return base + c * q; };
        double dw = s.DryWet, trem = s.Tremolo, vt = s.VoiceTremolo, fb = s.Feedback, sat = s.Saturation;
        for (int t = 0; t < n; ++t)
        {
            long const now = t0 + t;
            // Up to 1 the dry path stays at full level while the wet rises; beyond 1 the dry
            // falls. 0.6 gives wet 0.6 and dry 1, 1.4 gives wet 1 and dry 0.6.
            double const wet = std::min(dw, 1.0), dry = std::min(2.0 - dw, 1.0);
            double x[8] = {};
            for (int c = 0; c < C; ++c)
            {
                float xf = in[size_t(c)][size_t(now)];
                if (b6)
                {
                    // This sample's feedback is pushed only at the end of the loop, so the history
                    // ends at now - 1 and fbCount must be at least 1.
                    xf += float(Delayed(feedback[size_t(c)], now, fbCount));
                    double const xd = double(xf);
                    // The larger of a plain decay and a weighted mean: the mean lets the power
                    // rise, the decay limits how fast it can fall.
                    power[size_t(c)] = std::max(power[size_t(c)] * p.LimiterDecay,
                                                p.LimiterPreviousWeight * power[size_t(c)] + p.LimiterX2Weight * xd * xd);
                    double const a = std::sqrt(power[size_t(c)]);
                    double& A = amplitude[size_t(c)];
                    // The factor is the share of the old distance that remains, so a smaller one
                    // follows faster. Attack applies while the level rises.
                    A = a + (A - a) * (a > A ? p.LimiterAttack : p.LimiterRelease);
                    // Unity below the threshold, which also avoids dividing by an amplitude of 0.
                    // An amplitude of 1.5 gives a gain of about 0.663.
                    xf = float((A >= 0.9942600727081299 ? 0.9942600727081299 / A : 1.0) * xd);
                }
                double y = double(xf);
                if (p.LowPassOn)
                    y = Filter(p.LowPass, low[size_t(c)], y);
                if (p.HighPassOn)
                    y = Filter(p.HighPass, high[size_t(c)], y);
                float yf = float(y);
                if (b2)
                {
                    saturation.mix = float(sat);
                    yf = saturation.ProcessSample(saturationStates[size_t(c)], yf);
                }
                line[size_t(c)].push_back(double(yf));
                // The dry path branches off after the feedback return and limiter but before the
                // cuts and saturation, which shape only the line.
                dryIn[size_t(c)].push_back(double(xf));
                x[c] = double(xf);
            }
            double o[8] = {};
            // The sinc read needs 18 newer samples, so the dry signal is delayed by the same 18 to
            // stay aligned with the wet.
            for (int c = 0; c < C; ++c)
                o[c] = dry * (sinc ? Delayed(dryIn[size_t(c)], now, 18) : x[c]);
            auto tremolo = [&](double amount, double phase) {
                double const sh = double(shape.Get(phase));
                // For a shape within -1 to 1 the gain peaks at 1, and the sign picks which end is
                // turned down. Amount 0.7 gives 0.3 at shape -1; amount -0.6 gives 0.4 at shape
                // +1.
                return amount >= 0.0 ? 1.0 + amount * (0.5 * sh - 0.5) : 1.0 + amount * (0.5 * sh + 0.5);
            };
            for (int i = 0; i < N; ++i)
            {
                // Computed from the call's start phase and not wrapped. PhaseOffset is left out
                // here: it shifts the LFO that moves the delay, not the tremolos.
                double const ph = v.Phase[i] + double(t) * v.Increment[i];
                auto readOf = [&](int c) {
                    double const m = double(lfo[size_t(i)][size_t(c)][size_t(t)]);
                    // m - 1 runs from -2 to 0. With Range 480 and a delay of 240 samples, the
                    // delay part is 240 at m = 1, 720 at m = 0 and 1200 at m = -1.
                    return Read(c, now, v.Range[i] * (m - 1.0) + v.NegativeDelay[i] + readBase);
                };
                if (C == 2)
                {
                    // Both channels are read before panning because each output mixes the two;
                    // GainRL carries the right line into the left output.
                    double const vL = readOf(0), vR = readOf(1);
                    double panL = v.GainLL[i] * vL + v.GainRL[i] * vR;
                    double panR = v.GainLR[i] * vL + v.GainRR[i] * vR;
                    if (b4)
                    {
                        // Applied after the pan, so the phase offset belongs to the output side,
                        // not to the line that was read.
                        panL *= tremolo(vt, ph + offsetOf(0) + tp);
                        panR *= tremolo(vt, ph + offsetOf(1) + tp);
                    }
                    for (int side = 0; side < 2; ++side)
                    {
                        auto& h = haas[i][side];
                        // Pushed before the read, so a count of 1 returns the previous sample:
                        // even a side without Haas delay runs one sample late.
                        h.push_back(float(side == 0 ? panL : panR));
                        o[side] += depth(i) * wet * Delayed(h, long(h.size()) - 1, v.Haas[i][side].count);
                    }
                }
                else
                {
                    for (int c = 0; c < C; ++c)
                    {
                        double r = readOf(c);
                        if (b4)
                            r *= tremolo(vt, ph + offsetOf(c) + tp);
                        o[c] += depth(i) * wet * r;
                    }
                }
            }
            for (int c = 0; c < C; ++c)
            {
                // Follows voice 0 one sample ahead of the voice tremolos (t + 1, not t) and scales
                // the dry signal as well.
                if (b5)
                    o[c] *= tremolo(trem, v.Phase[0] + double(t + 1) * v.Increment[0] + offsetOf(c) + tp);
                out[size_t(c)][size_t(now)] = float(o[c]);
                // Taken after the output tremolo and with the dry part included, then limited to
                // ±1.
                if (b6)
                    feedback[size_t(c)].push_back(std::min(std::max(float(o[c] * fb), -1.0f), 1.0f));
            }
            // Values step after use, so sample t sees start + t * step. With its flag clear a
            // value keeps its start for the whole call, whatever step was passed.
            if (b3)
                dw += s.DryWetStep;
            if (b5)
                trem += s.TremoloStep;
            if (b4)
                vt += s.VoiceTremoloStep;
            if (b6)
                fb += s.FeedbackStep;
            if (b2)
                sat += s.SaturationStep;
            tp += tpStep;
        }
    }
    double depth(int i) const { return v.Depth[i]; }
};

// The LFO values the kernel reads: the base's generator from the voice's phases.
std::vector<std::vector<std::vector<float>>> LFOs(NChorusPlugin& p, int channels, int n,
                                                  std::vector<NAudioEffectCrossFade>& fades)
{
    NChorusPlugin::NVoice& v = p.Voice;
    std::vector<std::vector<std::vector<float>>> lfo(size_t(v.VoiceCount),
                                                     std::vector<std::vector<float>>(size_t(channels), std::vector<float>(size_t(n))));
    double const q = v.ChannelPhaseStep;
    double const base = q >= 0.0 ? 0.0 : -8.0 * q;
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < v.VoiceCount; ++i)
        {
            float* b = lfo[size_t(i)][size_t(c)].data();
            // The phase offsets match those in Process, plus the voice's own PhaseOffset. The
            // fades belong to the caller, one per voice, so that they carry over from one call to
            // the next.
            p.ModulationGeneratorProcess<float>(v, c, v.Phase[i] + base + c * q + v.PhaseOffset[i], v.Increment[i], b, n,
                                                &fades[size_t(i)], nullptr);
            // Bounds the modulation, and with it the read position, to a span of twice the Range.
            for (int t = 0; t < n; ++t)
                b[t] = std::min(std::max(b[t], -1.0f), 1.0f);
        }
    return lfo;
}
} // namespace

TEST(NChorusKernel, EveryInstanceEqualsThePlainChain)
{
    struct Setting
    {
        int channels;
        int spreadMode;
        bool sinc;
    };
    // Each setting runs the 32 instances with its kind of read, so a cubic instance is tested with
    // three layouts and a sinc instance with two.
    Setting const settings[] = {{1, 0, false}, {2, 3, false}, {3, 0, false}, {2, 1, true}, {1, 0, true}};
    int const blocks[2] = {1500, 300};
    int const total = blocks[0] + blocks[1];
    for (Setting const& setting : settings)
    {
        for (int index = 0; index < 64; ++index)
        {
            bool const sinc = (index & 32) != 0;
            if (sinc != setting.sinc)
                continue;
            SCOPED_TRACE(::testing::Message() << "channels " << setting.channels << " instance " << index);
            Direct m(setting.channels, 48000.0, setting.sinc);
            NChorusPlugin& p = *m.d;
            SetVoices(p, 3);
            SetSpreadMode(p, setting.spreadMode);
            SetValue(p.Spread, 0.7);
            SetValue(p.Range, 0.002);
            SetValue(p.Delay, 0.003);
            SetValue(p.FeedbackDelay, 0.001);
            SetValue(p.MinFrequency, 150.0);
            SetValue(p.MaxFrequency, 9000.0);
            SetValue(p.TremoloPhase, 0.25);
            SetValue(p.Rate, 7.0);
            SetValue(p.DelayVariability, 0.3);
            SetValue(p.DepthVariability, 0.4);
            m.Apply();
            // Different start phases make the voices read different positions, so values swapped
            // between voices would show in the sum.
            p.Voice.Phase[0] = 0.1;
            p.Voice.Phase[1] = 0.6;
            p.Voice.Phase[2] = 0.35;

            std::vector<std::vector<float>> in;
            for (int c = 0; c < setting.channels; ++c)
            {
                // One seed per channel, so that crossed channels cannot cancel out in the
                // comparison.
                in.push_back(zntest::Noise(total, 21 + uint64_t(c)));
                for (float& x : in.back())
                    x *= 1.5f; // loud enough for the limiter and the saturation
            }
            std::vector<std::vector<float>> got(size_t(setting.channels), std::vector<float>(size_t(total)));
            std::vector<std::vector<float>> want = got;
            Reference ref(p, setting.channels);
            std::vector<NAudioEffectCrossFade> fades(NChorusPlugin::kMaxVoices);
            for (auto& f : fades)
                f.Initialize(setting.channels, 48000.0);

            long t0 = 0;
            for (int b = 0; b < 2; ++b)
            {
                int const n = blocks[b];
                NChorusPlugin::ProcessBlockState s;
                // Ramps from 0.6 to 1.4 in the first call and from 0.9 to 1.7 in the second, each
                // crossing 1, where the dry/wet law bends.
                s.DryWet = 0.6 + 0.3 * b;
                s.DryWetStep = 0.8 / n;
                // One call for each sign of the amount, as the tremolo has a formula for either.
                s.Tremolo = b == 0 ? 0.7 : -0.6;
                s.TremoloStep = -0.2 / n;
                s.VoiceTremolo = -0.5;
                s.VoiceTremoloStep = 0.3 / n;
                s.Feedback = 0.3;
                s.FeedbackStep = 0.2 / n;
                s.Saturation = 0.6;
                s.SaturationStep = -0.3 / n;
                auto const lfo = LFOs(p, setting.channels, n, fades);
                // Takes s by value and steps its own copies, so the kernel below still gets the
                // start values.
                ref.Process(s, index, t0, in, want, n, lfo);
                std::vector<float*> ip, op;
                for (int c = 0; c < setting.channels; ++c)
                {
                    // The kernel sees only the current block, whereas the reference indexes the
                    // full buffers by absolute time.
                    ip.push_back(in[size_t(c)].data() + t0);
                    op.push_back(got[size_t(c)].data() + t0);
                }
                (p.*NChorusPlugin::GetKernel(index))(s, p.Voice, 0, ip.data(), op.data(), n);
                // Only now, since the LFOs, the reference and the kernel all need the phases at
                // the block's start.
                for (int i = 0; i < p.Voice.VoiceCount; ++i)
                    p.Voice.Phase[i] = p.AdvancePhase(p.Voice.Phase[i], p.Voice.Increment[i], n);
                t0 += n;
            }
            double worst = 0.0;
            // Sample index of the largest error over all channels; it stays -1 when the outputs
            // are identical.
            long where = -1;
            for (int c = 0; c < setting.channels; ++c)
                for (int t = 0; t < total; ++t)
                {
                    double const e = std::fabs(double(got[size_t(c)][size_t(t)]) - double(want[size_t(c)][size_t(t)]));
                    if (e > worst)
                    {
                        worst = e;
                        where = t;
                    }
                }
            // An absolute bound, which leaves room for rounding where the kernel and the plain
            // chain order their arithmetic differently.
            EXPECT_LT(worst, 2e-5) << "at " << where;
        }
    }
}
