#pragma once

#include <cstdint>

// The shared waveshaper: ten curve modes, an optional linear region below a threshold, output
// normalisation, dry/wet mix, an added even-harmonic term and, for the plain curves,
// first-order antiderivative anti-aliasing.

// Stored and shown by name and by number: append only, never reorder.
struct NSaturationMode
{
    enum Enum : int32_t
    {
        Soft1 = 0,
        Soft2 = 1,
        Soft3 = 2,
        Soft4 = 3,
        Clip1 = 4,
        Clip2 = 5,
        Clip3 = 6,
        Folder1 = 7,
        Folder2 = 8,
        Disabled = 9,
        Count = 10,
    };
    static char const* const Names[Count];
};

// One channel's anti-aliasing history. All zeros is a silent past; owners clear it when they
// set up a channel. Only the anti-aliased operations read the first three fields.
struct NSaturationState
{
    double lastInput = 0.0;          // scaled input s = x * K of the previous sample
    double lastAntiderivative = 0.0; // F(s) of the previous sample
    double lastSlope = 0.0;          // last divided difference (curve output before the gain)
    // The unscaled previous sample and the antiderivative the fields above belong to
    // (0: none). A curve change re-seeds the history from the raw sample instead of dividing
    // one curve's antiderivative by another's.
    float lastRawInput = 0.0f;
    int32_t curveTag = 0;
};

// The parameter fields that the kernels copy by value, in this order.
struct NSaturationFields
{
    float mix = 1.0f;        // 1 = fully shaped
    float threshold = 0.0f;  // linear below this level
    float even = 0.0f;       // weight of the squared even term
    int32_t mode = -1;       // NSaturationMode; -1 until configured
    bool antialiased = true;
    bool normalize = true;
    float peakLevel = 0.0f;  // the curve's rise above the threshold at full input
    float outputGain = 0.0f; // normalising gain (times outputScale when anti-aliased)
    float clipLevel = 0.0f;  // output magnitude for inputs of magnitude 1 and above
    float inputScale = 0.0f; // K / (1 - threshold)
    float outputScale = 0.0f; // (1 - threshold) * M
    float foldScale = 0.0f;  // min(1 / (1 - threshold), 100000)
};

struct NSaturationBase;
class NSaturation;

using NSaturationSampleFn = float (NSaturationBase::*)(NSaturationState&, float) const;
using NSaturationBlockMemberFn = void (NSaturationBase::*)(NSaturationState&, float const*, float*, int) const;
using NSaturationProcessSamplesFn = void (*)(NSaturation const&, NSaturationState&, float const*, float*, int);

// The curve operations. Any thread on its own state; nothing allocates, locks or fails.
struct NSaturationBase : NSaturationFields
{
    // Curve value C(v) = outputScale * g(inputScale * v) (Soft 4: v / (1 + s^2)), v >= 0.
    float ProcessSoft1(NSaturationState&, float v) const;
    float ProcessSoft2(NSaturationState&, float v) const;
    float ProcessSoft3(NSaturationState&, float v) const;
    float ProcessSoft4(NSaturationState&, float v) const;
    float ProcessClip1(NSaturationState&, float v) const;
    float ProcessClip2(NSaturationState&, float v) const;
    float ProcessClip3(NSaturationState&, float v) const;

    float ProcessSoft1_NoState(float v) const;
    float ProcessSoft2_NoState(float v) const;
    float ProcessSoft3_NoState(float v) const;
    float ProcessSoft4_NoState(float v) const;
    float ProcessClip1_NoState(float v) const;
    float ProcessClip2_NoState(float v) const;
    float ProcessClip3_NoState(float v) const;

    // One anti-aliased step on the signed input x: the divided difference of the antiderivative
    // (rounded to float), updating the state.
    float ProcessSoft1AA(NSaturationState& state, float x) const;
    float ProcessSoft2AA(NSaturationState& state, float x) const;
    float ProcessSoft3AA(NSaturationState& state, float x) const;
    float ProcessSoft4AA(NSaturationState& state, float x) const;
    float ProcessClip1AA(NSaturationState& state, float x) const;
    float ProcessClip2AA(NSaturationState& state, float x) const;
    float ProcessClip3AA(NSaturationState& state, float x) const;

    // The per-sample function: curve, sign, mix and (always) the even term.
    template <bool AntiAliased, bool Threshold, bool Fold, NSaturationSampleFn Curve>
    float ProcessSampleT(NSaturationState& state, float x) const;

    // A plain loop of one per-sample function over a block (in == out allowed).
    template <NSaturationSampleFn Sample>
    void ProcessSamplesDirectT(NSaturationState& state, float const* in, float* out, int n) const
    {
        for (int i = 0; i < n; ++i)
            out[i] = (this->*Sample)(state, in[i]);
    }

    float ProcessSampleDisabled(NSaturationState&, float x) const { return x; }
    // Copies in to out when they differ and n >= 1.
    void ProcessSamplesDisabled(NSaturationState&, float const* in, float* out, int n) const;
};

// The waveshaper with its selected functions. One owner configures and uses it from one thread
// at a time; each channel keeps its own NSaturationState.
class NSaturation : public NSaturationBase
{
public:
    NSaturationSampleFn processSample;
    NSaturationSampleFn curve;
    NSaturationBlockMemberFn processSamplesDirect;
    NSaturationProcessSamplesFn processSamples;

    // Mix 1, threshold 0, even 0, mode -1, anti-aliased and normalised; passes input through
    // until Initialize selects a curve.
    NSaturation();

    // Any thread that owns the object (may run every block): selects the curve and computes its
    // scales. Cheap when nothing changed; never allocates. Touches neither mix, even nor states.
    void Initialize(int mode, double threshold, char normalize, char antiAlias);

    // Audio thread; never allocates. One sample through the selected per-sample function.
    float ProcessSample(NSaturationState& state, float x) const { return (this->*processSample)(state, x); }

    // Audio thread; never allocates. mix (and even) ramp by their steps per sample; a block with
    // no ramp runs the block function, otherwise the per-sample function. in == out allowed.
    void ProcessSamples(NSaturationState& state, float const* in, float* out, int n, double mix, double mixStep);
    void ProcessSamples(NSaturationState& state, float const* in, float* out, int n, double mix, double mixStep,
                        double even, double evenStep);

    // Audio thread; never allocates. One state per channel. perSample: mix, even and the input
    // gain ramp per sample through the per-sample function; otherwise each channel is scaled into
    // out and shaped in place by the block function with the first mix and even.
    void ProcessChannels(NSaturationState* states, float** in, float** out, int n, int channels, char perSample,
                         double mix, double mixStep, double gain, double gainStep, double even, double evenStep);
};

// The block function of a curve family, or null for a mode outside 0..8. With antialiased set
// the curve's anti-aliased loop, otherwise the wrapper with the given Threshold and Fold flags.
NSaturationProcessSamplesFn NGetSaturationProcessSamplesFn(char antialiased, char threshold, char fold, int mode);

// Copies in to out when they differ and n >= 1.
void NSaturationProcessSamplesDisabled(NSaturation const&, NSaturationState&, float const* in, float* out, int n);
