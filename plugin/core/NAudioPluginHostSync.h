#pragma once

#include <cstdint>

#include "base/strings/NString.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterEnum.h"
#include "params/parameters/NParameterInt.h"
#include "params/values/NValueList.h"
#include "params/values/NValueNumber.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueScaleT.h"
#include "plugin/core/NMIDIState.h"

class NPlugin;
class NXmlStore;

// Tempo sync of one plug-in or tap: the "Synchronization" switch group and
// the note rate N (cycles per whole note) that Update derives from the
// settings. Set-up and Update on the main thread (or in AnyChangeNotify);
// ProcessNoPhase on the audio thread, without allocation or lock.
class NAudioPluginHostSyncBase
{
public:
    // Type entries.
    enum NoteType : int
    {
        Straight = 0,
        Triplets = 1,
        Dotted = 2,
        Tuplets = 3,
    };
    static char const* const NoteTypeNames[4];
    // Cycles per whole note of the fifteen lengths, "128" to "1 / 128".
    static double const NoteLengthValues[15];

    NAudioPluginHostSyncBase() = default;
    NAudioPluginHostSyncBase(NAudioPluginHostSyncBase const&) = delete;
    NAudioPluginHostSyncBase& operator=(NAudioPluginHostSyncBase const&) = delete;
    virtual ~NAudioPluginHostSyncBase() = default;

    // Recomputes noteFactor from the settings.
    virtual void Update() = 0;
    // Phase offset 0..1.
    virtual double GetPhase() { return 0.0; }

    // The group "Synchronization" (+ " " + suffix), key "sync" + suffix,
    // short name "Sync", off. Registered with the plug-in when one is given.
    void InitParameterEnabled(NPlugin* plugin);
    bool IsEnabled() const noexcept { return enabled.GetState(); }

    // Audio thread; no allocation, no lock. With sync on and a tempo from the
    // host: increment = N × tempo / (rate × 240) cycles per sample, and with a
    // valid song position phase = GetPhase() + N × position / 4. Otherwise
    // phase and increment keep the caller's free-running values.
    void Process(NMIDIState const& state, double& phase, double& increment, double rate);
    // The synced length in samples: rate × 240 / (N × tempo) truncated
    // toward zero, saturated at the largest 32-bit integer. 0 when sync is
    // off, or the tempo is not a positive finite number, or N is not, so
    // callers fall back to their unsynced timing.
    int ProcessNoPhase(NMIDIState const& state, double rate) const noexcept;

    // -1 until the first Update.
    double noteFactor = -1.0;
    NStringT<60> keySuffix;
    NParameterGroup enabled;
};

// The full form: Length, Type, Phase, Modify and Count as the options say.
class NAudioPluginHostSync : public NAudioPluginHostSyncBase
{
public:
    // Option bits.
    static constexpr uint32_t kPhase = 1u << 0;
    static constexpr uint32_t kCount = 1u << 1;
    static constexpr uint32_t kCountLater = 1u << 2;
    static constexpr uint32_t kModify = 1u << 3;
    static constexpr uint32_t kHalfLengthNames = 1u << 4;

    static char const* const NoteLengthNames[15];
    static char const* const NoteLengthNamesDoubleSpeed[15];

    // Phase and the later Count form on; Modify and half-length names off.
    NAudioPluginHostSync();
    ~NAudioPluginHostSync() override = default;

    // InitParameterEnabled, then the parameters the options ask for. Main
    // thread; allocates.
    void InitParameters(NPlugin* plugin);
    void Update() override;
    double GetPhase() override;
    // "Enabled", "Length", "Type", "Phase", "Count", "Modify".
    void Store(NXmlStore& store);

    uint32_t options = kPhase | kCountLater;
    // The Length entries' texts: the half-length set when the option is on.
    char const* const* lengthNames = NoteLengthNames;
    NParameterEnumBaseT<NValueListText> length;
    NParameterEnumBaseT<NValueStaticStringList> type;
    NParameterDoubleT<NValuePercents> phase;
    NParameterDoubleT<NValueScaleSqrT<NValuePercents>> modify;
    NParameterIntT<NValueNumber<int, int, 1, 0>> count;
};

// The simple form: one Length list with four entries per note value
// (plain, tuplets, dotted, triplets), Phase and Count.
class NAudioPluginHostSyncSimple : public NAudioPluginHostSyncBase
{
public:
    static constexpr int kEntries = 60;
    static constexpr int kDefaultEntry = 36;

    NAudioPluginHostSyncSimple();
    ~NAudioPluginHostSyncSimple() override = default;

    void InitParameters(NPlugin* plugin);
    void Update() override;
    double GetPhase() override;

    bool useCount = true;
    NParameterEnumBaseT<NValueStaticStringList> length;
    NParameterDoubleT<NValuePercents> phase;
    NParameterIntT<NValueNumber<int, int, 1, 0>> count;
};
