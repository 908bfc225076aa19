#pragma once

#include <cstdint>

#include "base/strings/NString.h"

class NSynchronizer;
class NXmlStore;

// A group's meter set: level meter, output meter and time graph, fed by its
// owner on the audio thread and shown by the editor. Until the editor builds
// the meters nothing is visible, so the audio side feeds nothing; the stored
// display settings are kept and round-trip.
//
// Threads: Initialize, Reset, Update and Store on the main thread; the
// visibility tests and the feeds on the audio thread (plain flags, no lock,
// no allocation).
class NMeters
{
public:
    // The kinds of sources, meters and time graphs the views combine.
    struct NSourceSingleValueMultiChannelMaximize
    {
    };
    template <class S>
    struct NSourceTransformLog1
    {
    };
    struct NMeterClassic
    {
    };
    struct NTimeGraphSingle
    {
    };

    // A view: one source shown by one meter and one time graph.
    template <class Source, class Meter, class TimeGraph>
    class NViewMT
    {
    public:
        explicit NViewMT(NMeters& meters_) noexcept : meters(&meters_) {}
        NMeters* meters;
    };
    // The absolute waveform of the set's input.
    class NViewWaveformAbs
    {
    public:
        explicit NViewWaveformAbs(NMeters& meters_) noexcept : meters(&meters_) {}
        NMeters* meters;
    };

    static constexpr int kMaxChannels = 8;

    // Gain reduction: one meter and one time graph over per-channel gain
    // buffers. Until an editor draws it, the source keeps the deepest gain
    // of the last block it received per channel.
    class NViewGainReduction
    {
    public:
        explicit NViewGainReduction(NMeters& meters_) noexcept : meters(&meters_) {}
        // Audio thread. Tries the set's lock once and never waits: false when
        // it was busy, and that block's values are dropped. Null buffers and
        // channels beyond the set's are skipped. No allocation.
        bool TryFeed(float* const* buffers, int n, int channels) noexcept;
        // Main thread, under the set's lock or with no audio running: back
        // to no reduction.
        void Clear() noexcept;

        NMeters* meters;
        float gain[kMaxChannels] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        uint64_t samplesFed = 0;
    };

    static constexpr int kGuides = 4;

    // Main thread. Channels are capped at the maximum; a rate below 1
    // leaves the set uninitialised.
    void Initialize(int channels, double rate);
    // Main thread; takes the lock exclusively (waiting) when there is one.
    void Reset();
    // Main thread: refreshes the displays (none without an editor).
    void Update() {}
    // Main thread: applies the display settings to the controls (none
    // without an editor).
    void LoadUpdateGUI() {}

    // Audio thread: whether a feed reaches anything.
    bool IsMeterVisible() const noexcept { return created && Enabled; }
    bool IsTimeGraphVisible() const noexcept { return created && Enabled && (ProcessHiddenGraphs || mode != 0); }
    // Audio thread: the feeds (a constant level, the output, the input).
    void FeedLevel(int, float const*, int) noexcept {}
    void FeedOutput(int, float const*, int) noexcept {}
    void FeedTimeGraph(int, float const*, int) noexcept {}

    // Main thread; symmetric. The display settings; a key is written only
    // when it differs from its default.
    void Store(NXmlStore& store);

    NSynchronizer* lock = nullptr;
    bool created = false;
    int32_t channelCount = 2;
    int32_t maxChannels = kMaxChannels;
    double sampleRate = 0.0;
    int32_t samplesPerPixel = 1;

    double SecondsPerPixel = 0.005;
    bool DetectSecondsPerPixel = false;
    int32_t TempoSyncValue = 0;
    uint8_t mode = 0;
    bool hasModeControl = false;
    bool Enabled = true;
    bool TimeGraphStatic = true;
    bool storeTimeGraphStatic = true;
    bool ProcessHiddenGraphs = false;
    double Guide[kGuides] = {1.0, 1.0, 1.0, 1.0};
    // Bit 0 stores DetectSecondsPerPixel, bit 1 TempoSyncValue.
    uint8_t featureBits = 0;
    // Bit 3 stores the display mode.
    uint8_t storeBits = 0x1F;
};
