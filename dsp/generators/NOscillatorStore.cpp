/*
 * Moves the oscillator's settings to and from XML, with one set of functions serving both
 * directions: each asks the store whether it is storing, then writes the member or reads it.
 * Control runs from the preset calls to Store and on to StoreOwnItem, where the mode decides
 * whether the normal or the harmonic settings are handled. Values equal to their default are
 * mostly left out, so the default given to a helper is part of the file format. A load resets
 * everything first, reads into the live members and puts a snapshot back if anything throws. The
 * edited parameter sets receive the values and are then copied to the processing sets.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/generators/NOscillator.h"
#include "dsp/generators/NOscillatorSampleCodec.h"

namespace
{
constexpr int N = NOscillator::kPoints;
using Key = NStringAndHashT<24>;

NStringT<60> Name(char const* text) { return NStringT<60>(text); }

// Builds the names of numbered entries: Numbered("Harmonic", 2) gives "Harmonic2".
NStringT<60> Numbered(char const* prefix, int index)
{
    NStringT<60> s(prefix);
    s << NVariant(static_cast<long long>(index)).GetString();
    return s;
}

bool Has(NXmlItem* item, char const* name) { return item->HasAttribute(Key(name)); }

// An omitted value comes back as exactly def: with def 1.0, a v of 1.00000000005 is within the
// tolerance, is not written and loads as 1.0. A NaN also fails the comparison and so is left out.
// Changing def changes what existing presets load as.
void StoreDouble(NXmlStore& s, char const* name, double& v, double def, bool always = false)
{
    NXmlItem* item = s.GetItem();
    if (s.IsStoring())
    {
        if (always || std::fabs(v - def) > 1e-10)
            item->SetAttribute(Key(name), NVariant(v));
    }
    else
        v = Has(item, name) ? item->GetExistingAttribute(Key(name)).GetDouble() : def;
}

// Never omitted; an absent attribute leaves the value as the reset gave it.
void StoreDoubleKept(NXmlStore& s, char const* name, double& v)
{
    NXmlItem* item = s.GetItem();
    if (s.IsStoring())
        item->SetAttribute(Key(name), NVariant(v));
    else if (Has(item, name))
        v = item->GetExistingAttribute(Key(name)).GetDouble();
}

void StoreBool(NXmlStore& s, char const* name, bool& v, bool def)
{
    NXmlItem* item = s.GetItem();
    if (s.IsStoring())
    {
        if (v != def)
            item->SetAttribute(Key(name), NVariant(static_cast<int8_t>(v ? 1 : 0)));
    }
    else
        v = Has(item, name) ? item->GetExistingAttribute(Key(name)).GetInt8() != 0 : def;
}

void StoreInt(NXmlStore& s, char const* name, int32_t& v, int32_t def)
{
    NXmlItem* item = s.GetItem();
    if (s.IsStoring())
    {
        if (v != def)
            item->SetAttribute(Key(name), NVariant(v));
    }
    else
        v = Has(item, name) ? item->GetExistingAttribute(Key(name)).GetInt32() : def;
}

// A numbered element: the old form is a child item with a "value" attribute, else an attribute.
bool ReadNumbered(NXmlItem* item, NStringT<60> const& name, NVariant& out)
{
    // A child item wins over an attribute of the same name. When neither exists, out is left alone
    // and false lets the caller put in its own default.
    if (NXmlItem* child = item->GetExistingSubItem(name))
    {
        // The child keeps its number as text, so the caller's GetDouble or GetFloat does the
        // conversion.
        out = NVariant(child->GetExistingAttribute(Key("value")).GetString());
        return true;
    }
    if (item->HasAttribute(Key(name)))
    {
        out = item->GetExistingAttribute(Key(name));
        return true;
    }
    return false;
}

// Doubles: written unless within 1e-10 of the default; missing ones take the default.
template <int C>
void StoreDoubleArray(NXmlStore& s, NArray<double, C, 0>& a, int count, char const* key, int first, double def)
{
    // A count above the array's capacity is cut to C, and one below 1 makes the loop do nothing.
    // Elements from count onward are neither written nor changed.
    count = std::min(count, C);
    NXmlItem* item = s.GetItem();
    for (int i = 0; i < count; ++i)
    {
        const NStringT<60> name = Numbered(key, first + i);
        if (s.IsStoring())
        {
            if (std::fabs(a[i] - def) > 1e-10)
                item->SetAttribute(Key(name), NVariant(a[i]));
        }
        else
        {
            NVariant v;
            a[i] = ReadNumbered(item, name, v) ? v.GetDouble() : def;
        }
    }
}

// Floats: every element written; missing ones read as 0.
template <int C>
void StoreFloatArray(NXmlStore& s, NArray<float, C, 0>& a, int count, char const* key, int first)
{
    count = std::min(count, C);
    NXmlItem* item = s.GetItem();
    for (int i = 0; i < count; ++i)
    {
        const NStringT<60> name = Numbered(key, first + i);
        if (s.IsStoring())
            item->SetAttribute(Key(name), NVariant(a[i]));
        else
        {
            NVariant v;
            a[i] = ReadNumbered(item, name, v) ? v.GetFloat() : 0.0f;
        }
    }
}

// A float array as the binary value of a child item: count * 4 bytes, compressed. Loading is
// lenient: short values are padded with zeros, missing or undecodable ones give zeros.
template <int C>
bool StoreBinary(NXmlStore& s, char const* name, NArray<float, C, 0>& a, int count)
{
    // The count sets both the byte length and the room needed in the array, so it is held to the
    // capacity in both directions.
    count = std::clamp(count, 0, C);
    NXmlItem* item = s.GetItem();
    if (s.IsStoring())
    {
        item->GetSubItem(Name(name))->SetValue(a.begin(), static_cast<long long>(count) * 4, 1);
        return true;
    }
    // The whole array is cleared, not just the first count values, so entries beyond the count
    // cannot keep data from earlier settings.
    std::fill(a.begin(), a.end(), 0.0f);
    NXmlItem* child = item->GetExistingSubItem(Name(name));
    // This is the one case that returns false, and StoreHarmonics relies on it to switch to the
    // numbered attributes. A child that exists but is empty or unreadable still returns true.
    if (child == nullptr)
        return false;
    if (count < 1 || child->value.IsEmpty())
        return true;
    try
    {
        child->GetValue(a.begin(), count * 4, 1, 2);
    }
    catch (NException const&)
    {
        // The read may have filled part of the array before it threw, so everything is cleared
        // again. Other exception types pass through and make Store roll back.
        std::fill(a.begin(), a.end(), 0.0f);
    }
    // Non-finite values would render a silent table; keep them out of the spectrum.
    for (float& v : a)
        if (!std::isfinite(v))
            v = 0.0f;
    return true;
}

// Looks at attributes and children only; WithChild tests the item's own value separately.
bool IsEmptyItem(NXmlItem* item) { return item->attributes.first == nullptr && item->children.first == nullptr; }

// Runs f on a child store; when saving, the child is removed again if it stayed empty.
template <class F>
void WithChild(NXmlStore& s, char const* name, bool removeWhenEmpty, F f)
{
    NXmlItem* item = s.GetItem();
    if (s.IsStoring())
    {
        NXmlItem* child = item->GetSubItem(Name(name));
        NXmlStore cs(child, s.flags);
        f(cs);
        if (removeWhenEmpty && IsEmptyItem(child) && child->value.IsEmpty())
            item->DeleteSubItems(Name(name));
        return;
    }
    NXmlItem* child = item->GetExistingSubItem(Name(name));
    // With no child to read, f runs on this empty item, so each helper inside it applies its
    // default instead of leaving the member unset. It has to outlive the call to f.
    NXmlItem empty;
    NXmlStore cs(child ? child : &empty, s.flags);
    f(cs);
}

// True only for the exact pattern 1, -1, 1, -1 over all kMaxSteps entries, including those beyond
// StepItemCount. A load restores the pattern from a default-constructed ParameterSetNormal, so
// that default and this test have to agree.
bool AlternatingSteps(NArray<double, NOscillator::kMaxSteps, 0> const& steps)
{
    for (int i = 0; i < NOscillator::kMaxSteps; ++i)
        if (steps[i] != ((i & 1) ? -1.0 : 1.0))
            return false;
    return true;
}

// Infinities give 0 rather than the nearer bound: with the range -1..1, 3.0 becomes 1.0 but
// infinity becomes 0.0. The result lies within the range only if the range contains 0.
double Limit(double v, double lo, double hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0; }
} // namespace

// Snapshot that Store takes before a load. A member that the store functions write has to be
// copied in the constructor and put back in Restore, otherwise a failed load would leave its new
// value behind.
struct NOscillator::SavedSettings
{
    explicit SavedSettings(NOscillator const& o)
        : settings(o.settings), processing(o.processing), edited(o.edited), harmonics(o.SettingsHarmonics),
          processingHarmonics(o.processingHarmonics), editedHarmonics(o.editedHarmonics), mode(o.mode),
          Normalize(o.Normalize), Invert(o.Invert), InterpolateShapeChanges(o.InterpolateShapeChanges),
          Interpolate10(o.Interpolate10), Assignable(o.Assignable), ShowHighlightPosition(o.ShowHighlightPosition),
          presetState(o.PresetState())
    {
    }
    void Restore(NOscillator& o) const
    {
        o.settings = settings;
        o.processing = processing;
        o.edited = edited;
        o.SettingsHarmonics = harmonics;
        o.processingHarmonics = processingHarmonics;
        o.editedHarmonics = editedHarmonics;
        o.mode = mode;
        o.Normalize = Normalize;
        o.Invert = Invert;
        o.InterpolateShapeChanges = InterpolateShapeChanges;
        o.Interpolate10 = Interpolate10;
        o.Assignable = Assignable;
        // This is a static member, so it is shared by all oscillators: both a load and its
        // rollback change it for every one of them.
        NOscillator::ShowHighlightPosition = ShowHighlightPosition;
        o.PresetState() = presetState;
    }

    SettingsNormal settings;
    ParameterSetNormal processing, edited;
    NSettingsHarmonics harmonics;
    ParameterSetHarmonics processingHarmonics, editedHarmonics;
    int32_t mode;
    bool Normalize, Invert, InterpolateShapeChanges, Interpolate10, Assignable, ShowHighlightPosition;
    NPresetManagerState presetState;
};

void NOscillator::Store(NXmlStore& store)
{
    if (store.IsStoring())
    {
        StoreOwnItem(store);
        return;
    }
    // Read in place, but keep what was there: a failure puts every setting back and leaves the
    // table as it is, so the edited and processing sets never end up half-loaded.
    auto saved = std::make_unique<SavedSettings>(*this);
    try
    {
        // The reset has to come before the read. Count, Seed, SampleFilePath and the values read
        // by StoreDoubleKept stay untouched when their attribute is absent, and would otherwise
        // carry over from the previous settings. It sits inside the try so that a failure here is
        // rolled back too.
        SetDefault(0);
        StoreOwnItem(store);
    }
    catch (...)
    {
        // Any exception type is handled, then passed on to the caller. The rethrow skips the
        // initialisation below, so the restored settings still match the existing table.
        saved->Restore(*this);
        throw;
    }
    // The sample data, its rate and its period are not part of the XML, so what is held here
    // belongs to the settings just replaced. Clearing waits until the read has succeeded, because
    // a rollback needs them.
    SettingsHarmonics.Sample.clear();
    SettingsHarmonics.SampleRate = 0.0;
    SettingsHarmonics.SamplePeriod.clear();
    GeneratorPending = false;
    // Both calls work from the settings just read, so they come last, once nothing can be rolled
    // back any more.
    InitializeByEdited();
    Initialize();
}

void NOscillator::StoreOwnItem(NXmlStore& store)
{
    NXmlItem* item = store.GetItem();
    if (store.IsStoring())
    {
        // Normal mode is expressed by leaving the attribute out. The index is forced to 0 or 1, so
        // an unexpected mode value cannot read past the name table.
        if (mode != NOscillatorMode::kNormal)
            item->SetAttribute(Key("Mode"), NVariant(NStringT<60>(NOscillatorMode::Names[mode == 1 ? 1 : 0])));
    }
    else
        mode = Has(item, "Mode") ? NOscillatorMode::ParseString(item->GetAttribute(Key("Mode"), NStringT<60>()))
                                 : NOscillatorMode::kNormal;
    StoreBool(store, "Normalize", Normalize, true);
    StoreBool(store, "Invert", Invert, false);
    // The default here is not fixed: an omitted attribute loads as the opposite of HighFrequency
    // at that moment.
    StoreBool(store, "InterpolateShapeChanges", InterpolateShapeChanges, !HighFrequency);
    StoreBool(store, "ShowHighlightPosition", ShowHighlightPosition, true);
    StoreBool(store, "Interpolate10", Interpolate10, true);
    StoreBool(store, "Assignable", Assignable, true);
    // Only the active mode's settings are stored, so after a load the other mode's settings are
    // those of the reset. The mode therefore has to be known before this point.
    if (mode == NOscillatorMode::kHarmonics)
        WithChild(store, "Harmonics", false, [this](NXmlStore& s) {
            // StoreHarmonics goes first because it reads Count, which StoreHarmonicGenerator uses
            // as the length of the sample spectra.
            StoreHarmonics(s);
            StoreHarmonicGenerator(s);
        });
    else
        StoreNormal(store);
    PresetState().Store(store);
}

void NOscillator::StoreNormal(NXmlStore& store)
{
    NXmlItem* item = store.GetItem();
    StoreDouble(store, "value", edited.Shape, Default);
    StoreDouble(store, "Smoothness", edited.Smoothness, 0.0);
    StoreDouble(store, "EnvelopeDepth", edited.EnvelopeDepth, 0.0);
    if (store.IsStoring())
    {
        // A default shape is not written, and a load without the item skips CustomShape.Store
        // entirely, leaving the shape from the reset.
        if (!IsDefaultCustomShape(settings.CustomShape))
            WithChild(store, "Envelope", false, [this](NXmlStore& s) { settings.CustomShape.Store(s, 1); });
    }
    else if (item->GetExistingSubItem(Name("Envelope")))
        WithChild(store, "Envelope", false, [this](NXmlStore& s) { settings.CustomShape.Store(s, 1); });

    // On loading, the presence of the attribute is what counts, not its value. It is worked out
    // before the Step item is visited because StoreSteps needs it in both directions.
    const bool stepPreset = store.IsStoring() ? AlternatingSteps(edited.Steps) : Has(item, "STEPPRESET");
    WithChild(store, "Step", true, [&](NXmlStore& s) { StoreSteps(s, stepPreset); });
    // The marker sits on the outer item rather than inside Step, so the Step item can still be
    // dropped when everything in it is at its default.
    if (store.IsStoring() && stepPreset)
        item->SetAttribute(Key("STEPPRESET"), NVariant(int32_t(0)));
    StoreAdvancedSettings(store);
}

void NOscillator::StoreSteps(NXmlStore& s, bool stepPreset)
{
    StoreInt(s, "StepItemCount", settings.StepItemCount, 8);
    StoreDouble(s, "StepDepth", edited.StepDepth, 0.0);
    StoreBool(s, "StepBaseLowest", settings.StepBaseLowest, true);
    StoreInt(s, "StepQuantization", settings.StepQuantization, 1);
    // The count is limited before it is used as a length below: a stored 0 becomes 1, and anything
    // above kMaxSteps becomes kMaxSteps.
    if (s.IsLoading())
        settings.StepItemCount = std::clamp<int32_t>(settings.StepItemCount, 1, kMaxSteps);
    // Only the first n steps are stored. With StepItemCount 4, Item0 to Item3 are handled and the
    // later steps keep their reset values after a load.
    const int n = settings.StepItemCount;
    if (stepPreset)
    {
        // The save wrote no Item entries in this case, so the pattern comes from a fresh parameter
        // set.
        if (s.IsLoading())
            edited.Steps = ParameterSetNormal().Steps;
    }
    else
        StoreDoubleArray(s, edited.Steps, n, "Item", 0, 1.0);
    s.StoreArrayOfTypesWithCount(settings.StepTypes, n, NStringT<60>("Types"), 0, 0);
    // Every entry is brought into the range of known step shapes, not just the n that were read.
    if (s.IsLoading())
        for (int& t : settings.StepTypes)
            t = std::clamp(t, 0, kStepShapeCount - 1);
}

void NOscillator::StoreAdvancedSettings(NXmlStore& store)
{
    WithChild(store, "Operations", true, [this](NXmlStore& s) {
        StoreDouble(s, "Phase", edited.Phase, 0.0);
        StoreDouble(s, "Skew", edited.Skew, 0.0);
        StoreDouble(s, "FullSkew", edited.FullSkew, 0.0);
        StoreDouble(s, "Halve", edited.Halve, 0.0);
        // Only Skew and Halve are limited, and only on loading; the other values are taken as they
        // were stored.
        if (s.IsLoading())
        {
            edited.Skew = Limit(edited.Skew, -1.0, 1.0);
            edited.Halve = Limit(edited.Halve, -1.0, 1.0);
        }
        StoreBool(s, "PostEnable", edited.PostEnable, false);
        StoreBool(s, "PostWrap", edited.PostWrap, false);
        StoreDouble(s, "PostScale", edited.PostScale, 1.0);
        StoreDouble(s, "PostAdd", edited.PostAdd, 0.0);
        StoreBool(s, "TransformEnable", settings.TransformEnable, false);
        StoreBool(s, "AmplitudeTransformEnable", settings.AmplitudeTransformEnable, false);
        // The names carry the harmonic number while the arrays start at the second harmonic, so
        // "Harmonic5" belongs to Harmonic[3].
        for (int m = 2; m <= 8; ++m)
        {
            const NStringT<60> a = Numbered("Harmonic", m), p = Numbered("HarmonicPhase", m);
            NXmlItem* item = s.GetItem();
            // The loop variable is a copy of the pair, but its second part is a pointer, so a
            // loaded value still reaches the edited set.
            for (auto [name, value] : {std::pair{a, &edited.Harmonic[m - 2]}, std::pair{p, &edited.HarmonicPhase[m - 2]}})
            {
                if (s.IsStoring())
                {
                    if (std::fabs(*value) > 1e-10)
                        item->SetAttribute(Key(name), NVariant(*value));
                }
                else
                    *value = item->HasAttribute(Key(name)) ? item->GetExistingAttribute(Key(name)).GetDouble() : 0.0;
            }
        }
        StoreDouble(s, "Fundamental", settings.Fundamental, 1.0);
        // The enable flags are read above, so they already hold the loaded values here. A disabled
        // transform is not stored, and after a load its curve is the one from the reset.
        if (settings.TransformEnable)
            WithChild(s, "Transform", false, [this](NXmlStore& t) { settings.Transform.Store(t, 1); });
        if (settings.AmplitudeTransformEnable)
            WithChild(s, "AmplitudeTransform", false,
                      [this](NXmlStore& t) { settings.AmplitudeTransform.Store(t, 1); });
    });
    // The sample goes on the outer item, not in Operations. It also loads CustomSampleDepth into
    // the edited set, so it has to precede the copy below.
    StoreCustomSample(store);
    // Runs on saving as well as loading, and brings the processing set level with the edited one.
    processing = edited;
}

void NOscillator::StoreCustomSample(NXmlStore& store)
{
    NXmlItem* item = store.GetItem();
    if (store.IsStoring())
    {
        // No item is written without a sample, and the load branch takes a missing item to mean no
        // sample and depth 0.
        if (!settings.CustomSampleLoaded)
            return;
        NOscillatorSampleCodec* codec = NOscillatorSampleCodec::Get();
        // Without a codec the save fails with an exception rather than producing a preset that
        // lacks its sample.
        if (codec == nullptr)
            throw NException(NStringT<60>(), NStringT<60>("No sample codec is available."), 0);
        NXmlItem* child = item->GetSubItem(Name("CustomSample"));
        child->SetAttribute(Key("Depth"), NVariant(edited.CustomSampleDepth));
        NMemoryStream bytes;
        codec->Encode(std::as_const(settings.CustomSample).begin(), N, bytes);
        child->SetValue(bytes.GetData(), bytes.GetSize(), 0);
        // Marks the value as codec output. Without this attribute, a load reads the value as N
        // plain floats.
        child->SetAttribute(Key("flac"), NVariant(static_cast<int8_t>(1)));
        return;
    }
    NXmlItem* child = item->GetExistingSubItem(Name("CustomSample"));
    if (child == nullptr)
    {
        settings.CustomSampleLoaded = false;
        edited.CustomSampleDepth = 0.0;
        return;
    }
    if (child->HasAttribute(Key("Depth")))
        edited.CustomSampleDepth = child->GetExistingAttribute(Key("Depth")).GetDouble();
    // Clearing first means an empty value or a wrong decoded length leaves silence instead of the
    // previous sample.
    std::fill(settings.CustomSample.begin(), settings.CustomSample.end(), 0.0f);
    if (child->HasAttribute(Key("flac")))
    {
        NOscillatorSampleCodec* codec = NOscillatorSampleCodec::Get();
        if (codec == nullptr)
            throw NException(NStringT<60>(), NStringT<60>("No sample codec is available."), 0);
        NMemoryStream bytes;
        // Unlike in StoreBinary, an exception from reading or decoding is not caught here, so it
        // ends the load and Store puts the old settings back.
        child->GetValue(bytes, 0);
        std::vector<float> frames;
        codec->Decode(bytes, frames);
        // Only a decoded length of exactly N is accepted; N - 1 frames would leave all zeros, with
        // the sample still marked as loaded.
        if (frames.size() == static_cast<size_t>(N))
            std::copy(frames.begin(), frames.end(), settings.CustomSample.begin());
    }
    else if (!child->value.IsEmpty())
        child->GetValue(settings.CustomSample.begin(), N * 4, 1, 0);
    for (float& v : settings.CustomSample)
        if (!std::isfinite(v))
            v = 0.0f;
    settings.CustomSampleLoaded = true;
}

void NOscillator::StoreHarmonics(NXmlStore& store)
{
    NXmlItem* item = store.GetItem();
    NSettingsHarmonics& sh = SettingsHarmonics;
    if (store.IsStoring())
        item->SetAttribute(Key("Count"), NVariant(sh.Count));
    else if (Has(item, "Count"))
        sh.Count = std::clamp<int32_t>(item->GetExistingAttribute(Key("Count")).GetInt32(), 1, kMaxHarmonics);
    // Used as a length, so it is limited again for saving, where Count is written as it stands: a
    // Count of 0 still stores one harmonic.
    const int n = std::clamp<int32_t>(sh.Count, 1, kMaxHarmonics);
    // StoreBinary returns true whenever it saves, so the numbered form below is only ever read,
    // never written.
    if (!StoreBinary(store, "Magnitudes", editedHarmonics.magnitudes.Write(), n))
    {
        // The older form: "X"n and "Y"n float attributes.
        StoreFloatArray(store, editedHarmonics.magnitudes.Write(), n, "X", 0);
        StoreFloatArray(store, editedHarmonics.phases.Write(), n, "Y", 0);
    }
    else
        StoreBinary(store, "Phases", editedHarmonics.phases.Write(), n);
    processingHarmonics = editedHarmonics;
}

void NOscillator::StoreHarmonicGenerator(NXmlStore& store)
{
    NXmlItem* item = store.GetItem();
    ParameterSetHarmonics& h = editedHarmonics;
    NSettingsHarmonics& sh = SettingsHarmonics;
    StoreDoubleKept(store, "Harmonicity", h.Harmonicity);
    StoreDoubleKept(store, "Slope", h.Slope);
    StoreDoubleKept(store, "Fullness", h.Fullness);
    StoreDoubleKept(store, "FundamentalMinimum", h.FundamentalMinimum);
    StoreDoubleKept(store, "SampleRatio", h.SampleRatio);
    // The seed is unsigned but travels as a signed 64-bit value, and the two casts keep all its
    // bits: the largest seed is stored as -1 and comes back unchanged.
    if (store.IsStoring())
        item->SetAttribute(Key("Seed"), NVariant(static_cast<int64_t>(sh.Seed)));
    else if (Has(item, "Seed"))
        sh.Seed = static_cast<uint64_t>(item->GetExistingAttribute(Key("Seed")).GetInt64());
    StoreDoubleKept(store, "SamplePosition", sh.SamplePosition);
    StoreDouble(store, "SampleAveraging", sh.SampleAveraging, 1.0);
    if (store.IsStoring())
    {
        if (sh.DetectionMode != NHarmonicDetectionMode::kAccurateByPitch)
            item->SetAttribute(Key("DetectionMode"),
                               NVariant(NStringT<60>(NHarmonicDetectionMode::Names[std::clamp(sh.DetectionMode, 0, 2)])));
        item->SetAttribute(Key("SampleFilePath"), NVariant(sh.SampleFilePath));
    }
    else
    {
        sh.DetectionMode = Has(item, "DetectionMode")
                               ? NHarmonicDetectionMode::ParseString(item->GetAttribute(Key("DetectionMode"), NStringT<60>()))
                               : NHarmonicDetectionMode::kAccurateByPitch;
        if (Has(item, "SampleFilePath"))
            sh.SampleFilePath = item->GetAttribute(Key("SampleFilePath"), NStringT<60>());
    }
    StoreBool(store, "SampleAvailable", sh.SampleAvailable, false);
    // The spectra are stored only with the flag set, so the flag is handled first. They use the
    // same harmonic count as the main spectrum.
    if (sh.SampleAvailable)
    {
        const int n = std::clamp<int32_t>(sh.Count, 1, kMaxHarmonics);
        StoreBinary(store, "SampleMagnitudes", sh.SampleMagnitudes.Write(), n);
        StoreBinary(store, "SamplePhases", sh.SamplePhases.Write(), n);
    }
    // The dot is simply part of the attribute name; these are flat attributes on the same item,
    // not a child item.
    StoreDouble(store, "PostProcess.Sharpen", h.PostProcess.Sharpen, 0.0);
    StoreDouble(store, "PostProcess.Noise", h.PostProcess.Noise, 0.0);
    StoreDouble(store, "PostProcess.Clean", h.PostProcess.Clean, 0.0);
    StoreDouble(store, "PostProcess.Compress", h.PostProcess.Compress, 0.0);
    StoreDouble(store, "PostProcess.Harmonize", h.PostProcess.Harmonize, 0.0);
    // StoreHarmonics has already made this copy, but the generator values above were loaded after
    // it, so it is repeated.
    processingHarmonics = editedHarmonics;
}

// The settings go into the item only after the base class has accepted the preset; if it returns
// false, Store is not called.
bool NOscillator::SavePreset(NXmlItem& preset, int index, NControl& control, char noDialog,
                             NStringT<60> const& name)
{
    // The preset base names the preset (the store sets "name" of presets it names itself).
    if (!NPresetBase::SavePreset(preset, index, control, noDialog, name))
        return false;
    NXmlStore store(&preset, NXmlStore::kStoring);
    Store(store);
    return true;
}

// A failed read leaves through the exception that Store rethrows, so the return value is true
// whenever there is one.
bool NOscillator::LoadPreset(NXmlItem& preset, NControl*)
{
    NXmlStore store(&preset, 0);
    Store(store);
    return true;
}
