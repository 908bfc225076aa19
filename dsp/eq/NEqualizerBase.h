#pragma once

// The equaliser engine: bands (type, frequency, gain, width, cascade order, harmonics),
// the shared high-pass/low-pass section, gain and frequency mappings, and the band list.
// The static processor (NEqualizerProcessor<0>) and the dynamic processor
// (NDynamicEqProcessor) derive from it. Band parameters live above dsp and reach the engine
// through NEqualizerParameters.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/NColor.h"
#include "base/events/NEvent.h"
#include "base/keywords/NModuleKeywords.h"
#include "base/strings/NString.h"
#include "dsp/eq/NEqualizerDisplays.h"
#include "dsp/eq/NFrequencyAreas.h"
#include "dsp/filters/NFilter.h"
#include "dsp/generators/NEnvelope.h"

class NModule;
class NSynchronizer;
class NXmlStore;
class NEqualizerBase;

// log10(20) and log10(20000): the band frequency range in log10 Hz.
inline constexpr double MINEQFREQUENCYLOG = 1.3010299956639813;
inline constexpr double MAXEQFREQUENCYLOG = 4.301029995663981;
// Normalised width of Q = 1/sqrt(2).
inline constexpr double kEqDefaultWidth = 0.8746168546108438;

// Colour of band i on the band graph; the product sets them at start-up.
extern NColor NEqualizerBandColors[10];

// Names of the static band types: the first ten are offered and stored; 10 and 11 (the two
// all-passes) are both stored as "AllPass".
struct NEqualizerStaticTypes
{
    static constexpr int kOffered = 10;
    static bool HasGain(int type) { return type >= 0 && type <= 3; }
    // Any thread: the static band type of a stored name; "AllPass" gives 10; -1 when none.
    static int ParseString(NStringT<60> const& text);
};

// The filter-bank shape (NFilterBankType) of each dynamic band type (NDynamicEqFilterType).
extern const int NDynamicEqFilterBankTypes[NDynamicEqFilterType::KeywordCount];

// Per-band detector and gain control of the dynamic equaliser.
class NEqualizerBandPointDynamicSettings
{
public:
    NEqualizerBandPointDynamicSettings();
    NEqualizerBandPointDynamicSettings(NEqualizerBandPointDynamicSettings const&) = delete;
    NEqualizerBandPointDynamicSettings& operator=(NEqualizerBandPointDynamicSettings const&) = delete;

    // Main thread: every field to its default, both detector widths to defaultWidth, a 2 × 2
    // link grid of ones and the curve (0, 0)–(1, 1).
    void Clear(double defaultWidth);
    // Main thread; may allocate. Symmetric store in the band's item.
    void Store(NXmlStore& store, double defaultWidth);
    // Main thread; allocates: N × N grid keeping existing cells, new cells 1.
    void ResizeLinkGrid(int n);
    float& Link(int row, int column) { return linkGrid[size_t(row * linkGridSize + column)]; }
    float Link(int row, int column) const { return linkGrid[size_t(row * linkGridSize + column)]; }
    // The stored name of a grid cell: row and column digits up to 10 × 10, a separator beyond
    // so that large grids cannot give two cells one name.
    static NStringT<60> LinkCellName(int row, int column, int size);

    bool Enabled = true;
    void* band = nullptr;
    double Depth = 0.0;
    double Attack = 0.0;
    double Release = 0.0;
    double RMSLength = 0.002;
    double PeakHold = 0.002;
    double Threshold = 0.0;
    double LevelGain = 0.0;
    double LinkChannels = 1.0;
    double DetectorDelay = 0.0;
    double Transient = 0.0;
    std::vector<float> linkGrid;
    int32_t linkGridSize = 2;
    bool LinkGridEnabled = false;
    int32_t Mode = NDynamicBandEqMode::kFilteredCompensated;
    int32_t Shape = NDynamicBandEqShape::kSquared;
    bool InputMeasurement = false;
    bool SideChain = false;
    double HighPass = MINEQFREQUENCYLOG;
    double HighPassQ = kEqDefaultWidth;
    double LowPass = MAXEQFREQUENCYLOG;
    double LowPassQ = kEqDefaultWidth;
    bool BandPassEnabled = false;
    NEnvelope DynamicGainShape;
    bool GainShapeEnabled = false;
    double GainShapeShift = 0.0;
    double GainShapeScale = 1.0;
    bool HarmonicsByFundamental = false;
};

// One band. X is log10 Hz, Y the gain in dB, width the normalised width (Q = 20 - 19.95 w^¼).
class NEqualizerBandPoint
{
public:
    explicit NEqualizerBandPoint(bool dynamic);
    NEqualizerBandPoint(NEqualizerBandPoint const&) = delete;
    NEqualizerBandPoint& operator=(NEqualizerBandPoint const&) = delete;

    // Main thread: width, type, Order, harmonics, L, R, Mute (and the dynamic settings) to
    // their defaults; X, Y and Enabled stay; the snapshot follows.
    void Clear();
    // Main thread; may allocate. Symmetric store in the "point" item.
    void Store(NXmlStore& store);
    // Main thread: the values processing designs from follow the live ones.
    void RefreshSnapshot()
    {
        snapshotX = X;
        snapshotY = Y;
        snapshotWidth = width;
        snapshotDepth = dynamics.Depth;
    }
    int DefaultOrder() const { return dynamic ? 5 : 0; }

    double X = 0.0;
    double Y = 0.0;
    bool Enabled = true;
    bool selected = false;
    double width = kEqDefaultWidth;
    int32_t type = 0;
    int32_t Order = 0;
    bool L = true;
    bool R = true;
    bool Mute = false;
    double HarmonicsDepth = 0.0;
    int32_t HarmonicsMaxCount = 16;
    double HarmonicsSemitones = 12.0;
    bool harmonicItems[16];
    bool HarmonicsLinear = false;
    double snapshotX = 0.0, snapshotY = 0.0, snapshotWidth = kEqDefaultWidth, snapshotDepth = 0.0;
    NEqualizerBandPointDynamicSettings dynamics;
    NEqualizerBase* owner = nullptr;
    int bitmapIndex = -1;
    const bool dynamic;
};

// The band list with its coordinate ranges. Owns its bands.
template <class T>
class NPullPointList
{
public:
    int GetCount() const { return int(items.size()); }
    T& operator[](int i) { return *items[size_t(i)]; }
    T const& operator[](int i) const { return *items[size_t(i)]; }
    // Clamps X and Y into the ranges; a NaN coordinate becomes the upper bound.
    void Repair();

    std::vector<std::unique_ptr<T>> items;
    double minX = MINEQFREQUENCYLOG, maxX = MAXEQFREQUENCYLOG, minY = -24.0, maxY = 24.0;
};

template <class T>
void NPullPointList<T>::Repair()
{
    for (auto& p : items)
    {
        p->X = p->X == p->X ? (p->X < minX ? minX : (p->X > maxX ? maxX : p->X)) : maxX;
        p->Y = p->Y == p->Y ? (p->Y < minY ? minY : (p->Y > maxY ? maxY : p->Y)) : maxY;
    }
}

// The band parameters of an equaliser live in a module above dsp. Their owner implements
// this side and registers a factory, so that dsp code can create and bind them.
class NEqualizerParameters
{
public:
    virtual ~NEqualizerParameters() = default;
    // Main thread; allocates. Creates the band parameters of the equaliser's bands.
    virtual void Create(NModule* module, int bandCount, char flag) = 0;
    // Main thread: binds every band's parameters to the band records again (after every
    // rebuild of the band list).
    virtual void UpdateParameterAssociations() = 0;

    // Set once at start-up by the equaliser's owner; null: no parameters.
    using Factory = std::unique_ptr<NEqualizerParameters> (*)(NEqualizerBase& equalizer);
    static Factory factory;
};

class NEqualizerBase
{
public:
    using BandPoint = NEqualizerBandPoint;
    static constexpr int kMaxBands = 32;
    static constexpr int kMaxSections = 10;

    explicit NEqualizerBase(bool dynamic);
    NEqualizerBase(NEqualizerBase const&) = delete;
    NEqualizerBase& operator=(NEqualizerBase const&) = delete;
    virtual ~NEqualizerBase();

    // Main thread; allocates. Stores module, band count (at most 32) and flag, builds the
    // parameters (when a factory is registered) and the band list.
    void Create(NModule* module, int bandCount, char flag);
    // Set-up: channel count and rate; snapshots refreshed; the next block redesigns.
    virtual void Setup(int channels, double rate);
    // Designs the high-pass/low-pass section; processors override, calling this first.
    virtual void Initialize();
    // Main thread; may allocate. Symmetric store of the whole equaliser.
    void Store(NXmlStore& store);
    // Main thread; may allocate. The band list as any number of "point" children of the
    // store's item (the band graph editor's own state): saving appends one per band, loading
    // replaces the bands by those the item holds, clamped into the ranges.
    void StoreBandList(NXmlStore& store);
    // Main thread: the band list holds exactly the band count; laid out when rebuilt.
    void InitEqualizerGraph(char reset);
    // Any thread: queues the change event on the global event processor (sender: the given
    // object) unless it has no handler or a change is already waiting; the waiting record
    // lives in the event's inline room, so this does not allocate.
    void QueueChange(void* sender);

    // User-interface thread: asks the attached band graph to repaint after a design.
    void ProcessUpdate()
    {
        if (!displayChanged)
            return;
        displayChanged = false;
        if (attachedDisplay)
            attachedDisplay->Repaint();
    }

    // Band frequency in Hz from the snapshot (multiplier applied, 20 Hz .. rate/2 - 1).
    double BandFrequency(BandPoint const& band) const;
    // Q of a normalised width.
    static double WidthToQ(double width);
    // The gain curve and scale applied to a band gain (or a dynamic depth) in dB.
    double CurveGain(double gainDb) const;
    // Whether one band is listened to; sets the band range first..last (empty when last < first).
    bool IsListening() const { return (autoListenEnabled || listenFlag) && listenedBand >= 0; }
    void GetBandRange(int& first, int& last) const;

    int bandCount = 0;
    char createFlag = 0;
    bool displayChanged = false;
    bool autoListenEnabled = false;
    bool listenFlag = false;
    int listenedBand = -1;
    bool autoListen = false;
    double autoListenFrequency = 0.0;
    double autoListenWidth = 0.0;
    double frequencyMultiplier = 1.0;
    NSynchronizer* synchronizer = nullptr;
    double sampleRate = 0.0;
    int channelCount = 1;
    int filtersInUse = 0;
    float gainScale = 1.0f;
    float gainCurve = 0.0f;
    bool highPassOn = false, lowPassOn = false;
    NFilter highPassSections[kMaxSections];
    NFilter lowPassSections[kMaxSections];
    int highPassCount = 0, lowPassCount = 0;
    // Section settings, written by the section parameters when they are activated.
    bool highPassActivated = false, lowPassActivated = false;
    double highPassFrequency = MINEQFREQUENCYLOG, lowPassFrequency = MAXEQFREQUENCYLOG; // log10 Hz
    int32_t highPassType = 2, lowPassType = 2;
    NModule* module = nullptr;
    std::atomic<bool> needsInitialize{true};
    bool channelDifference = false;
    NPullPointList<BandPoint> bands;
    NFrequencyAreas areas;
    // Raised (queued) after every design and every band parameter change.
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnChange;
    // The band graph showing this equaliser (not owned), and the section marker lines.
    NEqualizerBandGraph* attachedDisplay = nullptr;
    NEqualizerMarkerLine highPassLine, lowPassLine;
    std::unique_ptr<NEqualizerParameters> parameters;
    bool parametersCreated = false;
    // Set by the owner before Create and copied into every band parameter: the
    // version they take (the requested host index) and whether they belong to
    // host automation.
    int32_t parameterHostIndex = 0;
    bool parameterAutomationCompatibility = false;
    const bool dynamic;

protected:
    void DesignSections();
    void DesignSection(bool highPass, double frequency, int type);
};
