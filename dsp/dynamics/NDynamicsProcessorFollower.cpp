/*
 * Turns a block of squared detector samples into a level envelope, in place. ProcessFollower
 * smooths the power, takes the square root, optionally holds the maximum over a window, and then
 * runs attack and release sample by sample. Initialize derives the coefficients shared by all
 * channels and selects the step functions; InitializeState must then load them into each channel's
 * State before audio runs. The State carries the envelope, its logarithm and the current release
 * coefficient from block to block, so block boundaries do not restart the motion.
 */
#include "dsp/dynamics/NDynamicsProcessorFollower.h"

#include <algorithm>
#include <cmath>

#include "dsp/dynamics/NDynamicsStoreHelpers.h"
#include "dsp/filters/NFilterKernels.h"
#include "dsp/kernels/NBlockPieces.h"
#include "dsp/kernels/NVecMath.h"
#include "dsp/kernels/NVectorize.h"

namespace
{

// exp(-1/t), with 0 for times too short to hold anything.
double Coefficient(double t)
{
    // t is a time in samples. For 1 ms at 48 kHz, t is 48 and the result about 0.979: after 48
    // steps the remaining distance is 1/e, or 37 percent. A result of 0 makes a one-pole step jump
    // straight to its target.
    return std::fabs(t) < 1e-10 ? 0.0 : std::exp(-1.0 / t);
}

// ln(x + 1e-15) in float lanes. Single values go through the same lane code, so a sample's
// logarithm does not depend on where the block boundaries fall.
struct LogPlusTiny
{
    NVec8F operator()(NVec8F const& x) const { return log(x + NVec8F(1e-15f)); }
    NVec4F operator()(NVec4F const& x) const { return log(x + NVec4F(1e-15f)); }
    float operator()(float x) const
    {
        float lanes[4];
        log(NVec4F(x) + NVec4F(1e-15f)).Store(lanes);
        return lanes[0];
    }
};

using Follower = NDynamicsProcessorFollower;
using Steps = NDynamicsProcessorFollower::NAttackReleaseProcessor;

// The flag beside each step must match the function: true promises that the step keeps the running
// logarithm L up to date itself, false makes RunEnvelope recompute L from the step's result.
struct StepPair
{
    Steps::Operation attack;
    bool attackLog;
    Steps::Operation release;
    bool releaseLog;
};

// Indexed by curve mode; the same name picks different shapes for the two phases.
StepPair const kStepTable[NAttackReleaseProcessorMode::KeywordCount] = {
    {&Steps::Logarithmic, true, &Steps::Sqr, false},
    {&Steps::Sqrt, false, &Steps::Linear, false},
    {&Steps::DistanceLinearAttack, true, &Steps::Sqrt, false},
    {&Steps::Linear, false, &Steps::Logarithmic, true},
    {&Steps::Sqr, false, &Steps::DistanceLinearRelease, true},
    {&Steps::DistanceSqrAttack, true, &Steps::DistanceSqrRelease, true},
    {&Steps::CustomAttack, false, &Steps::CustomRelease, false},
    {&Steps::CustomAttackLogarithmic, true, &Steps::CustomReleaseLogarithmic, true},
};

} // namespace

// ---- settings ----

void NDynamicsProcessorFollower::Settings::InitDefaults()
{
    // The sample rate belongs to the host setup rather than to the defaults, so it survives the
    // assignment that resets everything else.
    const double rate = SampleRate;
    *this = Settings();
    SampleRate = rate;
}

// Of the fields that Initialize reads, SampleRate and LevelFloor are left out here.
// NDynamicsProcessorAdvanced derives LevelFloor anew from superFastAttack and Threshold.
void NDynamicsProcessorFollower::Settings::Store(NXmlStore& store)
{
    using namespace NDynamicsStore;
    StoreDouble(store, "Attack", Attack, 0.001);
    StoreDouble(store, "Release", Release, 0.01);
    StoreDouble(store, "ReleaseMin", ReleaseMin, 0.0);
    StoreDouble(store, "AutoReleaseSpeed", AutoReleaseSpeed, 0.1);
    StoreDouble(store, "Threshold", Threshold, 0.3);
    StoreDouble(store, "RMSLength", RMSLength, 0.0);
    StoreDouble(store, "PeakHold", PeakHold, 0.0);
    StoreFlag(store, "TrueRMS", TrueRMS, true);
    StoreFlag(store, "TrueHold", TrueHold, false);
    StoreFlag(store, "LimitLevel", LimitLevel, false);
    StoreKeyword<NReleaseTimeProcessorMode>(store, "ReleaseTimeMode", ReleaseTimeMode);
    StoreKeyword<NAttackReleaseProcessorMode>(store, "AttackMode", AttackMode);
    StoreKeyword<NAttackReleaseProcessorMode>(store, "ReleaseMode", ReleaseMode);
}

// ---- follower ----

NDynamicsProcessorFollower::NDynamicsProcessorFollower()
    : attackCurveComputer(attackCurve), releaseCurveComputer(releaseCurve)
{
    // The curves need their points first, because both computers are then initialised from them.
    InitDefaults();
    attackCurveComputer.Initialize(attackCurve, 0, 1);
    releaseCurveComputer.Initialize(releaseCurve, 0, 1);
}

void NDynamicsProcessorFollower::InitDefaults()
{
    for (NEnvelope* curve : {&attackCurve, &releaseCurve})
    {
        curve->MinY = 0.0;
        curve->MaxY = 4.0;
        curve->AddEnvelopePoints(1.0, 1.0);
    }
}

void NDynamicsProcessorFollower::Initialize(Settings& s)
{
    const double r = s.SampleRate;
    sampleRate = r;
    // Times are in seconds, so multiplying by the rate gives samples: an Attack of 0.001 at 48 kHz
    // is 48.
    attackCoefficient = Coefficient(s.Attack * r);
    levelFloor = s.LevelFloor;

    // The shortest release is never below the attack time.
    releaseParams.minimum = s.ReleaseMin > s.Attack ? s.ReleaseMin : s.Attack;
    releaseParams.maximum = s.Release;
    releaseParams.threshold = s.Threshold;
    releaseParams.sampleRate = r;

    smoothingWindow = s.RMSLength * r;
    noSmoothing = std::fabs(smoothingWindow) < 1e-10;
    trueRMS = s.TrueRMS;
    if (!noSmoothing && !trueRMS)
    {
        const double e = Coefficient(smoothingWindow);
        // The two weights add up to 1, so a steady input passes the one-pole smoother with its
        // value unchanged.
        smoothingA = 1.0 - e;
        smoothingB = e;
    }

    holdCoefficient = Coefficient(s.PeakHold * r);
    holdLength = int32_t(std::lround(s.PeakHold * r));
    // A hold of one sample or less has no use for a window. With holdLength at exactly 1, trueHold
    // stays false and ProcessSmoothing uses the decaying hold instead.
    trueHold = s.TrueHold && holdLength > 1;
    limitLevel = s.LimitLevel;

    const bool customAttack = s.AttackMode == NAttackReleaseProcessorMode::kCustom ||
                              s.AttackMode == NAttackReleaseProcessorMode::kCustomLogarithmic;
    const bool customRelease = s.ReleaseMode == NAttackReleaseProcessorMode::kCustom ||
                               s.ReleaseMode == NAttackReleaseProcessorMode::kCustomLogarithmic;
    if (customAttack)
        attackCurveComputer.Initialize(attackCurve, 0, 0);
    if (customRelease)
        releaseCurveComputer.Initialize(releaseCurve, 0, 0);

    // A mode outside the table (only code can set one) keeps the "Fast" pair.
    const int am = unsigned(s.AttackMode) < unsigned(NAttackReleaseProcessorMode::KeywordCount)
                       ? int(s.AttackMode) : int(NAttackReleaseProcessorMode::kFast);
    const int rm = unsigned(s.ReleaseMode) < unsigned(NAttackReleaseProcessorMode::KeywordCount)
                       ? int(s.ReleaseMode) : int(NAttackReleaseProcessorMode::kFast);
    attackOperation = kStepTable[am].attack;
    attackLogarithmic = kStepTable[am].attackLog;
    releaseOperation = kStepTable[rm].release;
    releaseLogarithmic = kStepTable[rm].releaseLog;

    using RT = NReleaseTimeProcessor;
    releaseTimeMode = s.ReleaseTimeMode;
    const double span = releaseParams.maximum - releaseParams.minimum;
    // The span between threshold and full level is a divisor below; the lower bound keeps a
    // threshold of 1 or more from dividing by zero or turning the sign.
    const double above = std::max(1.0 - s.Threshold, 1e-10);
    switch (s.ReleaseTimeMode)
    {
    case NReleaseTimeProcessorMode::kAutomatic:
    case NReleaseTimeProcessorMode::kAutomaticFast:
        releaseTimeOperation = s.ReleaseTimeMode == NReleaseTimeProcessorMode::kAutomatic
                                   ? &RT::AutomaticProportional : &RT::Automatic;
        // The automatic modes keep their release time in samples, so the limits are converted
        // here. The remaining adaptive modes keep seconds and multiply by sampleRate in their
        // operation.
        releaseParams.minimum *= r;
        releaseParams.maximum *= r;
        // The operations act on every 16th sample, so the factor makes AutoReleaseSpeed a change
        // per sample: a speed of 0.1 gives a step of 1.6 samples of release time per action.
        releaseParams.k1 = 16.0 * s.AutoReleaseSpeed;
        releaseParams.k0 = -releaseParams.k1;
        break;
    case NReleaseTimeProcessorMode::kLinear1:
        releaseTimeOperation = &RT::Nonlinear;
        releaseParams.k0 = 1.0 / above;
        releaseParams.k1 = std::max(span, 0.0);
        break;
    case NReleaseTimeProcessorMode::kLinear2:
    case NReleaseTimeProcessorMode::kOpto:
        releaseTimeOperation = std::fabs(s.Threshold) < 1e-10 ? &RT::LinearWithThreshold0 : &RT::Linear;
        if (s.ReleaseTimeMode == NReleaseTimeProcessorMode::kLinear2)
            releaseParams.k0 = span / above;
        else
        {
            // Long release at low levels, the short one at level 1.
            releaseParams.k0 = -span / above;
            // The operations add their slope to minimum, so the falling line has to begin at
            // maximum. The slope already holds the true span. With limits 0.01 and 0.1 and
            // threshold 0.2, k0 is -0.1125, and level 1 gives 0.1 - 0.8 x 0.1125 = 0.01.
            releaseParams.minimum = releaseParams.maximum;
        }
        break;
    default:
        // Manual, and any value outside the table.
        releaseTimeMode = NReleaseTimeProcessorMode::kManual;
        releaseTimeOperation = &RT::Manual;
        manualReleaseCoefficient = Coefficient(s.Release * r);
        break;
    }
}

// Sizes the windows that the current settings use, then leaves the rest to the in-place variant,
// which sets the same sizes again.
void NDynamicsProcessorFollower::InitializeState(State& st)
{
    if (!noSmoothing && trueRMS)
        st.rms.SetWindowSize(smoothingWindow);
    if (trueHold)
        st.runningMaximum.SetWindowSize(holdLength + 1, 0);
    InitializeStateInPlace(st);
}

// Loads the shared coefficients into one channel without touching its envelope, so a settings
// change does not interrupt the sound. Returns false when a window reports that it could not take
// the new size; the call stands before fits in each condition, so the second window is set even if
// the first one failed.
bool NDynamicsProcessorFollower::InitializeStateInPlace(State& st)
{
    bool fits = true;
    st.releaseCounter = 0;
    st.owner = this;
    st.attackCoefficient = attackCoefficient;
    if (!noSmoothing && trueRMS)
        fits = st.rms.SetWindowSizeInPlace(smoothingWindow) && fits;
    if (trueHold)
        fits = st.runningMaximum.SetWindowSizeInPlace(holdLength + 1, 0) && fits;
    // The adaptive time restarts from zero. The state's release coefficient stays in use until the
    // operation first acts, on the 16th sample.
    if (releaseTimeMode == NReleaseTimeProcessorMode::kAutomatic ||
        releaseTimeMode == NReleaseTimeProcessorMode::kAutomaticFast)
        st.adaptiveRelease = 0.0;
    if (releaseTimeMode == NReleaseTimeProcessorMode::kManual)
        st.releaseCoefficient = manualReleaseCoefficient;
    return fits;
}

void NDynamicsProcessorFollower::ResetState(State& st)
{
    st.smoothing = 0.0;
    st.envelope = 0.0;
    // The envelope is now 0, so a cached-logarithm key of -1 cannot match it, and the next block
    // that needs the logarithm computes it afresh.
    st.logOf = -1.0;
    st.ownerValue = -1.0;
    st.releaseCounter = 0;
    st.blockMaximum = 0.0;
    // With zeroed coefficients a linear step would follow its input at once; InitializeState has
    // to restore them before the next block.
    st.attackCoefficient = 0.0;
    st.releaseCoefficient = 0.0;
    st.adaptiveRelease = 0.0;
    st.rms.Reset();
    if (st.runningMaximum.GetWindowSize() > 0)
        st.runningMaximum.Reset();
}

NDynamicsProcessorFollower::State::State()
{
    // Both windows get a size up front, because InitializeState sizes them only in the modes that
    // use them.
    rms.SetWindowSize(1.0);
    runningMaximum.SetWindowSize(1, 1);
}

// Overwrites x, which holds squared samples, with the envelope. A steady amplitude of 0.5 arrives
// as 0.25, passes the smoothing as 0.25 and becomes the level 0.5 at the square root; the window
// maximum and the attack and release steps work on that level.
void NDynamicsProcessorFollower::ProcessFollower(State& st, float* x, int n)
{
    if (n < 1)
        return;
    // A NaN or infinite detector sample is silence: one bad sample must not poison the
    // running sums, the one-pole memory or the envelope.
    // (Written as a select, with every sample stored, so that the loop vectorises.)
    for (int i = 0; i < n; ++i)
        x[i] = std::isfinite(x[i]) ? x[i] : 0.0f;
    ProcessSmoothing(st, x, n);
    for (int i = 0; i < n; ++i)
        x[i] = std::sqrt(std::max(x[i], 0.0f));
    if (trueHold)
        st.runningMaximum.ProcessSamples(x, n);
    ProcessEnvelope(st, x, n);
}

// Smooths the power and applies the decaying hold, in one of four combinations of window, one-pole
// and hold. The one-pole memory and the held value share st.smoothing, since at most one recursion
// runs at a time.
void NDynamicsProcessorFollower::ProcessSmoothing(State& st, float* x, int n)
{
    double v = st.smoothing;
    const bool decayingHold = holdLength >= 1 && !trueHold;
    if (noSmoothing)
    {
        if (decayingHold)
        {
            for (int i = 0; i < n; ++i)
            {
                // The decay works on power, so PeakHold is the time in which power falls to 1/e.
                // For 10 ms at 48 kHz a peak of 1 drops to 0.368 after 480 samples, which is a
                // level of 0.607 after the square root.
                v = std::max(double(x[i]), v * holdCoefficient);
                x[i] = float(v);
            }
        }
    }
    else if (!decayingHold)
    {
        if (trueRMS)
            st.rms.ProcessSamplesLinear(x, x, n);
        else
            v = NFilterOrder1ProcessSamples(x, x, n, smoothingA, smoothingB, v);
    }
    else if (trueRMS)
    {
        const double reciprocal = std::fabs(smoothingWindow) < 1e-10 ? 0.0 : 1.0 / smoothingWindow;
        for (int i = 0; i < n; ++i)
        {
            // Samples enter the window one at a time because the hold needs the mean after each of
            // them. The lower limit of 0 absorbs a running sum that rounding has taken slightly
            // below zero.
            st.rms.WriteSamplesLinear(x + i, 1);
            v = std::max(std::max(st.rms.sum * reciprocal, 0.0), v * holdCoefficient);
            x[i] = float(v);
        }
    }
    else
    {
        const float a = float(smoothingA);
        for (int i = 0; i < n; ++i)
        {
            // The slower of the two decays wins. With smoothingB 0.9 and holdCoefficient 0.99, a
            // silent sample takes v from 1 to 0.99 rather than 0.9, while input 1 lifts v from 0.5
            // to 0.55.
            v = std::max(double(x[i] * a) + smoothingB * v, holdCoefficient * v);
            x[i] = float(v);
        }
    }
    st.smoothing = v;
}

namespace
{

using RT = NDynamicsProcessorFollower::NReleaseTimeProcessor;

// The steps the product runs most. The public entry points are interposable in a shared
// library, so the sample loop gets these internal copies to inline.
double LinearStep(Follower::State&, double p, double x, double c, double, double&)
{
    // Keeps the share c of the distance to the target: with c 0.9, a rise from 0 towards 1 gives
    // 0.1 and then 0.19. L is left alone, so RunEnvelope refreshes it when a logarithmic step may
    // follow.
    return x + c * (p - x);
}

double LogarithmicStep(Follower::State&, double, double, double c, double lx, double& L)
{
    // The one-pole moves the logarithm, so equal ratios take equal time. With c 0.9, a fall from 1
    // towards 0.01 takes L from 0 to -0.46 and the level to 0.63, where a linear step would still
    // be at 0.90.
    L = lx + c * (L - lx);
    return std::exp(L);
}

double ManualTime(RT::Params const&, Follower::State&, double c, double)
{
    return c;
}

} // namespace

// The address of this function is what kStepTable holds and FixedSteps compares. Forwarding to the
// internal copy keeps both routes on the same arithmetic.
double NDynamicsProcessorFollower::NAttackReleaseProcessor::Linear(State& st, double p, double x, double c,
                                                                   double lx, double& L)
{
    return LinearStep(st, p, x, c, lx, L);
}

double NDynamicsProcessorFollower::NAttackReleaseProcessor::Logarithmic(State& st, double p, double x, double c,
                                                                        double lx, double& L)
{
    return LogarithmicStep(st, p, x, c, lx, L);
}

double NDynamicsProcessorFollower::NReleaseTimeProcessor::Manual(Params const& p, State& st, double c, double y)
{
    return ManualTime(p, st, c, y);
}

namespace
{

// The steps the follower holds, called through its pointers.
struct HeldSteps
{
    Follower& f;
    double Attack(Follower::State& st, double p, double x, double c, double lx, double& L) const
    {
        return f.attackOperation(st, p, x, c, lx, L);
    }
    double Release(Follower::State& st, double p, double x, double c, double lx, double& L) const
    {
        return f.releaseOperation(st, p, x, c, lx, L);
    }
    double Time(Follower::State& st, double c, double y) const
    {
        return f.releaseTimeOperation(f.releaseParams, st, c, y);
    }
};

// A held pair known at compile time (the public pointers A, R, T), run through the internal
// copies IA, IR, IT so that they inline into the sample loop.
template <Steps::Operation A, Steps::Operation R, RT::Operation T, Steps::Operation IA, Steps::Operation IR,
          RT::Operation IT>
struct FixedSteps
{
    Follower& f;
    double Attack(Follower::State& st, double p, double x, double c, double lx, double& L) const
    {
        return IA(st, p, x, c, lx, L);
    }
    double Release(Follower::State& st, double p, double x, double c, double lx, double& L) const
    {
        return IR(st, p, x, c, lx, L);
    }
    double Time(Follower::State& st, double c, double y) const { return IT(f.releaseParams, st, c, y); }
    // All three pointers have to match; a different release-time operation alone sends the block
    // through HeldSteps.
    static bool Matches(Follower const& f)
    {
        return f.attackOperation == A && f.releaseOperation == R && f.releaseTimeOperation == T;
    }
};

// Runs attack and release over the block, with the state copied into locals and written back at
// the end. Ops supplies the three steps, so the same loop serves both the inlined and the
// pointer-called variants.
template <class Ops>
void RunEnvelope(Follower& f, Ops const ops, Follower::State& st, float* x, int n)
{
    const bool anyLog = f.attackLogarithmic || f.releaseLogarithmic;
    const bool attackLog = f.attackLogarithmic, releaseLog = f.releaseLogarithmic;
    const double levelFloor = f.levelFloor;
    const bool floorOn = levelFloor > 1e-5;
    // An active level floor takes precedence, and limitLevel then has no effect.
    const bool clampToOne = f.limitLevel && !floorOn;
    // No step changes the attack coefficient while a block runs.
    const double attackCoefficient = st.attackCoefficient;
    double p = st.envelope;
    double c = st.releaseCoefficient;
    double L = 0.0;
    // The stored logarithm is reused only if it belongs to the present envelope value. After a
    // reset, or after a block without logarithmic steps, it is computed from the envelope.
    if (anyLog)
        L = p == st.logOf ? st.logEnvelope : std::log(p + 1e-15);
    float maximum = -3.4e38f;
    constexpr int kChunk = 256;
    float lx[kChunk];
    for (auto const [start, m] : NBlockPieces::Of(n, kChunk))
    {
        float* xs = x + start;
        // Input logarithms are computed a piece at a time, vectorised, ahead of the sample loop,
        // which cannot be vectorised because each result depends on the one before.
        if (anyLog)
        {
            LogPlusTiny logOp;
            NVectorize1to1<float, 8, LogPlusTiny, float, float>(logOp, lx, xs, m);
        }
        for (int i = 0; i < m; ++i)
        {
            const double xi = xs[i];
            const double lxi = anyLog ? double(lx[i]) : 0.0;
            double y;
            bool usedLog;
            // A rising input takes the attack step; an equal or lower one takes the release step.
            if (p < xi)
            {
                y = ops.Attack(st, p, xi, attackCoefficient, lxi, L);
                usedLog = attackLog;
            }
            else
            {
                y = ops.Release(st, p, xi, c, lxi, L);
                usedLog = releaseLog;
            }
            if (clampToOne)
                y = std::min(y, 1.0);
            else if (floorOn)
                y = std::max(y, levelFloor);
            // A linear step, such as the attack of a linear and logarithmic pair, changes the
            // level without moving L. Without this refresh the next logarithmic step would
            // continue from an outdated point.
            if (anyLog && !usedLog)
                L = std::log(y + 1e-15);
            // The new coefficient depends on the level just reached, so it takes effect with the
            // next release step.
            c = ops.Time(st, c, y);
            xs[i] = float(y);
            maximum = std::max(maximum, xs[i]);
            p = y;
        }
    }
    st.envelope = p;
    st.logEnvelope = L;
    // The marker -1 tells the next block that L was not maintained in this one.
    st.logOf = anyLog ? p : -1.0;
    st.releaseCoefficient = c;
    st.blockMaximum = maximum;
}

} // namespace

// Selects the loop once per block by comparing the operation pointers, so the two common
// combinations run without a function call per sample.
void NDynamicsProcessorFollower::ProcessEnvelope(State& st, float* x, int n)
{
    // The product's followers run the plain one-pole steps with a manual release; the
    // default pair moves its release in the log domain.
    using LinearPair = FixedSteps<&Steps::Linear, &Steps::Linear, &RT::Manual, &LinearStep, &LinearStep, &ManualTime>;
    using FastPair =
        FixedSteps<&Steps::Linear, &Steps::Logarithmic, &RT::Manual, &LinearStep, &LogarithmicStep, &ManualTime>;
    if (LinearPair::Matches(*this))
        RunEnvelope(*this, LinearPair{*this}, st, x, n);
    else if (FastPair::Matches(*this))
        RunEnvelope(*this, FastPair{*this}, st, x, n);
    else
        RunEnvelope(*this, HeldSteps{*this}, st, x, n);
}

// ---- release-time operations ----

namespace
{

// The adaptive modes act on every 16th sample only.
bool Acts(NDynamicsProcessorFollower::State& st)
{
    // The counter lives in the state, so the spacing of 16 samples continues across block
    // boundaries.
    if (++st.releaseCounter < 16)
        return false;
    st.releaseCounter = 0;
    return true;
}

} // namespace

double NDynamicsProcessorFollower::NReleaseTimeProcessor::AutomaticProportional(Params const& p, State& st,
                                                                                double c, double y)
{
    if (!Acts(st))
        return c;
    double& t = st.adaptiveRelease;
    t = y <= p.threshold ? std::max(t + p.k1 * (y - p.threshold), p.minimum)
                         : std::min(t + p.k1 * (y - p.threshold), p.maximum);
    return Coefficient(t);
}

// Uses a fixed step whatever the distance: with k1 1.6, a time of 480 samples becomes 481.6 above
// the threshold and 478.4 at or below it.
double NDynamicsProcessorFollower::NReleaseTimeProcessor::Automatic(Params const& p, State& st, double c, double y)
{
    if (!Acts(st))
        return c;
    double& t = st.adaptiveRelease;
    t = y <= p.threshold ? std::max(t + p.k0, p.minimum) : std::min(t + p.k1, p.maximum);
    return Coefficient(t);
}

double NDynamicsProcessorFollower::NReleaseTimeProcessor::Nonlinear(Params const& p, State& st, double c, double y)
{
    if (!Acts(st))
        return c;
    // The square root makes the time grow quickly just above the threshold. With threshold 0.2, k0
    // is 1.25, so level 0.4 gives a root of 0.5 and adds half the span.
    const double u = y > p.threshold ? std::sqrt(p.k0 * (y - p.threshold)) * p.k1 : 0.0;
    return Coefficient((p.minimum + u) * p.sampleRate);
}

double NDynamicsProcessorFollower::NReleaseTimeProcessor::Linear(Params const& p, State& st, double c, double y)
{
    if (!Acts(st))
        return c;
    const double u = y > p.threshold ? std::min(y - p.threshold, 1.0) * p.k0 : 0.0;
    // The bound of 0.0001 s matters for a falling slope at levels above 1. With start 0.1, k0
    // -0.1125 and threshold 0.2, level 1.2 would give -0.0125 s.
    return Coefficient(std::max(p.minimum + u, 0.0001) * p.sampleRate);
}

double NDynamicsProcessorFollower::NReleaseTimeProcessor::LinearWithThreshold0(Params const& p, State& st, double c,
                                                                               double y)
{
    if (!Acts(st))
        return c;
    // Needs no comparison with a threshold: with limits 0.01 and 0.1 rising, k0 is 0.09 and level
    // 0.5 gives 0.055 s. Levels above 1 count as 1.
    return Coefficient((p.minimum + std::min(y, 1.0) * p.k0) * p.sampleRate);
}
