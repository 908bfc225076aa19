#pragma once

// The spectrum analyser a multiband module, the wobbler and the editor's "analyzer" controls
// feed: the engine with its stored settings, the routing of input, output and side-chain into
// its two states, the prefilter and the smoother. Its graphs live in the user interface: the
// display side registers a factory at the library's start and the analyser owns what it makes,
// so a host's saved state never depends on whether an editor layer started.

#include <atomic>
#include <cstdint>
#include <memory>

#include "base/core/NColor.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/locks/NLock.h"
#include "dsp/generators/NEnvelope.h"
#include "dsp/spectral/NSmoothingGauss.h"
#include "dsp/spectral/analyzer/NSpectralAnalyzerT.h"
#include "plugin/core/NZoomState.h"

class NGraphEditor;
class NXmlStore;

template <typename T, int N>
class NSpectralAnalyzerAdvancedT;

template <>
class NSpectralAnalyzerAdvancedT<float, 1024> : public NSpectralAnalyzerT<float, 1024>
{
public:
    // Feature byte.
    static constexpr uint8_t kFeatureSideChain = 0x02;
    static constexpr uint8_t kFeatureInput = 0x04;
    static constexpr uint8_t kFeatureFrequencyUnit = 0x08;
    static constexpr uint8_t kFeatureGainUnit = 0x10;
    static constexpr uint8_t kFeatureSecondGainUnit = 0x20;
    static constexpr uint8_t kFeatureNoteNames = 0x40;

    // How one row of graphs (or the comparison curve) looks. Stored inside its "AP" item.
    struct NAppearance
    {
        void Store(NXmlStore& store);
        float Fill = 1.0f;
        float Line = 1.0f;
        int32_t LineWidth = 1;
        bool Peaks = false;
        bool ShowColorValues = false;
        bool ShowColorValuesFill = false;
        NColor Color0;
        NColor Color1;
        NColor defaultColor0;
        NColor defaultColor1;
    };

    // What the display side implements: the graphs, the sonogram and the attached editors.
    // Main thread, except where said.
    class Display
    {
    public:
        virtual ~Display() = default;
        // Paint hook, graphs, unit call-backs, zoom; then the analyser's settings pushed.
        virtual void ConfigureGraphEditor(NGraphEditor& editor) = 0;
        // An editor that goes away before the analyser.
        virtual void DetachGraphEditor(NGraphEditor& editor) = 0;
        // After the settings reached the states: graph visibility, the sonogram on or off.
        virtual void UpdateGraphs() = 0;
        // The display part of UpdateGraphEditorSettings: graphs' looks, axes, colours.
        virtual void UpdateGraphEditorSettings() = 0;
    };
    // Set once by the display side at the library's start.
    static inline Display* (*CreateDisplay)(NSpectralAnalyzerAdvancedT& analyzer) = nullptr;

    NSpectralAnalyzerAdvancedT();
    ~NSpectralAnalyzerAdvancedT() override;

    // ---- main thread ----
    // Takes the owner lock (waiting). A rate below 1 does nothing.
    void Initialize(double rate, char reinitialize);
    void InitializeSubSystems(char reinitialize);
    void UpdateSmoothness();
    void UpdateGraphEditorSettings();
    // The prefilter's gain curve from its envelope and "Depth"; unused for a flat envelope at
    // 0 dB or no depth.
    void ComputePrefilterCurve();
    // The display side's: made on first use; null when no display side registered.
    Display* GetDisplay();
    // Main thread: builds the states a set-up left for the first editor (attaching one does).
    void PrepareStates();
    // Attaches an editor through the display side; nothing without one.
    void ConfigureGraphEditor(NGraphEditor* editor);
    // The settings in the store's item, symmetric. Changes fields only (and the smoother).
    void Store(NXmlStore& store);
    int GetRealSource() const noexcept;

    // ---- audio thread: no allocation, no waiting ----
    void Process(float** in, float** sideChain, float** out, int n, int channels);
    void ProcessInput(float** in, float** sideChain, int n, int channels);
    void ProcessOutput(float** out, int n, int channels);
    // stateIndex -1: the only source (the first state, both for "Left and right").
    void ProcessChannels(float** channels, int n, int channelCount, int stateIndex);

    // ---- results ----
    void PostProcessResults(Spectrum& out) override;

    // ---- settings (stored) ----
    bool enabled = true;
    int32_t source = 1;
    double slope = 3.0;
    double gain = 0.0;
    double deharmonize = 0.0;
    double decay = 0.0;
    NSpectralAnalyzerChannelMode::Enum channelMode = NSpectralAnalyzerChannelMode::kMix;
    bool normalize = true;
    bool normalizeAbove0 = true;
    bool freeze = false;
    bool superResolution = false;
    int32_t viewType = 0;
    float alpha = 0.75f;
    float alphaDefault = 0.75f;
    double averageLength = 0.3;
    double smoothness = 0.05;
    double minSmoothness = 1.0;
    double timeResolution = 0.0;
    bool maximizedSmoothing = false;
    bool logAveraging = true;
    // "EnableWhenHidden": analyse with no editor attached or while frozen.
    bool alwaysRun = false;
    bool usePeakMax = true;
    bool rainbowEnabled = true;
    float rainbowAlpha = 0.6f;
    int32_t resolutiondB = -60;
    int32_t fftSizePow = 12;
    int32_t overlapPow = 2;
    NSignalWindowType::Enum windowType = NSignalWindowType::kHann;
    NColor axisColor;
    NColor gridColor;
    bool comparisonEnable = false;
    bool sonogramEnabled = false;
    float sonogramAlpha = 1.0f;
    NAppearance appearances[5];
    bool appearanceEnabled[4] = {true, false, false, false};
    NZoomState zoom;
    Spectrum comparison;
    NEnvelope prefilter;
    double prefilterDepth = 1.0;
    // The smoother; its width profile is stored as "SmoothnessEnv".
    NSmoothingGaussVariable<float> smoother;
    // The feature byte.
    uint8_t options = 0;
    // Not stored here: whether the owner's editor shows the analyser's panel folded away.
    bool collapsedPanel = true;

    // ---- derived at initialisation ----
    bool active = false;
    bool sonogramActive = false;
    NSpectralAnalyzerChannelMode::Enum effectiveChannelMode = NSpectralAnalyzerChannelMode::kMix;
    bool appearanceEnabledCopy[4] = {false, false, false, false};
    bool prefilterInUse = false;
    float prefilterGain[kPoints] = {};
    State first;
    State second;
    // Read by the audio thread's gate; the display side counts its editors here.
    std::atomic<int32_t> editorCount{0};
    NLock processingLock;
    // Blocks the feed dropped because the processing lock was busy (audio thread writes).
    std::atomic<int64_t> skippedBlocks{0};
    // Main thread: after the settings reached the graphs; the item event carries the number of
    // attached editors whenever it changes.
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnDisplayChange;
    NEvent<NOnItemParams<int>, NHandlerNoAdditionals> OnEditorCountChange;

private:
    bool IsFeedOpen(bool output) const noexcept;
    void FeedChannel(State& state, float const* x, int n);
    void FeedMix(State& state, float* const* channels, int n, int channelCount);
    void StoreSettings(NXmlStore& store);

    std::unique_ptr<Display> display;
    // The states a set-up would have built while no editor could read them and no feed could
    // fill them; the first editor's attach builds them with these settings. The feed stays
    // closed while they wait.
    StateSettings pendingSettings;
    std::atomic<bool> statesPending{false};
};
