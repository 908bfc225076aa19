/*
 * Turns a block of signal levels into the gains to apply, overwriting the levels in place.
 * Initialize folds the settings into a few factors and converts the curve to the coordinates of
 * the shape mode; InitializeState then reserves the report buffers. ProcessSamples sizes the
 * reports and hands chunks to ProcessChunk, which smooths the levels if the follower is on, looks
 * them up in the curve, divides by the level and mixes. The silence and null variants fill the
 * same reports when there are no gains to compute.
 */
#include "dsp/dynamics/NDynamicsProcessor.h"

#include <algorithm>
#include <cmath>

#include "dsp/kernels/NArray.h"
#include "dsp/kernels/NBlockPieces.h"

namespace
{

// One shared curve, made on first use, lets Params build both its evaluators before any settings
// arrive.
NEnvelope& EmptyCurve()
{
    static NEnvelope curve;
    return curve;
}

// Grows only when n exceeds the capacity, to the next power of two: 1000 takes 1024. Blocks within
// what InitializeState reserved therefore do not allocate here.
void SizeReport(NListT<float, NItemType::Value, 1, 0>& list, int n)
{
    if (n > list.GetCapacity())
    {
        int c = n;
        if (n >= 3)
        {
            c = 1;
            while (c < n)
                c <<= 1;
        }
        list.AllocateSpecific(c);
    }
    list.count = n;
}

// Rewrites every point of a curve into the shape mode's coordinates.
void ConvertCurve(NEnvelope& curve, int32_t mode)
{
    if (mode == NDynamicsProcessor::NShapeProcessor::Logarithmic)
    {
        for (int i = 0; i < curve.GetCount(); ++i)
        {
            NEnvelopeItem& p = curve.Point(i);
            // The floor keeps the logarithm finite, at about -69 for 1e-30, well inside the limits
            // set below.
            p.x = std::log(std::max(p.x, 1e-30));
            p.y = std::log(std::max(p.y, 1e-30));
        }
        // The limits have to span negative values now: level 1 sits at 0 and quieter levels lie
        // below it.
        curve.MinX = curve.MinY = -690.0;
        curve.MaxX = curve.MaxY = 690.0;
        curve.Repair();
    }
    else if (mode == NDynamicsProcessor::NShapeProcessor::Squared)
    {
        for (int i = 0; i < curve.GetCount(); ++i)
        {
            NEnvelopeItem& p = curve.Point(i);
            p.x = std::sqrt(std::max(p.x, 0.0));
            p.y = std::sqrt(std::max(p.y, 0.0));
        }
    }
    // Linear curves skip both branches above but still get a new snapshot and change stamp.
    curve.CopyToSnapshot();
    curve.BumpChangeStamp();
}

} // namespace

NDynamicsProcessor::NShapeProcessor::Params::Params() : shape(EmptyCurve()), display(EmptyCurve()) {}

double NDynamicsProcessor::NShapeProcessor::LinearGain(Params& p, double level)
{
    return p.shape.Get(level) / level;
}

// The curve works on square roots here. For level 0.25 it is read at 0.5; a result of 0.4 gives
// 0.16 / 0.25 = 0.64.
double NDynamicsProcessor::NShapeProcessor::SquaredGain(Params& p, double level)
{
    const double v = p.shape.Get(std::sqrt(level));
    return v * v / level;
}

// Reads the curve in natural logarithms and returns to linear before dividing. At 1e-10 and below
// the gain is 1, which also avoids log(0) and a division by zero.
double NDynamicsProcessor::NShapeProcessor::LogarithmicGain(Params& p, double level)
{
    return level > 1e-10 ? std::exp(p.shape.Get(std::log(level))) / level : 1.0;
}

double NDynamicsProcessor::NShapeProcessor::LinearShow(Params& p, double level)
{
    return p.display.Get(level) / level;
}

double NDynamicsProcessor::NShapeProcessor::SquaredShow(Params& p, double level)
{
    const double v = p.display.Get(std::sqrt(level));
    return v * v / level;
}

double NDynamicsProcessor::NShapeProcessor::LogarithmicShow(Params& p, double level)
{
    return level > 1e-10 ? std::exp(p.display.Get(std::log(level))) / level : 1.0;
}

void NDynamicsProcessor::Initialize(Settings& s)
{
    NDynamicsProcessorFollower::Initialize(s);
    mix = s.Mix;
    oneMinusMix = 1.0 - mix;
    inputGain = s.InputGain;
    makeupGain = s.MakeupGain;
    // Reads the curve at full level, so it must run before ConvertCurve changes the coordinates. A
    // curve value of 0.25 multiplies the makeup by 4 with AutoMakeup 1 and by 0.5 / 0.25 + 0.5 =
    // 2.5 with AutoMakeup 0.5.
    if (s.AutoMakeup > 1e-8 && s.Shape.GetCount() >= 1)
    {
        const double e = std::max(s.Shape.Get(1.0), 1e-5);
        makeupGain *= s.AutoMakeup / e + (1.0 - s.AutoMakeup);
    }
    const double g = s.OutputGain * inputGain * makeupGain;
    wetGain = mix * g;
    reciprocalGain = 1.0 / g;
    // Flips the wet part alone; the dry share and reciprocalGain keep their sign.
    if (s.Invert)
        wetGain = -wetGain;

    switch (s.ShapeMode)
    {
    case NShapeProcessor::Logarithmic:
        shapeOperation = &NShapeProcessor::LogarithmicGain;
        displayOperation = &NShapeProcessor::LogarithmicShow;
        break;
    case NShapeProcessor::Squared:
        shapeOperation = &NShapeProcessor::SquaredGain;
        displayOperation = &NShapeProcessor::SquaredShow;
        break;
    case NShapeProcessor::Linear:
        shapeOperation = &NShapeProcessor::LinearGain;
        displayOperation = &NShapeProcessor::LinearShow;
        break;
    default:
        break; // an unknown mode keeps the operations and the points as they were
    }
    if (s.ShapeMode >= NShapeProcessor::Linear && s.ShapeMode <= NShapeProcessor::Logarithmic)
    {
        shapeMode = s.ShapeMode;
        // Rewrites the points inside the caller's settings, so settings passed in again must first
        // have their curves restored to level units.
        ConvertCurve(s.Shape, shapeMode);
        if (s.UseDisplayShape)
            ConvertCurve(s.DisplayShape, shapeMode);
    }
    shapeParams.shape.Initialize(s.Shape, 0, 1);
    if (s.UseDisplayShape)
    {
        // An empty display curve copies the main one, to which any conversion has already been
        // applied.
        if (s.DisplayShape.GetCount() == 0)
            s.DisplayShape = s.Shape;
        shapeParams.display.Initialize(s.DisplayShape, 0, 0);
    }
    else
        shapeParams.display = shapeParams.shape; // the display operations read the main curve
}

void NDynamicsProcessor::InitializeState(State& st)
{
    NDynamicsProcessorFollower::InitializeState(st);
    // Reserves the longest expected block up front, so that PrepareReports finds room for it
    // during processing.
    const int room = std::max(maximumBlockLength, 1);
    if (ReportLevels && st.levelReport.GetCapacity() < room)
        st.levelReport.AllocateSpecific(room);
    if (ReportGains && st.gainReport.GetCapacity() < room)
        st.gainReport.AllocateSpecific(room);
}

// Resets the follower part through its owner, if there is one, and gives up the report storage.
// Unless InitializeState runs again, the next block with reports on may have to allocate.
void NDynamicsProcessor::State::Clear()
{
    NDynamicsProcessorFollower* follower = owner;
    if (follower)
        follower->ResetState(*this);
    rms.Clear();
    runningMaximum.Clear();
    levelReport.count = 0;
    levelReport.AllocateSpecific(0);
    gainReport.count = 0;
    gainReport.AllocateSpecific(0);
}

void NDynamicsProcessor::PrepareReports(State& st, int n)
{
    if (ReportLevels)
        SizeReport(st.levelReport, n);
    if (ReportGains)
        SizeReport(st.gainReport, n);
}

void NDynamicsProcessor::ProcessSamples(State& st, float* x, int n)
{
    if (n < 1)
        return;
    // Sized for the whole block before the chunks run, because each chunk writes at its own
    // offset.
    PrepareReports(st, n);
    for (auto const [start, m] : NBlockPieces::Of(n, kChunk))
        ProcessChunk(st, x + start, m, start);
}

void NDynamicsProcessor::ProcessChunk(State& st, float* x, int m, int offset)
{
    if (UseFollower)
        ProcessFollower(st, x, m);
    else
    {
        // Levels are kept at 1e-15 or above; a NaN or infinite level counts as silence.
        for (int i = 0; i < m; ++i)
            x[i] = std::isfinite(x[i]) ? std::max(x[i], 1e-15f) : 1e-15f;
        // Leaves the last level in the state, where the envelope is kept when the follower runs as
        // well.
        st.envelope = x[m - 1];
    }
    // Copied before the small offset and the curve, so the report shows the detected level.
    if (ReportLevels)
        std::copy_n(x, m, st.levelReport.data + offset);
    float t[kChunk];
    // Lifts a zero level from the follower off zero, so neither the logarithm nor the division
    // below breaks down.
    for (int i = 0; i < m; ++i)
        x[i] += 1e-15f;
    // Block forms of SquaredGain, LogarithmicGain and LinearGain, with the mode chosen once per
    // chunk. The result goes to t because x must still hold the levels for the division.
    switch (shapeMode)
    {
    case NShapeProcessor::Squared:
        for (int i = 0; i < m; ++i)
            t[i] = std::sqrt(x[i]);
        shapeParams.shape.GetByIndices(t, t, m);
        for (int i = 0; i < m; ++i)
            t[i] *= t[i];
        break;
    case NShapeProcessor::Logarithmic:
        for (int i = 0; i < m; ++i)
            t[i] = std::log(x[i]);
        shapeParams.shape.GetByIndices(t, t, m);
        for (int i = 0; i < m; ++i)
            t[i] = std::exp(t[i]);
        break;
    default:
        shapeParams.shape.GetByIndices(t, x, m);
        break;
    }
    for (int i = 0; i < m; ++i)
        x[i] = t[i] / x[i];
    // Reported ahead of the input, makeup and output gains and the inversion. A curve gain of 0.5
    // at mix 0.5 reports 0.75; with those gains totalling 2, wetGain is 1 and the gain returned is
    // 0.5 * 1 + 0.5 = 1.
    if (ReportGains)
        NArray_MultiplyThenAdd_Float(st.gainReport.data + offset, x, m, float(mix), float(oneMinusMix));
    const float wet = float(wetGain), dry = float(oneMinusMix);
    for (int i = 0; i < m; ++i)
        x[i] = x[i] * wet + dry;
}

// Feeds zeros to the follower so its envelope keeps moving through the pause, as it would on a
// silent input. The curve is not consulted, and the gain report reads 1.
void NDynamicsProcessor::ProcessSamplesSilence(State& st, int n)
{
    if (n < 1)
        return;
    PrepareReports(st, n);
    float t[kChunk];
    for (auto const [start, m] : NBlockPieces::Of(n, kChunk))
    {
        std::fill_n(t, m, 0.0f);
        if (UseFollower)
            ProcessFollower(st, t, m);
        else
            st.envelope = 0.0;
        if (ReportLevels)
            std::copy_n(t, m, st.levelReport.data + start);
        if (ReportGains)
            std::fill_n(st.gainReport.data + start, m, 1.0f);
    }
}

// Fills the reports with level 0 and gain 1 without running the follower, so the envelope stays
// where it was. The report channel count is set even for an empty block.
void NDynamicsProcessor::GenerateNullReports(State& st, int n)
{
    reportChannelCount = 1;
    if (n < 1)
        return;
    PrepareReports(st, n);
    if (ReportLevels)
        std::fill_n(st.levelReport.data, n, 0.0f);
    if (ReportGains)
        std::fill_n(st.gainReport.data, n, 1.0f);
}
