/*
 * Builds the analyser window and turns the marked stretch of a loaded file into envelope points.
 * Loading fills sample, then runs Generate and ActualiseSample; moving a mark or the knob runs
 * Generate alone. Generate reads startTime, endTime and detail, which the controls are bound to by
 * pointer, and takes its levels from the first channel. sampleImage refers to sample without
 * owning it, so the two have to be kept in step.
 */
#include "gui/graphs/envelopes/NSampleLevelAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "gui/basics/NButton.h"
#include "gui/core/NLayout.h"
#include "gui/graphs/envelopes/NEnvelopeGraph.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/lists/NFileDialog.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/widgets/NKnob.h"

namespace
{
NStringT<60> const kCaption("Convert audio level into graph");

// Generate reads channelData[0] and clamps to length - 1, so both the stated channel count and the
// actual channel list must hold at least one entry.
bool HasAudio(NAudioBuffer const& b)
{
    return b.channelCount >= 1 && b.length >= 1 && b.channelData.GetCount() >= 1;
}
} // namespace

NEnvelopeGraphMenu::NSampleLevelAnalyzer::NSampleLevelAnalyzer(NControl& parent_, NEnvelopeGraph& graph_)
    : NWindow(NWindowParentOf(parent_), NStringT<60>("SampleLevelAnalyzer")),
      envelopeGraph(graph_),
      detail(NTypeStorage<double, double>(0.01), 0.0001, 1.0)
{
    // A 4000th of the span between 0.0001 and 1.0: 0.9999 / 4000 = 0.000249975. The large
    // increment is ten times that.
    detail.increment = 0.000249975;
    detail.largeIncrement = 0.00249975;
    detail.defaultValue = 0.01;

    MakeWindow(parent_.IsDesktop() ? nullptr : &parent_, kCaption, 0, NVector2DT<int>(0, 0), NVector2DT<int>(1, 1), 0);
    CreateCloseButton(NContent());

    NLayout* const top = new NLayoutTop(*this);
    auto* const load =
        new NButton(*this, NStringT<60>("File"), NContent("Load file", NSet<char>()), NButton::ClickHandler());
    load->OnClick.Add(this, &NSampleLevelAnalyzer::OnLoadSample);
    load->SetHelpMessage(NStringT<60>("<name>Load file</name> button lets you select an audio file to analyse."));
    top->Add(*load);
    detailKnob = CreateLabelKnob(NContent("Detail", NSet<char>()), NStringT<60>(), &detail, 0);
    detailKnob->OnChange.Add(this, &NSampleLevelAnalyzer::OnChangeSampleSettings);
    detailKnob->SetHelpMessage(NStringT<60>(
        "<name>Detail</name> controls how the time interval represented by one point. Lower this value to create "
        "more points hence more accurate curve at the expense of higher CPU requirements when using the graph. Too "
        "many points may also produce too erratic results. Increase this value to get a smoother graph."));

    for (NLineGraphVertical* mark : {&startMark, &endMark})
    {
        mark->StdColor = NStdColor::Enum(2);
        mark->OnChange.Add(this, &NSampleLevelAnalyzer::OnChangeSampleSettings);
    }
    startMark.Name = NStringT<60>("Start");
    startMark.namePosition = 0.0;
    startMark.nameSide = 1;
    // The mark is bound to the member itself, so Generate reads the position from startTime
    // without asking the mark. The end mark works the same way.
    startMark.value = &startTime;
    endMark.Name = NStringT<60>("End");
    endMark.namePosition = 1.0;
    endMark.nameSide = -1;
    endMark.value = &endTime;
    levelAxis.Initialize(0, 100, 20);

    sampleGraphEditor = new NGraphEditor(*this, NStringT<60>("Sample"));
    sampleGraphEditor->SetCaption(NStringT<60>("Sample"), NCaptionType::Enum(1));
    sampleGraphEditor->AddGraph(startMark, 0);
    sampleGraphEditor->AddGraph(endMark, 0);
    sampleGraphEditor->AddGraph(sampleImage, 0);
    sampleGraphEditor->minimalClientSize = NVector2DT<int>(250, 150);
    sampleGraphEditor->SetXUnitCallback(&NGraphEditor::TimeMSUnitNameCallback);
    sampleGraphEditor->AxisRendererX = &timeAxis;
    sampleGraphEditor->AxisRendererY = &levelAxis;
    sampleGraphEditor->RangeMinY = -1.0;
    sampleGraphEditor->RangeMaxY = 1.0;
    sampleGraphEditor->SetHelpMessage(
        NStringT<60>("<name>Sample graph</name> shows the analyzed sample and contains a position marks which "
                     "control the portion of the audio to be analyzed."));
    SetClientLayout(sampleGraphEditor);
    // Needs sampleGraphEditor to exist. As sample is still empty, this hides the editor and sizes
    // the window without it.
    ActualiseSample();
}

// Members are destroyed in reverse order of declaration, so sample goes before sampleImage, which
// would otherwise still hold its address.
NEnvelopeGraphMenu::NSampleLevelAnalyzer::~NSampleLevelAnalyzer()
{
    // The picture must not outlive the audio it points at.
    sampleImage.buffer = nullptr;
}

void NEnvelopeGraphMenu::NSampleLevelAnalyzer::OnLoadSample(NOnNotifyParams&)
{
    try
    {
        // The old audio goes before the dialog opens, so leaving without a file ends with no audio
        // and a hidden editor, while the envelope keeps its points.
        sample.Clear();
        sampleImage.buffer = nullptr;
        sampleImage.imageFlags |= NAudioImageGraph::kRebuild;
        if (!NFileDialog::BrowseForAudioFile(*this, sample, kCaption, NStringT<60>("SampleLevelAnalyzerLoad"), nullptr,
                                             NStringT<60>("/")))
        {
            ActualiseSample();
            return;
        }
        sampleImage.buffer = &sample;
        sampleImage.imageFlags |= NAudioImageGraph::kRebuild;
        sampleGraphEditor->Invalidate();
        Generate();
    }
    catch (NException const& failure)
    {
        // After a failure the code still reaches ActualiseSample, which shows or hides the editor
        // by what sample holds now.
        NShowError(*this, NContent(failure.message, NSet<char>()), NStringT<60>("Error"));
    }
    ActualiseSample();
}

void NEnvelopeGraphMenu::NSampleLevelAnalyzer::OnChangeSampleSettings(NOnNotifyParams&)
{
    Generate();
}

void NEnvelopeGraphMenu::NSampleLevelAnalyzer::Generate()
{
    NEnvelope* const e = envelopeGraph.envelope;
    if (e == nullptr || !HasAudio(sample))
        return;
    double const rate = sample.sampleRate;
    long long const frames = sample.length;
    auto const frame = [&](double seconds) {
        // Rounds to the nearest frame and keeps it in the file; a non-finite product becomes frame
        // 0. At 44100 Hz, 0.5 s gives 22050, while 1 s in a file of 22050 frames gives 22049.
        double const f = std::rint(seconds * rate);
        return (long long)std::clamp(std::isfinite(f) ? f : 0.0, 0.0, double(frames - 1));
    };
    long long const s = frame(startTime), end = frame(endTime);
    // Below half a sample period the step would be 0 and the scan would never end.
    double const rawStep = std::rint(detail.GetValue() * rate);
    // Detail 0.01 s at 44100 Hz makes windows of 441 frames.
    long long const step = std::isfinite(rawStep) && rawStep >= 1.0 ? (long long)rawStep : 1;

    double minX, maxX, minY, maxY;
    {
        // Held just long enough to copy the four limits, so the scan below does not block users of
        // the envelope.
        NLockerT<1> reading(e->synchronizer, true, 0);
        minX = e->MinX, maxX = e->MaxX, minY = e->MinY, maxY = e->MaxY;
    }
    std::vector<std::unique_ptr<NEnvelopeItem>> made;
    float const* const samples = sample.channelData[0];
    double peak = 0.0;
    // With the marks on one frame or crossed, made stays empty and the swap below still removes
    // the old points.
    if (end > s)
    {
        // Window count rounded up: 1000 frames at step 441 give (1000 + 440) / 441 = 3, starting
        // at 0, 441 and 882.
        made.reserve(size_t((end - s + step - 1) / step));
        for (long long k = 0; s + k < end; k += step)
        {
            // Bounded by the end of the file, not by the end mark, so the last window may read
            // past the mark but not past the audio.
            long long const n = std::min(frames - (s + k), step);
            float level = 0.0f;
            for (long long i = 0; i < n; ++i)
                level = std::max(level, std::fabs(samples[s + k + i]));
            // Each point sits at the start of its window, so in an X range of 0 to 1 those three
            // land at 0, 0.441 and 0.882. Its y is the raw level until the peak is known.
            made.push_back(std::make_unique<NEnvelopeItem>(minX + (maxX - minX) * double(k) / double(end - s),
                                                           double(level), 0.0));
            peak = std::max(peak, double(level));
        }
    }
    // The loudest window reaches maxY: with peak 0.5 a level of 0.25 becomes half the Y range. The
    // floor avoids dividing by zero, and silence stays at minY.
    double const scale = 1.0 / std::max(peak, 1e-10);
    for (auto& p : made)
        p->y = minY + (maxY - minY) * p->y * scale;
    {
        NLockerT<1> hold(e->synchronizer, true, 1);
        e->DeleteAllPoints();
        e->BumpChangeStamp();
        // Room is made before ownership moves, so that Add need not grow the list after release()
        // has let go of a point.
        e->points.AllocateUp(int(made.size()));
        for (auto& p : made)
            e->points.Add(p.release());
        e->Sort();
        e->RepairFull();
        e->BumpChangeStamp();
    }
    // Called after the exclusive hold has ended, so a handler can take the envelope's lock itself.
    envelopeGraph.ExecuteOnChangeEvents();
}

void NEnvelopeGraphMenu::NSampleLevelAnalyzer::ActualiseSample()
{
    bool const present = HasAudio(sample);
    sampleGraphEditor->SetA(NControl::kVisible, present);
    if (present)
    {
        sampleImage.buffer = &sample;
        // New audio of the same picture size would otherwise keep the old bitmap.
        sampleImage.imageFlags |= NAudioImageGraph::kRebuild;
        double const d = double(sample.length) / sample.sampleRate;
        sampleGraphEditor->RangeMinX = 0.0;
        sampleGraphEditor->RangeMaxX = d;
        // Limits the marks' range but leaves startTime and endTime alone; Generate clamps a time
        // beyond the file.
        startMark.rangeMaxX = d;
        endMark.rangeMaxX = d;
        timeAxis.Initialize(0.0, d, 0.1, 1.7e308);
    }
    DetectMinimalSize();
    Initialize();
}
