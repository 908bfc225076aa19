/*
 * Holds the band records and turns their live values into the numbers that filter design reads.
 * Create stores the band count, makes the parameters if a factory exists and lays out the bands;
 * Setup then supplies rate and channel count and raises needsInitialize. Design works from each
 * band's snapshot, so code that edits X, Y, width or Depth must refresh the snapshot before the
 * edit can be heard. Initialize designs the shared high-pass and low-pass sections and queues the
 * change event.
 */
#include "dsp/eq/NEqualizerBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/core/NLockerT.h"
#include "base/events/NEventProcessor.h"
#include "base/events/NEventSynchronizer.h"
#include "base/keywords/NKeywordResolver.h"
#include "dsp/filters/NCrossoverGeneralized.h"

NColor NEqualizerBandColors[10];
NEqualizerParameters::Factory NEqualizerParameters::factory = nullptr;

// Indexed by dynamic band type: type 6 gives shape 11, type 8 gives shape 6. If KeywordCount grows
// without a new entry here, the added types silently get shape 0.
const int NDynamicEqFilterBankTypes[NDynamicEqFilterType::KeywordCount] = {0, 1, 2, 3, 4, 5, 11, 12, 6, 7, 15, 16, 13, 14, 17};

namespace
{
// The position in this list is the type number ParseString returns, so reordering changes what
// stored names load as. HasGain relies on the first four being the types with a gain.
char const* const kStaticTypeNames[10] = {"Peak",     "PeakAnalog", "LowShelf",  "HighShelf", "LowPass",
                                          "HighPass", "LowPass6",   "HighPass6", "BandPass",  "Notch"};
NKeywordResolver<10, 2, int> staticTypeResolver(kStaticTypeNames);
} // namespace

int NEqualizerStaticTypes::ParseString(NStringT<60> const& text)
{
    const int k = staticTypeResolver.Get(text);
    if (k >= 0)
        return k;
    // Both all-passes store as "AllPass"; the second-order one is the one a user can pick.
    if (NStringT<60>::CompareStrings(text, 0, NStringT<60>("AllPass"), 0, 2147483647) == 0)
        return NFilterType::AllPass;
    return -1;
}

// ---- dynamic settings ----

NEqualizerBandPointDynamicSettings::NEqualizerBandPointDynamicSettings() { Clear(kEqDefaultWidth); }

void NEqualizerBandPointDynamicSettings::Clear(double defaultWidth)
{
    Enabled = true;
    Depth = Attack = Release = 0.0;
    RMSLength = PeakHold = 0.002;
    Threshold = LevelGain = 0.0;
    LinkChannels = 1.0;
    DetectorDelay = Transient = 0.0;
    linkGridSize = 2;
    // Back to 2 × 2 whatever the channel count; the next Setup of a dynamic equaliser widens it
    // again.
    linkGrid.assign(4, 1.0f);
    LinkGridEnabled = false;
    Mode = NDynamicBandEqMode::kFilteredCompensated;
    Shape = NDynamicBandEqShape::kSquared;
    InputMeasurement = SideChain = false;
    HighPass = MINEQFREQUENCYLOG;
    LowPass = MAXEQFREQUENCYLOG;
    HighPassQ = LowPassQ = defaultWidth;
    BandPassEnabled = false;
    DynamicGainShape.DeleteAllPoints();
    DynamicGainShape.BumpChangeStamp();
    DynamicGainShape.AddEnvelopePoints(0.0, 1.0);
    GainShapeEnabled = false;
    GainShapeShift = 0.0;
    GainShapeScale = 1.0;
    HarmonicsByFundamental = false;
}

void NEqualizerBandPointDynamicSettings::ResizeLinkGrid(int n)
{
    if (n == linkGridSize)
        return;
    std::vector<float> grid(size_t(n * n), 1.0f);
    const int keep = std::min(n, linkGridSize);
    // The row stride changes with the size, so cells are copied one by one: going from 2 to 3,
    // cell (1,0) moves from index 2 to index 3. Shrinking drops the outer rows and columns.
    for (int r = 0; r < keep; ++r)
        for (int c = 0; c < keep; ++c)
            grid[size_t(r * n + c)] = linkGrid[size_t(r * linkGridSize + c)];
    linkGrid.swap(grid);
    linkGridSize = n;
}

NStringT<60> NEqualizerBandPointDynamicSettings::LinkCellName(int row, int column, int size)
{
    char text[48];
    // Without the separator, cells (1,11) and (11,1) of a 12 × 12 grid would both be LinkGrid111.
    if (size <= 10)
        std::snprintf(text, sizeof text, "LinkGrid%d%d", row, column);
    else
        std::snprintf(text, sizeof text, "LinkGrid%d_%d", row, column);
    return NStringT<60>(text);
}

// ---- band ----

NEqualizerBandPoint::NEqualizerBandPoint(bool isDynamic) : dynamic(isDynamic)
{
    // harmonicItems has no initialiser of its own and gets its first values here.
    Clear();
}

void NEqualizerBandPoint::Clear()
{
    width = kEqDefaultWidth;
    type = 0;
    Order = DefaultOrder();
    HarmonicsDepth = 0.0;
    HarmonicsMaxCount = 16;
    HarmonicsSemitones = 12.0;
    std::fill(std::begin(harmonicItems), std::end(harmonicItems), true);
    HarmonicsLinear = false;
    L = R = true;
    Mute = false;
    if (dynamic)
        dynamics.Clear(kEqDefaultWidth);
    // Comes last so that the snapshot takes the width and Depth just reset.
    RefreshSnapshot();
}

// ---- equaliser ----

NEqualizerBase::NEqualizerBase(bool isDynamic) : dynamic(isDynamic) {}

NEqualizerBase::~NEqualizerBase() = default;

void NEqualizerBase::Create(NModule* owner, int count, char flag)
{
    module = owner;
    bandCount = std::clamp(count, 0, kMaxBands);
    createFlag = flag;
    if (!parameters && NEqualizerParameters::factory)
        parameters = NEqualizerParameters::factory(*this);
    // Runs once per equaliser; a repeated Create keeps the existing parameters. It precedes the
    // graph set-up, which binds them to the bands.
    if (parameters && !parametersCreated)
    {
        parameters->Create(owner, bandCount, flag);
        parametersCreated = true;
    }
    InitEqualizerGraph(0);
}

void NEqualizerBase::Setup(int channels, double rate)
{
    sampleRate = rate;
    channelCount = std::max(channels, 1);
    for (int i = 0; i < bands.GetCount(); ++i)
    {
        bands[i].RefreshSnapshot();
        if (dynamic)
            bands[i].dynamics.ResizeLinkGrid(std::max(channels, 2));
    }
    // Raised after the rate, snapshots and link grids are in place, so a redesign triggered by the
    // flag finds them ready.
    needsInitialize = true;
}

double NEqualizerBase::WidthToQ(double width)
{
    // Width 0 gives Q 20 and width 1 gives Q 0.05, so a larger width means a broader band.
    // Negative widths count as 0, which keeps the root real.
    return 20.0 - 19.95 * std::sqrt(std::sqrt(std::max(width, 0.0)));
}

double NEqualizerBase::BandFrequency(BandPoint const& band) const
{
    double f = std::pow(10.0, band.snapshotX) * frequencyMultiplier;
    // The multiplier can push a band past the usable range: 10 kHz times 3 at a rate of 44100
    // becomes 22049 Hz. The 20 Hz floor is applied last and wins.
    f = std::min(f, sampleRate * 0.5 - 1.0);
    return std::max(f, 20.0);
}

double NEqualizerBase::CurveGain(double g) const
{
    const double c = gainCurve;
    if (c != 0.0)
    {
        // Bends the gain while 0 and ±24 dB stay fixed, before gainScale. For 12 dB, a is 0.5:
        // curve 1 gives 0.0625 × 24 = 1.5 dB, curve -1 gives 0.9375 × 24 = 22.5 dB. The sign is
        // put back afterwards.
        const double a = std::fabs(g) / 24.0;
        double r;
        if (c > 0.0)
            r = a + c * (a * a * a * a - a);
        else
        {
            const double b = 1.0 - a;
            r = a + c * (b * b * b * b - b);
        }
        g = std::copysign(24.0 * r, g);
    }
    return g * double(gainScale);
}

void NEqualizerBase::GetBandRange(int& first, int& last) const
{
    first = 0;
    last = std::min(bandCount, bands.GetCount()) - 1;
    if (IsListening())
    {
        // An index past the end falls back to the last band. With no bands, last becomes -1 while
        // first stays 0, which callers read as an empty range.
        first = last = std::max(std::min(listenedBand, bandCount - 1), 0);
        if (bands.GetCount() == 0)
            last = -1;
    }
}

void NEqualizerBase::DesignSection(bool highPass, double frequency, int type)
{
    NFilter* sections = highPass ? highPassSections : lowPassSections;
    int& count = highPass ? highPassCount : lowPassCount;
    if (type <= 0)
        count = 0;
    else if (type == 1)
    {
        count = 1;
        sections[0].Initialize(highPass ? NFilterType::HighPass6 : NFilterType::LowPass6, 0.0, frequency, sampleRate,
                               0.7071067811865476);
    }
    else
    {
        // Type 2 reads the first table row and type 11 the last; higher types reuse the last row.
        // Each stage has its own Q at the same frequency.
        const auto& entry = NHigherOrderFilterDefinitions::Table[std::min(type - 2, 9)];
        count = entry.stageCount;
        for (int i = 0; i < count; ++i)
            sections[i].Initialize(highPass ? NFilterType::HighPass : NFilterType::LowPass, 0.0, frequency, sampleRate,
                                   entry.q[i]);
    }
}

void NEqualizerBase::QueueChange(void* sender)
{
    NEventSynchronizer sync;
    // One waiting event stands for any number of changes, so a burst of edits queues a single
    // notification. sync lives until the return and spans both the test and the queuing.
    if (OnChange.GetHandlerCount() == 0 || OnChange.GetPendingCount() != 0)
        return;
    OnChange.Execute(NEventProcessor::Global, NOnNotifyParams(sender, 0));
}

void NEqualizerBase::Initialize()
{
    DesignSections();
    QueueChange(this);
}

void NEqualizerBase::DesignSections()
{
    // Cleared first so that listening to a band, or a frequency outside the limits, leaves the
    // sections off.
    highPassOn = lowPassOn = false;
    if (IsListening() || autoListen)
        return;
    if (highPassActivated)
    {
        const double f = std::pow(10.0, highPassFrequency);
        // The default of 20 Hz lies below 21 and so means off; the low-pass default of 20 kHz is
        // likewise above its 19999 limit. The 0.499 factor keeps the design below half the sample
        // rate.
        if (f >= 21.0 && f <= 0.499 * sampleRate)
        {
            highPassOn = true;
            DesignSection(true, f, highPassType);
        }
    }
    if (lowPassActivated)
    {
        const double f = std::pow(10.0, lowPassFrequency);
        if (f <= 19999.0 && f <= 0.499 * sampleRate)
        {
            lowPassOn = true;
            DesignSection(false, f, lowPassType);
        }
    }
}

void NEqualizerBase::InitEqualizerGraph(char reset)
{
    const int n = bandCount;
    if (reset || bands.GetCount() != n)
    {
        while (bands.GetCount() < n)
        {
            auto b = std::make_unique<BandPoint>(dynamic);
            b->owner = this;
            b->bitmapIndex = bands.GetCount();
            bands.items.push_back(std::move(b));
        }
        bands.items.resize(size_t(std::max(n, 0)));
        const double lo = MINEQFREQUENCYLOG, hi = MAXEQFREQUENCYLOG;
        if (n == 3)
        {
            BandPoint& b0 = bands[0];
            BandPoint& b1 = bands[1];
            BandPoint& b2 = bands[2];
            b0.type = dynamic ? 4 : 2;
            b0.X = 2.3010299956639813;
            b2.type = dynamic ? 5 : 3;
            b2.X = 4.0;
            b1.type = 0;
            // Halfway between the outer bands on the log scale: 0.5 × 2.301 + 0.5 × 4.0 = 3.15,
            // about 1.4 kHz.
            b1.X = 0.5 * b0.X + 2.0;
            for (BandPoint* b : {&b0, &b1, &b2})
            {
                b->Y = b == &b1 ? 3.0 : -3.0;
                b->width = 0.9;
                b->Enabled = false;
            }
        }
        else if (n > 0)
        {
            for (int i = 0; i < n; ++i)
            {
                BandPoint& b = bands[i];
                b.Clear();
                b.Y = 0.0;
                // Spreads the bands evenly in log frequency, leaving both range ends free. Five
                // bands sit half a decade apart from about 63 Hz, and only the middle one, at 632
                // Hz, starts enabled.
                b.X = lo + (hi - lo) * (i + 1) / (n + 1);
                b.type = 0;
                b.Enabled = i == n / 2;
            }
            bands[0].type = dynamic ? 4 : 2;
            // With a single band this assignment overrides the one above, so it ends up with the
            // last band's type.
            bands[n - 1].type = dynamic ? 5 : 3;
        }
    }
    // Needed even after Clear, which took its snapshot before the layout set X and Y.
    for (int i = 0; i < bands.GetCount(); ++i)
        bands[i].RefreshSnapshot();
    // Resizing may have created or destroyed band records, so the parameters are bound again once
    // the list is final.
    if (parameters)
        parameters->UpdateParameterAssociations();
}
