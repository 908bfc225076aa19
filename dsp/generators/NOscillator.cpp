/*
 * Renders the oscillator's settings into one period of samples and publishes it as the table that
 * readers interpolate. Edits take effect in order: InitializeByEdited copies the edited sets to
 * the processing sets, then Initialize renders those under the lock and raises OnTableChange once
 * the lock is released. RenderNormal does the main work as a fixed chain of stages, each working
 * on the result of the one before. Instances hold a common default table until a render of their
 * own differs from it.
 */
#include "dsp/generators/NOscillator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/core/NRandT.h"
#include "base/core/NSharedTableCacheT.h"
#include "base/events/NEventProcessor.h"
#include "dsp/spectral/NTemp.h"

namespace
{
// Indices wrap with & (N - 1), which needs a power of two. RenderNormal also has 8191, 4094, 4095
// and 4096 written out, so they must follow any change of the size.
constexpr int N = NOscillator::kPoints;

// Holds a synchroniser for a scope.
class ScopedEnter
{
public:
    // Enter and Exit must get the same mode, so it is kept; the destructor leaves the synchroniser
    // on an early return or an exception too.
    ScopedEnter(NSynchronizer& s, int mode) : sync(s), entryMode(mode) { sync.Enter(true, mode, false); }
    ~ScopedEnter() { sync.Exit(entryMode); }
    ScopedEnter(ScopedEnter const&) = delete;
    ScopedEnter& operator=(ScopedEnter const&) = delete;

private:
    NSynchronizer& sync;
    int entryMode;
};

// Amounts below this count as off, so the source is not rendered; from 0.99999 up, Full treats a
// source as replacing what lies under it.
bool Active(double amount) { return amount >= 0.00001; }
bool Full(double amount) { return amount >= 0.99999; }

void Blend(float* a, float const* b, double w)
{
    const float keep = static_cast<float>(1.0 - w), take = static_cast<float>(w);
    for (int i = 0; i < N; ++i)
        a[i] = a[i] * keep + b[i] * take;
}

// Linear read of a table at a position 0..8191 (clamped), the point after 8191 being point 0.
float ReadWrapped(float const* b, double y)
{
    // Written as a negated test so that NaN also becomes 0; converting NaN to int would be
    // undefined.
    if (!(y > 0.0))
        y = 0.0;
    if (y > N - 1)
        y = N - 1;
    const int k = static_cast<int>(y);
    const float f = static_cast<float>(y - k);
    // At y = 2.25 this is b[2] plus a quarter of the step to b[3].
    return b[k] + (b[(k + 1) & (N - 1)] - b[k]) * f;
}

double Limit(double v, double lo, double hi)
{
    // The negated comparison sends NaN to lo as well.
    if (!(v >= lo))
        return lo;
    return v > hi ? hi : v;
}

NSharedTableCacheT<int, NOscillator::NTable>& FreshTables()
{
    // Built on first use, which C++ makes thread-safe, and common to all instances in the process.
    static NSharedTableCacheT<int, NOscillator::NTable> cache;
    return cache;
}
} // namespace

NOscillator::ParameterSetNormal::ParameterSetNormal()
{
    for (int i = 0; i < 7; ++i)
        Harmonic[i] = HarmonicPhase[i] = 0.0;
    for (int i = 0; i < kMaxSteps; ++i)
        Steps[i] = (i & 1) ? -1.0 : 1.0;
}

float const* NOscillator::NSamplePoints::Zeros() noexcept
{
    static float const zeros[kPoints] = {};
    return zeros;
}

NOscillator::SettingsNormal::SettingsNormal() { Clear(); }

void NOscillator::SettingsNormal::Clear()
{
    CreateDefaultCustomShape();
    // With this flag false RenderNormal forces the sample's depth to 0, so the released buffer is
    // not blended in.
    CustomSampleLoaded = false;
    CustomSample.Release();
    StepItemCount = 8;
    std::fill(StepTypes.begin(), StepTypes.end(), 0);
    StepBaseLowest = true;
    StepQuantization = 1;
    Fundamental = 1.0;
    TransformEnable = false;
    AmplitudeTransformEnable = false;
    ResetTransforms();
}

NOscillator::ParameterSetHarmonics::ParameterSetHarmonics() = default;

NOscillator::NSettingsHarmonics::NSettingsHarmonics() = default;

NOscillator::NHarmonicValues::Values const& NOscillator::NHarmonicValues::Defaults(bool fundamental) noexcept
{
    static Values const zeros{};
    static Values const first = [] {
        Values v{};
        v[0] = 1.0f;
        return v;
    }();
    return fundamental ? first : zeros;
}

void NOscillator::NSettingsHarmonics::SetDefault()
{
    Count = 32;
    uint32_t seed = NRandT<NRandBase, unsigned int>::Global.Get();
    // 0xFFFFFFFF is never stored as a seed; a draw of that value becomes 0.
    Seed = seed == 0xFFFFFFFFu ? 0 : seed;
    SamplePosition = 0.2;
    SampleAveraging = 1.0;
    DetectionMode = NHarmonicDetectionMode::kAccurateByPitch;
    SampleFilePath = NStringT<60>();
    SampleAvailable = false;
    Sample.clear();
    SampleRate = 0.0;
    SamplePeriod.clear();
    SampleMagnitudes.Release();
    SamplePhases.Release();
    AnalysisMessage = NStringT<60>();
}

NOscillator::NOscillator() : table(nullptr), lock(&ownLock)
{
    // The basic shapes must exist first, because SetDefault(1) renders a table from them at once.
    InitializeEssentialShapes();
    SetDefault(1);
}

NPresetManager& NOscillator::GetPresetManager()
{
    // Built on first request. State held until then moves into the manager after its Initialize,
    // and the manager is stored only once it is fully set up.
    if (!presets)
    {
        auto made = std::make_unique<NPresetManager>();
        made->Initialize(*this, NStringT<60>("NSignalGenerator"), nullptr, NStringT<60>());
        made->OnRandomized.Add(this, &NOscillator::OnRandomizeHandler);
        made->State = heldPresetState;
        heldPresetState = NPresetManagerState();
        presets = std::move(made);
    }
    return *presets;
}

NOscillator::~NOscillator() = default;

bool NOscillator::RaisePendingChange()
{
    // The exchange consumes the request, so one request gives one notification. Its acquire order
    // makes writes published with the flag visible, which lets the next flag be read relaxed.
    if (!RenderNeeded.exchange(false, std::memory_order_acquire))
        return false;
    if (HarmonicsNeeded.exchange(false, std::memory_order_relaxed))
        GeneratorPending = true;
    if (OnChange.GetHandlerCount() > 0)
        OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
    return true;
}

void NOscillator::SetDefault(char reinitialize)
{
    mode = NOscillatorMode::kNormal;
    settings.Clear();
    edited = ParameterSetNormal();
    processing = ParameterSetNormal();
    editedHarmonics = ParameterSetHarmonics();
    processingHarmonics = ParameterSetHarmonics();
    SettingsHarmonics.SetDefault();
    // With 0 the settings are reset but the old table stays in use until Initialize is called.
    if (reinitialize)
    {
        InitializeByEdited();
        Initialize();
    }
}

void NOscillator::InitializeByEdited()
{
    processing = edited;
    processingHarmonics = editedHarmonics;
}

void NOscillator::Initialize()
{
    {
        // The inner scope ends before OnTableChange is raised, so handlers do not run inside this
        // guard.
        ScopedEnter guard(*lock, 1);
        // An own table is rendered in place, so its address stays the same for readers. The + 1
        // leaves room for the guard point at index -1.
        if (ownTable)
            RenderTable(ownTable->points + 1);
        else if (!sharedTable)
        {
            // The first render, from the constructor: the fresh settings, alike in every
            // instance, so the render of the first one serves them all.
            sharedTable = FreshTables().Get(0, [this] {
                auto made = std::make_unique<NTable>();
                std::fill(std::begin(made->points), std::end(made->points), 0.0f);
                RenderTable(made->points + 1);
                return made;
            });
            table = sharedTable->points + 1;
        }
        else
        {
            // Still the shared render: render a copy, and keep it only when it differs. The
            // shared render stays held, so a pointer a reader took before stays valid.
            NTemp scratch(static_cast<int>(sizeof(NTable)));
            float* const copy = scratch.Get<float>();
            std::memcpy(copy, sharedTable->points, sizeof(NTable));
            RenderTable(copy + 1);
            // Compares bytes, guard points included, so a table with -0 where the shared one has 0
            // counts as different.
            if (std::memcmp(copy, sharedTable->points, sizeof(NTable)) != 0)
            {
                // From now on Initialize takes the first branch and renders straight into this
                // table.
                ownTable = std::make_unique<NTable>();
                std::memcpy(ownTable->points, copy, sizeof(NTable));
                table = ownTable->points + 1;
            }
        }
        interpolator.table = table;
        // The two factors are built from inverse ratios and multiply to N; equal range values give
        // N and 1. Both range values must be non-zero.
        readoutMultiplier = N * rangeValues[0] / rangeValues[1];
        readoutRatio = rangeValues[1] / rangeValues[0];
        if (BandLimitedAnalysis)
        {
            // Makes the array large enough when the render did not fill it, as in harmonics mode;
            // the cached tables below belong to the previous render and are marked invalid.
            if (BandLimitedSpectrum.size() < size_t(N))
                BandLimitedSpectrum.assign(size_t(N), 0.0f);
            BandLimitedSpectrum[1] = 0.0f;
            for (auto& b : bandLimited)
                b->valid = false;
        }
    }
    OnTableChange.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
}

size_t NOscillator::SharedTableBuilds() { return FreshTables().Builds(); }

std::shared_ptr<float const> NOscillator::FreshTable()
{
    auto probe = std::make_unique<NOscillator>();
    std::shared_ptr<NTable const> const shared = probe->sharedTable;
    // The aliasing constructor returns a pointer to point 0 that shares ownership of the whole
    // table, so the table outlives the temporary oscillator.
    return std::shared_ptr<float const>(shared, shared->points + 1);
}

// points needs one writable float before it and two after its N points, for the guards. In normal
// mode a pending generator run is dropped, not carried out.
void NOscillator::RenderTable(float* points)
{
    if (mode == NOscillatorMode::kHarmonics)
    {
        if (GeneratorPending)
        {
            GeneratorPending = false;
            HarmonicGenerator(processingHarmonics);
        }
        RenderHarmonics(points, processingHarmonics, 1);
    }
    else if (mode == NOscillatorMode::kNormal)
    {
        GeneratorPending = false;
        RenderNormal(points, processing, 1);
    }
    WriteGuardPoints(points);
}

void NOscillator::WriteGuardPoints(float* points)
{
    // A non-finite point would reach every reader; such settings render silence there.
    for (int i = 0; i < N; ++i)
        if (!std::isfinite(points[i]))
            points[i] = 0.0f;
    // The guards let a four-point read at either end find its neighbours without wrapping the
    // index. Here they continue the period, so the read after the last point heads for point 0;
    // otherwise the edge values repeat and the ends are not joined.
    if (Interpolate10)
    {
        points[-1] = points[N - 1];
        points[N] = points[0];
        points[N + 1] = points[1];
    }
    else
    {
        points[-1] = points[0];
        points[N] = points[N - 1];
        points[N + 1] = points[N - 1];
    }
}

// Draws the edited set, not the one in use, and passes final = 0, so the stored spectrum is
// untouched. No guard points are written; N floats are enough for out.
void NOscillator::RenderEdited(float* out)
{
    if (mode == NOscillatorMode::kHarmonics)
    {
        if (GeneratorPending)
        {
            GeneratorPending = false;
            HarmonicGenerator(editedHarmonics);
        }
        RenderHarmonics(out, editedHarmonics, 0);
    }
    else
        RenderNormal(out, edited, 0);
}

void NOscillator::RenderStepSequencer(ParameterSetNormal const& set, float* out, double depth)
{
    int n = settings.StepItemCount;
    // out is left as it is; RenderNormal has zeroed it beforehand.
    if (n < 1)
        return;
    n = std::min(n, kMaxSteps);
    int begin = 0;
    for (int s = 0; s < n; ++s)
    {
        // Ends are computed from the start of the table, so rounding does not add up and the last
        // step ends at N. Three steps end at 2730, 5461 and 8192.
        const int end = static_cast<int>((static_cast<int64_t>(s) + 1) * N / n);
        const int length = end - begin;
        const double v = set.Steps[s] * depth;
        const int type = std::clamp<int>(settings.StepTypes[s], 0, kStepShapeCount - 1);
        float* dst = out + begin;
        if (type == 0)
            std::fill(dst, dst + length, static_cast<float>(v));
        else
        {
            float const* shape = StepSequencerShapes[type];
            for (int j = 0; j < length; ++j)
            {
                const double sv = shape[static_cast<int64_t>(j) * kStepShapePoints / length];
                // Either the shape rises from -1 to the step's level, or it scales the level from
                // 0. For v = 0.5 and a shape value of 0.5 that gives -0.25 or 0.25.
                dst[j] = static_cast<float>(settings.StepBaseLowest ? (v + 1.0) * sv - 1.0 : v * sv);
            }
        }
        begin = end;
    }
}

void NOscillator::RenderNormal(float* out, ParameterSetNormal& set, char final)
{
    // A holds the current result. Stages that read at other positions first copy A to B, because
    // they overwrite A while reading; C takes steps and the time envelope.
    NTemp temp(3 * N * static_cast<int>(sizeof(float)));
    float* A = temp.Get<float>();
    float* B = A + N;
    float* C = B + N;

    // 1. Shape and morph.
    if (!(set.Shape <= 15.0))
        set.Shape = 15.0;
    if (set.Shape < 0.0)
        set.Shape = 0.0;
    int index = static_cast<int>(set.Shape);
    double fraction = set.Shape - index;
    // Keeps index + 1 at 15 or below: shape 15 is table 14 with the full weight on table 15. Shape
    // 2.25 mixes tables 2 and 3 at 0.75 and 0.25.
    if (index >= 15)
    {
        index = 14;
        fraction = 1.0;
    }
    morphFraction = fraction;
    auto shapeTable = [this](int i) -> float const* {
        return (HighFrequency && i == Rectangle) ? EssentialsRectangleHFO : Essentials[i];
    };
    float const* T0 = shapeTable(index);
    float const* T1 = shapeTable(index + 1);
    auto morph = [&](float* dst) {
        const float a = static_cast<float>(1.0 - fraction), b = static_cast<float>(fraction);
        for (int i = 0; i < N; ++i)
            dst[i] = T0[i] * a + T1[i] * b;
    };

    // 2. Sources.
    if (!settings.CustomSampleLoaded)
        set.CustomSampleDepth = 0.0;
    const double e = set.EnvelopeDepth, s = set.StepDepth, c = set.CustomSampleDepth;
    float const* custom = std::as_const(settings.CustomSample).begin();
    auto envelope = [&](float* dst) { EvaluateIncreasing(settings.CustomShape, dst, 0.0, 1.0 / N, N); };
    auto steps = [&]() {
        std::fill(C, C + N, 0.0f);
        RenderStepSequencer(set, C, s);
    };
    // Later sources cover earlier ones: morph, envelope, steps, then custom sample. These
    // shortcuts skip whatever a full source would hide.
    if (Full(c))
        std::copy(custom, custom + N, A);
    else if (Full(s) && !Active(c))
    {
        steps();
        std::copy(C, C + N, A);
    }
    else if (Full(e) && !Active(c))
    {
        envelope(A);
        if (Active(s))
        {
            steps();
            Blend(A, C, s);
        }
    }
    else if (!Active(e) && !Active(s) && !Active(c))
        morph(A);
    else
    {
        // A full envelope or step source will replace the base, so zeros stand in for the morph.
        if (Full(e) || Full(s))
            std::fill(A, A + N, 0.0f);
        else
            morph(A);
        if (Active(e) && !Full(s))
        {
            envelope(B);
            Blend(A, B, e);
        }
        if (Active(s))
        {
            steps();
            Blend(A, C, s);
        }
        if (Active(c))
            Blend(A, custom, c);
    }

    // 3. Phase rotation.
    if (std::fabs(set.Phase) >= 1e-10)
    {
        // A phase of 0.25 gives k = 2048 and moves old point 0 to index 2048; -0.25 becomes 6144.
        // A k still outside 1..N - 1 leaves the table unrotated.
        long long k = std::llround(set.Phase * N);
        if (k < 0)
            k += N;
        if (k >= 1 && k <= N - 1)
            std::rotate(A, A + (N - k), A + N);
    }

    // 4. Symmetric skew: a cubic through (0,0) and (1,1) with slope 3^Skew at both ends.
    const double skew = Limit(set.Skew, -1.0, 1.0);
    if (std::fabs(skew) >= 1e-10)
    {
        std::copy(A, A + N, B);
        // The constant is log2 of 3, so g is 3^skew. With skew 1, the point at t = 0.25 reads from
        // 0.4375, while the middle stays at 0.5.
        const double g = std::exp2(skew * 1.584962500721156);
        for (int i = 0; i < N; ++i)
        {
            const double t = i / 8191.0;
            const double h = ((2.0 * g - 2.0) * t + (3.0 - 3.0 * g)) * t * t + g * t;
            A[i] = ReadWrapped(B, static_cast<float>(h) * 8191.0);
        }
    }

    // 5. One-sided skew.
    if (std::fabs(set.FullSkew) >= 1e-10)
    {
        std::copy(A, A + N, B);
        // The exponent grows tenfold per unit. With p = 2, t = 0.5 reads from 0.25 for a positive
        // skew and from 0.75 for a negative one.
        const double p = std::pow(10.0, std::fabs(set.FullSkew));
        for (int i = 0; i < N; ++i)
        {
            const double t = i / 8191.0;
            const double y = set.FullSkew > 0.0 ? std::pow(t, p) * 8191.0 : 8191.0 - std::pow(1.0 - t, p) * 8191.0;
            A[i] = ReadWrapped(B, y);
        }
    }

    // 6. Halve: the middle of the period moves by h points.
    const double halve = Limit(set.Halve, -1.0, 1.0);
    if (std::fabs(halve) >= 1e-10)
    {
        // The limit of 4094 leaves each half at least two points. With halve = 0.5, h is 2047: the
        // first half fills 0..6142 and the second starts at 6143.
        const int h = static_cast<int>(halve * 4094.0);
        if (h != 0)
        {
            std::copy(A, A + N, B);
            auto lerp = [](float const* b, double x) {
                // No bounds check is needed: the loops keep x below 4095, so k + 1 stays inside
                // its own half and the halves do not mix.
                const int k = static_cast<int>(x);
                return b[k] + (b[k + 1] - b[k]) * static_cast<float>(x - k);
            };
            A[0] = B[0];
            for (int j = 1; j <= h + 4094; ++j)
                A[j] = lerp(B, j * 4095.0 / (h + 4095));
            A[h + 4095] = B[4095];
            A[h + 4096] = B[4096];
            for (int j = 1; j <= 4094 - h; ++j)
                A[h + 4096 + j] = lerp(B + 4096, j * 4095.0 / (4095 - h));
            A[N - 1] = B[N - 1];
        }
    }

    // 7. Added harmonics 2..8.
    bool anyHarmonic = false;
    for (int m = 0; m < 7; ++m)
        anyHarmonic |= std::fabs(set.Harmonic[m]) >= 1e-10;
    if (anyHarmonic)
    {
        // Every harmonic reads this copy, so added harmonics do not build on each other and the
        // Fundamental gain does not affect them.
        std::copy(A, A + N, B);
        if (std::fabs(settings.Fundamental - 1.0) >= 1e-10)
            for (int i = 0; i < N; ++i)
                A[i] = static_cast<float>(A[i] * settings.Fundamental);
        for (int m = 2; m <= 8; ++m)
        {
            const double a = set.Harmonic[m - 2];
            if (!(std::fabs(a) >= 1e-10))
                continue;
            const double p = std::fmod(set.HarmonicPhase[m - 2], 1.0);
            if (!(std::fabs(p) >= 1e-10))
            {
                // Harmonic m steps through the period m times as fast: for m = 2, i = 5000 reads
                // 10000 & 8191 = 1808. With no phase offset the positions are whole, so no
                // interpolation is needed.
                for (int i = 0; i < N; ++i)
                    A[i] = static_cast<float>(A[i] + a * B[(static_cast<int64_t>(i) * m) & (N - 1)]);
            }
            else
            {
                for (int i = 0; i < N; ++i)
                {
                    double x = p * N + static_cast<double>(i) * m;
                    // Brings x into one period, negative phases included; the min below covers a
                    // result that rounds up to N.
                    x -= std::floor(x / N) * N;
                    const int k = std::min(static_cast<int>(x), N - 1);
                    const float f = static_cast<float>(x - k);
                    A[i] = static_cast<float>(A[i] + a * (B[k] + (B[(k + 1) & (N - 1)] - B[k]) * f));
                }
            }
        }
    }

    // 8. Time remapping by the transform envelope.
    if (settings.TransformEnable)
    {
        std::copy(A, A + N, B);
        EvaluateIncreasing(settings.Transform, C, 0.0, 1.0 / 8191.0, N);
        for (int i = 0; i < N; ++i)
        {
            const double x = Limit(C[i], 0.0, 1.0) * N;
            // An envelope value of 1 gives N, which the mask turns into point 0, the start of the
            // next period.
            const int q = static_cast<int>(x) & (N - 1);
            const float f = static_cast<float>(x - std::trunc(x));
            A[i] = B[q] + (B[(q + 1) & (N - 1)] - B[q]) * f;
        }
    }

    // 9. Smoothing over the period.
    if (set.Smoothness - 1e-10 > 0.0)
    {
        // The smoother is a member, so setting its length and running it must happen under one
        // hold of the lock.
        ScopedEnter guard(smootherLock, 1);
        smoother.Initialize(Limit(set.Smoothness * 256.0, 1.0, 256.0), 0.0);
        smoother.ProcessWrapped(A, A, N, 1);
    }

    // 10. Normalisation; the divisor is at least 0.1.
    if (Normalize)
    {
        // The floor avoids dividing a silent table by zero and limits the gain to 10: a peak of
        // 0.05 comes out as 0.5, not 1.
        float m = 0.1f;
        for (int i = 0; i < N; ++i)
            m = std::max(m, std::fabs(A[i]));
        // A true division: a rounded reciprocal is one ulp off at many points.
        for (int i = 0; i < N; ++i)
            out[i] = A[i] / m;
    }
    else
        std::copy(A, A + N, out);

    // 11. Transfer curve.
    if (settings.AmplitudeTransformEnable)
        EvaluateAt(settings.AmplitudeTransform, out, N);

    // 12. Post scaling with clipping or folding into -1..1.
    if (set.PostEnable)
    {
        // The offset grows with the scale, so PostAdd = 1 can push the whole scaled range past the
        // limit: at scale 1 the offset is 2 and -1..1 becomes 1..3.
        const double scale = set.PostScale, add = set.PostAdd * (1.0 + set.PostScale);
        for (int i = 0; i < N; ++i)
        {
            double x = out[i] * scale + add;
            if (set.PostWrap)
                x -= 2.0 * std::nearbyint(x * 0.5);
            else
                x = Limit(x, -1.0, 1.0);
            out[i] = static_cast<float>(x);
        }
    }

    // 13. Spectrum of the final table for band-limited derivatives.
    if (final && BandLimitedAnalysis)
    {
        BandLimitedSpectrum.resize(size_t(N));
        // Taken before the inversion below, so the spectrum keeps the uninverted sign; a copy is
        // transformed because Forward works on the array it is given.
        std::copy(out, out + N, BandLimitedSpectrum.begin());
        NOscillatorFFTTemp fft;
        fft.Transform().Forward(BandLimitedSpectrum.data());
    }

    // 14. Inversion.
    if (Invert)
        for (int i = 0; i < N; ++i)
            out[i] = -out[i];
}

void NOscillator::OnRandomizeHandler(NOnNotifyParams&)
{
    // Set before the event is raised, so a render started by a handler already sees the request.
    GeneratorPending = true;
    OnChange.ExecuteImmediately(NOnNotifyParams(this, 0));
}
