#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>

#include "base/core/NAtomicBitSet.h"
#include "base/core/NColor.h"
#include "base/core/NListT.h"
#include "base/core/NRandT.h"
#include "base/core/NXYPadGeometry.h"
#include "base/keywords/NModuleKeywords.h"
#include "base/locks/NSpinLock.h"
#include "base/strings/NString.h"
#include "base/events/NEventTarget.h"
#include "params/access/NMultiParameterNames.h"
#include "params/access/NOrderEditorSink.h"
#include "params/access/NParameterAccessSetT.h"
#include "params/modulation/NExpression.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterInt.h"
#include "params/values/NValueContentListT.h"
#include "params/values/NValueFixedRange.h"
#include "params/values/NValueOffT.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueTime.h"

class NEditTextDialog;
class NParameterControl;
class NXmlStore;
class NMultiParameter;

// The value type of a macro control: a number 0..1 whose texts, both ways,
// are its owner's (value modes, banks, expressions). Its range is every
// control's and its steps are the owner's (valueIncrement and
// valueMaximumIncrement), so it holds only its number, default and origin;
// otherwise it answers as the general number type over 0..1.
class NValueMultiParameter : public NValue
{
public:
    static constexpr double minimum = 0.0;
    static constexpr double maximum = 1.0;

    explicit NValueMultiParameter(NMultiParameter& owner_);
    ~NValueMultiParameter() override = default;

    NStringT<60> GetString() const override;
    void ParseString(NStringT<60> const& text) override;
    void SetDefault() override;
    bool IsDefault() const override;
    NCharFilter::Interface const& GetCharFilter() const override;
    NStringT<60> GetText_() const override;
    bool SetText_(NStringT<60> const& text) override;
    void CustomizeTextEditor(NEditTextDialog& dialog) override;
    void EnsureRange() override;
    bool UpDown(int count, int shift) override;
    bool Increase(int amount) override;
    double ValueToRatio(double number) const override;
    double GetRatio() const override { return ValueToRatio(*value); }
    bool SetRatio(double ratio) override;
    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;
    double GetOrigin() const override { return ConvertRatio(origin); }
    int GetAvailableValueCount() const override { return 0; }

    // Ratio to number. Audio thread safe.
    double RatioToValue(double ratio) const { return minimum + GetRange() * ConvertRatioBack(ratio); }
    static constexpr double GetRange() { return maximum - minimum; }
    double GetValue() const { return *value; }

    double* value;
    bool changed = true;
    // The step count the value's editors show (the owner's StepCount).
    int32_t EffectiveStepCount = 1;
    double defaultValue = 0.5;
    double origin = 0.0;

private:
    bool StoreNumber(double number);
    double ownNumber = 0.5;
    NMultiParameter& owner;
};

// The bank values of one target, 0.5 each until the first write makes them:
// most targets belong to controls without banks, and 129 doubles are 1 KB.
// Reads take any thread and never allocate; writes are the main thread's,
// and the first one fills and publishes the block before it returns, so a
// reader sees either no block (every value 0.5) or a whole one. The block
// lives as long as the target.
class NMultiParameterBankValues
{
public:
    static constexpr int kSlots = 129;

    NMultiParameterBankValues() = default;
    NMultiParameterBankValues(NMultiParameterBankValues const&) = delete;
    NMultiParameterBankValues& operator=(NMultiParameterBankValues const&) = delete;
    ~NMultiParameterBankValues() { delete[] values.load(std::memory_order_relaxed); }

    // Any thread; no allocation. The kSlots values to read: the made block,
    // or a shared block of 0.5 each.
    double const* Read() const noexcept
    {
        double const* v = values.load(std::memory_order_acquire);
        return v != nullptr ? v : kUnmade.data();
    }
    // Any thread; no allocation. k in 0..kSlots-1.
    double operator[](int k) const noexcept { return Read()[k]; }
    double Get(int k) const noexcept { return (*this)[k]; }
    // Main thread; the first write allocates.
    double& operator[](int k) { return Data()[k]; }
    // Main thread; allocates the first time. The kSlots values, to write.
    double* Data();
    // Main thread. Every value 0.5 again (an unmade block stays unmade).
    void Reset() noexcept;
    bool IsMade() const noexcept { return values.load(std::memory_order_relaxed) != nullptr; }

private:
    static std::array<double, kSlots> const kUnmade;
    std::atomic<double*> values{nullptr};
};

// One target of a macro control: the access plus one value per bank. One
// slot more than the largest bank count, read with weight 0 when the top
// bank interpolates towards its (absent) neighbour.
class NMultiParameterItem : public NParameterAccess
{
public:
    static constexpr int kMaxBanks = 128;
    static constexpr int kBankSlots = kMaxBanks + 1;
    static_assert(kBankSlots == NMultiParameterBankValues::kSlots);

    // Main thread; allocates. Every bank value 0.5 (unmade), interpolated.
    explicit NMultiParameterItem(NParameterAccessHost* plugin_);
    ~NMultiParameterItem() override = default;

    // Main thread; allocates. Symmetric store of the access and, in Banks and
    // Meter mode of the owner, of the bank values (raw little-endian doubles,
    // or floats in documents written before "ExtRes").
    void Store(NXmlStore& store, NParameterAccessSetT<NMultiParameterItem>* owner);

    NMultiParameterBankValues BankValues;
    bool Interpolate = true;
};

// A parameter of a macro control whose new processing value the control
// always answers (it may need per-block work): a direct call to the control,
// so the parameter holds no event block for it. Null: a lone parameter.
template <class P>
class NMultiParameterOwnT : public P
{
public:
    using P::P;
    NMultiParameter* processingOwner = nullptr;

protected:
    void OnOwnProcessingChange() override;
};

// A macro control: one automatable value 0..1 that drives its targets by
// range, steps, banks, an XY pad, switch or trigger transitions, smoothing,
// transfer curves and expressions, with ten ways to show its value.
//
// Threads: Process runs on the thread that changed the value (the audio
// thread for host automation) and on the main thread; it never allocates,
// takes the plug-in's synchronizer exclusively (a refused upgrade never
// waits) and is guarded against re-entry. The per-block members run on the
// audio thread and never allocate. Texts run on the thread that asks for
// them. Everything else is main-thread set-up and may allocate.
class NMultiParameter : public NParameterAccessSetT<NMultiParameterItem>, public NEventTarget
{
public:
    // The automatable value: its host face offers the control's discrete
    // values, reports the quantised ratio and ignores edits below 1e-8.
    class NParameterMultiParameter : public NParameterDoubleT<NValueMultiParameter, double>
    {
    public:
        explicit NParameterMultiParameter(NMultiParameter& owner_) : NParameterDoubleT(owner_), owner(owner_) {}
        ~NParameterMultiParameter() override = default;

        NStringT<60> GetHelpMessage() override { return owner.GetHelpMessage(); }
        // The thread of the edit. Unchanged (false) within 1e-8; without a
        // switch time a switch follows at once.
        bool SetParameterEdited(double ratio) override;
        // Every write of the processing value marks the owner as moving.
        void SetParameterProcessing(double ratio) override;
        void InitializeByEdited() override;
        void Store(NXmlStore& store, char groupRelative) override;
        // Any thread; no allocation. The edited ratio, quantised to the
        // value count when that is 3 or more.
        double GetParameterEdited() override;
        // Any thread; no allocation. 2 for switches and triggers, the banks of
        // a list editor, else the step count from 3 up (0: continuous).
        int GetParameterValueCount() override { return owner.GetValueCount(); }
        NMultiParameter* GetMultiParameter() const override { return &owner; }
        bool HasParameterIDForHost() override { return !owner.Name.IsEmpty(); }
        // "Group -> Name" in full, else "Name (Group)"; empty for a "*" name.
        NStringT<60> GetParameterIDForHost(char full) override;

    protected:
        // A new processing value is applied at once.
        void OnOwnProcessingChange() override;

    private:
        NMultiParameter& owner;
    };

    // The display template of value mode "Expression": literal text with
    // braced expressions in x (the position) and SR (the sample rate), each
    // with an optional format; and the typed-text expression.
    class NValueModeExpression
    {
    public:
        enum NTextConvertor
        {
            kNumber = 0,
            kPercents,
            kVolume,
            kPanorama,
            kTime,
            kPhase,
            kFrequency,
            kNote,
            kCents,
            kNoteAndCents,
            kConvertorCount
        };
        static char const* const Names[kConvertorCount];

        struct NItem
        {
            NItem() = default;
            NItem(NItem const&) = delete;
            NItem& operator=(NItem const&) = delete;
            ~NItem() { delete Expression; }
            NExpressionT<double>::Item* Expression = nullptr;
            int32_t Position = 0;
            int32_t Decimals = 2;
            int32_t Convertor = kNumber;
        };

        NValueModeExpression();
        NValueModeExpression(NValueModeExpression const&) = delete;
        NValueModeExpression& operator=(NValueModeExpression const&) = delete;
        ~NValueModeExpression();

        // The text at position x (compiling VMExpression when it changed).
        NStringT<60> GetString(NMultiParameter& owner, double x);
        // The position a typed text stands for, 0..1.
        double ParseString(NMultiParameter& owner, NStringT<60> const& text);

        NStringT<60> DisplaySource;
        NStringT<60> ParseSource;
        NExpressionT<double>::Parameters Variables;
        double* SampleRateVariable = nullptr;
        double* XVariable = nullptr;
        NStringT<60> LiteralText;
        NListT<NItem, NItemType::Owned, 0, 0> Items;
        NExpressionT<double>::Item* ParseExpression = nullptr;

    private:
        void Compile(NStringT<60> const& source);
        double x = 0.0;
        double sampleRate = 0.0;
        bool displayCompiled = false;
        bool parseCompiled = false;
    };

    // One item of an order editor built from Info.
    struct NOrderItem
    {
        NStringT<60> name;
        // The colour text after "#" (a category name or a colour), empty for
        // the window system's colour of the item's position.
        NStringT<60> colour;
        // The linked macro control's value parameter (hasLink: a link entry).
        bool hasLink = false;
        NParameter* link = nullptr;
    };
    static constexpr int kMaxOrderItems = 12;

    // Main thread; allocates. Defaults as after SetUndefined.
    explicit NMultiParameter(NParameterAccessHost* plugin_);
    ~NMultiParameter() override;

    // ---- model (Part of the defaults) ----

    // Main thread. Restores every default and deletes the targets.
    void SetUndefined() override;
    // Main thread. Four banks with empty names, not cyclic. The name lists
    // stay unmade (they stand for as many empty names) until UpdateBankNames.
    void SetUndefinedBanks();
    // Main thread; allocates. Bank name lists exactly BankCount long.
    void UpdateBankNames();
    // The length of the name lists, made or not.
    int GetBankNameCount() const noexcept { return BankNames.GetCount() + unmadeBankNames; }
    // Bank k's name; empty while the lists are unmade or k is outside them.
    NStringT<60> GetBankName(int k) const { return k >= 0 && k < BankNames.GetCount() ? BankNames[k] : NStringT<60>(); }
    // Any thread. The bank count after limiting it to 1..128 (documents and
    // callers may hold any number; the items have 129 slots).
    void SetBankCount(int count);
    int GetBankCount() const noexcept { return BankCount; }
    // Main thread. Names the value parameter "Param " + (Index + 1).
    void SetValueParameterName();
    // Main thread. Refreshes the run-time state from the value; a smoothed move or a
    // switch's transition under way ends at its goal, which its targets are given.
    void Initialize() { Refresh(true); }
    // Main thread. The same refresh after a value was set directly; the caller decides
    // whether the targets follow (a slot or a load processes them itself, or not at all).
    void UpdateAfterLoading() { Refresh(false); }
    // Group without its tab prefix (everything up to the first '#').
    NStringT<60> GetGroupWithoutTabs() const;
    // Main thread; the first one allocates the list. False when listed (or
    // the list is full).
    bool AddDependent(int index);
    void RemoveDependent(int index);
    void ClearDependents();
    // Main thread; allocates. Points the targets at the plug-in and the list
    // lock, renews the view the expressions read their variables through and
    // takes the value's automation flags from the targets.
    void PrepareParameters() override;
    // Main thread; allocates. Creates or removes the range proxies; new ones
    // apply the control again when the host moves them.
    bool UpdateParameterSet() override;
    // Main thread; allocates. The target list; after loading the targets are
    // prepared and the run-time state refreshed as in Initialize.
    void StoreParameterList(NXmlStore& store) override;
    void StoreParameters(NXmlStore& store) { StoreParameterList(store); }
    bool IsDefined() const noexcept { return items.GetCount() > 0; }

    double GetDefaultValue() const noexcept { return value.value.defaultValue; }
    void SetDefaultValue(double v) noexcept { value.value.defaultValue = v; }
    double GetOrigin() const noexcept { return value.value.origin; }

    // ---- processing ----

    // Any thread; no allocation, never waits on a refused upgrade. Applies the
    // value to the targets; false when it did nothing (re-entered, Meter mode,
    // disabled, or the plug-in's lock refused: then the next per-block call
    // writes).
    bool Process(bool notify, bool force);
    // Audio thread; no allocation. Moves a switch transition or the smoothed
    // value by samples, then applies.
    void ProcessBeforeAudioProcessing(int samples);
    // Audio thread; no allocation. In Meter mode the value follows the first
    // enabled target, mapped from its range back to 0..1.
    void ProcessMetersBeforeAudioProcessing(int samples);
    // Audio thread; no allocation. Whether the next part needs per-part work;
    // starts a switch transition the host asked for. A plain control
    // without a refused write is answered inline: blocks ask every control.
    bool RequiresInterpolatedProcessing()
    {
        if (Mode == NMultiParameterMode::kNormal && !pendingWrite.load(std::memory_order_relaxed))
            return std::fabs(SmoothedValue - value.GetProcessing()) >= 1e-10;
        return RequiresPartStep();
    }
    // Any thread; no allocation. Bank value of an item at a bank position.
    double GetValueInBanksMode(NMultiParameterItem& item, int index, double fraction, int rounded);
    double GetValueInBanksMode(NMultiParameterItem& item, double position);
    // Any thread; no allocation. What the first target receives at x (Banks
    // mode: x itself).
    double GetValueAt(double x);
    // Main thread. A random value (small: within 0.1 of the current one),
    // applied at once; false when not randomizable or nothing was applied.
    bool Randomize(bool small);
    // Whether this control needs the per-block work (smoothing, switching,
    // triggers, meters); a control without targets never does.
    bool NeedsBlockProcessing() const noexcept;
    // The quantised value, the way the targets see it (steps applied).
    double ApplySteps(double x) const noexcept;
    // Any thread; no lock, no allocation. Marks the value's change for the
    // GUI; the plug-in's main-thread heartbeat posts it (DeliverChange), so
    // the audio thread never takes the event lock.
    void PostChange() noexcept { changePending.store(true, std::memory_order_relaxed); }
    // Main thread. Posts a marked change through the global event processor.
    bool DeliverChange();
    // Any thread; no allocation, no change. Whether the next part would move
    // the targets: smoothing under way, a transition running or asked for by
    // the value, or a write left by a refused lock.
    bool IsMoving() const noexcept;
    // Whether a write the plug-in's lock refused waits for the next block.
    bool HasPendingWrite() const noexcept { return pendingWrite.load(std::memory_order_relaxed); }
    // Any thread; no lock, no allocation. Puts the control in its owner's set
    // of moving controls, the only ones the per-part work looks at: every
    // write of the value or of a transition's state calls it.
    void MarkMoving() noexcept
    {
        if (movingSet != nullptr)
            movingSet->Mark(Index);
    }
    // Whether the per-part work may leave the control alone until it is
    // marked again: not moving and no transition under way in any mode. A
    // meter with a target never is: the per-part work reads its level.
    bool IsSettled() const noexcept
    {
        return !SwitchMoving && !IsMoving() && !(Mode == NMultiParameterMode::kMeter && items.GetCount() > 0);
    }
    // The owner's set of moving controls (indexed by Index); null for a lone control.
    NAtomicBitSet* movingSet = nullptr;
    // Raised (release) with every refused write, so the owner's blocks need
    // not ask each control while none is left; null for a lone control.
    std::atomic<bool>* pendingWriteSignal = nullptr;
    // Handlers: a new processing value (of the value or a range proxy) is
    // applied at once; the GUI follows a change. The processing ones are
    // called directly by the own parameters (RunOwnHandler).
    void OnPerformProcess(NOnNotifyParams& params);
    void OnValueChange(NOnNotifyParams& params);
    void OnEnabledChange(NOnNotifyParams& params);
    void OnVisibleChange(NOnNotifyParams& params);
    void OnUpdateAnyMultiParameterProcessing(NOnNotifyParams& params);

    // ---- settings store and the short preset form ----

    // Main thread; allocates. Every setting but the targets, written or read
    // key by key in the store's current item as its direction says.
    void StoreSettings(NXmlStore& store);
    // Main thread. The short preset form: attribute Index + 1 holds the
    // quantised ratio with 10 significant digits; nothing when the control
    // is not storable for the occasion (preset: StorableInPresets).
    void SaveValue(NXmlItem& item, char preset);
    // Main thread. The reverse; the stored ratio is limited to 0..1 (a NaN or
    // a missing attribute gives the default) and applied at once. ratios,
    // when given and long enough, receives the ratio at Index.
    void LoadValue(NXmlItem& item, NStaticList<double, 0>* ratios, char preset);

    // ---- value text ----

    // Any thread that asks for text; allocates. The text at position p.
    NStringT<60> GetRatioText(double p);
    // The position a typed text stands for (not limited in every mode).
    double ParseRatioText(NStringT<60> const& text);
    // The bank span: BankCount - 1, or BankCount in cyclic mode.
    int GetBankSpan() const noexcept { return CyclicMode ? BankCount : BankCount - 1; }

    // ---- host face ----

    // Discrete values the host should offer, 0 for a continuous control.
    int GetValueCount() const noexcept;
    // The edited ratio as the host sees it: quantised to the value count
    // when that is 3 or more (halves to even).
    double GetQuantisedRatio();
    // Main thread; allocates. Info as mark-up ("#key": documentation).
    NStringT<60> GetHelpMessage();
    // Whether the editor may offer typing a value.
    bool IsAllowTextEdit() const noexcept;
    // Main thread; allocates. Registers the value, its switches, times, step
    // count and range proxies with the plug-in's automation.
    void AddAutomation();

    // ---- editor hooks (the editor fills in the controls) ----

    // Main thread. Enables, shows or hides the bound controls; computes the
    // states even without controls (enabledForGUI, hiddenForGUI).
    void UpdateGUI(char);
    // Handler of the bypass switch's change for controls that hide on bypass.
    void OnBypassChange(NOnNotifyParams&) { UpdateGUI(0); }
    // Handler of a trigger switch's click.
    void OnMultiParameterSwitch(NOnNotifyParams&) { ProcessSwitchClick(); }
    // Main thread. A click on the control's switch or trigger.
    void ProcessSwitchClick();
    // Main thread. The switcher's pick (index of count entries) becomes the value.
    void ApplySwitcherIndex(int index, int count);
    // Handler of the editor's switcher: its pick becomes the value.
    void OnMultiParameterBankSwitcherChanged(NOnNotifyParams&);
    // The list value of the editor's switchers.
    using NSwitcherValue = NValueContentListT<NList<NContent, 0> const*, int>;
    // Main thread; allocates. Fills an empty list with the switcher's entries
    // and makes its value (the caller's list control keeps it); with entries
    // already there, the existing value.
    NSwitcherValue* InitializeSwitcherList(NList<NContent, 0>& contents, NSwitcherValue*& switcher);
    // Main thread; allocates. The texts of the switcher's entries, its
    // current and its default entry. Empty without banks.
    void GetSwitcherEntries(NListT<NStringT<60>, NItemType::Value, 0, 0>& texts, int& current, int& defaultIndex);
    // Main thread; allocates. The items of an order editor from Info (at most
    // kMaxOrderItems) and its help; false when Info is empty.
    bool GetOrderItems(NListT<NOrderItem, NItemType::Value, 0, 0>& orderItems, NStringT<60>& help);
    // Main thread; allocates. Fills an order editor from GetOrderItems; an
    // empty Info leaves it untouched and gives false.
    bool InitializeOrder(NOrderEditorSink& editor);
    // Main thread. The typed-value panels the dialog would get: a time panel
    // (text in ms) and a piano (kHz, or Hz above 19).
    void GetTextEditorPanels(bool& timePanel, bool& piano);
    // Main thread; allocates. Adds those panels to the dialog (its control tree
    // owns them) through the panel makers the editor layer registered.
    void CustomizeTextEditor(NEditTextDialog& dialog);
    // Main thread. Forgets the bound controls, the switcher and the title link.
    void DestroyActiveControls();
    void DestroyActiveControlsCustom() { DestroyActiveControls(); }

    // ---- run-time links set by the plug-in ----

    // The plug-in's sample rate, set by the plug-in while it sets up processing.
    double sampleRate = 44100.0;
    // The generator of a randomising trigger (the process-wide one unless set).
    NRandBase* random = &NRandT<NRandBase, unsigned int>::Global;
    // The list of all macro controls of the plug-in (for the XY partner and
    // the dependents); set by the plug-in.
    NMultiParameter* const* siblings = nullptr;
    int siblingCount = 0;

    // ---- settings ----

    // Texts most controls leave empty or share with the document they came
    // from: narrow, so an empty one holds no inline room.
    NStringT<4> Name;
    NStringT<4> Group;
    NStringT<4> Info;
    int32_t GUIEditorMode = 0;
    int32_t GUIPanelType = 0;
    bool GUISameRow = false;
    bool GUISeparateCollapse = false;
    bool GUICollapsed = false;
    bool GUIResizable = true;
    bool GUIResizableY = false;
    bool GUIShowName = true;
    bool GUIAllowSteppedContinous = false;
    bool GUIFineControl = false;
    bool GUIAdvanced = false;
    bool GUIRandomizable = true;
    bool MachineLearningEnable = true;
    bool GUIFuncDisabled = false;
    bool Storable = true;
    bool StorableInPresets = true;
    // The control drives other macro controls (a grid cell's bank update skips it).
    bool ControlsMPs = false;
    bool GenerateDoc = true;
    NColor GUIColor{128, 128, 128, 0};
    NColor GUIGroupColor{128, 128, 128, 0};
    int32_t GUISelectedTab = 0;
    double SmoothedValue = 0.5;
    // Stored as "GUIEnabled" and "GUIVisible"; no host ID.
    NMultiParameterOwnT<NParameterBool> Enabled;
    NParameterBool Visible;
    NParameterMultiParameter value{*this};
    double valueIncrement = 0.00025;
    double valueMaximumIncrement = 0.0025;
    int32_t EffectiveStepCount = 1;
    int32_t ValueMode = 0;
    bool MinIsOff = false;
    bool MaxIsOff = false;
    bool OriginIsOff = false;
    NStringT<4> VMExpression;
    NStringT<4> VMExpressionToValue;
    std::unique_ptr<NValueModeExpression> ValueModeExpression;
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
    // The three hold their ranges in their value types: every control's are the same.
    NMultiParameterOwnT<NParameterDoubleT<NValueFixedTimeT<10>, double>> Speed;
    // Seconds of a switch or trigger transition, 0..60; 0 = immediate.
    NMultiParameterOwnT<NParameterDoubleT<NValueFixedTimeT<60>, double>> SwitchTime;
    // Levels of the value, 1..1000; 1 = continuous ("Off").
    NParameterIntT<NValueFixedCountOffT<1, 1000>> StepCount;
    int32_t Index = 0;
    bool CyclicMode = false;
    NListT<NStringT<60>, NItemType::Value, 0, 0> BankNames;
    NListT<NStringT<60>, NItemType::Value, 0, 0> BankNameChecks;

    // ---- editor state ----

    // What an editor binds to a control, made by the first binding: most
    // controls are never shown. Main thread only.
    struct NEditorLinks
    {
        // Controls bound to this control (not owned): the editor appends each control it
        // makes for it and empties the list before its controls go.
        NListT<NParameterControl*, NItemType::Value, 0, 0> ActiveControls;
        // The switchers' entries and their list value (held by the editor's control).
        NList<NContent, 0> SwitcherContents;
        NSwitcherValue* SwitcherValue = nullptr;
        // The control of the group's "Title enable button" (null when none).
        NMultiParameter* TitleEnableMultiParameter = nullptr;
        // The host parameter of the other macro control of the editor's XY pad over this one
        // (null when none). Set by the editor, cleared when a control binds the macro control.
        NParameter* XYPartner = nullptr;
        // The flag of the lock group the control belongs to (null when none): preset
        // loading leaves the control alone while that flag is 1. Set by the editor's lock
        // switches; kept after it closes.
        char* lockFlagPointer = nullptr;
        // The switcher's entry count and index (the editor's list value).
        int32_t switcherEntries = 0;
        int32_t switcherIndex = 0;
    };
    // Main thread; the first call allocates.
    NEditorLinks& Editor();
    // Null until the first Editor().
    NEditorLinks* FindEditor() noexcept { return editorLinks.get(); }
    NEditorLinks const* FindEditor() const noexcept { return editorLinks.get(); }
    // The lock group's flag the control belongs to, or null.
    char* GetLockFlagPointer() const noexcept { return editorLinks ? editorLinks->lockFlagPointer : nullptr; }
    NMultiParameter* GetTitleEnableMultiParameter() const noexcept
    {
        return editorLinks ? editorLinks->TitleEnableMultiParameter : nullptr;
    }
    bool HideOnBypass = false;
    // The lock group's flag when this control heads one (0 or 1). Set by the editor's
    // lock switches; kept after it closes.
    char lockFlag = 0;
    // What UpdateGUI decided last.
    bool enabledForGUI = true;
    bool hiddenForGUI = false;

    // The own parameters' processing handlers as direct calls, counted and
    // guarded as an event's dispatch is: process applies the value, else the
    // plug-in hears that a control may need per-block work. Nothing before
    // the constructor has attached them or once the destructor has begun.
    void RunOwnHandler(bool process) noexcept;

protected:
    // A range proxy's new processing value: applied at once, by the proxies
    // UpdateParameterSet made (those of the set's constructor never were).
    void OnProxyProcessingChange() override
    {
        if (proxiesProcess)
            RunOwnHandler(true);
    }

private:
    void SetValueBoth(double v) noexcept;
    // RequiresInterpolatedProcessing for every mode.
    bool RequiresPartStep();
    void WriteTarget(NParameterAccess& target, double v) noexcept;
    void ApplyNormal(double x) noexcept;
    void ApplyBanks(double x) noexcept;
    double Draw() noexcept;
    void FinishProcess(bool notify) noexcept;
    void ApplyXY(double xValue, double yValue) noexcept;
    void UpdateIncrements() noexcept;
    // The next control when this one is the X axis of an XY pad of banks.
    NMultiParameter* GetXYSecondAxis() const noexcept;
    // The previous control when this one is the Y axis of its XY pad.
    NMultiParameter* GetXYFirstAxis() const noexcept;
    // Initialize and UpdateAfterLoading: with finishMoves, a move under way is processed.
    void Refresh(bool finishMoves);
    void RefreshExpressions() noexcept;
    NStringT<60> BankName(int k) const;
    NStringT<60> InterpolatedBankText(double t, int mode);
    double ParseBanks(NStringT<60> const& text, bool& matched);
    double SearchFirstTarget(double d);
    double GetSpeed() const noexcept { return Speed.GetProcessing(); }
    double GetSwitchTime() const noexcept { return SwitchTime.GetProcessing(); }
    int GetStepCount() const noexcept { return StepCount.GetInt(); }

    int32_t BankCount = 4;
    // Empty names the unmade lists stand for (0 once made).
    int32_t unmadeBankNames = 0;
    // The targets as accesses, for the expressions' references to other targets.
    NListT<NParameterAccess*, NItemType::Value, 0, 0> accessView;
    std::atomic<int> processGuard{0};
    std::atomic<int> textGuard{0};
    std::atomic<int> parseGuard{0};
    // A write the plug-in's lock refused, retried before the next block.
    std::atomic<bool> pendingWrite{false};
    std::atomic<bool> changePending{false};
    NSpinLockWord dependentsLock{0};
    static constexpr int kMaxDependents = 1024;
    // Made by the first AddDependent: most controls drive no other control.
    std::unique_ptr<int32_t[]> dependents;
    int32_t dependentCount = 0;
    std::unique_ptr<NEditorLinks> editorLinks;
    bool ownHandlers = false;
    bool proxiesProcess = false;
    friend class NValueMultiParameter;
};

template <class P>
void NMultiParameterOwnT<P>::OnOwnProcessingChange()
{
    if (processingOwner != nullptr)
        processingOwner->RunOwnHandler(false);
}

// Similarity of a name and a typed text (ASCII case ignored): containment
// either way scores 1000 per occurrence and length, shorter names first;
// otherwise the summed longest prefixes of a's words found in b.
int NGetSimilarity_SubStrings(NStringT<60> const& a, NStringT<60> const& b);
