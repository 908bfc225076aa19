#include "dsp/spectral/NTunerSettings.h"

#include <algorithm>
#include <cmath>

#include "base/keywords/NModuleKeywords.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"

namespace
{
constexpr double kDefaultBaseFrequency = 440.0;
constexpr double kDefaultMinFrequency = 20.0;
constexpr double kDefaultMaxFrequency = 1000.0;
constexpr double kDefaultStabilization = 0.1;
constexpr double kDefaultLevelThreshold = 0.0316227766016838;
constexpr double kDefaultMinAverageLevel = 0.01;
constexpr int32_t kDefaultHarmonicCount = 4;
constexpr double kDefaultMaxHarmonicDeviation = 0.05;
// Doubles are written only when they leave their default by this much.
constexpr double kTolerance = 1e-10;

NStringAndHashT<24> Key(char const* text)
{
    return NStringAndHashT<24>(NStringT<60>(text));
}

// Loading: the stored value when present and finite (and positive where a zero or a negative
// would break the note arithmetic), else the default. Saving: only a value off its default.
double StoreDouble(NXmlItem& item, bool storing, char const* name, double value, double byDefault,
                   bool positive = false)
{
    NStringAndHashT<24> const key = Key(name);
    if (storing)
    {
        if (std::fabs(value - byDefault) >= kTolerance)
            item.SetAttribute(key, NVariant(value));
        return value;
    }
    if (!item.HasAttribute(key))
        return byDefault;
    double const stored = item.GetAttribute().GetDouble();
    if (!std::isfinite(stored) || (positive && !(stored > 0.0)))
        return byDefault;
    return stored;
}

// Written always as int8 0/1; missing gives the default.
bool StoreFlag(NXmlItem& item, bool storing, char const* name, bool value, bool byDefault)
{
    NStringAndHashT<24> const key = Key(name);
    if (storing)
    {
        item.SetAttribute(key, NVariant(int8_t(value ? 1 : 0)));
        return value;
    }
    return item.HasAttribute(key) ? item.GetAttribute().GetInt8() != 0 : byDefault;
}
} // namespace

NTunerSettings::NTunerSettings() = default;

NTunerSettings::~NTunerSettings() = default;

int32_t NTunerSettings::ClampHarmonicCount(int32_t count) noexcept
{
    return std::clamp(count, int32_t(kMinHarmonics), int32_t(kMaxHarmonics));
}

void NTunerSettings::SetHarmonicCount(int32_t count) noexcept
{
    HarmonicCount.store(ClampHarmonicCount(count), std::memory_order_relaxed);
}

void NTunerSettings::Store(NXmlStore& store)
{
    NXmlItem* item = store.GetItem();
    if (item == nullptr)
        return;
    bool const storing = store.IsStoring();
    // Everything is read into locals first and assigned at the end, so a record is never
    // left half loaded.
    double const base = StoreDouble(*item, storing, "BaseFrequency", BaseFrequency, kDefaultBaseFrequency, true);
    // Missing means off: a record stored before the switch existed used the large FFT.
    bool const highAccuracy = StoreFlag(*item, storing, "HighAccuracy", HighAccuracy, false);
    double const minFrequency = StoreDouble(*item, storing, "MinFrequency", MinFrequency, kDefaultMinFrequency, true);
    double const maxFrequency = StoreDouble(*item, storing, "MaxFrequency", MaxFrequency, kDefaultMaxFrequency, true);
    double const stabilization = StoreDouble(*item, storing, "Stabilization", Stabilization, kDefaultStabilization);

    int32_t mode = PitchDetectionMode;
    NStringAndHashT<24> const modeKey = Key("PitchDetectionMode");
    if (storing)
    {
        int32_t const shown = std::clamp(mode, int32_t(0), int32_t(NPitchDetectionMode::KeywordCount - 1));
        item->SetAttribute(modeKey, NVariant(NPitchDetectionMode::Names[shown]));
    }
    else
        mode = item->HasAttribute(modeKey) ? NPitchDetectionMode::ParseString(item->GetAttribute().GetString())
                                           : int32_t(NPitchDetectionMode::kRobust);

    int32_t notes[kNotes];
    for (int k = 0; k < kNotes; ++k)
    {
        NStringAndHashT<24> const key(NXmlStore::NumberedName(NStringT<60>("Note"), k));
        notes[k] = Note[k];
        if (storing)
        {
            if (Note[k] != NotesDefault[k])
                item->SetAttribute(key, NVariant(Note[k]));
        }
        else if (item->HasAttribute(key))
        {
            // Anything below a note number is an unused slot; the top is MIDI's.
            int64_t const stored = item->GetAttribute().GetInt64();
            notes[k] = stored < 0 ? -1 : int32_t(std::min<int64_t>(stored, 127));
        }
        else
            notes[k] = NotesDefault[k];
    }

    double const levelThreshold =
        StoreDouble(*item, storing, "LevelThreshold", LevelThreshold.load(), kDefaultLevelThreshold);
    double const minAverageLevel =
        StoreDouble(*item, storing, "MinAverageLevel", MinAverageLevel.load(), kDefaultMinAverageLevel);

    int32_t harmonics = HarmonicCount.load();
    NStringAndHashT<24> const harmonicsKey = Key("HarmonicCount");
    if (storing)
        item->SetAttribute(harmonicsKey, NVariant(harmonics));
    else if (item->HasAttribute(harmonicsKey))
    {
        // Read wide: a huge stored number must clamp to the top, not wrap into range.
        int64_t const stored = item->GetAttribute().GetInt64();
        harmonics = int32_t(std::clamp<int64_t>(stored, kMinHarmonics, kMaxHarmonics));
    }
    else
        harmonics = kDefaultHarmonicCount;

    double const maxDeviation =
        StoreDouble(*item, storing, "MaxHarmonicDeviation", MaxHarmonicDeviation.load(), kDefaultMaxHarmonicDeviation);
    bool const tuner = StoreFlag(*item, storing, "TunerEnabled", TunerEnabled.load(), true);
    bool const poly = StoreFlag(*item, storing, "PolyTunerEnabled", PolyTunerEnabled.load(), true);
    if (storing)
        return;

    BaseFrequency = base;
    HighAccuracy = highAccuracy;
    MinFrequency = minFrequency;
    MaxFrequency = maxFrequency;
    Stabilization = stabilization;
    PitchDetectionMode = mode;
    std::copy(notes, notes + kNotes, Note);
    LevelThreshold.store(levelThreshold, std::memory_order_relaxed);
    MinAverageLevel.store(minAverageLevel, std::memory_order_relaxed);
    SetHarmonicCount(harmonics);
    MaxHarmonicDeviation.store(maxDeviation, std::memory_order_relaxed);
    TunerEnabled.store(tuner, std::memory_order_relaxed);
    PolyTunerEnabled.store(poly, std::memory_order_relaxed);
}
