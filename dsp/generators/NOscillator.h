#pragma once

#include <algorithm>
#include <atomic>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/NArrayBase.h"
#include "base/events/NEvent.h"
#include "base/keywords/NKeywordResolver.h"
#include "base/keywords/NModuleKeywords.h"
#include "base/locks/NLock.h"
#include "base/locks/NRWLock.h"
#include "base/strings/NString.h"
#include "dsp/generators/NEnvelope.h"
#include "dsp/generators/NOscillatorReadout.h"
#include "dsp/spectral/NFFT.h"
#include "dsp/spectral/NSmoothingGauss.h"
#include "system/presets/NPresetManager.h"

class NXmlStore;
class NParameterExtOscillator;

// The wave-shape generator: one period of 8192 points rendered from morphable shapes, a step
// sequencer, a drawn shape, a custom sample and shaping stages (normal mode), or from up to 256
// harmonics (harmonics mode). Settings are kept twice: editors and storage change the edited
// sets, InitializeByEdited copies them to the processing sets and Initialize renders.
//
// Threads: construction, edits, rendering and storage run on the main thread (they allocate and
// take the lock). Get and the read-out through `interpolator` run on any thread, allocate nothing
// and take no lock: owners exclude rendering from their processing through `lock`.
class NOscillator : public NPresetBase, public NEventTarget
{
public:
    static constexpr int kPoints = 8192;
    static constexpr int kShapeCount = 16;
    static constexpr int kStepShapeCount = 37;
    static constexpr int kStepShapePoints = 1024;
    static constexpr int kMaxSteps = 32;
    static constexpr int kMaxHarmonics = 256;

    static constexpr int Triangle = 1;
    static constexpr int Sine = 5;
    static constexpr int Default = 5;
    static constexpr int Rectangle = 11;
    static constexpr int Saw = 13;

    using NHarmonicDetectionMode = ::NHarmonicDetectionMode;
    using NotifyEvent = NEvent<NOnNotifyParams, NHandlerNoAdditionals>;
    using ItemEvent = NEvent<NOnItemParams<int>, NHandlerNoAdditionals>;

    // Modulatable normal-mode settings.
    struct ParameterSetNormal
    {
        ParameterSetNormal();
        double Shape = Sine;
        double EnvelopeDepth = 0.0;
        double StepDepth = 0.0;
        double Smoothness = 0.0;
        double CustomSampleDepth = 0.0;
        double Phase = 0.0;
        double Skew = 0.0;
        double FullSkew = 0.0;
        double Halve = 0.0;
        NArray<double, 7, 0> Harmonic;
        NArray<double, 7, 0> HarmonicPhase;
        NArray<double, kMaxSteps, 0> Steps;
        bool PostEnable = false;
        bool PostWrap = false;
        double PostScale = 1.0;
        double PostAdd = 0.0;
    };

    // The custom sample's 8192 points, all zero and without storage until a sample is written:
    // writing through the non-const accessors makes the storage (main thread), reading through
    // the const ones never does.
    class NSamplePoints
    {
    public:
        NSamplePoints() = default;
        NSamplePoints(NSamplePoints const& other) { *this = other; }
        NSamplePoints& operator=(NSamplePoints const& other)
        {
            if (this != &other)
            {
                if (other.points)
                    std::copy(other.points.get(), other.points.get() + kPoints, begin());
                else
                    points.reset();
            }
            return *this;
        }
        float operator[](int i) const noexcept { return points ? points[i] : 0.0f; }
        float& operator[](int i) { return begin()[i]; }
        float const* begin() const noexcept { return points ? points.get() : Zeros(); }
        float const* end() const noexcept { return begin() + kPoints; }
        float* begin()
        {
            if (!points)
                points.reset(new float[kPoints]());
            return points.get();
        }
        float* end() { return begin() + kPoints; }
        // All zero again, the storage released.
        void Release() noexcept { points.reset(); }
        bool HoldsStorage() const noexcept { return points != nullptr; }

    private:
        static float const* Zeros() noexcept;
        std::unique_ptr<float[]> points;
    };

    // Normal-mode settings that are not modulatable.
    struct SettingsNormal
    {
        SettingsNormal();
        void Clear();
        void CreateDefaultCustomShape();
        // Transform emptied with ends (0,0)-(1,1); AmplitudeTransform over -1..1 with (-1,-1)-(1,1).
        void ResetTransforms();

        NEnvelope CustomShape;
        bool CustomSampleLoaded = false;
        NSamplePoints CustomSample;
        int32_t StepItemCount = 8;
        NArray<int32_t, kMaxSteps, 0> StepTypes;
        bool StepBaseLowest = true;
        int32_t StepQuantization = 1;
        double Fundamental = 1.0;
        bool TransformEnable = false;
        bool AmplitudeTransformEnable = false;
        NEnvelope Transform;
        NEnvelope AmplitudeTransform;
    };

    struct PostProcessSettings
    {
        double Sharpen = 0.0;
        double Noise = 0.0;
        double Clean = 0.0;
        double Compress = 0.0;
        double Harmonize = 0.0;
    };

    // 256 harmonic values without storage while they hold their defaults (all zero, or a
    // fundamental of 1 and the rest zero): Write, begin and the non-const index make the storage
    // (main thread), Read and the const index never do. Once made, the storage stays until
    // Release, so what binds a pointer into it keeps it; only harmonics mode makes it.
    class NHarmonicValues
    {
    public:
        using Values = NArray<float, kMaxHarmonics, 0>;
        NHarmonicValues() = default;
        explicit NHarmonicValues(bool fundamental_) noexcept : fundamental(fundamental_) {}
        NHarmonicValues(NHarmonicValues const& other) : fundamental(other.fundamental) { *this = other; }
        NHarmonicValues& operator=(NHarmonicValues const& other)
        {
            if (this != &other)
            {
                fundamental = other.fundamental;
                if (other.values || values)
                    Write() = other.Read();
            }
            return *this;
        }
        NHarmonicValues& operator=(Values const& other)
        {
            Write() = other;
            return *this;
        }
        float operator[](int i) const noexcept { return Read()[i]; }
        float& operator[](int i) { return Write()[i]; }
        float const* begin() const noexcept { return Read().begin(); }
        float const* end() const noexcept { return Read().end(); }
        float* begin() { return Write().begin(); }
        float* end() { return Write().end(); }
        Values const& Read() const noexcept { return values ? *values : Defaults(fundamental); }
        Values& Write()
        {
            if (!values)
                values = std::make_unique<Values>(Defaults(fundamental));
            return *values;
        }
        // The defaults again, the storage released (nothing may be bound into it).
        void Release() noexcept { values.reset(); }
        bool HoldsStorage() const noexcept { return values != nullptr; }

    private:
        static Values const& Defaults(bool fundamental) noexcept;
        std::unique_ptr<Values> values;
        bool fundamental = false;
    };

    // Modulatable harmonics-mode settings: the spectrum and the generator's controls.
    struct ParameterSetHarmonics
    {
        ParameterSetHarmonics();
        NHarmonicValues magnitudes{true};
        NHarmonicValues phases;
        double Harmonicity = 0.5;
        double Slope = -0.5;
        double Fullness = 0.5;
        double FundamentalMinimum = 0.75;
        double SampleRatio = 1.0;
        PostProcessSettings PostProcess;
    };

    // Harmonics-mode settings that are not modulatable.
    struct NSettingsHarmonics
    {
        NSettingsHarmonics();
        void SetDefault();
        int32_t Count = 32;
        uint64_t Seed = 0;
        double SamplePosition = 0.2;
        double SampleAveraging = 1.0;
        int32_t DetectionMode = NHarmonicDetectionMode::kAccurateByPitch;
        NStringT<60> SampleFilePath;
        bool SampleAvailable = false;
        // The sample to analyse (channel 0) and the averaged period of the last analysis.
        std::vector<float> Sample;
        double SampleRate = 0.0;
        std::vector<float> SamplePeriod;
        NHarmonicValues SampleMagnitudes;
        NHarmonicValues SamplePhases;
        NStringT<60> AnalysisMessage;
    };

    // A derived table kept by owners that need one; the oscillator only invalidates them.
    struct NBandLimited
    {
        bool valid = false;
        std::vector<float> buffer;
        NLock lock;
    };

    NOscillator();
    ~NOscillator() override;
    NOscillator(NOscillator const&) = delete;
    NOscillator& operator=(NOscillator const&) = delete;

    // Main thread. Resets every setting (a new generator seed); with re-initialise set it also
    // copies the edited sets and renders.
    void SetDefault(char reinitialize);
    // Main thread, no lock, no render: the edited sets become the processing sets.
    void InitializeByEdited();
    // Main thread: renders the processing settings into the table under the lock (exclusive).
    void Initialize();
    // Main thread, no lock: renders the edited settings into a caller's 8192 points.
    void RenderEdited(float* out);
    void RenderNormal(float* out, ParameterSetNormal& set, char final);
    void RenderStepSequencer(ParameterSetNormal const& set, float* out, double depth);
    void RenderHarmonics(float* out, ParameterSetHarmonics& set, char final);

    // Any thread, no allocation, no lock: the table's value at a phase (periods; wraps).
    float Get(double phase) const noexcept
    {
        double y = phase * readoutMultiplier;
        if (!(y > -1.0e15 && y < 1.0e15))
            y = 0.0;
        const double whole = __builtin_floor(y);
        const float r = static_cast<float>(y - whole);
        const int i = static_cast<int>(static_cast<int64_t>(whole) & (kPoints - 1));
        return __builtin_fmaf(table[i + 1] - table[i], r, table[i]);
    }
    // Any thread: the text of a shape value 0..15 ("70% Sine power 8, 30% Sine power 4").
    static NStringT<60> GetText(double shape);

    // Harmonics (main thread; take the lock exclusively where they change shared state).
    void HarmonicGenerator(ParameterSetHarmonics& set);
    void RandomizeHarmonicGenerator(double amount);
    void ConvertBufferToHarmonics(float const* buffer, NArray<float, kMaxHarmonics, 0>& magnitudes,
                                  NArray<float, kMaxHarmonics, 0>& phases);
    void ConvertShapeToHarmonics();
    // Main thread, under the lock: detects the pitch of SettingsHarmonics.Sample, averages
    // periods into SamplePeriod and analyses it into the sample spectrum; the outcome is told
    // by AnalysisMessage and SampleAvailable.
    void HarmonicGeneratorAnalyzeSample();
    // Custom sample (main thread). Raises "The specified sample is empty." for length < 1;
    // a length other than 8192 is resampled linearly (owners holding an audio buffer resample it
    // with the buffer's own resampler first).
    void LoadCustomSample(float const* frames, int length);
    void ClearCustomSample();

    // Storage (main thread). Loading is all or nothing: on any error every setting is put back
    // as it was, the table is not touched and the error propagates.
    void Store(NXmlStore& store);
    void StoreAdvancedSettings(NXmlStore& store);
    void StoreHarmonics(NXmlStore& store);
    void StoreHarmonicGenerator(NXmlStore& store);

    // Presets (main thread). SavePreset lets the preset base name the item (false when it
    // refuses) and stores into it; LoadPreset loads all or nothing and lets a failure
    // propagate to the caller.
    bool SavePreset(NXmlItem& preset, int mode, NControl& control, char ask, NStringT<60> const& name) override;
    bool LoadPreset(NXmlItem& preset, NControl* control) override;
    // Preset randomisation hook: in harmonics mode, randomises and regenerates the edited set.
    void RandomizeUsingPresets() override;
    void OnRandomizeHandler(NOnNotifyParams& params);

    // ---- static data, built once per process on first construction (thread-safe) ----
    static void InitializeEssentialShapes();
    static float Essentials[kShapeCount][kPoints];
    static float EssentialsRectangleHFO[kPoints];
    static float StepSequencerShapes[kStepShapeCount][kStepShapePoints];
    static char const* const TypeNames[kShapeCount];
    static char const* const StepSequencerTypeNames[kStepShapeCount];
    static NKeywordResolver<kShapeCount, 2, int> KeywordResolver;
    static NFFT<float> FFT;
    static bool PrecomputationDone;
    static bool ShowHighlightPosition;

    // One rendered period: a guard point, the 8192 points and two guard points.
    struct NTable
    {
        float points[1 + kPoints + 2];
    };
    // Renders of a fresh oscillator's settings made in this process (they are alike for every
    // instance, so the oscillators share one while any lives); for tests.
    static size_t SharedTableBuilds();
    // Main thread: point 0 of the fresh settings' render, held while the pointer lives (a
    // fresh oscillator is made to find or build it).
    static std::shared_ptr<float const> FreshTable();

    // ---- object data ----
    NOscillatorInterpolator interpolator; // its table pointer is `table`
    // Point 0 of the table read out: the shared render of the fresh settings until a render
    // differs from it, then the oscillator's own. Changes only under the exclusive lock.
    float const* table;
    double readoutRatio = 1.0;
    double readoutMultiplier = kPoints;
    double morphFraction = 0.0;
    std::shared_ptr<NTable const> sharedTable;
    std::unique_ptr<NTable> ownTable;
    double rangeValues[2] = {1.0, 1.0};
    bool Normalize = true;
    bool Invert = false;
    NSynchronizer* lock;
    NRWLock ownLock;
    NSmoothingGauss<float> smoother{1};
    NLock smootherLock;
    SettingsNormal settings;
    ParameterSetNormal processing, edited;
    NSettingsHarmonics SettingsHarmonics;
    ParameterSetHarmonics processingHarmonics, editedHarmonics;

    // Main thread: the preset manager, made and bound on first use.
    NPresetManager& GetPresetManager();
    bool HoldsPresetManager() const noexcept { return presets != nullptr; }
    // The current-preset record stored with the settings: the manager's once it is made.
    NPresetManagerState& PresetState() noexcept { return presets ? presets->State : heldPresetState; }
    NPresetManagerState const& PresetState() const noexcept { return presets ? presets->State : heldPresetState; }

    // Settings with a change event of their own, through which a bound
    // parameter refreshes itself from the oscillator.
    enum SettingEvent : int
    {
        kShapeSetting, kCustomMorphSetting, kStepSequencerSetting, kSmoothnessSetting, kCustomSampleSetting,
        kPhaseSetting, kSkewSetting, kFullSkewSetting, kHalveSetting, kInvertSetting, kScaleSetting,
        kOffsetSetting, kHarmonicitySetting, kSlopeSetting, kFullnessSetting, kFundamentalMinimumSetting,
        kSampleRatioSetting, kSharpenSetting, kNoiseSetting, kCleanSetting, kCompressSetting, kHarmonizeSetting,
        kSettingEventCount
    };
    // The groups whose change event a bound parameter raises after a change.
    enum GroupEvent : int
    {
        kBasicGroup, kShapeGroup, kStepGroup, kGeneratorGroup, kHarmonicsGroup, kGroupEventCount
    };

    // Any thread, the audio thread included: no lock, no allocation. Asks for
    // a render (and, with harmonics, a run of the harmonic generator first);
    // the owner raises the change event from the main thread through
    // RaisePendingChange, so nothing renders inside a processing call.
    void MarkForRender(bool harmonics) noexcept
    {
        if (harmonics)
            HarmonicsNeeded.store(true, std::memory_order_relaxed);
        RenderNeeded.store(true, std::memory_order_release);
    }
    // Main thread (owner's update timer); may allocate. Raises the change
    // event through the global event processor once for every burst of
    // marks, when it has handlers. True when a mark was taken.
    bool RaisePendingChange();

    NotifyEvent OnChange;
    NotifyEvent OnTableChange;
    // The highlight position moved (an owner's heartbeat raises it).
    NotifyEvent OnPositionChange;
    NotifyEvent OnSettingChange[kSettingEventCount];
    NotifyEvent OnGroupChange[kGroupEventCount];
    // The parameter set exposes its advanced part (true after construction);
    // the variant switch lowers the version of the harmonics parameters.
    bool AdvancedParameters = true;
    bool Variant = false;
    std::atomic<bool> RenderNeeded{false};
    std::atomic<bool> HarmonicsNeeded{false};
    ItemEvent OnStepValueChange, OnStepTypeChange, OnHarmonicAmountChange, OnHarmonicPhaseChange,
        OnHarmonicsMagnitudeChange, OnHarmonicsPhaseChange;

    int32_t mode = NOscillatorMode::kNormal;
    bool HighFrequency = false;
    bool InterpolateShapeChanges = true;
    NParameterExtOscillator* BoundParameters = nullptr; // not owned; set by the bound set
    double PlayPosition = -1.0;
    bool Interpolate10 = true;
    bool Assignable = true;
    bool GeneratorPending = false;
    std::vector<std::unique_ptr<NBandLimited>> bandLimited;
    // 8192 points once a render with BandLimitedAnalysis on needs them; empty before.
    std::vector<float> BandLimitedSpectrum;
    bool BandLimitedAnalysis = false;

private:
    // An oscillator whose presets nobody opens holds only the record it stores.
    std::unique_ptr<NPresetManager> presets;
    NPresetManagerState heldPresetState;
    // Renders the processing settings of the mode into the points of a table and its guards.
    void RenderTable(float* points);
    void WriteGuardPoints(float* points);
    void StoreOwnItem(NXmlStore& store);
    void StoreNormal(NXmlStore& store);
    void StoreSteps(NXmlStore& store, bool stepPreset);
    void StoreCustomSample(NXmlStore& store);
    // Envelope read-outs of the normal stages.
    static void EvaluateIncreasing(NEnvelope& envelope, float* out, double x0, double dx, int n);
    static void EvaluateAt(NEnvelope& envelope, float* values, int n);
    static bool IsDefaultCustomShape(NEnvelope const& envelope);
    // Every setting that loading changes, kept to put back when a load fails.
    struct SavedSettings;
};

// Borrows an FFT work area of the oscillators' pool: an 8192-point transform of its own and
// 8192 floats of scratch, so concurrent renders never share scratch. Main thread or any thread
// that renders; the pool lock is held only to take and return an area.
class NOscillatorFFTTemp
{
public:
    struct Area
    {
        NFFT<float> fft;
        std::vector<float> data;
    };
    NOscillatorFFTTemp();
    ~NOscillatorFFTTemp();
    NOscillatorFFTTemp(NOscillatorFFTTemp const&) = delete;
    NOscillatorFFTTemp& operator=(NOscillatorFFTTemp const&) = delete;
    // The area's transform (set up on first use; allocates then) and scratch.
    NFFT<float>& Transform();
    float* Data();

private:
    Area* area;
};
