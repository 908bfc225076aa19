#pragma once

#include <cstdint>
#include <memory>

#include "base/core/NColor.h"
#include "base/core/NListT.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/events/NEventTarget.h"
#include "base/keywords/NControlKeywords.h"
#include "base/strings/NString.h"
#include "base/xml/NXmlItem.h"

class NControl;
class NGraphEditor;
class NMenu;
class NPitchDetectorFFT;
class NSynchronizer;
class NXmlStore;

// The metering display of one processing object: sources measure the audio on the audio
// thread, meters show their current values as bars, time graphs their history. Views create
// one source with its meter and time graph and hand all three over; the container then owns
// them.
//
// The engine half lives here; the controls, the meters and the time graphs are the editor's
// (they derive from the abstract classes below and are made through NMetersGUIServices). Until
// a builder has made the container's GUI (created), the stored settings are kept as they were
// loaded and nothing is metered.
//
// Threads: everything on the main thread except the visibility queries and the feeds, which
// the audio thread calls after it has tried (never waited for) the container's lock.
class NMeters : public NEventTarget
{
public:
    class NSource;
    class NChannel;
    class NSourceSingleValue;
    class NSourceSingleValueMultiChannel;
    class NSourceSingleValueMultiChannelMaximize;
    class NSourceSingleValueMultiChannelMinimize;
    class NSourceGainReduction;
    class NSourceSingleValueInterval;
    class NSourceWaveform;
    class NSourceWaveformAbs;
    template <class S>
    class NSourceTransformMLog1;
    template <class S>
    class NSourceTransformMLog3;
    template <class S>
    class NSourceTransformTLogByMeter;
    template <class S>
    class NSourceTransformLog1;
    template <class S>
    class NSourceTransformLog3;

    class NMeterBase;
    class NMeter;
    class NTimeGraph;
    // The editor defines these (gui/analysis); the engine only names them.
    class NMeterClassic;
    class NMeterFromTop;
    class NTimeGraphSingle;
    class NTimeGraphInterval;
    class TimeGraphPosGraphType;

    class NView;
    template <class S, class M, class T>
    class NViewMT;
    template <class S, class T>
    class NViewT;
    class NViewGainReduction;
    class NViewWaveformAbs;

    // The container's own GUI as its builder made it (the control references, the guide
    // lines, the position marker and the axis renderers). Owned by the container once set.
    class NGUI;
    // A display outside the container that keeps metering running while the meters are off
    // screen. Owned.
    class NExternalDisplay
    {
    public:
        virtual ~NExternalDisplay() = default;
    };

    static constexpr int kMaxChannels = 8;
    static constexpr int kGuides = 4;
    // Time buffers and their painted copies (the array graph's list type, so a graph can
    // point at a copy).
    using FloatList = NListT<float, NItemType::Value, 0, 0>;

    NMeters();
    ~NMeters() override;
    NMeters(NMeters const&) = delete;
    NMeters& operator=(NMeters const&) = delete;

    // Main thread. The container takes the object and records itself in it; one added after
    // Initialize (an editor opened on a running owner) is initialised at once. While the
    // audio runs, the caller holds the container's lock.
    void AddSource(NSource& source);
    // Also initialises the meter and places its control in the meters panel (or the
    // alternative parent's); the GUI must exist.
    void AddMeter(NMeter& meter);
    void AddTimeGraph(NTimeGraph& timeGraph);

    // Main thread. Channels are capped at the maximum; a rate below 1 leaves the objects
    // uninitialised.
    void Initialize(int channels, double rate);
    void Initialize(double rate);
    // Main thread; takes the lock exclusively, waiting (none when the lock is null).
    void Reset();
    // Main thread: the periodic refresh of the displays.
    void Update();
    // Main thread: applies the display mode to the GUI. Showing the time graphs lines the
    // sources' buffers up first (SyncTimeGraphsToStaticPosition); the GUI's UpdateMode need
    // not.
    void UpdateMode();
    // Main thread: after loading and at GUI set-up.
    void LoadUpdateGUI();
    void InitializePitchDetector();
    // Main thread, under the lock (waiting): every source's time buffers to the static
    // position, so the graphs line up when they are shown again.
    void SyncTimeGraphsToStaticPosition();

    // The container is live: created, not suspended, enabled, and visible or with an
    // external display. Audio thread; plain flags.
    bool IsLive() const noexcept;
    bool IsMeterVisible(NMeter& meter) const noexcept;
    bool IsTimeGraphVisible(NTimeGraph& timeGraph) const noexcept;

    // Main thread; symmetric. Deferred (the item kept whole) until created.
    void Store(NXmlStore& store);
    // Main thread, for the builder once created: loads a pending deferred item and clears
    // the flag.
    void ApplyDeferred();
    // The sub-item name of an object: its name with everything but ASCII letters and digits
    // removed, then the suffix ("M" for a meter, "T" for a time graph).
    static NStringT<60> SubItemName(NStringT<60> const& name, char suffix);

    bool HasModeControl() const noexcept;
    uint8_t DisplayMode() const noexcept { return *displayMode; }

    bool created = false;
    std::unique_ptr<NGUI> gui;
    double sampleRate = 0.0;
    int32_t channelCount = 2;
    int32_t channelOffset = 0;
    int32_t samplesPerPixel = 1;
    // The largest block an owner feeds, so that feeding never grows a buffer. Set by the
    // owner before Initialize.
    int32_t maxBlockSize = 4096;
    bool suspended = false;
    // Settings indices of the two level axes (0 = off).
    int32_t axisSettings[2] = {0, 0};
    std::unique_ptr<NExternalDisplay> externalDisplay;
    std::unique_ptr<NPitchDetectorFFT> pitchDetector;
    NSynchronizer* lock = nullptr;
    NListT<NSource, NItemType::Owned, 0, 0> sources;
    NListT<NMeter, NItemType::Owned, 0, 0> meters;
    NListT<NTimeGraph, NItemType::Owned, 0, 0> timeGraphs;
    bool DetectSecondsPerPixel = false;
    int32_t TempoSyncValue = 0;
    double Guide[kGuides] = {1.0, 1.0, 1.0, 1.0};
    NXmlItem deferred;
    bool loadPending = false;
    bool Enabled = true;
    bool visible = true;
    uint8_t mode = 0;
    // Points at mode unless an owner points it at a byte of its own.
    uint8_t* displayMode = &mode;
    bool TimeGraphStatic = true;
    bool storeTimeGraphStatic = true;
    int32_t maxChannels = kMaxChannels;
    int32_t staticPosition = 0;
    bool ProcessHiddenGraphs = false;
    // Bit 0 horizontal bars, bit 1 one value button per meter, bit 2 one per channel,
    // bit 3 value texts in dB.
    uint8_t displayFlags = 2;
    int32_t labelFontIndex = 1;
    NStdFont::Enum buttonFont = NStdFont::Enum(0);
    int32_t valueButtonWidth = 40;
    int32_t labelWidth = 80;
    double SecondsPerPixel = 0.005;
    // Bit 0 stores DetectSecondsPerPixel (and sets up the pitch detector), bit 1
    // TempoSyncValue.
    uint8_t featureBits = 0;
    int32_t timeGraphRange = -40;
    // Bit 3 stores the display mode.
    uint8_t storeBits = 0x1F;
};

// What the container needs of its GUI; the builder implements it (gui/analysis). Main thread.
class NMeters::NGUI
{
public:
    virtual ~NGUI() = default;
    // The two repaint targets.
    virtual void Invalidate() = 0;
    virtual bool HasModeControl() const = 0;
    // The mode control has an area and is shown, even when empty.
    virtual bool IsModeControlShown() = 0;
    // The GUI steps of UpdateMode (view switch, enabled controls, relayout).
    virtual void UpdateMode(NMeters& meters) = 0;
    // The GUI steps of LoadUpdateGUI before the objects' own (the time-graph editor's axes).
    virtual void ConfigureTimeGraphEditor(NMeters& meters) = 0;
    // The panel meters are placed in (the alternative parent's when there is one); null
    // when none exists.
    virtual NControl* GetMeterPanel() = 0;
    // Adds a meter's control to the panel's last layout, followed by an empty spacer.
    virtual void PlaceMeter(NControl& panel, NControl& control) = 0;
    // The meters panel's first layout child laid out again.
    virtual void RelayoutMetersPanel() = 0;
    // The colour reference's standard colour 1; false without a reference control.
    virtual bool GetReferenceColor(NColor& color) = 0;
    virtual NGraphEditor* GetTimeGraphEditor() = 0;
};

// What the engine half needs of the editor: making the meters and time graphs that views
// name, and menus. The editor registers one at start; without it views make sources only.
// Main thread.
class NMetersGUIServices
{
public:
    virtual ~NMetersGUIServices() = default;
    static void Register(NMetersGUIServices* services) noexcept;
    static NMetersGUIServices* Get() noexcept;

    enum MeterKind : int
    {
        kMeterClassic = 0,
        kMeterFromTop = 1,
    };
    enum TimeGraphKind : int
    {
        kTimeGraphSingle = 0,
        kTimeGraphInterval = 1,
    };
    virtual NMeters::NMeter* CreateMeter(MeterKind kind, NStringT<60> const& name) = 0;
    virtual NMeters::NTimeGraph* CreateTimeGraph(TimeGraphKind kind, NStringT<60> const& name) = 0;
    virtual void AddMenuItem(NMenu& menu, NStringT<60> const& text, NStringT<60> const& text2, int icon, int id) = 0;
    // Opens the view's menu for the control (NView::ShowMenu): makes the menu, sets the
    // view's menu, lets the view add its items and, when there are any, subscribes
    // NView::OnShowMenuHandler (the chosen identifier as the params' detail) and shows it.
    virtual void ShowMenu(NMeters::NView& view, NControl& control) = 0;
    virtual void DeleteMenu(NMenu* menu) = 0;
};

// ---- Sources (audio thread for the processing, main thread for the rest) ----

// The values and the time buffer of one channel or of a whole source.
class NMeters::NChannel
{
public:
    virtual ~NChannel() = default;
    // Main thread, under the container's lock: the time buffer resized to count values
    // (scrolling or static), new room filled.
    void PrepareBuffers(int count, char isStatic, float fill);
    // Main thread, under the lock: rotate to position q (free the buffer when too short).
    void Sync(int q);

    double valueSquared = 0.0;
    double oneMinusA = 0.0038986305298824853;
    double a = 0.9961013694701175;
    double top = 0.0;
    int32_t holdCounter = 0;
    int32_t holdLength = 256;
    double maximum = 0.0;
    FloatList timeBuffer;
    int32_t writePosition = 0;
};

class NMeters::NSource
{
public:
    virtual ~NSource() = default;
    virtual bool NeedsStore() { return false; }
    virtual void Store(NXmlStore&) {}
    virtual void Initialize(int channels, double rate) = 0;
    virtual void Reset() = 0;
    virtual void ResetTimeGraph() = 0;
    virtual void SyncTimeGraphCounter(int position) = 0;
    // Audio thread.
    virtual void ProcessSamples(int channel, float* samples, int n) noexcept = 0;
    virtual void ProcessChannels(float** channels, int n, int channelCount) noexcept = 0;
    virtual NStringT<60> GetString(double value, char withUnit);
    virtual void PrepareTimeGraphs(int width) = 0;
    virtual double ConvertMeterValue(double value) { return value; }
    virtual double ConvertTimeGraphValue(double value) { return value; }
    virtual double GetValue() = 0;
    virtual double GetTopValue() = 0;
    virtual double GetTextValue() { return GetTopValue(); }
    virtual bool IsMaxValueAvailable() { return true; }
    virtual double GetMaxValue() = 0;
    virtual void GetTimeBuffer(FloatList& list, int& position) = 0;
    virtual double GetChannelValue(int) { return -1.0; }
    virtual double GetChannelTopValue(int) { return -1.0; }
    virtual double GetChannelTextValue(int channel) { return GetChannelTopValue(channel); }
    virtual double GetChannelMaxValue(int) { return -1.0; }
    virtual void GetChannelTimeBuffer(int, FloatList&, int&) {}
};

class NMeters::NSourceSingleValue : public NSource
{
public:
    void Initialize(int channels, double rate) override;
    void Reset() override;
    void ResetTimeGraph() override;
    void SyncTimeGraphCounter(int position) override;
    void ProcessSamples(int channel, float* samples, int n) noexcept override;
    void ProcessChannels(float** channels, int n, int channelCount) noexcept override;
    void PrepareTimeGraphs(int width) override;
    double GetValue() override;
    double GetTopValue() override;
    double GetMaxValue() override;
    void GetTimeBuffer(FloatList& list, int& position) override;
    // Audio thread.
    virtual void UpdateValue(double value, int n) noexcept;
    virtual void ProcessBlock(float** channels, int n, int channelCount) noexcept;
    virtual void UpdateBlock() noexcept;

    NMeters* container = nullptr;
    // 0 no meter, 1 one bar for the whole source, 2 one bar per channel.
    int32_t meterLanes = 2;
    // The value of silence.
    float floor = 0.0f;
    int32_t channelCount = 0;
    double sampleRate = 0.0;
    NChannel main;
    NStaticList<float*, 0> channelPointers;
    // Per channel, reserved at Initialize (the container's largest block, one pixel).
    NListT<FloatList, NItemType::Object, 0, 0> sampleBuffers;
    NStaticList<float*, 0> accumulationPointers;
    NListT<FloatList, NItemType::Object, 0, 0> accumulationBuffers;
    int32_t accumulationPosition = 0;
    int32_t samplesPerPixel = 1;
    // Blocks dropped because they were longer than what Initialize reserved.
    int64_t droppedBlocks = 0;

    // Main thread, under the container's lock: room for blocks of maxBlock samples fed
    // channel by channel and for one pixel, so that feeding never allocates.
    void ReserveBuffers(int maxBlock, int pixel);
};

class NMeters::NSourceSingleValueMultiChannel : public NSourceSingleValue
{
public:
    void Initialize(int channels, double rate) override;
    void Reset() override;
    void ResetTimeGraph() override;
    void SyncTimeGraphCounter(int position) override;
    double GetTopValue() override;
    double GetChannelValue(int channel) override;
    double GetChannelTopValue(int channel) override;
    double GetChannelMaxValue(int channel) override;
    void ProcessBlock(float** channels, int n, int channelCount) noexcept override;
    virtual double GetBlockValue(int channel, float* samples, int n) noexcept;
    virtual void UpdateChannelValue(int channel, double value, int n) noexcept;

    NListT<NChannel, NItemType::Object, 0, 0> channelRecords;
};

class NMeters::NSourceSingleValueMultiChannelMaximize : public NSourceSingleValueMultiChannel
{
public:
    void UpdateChannelValue(int channel, double value, int n) noexcept override;
};

class NMeters::NSourceSingleValueMultiChannelMinimize : public NSourceSingleValueMultiChannel
{
public:
    double GetValue() override;
    double GetTopValue() override;
    double GetMaxValue() override;
    double GetChannelValue(int channel) override;
    double GetChannelTopValue(int channel) override;
    double GetChannelMaxValue(int channel) override;
    void UpdateValue(double value, int n) noexcept override;
    void ProcessBlock(float** channels, int n, int channelCount) noexcept override;
    double GetBlockValue(int channel, float* samples, int n) noexcept override;
};

class NMeters::NSourceGainReduction : public NSourceSingleValueMultiChannelMinimize
{
public:
    NSourceGainReduction() { floor = 1.0f; }
    void UpdateChannelValue(int channel, double value, int n) noexcept override;
    // The source's own value and maximum count a gain above 0.99999 as no reduction too,
    // as the channels do.
    void UpdateValue(double value, int n) noexcept override;
};

class NMeters::NSourceSingleValueInterval : public NSourceSingleValue
{
public:
    void Initialize(int channels, double rate) override;
    void Reset() override;
    void ResetTimeGraph() override;
    void SyncTimeGraphCounter(int position) override;
    void PrepareTimeGraphs(int width) override;
    double GetTopValue() override;
    void GetChannelTimeBuffer(int index, FloatList& list, int& position) override;
    void UpdateValue(double value, int n) noexcept override;
    void UpdateBlock() noexcept override;
    virtual void UpdateTopValue(double value, int n) noexcept;
    virtual void UpdateMaxValue(double value, int n) noexcept;

    NChannel upper;
};

class NMeters::NSourceWaveform : public NSourceSingleValueInterval
{
public:
    NSourceWaveform() { meterLanes = 0; }
    void ProcessBlock(float** channels, int n, int channelCount) noexcept override;
    virtual void ProcessWaveformLimits(float lo, float hi, int n) noexcept;
};

class NMeters::NSourceWaveformAbs : public NSourceWaveform
{
public:
    void ProcessWaveformLimits(float lo, float hi, int n) noexcept override;
};

// 1 + dB / 80 for the meter.
template <class S>
class NMeters::NSourceTransformMLog1 : public S
{
public:
    double ConvertMeterValue(double value) override;
};
// 1 + dB / 20 for the meter.
template <class S>
class NMeters::NSourceTransformMLog3 : public S
{
public:
    double ConvertMeterValue(double value) override;
};
// The container's time-graph range in dB for the time graph.
template <class S>
class NMeters::NSourceTransformTLogByMeter : public S
{
public:
    double ConvertTimeGraphValue(double value) override;
};
template <class S>
class NMeters::NSourceTransformLog1 : public NSourceTransformTLogByMeter<NSourceTransformMLog1<S>>
{
};
template <class S>
class NMeters::NSourceTransformLog3 : public NSourceTransformTLogByMeter<NSourceTransformMLog3<S>>
{
};

// The transforms' arithmetic, for the templates above.
namespace NMeterTransforms
{
double MLog1(double value) noexcept;
double MLog3(double value) noexcept;
double TLogByMeter(double value, int32_t range) noexcept;
} // namespace NMeterTransforms

template <class S>
double NMeters::NSourceTransformMLog1<S>::ConvertMeterValue(double value)
{
    return NMeterTransforms::MLog1(value);
}
template <class S>
double NMeters::NSourceTransformMLog3<S>::ConvertMeterValue(double value)
{
    return NMeterTransforms::MLog3(value);
}
template <class S>
double NMeters::NSourceTransformTLogByMeter<S>::ConvertTimeGraphValue(double value)
{
    return NMeterTransforms::TLogByMeter(value, this->container != nullptr ? this->container->timeGraphRange : -40);
}

// ---- Meters and time graphs: the engine's side of the editor's objects ----

class NMeters::NMeterBase : public NEventTarget
{
public:
    explicit NMeterBase(NStringT<60> const& meterName);
    ~NMeterBase() override = default;
    virtual void Initialize(int channels, double rate);
    virtual void InitializeGUI() = 0;
    virtual void Reset();
    virtual NStringT<60> GetString(double value, char withUnit);
    virtual void Store(NXmlStore& store);
    virtual void AddMenuItems(NMenu& menu);
    virtual bool ProcessMenu(NMenu& menu, int id, NControl& control);
    // A value button's click: without Command the whole container, with it this meter.
    void ResetMeters(bool command);
    // The menu item "Maximum value".
    static constexpr int kMenuMaximumValue = 1000;

    NMeters* container = nullptr;
    NSource* source = nullptr;
    NStringT<60> name;
    int32_t channelCount = 2;
    bool available = true;
    bool visible = true;
    bool defaultVisible = true;
    bool DisplayMaximum = false;
    bool DisplayMaximumDefault = false;
    NStringT<60> groups;
    NStringT<60> groupName;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnMenu;
};

class NMeters::NMeter : public NMeterBase
{
public:
    using NMeterBase::NMeterBase;
    // The meter's control on the parent, or null.
    virtual NControl* CreateMeter(NControl& parentControl) = 0;
    virtual void Update() = 0;
};

class NMeters::NTimeGraph : public NMeterBase
{
public:
    explicit NTimeGraph(NStringT<60> const& graphName);
    void Reset() override;
    void Store(NXmlStore& store) override;
    virtual void CreateTimeGraphs(NGraphEditor* editor) = 0;
    // Main thread, from the graph's painting: prepares the source's buffers for the width
    // under the container's lock, taken waiting (the audio side only tries it).
    virtual void PreparePainting(int width);
    // The same, then copies the buffers for painting inside the same lock: the main buffer,
    // and the upper one when asked (interval sources). Positions as GetTimeBuffer gives them.
    void PrepareAndCopy(int width, FloatList& list, int& position, FloatList* upperList = nullptr,
                        int* upperPosition = nullptr);
    virtual void Update() {}
    // Back to the defaults a missing sub-item gives.
    void RestoreDefaults();

    float fillAlpha = 0.5f;
    float lineAlpha = 1.0f;
    int32_t lineWidth = 1;
    int32_t pointSize = 0;
    NColor color;
    NColor defaultColor;
    bool colorAdjustable = true;
    float alpha = 0.5f;
    float defaultAlpha = 0.5f;
};

// ---- Views ----

class NMeters::NView : public NEventTarget
{
public:
    NView() = default;
    ~NView() override;
    NView(NView const&) = delete;
    NView& operator=(NView const&) = delete;

    virtual void CreateObjects(NStringT<60> meterName, NStringT<60> timeGraphName) = 0;
    virtual void AddObjects(NMeters& container) = 0;
    virtual void Clear() = 0;
    virtual void SetVisible(char on) = 0;
    virtual void SetColor(NColor) {}
    virtual void SetColorAdjustable(char) {}
    virtual void SetGroups(NStringT<60> text) = 0;
    virtual void SetGroupName(NStringT<60> text) = 0;
    // Audio thread; nothing unless created and something shows the objects.
    virtual void ProcessSamples(int channel, float* samples, int n) noexcept = 0;
    virtual void ProcessSamplesConst(int channel, float value, int n) noexcept = 0;
    virtual void ProcessChannels(float** channels, int n, int channelCount) noexcept = 0;
    virtual void AddMenuItems(NMenu&) {}
    virtual bool ProcessMenu(NMenu&, int, NControl&) { return false; }
    virtual void SetAvailable(char on) = 0;

    void ShowMenu(NControl& control);
    void OnShowMenu(NOnNotifyParams& params);
    void OnShowMenuHandler(NOnNotifyParams& params);

    NMenu* menu = nullptr;
    NControl* menuControl = nullptr;
    bool created = false;
};

// Meter and time-graph kinds of the views, for the editor's factory.
template <class M>
struct NMeterKindOf;
template <>
struct NMeterKindOf<NMeters::NMeterClassic>
{
    static constexpr NMetersGUIServices::MeterKind value = NMetersGUIServices::kMeterClassic;
};
template <>
struct NMeterKindOf<NMeters::NMeterFromTop>
{
    static constexpr NMetersGUIServices::MeterKind value = NMetersGUIServices::kMeterFromTop;
};
template <class T>
struct NTimeGraphKindOf;
template <>
struct NTimeGraphKindOf<NMeters::NTimeGraphSingle>
{
    static constexpr NMetersGUIServices::TimeGraphKind value = NMetersGUIServices::kTimeGraphSingle;
};
template <>
struct NTimeGraphKindOf<NMeters::NTimeGraphInterval>
{
    static constexpr NMetersGUIServices::TimeGraphKind value = NMetersGUIServices::kTimeGraphInterval;
};

// A source with a meter and a time graph. The meter and time graph are made by the editor;
// without it the view has a source only.
template <class S, class M, class T>
class NMeters::NViewMT : public NView
{
public:
    NViewMT() = default;
    // The owner's container, which the builder adds the objects to.
    explicit NViewMT(NMeters& owner) noexcept : meters(&owner) {}
    void CreateObjects(NStringT<60> meterName, NStringT<60> timeGraphName) override;
    void AddObjects(NMeters& container) override;
    void Clear() override;
    void SetVisible(char on) override;
    void SetColor(NColor c) override;
    void SetColorAdjustable(char on) override;
    void SetGroups(NStringT<60> text) override;
    void SetGroupName(NStringT<60> text) override;
    void ProcessSamples(int channel, float* samples, int n) noexcept override;
    void ProcessSamplesConst(int channel, float value, int n) noexcept override;
    void ProcessChannels(float** channels, int n, int channelCount) noexcept override;
    void AddMenuItems(NMenu& m) override;
    bool ProcessMenu(NMenu& m, int id, NControl& control) override;
    void SetAvailable(char on) override;
    // Audio thread: the meter or the time graph is visible.
    bool IsFed() const noexcept;

    NMeters* meters = nullptr;
    S* source = nullptr;
    NMeter* meter = nullptr;
    NTimeGraph* timeGraph = nullptr;
};

// A source with a time graph and no meter.
template <class S, class T>
class NMeters::NViewT : public NView
{
public:
    NViewT() = default;
    explicit NViewT(NMeters& owner) noexcept : meters(&owner) {}
    void CreateObjects(NStringT<60> meterName, NStringT<60> timeGraphName) override;
    void AddObjects(NMeters& container) override;
    void Clear() override;
    void SetVisible(char on) override;
    void SetColor(NColor c) override;
    void SetColorAdjustable(char on) override;
    void SetGroups(NStringT<60> text) override;
    void SetGroupName(NStringT<60> text) override;
    void ProcessSamples(int channel, float* samples, int n) noexcept override;
    void ProcessSamplesConst(int channel, float value, int n) noexcept override;
    void ProcessChannels(float** channels, int n, int channelCount) noexcept override;
    void SetAvailable(char on) override;
    bool IsFed() const noexcept;

    NMeters* meters = nullptr;
    S* source = nullptr;
    NTimeGraph* timeGraph = nullptr;
};

// The limiter's gain reduction.
class NMeters::NViewGainReduction
    : public NViewMT<NSourceTransformLog3<NSourceGainReduction>, NMeterFromTop, NTimeGraphSingle>
{
public:
    using NViewMT::NViewMT;
    void CreateObjects(NStringT<60> meterName, NStringT<60> timeGraphName) override;
    // Audio thread: tries the container's lock once and never waits; false when it was
    // busy (that block's values are dropped). Then feeds the gains (1 = no reduction) when
    // something shows the objects.
    bool TryFeed(float* const* buffers, int n, int channels) noexcept;
};

// The absolute waveform of an input.
class NMeters::NViewWaveformAbs : public NViewT<NSourceWaveformAbs, NTimeGraphInterval>
{
public:
    using NViewT::NViewT;
    void CreateObjects(NStringT<60> meterName, NStringT<60> timeGraphName) override;
};

#include "audio/NMeterViews.inl"
