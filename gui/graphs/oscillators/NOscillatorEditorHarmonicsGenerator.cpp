/*
 * Builds the window that edits an oscillator's harmonics generator and its sample analyzer, with
 * controls bound by address to the oscillator's own fields. An edit therefore lands in the
 * oscillator first, and the change handler then makes it take effect. Generator, post-processor
 * and mix edits go straight to Generate, while edits of the analysis settings run the sample
 * analysis before it. Generate recomputes the harmonics, marks the oscillator for rendering,
 * refreshes the period graph and log, and notifies the editor. The graphs draw from window-owned
 * copies of the oscillator's sample and period, so those copies must be synced before an image is
 * pointed at them. ActualiseSample does this and also decides which analyzer controls are visible.
 */
#include "gui/graphs/oscillators/NOscillatorEditorHarmonicsGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "base/core/NException.h"
#include "base/core/NRandT.h"
#include "base/xml/NXmlStore.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NLayout.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/oscillators/NOscillatorEditor.h"
#include "gui/lists/NFileDialog.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NKnob.h"
#include "gui/widgets/NSwitcher.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueScaleT.h"

namespace
{
NStringT<60> Text(char const* text)
{
    return NStringT<60>(text);
}

NContent Label(char const* text)
{
    return NContent(text, NSet<char>());
}

// A number value bound to an oscillator field that shows a stored number outside its range
// as the nearest end, but writes the field only when the user edits it: building the value
// (which clamps its field) happens over a cell of its own, the binding comes after.
template <class V>
class ShownClamped final : public V
{
public:
    // The base class is given its own cell holding the default, and the pointer moves to the field
    // only in the body. With a range of 0 to 1 and a stored 1.4, the field keeps 1.4 while the
    // knob stands at 1.0. The field must outlive this value.
    ShownClamped(double* field, double lo, double hi, double byDefault)
        : V(NTypeStorage<double, double>(byDefault), lo, hi)
    {
        this->defaultValue = byDefault;
        this->value = field;
    }

    // A number within range gets the base text. Anything else gets the text of the nearest end;
    // NaN fails both comparisons and is not above the maximum, so it reads as the minimum.
    NStringT<60> GetText_() const override
    {
        double const v = *this->value;
        if (v >= this->minimum && v <= this->maximum)
            return V::GetText_();
        // The ends map to ratios 0 and 1 exactly.
        return this->GetRatioText(v > this->maximum ? 1.0 : 0.0);
    }
    double GetRatio() const override
    {
        // A range of one single value has no span to measure a ratio against, so it answers 0
        // without converting.
        if (this->minimum == this->maximum)
            return 0.0;
        // The ratio comes from the clamped number, so it agrees with the end that GetText_ names.
        return this->ValueToRatio(Shown());
    }
    // The step starts from the number the user sees: a stored 1.4 in a range of 0 to 1 becomes 1.0
    // before the base class steps it. This is the point where an out-of-range field is finally
    // overwritten.
    bool UpDown(int count, int shift) override
    {
        *this->value = Shown();
        return V::UpDown(count, shift);
    }
    // Same rule as UpDown: clamp the field first, then let the base class change it.
    bool Increase(int amount) override
    {
        *this->value = Shown();
        return V::Increase(amount);
    }

private:
    // Reads the field without writing it, so painting a knob does not alter a stored setting. In a
    // range of -1 to 1, a stored 3 gives 1 and a stored -5 gives -1.
    double Shown() const
    {
        double const v = *this->value;
        if (v > this->maximum)
            return this->maximum;
        return v >= this->minimum ? v : this->minimum; // NaN too
    }
};

using Percent = ShownClamped<NValuePercents>;
using Averaging = ShownClamped<NValueScaleSqrT<NValueNumber<double, double, 0, 0>>>;

// True when channelData[0] exists and has at least one sample. Code here checks this before it
// reads the first channel or hands a buffer to a graph.
bool HasAudio(NAudioBuffer const& b)
{
    return b.channelCount >= 1 && b.length >= 1 && b.channelData.GetCount() >= 1;
}

// Makes the buffer a one-channel copy of the samples unless it already is one.
void CopyInto(NAudioBuffer& buffer, std::vector<float> const& samples, double rate)
{
    // Buffer lengths are int, so a vector longer than 0x7FFFFFF0 (2147483632) samples is treated
    // like an empty one. The callers then test the buffer with HasAudio and detach their image
    // from it.
    if (samples.empty() || samples.size() > size_t(0x7FFFFFF0))
    {
        buffer.Clear();
        return;
    }
    // The limit checked above keeps this cast within the range of int.
    int const n = int(samples.size());
    // Identical content skips the reallocation and copy, and just the rate is updated. The
    // comparison is bitwise, so 0.0 against -0.0 counts as different, which merely costs a copy.
    if (HasAudio(buffer) && buffer.channelCount == 1 && buffer.length == n &&
        std::memcmp(buffer.channelData[0], samples.data(), size_t(n) * sizeof(float)) == 0)
    {
        buffer.sampleRate = rate;
        return;
    }
    buffer.Create(1, rate, n, 0);
    std::copy(samples.begin(), samples.end(), buffer.channelData[0]);
}

// The help texts carry markup, and their reference marks quote the captions of other controls,
// such as Random seed and Sample ratio. Renaming a caption means changing the texts that quote it.
char const* const kWindowHelp =
    "<name>Harmonics generator</name> is a powerful tool, that can generate various harmonics-based timbres and even "
    "analyze a sample file and extract harmonics from it.";
char const* const kGeneratorHelp =
    "<name>Generator panel</name> contains parameters of the harmonics generator. By changing any of the parameters, "
    "the harmonics are changed, however only <reference>Random seed</reference> button changes the structure "
    "completely. The other parameters can be used to tweak the results.";
char const* const kPostProcessorHelp =
    "<name>Post-processor panel</name> contains parameters of the harmonics post-processor. The generator and sample "
    "analyzer first create a series of harmonics, the timbre. These harmonics are mixed depending on the "
    "<reference>Sample ratio</reference> parameter. After that the post-processor is engaged, which can further "
    "transform the harmonics in several ways.";
char const* const kAnalyzerHelp =
    "<name>Sample analyzer panel</name> contains parameters of the sample analyzer. If there is no sample loaded, the "
    "sample analyzer is turned off. The analyzer takes the selected sample and a position within it, analyses one "
    "period of the signal waveform and produces the output set of harmonics. You can then combine these harmonics "
    "with the output of the generator using <reference>Sample ratio</reference> parameter.<p>The sample itself is not "
    "store with the plugin settings. Instead the path to the target sample file is stored along with the analyzed "
    "harmonics. If the sample file is not available, you cannot modify the analysis parameters and the last analyzed "
    "harmonics are used. This means that you actually don't need to have the sample file available on the computer "
    "on which you are using the settings.";
char const* const kHarmonicityHelp =
    "<name>Harmonicity</name> controls the ratio between natural harmonics and those which sound disharmonic (despite "
    "the title \"harmonics\"). Assuming that the 1st harmonic is the fundamental, 2nd harmonic is 1 octave above, 4th "
    "is 2 octaves above, both can be considered very natural. 3rd harmonic is 1 octave and a 5th above the "
    "fundamental, and is still pretty harmonic, but less than the octaves. 5th harmonic is 2 octaves and a major 3rd "
    "above the fundamental. Such a tone may sound very disharmonic, in minor scales for example. Higher harmonics are "
    "often very disharmonic and produce typical ringing timbres. <p>When harmonicity parameter is set to 100%, only "
    "octaves are allowed. By lowering the value more and more disharmonics are created and with 0% all frequencies "
    "are allowed. For values below 0% disharmonics are preferred, hence you can expect more ringing timbres.";
char const* const kSlopeHelp =
    "<name>Slope</name> defines the amount of higher harmonics compared to lower ones. When 0%, the higher harmonics "
    "have the same levels as lower ones. Typically you use values below 0%, which attenuates the higher harmonics "
    "making the resulting sound darker. Similarly values above 0% make the sound brighter.";
char const* const kFullnessHelp =
    "<name>Fullness</name> controls the number of generated harmonics. With values around 0% the resulting timbers "
    "will contain only a few harmonics making the sound clear. Higher values increase number of harmonics making the "
    "timbre rich.";
char const* const kFundamentalHelp =
    "<name>Fundamental</name> controls the minimum level of the fundamental (the 1st harmonic). Most sounds have a "
    "very strong fundamental as it carries the pitch.";
char const* const kSeedHelp = "<name>Random seed</name> button generates a new series of harmonics. Pressing this "
                              "button will create a whole new timbre.";
char const* const kSharpenHelp =
    "<name>Sharpen</name> is a sort of soft compression/expanding unit. Values below 0% decrease the level of quiet "
    "harmonics, while values above 0% increase their level.";
char const* const kNoiseHelp = "<name>Noise</name> defines amount of noise added to the timbre. Noise can make the "
                               "results dirty providing much richer timbres.";
char const* const kCleanHelp = "<name>Clean</name> controls the threshold of a gate. It basically attenuates or "
                               "removes harmonics below this level making the output cleaner.";
char const* const kCompressHelp = "<name>Compress</name> reduces the dynamic range of the harmonics by increasing "
                                  "levels of the quiet ones, but keeping the levels of the loud ones.";
char const* const kHarmonizeHelp =
    "<name>Harmonize</name> creates additional higher harmonics from existing ones. This is especially useful to "
    "transform rich dirty disharmonic timbres into similarly rich but more harmonic timbres.";
char const* const kSampleRatioHelp =
    "<name>Sample ratio</name> controls the ratio between the harmonics generator and the sample analyzer. When this "
    "is 0% the sample analyzer is disabled. When this is 100% the harmonics generator is disabled.";
char const* const kAveragingHelp =
    "<name>Averaging</name> controls the number of iterations performed when extracting the sample harmonics. When a "
    "single iteration is taken, it is very prone to errors, because the tiny little part of the signal doesn't carry "
    "enough information to extract its structure accurately enough. By using multiple iterations, the errors are "
    "diminished and the true signal starts being dominant. Note that a higher value requires more CPU when analyzing "
    "the harmonics. Once the analysis is complete, it has no effect on the actual processing.";
char const* const kDetectionModeHelp =
    "<name>Detection mode</name> controls the algorithm used to detect the signal properties. <value>Quick</value> "
    "mode is the most efficient when it comes to CPU power, however it provides the least accurate results. All other "
    "modes have similar CPU requirements, but provide different results, mainly in terms of harmonic accuracy. There "
    "is no general comparison of audio quality, so you should experiment or simply leave the default value.";
char const* const kLoadFileHelp = "<name>Load file</name> button lets you select a sample file to analyse.";
char const* const kSampleGraphHelp =
    "<name>Sample graph</name> shows the analyzed sample and contains a position mark which shows the position in the "
    "sample which is analyzed and from which the harmonics are extracted. You can drag this vertical line to change "
    "this position.";
char const* const kPeriodGraphHelp = "<name>Period graph</name> shows the image of one period of the analyzed signal.";

// The panel becomes a child of the parent and is destroyed with it, so the returned reference must
// not be deleted or kept beyond the parent's life.
NPanel& MakePanel(NControl& parent, char const* name, char const* caption, char const* help)
{
    auto* const panel = new NPanel(parent, Text(name), 1);
    panel->SetCaption(Text(caption), NCaptionType::kNormal);
    panel->SetHelpMessage(Text(help));
    return *panel;
}

// The editor keeps the address of levelAxis, so the axis has to outlive it or be detached first,
// as the window's destructor does.
NGraphEditor& MakeGraphEditor(NControl& parent, char const* name, char const* caption, char const* help,
                              NAxisRenderer& levelAxis)
{
    auto* const graphEditor = new NGraphEditor(parent, Text(name));
    graphEditor->SetCaption(Text(caption), NCaptionType::kSmall);
    graphEditor->SetHelpMessage(Text(help));
    graphEditor->minimalClientSize = NVector2DT<int>(250, 150);
    // The vertical range covers samples from -1 to 1, the full scale of float audio.
    graphEditor->RangeMinY = -1.0;
    graphEditor->RangeMaxY = 1.0;
    graphEditor->AxisRendererY = &levelAxis;
    return *graphEditor;
}
} // namespace

// Controls are created first and the sample is loaded last, because ActualiseSample uses the knob,
// switcher, log and graph pointers set along the way. Bound fields are held by address, so the
// oscillator must outlive the window.
NOscillatorEditorHarmonicsGenerator::NOscillatorEditorHarmonicsGenerator(NOscillator& edited, NOscillatorEditor& owner)
    : NWindow(NWindowParentOf(owner), NStringT<60>("SignalGenerator_Harmonics_Generator")),
      oscillator(edited),
      editor(&owner)
{
    MakeWindow(&owner, Text("Harmonics generator"), 0, NVector2DT<int>(0, 0), NVector2DT<int>(1, 1), 0);
    SetHelpMessage(Text(kWindowHelp));
    CreateCloseButton(NContent());

    presetManager.Initialize(*this, Text("NOscillator_HarmonicGenerator"), this, NStringT<60>());
    presetManager.CreateCaptionButtonRandom(*this, 1, 1);
    presetManager.CreateCaptionButton(*this, 1, 0, 1, 1);
    presetManager.CreateCaptionButtonsCopyPaste(*this);

    // Two groups of settings with different costs: h feeds the generator and post-processor, while
    // sh holds the sample and its analysis. The controls point into both objects, so they must be
    // changed in place, as LoadPreset does by assigning to them.
    NOscillator::ParameterSetHarmonics& h = oscillator.editedHarmonics;
    NOscillator::NSettingsHarmonics& sh = oscillator.SettingsHarmonics;

    auto* const top = new NLayoutTop(*this);
    NPanel& generator = MakePanel(*this, "Generator", "Generator", kGeneratorHelp);
    NPanel& post = MakePanel(*this, "PostProcessor", "Post-processor", kPostProcessorHelp);
    top->Add(generator);
    top->Add(post);
    NPanel& analyzer = MakePanel(*this, "SampleAnalyzer", "Sample analyzer", kAnalyzerHelp);
    SetClientLayout(&analyzer);

    new NLayoutGrid(generator, 4, 0);
    // Ranges and defaults are fractions: -1.0 to 1.0 is the -100% to 100% of the help text, and
    // the default 0.5 is 50%. The 0 before the help text marks a knob that needs no new sample
    // analysis.
    AddKnob(generator, "Harmonicity", "Harmonicity", &h.Harmonicity, -1.0, 1.0, 0.5, NOscillator::kHarmonicitySetting,
            0, kHarmonicityHelp);
    AddKnob(generator, "Slope", "Slope", &h.Slope, -1.0, 1.0, -0.5, NOscillator::kSlopeSetting, 0, kSlopeHelp);
    AddKnob(generator, "Fullness", "Fullness", &h.Fullness, 0.0, 1.0, 0.5, NOscillator::kFullnessSetting, 0,
            kFullnessHelp);
    AddKnob(generator, "FundamentalMinimum", "Fundamental", &h.FundamentalMinimum, 0.0, 1.0, 0.75,
            NOscillator::kFundamentalMinimumSetting, 0, kFundamentalHelp);
    auto* const seed =
        new NButton(generator, Text("NewSeed"), NContent("Random seed", NSet<char>()), NButton::ClickHandler());
    seed->SetHelpMessage(Text(kSeedHelp));
    seed->OnClick.Add(this, &NOscillatorEditorHarmonicsGenerator::OnGenerate);
    (new NLayoutBottom(generator))->Add(*seed);

    // The post-processor settings are part of the same parameter set, so these knobs take the same
    // path as the generator's.
    NOscillator::PostProcessSettings& p = h.PostProcess;
    new NLayoutGrid(post, 4, 0);
    AddKnob(post, "Sharpen", "Sharpen", &p.Sharpen, -1.0, 1.0, 0.0, NOscillator::kSharpenSetting, 0, kSharpenHelp);
    AddKnob(post, "Noise", "Noise", &p.Noise, 0.0, 1.0, 0.0, NOscillator::kNoiseSetting, 0, kNoiseHelp);
    AddKnob(post, "Clean", "Clean", &p.Clean, 0.0, 1.0, 0.0, NOscillator::kCleanSetting, 0, kCleanHelp);
    AddKnob(post, "Compress", "Compress", &p.Compress, 0.0, 1.0, 0.0, NOscillator::kCompressSetting, 0, kCompressHelp);
    AddKnob(post, "Harmonize", "Harmonize", &p.Harmonize, 0.0, 1.0, 0.0, NOscillator::kHarmonizeSetting, 0,
            kHarmonizeHelp);

    auto* const load =
        new NButton(analyzer, Text("File"), NContent("Load file", NSet<char>()), NButton::ClickHandler());
    load->SetHelpMessage(Text(kLoadFileHelp));
    load->OnClick.Add(this, &NOscillatorEditorHarmonicsGenerator::OnLoadSample);
    (new NLayoutTop(analyzer))->Add(*load);
    new NLayoutGrid(analyzer, 6, 0);
    // Although it sits among the analyzer controls, the ratio just mixes harmonics that are
    // already analysed. It is therefore bound like a generator knob and causes no new analysis.
    sampleRatioKnob = AddKnob(analyzer, "SampleRatio", "Sample ratio", &h.SampleRatio, 0.0, 1.0, 1.0,
                              NOscillator::kSampleRatioSetting, 0, kSampleRatioHelp);
    {
        // Not made through AddKnob, since it counts iterations from 1 to 256 on its own scale
        // rather than percents, and a change has to run the analysis again.
        auto* const value = new Averaging(&sh.SampleAveraging, 1.0, 256.0, 1.0);
        value->format = NStringT<4>("{0.1}x");
        averagingKnob = analyzer.CreateLabelKnob(Label("Averaging"), Text("SampleAveraging"), value, 1);
        averagingKnob->SetHelpMessage(Text(kAveragingHelp));
        averagingKnob->OnChange.Add(this, &NOscillatorEditorHarmonicsGenerator::OnChangeSampleSettings);
    }
    detectionModeSwitcher =
        new NSwitcher(analyzer, Text("DetectionMode"), new NValueHarmonicDetectionMode(&sh.DetectionMode), 1, 0);
    analyzer.CreateLabelForControl<NLabel>(Label("Detection mode"), *detectionModeSwitcher);
    detectionModeSwitcher->SetHelpMessage(Text(kDetectionModeHelp));
    detectionModeSwitcher->OnChange.Add(this, &NOscillatorEditorHarmonicsGenerator::OnChangeSampleSettings);

    // The text set here is only the initial one: Generate replaces it with the current
    // AnalysisMessage.
    logEdit = new NEditMultiLine(analyzer, Text("Log"), sh.AnalysisMessage, 0);
    logEdit->SetReadOnly(1);
    logEdit->minimalLineCount = 2;
    (new NLayoutBottom(analyzer))->Add(*logEdit);

    positionMark.StdColor = NStdColor::Enum(2);
    // Dragging the mark writes SamplePosition directly, and its OnChange then analyses the sample
    // at the new position.
    positionMark.value = &sh.SamplePosition;
    positionMark.OnChange.Add(this, &NOscillatorEditorHarmonicsGenerator::OnChangeSampleSettings);
    levelAxis.Initialize(-100, 100, 50);
    auto* const graphs = new NLayoutHorizontal(analyzer);
    sampleGraphEditor = &MakeGraphEditor(analyzer, "Sample", "Sample", kSampleGraphHelp, levelAxis);
    sampleGraphEditor->AddGraph(positionMark, 0);
    sampleGraphEditor->AddGraph(sampleImage, 0);
    periodGraphEditor = &MakeGraphEditor(analyzer, "SamplePeriod", "Period", kPeriodGraphHelp, levelAxis);
    periodGraphEditor->AddGraph(periodImage, 0);
    graphs->Add(*sampleGraphEditor);
    graphs->Add(*periodGraphEditor);

    oscillator.OnGroupChange[NOscillator::kGeneratorGroup].Add(
        this, &NOscillatorEditorHarmonicsGenerator::OnOscillatorGeneratorChange);

    // A sample already held by the oscillator is used as it is, without reading the file again.
    // With a path but no sample the file is tried, and with neither, ClearSample also resets the
    // rate and the window's buffer.
    if (sh.Sample.empty())
    {
        if (!sh.SampleFilePath.IsEmpty())
        {
            try
            {
                // An unreadable or empty file throws before the settings are touched, so the
                // sample simply stays empty and the window still opens.
                LoadSampleFile(sh.SampleFilePath);
            }
            catch (NException const&)
            {
                // The stored harmonics keep their effect without the file.
            }
            catch (std::bad_alloc const&)
            {
            }
        }
        else
            ClearSample();
    }
    // Must come after all controls exist; it sets their visibility and the window's size for the
    // sample state reached above.
    ActualiseSample();
}

NOscillatorEditorHarmonicsGenerator::~NOscillatorEditorHarmonicsGenerator()
{
    // The children go after the members: nothing of theirs may point here by then.
    sampleImage.buffer = nullptr;
    periodImage.buffer = nullptr;
    positionMark.value = nullptr;
    // The axis is a member of this window and is destroyed before the graph editors that point at
    // it.
    for (NGraphEditor* graphEditor : {sampleGraphEditor, periodGraphEditor})
        if (graphEditor != nullptr)
            graphEditor->AxisRendererY = nullptr;
}

// Creates a percent knob on the field and picks its handler. A nonzero sample flag selects the
// handler that analyses again; otherwise the knob gets the plain handler plus a relay carrying its
// setting number.
NKnob* NOscillatorEditorHarmonicsGenerator::AddKnob(NControl& panel, char const* name, char const* caption,
                                                    double* field, double lo, double hi, double byDefault, int setting,
                                                    char sample, char const* help)
{
    NKnob* const knob = panel.CreateLabelKnob(Label(caption), Text(name), new Percent(field, lo, hi, byDefault), 1);
    knob->SetHelpMessage(Text(help));
    if (sample != 0)
    {
        knob->OnChange.Add(this, &NOscillatorEditorHarmonicsGenerator::OnChangeSampleSettings);
        return knob;
    }
    knob->OnChange.Add(this, &NOscillatorEditorHarmonicsGenerator::OnChangeSettings);
    // The event keeps the relay's address, so relays live in a fixed array whose elements do not
    // move. The constructor uses ten: four generator knobs, five post-processor knobs and the
    // sample ratio. A knob beyond the array's end would still regenerate but would have no relay,
    // so enlarge the array when adding knobs.
    if (relayCount < int(sizeof(relays) / sizeof(relays[0])))
    {
        SettingRelay& relay = relays[relayCount++];
        // The event's parameters do not say which setting changed, so each relay stores the
        // oscillator together with its knob's number.
        relay.target = &oscillator;
        relay.setting = setting;
        knob->OnChange.Add(&relay, &SettingRelay::OnChange);
    }
    return knob;
}

// Reads the file into a local buffer and replaces the stored sample once it is known to hold
// audio. It neither analyses the sample nor sets the path; both callers pass the path already
// stored and keep the stored harmonics.
void NOscillatorEditorHarmonicsGenerator::LoadSampleFile(NStringT<60> const& path)
{
    NAudioBuffer loaded;
    loaded.Load(path);
    if (!HasAudio(loaded))
        throw NException(NStringT<60>(), NStringT<60>("The specified sample is empty."), 0);
    NOscillator::NSettingsHarmonics& sh = oscillator.SettingsHarmonics;
    // Just the first channel is kept, so for a stereo file the second one is ignored.
    sh.Sample.assign(loaded.channelData[0], loaded.channelData[0] + loaded.length);
    sh.SampleRate = loaded.sampleRate;
}

// Drops the audio but leaves the file path, the period and the analysed harmonics alone, so these
// can still be used and saved without the file. The image is detached before its buffer is
// emptied.
void NOscillatorEditorHarmonicsGenerator::ClearSample()
{
    oscillator.SettingsHarmonics.Sample.clear();
    oscillator.SettingsHarmonics.SampleRate = 0.0;
    sampleImage.buffer = nullptr;
    sampleBuffer.Clear();
}

// Brings the window's copy in line with the oscillator's sample. It detaches the image when there
// is nothing to draw, but attaching it again is left to the caller.
void NOscillatorEditorHarmonicsGenerator::SyncSampleBuffer()
{
    NOscillator::NSettingsHarmonics const& sh = oscillator.SettingsHarmonics;
    // ClearSample sets the rate to 0, which no buffer can use, so 48000 stands in for it.
    CopyInto(sampleBuffer, sh.Sample, sh.SampleRate > 0.0 ? sh.SampleRate : 48000.0);
    sampleBuffer.filePath = sh.SampleFilePath;
    if (!HasAudio(sampleBuffer))
        sampleImage.buffer = nullptr;
}

// The period can exist without a sample, since stored harmonics survive a missing file. The rate
// may then be 0, and the same fallback applies.
void NOscillatorEditorHarmonicsGenerator::SyncPeriodBuffer()
{
    NOscillator::NSettingsHarmonics const& sh = oscillator.SettingsHarmonics;
    CopyInto(periodBuffer, sh.SamplePeriod, sh.SampleRate > 0.0 ? sh.SampleRate : 48000.0);
    if (!HasAudio(periodBuffer))
        periodImage.buffer = nullptr;
}

// The common end of every edit. The generator runs first, so that the render, the log, the period
// graph and the editor all work from the new harmonics.
void NOscillatorEditorHarmonicsGenerator::Generate(char reinitialize)
{
    oscillator.HarmonicGenerator(oscillator.editedHarmonics);
    // Marked for a render with the generator run; listeners hear of it through the global
    // event processor, once for a burst of marks.
    oscillator.MarkForRender(true);
    oscillator.RaisePendingChange();
    // Zero comes only from OnChangeSettings, for an oscillator that its bound parameters update;
    // the other callers pass 1.
    if (reinitialize != 0)
    {
        oscillator.InitializeByEdited();
        oscillator.Initialize();
    }
    logEdit->SetText(oscillator.SettingsHarmonics.AnalysisMessage);
    SyncPeriodBuffer();
    // SyncPeriodBuffer only detaches, so a period that has appeared since the last call is
    // attached here.
    if (HasAudio(periodBuffer))
        periodImage.buffer = &periodBuffer;
    // The buffer's address is usually unchanged although its samples differ, so the image has to
    // be told to rebuild.
    periodImage.imageFlags |= NAudioImageGraph::kRebuild;
    periodGraphEditor->Invalidate();
    if (editor != nullptr)
    {
        // The editor comes last, when the oscillator and this window are already up to date.
        editor->Invalidate();
        editor->ExecuteOnChangeImmediately();
    }
}

// Runs no sample analysis: these knobs change how harmonics are generated, mixed and processed,
// and the analysed ones are reused.
void NOscillatorEditorHarmonicsGenerator::OnChangeSettings(NOnNotifyParams&)
{
    // A bound, assignable oscillator is brought up to date by its parameter set.
    bool const byParameters = oscillator.BoundParameters != nullptr && oscillator.Assignable;
    Generate(byParameters ? 0 : 1);
}

void NOscillatorEditorHarmonicsGenerator::OnChangeSampleSettings(NOnNotifyParams&)
{
    // Must precede Generate, which mixes in the harmonics found here and shows the resulting
    // period and message.
    oscillator.HarmonicGeneratorAnalyzeSample();
    Generate(1);
}

// Only the seed changes; the knobs keep their positions, so the new timbre is drawn under the same
// settings.
void NOscillatorEditorHarmonicsGenerator::OnGenerate(NOnNotifyParams&)
{
    // The draw already turns the all-ones value into 0.
    oscillator.SettingsHarmonics.Seed = NRandT<NRandBase, unsigned int>::Global.Get();
    Generate(1);
}

// Nothing in the oscillator changes until the chosen file is known to hold audio, so a cancel or
// an empty file leaves the previous sample in place.
void NOscillatorEditorHarmonicsGenerator::OnLoadSample(NOnNotifyParams&)
{
    try
    {
        NAudioBuffer loaded;
        // A failed read is shown by the browse itself; like a cancel, it changes nothing.
        if (!NFileDialog::BrowseForAudioFile(*this, loaded, Text("Analyse audio file"), Text("AudioFileAnalysis"),
                                             nullptr, Text("/")))
            return;
        // Thrown to the handler below, so an empty file is reported in the same error window as
        // other failures.
        if (!HasAudio(loaded))
            throw NException(NStringT<60>(), NStringT<60>("The specified sample is empty."), 0);
        NOscillator::NSettingsHarmonics& sh = oscillator.SettingsHarmonics;
        sh.Sample.assign(loaded.channelData[0], loaded.channelData[0] + loaded.length);
        sh.SampleRate = loaded.sampleRate;
        // The path is what lets the constructor and LoadPreset read the audio again later.
        sh.SampleFilePath = loaded.filePath;
        // Analysed at once: the new sample is never shown with the old sample's harmonics.
        oscillator.HarmonicGeneratorAnalyzeSample();
        SyncSampleBuffer();
        // Attached only after the sync, because the graph draws from the window's copy and not
        // from the oscillator's vector.
        sampleImage.buffer = HasAudio(sampleBuffer) ? &sampleBuffer : nullptr;
        sampleImage.imageFlags |= NAudioImageGraph::kRebuild;
        sampleGraphEditor->Invalidate();
        Generate(1);
    }
    catch (NException const& failure)
    {
        NShowError(*this, NContent(failure.message, NSet<char>()), Text("Error"));
    }
    catch (std::bad_alloc const&)
    {
        NShowError(*this, NContent("Not enough memory to load the sample.", NSet<char>()), Text("Error"));
    }
    // Reached after a failure as well as a success, so visibility and buffers again match whatever
    // the oscillator now holds. The early return on a cancel skips it.
    ActualiseSample();
}

// Just repaints. Generate marks and raises oscillator changes itself, so calling it from here
// could go round in a loop.
void NOscillatorEditorHarmonicsGenerator::OnOscillatorGeneratorChange(NOnNotifyParams&)
{
    Invalidate();
}

// Makes the buffers, images and visible controls match the oscillator's current sample. Call it
// whenever a sample may have appeared or gone.
void NOscillatorEditorHarmonicsGenerator::ActualiseSample()
{
    SyncSampleBuffer();
    SyncPeriodBuffer();
    bool const present = HasAudio(sampleBuffer);
    // The ratio knob also stays when the file is missing but analysed harmonics are available. In
    // that case it is shown alone, while averaging, detection mode, log and both graphs are
    // hidden.
    sampleRatioKnob->SetVisible(present || oscillator.SettingsHarmonics.SampleAvailable ? 1 : 0);
    sampleGraphEditor->SetA(NControl::kVisible, present);
    periodGraphEditor->SetA(NControl::kVisible, present);
    logEdit->SetA(NControl::kVisible, present);
    averagingKnob->SetVisible(present ? 1 : 0);
    detectionModeSwitcher->SetVisible(present ? 1 : 0);
    if (present)
    {
        sampleImage.buffer = &sampleBuffer;
        sampleImage.imageFlags |= NAudioImageGraph::kRebuild;
    }
    if (HasAudio(periodBuffer))
    {
        periodImage.buffer = &periodBuffer;
        periodImage.imageFlags |= NAudioImageGraph::kRebuild;
    }
    // Measured after the visibility changes, since hiding or showing controls alters the space
    // needed; Initialize then applies the new layout.
    DetectMinimalSize();
    Initialize();
}

bool NOscillatorEditorHarmonicsGenerator::SavePreset(NXmlItem& preset, int index, NControl& owner, char noDialog,
                                                     NStringT<60> const& presetName)
{
    // When the base class declines or fails, the oscillator's settings are not written.
    if (!NPresetBase::SavePreset(preset, index, owner, noDialog, presetName))
        return false;
    // The same StoreHarmonicGenerator call serves both directions, and the store's mode decides:
    // kStoring writes here, 0 reads in LoadPreset.
    NXmlStore store(&preset, NXmlStore::kStoring);
    oscillator.StoreHarmonicGenerator(store);
    return true;
}

bool NOscillatorEditorHarmonicsGenerator::LoadPreset(NXmlItem& preset, NControl*)
{
    // All or nothing: a preset that fails half-way leaves the settings as they were.
    auto const keptSet = std::make_unique<NOscillator::ParameterSetHarmonics>(oscillator.editedHarmonics);
    // The copies are made before the try block, so running out of memory here leaves the
    // oscillator untouched. The processing set is kept too, so a restore brings back both sets
    // together.
    auto const keptProcessing = std::make_unique<NOscillator::ParameterSetHarmonics>(oscillator.processingHarmonics);
    auto const keptSettings = std::make_unique<NOscillator::NSettingsHarmonics>(oscillator.SettingsHarmonics);
    try
    {
        NXmlStore store(&preset, 0);
        oscillator.StoreHarmonicGenerator(store);
    }
    catch (...)
    {
        oscillator.editedHarmonics = *keptSet;
        oscillator.processingHarmonics = *keptProcessing;
        oscillator.SettingsHarmonics = *keptSettings;
        // Passed on to the caller after the restore. The window needs no refresh, as the settings
        // are the ones it already shows.
        throw;
    }
    NOscillator::NSettingsHarmonics& sh = oscillator.SettingsHarmonics;
    // The preset holds a path and not the audio, so the file is read now. A missing file does not
    // fail the preset; the old sample is cleared so that it is not shown beside the new harmonics.
    if (!sh.SampleFilePath.IsEmpty())
    {
        try
        {
            LoadSampleFile(sh.SampleFilePath);
        }
        catch (NException const&)
        {
            // The preset's stored sample harmonics still apply.
            ClearSample();
        }
        catch (std::bad_alloc const&)
        {
            ClearSample();
        }
    }
    else
        ClearSample();
    // No analysis runs, even when the file was found: the harmonics stored in the preset are used
    // as they are.
    Generate(1);
    ActualiseSample();
    Initialize();
    return true;
}

// Randomizes the generator's settings and drops the sample. The sample goes before
// ActualiseSample, which can then hide the controls that need one, and Generate passes the result
// on to the oscillator and the editor.
void NOscillatorEditorHarmonicsGenerator::RandomizeUsingPresets()
{
    oscillator.RandomizeHarmonicGenerator(1.0);
    oscillator.HarmonicGenerator(oscillator.editedHarmonics);
    ClearSample();
    ActualiseSample();
    Generate(1);
    Initialize();
}
