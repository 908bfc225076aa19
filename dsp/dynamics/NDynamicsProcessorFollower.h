#pragma once

#include <cstdint>

#include "base/keywords/NModuleKeywords.h"
#include "dsp/dynamics/NRunningMaximumT.h"
#include "dsp/generators/NEnvelope.h"
#include "dsp/spectral/NRMS.h"

class NSynchronizer;
class NXmlStore;

// Turns squared detector samples into a smooth level envelope: power-domain smoothing
// (moving average or one pole, optionally with a decaying peak hold), square root, an
// optional windowed maximum, then attack and release steps whose curve shapes and release
// time are selectable. One follower holds the coefficients; each channel owns a State.
class NDynamicsProcessorFollower
{
public:
    class State;

    struct Settings
    {
        double SampleRate = 0.0;
        double Attack = 0.001;
        double LevelFloor = 0.0;
        double Release = 0.01;
        double ReleaseMin = 0.0;
        double AutoReleaseSpeed = 0.1;
        double Threshold = 0.3;
        double RMSLength = 0.0;
        double PeakHold = 0.0;
        bool TrueRMS = true;
        bool TrueHold = true;
        bool LimitLevel = false;
        NReleaseTimeProcessorMode::Enum ReleaseTimeMode = NReleaseTimeProcessorMode::kManual;
        NAttackReleaseProcessorMode::Enum AttackMode = NAttackReleaseProcessorMode::kFast;
        NAttackReleaseProcessorMode::Enum ReleaseMode = NAttackReleaseProcessorMode::kFast;

        // Any thread owning the settings: every field but SampleRate to its default.
        void InitDefaults();
        // Main thread; may allocate. Symmetric store of the stored fields.
        void Store(NXmlStore& store);
    };

    class NReleaseTimeProcessor
    {
    public:
        using Mode = NReleaseTimeProcessorMode::Enum;
        struct Params
        {
            double k0 = 0.0;
            double k1 = 0.0;
            double minimum = 0.0; // seconds, samples in the automatic modes
            double maximum = 0.0;
            double threshold = 0.0;
            double sampleRate = 0.0;
        };
        // (params, state, current coefficient c, new envelope y) -> next release coefficient.
        using Operation = double (*)(Params const&, State&, double, double);
        static double Manual(Params const& p, State& st, double c, double y);
        static double AutomaticProportional(Params const& p, State& st, double c, double y);
        static double Automatic(Params const& p, State& st, double c, double y);
        static double Nonlinear(Params const& p, State& st, double c, double y);
        static double Linear(Params const& p, State& st, double c, double y);
        static double LinearWithThreshold0(Params const& p, State& st, double c, double y);
    };

    class NAttackReleaseProcessor
    {
    public:
        using Mode = NAttackReleaseProcessorMode::Enum;
        // (state, previous p, new x, coefficient c, ln(x + 1e-15), ln of previous L) -> y.
        using Operation = double (*)(State&, double, double, double, double, double&);
        static double Linear(State&, double p, double x, double c, double lx, double& L);
        static double Sqrt(State&, double p, double x, double c, double lx, double& L);
        static double Sqr(State&, double p, double x, double c, double lx, double& L);
        static double Logarithmic(State&, double p, double x, double c, double lx, double& L);
        static double DistanceLinearAttack(State&, double p, double x, double c, double lx, double& L);
        static double DistanceSqrAttack(State&, double p, double x, double c, double lx, double& L);
        static double DistanceLinearRelease(State&, double p, double x, double c, double lx, double& L);
        static double DistanceSqrRelease(State&, double p, double x, double c, double lx, double& L);
        static double CustomAttack(State& st, double p, double x, double c, double lx, double& L);
        static double CustomRelease(State& st, double p, double x, double c, double lx, double& L);
        static double CustomAttackLogarithmic(State& st, double p, double x, double c, double lx, double& L);
        static double CustomReleaseLogarithmic(State& st, double p, double x, double c, double lx, double& L);
    };

    class State
    {
    public:
        // Set-up: silence, windows of one value.
        State();
        // Lets lists that move states bitwise re-point the moving average's inline ring.
        void RepairInlineRoom() noexcept { rms.ring.RepairInlineRoom(); }

        double smoothing = 0.0;
        double envelope = 0.0;
        double ownerValue = -1.0; // kept for the owners
        double blockMaximum = 0.0;
        double attackCoefficient = 0.0;
        double releaseCoefficient = 0.0;
        double adaptiveRelease = 0.0; // samples
        NRMS rms;
        NRunningMaximumT<float> runningMaximum;
        int8_t releaseCounter = 0;
        NDynamicsProcessorFollower* owner = nullptr;
        // ln(envelope + 1e-15) as the log-domain steps left it, valid while the envelope
        // still equals logOf: carrying it over keeps the output independent of block sizes.
        double logEnvelope = 0.0;
        double logOf = -1.0;
    };

    // Main thread: default settings and flat custom curves.
    NDynamicsProcessorFollower();
    NDynamicsProcessorFollower(NDynamicsProcessorFollower const&) = delete;
    NDynamicsProcessorFollower& operator=(NDynamicsProcessorFollower const&) = delete;
    virtual ~NDynamicsProcessorFollower() = default;

    // Main thread: both custom curves flat at 1 over a vertical range 0..4.
    void InitDefaults();
    // Change path (not the audio thread: the custom curve computers may allocate).
    void Initialize(Settings& settings);
    // Change path; may allocate the channel's windows. Call for every channel after
    // Initialize and after ResetState.
    void InitializeState(State& st);
    // Audio-safe form: windows that outgrow their storage keep their old length; returns
    // false when one did (the caller has the storage grown on the main thread).
    bool InitializeStateInPlace(State& st);
    // Audio-safe: the channel back to silence.
    void ResetState(State& st);
    // Audio thread; never allocates. x holds n >= 1 squared detector samples and receives
    // the envelope. A non-finite sample counts as silence.
    void ProcessFollower(State& st, float* x, int n);

    // Derived values.
    double sampleRate = 0.0;
    bool trueRMS = true;
    bool noSmoothing = false;
    double smoothingWindow = 0.0; // samples
    double smoothingA = 0.0;      // 1 - e
    double smoothingB = 0.0;      // e = exp(-1/window)
    bool trueHold = true;
    bool limitLevel = false;
    double holdCoefficient = 0.0;
    int32_t holdLength = 0;
    double attackCoefficient = 0.0;
    double levelFloor = 0.0;
    int32_t releaseTimeMode = 0;
    double manualReleaseCoefficient = 0.0;

    NEnvelope attackCurve;
    NEnvelope releaseCurve;
    NEnvelopeComputer attackCurveComputer;
    NEnvelopeComputer releaseCurveComputer;

    NReleaseTimeProcessor::Params releaseParams;
    NReleaseTimeProcessor::Operation releaseTimeOperation = &NReleaseTimeProcessor::Manual;
    NAttackReleaseProcessor::Operation attackOperation = &NAttackReleaseProcessor::Linear;
    NAttackReleaseProcessor::Operation releaseOperation = &NAttackReleaseProcessor::Logarithmic;
    bool attackLogarithmic = false;
    bool releaseLogarithmic = true;

    // The owner's lock; never taken here. The advanced processor hands it to its side-chain
    // equaliser.
    NSynchronizer* synchronizer = nullptr;

private:
    void ProcessSmoothing(State& st, float* x, int n);
    void ProcessEnvelope(State& st, float* x, int n);
};
