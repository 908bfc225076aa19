/*
 * Passes oscillators through an XML tree in memory and checks what is written, what a load
 * restores and what missing, old, excessive or broken input leads to. Save and Load call the same
 * Store method, and the mode of the NXmlStore decides the direction. A successful load also
 * updates the processing settings and renders the table, so tests can compare tables straight
 * after it, while a failed load throws and restores the earlier state. Later tests cover presets,
 * randomisation through the preset manager, and the creation of that manager on first use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/core/NRandT.h"
#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/generators/NADSR.h"
#include "dsp/generators/NOscillator.h"

namespace
{
using Key = NStringAndHashT<24>;

// Store takes its direction from the store object, so saving and loading run through one method
// and cannot drift apart in the names they use.
void Save(NOscillator& o, NXmlItem& item)
{
    NXmlStore store(&item, NXmlStore::kStoring);
    o.Store(store);
}

void Load(NOscillator& o, NXmlItem& item)
{
    NXmlStore store(&item, 0);
    o.Store(store);
}

// Counts the attributes of this item alone by walking its linked list; those of child items are
// not included.
int AttributeCount(NXmlItem& item)
{
    int n = 0;
    for (auto* a = item.attributes.first; a != nullptr; a = a->next)
        ++n;
    return n;
}

// Returns a copy, so a later render cannot change it. It holds the 8192 points of the period
// without the guard points around them.
std::vector<float> Table(NOscillator& o) { return std::vector<float>(o.table, o.table + 8192); }
} // namespace

TEST(NOscillatorStore, DefaultOscillatorWritesOnlyTheStepPattern)
{
    NOscillator o;
    NXmlItem item;
    Save(o, item);
    // Settings at their defaults are left out of the XML, so a fresh oscillator gives one
    // attribute and no child items.
    EXPECT_EQ(AttributeCount(item), 1);
    EXPECT_TRUE(item.HasAttribute(Key("STEPPRESET")));
    EXPECT_EQ(item.children.first, nullptr);
}

TEST(NOscillatorStore, ShapeChangeInterpolationDefaultsToTheOppositeOfAudioRate)
{
    NOscillator o;
    o.HighFrequency = true;
    // With HighFrequency on, the default for this flag is off, so the value here equals the
    // default and is not written.
    o.InterpolateShapeChanges = false;
    NXmlItem item;
    Save(o, item);
    EXPECT_FALSE(item.HasAttribute(Key("InterpolateShapeChanges")));
    // The flag is set against its default so that the load has to change it: a missing attribute
    // must give the default, not keep the current value.
    o.InterpolateShapeChanges = true;
    NXmlItem empty;
    Load(o, empty);
    EXPECT_FALSE(o.InterpolateShapeChanges);
}

TEST(NOscillatorStore, NormalModeRoundTrip)
{
    NOscillator a;
    a.edited.Shape = 7.25;
    a.edited.Smoothness = 0.2;
    a.edited.Steps[3] = 0.5;
    // The count of 12 limits which steps are stored. The default pattern alternates 1 and -1, so
    // Item0 is omitted as 1, Item1 and Item11 are written as -1, and Item12 lies past the count.
    a.settings.StepItemCount = 12;
    a.settings.StepTypes[2] = 21;
    a.edited.StepDepth = 0.4;
    a.edited.Phase = 0.1;
    a.edited.Skew = -0.3;
    a.edited.Halve = 0.2;
    a.edited.Harmonic[1] = 0.25;
    a.edited.HarmonicPhase[1] = 0.125;
    a.edited.PostEnable = true;
    a.edited.PostScale = 1.5;
    a.settings.TransformEnable = true;
    a.settings.CustomShape.Point(1).y = 0.5;
    a.Invert = true;
    a.InitializeByEdited();
    // The table is rendered before saving because it is later compared with the one the load
    // renders.
    a.Initialize();
    NXmlItem first;
    Save(a, first);
    // One changed step writes the first StepItemCount steps, each omitted when it is 1.
    NXmlItem* step = first.GetExistingSubItem(NStringT<60>("Step"));
    // An assertion rather than an expectation, because the lines below dereference the pointer.
    ASSERT_NE(step, nullptr);
    EXPECT_FALSE(step->HasAttribute(Key("Item0")));
    EXPECT_TRUE(step->HasAttribute(Key("Item1")));
    EXPECT_TRUE(step->HasAttribute(Key("Item11")));
    EXPECT_FALSE(step->HasAttribute(Key("Item12")));
    EXPECT_NE(first.GetExistingSubItem(NStringT<60>("Envelope")), nullptr);

    NOscillator b;
    Load(b, first);
    EXPECT_EQ(b.edited.Shape, 7.25);
    // Reading the processing set here shows that a load carries the values through to rendering
    // and does not stop at the edited set.
    EXPECT_EQ(b.processing.Steps[3], 0.5);
    EXPECT_EQ(b.settings.StepTypes[2], 21);
    EXPECT_EQ(b.edited.HarmonicPhase[1], 0.125);
    EXPECT_TRUE(b.Invert);
    EXPECT_NEAR(b.settings.CustomShape.Point(1).y, 0.5, 1e-12);
    EXPECT_EQ(Table(a), Table(b));
    NXmlItem second;
    Save(b, second);
    // Saving the loaded oscillator again catches a setting that is written but not read back, even
    // when no line above checks it.
    EXPECT_EQ(first.CompareTheEntireXML(second), 0);
}

TEST(NOscillatorStore, HarmonicsModeRoundTripIsExact)
{
    NOscillator a;
    a.mode = NOscillatorMode::kHarmonics;
    a.SettingsHarmonics.Count = 100;
    for (int k = 0; k < 256; ++k)
    {
        // Square roots and the phase fractions below give floats without short decimal forms, so a
        // store that rounded them through text would fail the exact comparisons.
        a.editedHarmonics.magnitudes[k] = k < 100 ? std::sqrt(1.0f / (k + 1)) : 0.0f;
        a.editedHarmonics.phases[k] = k < 100 ? std::fmod(k * 0.123456789f, 1.0f) : 0.0f;
    }
    a.SettingsHarmonics.DetectionMode = NHarmonicDetectionMode::kQuick;
    a.InitializeByEdited();
    a.Initialize();
    NXmlItem item;
    Save(a, item);
    // Nine is the length of "Harmonics", the mode name that the next test writes by hand.
    EXPECT_EQ(item.GetAttribute(Key("Mode"), NStringT<60>()).GetLength(), 9);
    EXPECT_FALSE(item.HasAttribute(Key("value")));
    ASSERT_NE(item.GetExistingSubItem(NStringT<60>("Harmonics")), nullptr);
    NOscillator b;
    Load(b, item);
    EXPECT_EQ(b.mode, NOscillatorMode::kHarmonics);
    // The seed has to survive because the generator derives its spectrum from it; with another
    // seed the same settings would give other harmonics.
    EXPECT_EQ(b.SettingsHarmonics.Seed, a.SettingsHarmonics.Seed);
    EXPECT_EQ(b.SettingsHarmonics.DetectionMode, NHarmonicDetectionMode::kQuick);
    for (int k = 0; k < 256; ++k)
    {
        ASSERT_EQ(b.processingHarmonics.magnitudes[k], a.editedHarmonics.magnitudes[k]) << k;
        ASSERT_EQ(b.processingHarmonics.phases[k], a.editedHarmonics.phases[k]) << k;
    }
    EXPECT_EQ(Table(a), Table(b));
}

TEST(NOscillatorStore, MissingAndOlderFormsOfTheSpectrum)
{
    NXmlItem item;
    item.SetAttribute(Key("Mode"), NVariant(NStringT<60>("Harmonics")));
    // GetSubItem creates a missing child, while GetExistingSubItem returns null for one.
    NXmlItem* h = item.GetSubItem(NStringT<60>("Harmonics"));
    h->SetAttribute(Key("Count"), NVariant(int32_t(3)));
    // In this form X with an index holds a magnitude and Y with an index a phase. X1 is absent, so
    // harmonic 1 loads as 0.
    h->SetAttribute(Key("X0"), NVariant(0.5f));
    h->SetAttribute(Key("X2"), NVariant(0.25f));
    h->SetAttribute(Key("Y1"), NVariant(0.75f));
    NOscillator o;
    Load(o, item);
    EXPECT_EQ(o.editedHarmonics.magnitudes[0], 0.5f);
    EXPECT_EQ(o.editedHarmonics.magnitudes[1], 0.0f);
    EXPECT_EQ(o.editedHarmonics.magnitudes[2], 0.25f);
    EXPECT_EQ(o.editedHarmonics.phases[1], 0.75f);
    // A short binary value is padded with zeros; a missing "Phases" loads as zeros.
    float two[2] = {0.9f, 0.8f};
    // The X and Y attributes are still present, but the binary child takes their place: magnitude
    // 2 drops from 0.25 to 0 and phase 1 from 0.75 to 0. The value is 8 bytes, two floats.
    h->GetSubItem(NStringT<60>("Magnitudes"))->SetValue(two, 8, 1);
    Load(o, item);
    EXPECT_EQ(o.editedHarmonics.magnitudes[1], 0.8f);
    EXPECT_EQ(o.editedHarmonics.magnitudes[2], 0.0f);
    EXPECT_EQ(o.editedHarmonics.phases[1], 0.0f);
}

TEST(NOscillatorStore, EmptyItemAndUnreadTransform)
{
    NOscillator a;
    NXmlItem empty;
    Load(a, empty);
    // A step missing from the XML loads as 1, not as its place in the default alternating pattern.
    // Only the 8 steps in use are set, so step 9 keeps its -1.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(a.edited.Steps[i], 1.0);
    EXPECT_EQ(a.edited.Steps[9], -1.0);
    EXPECT_EQ(a.mode, NOscillatorMode::kNormal);
    // "Transform" is read only with "TransformEnable".
    NXmlItem item;
    NXmlItem* ops = item.GetSubItem(NStringT<60>("Operations"));
    NXmlItem* t = ops->GetSubItem(NStringT<60>("Transform"));
    t->SetAttribute(Key("garbage"), NVariant(int32_t(1)));
    Load(a, item);
    EXPECT_FALSE(a.settings.TransformEnable);
    // The transform still has its two default points, so the unknown attribute under "Transform"
    // had no effect.
    EXPECT_EQ(a.settings.Transform.GetCount(), 2);
}

TEST(NOscillatorStore, OutOfRangeCountsAndAmountsAreLimitedOnLoad)
{
    // Regression: Count, StepItemCount, Types, Halve and Skew loaded unchecked and indexed
    // fixed arrays out of bounds.
    struct Case
    {
        int count, steps, type;
        double halve, skew;
        int expectCount, expectSteps, expectType;
        double expectHalve, expectSkew;
    } cases[] = {
        {9999, 100, 99, 7.0, -3.0, 256, 32, 36, 1.0, -1.0},
        {-5, -2, -7, -9.0, 4.0, 1, 1, 0, -1.0, 1.0},
        {0, 0, 36, NAN, NAN, 1, 1, 36, 0.0, 0.0},
    };
    // The first row exceeds the upper limits or falls below the lower one: 9999 harmonics become
    // 256, 100 steps become 32, type 99 becomes 36 and Skew -3 becomes -1. The last row holds the
    // edges: counts of 0 become 1, type 36 stays, and NaN amounts become 0.
    for (auto c : cases)
    {
        NXmlItem item;
        NXmlItem* step = item.GetSubItem(NStringT<60>("Step"));
        step->SetAttribute(Key("StepItemCount"), NVariant(int32_t(c.steps)));
        step->SetAttribute(Key("Types0"), NVariant(int32_t(c.type)));
        NXmlItem* ops = item.GetSubItem(NStringT<60>("Operations"));
        ops->SetAttribute(Key("Halve"), NVariant(c.halve));
        ops->SetAttribute(Key("Skew"), NVariant(c.skew));
        NOscillator o;
        Load(o, item);
        EXPECT_EQ(o.settings.StepItemCount, c.expectSteps);
        EXPECT_EQ(o.settings.StepTypes[0], c.expectType);
        EXPECT_EQ(o.edited.Halve, c.expectHalve);
        EXPECT_EQ(o.edited.Skew, c.expectSkew);

        NXmlItem harmonics;
        harmonics.SetAttribute(Key("Mode"), NVariant(NStringT<60>("Harmonics")));
        NXmlItem* h = harmonics.GetSubItem(NStringT<60>("Harmonics"));
        h->SetAttribute(Key("Count"), NVariant(int32_t(c.count)));
        // The value holds 300 floats, or 1200 bytes, which is more than the 256 magnitudes there
        // is room for.
        h->GetSubItem(NStringT<60>("Magnitudes"))->SetValue(std::vector<float>(300, 0.5f).data(), 1200, 1);
        Load(o, harmonics);
        EXPECT_EQ(o.SettingsHarmonics.Count, c.expectCount);
        for (int i = 0; i < 8192; ++i)
            ASSERT_TRUE(std::isfinite(o.table[i]));
    }
}

TEST(NOscillatorStore, FailedLoadLeavesEverythingAsItWas)
{
    // Regression: a bad element aborted loading half-way with the edited and processing
    // settings out of step.
    NOscillator o;
    o.edited.Shape = 9.5;
    o.edited.Phase = 0.3;
    o.InitializeByEdited();
    o.Initialize();
    // The table is copied before the failing loads, so the later comparison also notices a render
    // made from half-loaded settings.
    const auto before = Table(o);
    struct Bad
    {
        char const* what;
        void (*make)(NXmlItem&);
    } bads[] = {
        {"numbered child without value",
         [](NXmlItem& i) {
             // This readable value comes with the bad element, so a load that applied it before
             // failing would show up as a Shape of 2 instead of 9.5.
             i.SetAttribute(Key("value"), NVariant(2.0));
             i.GetSubItem(NStringT<60>("Step"))->GetSubItem(NStringT<60>("Item3"));
         }},
        {"short raw custom sample",
         [](NXmlItem& i) {
             i.SetAttribute(Key("value"), NVariant(2.0));
             NXmlItem* c = i.GetSubItem(NStringT<60>("CustomSample"));
             // Ten floats are 40 bytes, far below the 32768 that the 8192 points need. A partly
             // filled value is an error, whereas an empty one loads as silence.
             float few[10] = {};
             c->SetValue(few, sizeof(few), 1);
         }},
    };
    for (auto const& bad : bads)
    {
        NXmlItem item;
        bad.make(item);
        EXPECT_THROW(Load(o, item), NException) << bad.what;
        EXPECT_EQ(o.edited.Shape, 9.5) << bad.what;
        EXPECT_EQ(o.processing.Shape, 9.5) << bad.what;
        EXPECT_EQ(o.edited.Phase, 0.3) << bad.what;
        EXPECT_EQ(Table(o), before) << bad.what;
        // The preset path reports the same failure instead of success.
        EXPECT_THROW(o.LoadPreset(item, nullptr), NException) << bad.what;
        EXPECT_EQ(o.edited.Shape, 9.5);
    }
}

// The analysed sample's spectrum takes memory only while an analysis or a loaded state gave
// one; a state, a copy and a failed load carry it exactly.
TEST(NOscillatorStore, SampleSpectrumIsHeldOnlyWhileASampleWasAnalysed)
{
    // Two arrays of 256 floats take 2048 bytes, so settings that held them directly would fail
    // this limit when compiled.
    static_assert(sizeof(NOscillator::NSettingsHarmonics) <= 512, "the spectrum arrays live outside the settings");
    NOscillator a;
    auto& sh = a.SettingsHarmonics;
    EXPECT_FALSE(sh.SampleMagnitudes.HoldsStorage());
    EXPECT_FALSE(sh.SamplePhases.HoldsStorage());
    // Reads go through a const view because the non-const index hands out a writable float and so
    // has to provide storage, which would upset the HoldsStorage checks.
    EXPECT_EQ(std::as_const(sh.SampleMagnitudes)[3], 0.0f);
    // This state is saved before any analysis and loaded near the end to show that it releases a
    // spectrum.
    NXmlItem plain;
    Save(a, plain);

    sh.SampleRate = 48000.0;
    sh.Sample.resize(72000);
    for (size_t i = 0; i < sh.Sample.size(); ++i)
    {
        const double phi = 2 * M_PI * 220.0 * double(i) / 48000.0;
        // The signal holds harmonics 1, 2 and 5. Magnitudes are square roots of amplitudes
        // relative to the strongest, so index 4 should be near sqrt(0.1 / 0.6), about 0.41, well
        // above the 0.1 checked below.
        sh.Sample[i] = float(0.6 * std::sin(phi) + 0.3 * std::sin(2 * phi + 0.4) + 0.1 * std::sin(5 * phi));
    }
    a.HarmonicGeneratorAnalyzeSample();
    ASSERT_TRUE(sh.SampleAvailable);
    ASSERT_TRUE(sh.SampleMagnitudes.HoldsStorage());
    ASSERT_TRUE(sh.SamplePhases.HoldsStorage());
    EXPECT_GT(std::as_const(sh.SampleMagnitudes)[4], 0.1f);
    // At 0.75 the generator mixes the sample's spectrum with its random part, so the copy can
    // repeat the result only if the seed, the settings and the spectrum were all restored.
    a.editedHarmonics.SampleRatio = 0.75;
    a.HarmonicGenerator(a.editedHarmonics);
    a.InitializeByEdited();
    a.Initialize();
    NXmlItem analysed;
    Save(a, analysed);

    NOscillator b;
    Load(b, analysed);
    // This reference stays bound to the settings inside b, so the checks after each later load
    // read the current state.
    auto const& bh = std::as_const(b.SettingsHarmonics);
    ASSERT_TRUE(bh.SampleAvailable);
    ASSERT_TRUE(bh.SampleMagnitudes.HoldsStorage());
    for (int k = 0; k < NOscillator::kMaxHarmonics; ++k)
    {
        // Only the first Count harmonics are stored, and those beyond it load as zero.
        const bool stored = k < sh.Count;
        ASSERT_EQ(bh.SampleMagnitudes[k], stored ? std::as_const(sh.SampleMagnitudes)[k] : 0.0f) << k;
        ASSERT_EQ(bh.SamplePhases[k], stored ? std::as_const(sh.SamplePhases)[k] : 0.0f) << k;
    }
    b.HarmonicGenerator(b.editedHarmonics);
    for (int k = 0; k < sh.Count; ++k)
        ASSERT_EQ(b.editedHarmonics.magnitudes[k], a.editedHarmonics.magnitudes[k]) << k;

    // A failed load puts the spectrum back from its copy.
    NXmlItem bad;
    bad.SetAttribute(Key("value"), NVariant(2.0));
    bad.GetSubItem(NStringT<60>("Step"))->GetSubItem(NStringT<60>("Item3"));
    EXPECT_THROW(Load(b, bad), NException);
    ASSERT_TRUE(bh.SampleAvailable);
    EXPECT_EQ(bh.SampleMagnitudes[1], std::as_const(sh.SampleMagnitudes)[1]);
    EXPECT_EQ(bh.SamplePhases[1], std::as_const(sh.SamplePhases)[1]);

    // A state without an analysed sample, and the defaults, release it.
    Load(b, plain);
    EXPECT_FALSE(bh.SampleAvailable);
    EXPECT_FALSE(bh.SampleMagnitudes.HoldsStorage());
    EXPECT_FALSE(bh.SamplePhases.HoldsStorage());
    a.SetDefault(1);
    EXPECT_FALSE(sh.SampleMagnitudes.HoldsStorage());
    EXPECT_EQ(std::as_const(sh.SampleMagnitudes)[0], 0.0f);
}

TEST(NOscillatorStore, PresetsAndRandomisation)
{
    NOscillator a;
    a.edited.Shape = 3.0;
    NXmlItem preset;
    // The oscillator never touches the control; any object stands in for it.
    alignas(16) char stand[256] = {};
    NControl& control = *reinterpret_cast<NControl*>(stand);
    // Without a presets area nobody can ask for a name; without the dialog the preset base
    // agrees and the store names the preset itself.
    EXPECT_FALSE(a.SavePreset(preset, 0, control, 0, NStringT<60>("Mine")));
    EXPECT_EQ(preset.attributes.first, nullptr) << "nothing stored when the base refuses";
    EXPECT_TRUE(a.SavePreset(preset, 0, control, 1, NStringT<60>("Mine")));
    EXPECT_FALSE(preset.HasAttribute(NStringAndHashT<24>("name")));
    NOscillator b;
    b.LoadPreset(preset, nullptr);
    EXPECT_EQ(b.edited.Shape, 3.0);
    // Normal mode: randomising from presets changes nothing.
    const auto edited = b.editedHarmonics.Harmonicity;
    const auto seed = b.SettingsHarmonics.Seed;
    b.RandomizeUsingPresets();
    EXPECT_EQ(b.editedHarmonics.Harmonicity, edited);
    EXPECT_EQ(b.SettingsHarmonics.Seed, seed);
    // Harmonics mode: new generator settings and a regenerated spectrum.
    b.mode = NOscillatorMode::kHarmonics;
    b.RandomizeUsingPresets();
    EXPECT_NE(b.SettingsHarmonics.Seed, seed);
    // The processing set already matches the edited one, so the caller need not call
    // InitializeByEdited after randomising.
    EXPECT_EQ(b.processingHarmonics.magnitudes[5], b.editedHarmonics.magnitudes[5]);
}

TEST(NOscillatorStore, PresetRandomisationRegeneratesOnTheNextRender)
{
    // Seeded: some draws of the generator settings render the same sine, which made this flaky.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(20261217);
    struct Owner : NEventTarget
    {
        int changes = 0;
        void OnChange(NOnNotifyParams&) { ++changes; }
    } owner;
    NOscillator o;
    o.OnChange.Add(&owner, &Owner::OnChange);
    o.mode = NOscillatorMode::kHarmonics;
    o.InitializeByEdited();
    o.Initialize();
    const std::vector<float> before = Table(o);
    // Randomising through the manager marks the generator as pending and notifies listeners once.
    // The new spectrum is made only in the Initialize that follows.
    o.GetPresetManager().Randomize();
    EXPECT_TRUE(o.GeneratorPending);
    EXPECT_EQ(owner.changes, 1);
    // The owner re-renders after the change; the pending generator runs first and clears.
    o.Initialize();
    EXPECT_FALSE(o.GeneratorPending);
    EXPECT_NE(Table(o), before);
    // A normal-mode render clears a pending generator without running it.
    o.GeneratorPending = true;
    o.mode = NOscillatorMode::kNormal;
    o.Initialize();
    EXPECT_FALSE(o.GeneratorPending);
    // The handler is removed while both the oscillator and its listener still exist.
    o.OnChange.Delete(&owner);
}

TEST(NOscillatorStore, RawCustomSampleForms)
{
    // The older raw form: 8192 floats, compressed; longer values are cut, empty ones are silence.
    std::vector<float> raw(10000);
    for (int i = 0; i < 10000; ++i)
        raw[i] = float(std::sin(i * 0.01));
    struct Case
    {
        long long bytes;
        bool silent;
    } cases[] = {{40000, false}, {32768, false}, {0, true}};
    // The three sizes are 10000 floats, of which the first 8192 are kept, exactly 8192 floats, and
    // none. All three count as a loaded sample, even the silent one.
    for (auto c : cases)
    {
        NXmlItem item;
        NXmlItem* child = item.GetSubItem(NStringT<60>("CustomSample"));
        child->SetAttribute(Key("Depth"), NVariant(0.5));
        child->SetValue(raw.data(), c.bytes, 1);
        NOscillator o;
        Load(o, item);
        EXPECT_TRUE(o.settings.CustomSampleLoaded);
        EXPECT_EQ(o.edited.CustomSampleDepth, 0.5);
        // Steps of 511 reach index 8176, close to the end, and the comparison is exact because the
        // compression must not change a value.
        for (int i = 0; i < 8192; i += 511)
            ASSERT_EQ(o.settings.CustomSample[i], c.silent ? 0.0f : raw[i]) << c.bytes;
    }
}

namespace
{
// An owner whose presets nobody opened stores and loads its current-preset record without a
// manager; the manager made later is bound to it and carries the record on.
template <class Owner>
void CheckPresetManagerMadeOnFirstUse(char const* what, char const* fileBaseName)
{
    SCOPED_TRACE(what);
    Owner a;
    EXPECT_FALSE(a.HoldsPresetManager());
    // This state carries no preset record; loading it at the end has to clear the one held by
    // then.
    NXmlItem plain;
    {
        NXmlStore store(&plain, NXmlStore::kStoring);
        a.Store(store);
    }
    NXmlItem item;
    {
        NXmlStore store(&item, NXmlStore::kStoring);
        a.Store(store);
    }
    item.SetAttribute(Key("CurrentPresetID"), NVariant(NStringT<60>("Warm~Slow")));
    {
        NXmlStore store(&item, 0);
        a.Store(store);
    }
    EXPECT_FALSE(a.HoldsPresetManager()) << "loading makes no manager";
    // For "Warm~Slow" the name is "Slow", four characters, while the whole ID has nine.
    EXPECT_EQ(a.PresetState().CurrentPresetName.GetLength(), 4) << "the name after the last ~";
    NXmlItem again;
    {
        NXmlStore store(&again, NXmlStore::kStoring);
        a.Store(store);
    }
    EXPECT_EQ(again.GetAttribute(Key("CurrentPresetID"), NStringT<60>()).GetLength(), 9);
    EXPECT_FALSE(a.HoldsPresetManager()) << "storing makes no manager";

    NPresetManager& manager = a.GetPresetManager();
    ASSERT_TRUE(a.HoldsPresetManager());
    EXPECT_EQ(&a.GetPresetManager(), &manager) << "made once";
    // The cast gives the address of the base part, which can differ from the address of the owner
    // itself when a class has several bases.
    EXPECT_EQ(manager.Owner, static_cast<NPresetBase*>(&a));
    EXPECT_EQ(manager.FileBaseName.GetLength(), NStringT<60>(fileBaseName).GetLength());
    EXPECT_EQ(NStringT<60>::CompareStrings(manager.FileBaseName, 0, NStringT<60>(fileBaseName), 0, 0x7fffffff), 0);
    // Once the manager exists, PresetState returns the manager's own record. A single record
    // remains, so later loads and the manager cannot disagree.
    EXPECT_EQ(&a.PresetState(), &manager.State);
    EXPECT_EQ(manager.State.CurrentPresetID.GetLength(), 9) << "the held record moved into the manager";
    {
        NXmlStore store(&plain, 0);
        a.Store(store);
    }
    EXPECT_TRUE(manager.State.CurrentPresetID.IsEmpty()) << "a load reaches the manager's record";
}
} // namespace

TEST(NOscillatorStore, PresetManagersAreMadeOnFirstUse)
{
    CheckPresetManagerMadeOnFirstUse<NOscillator>("oscillator", "NSignalGenerator");
    CheckPresetManagerMadeOnFirstUse<NADSR>("ADSR", "NADSR");
}
