#pragma once

#include <atomic>
#include <cstdint>

#include "base/core/NListT.h"
#include "base/core/NRandT.h"
#include "base/core/NXYPadGeometry.h"
#include "base/keywords/NModuleKeywords.h"
#include "base/locks/NSpinLock.h"
#include "base/strings/NString.h"
#include "params/access/NParameterAccessSetT.h"
#include "params/parameters/NParameterDouble.h"
#include "params/values/NValuePercents.h"

class NXmlStore;

// One target of a macro control: the access plus one value per bank. One
// slot more than the largest bank count, read with weight 0 when the top
// bank interpolates towards its (absent) neighbour.
class NMultiParameterItem : public NParameterAccess
{
public:
    static constexpr int kMaxBanks = 128;
    static constexpr int kBankSlots = kMaxBanks + 1;

    // Main thread; allocates. Every bank value 0.5, interpolated.
    explicit NMultiParameterItem(NParameterAccessHost* plugin_);
    ~NMultiParameterItem() override = default;

    // Main thread; allocates. Symmetric store of the access and, in Banks and
    // Meter mode of the owner, of the bank values (raw little-endian doubles,
    // or floats in documents written before "ExtRes").
    void Store(NXmlStore& store, NParameterAccessSetT<NMultiParameterItem>* owner);

    double BankValues[kBankSlots];
    bool Interpolate = true;
};

// A macro control: one automatable value 0..1 that drives its targets by
// range, steps, banks, switch or trigger transitions and smoothing.
//
// Threads: Process runs on the thread that changed the value (the audio
// thread for host automation) and on the main thread; it never allocates,
// takes the plug-in's synchronizer exclusively and is guarded against
// re-entry. The per-block members run on the audio thread and never allocate.
// Everything else is main-thread set-up and may allocate.
class NMultiParameter : public NParameterAccessSetT<NMultiParameterItem>
{
public:
    // The automatable value: its host face offers the control's discrete
    // values, reports the quantised ratio and ignores edits below 1e-8.
    class NParameterMultiParameter : public NParameterDoubleT<NValuePercents, double>
    {
    public:
        explicit NParameterMultiParameter(NMultiParameter& owner_)
            : NParameterDoubleT(NTypeStorage<double, double>(0.5), 0.0, 1.0), owner(owner_)
        {
        }
        // Any thread; no allocation.
        int GetParameterValueCount() override { return owner.GetValueCount(); }
        // Any thread; no allocation. The edited ratio, quantised to the
        // value count when that is 3 or more.
        double GetParameterEdited() override;
        // The thread of the edit. Unchanged (false) within 1e-8; without a
        // switch time a switch follows at once.
        bool SetParameterEdited(double ratio) override;

    private:
        NMultiParameter& owner;
    };

    // Main thread; allocates. Defaults as after SetUndefined.
    explicit NMultiParameter(NParameterAccessHost* plugin_);
    ~NMultiParameter() override = default;

    // Main thread; allocates. Points the targets at the plug-in and the list
    // lock and renews the view the expressions read their variables through.
    void PrepareParameters() override;
    // Main thread; allocates. The target list; after loading the targets are
    // prepared and the run-time state refreshed as in Initialize.
    void StoreParameterList(NXmlStore& store) override;
    // Audio thread; no allocation. In Meter mode the value follows the first
    // enabled target, mapped from its range back to 0..1.
    void ProcessMetersBeforeAudioProcessing(int samples);
    // Any thread; no allocation. What the first target receives at x (Banks
    // mode: x itself).
    double GetValueAt(double x);
    // Main thread. A random value (small: within 0.1 of the current one),
    // applied at once; false when not randomizable or nothing was applied.
    bool Randomize(bool small);
    // Whether this control needs the per-block work (smoothing, switching,
    // triggers, meters); a control without targets never does.
    bool NeedsBlockProcessing() const noexcept;

    // Discrete values the host should offer, 0 for a continuous control.
    int GetValueCount() const noexcept;
    // The edited ratio as the host sees it: quantised to the value count
    // when that is 3 or more (halves to even).
    double GetQuantisedRatio();
    // Main thread. The short preset form: attribute Index + 1 holds the
    // quantised ratio with 10 significant digits; nothing when the control
    // is not storable for the occasion (preset: StorableInPresets).
    void SaveValue(NXmlItem& item, char preset);
    // Main thread. The reverse; the stored ratio is limited to 0..1 (a NaN or
    // a missing attribute gives the default) and applied at once. ratios,
    // when given and long enough, receives the ratio at Index.
    void LoadValue(NXmlItem& item, NStaticList<double, 0>* ratios, char preset);

    // Main thread. Restores every default and deletes the targets.
    void SetUndefined() override;
    // Main thread. Four banks with empty names, not cyclic.
    void SetUndefinedBanks();
    // Main thread; allocates. Bank name lists exactly BankCount long.
    void UpdateBankNames();
    // Any thread. The bank count after limiting it to 1..128 (documents and
    // callers may hold any number; the items have 129 slots).
    void SetBankCount(int count);
    int GetBankCount() const noexcept { return BankCount; }
    // Main thread. Names the value parameter "Param " + (Index + 1).
    void SetValueParameterName();
    // Main thread. Refreshes the run-time state from the value.
    void Initialize();
    // Group without its tab prefix (everything up to the first '#').
    NStringT<60> GetGroupWithoutTabs() const;
    // Any thread; no allocation once the list has room. False when listed.
    bool AddDependent(int index);
    void ClearDependents();

    // Any thread; no allocation, never waits on a refused upgrade. Applies the
    // value to the targets; false when it did nothing (re-entered, Meter mode,
    // disabled, or the plug-in's lock refused: then the next per-block call
    // writes).
    bool Process(bool notify, bool force);
    // Audio thread; no allocation. Moves a switch transition or the smoothed
    // value by samples, then applies.
    void ProcessBeforeAudioProcessing(int samples);
    // Audio thread; no allocation. Whether the next block needs per-part work;
    // starts a switch transition the host asked for.
    bool RequiresInterpolatedProcessing();
    // Any thread; no allocation. Bank value of an item at a bank position.
    double GetValueInBanksMode(NMultiParameterItem& item, int index, double fraction, int rounded);
    double GetValueInBanksMode(NMultiParameterItem& item, double position);

    // The quantised value, the way the targets see it (steps applied).
    double ApplySteps(double x) const noexcept;

    // The plug-in's sample rate, set by the plug-in while it sets up processing.
    double sampleRate = 44100.0;
    // Whether an undo runs now (a trigger sends no random values then).
    std::atomic<bool> const* undoInProgress = nullptr;
    // The generator of a randomising trigger (the process-wide one unless set).
    NRandBase* random = &NRandT<NRandBase, unsigned int>::Global;
    // The list of all macro controls of the plug-in (for the XY partner and
    // the dependents); set by the plug-in.
    NMultiParameter* const* siblings = nullptr;
    int siblingCount = 0;

    NStringT<60> Name;
    NStringT<60> Group;
    NStringT<60> Info;
    int32_t GUIEditorMode = 0;
    bool GUIFuncDisabled = false;
    bool GUIAllowSteppedContinous = false;
    bool GUIFineControl = false;
    bool GUIRandomizable = true;
    bool Storable = true;
    bool StorableInPresets = true;
    bool ControlsMPs = false;
    bool Enabled = true;
    bool Visible = true;
    double SmoothedValue = 0.5;
    NParameterMultiParameter value{*this};
    double valueIncrement = 0.00025;
    double valueMaximumIncrement = 0.0025;
    int32_t EffectiveStepCount = 1;
    int32_t ValueMode = 0;
    int32_t Mode = NMultiParameterMode::kNormal;
    bool Randomizer = false;
    bool ActLikeRandomizer = false;
    bool XYPad4Banks = false;
    double XYRatioPower = 3.0;
    double BankValuePower = 1.0;
    bool SwitchMoving = false;
    double SwitchPosition = 0.0;
    double SwitchDirection = 0.0;
    double TriggerLastInput = 0.0;
    // Seconds for a sweep of the whole range, 0..10; 0 = immediate.
    double Speed = 0.0;
    // Seconds of a switch or trigger transition, 0..60; 0 = immediate.
    double SwitchTime = 0.0;
    // Levels of the value, 1..1000; 1 = continuous.
    int32_t StepCount = 1;
    int32_t Index = 0;
    bool CyclicMode = false;
    NListT<NStringT<60>, NItemType::Value, 0, 0> BankNames;
    NListT<NStringT<60>, NItemType::Value, 0, 0> BankNameChecks;

private:
    void UpdateIncrements() noexcept;
    void SetValueBoth(double v) noexcept;
    void WriteTarget(NParameterAccess& target, double v) noexcept;
    void ApplyNormal(double x) noexcept;
    void ApplyBanks(double x) noexcept;
    double Draw() noexcept;
    void FinishProcess() noexcept;
    void ApplyXY(double xValue, double yValue) noexcept;
    // The next control when this one is the X axis of an XY pad of banks.
    NMultiParameter* GetXYSecondAxis() const noexcept;
    // The previous control when this one is the Y axis of its XY pad.
    NMultiParameter* GetXYFirstAxis() const noexcept;

    void RefreshExpressions() noexcept;

    int32_t BankCount = 4;
    // The targets as accesses, for the expressions' references to other targets.
    NListT<NParameterAccess*, NItemType::Value, 0, 0> accessView;
    std::atomic<int> processGuard{0};
    // A write the plug-in's lock refused, retried before the next block.
    std::atomic<bool> pendingWrite{false};
    NSpinLockWord dependentsLock{0};
    static constexpr int kMaxDependents = 1024;
    int32_t dependents[kMaxDependents] = {};
    int32_t dependentCount = 0;
};
