#pragma once

#include <cstdint>

#include "base/core/NListT.h"
#include "dsp/dynamics/NDynamicsProcessorFollower.h"
#include "dsp/generators/NEnvelope.h"

// Gain computer of the compressors, expanders, gates and limiters: per sample, a detector
// level (through the follower, or taken as the envelope itself) becomes a gain by a transfer
// curve of output over input level, combined with mix, makeup and output gains. The curve can
// be read in linear, square-root or logarithmic coordinates; channels can be linked fully,
// partly or not at all; levels and gains can be reported per sample for meters.
class NDynamicsProcessor : public NDynamicsProcessorFollower
{
public:
    class NShapeProcessor
    {
    public:
        enum Mode : int32_t
        {
            Linear = 0,
            Squared = 1,
            Logarithmic = 2,
        };
        struct Params
        {
            Params();
            NEnvelopeComputer shape;
            NEnvelopeComputer display;
        };
        // (params, linear level) -> gain. Any thread owning the processor; no allocation.
        using Operation = double (*)(Params&, double);
        static double LinearGain(Params& p, double level);
        static double SquaredGain(Params& p, double level);
        static double LogarithmicGain(Params& p, double level);
        static double LinearShow(Params& p, double level);
        static double SquaredShow(Params& p, double level);
        static double LogarithmicShow(Params& p, double level);
    };

    struct Settings : NDynamicsProcessorFollower::Settings
    {
        Settings() { InitDefaults(); }
        double Mix = 1.0;
        double InputGain = 1.0;
        double MakeupGain = 1.0;
        double OutputGain = 1.0;
        double AutoMakeup = 0.0;
        bool Invert = false;
        int32_t ShapeMode = NShapeProcessor::Squared;
        bool UseDisplayShape = false;
        NEnvelope Shape;
        NEnvelope DisplayShape;
    };

    // One dynamics item of a transfer curve: a compressor above or an expander below its
    // threshold.
    struct ItemSettings
    {
        double threshold = 1.0; // linear
        double ratio = 1.0;     // 20 means infinite
        double knee = 0.0;
        double range = 96.0;    // dB; 96 means without limit
        bool compressor = true;
    };
    struct GateSettings
    {
        double threshold = 0.0; // linear
        double knee = 0.0;
        double range = 0.0;     // dB below the threshold over which the gate opens
        double floor = 0.0;     // linear output of the closed gate
    };
    // A point of the curve builder's working list (decibels).
    struct ShapePoint
    {
        double x;     // input
        double s;     // expansion ratio of an expander point, -1 otherwise
        double r;     // reciprocal slope of the segment to the right
        double knee;
        double range;
        double y;     // output
    };

    class State : public NDynamicsProcessorFollower::State
    {
    public:
        // Set-up: releases the windows and both reports.
        void Clear();

        NListT<float, NItemType::Value, 1, 0> levelReport;
        NListT<float, NItemType::Value, 1, 0> gainReport;
    };

    NDynamicsProcessor() = default;

    // Main thread; allocates. Appends the transfer curve of items and gate to curve (empty),
    // with top the highest input level in dB and extend adding a point at +64 dB. Returns the
    // smallest item threshold, or 1.7e308 without items.
    static double CreateShape(ItemSettings* items, int count, GateSettings* gate, NEnvelope& curve, double top,
                              char extend);

    // Change path; allocates. Rewrites the settings' curve points into the chosen coordinates:
    // build fresh settings for every call.
    void Initialize(Settings& settings);
    // Change path; may allocate: the follower part, and report room for maximumBlockLength
    // samples when reports are on.
    void InitializeState(State& st);
    // Audio thread; no allocation while n fits the report room. x holds one detector block
    // (squared samples with UseFollower, levels otherwise) and receives the gains.
    void ProcessSamples(State& st, float* x, int n);
    // Audio thread; no allocation (see ProcessSamples). Gains of all channels from the
    // detectors, multiplied into out, or written into it with gainOnly.
    void ProcessChannels(float** detector, float** out, int n, int channels, State** states, double link,
                         char gainOnly)
    {
        ProcessChannelsOf(detector, out, n, channels, states, link, gainOnly);
    }
    // The same for the states of a derived processor.
    template <class S>
    void ProcessChannelsOf(float** detector, float** out, int n, int channels, S* const* states, double link,
                           char gainOnly);
    // Audio thread: one channel over n silent samples.
    void ProcessSamplesSilence(State& st, int n);
    // Audio thread: reports of a block in which nothing was done.
    void GenerateNullReports(State& st, int n);

    double mix = 1.0;
    double oneMinusMix = 0.0;
    double inputGain = 1.0;
    double makeupGain = 1.0;
    double wetGain = 1.0;
    double reciprocalGain = 1.0; // 1 / (output x input x makeup gain)
    bool ReportLevels = false;
    bool ReportGains = false;
    int32_t reportChannelCount = 1;
    int32_t shapeMode = NShapeProcessor::Squared;
    NShapeProcessor::Params shapeParams;
    NShapeProcessor::Operation shapeOperation = &NShapeProcessor::SquaredGain;
    NShapeProcessor::Operation displayOperation = &NShapeProcessor::SquaredShow;
    bool UseFollower = true;
    // The owner's largest block: reports are sized for it in set-up.
    int32_t maximumBlockLength = 4096;

protected:
    static constexpr int kChunk = 1024;
    // One chunk of at most kChunk samples, reports written from offset.
    void ProcessChunk(State& st, float* x, int m, int offset);
    void PrepareReports(State& st, int n);
};

#include "dsp/dynamics/NDynamicsProcessorChannels.inl"
