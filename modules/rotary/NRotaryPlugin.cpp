/*
 * Sets up the rotary module and keeps its crossover, band display and cabinet responses in step
 * with the parameters. InitializePluginFeatures runs first: it makes the speakers, opens the
 * embedded bank library and calls CreateParameters, which registers the parameters and hooks up
 * the change handlers as its last step. From then on Bands, Focus and Band width go through
 * InitCrossoverByParameters, which writes the band limits, while the band graph holds bare
 * pointers to those same limit and gain values. UpdateCabinet turns the cabinet settings into
 * response names for the speakers and the ambience processor. Economy changes are only queued here
 * and reach Setup through an event.
 */
#include "modules/rotary/NRotaryPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "NRotaryData.h"
#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/events/NEventSynchronizer.h"
#include "base/strings/NStringFormatter.h"
#include "params/parameters/NParameterSetup.h"
#include "plugin/core/NPluginCreateParams.h"
#include "plugin/modular/NModuleKind.h"
#include "system/module/NGlobals.h"

// The three tables share one index, the value of Material, so an entry added or moved in one must
// be added or moved in the others, and the limit of 20 in UpdateCabinet must follow.
char const* const NRotaryCabinetTypeNames[21] = {
    "Wood 1",  "Wood 2",  "Wood 3",  "Wood 4",  "Wood 5",    "Wood 6",    "Wood 7",
    "Bamboo 1", "Bamboo 2", "Steel 1", "Steel 2", "Glass 1",   "Glass 2",   "Paper 1",
    "Paper 2", "Plastic 1", "Plastic 2", "Textile 1", "Textile 2", "Leather", "Morph"};
// UpdateCabinet puts "RotaryIR" in front, so index 0 asks for "RotaryIRWood1". The last entry is
// not looked up there, because index 20 is replaced by draws from 0 to 19.
char const* const NRotaryCabinetTypeIDs[21] = {
    "Wood1",  "Wood2",  "Wood3",  "Wood4",  "Wood5",    "Wood6",    "Wood7",    "Bamboo1", "Bamboo2", "Steel1", "Steel2",
    "Glass1", "Glass2", "Paper1", "Paper2", "Plastic1", "Plastic2", "Textile1", "Textile2", "Leather1", "Morph1"};
// The ambience mostly borrows the response of another material: index 9, Steel 1, takes "Steel2",
// and index 7, Bamboo 1, takes "AmbWood4".
char const* const NRotaryCabinetTypeAmbienceIDs[21] = {
    "AmbWood3", "AmbWood1", "AmbWood2", "AmbWood2", "AmbWood4", "AmbWood3", "AmbWood1",
    "AmbWood4", "AmbWood3", "Steel2",   "Steel1",   "Glass2",   "Glass1",   "AmbWood4",
    "AmbWood3", "Plastic1", "Plastic2", "Textile2", "Textile1", "Leather1A", ""};

namespace
{
// Default speed multipliers of the six bands.
double const kBandSlowRates[6] = {0.83, 1.0, 1.2, 1.35, 1.45, 1.5};
double const kBandFastRates[6] = {0.87, 1.0, 1.15, 1.25, 1.33, 1.4};
// These scale a time, not a speed: with 2.0 the first band takes twice the global acceleration
// time, with 0.6 the last takes 0.6 of it. The defaults are stored as log2, so each factor in the
// three tables must stay within 0.25 to 4 to fit the range of -2 to 2.
double const kBandAccelerations[6] = {2.0, 1.0, 0.8, 0.7, 0.65, 0.6};

// Appends the number directly, so a display name needs its own trailing space: "Band limit " with
// 1 gives "Band limit 1", while the ID base "BandLimit" gives "BandLimit1".
NStringT<60> Numbered(char const* base, int n)
{
    // snprintf cuts the text at 63 characters plus the terminator, so a long base loses its number
    // and the results for different bands would become equal.
    char text[64];
    std::snprintf(text, sizeof text, "%s%d", base, n);
    return NStringT<60>(static_cast<char*>(text));
}

// Sets the range and default, then registers the parameter with its owner. The bounds are in the
// stored unit, which for the rates is a logarithm and not the number shown to the user.
template <class P>
void Double(P& p, NParameterOwner* owner, NStringT<60> const& name, NStringT<60> const& id, double minimum,
            double maximum, double def, char const* help = "")
{
    NParameterRange(p, minimum, maximum, def);
    p.SetD(owner, name, id, NStringT<60>(help));
}
} // namespace

// ---- algorithm value ----

NStringT<60> NRotaryPlugin::NRotaryAlgorithmValue::GetRatioText(double ratio) const
{
    // The value is the math share, so 0.25 reads "75% sim, 25% math". Halves round to the even
    // number on both sides, which keeps the sum at 100: 0.125 reads "88% sim, 12% math".
    double const v = RatioToValue(ratio);
    double const sim = std::nearbyint(100.0 - 100.0 * v);
    double const math = std::nearbyint(100.0 * v);
    return NStringT<60>::Format("{0}% sim, {1}% math").arg((long long)sim).arg((long long)math);
}

double NRotaryPlugin::NRotaryAlgorithmValue::ParseRatioText(NStringT<60> const& text) const
{
    double const n = text.GetDouble();
    return ValueToRatio(n * 0.01);
}

// ---- construction ----

NRotaryPlugin::NBandParameters::NBandParameters()
    : slowRate(NTypeStorage<double, double>(0.0), -2.0, 2.0), fastRate(NTypeStorage<double, double>(0.0), -2.0, 2.0),
      acceleration(NTypeStorage<double, double>(0.0), -2.0, 2.0), algorithm(NTypeStorage<double, double>(0.0), -1.0, 1.0),
      time(NTypeStorage<double, double>(0.0), -1.0, 1.0), tremolo(NTypeStorage<double, double>(0.0), -1.0, 1.0),
      filter(NTypeStorage<double, double>(0.0), -1.0, 1.0), radius(NTypeStorage<double, double>(0.0), -1.0, 1.0),
      reflections(NTypeStorage<double, double>(0.5), 0.0, 1.0),
      absorption(NTypeStorage<double, double>(0.0), -1.0, 1.0), dynamics(NTypeStorage<double, double>(0.0), -2.0, 2.0),
      dampening(NTypeStorage<double, double>(0.0), -1.0, 1.0)
{
}

// Sets only the identity, the counts and the amp. Ranges, names and handlers come later from
// InitializePluginFeatures, so nothing may rely on registered parameters yet.
NRotaryPlugin::NRotaryPlugin(NPluginCreateParams& params) : NAudioPlugin(params)
{
    InitializePluginID(NStringT<60>("Rotary"), NStringT<60>("Modulation"));
    secondText = NStringT<60>("RotaryGlobal");
    modulatorCount = 4;
    multiParameterCount = 8;
    multiParameterCountOverride = 64;
    // 0.2 and 0.5 equal the defaults of Drive and Character and the initial previousDrive and
    // previousCharacter; change them together.
    amp.SetParameters(NAudioAmp::Type::Vintage1, 0.2, 0.5, 0);
}

NRotaryPlugin::~NRotaryPlugin()
{
    // Builds on the pool use the speakers and the library: stop them first.
    speakers.clear();
    // The mapper was opened on dataLibrary, which was loaded from dataStream, so it lets go first.
    // The members themselves then die in reverse order of declaration: mapper, library, stream.
    dataMapper.Clear();
    // Called here while the parameters and other members of this class still exist; by the time
    // the base destructor runs they are gone.
    Clear();
}

// With the identifier "Rotary" and the suffix "Speed" the name is "RotarySpeed". The suffix is
// part of the store's name, so changing one points the group at a different store.
NStringT<60> NRotaryPlugin::PresetStoreName(char const* suffix) const
{
    return NStringT<60>::Format("{0}{1}").arg(pluginID).arg(NStringT<60>(suffix));
}

// The plugin is made with new and handed out as a reference. Nothing here keeps or deletes it, so
// its release is up to the caller.
NAudioPlugin& NRotaryPluginBasicInterface_Create(NPluginCreateParams& params)
{
    auto* plugin = new NRotaryPluginBasic(params);
    plugin->SetBasic(true);
    return *plugin;
}

void NRegisterRotaryModules()
{
// Each ZN_MODULE_KIND entry in the included list expands to a registration. The macro exists only
// around the include, so another place can include the same list with a different meaning.
#define ZN_MODULE_KIND ZN_REGISTER_MODULE_KIND
#include "modules/rotary/NRotaryKinds.inc"
#undef ZN_MODULE_KIND
}

// ---- parameters ----

void NRotaryPlugin::InitializePluginFeatures()
{
    NAudioPlugin::InitializePluginFeatures();
    // Has to come before CreateParameters, which adds to the equaliser's parameters and looks into
    // its parameter set.
    equalizer.Create(*this, 5);
    editorCollapsed = IsSubPlugin();
    for (int b = 0; b < kBands; ++b)
        speakers.push_back(std::make_unique<NRotarySpeaker>());
    // The cast only satisfies the pointer type that Attach takes. The embedded bytes are constant
    // data, so the stream must only be read. The stream feeds the library and the library feeds
    // the mapper, hence the order of these three calls.
    dataStream.Attach(const_cast<unsigned char*>(NRotaryData), NRotaryDataSize);
    dataLibrary.Load(dataStream);
    dataMapper.Open(dataLibrary);
    CreateParameters();
    // Follows CreateParameters because CreateBandPanels gives each speed shape its first point
    // there. Computer i belongs to shape i and band i.
    for (int b = 0; b < kBands; ++b)
        speedComputers.push_back(std::make_unique<NEnvelopeComputer>(speedShapes[size_t(b)]));
    OnUpdateCabinet.Add(this, &NRotaryPlugin::OnUpdateCabinetHandler);
    OnEconomyChanged.Add(this, &NRotaryPlugin::OnEconomySetup);
}

// Works in three stages that must keep their order: register all parameters, then choose which of
// them notify the owner or follow automation within a block, and only then attach the handlers. A
// parameter registered after the second stage would miss the blanket switch-off of notification.
void NRotaryPlugin::CreateParameters()
{
    NParameterOwner* const o = this;
    using S = NStringT<60>;
    // Main.
    NParameterGroup mainGroup;
    NParameterRange(gain, -24.0, 24.0, 0.0);
    gain.SetD(o, S("Gain"), S("Gain"), S("<name>Gain</name> is the output gain."));
    gain.shortName = S("Output");
    NParameterRange(widening, -1.0, 4.0, 0.0);
    widening.SetD(o, S("Widening"), S("Widening"), NGetGlobals().LoadDocumentation(S("P_Widening")));
    widening.color = 0xFF007F7Du;
    Double(dryWet, o, S("Dry/Wet"), S("DryWet"), 0.0, 1.0, 1.0);
    Double(algorithm, o, S("Algorithm"), S("Algorithm"), 0.0, 1.0, 1.0,
           "<name>Algorithm</name> blends the simulator (0%) with the mathematical model (100%).");
    algorithm.SetFlag(NParameterFlags::SubBlockAutomation, true);
    speedTab.Initialize(o, S("Speed"), S("AdvancedTab"), S());
    // Speed.
    speedGroup.SetG(o, S("Speed"), S("Rate"),
                    S("<name>Speed panel</name> contains the speed settings of the rotary speakers - rates in slow and "
                      "fast modes and acceleration times. It is possible to synchronize each of these values to the "
                      "host's tempo."),
                    0);
    speedPresets = std::make_unique<NPresetManagerPluginGroup>(speedGroup, PresetStoreName("Speed"), 0);
    // Rates are stored as log2 of the frequency: the default log2(0.7) is about -0.515, and the
    // range runs from about -5.64 for 0.02 Hz to 4.32 for 20 Hz. One unit up doubles the speed,
    // which lets a band's factor be an offset in the same unit.
    Double(slowRate, o, S("Slow rate"), S("RateSlow"), std::log2(0.02), std::log2(20.0), std::log2(0.7));
    syncSlow.InitParameters(o, S("Sync slow"), S("SyncSlow"), S());
    Double(fastRate, o, S("Fast rate"), S("RateFast"), std::log2(0.02), std::log2(20.0), std::log2(6.0));
    syncFast.InitParameters(o, S("Sync fast"), S("SyncFast"), S());
    Double(acceleration, o, S("Acceleration time"), S("Acceleration"), 0.1, 30.0, 2.5);
    syncAcceleration.InitParameters(o, S("Sync accel"), S("SyncAcceleration"), S());
    fastContainer.SetGContainer(o, S("Fast"), 0, 0);
    fast.SetB(o, S("Slow/fast switch"), S("Fast"), S("<name>Slow/fast switch</name> selects the speed."), 0,
              NParameterButtonType::Enum(2), 0);
    // Simulator.
    simulatorGroup.SetG(o, S("Simulator"), S("Simulator"),
                        S("<name>Simulator panel</name> controls the simulator algorithm."), 0);
    Double(dynamics, o, S("Dynamics"), S("Dynamics"), 0.0, 2.0, 1.0);
    Double(dampening, o, S("Dampening"), S("Dampening"), 0.0, 1.0, 0.0);
    // MIDI mapping.
    if (!IsKorbalt())
    {
        // Only this branch registers the MIDI group and its three switches. Where it is skipped
        // they stay as constructed, so other code must not count on their having an owner.
        midiGroup.SetG(o, S("MIDI slow/fast mapping"), S("MIDIMapping"),
                       S("<name>MIDI slow/fast mapping</name> lets MIDI controllers switch the speed."), 0);
        midiWheel.SetB(o, S("Modulation wheel"), S("MIDIModulationWheel"), S(), 1, NParameterButtonType::Plain, 0);
        midiSustain.SetB(o, S("Sustain pedal"), S("PMIDISustainPedal"), S(), 1, NParameterButtonType::Plain, 0);
        midiSustainToggle.SetB(o, S("Sustain pedal toggle"), S("PMIDISustainPedalToggle"), S(), 0,
                               NParameterButtonType::Plain, 0);
    }
    // Cabinet.
    cabinetGroup.SetG(o, S("Cabinet"), S("CabinetEnabled"),
                      S("<name>Cabinet</name> simulates the material and the air of the speaker cabinet."), 0, 0);
    cabinetGroup.color = 0xFF007F1Bu;
    cabinetGroup.EnablePrepareGUI();
    cabinetPresets = std::make_unique<NPresetManagerPluginGroup>(cabinetGroup, PresetStoreName("Cabinet"), 0);
    material.SetE(o, S("Material"), S("CabinetMaterial"), S("<name>Material</name> of the cabinet."), 0);
    material.EnablePrepareGUI();
    Double(air, o, S("Air"), S("CabinetAir"), 0.0, 1.0, 0.5);
    Double(absorption, o, S("Absorption"), S("CabinetAbsorption"), 0.0, 1.0, 0.0);
    Double(ambience, o, S("Ambience"), S("CabinetAmbience"), 0.0, 1.0, 1.0);
    morphSeed.value.minimum = 0;
    morphSeed.value.maximum = 32767;
    morphSeed.SetI(o, S("Morph seed"), S("CabinetMorph"), S(), 0);
    // Crossover.
    crossoverTab.Initialize(o, S("Crossover"), S("~"), S());
    crossoverGroup.SetG(o, S("Crossover"), S("Crossover"),
                        S("<name>Crossover panel</name> controls the number of speakers and the crossover used to send "
                          "different frequencies to each of them."),
                        0);
    bandCount.value.minimum = 1;
    bandCount.value.maximum = 6;
    bandCount.SetI(o, S("Bands"), S("Bands"), S(), 2);
    crossoverType.SetE(o, S("Type"), S("CrossoverType"), S(), int(NCrossoverGeneralizedType::k24dBOct));
    Double(focus, o, S("Focus"), S("CrossoverFocus"), 0.0, 1.0, 0.5);
    Double(bandWidth, o, S("Band width"), S("CrossoverWidth"), 0.0, 1.0, 0.5);
    // Limits are log10 of the frequency: 1.30103 is 20 Hz, 4.30103 is 20 kHz and 3.0 is 1 kHz. Six
    // bands need five limits, so all are registered whatever Bands says.
    for (int i = 0; i < kBands - 1; ++i)
        Double(bandLimits[size_t(i)], o, Numbered("Band limit ", i + 1), Numbered("BandLimit", i + 1),
               1.3010299956639813, 4.301029995663981, 3.0);
    for (int i = 0; i < kBands; ++i)
    {
        NParameterRange(bandGains[size_t(i)], -24.0, 24.0, 0.0);
        bandGains[size_t(i)].SetD(o, Numbered("Band gain ", i + 1), Numbered("BandGain", i + 1), S());
    }
    // Needs Bands, the limits and the gains registered, as it reads the count and collects
    // pointers to the values.
    InitBandGraph();
    // Replaces the flat 3.0 defaults by positions worked out from Focus and Band width. With two
    // bands and Focus 0.5 the first limit becomes about 2.849, or 707 Hz.
    InitCrossoverByParameters();
    // Amp.
    ampGroup.SetG(o, S("Amp"), S("AmpEnabled"),
                  S("<name>Amp panel</name> controls the amp simulator providing a smooth distortion recognisable "
                    "from the vintage rotary cabinets."),
                  1, 0);
    ampGroup.color = 0xFF7F0000u;
    ampPresets = std::make_unique<NPresetManagerPluginGroup>(ampGroup, PresetStoreName("Amp"), 0);
    ampType.SetE(o, S("Type"), S("AmpType"), S(), 0);
    Double(drive, o, S("Drive"), S("AmpDrive"), 0.0, 1.0, 0.2);
    Double(character, o, S("Character"), S("AmpCharacter"), 0.0, 1.0, 0.5);
    oversampling.SetB(o, S("Oversampling"), S("Oversampling"), S(), 0, NParameterButtonType::Plain, 0);
    // Eq.
    eqGroup.SetG(o, S("Eq"), S("Eq"), S(), 0);
    equalizer.CreateParameterDryWet();
    equalizer.CreateParameterPitchShift();
    if (equalizer.parameters)
    {
        // The high-pass and low-pass are switched on only if the set really is an
        // NEqualizerParameterSet; with another type this step is passed over.
        if (auto* set = dynamic_cast<NEqualizerParameterSet*>(equalizer.parameters.get()))
        {
            set->ActivateHP(o, equalizer.prefix);
            set->ActivateLP(o, equalizer.prefix);
        }
    }
    // Advanced.
    advancedTab.Initialize(o, S("Advanced"), S("~"), S());
    advancedGroup.SetG(o, S("Advanced"), S("Advanced"), S("<name>Advanced panel</name> holds the finer settings."), 0);
    Double(time, o, S("Time"), S("Time"), 0.0, 1.0, 0.5);
    Double(tremolo, o, S("Tremolo"), S("Tremolo"), 0.0, 1.0, 0.6);
    Double(filter, o, S("Filter"), S("Filter"), 0.0, 1.0, 1.0);
    Double(zipperDepth, o, S("Anti-zipper depth"), S("ZipperProtectionDepth"), 0.0, 1.0, 0.0);
    timeMode.SetE(o, S("Time mode"), S("TimeMode"), S(), 1);
    zipperMode.SetE(o, S("Anti-zipper mode"), S("ZipperProtectionMode"), S(), 2);
    filterReflections.SetB(o, S("Filter reflections"), S("FilterReflections"), S(), 1, NParameterButtonType::Plain, 0);
    logAcceleration.SetB(o, S("Logarithmic acceleration"), S("LogAcceleration"), S(), 0, NParameterButtonType::Plain,
                         0);
    economy.SetB(o, S("Economy mode"), S("Economy"), S(), 1, NParameterButtonType::Plain, 0);
    // Geometry.
    geometryGroup.SetG(o, S("Geometry"), S("Geometry"), S("<name>Geometry panel</name> sets cabinet and microphones."),
                       0);
    geometryPresets = std::make_unique<NPresetManagerPluginGroup>(geometryGroup, PresetStoreName("Geometry"), 0);
    Double(radius, o, S("Radius"), S("Radius"), 0.0, 1.0, 0.6);
    Double(radiusIncrease, o, S("Radius increase"), S("RadiusInc"), -0.25, 0.25, 0.0);
    Double(cabinetDepth, o, S("Cabinet depth"), S("CabinetDepth"), 0.0, 2.0, 1.0);
    Double(distance, o, S("Distance"), S("Distance"), 0.0, 4.0, 0.0);
    Double(width, o, S("Width"), S("Width"), 0.0, 1.0, 0.8);
    CreateBandPanels();

    // Re-evaluating parameters: the rest are read every block.
    for (int i = 0; i < parameters.GetCount(); ++i)
        if (parameters[i] != nullptr)
            NParameterNotifyOwner(*parameters[i], false);
    // The loop above has just switched owner notification off for every registered parameter, so
    // this list and the two loops below it are the full set switched back on. A new parameter that
    // the crossover or the cabinet depends on must be added here.
    for (NParameter* p : std::initializer_list<NParameter*>{
             &syncSlow, &syncFast, &syncAcceleration, &cabinetGroup, &material, &air, &absorption, &ambience,
             &morphSeed, &bandCount, &crossoverType, &focus, &bandWidth})
        NParameterNotifyOwner(*p, true);
    for (auto& limit : bandLimits)
        NParameterNotifyOwner(limit, true);
    for (auto& band : bands)
    {
        NParameterNotifyOwner(band.algorithm, true);
        NParameterNotifyOwner(band.absorption, true);
    }
    // These may change within a block. The per-band counterparts get the same flag in
    // CreateBandPanels.
    for (NParameter* p : std::initializer_list<NParameter*>{&algorithm, &slowRate, &fastRate, &dynamics, &focus,
                                                           &bandWidth, &time, &tremolo, &filter, &radius,
                                                           &radiusIncrease, &cabinetDepth, &distance, &width})
        p->SetFlag(NParameterFlags::SubBlockAutomation, true);

    // Attached last, so the limits written by InitCrossoverByParameters above do not reach these
    // handlers during set-up.
    bandCount.OnChange.Add(this, &NRotaryPlugin::OnParameterChange_BandCount);
    focus.OnChangeProcessing().Add(this, &NRotaryPlugin::OnParameterChange_Crossover);
    bandWidth.OnChangeProcessing().Add(this, &NRotaryPlugin::OnParameterChange_Crossover);
    // The limit and gain handlers only repaint. That also keeps the chain finite: Bands and Focus
    // write limits, but a limit writes nothing back.
    for (auto& limit : bandLimits)
        limit.OnChange.Add(this, &NRotaryPlugin::OnParameterChange_BandGain);
    for (auto& g : bandGains)
        g.OnChange.Add(this, &NRotaryPlugin::OnParameterChange_BandGain);
    economy.OnChangeProcessing().Add(this, &NRotaryPlugin::OnParameterChange_Economy);
}

void NRotaryPlugin::CreateBandPanels()
{
    NParameterOwner* const o = this;
    using S = NStringT<60>;
    for (int i = 0; i < kBands; ++i)
    {
        int const n = i + 1;
        NBandParameters& b = bands[size_t(i)];
        // Gives the shape its starting content before InitializePluginFeatures builds the speed
        // computer for this band.
        speedShapes[size_t(i)].AddEnvelopePoints(0.0, 1.0);
        speedPositions[i] = 0.0;
        b.tab.Initialize(o, Numbered("Band ", n), S("~"), S());
        b.group.SetG(o, Numbered("Band ", n), Numbered("Band", n),
                     S("<name>Band</name> panel adjusts the global settings for a single speaker."), char(i & 1));
        b.group.EnablePrepareGUI();
        b.groupPresets = std::make_unique<NPresetManagerPluginGroup>(b.group, PresetStoreName("Band"), 7);
        // The display name repeats that of the global parameter, so the numbered ID, such as
        // "RateSlow3", tells the bands apart. The stored value is the log2 of the factor: 0.83
        // becomes about -0.27, 0 leaves the global rate as it is, and the ends -2 and 2 mean a
        // quarter and four times.
        Double(b.slowRate, o, S("Slow rate"), Numbered("RateSlow", n), -2.0, 2.0, std::log2(kBandSlowRates[i]),
               "<name>Slow rate</name> multiplies the global parameter of the same name.");
        Double(b.fastRate, o, S("Fast rate"), Numbered("RateFast", n), -2.0, 2.0, std::log2(kBandFastRates[i]),
               "<name>Fast rate</name> multiplies the global parameter of the same name.");
        Double(b.acceleration, o, S("Acceleration time"), Numbered("Acceleration", n), -2.0, 2.0,
               std::log2(kBandAccelerations[i]),
               "<name>Acceleration time</name> multiplies the global parameter of the same name.");
        // Shared help for the bands' additive settings, where 0 means the same as the global one.
        // Reflections does not use it, having no global counterpart and a range of 0 to 1.
        char const* offset = "The value is the difference from the global parameter of the same name.";
        Double(b.algorithm, o, S("Algorithm"), Numbered("Algorithm", n), -1.0, 1.0, 0.0, offset);
        Double(b.time, o, S("Time"), Numbered("Time", n), -1.0, 1.0, 0.0, offset);
        Double(b.tremolo, o, S("Tremolo"), Numbered("Tremolo", n), -1.0, 1.0, 0.0, offset);
        Double(b.filter, o, S("Filter"), Numbered("Filter", n), -1.0, 1.0, 0.0, offset);
        Double(b.radius, o, S("Radius"), Numbered("Radius", n), -1.0, 1.0, 0.0, offset);
        Double(b.reflections, o, S("Reflections"), Numbered("Reflections", n), 0.0, 1.0, 0.5,
               "<name>Reflections</name> sets the character of the reflections.");
        Double(b.absorption, o, S("Absorption"), Numbered("Absorption", n), -1.0, 1.0, 0.0, offset);
        Double(b.dynamics, o, S("Dynamics"), Numbered("Dynamics", n), -2.0, 2.0, 0.0, offset);
        Double(b.dampening, o, S("Dampening"), Numbered("Dampening", n), -1.0, 1.0, 0.0, offset);
        b.reverse.SetB(o, S("Reverse direction"), Numbered("Reverse", n),
                       S("<name>Reverse direction</name> turns the speaker clockwise."), 0, NParameterButtonType::Plain,
                       0);
        // Acceleration, absorption, dynamics and dampening are left out, so they do not get the
        // flag for changes within a block.
        for (NParameterDoubleBase* p : std::initializer_list<NParameterDoubleBase*>{
                 &b.slowRate, &b.fastRate, &b.algorithm, &b.time, &b.tremolo, &b.filter, &b.radius, &b.reflections})
            p->SetFlag(NParameterFlags::SubBlockAutomation, true);
    }
}

// ---- crossover and band graph ----

void NRotaryPlugin::InitBandGraph()
{
    try
    {
        int const n = bandCount.GetInt();
        // Both lists are rebuilt from scratch and the revision moves on, so a display comparing
        // revisions can tell that indices it remembers may no longer exist.
        bandGraph.limits.clear();
        bandGraph.intervals.clear();
        ++bandGraph.revision;
        // n bands have n - 1 limits, so a single band leaves the list empty. The pointers are not
        // owned; they refer to values inside bandLimits, which lives as long as the module.
        for (int i = 1; i <= n - 1; ++i)
            bandGraph.limits.push_back(bandLimits[size_t(i - 1)].GetValue());
        for (int i = 0; i < n; ++i)
        {
            // The window manager's colour list (hue stepped by 47 of 256 per band, full
            // saturation, value 96), which this layer cannot call.
            NColor color;
            // The six bands get hues 255, 208, 161, 114, 67 and 20. The mask would first wrap at a
            // seventh band.
            color.SetHSV(uint8_t(255u - ((unsigned(i) * 47u) & 255u)), uint8_t(255), uint8_t(96));
            color.a = 255;
            bandGraph.intervals.push_back({bandGains[size_t(i)].GetValue(), color});
        }
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>("NRotaryPlugin::InitProcessing")));
    }
    // Also reached after an NException, when the lists may be shorter than the band count; the
    // accessors below answer an index past the end with null or a clear colour.
    bandGraph.RepaintDisplay();
}

// Returns null for an index outside the current list, which can happen when Bands has dropped
// since the caller took its index. Callers must check.
NValue* NRotaryPlugin::NBandIntervals::GetLimit(int index) const
{
    return index >= 0 && index < int(limits.size()) ? limits[size_t(index)] : nullptr;
}

NValue* NRotaryPlugin::NBandIntervals::GetIntervalValue(int index) const
{
    return index >= 0 && index < int(intervals.size()) ? intervals[size_t(index)].value : nullptr;
}

// An unknown band gives fully transparent black, so drawing it shows nothing.
NColor NRotaryPlugin::NBandIntervals::GetIntervalColor(int index) const
{
    return index >= 0 && index < int(intervals.size()) ? intervals[size_t(index)].color : NColor(0, 0, 0, 0);
}

void NRotaryPlugin::NBandIntervals::OnLimitChange(int index)
{
    plugin.OnBandLimitChange(index);
}

void NRotaryPlugin::NBandIntervals::OnIntervalValueChange(int index)
{
    plugin.OnBandGainChange(index);
}

void NRotaryPlugin::NBandIntervals::OnIntervalMenu(int index)
{
    plugin.OnIntervalMenuWithIndex(index);
}

namespace
{
// Sets a parameter from code: the clamped number goes to the processing copy and to the value
// itself, and then the change is announced. Both copies are needed because readers differ:
// UpdateCabinet reads processing, InitCrossoverByParameters reads the value.
template <class P>
void WriteAndAnnounce(P& p, double number)
{
    // The range is the one registered with the parameter, so this must not run before registration
    // has set it.
    number = std::clamp(number, double(p.value.minimum), double(p.value.maximum));
    *p.processing = number;
    p.value.changed = true;
    // Only the write is skipped when the number is the same; the changed flag and the notification
    // go out regardless.
    if (*p.value.value != number)
        *p.value.value = number;
    p.NotifyChanged(1, 0, 1);
}
} // namespace

// Spreads the limits evenly on a log10 frequency scale around a centre set by Focus, overwriting
// positions set by hand. Limits beyond the bands in use keep their values.
void NRotaryPlugin::InitCrossoverByParameters()
{
    int const n = bandCount.GetInt();
    double const f = *focus.value.value;
    double const w = *bandWidth.value.value;
    double const minflog = 2.0;
    double const maxflog = 3.6989700043360187;
    // Focus slides the centre from 2.0 (100 Hz) to about 3.699 (5 kHz); 0.5 gives about 2.849, or
    // 707 Hz.
    double const centre = minflog + f * (maxflog - minflog);
    // Two bands have one limit, so Band width has no effect. The case must be split off, since the
    // spacing below divides by n - 2.
    if (n == 2)
    {
        WriteAndAnnounce(bandLimits[0], centre);
        return;
    }
    if (n < 2)
        return;
    // Half the spread in decades, from 0.125 to 0.725. The minimum keeps the limits apart and
    // ascending even at Band width 0. With 0.5 it is 0.425, so three bands at Focus 0.5 get limits
    // of about 2.424 and 3.274, or 266 Hz and 1.88 kHz.
    double const half = 0.125 + 0.6 * w;
    // Cutting each end on its own makes the spread one-sided near the edges: at Focus 0 it starts
    // at the centre itself and reaches only upwards.
    double const low = std::max(minflog, centre - half);
    double const high = std::min(maxflog, centre + half);
    for (int i = 0; i <= n - 2; ++i)
        WriteAndAnnounce(bandLimits[size_t(i)], low + (high - low) * double(i) / double(n - 2));
}

void NRotaryPlugin::OnParameterChange_BandCount(NOnNotifyParams&)
{
    // The limits are placed before the graph is rebuilt, so its repaint already shows the new
    // layout.
    InitCrossoverByParameters();
    InitBandGraph();
    GrowSpeakerLines();
}

void NRotaryPlugin::OnParameterChange_Crossover(NOnNotifyParams&)
{
    // The graph needs no rebuild: the band count is unchanged and its pointers still lead to the
    // values just written.
    InitCrossoverByParameters();
}

// Band limits and band gains both: the band display shows them.
void NRotaryPlugin::OnParameterChange_BandGain(NOnNotifyParams&)
{
    bandGraph.RepaintDisplay();
}

// Reports an edit made on the display. The value is not written here, so it must already hold the
// new number when this is called.
void NRotaryPlugin::OnBandLimitChange(int index)
{
    if (index < 0 || index >= kBands - 1)
        return;
    // The atomic OR adds this bit without losing others set by another thread. Relaxed order
    // promises nothing about other data written before it.
    parameterChangeFlags.fetch_or(kParametersChanged, std::memory_order_relaxed);
    bandLimits[size_t(index)].NotifyChanged(1, 0, 1);
}

void NRotaryPlugin::OnBandGainChange(int index)
{
    if (index < 0 || index >= kBands)
        return;
    parameterChangeFlags.fetch_or(kParametersChanged, std::memory_order_relaxed);
    bandGains[size_t(index)].NotifyChanged(1, 0, 1);
}

void NRotaryPlugin::OnIntervalMenuWithIndex(int index)
{
    if (index < 0 || index >= kBands)
        return;
    // Resets the band to 0 dB. Unlike OnBandGainChange this writes the number itself, because the
    // menu has not changed it.
    WriteAndAnnounce(bandGains[size_t(index)], 0.0);
    bandGraph.RepaintDisplay();
}

void NRotaryPlugin::SetupGUI()
{
    NAudioPlugin::SetupGUI();
}

// ---- cabinet ----

void NRotaryPlugin::UpdateCabinet(bool regenerate)
{
    // With the cabinet off, no name is passed on and nothing is rebuilt.
    if (!cabinetGroup.GetParameterProcessing())
        return;
    int const m = std::clamp(material.GetIndex(), 0, 20);
    double const airAmount = *air.processing;
    double const A = *absorption.processing;
    // A local copy, so the draws leave the parameter alone and the same seed with the same band
    // count gives the same cabinet again.
    uint32_t seed = uint32_t(morphSeed.GetInt());
    // Steps the seed with wrapping 32-bit arithmetic and reduces its upper bits to 0 to 19, so a
    // draw cannot return Morph itself. Seed 0 gives 18 and then 19: the first band filters with
    // Textile 2 and takes Leather as its material.
    auto draw = [&seed]() {
        seed = seed * 214013u + 2531011u;
        return int(((seed >> 16) & 0x7FFFu) % 20u);
    };
    // The bands in use as Bands says now: a set-up gets here before the change notification
    // copies Bands, and speakers it left out were rebuilt on the pool after it, at no fixed time.
    int const count = std::clamp(bandCount.GetInt(), 1, kBands);
    for (int i = 0; i < count && i < int(speakers.size()); ++i)
    {
        // The band's absorption is an offset: 0.5 globally plus 0.7 is held at 1, and 0.2 plus
        // -0.5 at 0.
        double const a = std::clamp(*bands[size_t(i)].absorption.processing + A, 0.0, 1.0);
        int filterIndex = m;
        int materialIndex = m;
        if (m == 20)
        {
            // Two draws per band, the filter first. Changing the number or order of draws would
            // change the sound of each stored Morph seed.
            filterIndex = draw();
            materialIndex = draw();
        }
        NRotarySpeaker& speaker = *speakers[size_t(i)];
        speaker.SetConvolutionFilter(NStringT<60>("RotaryIR") << NRotaryCabinetTypeIDs[filterIndex], regenerate,
                                     airAmount, a);
        speaker.SetConvolutionMaterial(NStringT<60>("RotaryIR") << NRotaryCabinetTypeIDs[materialIndex], regenerate,
                                       airAmount);
    }
    // Drawn after all the bands, so with Morph the ambience depends on Bands too: with two bands
    // it is the fifth draw, with three the seventh.
    int const ambienceIndex = m == 20 ? draw() : m;
    NStringT<60> const name = NStringT<60>("RotaryIR") << NRotaryCabinetTypeAmbienceIDs[ambienceIndex];
    // Taken before the comparison, so the name and air are compared and replaced as one step.
    NLockerT<1> locker(ambienceProcessor.lock, true, 1);
    // Rebuilds only for a new name or an air amount that really moved, so changes to other
    // settings leave the ambience response alone.
    if (NStringT<60>::CompareStrings(name, 0, ambienceProcessor.name, 0, 0x7FFFFFFF) != 0
        || std::fabs(airAmount - ambienceProcessor.air) >= 1e-10)
    {
        ambienceProcessor.name = name;
        ambienceProcessor.air = airAmount;
        ambienceProcessor.resample = true;
        // Without regenerate the new name and air are only recorded, with resample set. A later
        // call with the same two does not enter this block, so whoever passes false has to see to
        // the build.
        if (regenerate)
            ambienceProcessor.Rebuild();
    }
}

void NRotaryPlugin::OnUpdateCabinetHandler(NOnNotifyParams&)
{
    // UpdateCabinet needs both locks held. Code that takes both must take them in this order, or
    // two threads could block each other.
    NLockerT<1> processingLocker(processingLock, true, 1);
    NLockerT<1> dataLocker(dataLock, true, 1);
    UpdateCabinet(true);
}

void NRotaryPlugin::OnParameterChange_Economy(NOnNotifyParams&)
{
    // A change met inside a block (the audio thread holds the module's lock)
    // must not wait on that lock nor rebuild every convolution there: the
    // set-up runs on the main thread before a later block.
    NEventSynchronizer sync;
    // If a set-up is already waiting, no second one is queued. The event carries no copy of the
    // switch, so several quick changes end in one set-up.
    if (OnEconomyChanged.GetPendingCount() == 0)
        OnEconomyChanged.Execute(NEventProcessor::Global, NOnNotifyParams(this, 0));
}

void NRotaryPlugin::OnEconomySetup(NOnNotifyParams&)
{
    Setup();
}
