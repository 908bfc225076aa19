/*
 * Turns one control value into writes to a list of target parameters, as a plain macro, a blend
 * between banks, a timed switch or trigger, or works in reverse as a meter that follows a target.
 * Around a block, RequiresPartStep or IsMoving tells that something is under way,
 * ProcessBeforeAudioProcessing advances it, and Process computes the position, writes the targets
 * and then runs the dependent controls. processGuard stops re-entry, the list's synchronizer
 * protects the items, and a write refused by the plug-in's synchronizer stays noted in
 * pendingWrite for a later block.
 */
#include "params/access/NMultiParameter.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cmath>
#include <cstring>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/core/NSynchronizer.h"
#include "base/events/NEvent.h"
#include "base/events/NEventDispatch.h"
#include "base/strings/NTextPool.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "params/access/NRangeMode.h"

namespace
{
// Round half to even (the default floating-point rounding mode).
inline double RoundEven(double x) noexcept
{
    return std::nearbyint(x);
}

inline int Wrap(int i, int n) noexcept
{
    // The remainder keeps the sign of i, so -1 % 4 is -1 and is lifted to 3, while 4 becomes 0. n
    // must not be zero; SetBankCount keeps the bank count at 1 or more.
    int const r = i % n;
    return r < 0 ? r + n : r;
}

inline int SlotIndex(int i) noexcept
{
    if (i < 0)
        return 0;
    return i < NMultiParameterItem::kBankSlots ? i : NMultiParameterItem::kBankSlots - 1;
}
} // namespace

namespace
{
template <std::size_t... I>
constexpr std::array<double, sizeof...(I)> Halves(std::index_sequence<I...>)
{
    return {((void)I, 0.5)...};
}
} // namespace

constinit std::array<double, NMultiParameterBankValues::kSlots> const NMultiParameterBankValues::kUnmade =
    Halves(std::make_index_sequence<NMultiParameterBankValues::kSlots>());

// Allocates on the first call and hands out the same array afterwards. The fill comes before the
// release store, so a thread that loads the pointer with acquire finds 0.5 in the slots, not raw
// memory.
double* NMultiParameterBankValues::Data()
{
    double* v = values.load(std::memory_order_relaxed);
    if (v != nullptr)
        return v;
    v = new double[kSlots];
    std::fill(v, v + kSlots, 0.5);
    values.store(v, std::memory_order_release);
    return v;
}

void NMultiParameterBankValues::Reset() noexcept
{
    if (double* v = values.load(std::memory_order_relaxed))
        std::fill(v, v + kSlots, 0.5);
}

NMultiParameterItem::NMultiParameterItem(NParameterAccessHost* plugin_) : NParameterAccess(plugin_) {}

void NMultiParameterItem::Store(NXmlStore& store, NParameterAccessSetT<NMultiParameterItem>* owner)
{
    NParameterAccess::Store(store, owner);
    auto const* mp = dynamic_cast<NMultiParameter const*>(owner);
    int const mode = mp != nullptr ? mp->Mode : NMultiParameterMode::kNormal;
    // Modes other than banks and meter drop the bank data in both directions, on storing as well
    // as on loading, so leftovers of an earlier bank mode do not come back.
    if (mode != NMultiParameterMode::kBanks && mode != NMultiParameterMode::kMeter)
    {
        BankValues.Reset();
        Interpolate = true;
        return;
    }
    int const n = mp->GetBankCount();
    NXmlItem* item = store.GetItem();
    NStringAndHashT<24> const interpolateKey{NStringT<60>("Interpolate")};
    NStringAndHashT<24> const extResKey{NStringT<60>("ExtRes")};
    if (store.IsStoring())
    {
        // Interpolate is written when off and left out when on; loading takes a missing attribute
        // as on. ExtRes = 1 tells the loader that the values are doubles, otherwise they are read
        // as floats.
        if (!Interpolate)
            item->SetAttribute(interpolateKey, NVariant(int8_t(0)));
        item->SetAttribute(extResKey, NVariant(int8_t(1)));
        // Unmade values are written as the 0.5 they stand for.
        double unmade[kBankSlots];
        double const* values = BankValues.IsMade() ? BankValues.Data() : unmade;
        if (!BankValues.IsMade())
            std::fill(unmade, unmade + kBankSlots, 0.5);
        item->SetValue(values, (long long)(sizeof(double)) * n, 0);
        return;
    }
    Interpolate = item->HasAttribute(interpolateKey) ? item->GetAttribute().GetInt8() != 0 : true;
    int const extRes = item->HasAttribute(extResKey) ? item->GetAttribute().GetInt8() : 0;
    double* const banks = BankValues.Data();
    if (extRes == 1)
    {
        item->GetValue(banks, int32_t(sizeof(double)) * n, 0, 2);
    }
    else
    {
        float floats[kMaxBanks] = {};
        item->GetValue(floats, int32_t(sizeof(float)) * n, 0, 2);
        for (int k = 0; k < n; ++k)
            banks[k] = double(floats[k]);
    }
    // Loaded values are forced into 0 to 1, with NaN becoming the default 0.5. NaN needs its own
    // test because both comparisons are false for it and would let it through.
    for (int k = 0; k < n; ++k)
    {
        double const b = banks[k];
        banks[k] = std::isnan(b) ? 0.5 : (b < 0.0 ? 0.0 : (b > 1.0 ? 1.0 : b));
    }
}

NValueMultiParameter::NValueMultiParameter(NMultiParameter& owner_)
    : NValue(NStringT<60>("value")), value(&ownNumber), owner(owner_)
{
}

NStringT<60> NValueMultiParameter::GetString() const
{
    NStringT<60> text;
    text.InitializeFloat(*value, 10);
    return text;
}

void NValueMultiParameter::ParseString(NStringT<60> const& text)
{
    // A non-finite number in a document counts as a missing entry.
    double const number = text.GetDouble();
    if (!std::isfinite(number))
    {
        SetDefault();
        return;
    }
    *value = number;
    EnsureRange();
}

void NValueMultiParameter::SetDefault()
{
    changed = true;
    if (*value != defaultValue)
        *value = defaultValue;
    EnsureRange();
}

bool NValueMultiParameter::IsDefault() const
{
    return std::fabs(*value - defaultValue) < 1e-10;
}

NCharFilter::Interface const& NValueMultiParameter::GetCharFilter() const
{
    return NCharFilter::Float;
}

NStringT<60> NValueMultiParameter::GetText_() const
{
    // The text shown is the owner's wording of the ratio, unlike GetString, which writes the raw
    // number. An empty range counts as ratio 0 instead of dividing by zero.
    double const range = maximum - minimum;
    return owner.GetRatioText(range != 0.0 ? (*value - minimum) / range : 0.0);
}

bool NValueMultiParameter::SetText_(NStringT<60> const& text)
{
    double const r = owner.ParseRatioText(text);
    return StoreNumber(std::isfinite(r) ? RatioToValue(r) : defaultValue);
}

void NValueMultiParameter::EnsureRange()
{
    if (*value > maximum)
    {
        *value = maximum;
        changed = true;
    }
    if (*value < minimum)
    {
        *value = minimum;
        changed = true;
    }
}

bool NValueMultiParameter::UpDown(int count, int shift)
{
    double const before = *value;
    // The step doubles with each shift: from an increment of 0.00025, shift 3 gives 0.002, while
    // shift 4 would give 0.004 and is capped at 0.0025. The result tells whether the number moved,
    // so a step against a limit returns false although changed is set.
    double step = std::ldexp(owner.valueIncrement, shift);
    if (step > owner.valueMaximumIncrement)
        step = owner.valueMaximumIncrement;
    *value = *value + step * double(count);
    changed = true;
    EnsureRange();
    return *value != before;
}

bool NValueMultiParameter::Increase(int amount)
{
    double const before = *value;
    *value = *value + double(amount) * owner.valueIncrement;
    changed = true;
    EnsureRange();
    return *value != before;
}

double NValueMultiParameter::ValueToRatio(double number) const
{
    double q = (number - minimum) / GetRange();
    // A zero range with the number at the minimum gives 0/0, a NaN that both clamps would let
    // through; it counts as a full ratio of 1.
    if (std::isnan(q))
        q = 1.0;
    q = q > 1.0 ? 1.0 : q;
    q = q < 0.0 ? 0.0 : q;
    return ConvertRatio(q);
}

bool NValueMultiParameter::SetRatio(double ratio)
{
    return StoreChecked(*this, RatioToValue(ratio));
}

NStringT<60> NValueMultiParameter::GetRatioText(double ratio) const
{
    return owner.GetRatioText(ratio);
}

double NValueMultiParameter::ParseRatioText(NStringT<60> const& text) const
{
    return owner.ParseRatioText(text);
}

void NValueMultiParameter::CustomizeTextEditor(NEditTextDialog& dialog)
{
    owner.CustomizeTextEditor(dialog);
}

bool NValueMultiParameter::StoreNumber(double number)
{
    // A NaN would pass every range check; it changes nothing.
    if (std::isnan(number))
        return false;
    double const before = *value;
    changed = true;
    *value = number;
    EnsureRange();
    return *value != before;
}

NMultiParameter::NMultiParameter(NParameterAccessHost* plugin_) : NParameterAccessSetT<NMultiParameterItem>(plugin_)
{
    NMultiParameter::SetUndefined();
    // The switch's and the visibility's change handlers come with the editor
    // links (Editor()): their only handler, whose refresh without bound
    // controls nobody reads before the binding's own refresh.
    value.OnChange.Add(this, &NMultiParameter::OnValueChange);
    // The processing handlers of Enabled, Speed, SwitchTime and the value
    // are direct calls, first as the first attached handlers were.
    Enabled.processingOwner = this;
    Speed.processingOwner = this;
    SwitchTime.processingOwner = this;
    // RunOwnHandler does nothing while this is false, so it is set last, once the links above are
    // in place.
    ownHandlers = true;
}

NMultiParameter::~NMultiParameter()
{
    // Handlers on the own parameters go before the parameters do.
    ownHandlers = false;
    Clear();
}

void NMultiParameter::RunOwnHandler(bool process) noexcept
{
    if (!ownHandlers)
        return;
    NEventDispatchGuard guard;
    try
    {
        if (process)
            Process(false, false);
        else if (plugin != nullptr)
            plugin->UpdateAnyMultiParameterProcessing();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NEventReportHandlerException("NEvent::ExecuteImmediately");
    }
}

void NMultiParameter::SetUndefined()
{
    NParameterAccessSetT<NMultiParameterItem>::SetUndefined();
    Enabled.SetB(nullptr, "Enabled", "~", NStringT<60>(""), 1, NParameterButtonType::Plain, 0);
    Visible.SetB(nullptr, "Visible", "~", NStringT<60>(""), 1, NParameterButtonType::Plain, 0);
    Visible.SetFlag(NParameterFlags::HostVisible, false);
    SmoothedValue = 0.5;
    value.SetD(nullptr, NStringT<4>("Value"), NStringT<4>("~"), NStringT<60>(""));
    value.value.EnsureRange();
    value.value.defaultValue = 0.5;
    SetValueBoth(0.5);
    value.value.origin = 0.0;
    value.SetFlag(NParameterFlags::SubBlockAutomation, true);
    SetValueParameterName();
    // Their ranges and defaults are their value types'.
    Speed.value.EnsureRange();
    Speed.SetD(nullptr, "Speed", "~", NStringT<60>(""));
    *Speed.value.value = 0.0;
    SwitchTime.value.EnsureRange();
    SwitchTime.SetD(nullptr, "Switch time", "~", NStringT<60>(""));
    *SwitchTime.value.value = 0.0;
    StepCount.value.EnsureRange();
    StepCount.SetI(nullptr, "Step count", "~", NStringT<60>(""), 1);
    Mode = NMultiParameterMode::kNormal;
    Randomizer = false;
    ActLikeRandomizer = false;
    XYPad4Banks = false;
    XYRatioPower = 3.0;
    BankValuePower = 1.0;
    SwitchMoving = false;
    ValueMode = 0;
    MinIsOff = false;
    MaxIsOff = false;
    OriginIsOff = false;
    SwitchPosition = 0.0;
    SwitchDirection = 0.0;
    TriggerLastInput = 0.0;
    SetUndefinedBanks();
    Name = NStringT<60>();
    Group = NStringT<60>();
    Info = NStringT<60>();
    VMExpression = NStringT<60>();
    VMExpressionToValue = NStringT<60>();
    GUIEditorMode = 0;
    GUIPanelType = 0;
    GUISameRow = false;
    GUISeparateCollapse = false;
    GUICollapsed = false;
    GUIResizable = true;
    GUIResizableY = false;
    GUIShowName = true;
    GUIAllowSteppedContinous = false;
    GUIFineControl = false;
    GUIAdvanced = false;
    GUIRandomizable = true;
    MachineLearningEnable = true;
    GUIFuncDisabled = false;
    Storable = true;
    StorableInPresets = true;
    ControlsMPs = false;
    GenerateDoc = true;
    GUIColor = NColor(128, 128, 128, 0);
    GUIGroupColor = NColor(128, 128, 128, 0);
    GUISelectedTab = 0;
    HideOnBypass = false;
    UpdateIncrements();
    EffectiveStepCount = GetStepCount();
    value.value.EffectiveStepCount = EffectiveStepCount;
}

void NMultiParameter::SetUndefinedBanks()
{
    BankNames.Clear();
    BankNameChecks.Clear();
    BankCount = 4;
    // Most controls never name a bank: the lists are made on demand.
    unmadeBankNames = BankCount;
    CyclicMode = false;
}

void NMultiParameter::UpdateBankNames()
{
    // Zero says that the lists now exist. Both are cut or padded at their end, so the names of the
    // remaining banks keep their index. SetBankCount alone does not resize them.
    unmadeBankNames = 0;
    while (BankNames.GetCount() > BankCount)
        BankNames.Delete(BankNames.GetCount() - 1);
    while (BankNames.GetCount() < BankCount)
        BankNames.Add(NStringT<60>());
    while (BankNameChecks.GetCount() > BankCount)
        BankNameChecks.Delete(BankNameChecks.GetCount() - 1);
    while (BankNameChecks.GetCount() < BankCount)
        BankNameChecks.Add(NStringT<60>());
}

void NMultiParameter::SetBankCount(int count)
{
    // Other code leans on these bounds: Wrap divides by the count, and Store and ApplyXY keep
    // local arrays of kMaxBanks entries. Asking for 0 gives 1.
    BankCount = count < 1 ? 1 : (count > NMultiParameterItem::kMaxBanks ? NMultiParameterItem::kMaxBanks : count);
}

void NMultiParameter::SetValueParameterName()
{
    // The same text for this index in every instance: one pooled block.
    NStringFormatter f{NStringT<60>("Param {0}")};
    f.arg((long long)(Index + 1));
    NStringT<4> const name = NTextPool::Intern(f.GetString());
    value.name = name;
    value.id = name;
}

void NMultiParameter::UpdateIncrements() noexcept
{
    double const range = value.value.maximum - value.value.minimum;
    // A range of 1 gives 0.00025, or 0.000025 with fine control. The negated test below catches
    // NaN along with zero and negative ranges and falls back to 1.
    valueIncrement = range * (GUIFineControl ? 2.5e-5 : 0.00025);
    if (!(valueIncrement > 0.0))
        valueIncrement = 1.0;
    // The value's steps read these.
    valueMaximumIncrement = 10.0 * valueIncrement;
}

void NMultiParameter::Refresh(bool finishMoves)
{
    // A refresh may leave any state: the next part looks.
    MarkMoving();
    // A smoothed move or a switch's transition under way ends at its goal here; its targets
    // must be given the goal too, or they would keep where the move had got to.
    bool const smoothing = (Mode == NMultiParameterMode::kNormal || Mode == NMultiParameterMode::kBanks) &&
                           std::fabs(SmoothedValue - value.GetProcessing()) >= 1e-10;
    bool const underway = finishMoves && (smoothing || SwitchMoving);
    SmoothedValue = value.GetProcessing();
    SwitchMoving = false;
    SwitchPosition = value.GetProcessing() >= 0.5 ? 1.0 : 0.0;
    UpdateIncrements();
    EffectiveStepCount = GetStepCount();
    value.value.EffectiveStepCount = EffectiveStepCount;
    // Comes last, since with force set it writes the targets from the state just snapped. With
    // finishMoves false the state snaps as well, but no target is written here.
    if (underway && items.GetCount() > 0)
        Process(false, true);
}

NStringT<60> NMultiParameter::GetGroupWithoutTabs() const
{
    int const hash = NStringT<60>(Group).SearchCST(NStringT<60>("#"), 0);
    if (hash < 0)
        return Group;
    return Group.GetSubString(hash + 1, Group.GetLength());
}

bool NMultiParameter::AddDependent(int index)
{
    // Allocated before the lock, so the audio thread never spins on it.
    std::unique_ptr<int32_t[]> made;
    // This look without the lock is just a hint, so the test is repeated under the lock. If
    // another thread got in first, the surplus array stays in made, which is declared before the
    // lock guard and so is freed after the guard has let go.
    if (!dependents)
        made.reset(new int32_t[kMaxDependents]);
    NSpinLockLock(dependentsLock);
    NSpinLocker locked(&dependentsLock);
    if (!dependents)
        dependents = std::move(made);
    for (int i = 0; i < dependentCount; ++i)
        if (dependents[i] == index)
            return false;
    if (dependentCount >= kMaxDependents)
        return false;
    dependents[dependentCount++] = index;
    return true;
}

void NMultiParameter::RemoveDependent(int index)
{
    NSpinLockLock(dependentsLock);
    NSpinLocker locked(&dependentsLock);
    for (int i = 0; i < dependentCount; ++i)
        if (dependents[i] == index)
        {
            // The order is the order of processing: close the gap.
            for (int j = i + 1; j < dependentCount; ++j)
                dependents[j - 1] = dependents[j];
            --dependentCount;
            // One match is enough, as AddDependent refuses duplicates. Removing 5 from 2, 5, 7
            // leaves 2, 7.
            return;
        }
}

void NMultiParameter::ClearDependents()
{
    NSpinLockLock(dependentsLock);
    NSpinLocker locked(&dependentsLock);
    dependentCount = 0;
}

void NMultiParameter::SetValueBoth(double v) noexcept
{
    // The control's own change: both values directly, no events (the caller
    // processes and notifies as it needs).
    double const lo = value.value.minimum;
    double const hi = value.value.maximum;
    // NaN has to be replaced first, because it would pass both limit tests.
    v = std::isnan(v) ? value.value.defaultValue : v;
    v = v > hi ? hi : v;
    v = v < lo ? lo : v;
    *value.value.value = v;
    value.value.changed = true;
    *value.processing = v;
    value.processingChanged = true;
    MarkMoving();
}

double NMultiParameter::Draw() noexcept
{
    uint32_t const r = random->NextBits32();
    // The largest draw would give exactly 1.0, so it becomes 0 and the result stays below 1.
    return r == 4294967295u ? 0.0 : double(r) / 4294967295.0;
}

double NMultiParameter::ApplySteps(double x) const noexcept
{
    int const steps = GetStepCount();
    if (steps < 2)
        return x;
    // Five steps have the levels 0, 0.25, 0.5, 0.75 and 1, so 0.3 becomes round(1.2) / 4 = 0.25.
    // Halves go to the even level: 0.125 ends at 0 and 0.375 at 0.5.
    double const levels = double(steps - 1);
    return RoundEven(x * levels) / levels;
}

void NMultiParameter::WriteTarget(NParameterAccess& target, double v) noexcept
{
    if (!target.HasValidTarget())
        return;
    NParameter* p = plugin->GetAccessParameter(target.parameterIndex);
    // The edited value goes first, and the processing value follows if that call returned true.
    // Validity is asked a second time so that a target lost during the edit gets no second write.
    if (p != nullptr && p->SetParameterEdited(v) && target.HasValidTarget())
        p->SetParameterProcessing(v);
}

void NMultiParameter::ApplyNormal(double x) noexcept
{
    bool scatter = false;
    if (Mode == NMultiParameterMode::kTrigger && Randomizer)
    {
        double const previous = TriggerLastInput;
        // Remembered before the undo test, so a value raised by an undo counts as seen and does
        // not fire afterwards. Scattering needs a rising edge: 0 to 1 fires, staying at 1 or
        // falling back does not.
        TriggerLastInput = x;
        bool const undo = plugin != nullptr && plugin->IsUndoInProgress();
        if (undo || previous > 0.5 || x <= 0.5)
            return;
        scatter = true;
    }
    RefreshExpressions();
    NParameterAccess const* first = items.GetCount() > 0 ? items[0] : nullptr;
    for (int i = 0; i < items.GetCount(); ++i)
    {
        NMultiParameterItem& item = *items[i];
        if (!item.ParameterEnabled)
            continue;
        // A scatter draws anew for each enabled item, so the targets get independent values;
        // otherwise they share x.
        double const v = scatter ? Draw() : x;
        WriteTarget(item, item.TransferMacroControl(v, i > 0 ? first : nullptr));
    }
}

double NMultiParameter::GetValueInBanksMode(NMultiParameterItem& item, int index, double fraction, int rounded)
{
    int const n = BankCount;
    double const* const banks = item.BankValues.Read();
    double v;
    bool const stepped = !item.Interpolate || (GUIAllowSteppedContinous && GetStepCount() <= 1);
    if (stepped)
    {
        // Nearest bank, no blend. With 4 banks and position 0.5, p is 1.5: this takes bank 2,
        // while the branch below mixes banks 1 and 2 half and half.
        v = banks[SlotIndex(CyclicMode ? Wrap(rounded, n) : rounded)];
    }
    else
    {
        int a = index;
        int b = index + 1;
        // Cyclic banks join the last to the first: 4 banks at 0.875 give p = 3.5, so a is 3 and b
        // is 4, which wraps to 0. Without wrapping, b passes the last bank at position 1, but the
        // fraction is 0 there and SlotIndex keeps the read inside the array.
        if (CyclicMode)
        {
            a = Wrap(a, n);
            b = Wrap(b, n);
        }
        v = banks[SlotIndex(a)] * (1.0 - fraction) + banks[SlotIndex(b)] * fraction;
    }
    if (BankValuePower != 1.0)
        v = std::pow(v, BankValuePower);
    return item.ApplyShape(v);
}

double NMultiParameter::GetValueInBanksMode(NMultiParameterItem& item, double position)
{
    // A cyclic control has as many gaps as banks, because the last leads back to the first;
    // otherwise there is one gap fewer. Position 1 on 4 banks is p = 4, bank 0 again, or p = 3,
    // the last bank.
    double const p = CyclicMode ? position * BankCount : position * (BankCount - 1);
    double const t = std::trunc(p);
    return GetValueInBanksMode(item, int(t), p - t, int(RoundEven(p)));
}

void NMultiParameter::ApplyBanks(double x) noexcept
{
    double const p = CyclicMode ? x * BankCount : x * (BankCount - 1);
    double const t = std::trunc(p);
    int const rounded = int(RoundEven(p));
    for (int i = 0; i < items.GetCount(); ++i)
    {
        NMultiParameterItem& item = *items[i];
        if (item.ParameterEnabled)
            WriteTarget(item, GetValueInBanksMode(item, int(t), p - t, rounded));
    }
}

bool NMultiParameter::Process(bool notify, bool force)
{
    // Whatever called it changed the value or what it drives.
    MarkMoving();
    int expected = 0;
    // One run at a time: a second thread, or a chain of dependents that leads back here, gets
    // false and leaves. Each exit below has to put the guard back to 0; the successful ones do it
    // in FinishProcess.
    if (!processGuard.compare_exchange_strong(expected, 1))
        return false;
    // With GUIFuncDisabled set, the state of Enabled is not asked and the control runs even when
    // it is off.
    if (Mode == NMultiParameterMode::kMeter || (!GUIFuncDisabled && !Enabled.GetState()))
    {
        processGuard.store(0);
        return false;
    }
    NMultiParameter* const xyFirst = GetXYFirstAxis();
    if (xyFirst != nullptr)
    {
        // The Y axis of the previous control's pad: that one drives.
        xyFirst->Process(false, force);
        // The pad reads this value directly, without smoothing. Levelling SmoothedValue keeps
        // IsMoving from reporting a move that is already done.
        SmoothedValue = value.GetProcessing();
        FinishProcess(notify);
        return true;
    }
    double x = 0.0;
    if (Mode == NMultiParameterMode::kNormal || Mode == NMultiParameterMode::kBanks)
    {
        double const v = value.GetProcessing();
        // Snaps to the goal when forced, when already there or when no speed is set. Otherwise
        // SmoothedValue stays where ProcessBeforeAudioProcessing left it, and the change is caught
        // up over later blocks.
        if (force || std::fabs(SmoothedValue - v) < 1e-10 || GetSpeed() <= 1e-10)
            SmoothedValue = v;
        x = SmoothedValue;
    }
    else if (Mode == NMultiParameterMode::kTrigger)
        x = SwitchPosition;
    else
        x = GetSwitchTime() > 1e-10 ? SwitchPosition : value.GetEdited();
    x = ApplySteps(x);
    // A thread that already reads the plug-in (the audio thread in a block)
    // upgrades; a refused upgrade never waits, the write waits for the next block.
    NSynchronizer* processing = plugin != nullptr ? plugin->GetAccessSynchronizer() : nullptr;
    if (processing != nullptr && !processing->Enter(true, 1, false))
    {
        // RequiresPartStep and IsMoving report this mark, and ProcessBeforeAudioProcessing takes
        // it as a reason to call Process again even when nothing moves. The signal is set after
        // the mark and with release, so a thread that acquires it also sees the mark.
        pendingWrite.store(true, std::memory_order_relaxed);
        if (pendingWriteSignal != nullptr)
            pendingWriteSignal->store(true, std::memory_order_release);
        processGuard.store(0);
        return false;
    }
    pendingWrite.store(false, std::memory_order_relaxed);
    {
        // Second of two locks, after the plug-in's synchronizer. ProcessBeforeAudioProcessing
        // keeps to that order by letting go of the list before it calls Process.
        NLockerT<0> list(synchronizer, true, 1);
        // A pad takes both raw values; the steps and the smoothing that went into x do not affect
        // it.
        NMultiParameter* const yAxis = GetXYSecondAxis();
        if (yAxis != nullptr)
            ApplyXY(value.GetProcessing(), yAxis->value.GetProcessing());
        else if (Mode == NMultiParameterMode::kBanks)
            ApplyBanks(x);
        else
            ApplyNormal(x);
    }
    if (processing != nullptr)
        processing->Exit(1);
    FinishProcess(notify);
    return true;
}

void NMultiParameter::FinishProcess(bool notify) noexcept
{
    if (notify)
        value.NotifyChanged(1, 0, 1);
    // The GUI follows through the change event, posted from the main thread.
    PostChange();
    if (siblings != nullptr)
    {
        NSpinLockLock(dependentsLock);
        NSpinLocker locked(&dependentsLock);
        // Dependents run with the lock held, so code reached from them must not add or remove
        // dependents of this control. Indices outside the siblings are skipped.
        for (int i = 0; i < dependentCount; ++i)
            if (dependents[i] >= 0 && dependents[i] < siblingCount && siblings[dependents[i]] != nullptr)
                siblings[dependents[i]]->Process(false, false);
    }
    // Given back last: a dependent that leads back to this control still finds the guard taken,
    // which ends the loop.
    processGuard.store(0);
}

NMultiParameter* NMultiParameter::GetXYSecondAxis() const noexcept
{
    // The next control by Index becomes the Y axis. Fewer than 3 banks form no pad, and the last
    // control has no neighbour to take.
    if (Mode != NMultiParameterMode::kBanks || !XYPad4Banks || BankCount < 3 || siblings == nullptr || Index < 0 ||
        Index + 1 >= siblingCount)
        return nullptr;
    return siblings[Index + 1];
}

NMultiParameter* NMultiParameter::GetXYFirstAxis() const noexcept
{
    if (siblings == nullptr || Index < 1 || Index >= siblingCount || siblings[Index - 1] == nullptr)
        return nullptr;
    NMultiParameter* const previous = siblings[Index - 1];
    return previous->GetXYSecondAxis() == this ? previous : nullptr;
}

void NMultiParameter::ApplyXY(double xValue, double yValue) noexcept
{
    int const n = BankCount;
    double weights[NMultiParameterItem::kMaxBanks];
    // Y is turned over, so 1 becomes 0 for the pad geometry. The weights depend on the position
    // alone and are therefore computed once for all items.
    NXYPadGeometry::GetCornerWeights(n, NVector2DT<double>(xValue, 1.0 - yValue), weights, nullptr, XYRatioPower);
    for (int i = 0; i < items.GetCount(); ++i)
    {
        NMultiParameterItem& item = *items[i];
        if (!item.ParameterEnabled)
            continue;
        double const* const banks = item.BankValues.Read();
        double v = 0.0;
        for (int k = 0; k < n; ++k)
            v += weights[k] * banks[k];
        if (BankValuePower != 1.0)
            v = std::pow(v, BankValuePower);
        WriteTarget(item, item.ApplyShape(v));
    }
}

void NMultiParameter::ProcessBeforeAudioProcessing(int samples)
{
    if (Mode == NMultiParameterMode::kMeter)
        return;
    if (SwitchMoving)
    {
        NLockerT<0> list(synchronizer, true, 1);
        double const span = GetSwitchTime() * sampleRate;
        // A switch time of 0.1 s at 48000 spans 4800 samples, so 480 samples move the position by
        // 0.1. With a time of 0 the tiny divisor carries it past the end in one call.
        SwitchPosition += SwitchDirection * double(samples) / (span > 1e-10 ? span : 1e-10);
        if (SwitchPosition > 1.0)
        {
            SwitchPosition = 1.0;
            if (Mode == NMultiParameterMode::kTrigger)
            {
                // A trigger turns round at the top and stays moving until it falls below 0. The
                // value goes to 0 together with the direction, so RequiresPartStep finds the two
                // in agreement and starts no new move.
                SwitchDirection = -SwitchDirection;
                SetValueBoth(0.0);
            }
            else if (Mode == NMultiParameterMode::kSwitch)
                SwitchMoving = false;
        }
        else if (SwitchPosition < 0.0)
        {
            SwitchPosition = 0.0;
            SwitchMoving = false;
        }
    }
    else
    {
        bool const retry = pendingWrite.load(std::memory_order_relaxed);
        if ((Mode == NMultiParameterMode::kSwitch || Mode == NMultiParameterMode::kTrigger) && !retry)
            return;
        double const v = value.GetProcessing();
        if (std::fabs(SmoothedValue - v) < 1e-10 && !retry)
            return;
        if (GetSpeed() > 1e-10)
        {
            // Speed is the time in seconds for a full travel from 0 to 1: at 2 s and 48000, 480
            // samples move the value by 0.005. fmin and fmax stop it at the goal.
            double const step = double(samples) / (GetSpeed() * sampleRate);
            SmoothedValue = v > SmoothedValue ? std::fmin(v, SmoothedValue + step) : std::fmax(v, SmoothedValue - step);
        }
    }
    // When Process declines, the change is still posted, as the position may have moved.
    if (!Process(false, false))
        PostChange();
}

bool NMultiParameter::RequiresPartStep()
{
    if (pendingWrite.load(std::memory_order_relaxed) && Mode != NMultiParameterMode::kMeter)
        return true;
    if (Mode == NMultiParameterMode::kSwitch || Mode == NMultiParameterMode::kTrigger)
    {
        // More than a question, since it also starts the move. While moving, on is where the
        // switch is heading, otherwise where it rests, so reversing the value in mid-move turns it
        // round from its present position.
        bool const on = SwitchMoving ? SwitchDirection > 0.0 : SwitchPosition >= 0.5;
        if (on != (value.GetProcessing() >= 0.5))
        {
            bool const up = value.GetEdited() >= 0.5;
            SwitchMoving = true;
            SwitchDirection = up ? 1.0 : -1.0;
            SetValueBoth(up ? 1.0 : 0.0);
            return true;
        }
        return SwitchMoving;
    }
    if (Mode != NMultiParameterMode::kNormal && Mode != NMultiParameterMode::kBanks)
        return false;
    return std::fabs(SmoothedValue - value.GetProcessing()) >= 1e-10;
}

void NMultiParameter::PrepareParameters()
{
    // New targets may make a meter move.
    MarkMoving();
    NLockerT<0> list(synchronizer, true, 1);
    NParameterAccessSetT<NMultiParameterItem>::PrepareParameters();
    // The view holds the same pointers as the list, so it is rebuilt under the list's lock;
    // RefreshExpressions ignores it when the counts differ.
    accessView.Clear();
    for (int i = 0; i < items.GetCount(); ++i)
        accessView.Add(items[i]);
    // The value schedules host points the way its targets want them.
    uint32_t constexpr kAutomationFlags = NParameterFlags::SubBlockAutomation | NParameterFlags::Discrete;
    uint32_t wanted = 0;
    // A randomizer fires on an edge, so it asks for discrete points whatever its targets want.
    // Other cases take the union of the flags of the enabled targets, and just these two bits of
    // value.flags are replaced.
    if (Mode == NMultiParameterMode::kTrigger && Randomizer)
        wanted = NParameterFlags::Discrete;
    else
        for (int i = 0; i < items.GetCount(); ++i)
        {
            NMultiParameterItem const& item = *items[i];
            if (!item.ParameterEnabled || !item.HasValidTarget())
                continue;
            NParameter* p = plugin->GetAccessParameter(item.parameterIndex);
            if (p != nullptr)
                wanted |= p->flags & kAutomationFlags;
        }
    value.flags = (value.flags & ~kAutomationFlags) | wanted;
}

bool NMultiParameter::UpdateParameterSet()
{
    bool const changed = NParameterAccessSetT<NMultiParameterItem>::UpdateParameterSet();
    // Proxies made here apply the control (a direct call, as first handler).
    if (changed && proxies)
        proxiesProcess = true;
    return changed;
}

bool NMultiParameter::DeliverChange()
{
    // exchange reads and clears in one step, so several changes since the last call end in one
    // queued event, and one that arrives later is kept for the next call.
    if (!changePending.exchange(false, std::memory_order_relaxed))
        return false;
    value.QueueChange();
    return true;
}

void NMultiParameter::OnPerformProcess(NOnNotifyParams&)
{
    Process(false, false);
}

void NMultiParameter::OnValueChange(NOnNotifyParams&)
{
    UpdateGUI(0);
}

void NMultiParameter::OnEnabledChange(NOnNotifyParams&)
{
    UpdateGUI(0);
}

void NMultiParameter::OnVisibleChange(NOnNotifyParams&)
{
    UpdateGUI(0);
}

void NMultiParameter::OnUpdateAnyMultiParameterProcessing(NOnNotifyParams&)
{
    if (plugin != nullptr)
        plugin->UpdateAnyMultiParameterProcessing();
}

void NMultiParameter::StoreParameterList(NXmlStore& store)
{
    NParameterAccessSetT<NMultiParameterItem>::StoreParameterList(store);
    if (store.IsLoading())
    {
        PrepareParameters();
        Initialize();
    }
}

void NMultiParameter::RefreshExpressions() noexcept
{
    // The view is renewed with the list; a stale view reads no references.
    int const count = accessView.GetCount() == items.GetCount() ? accessView.GetCount() : 0;
    NParameterAccess* const* view = count > 0 ? accessView.begin() : nullptr;
    for (int i = 0; i < items.GetCount(); ++i)
        items[i]->RefreshReferences(view, count);
}

void NMultiParameter::ProcessMetersBeforeAudioProcessing(int)
{
    if (Mode != NMultiParameterMode::kMeter)
        return;
    NMultiParameterItem* target = nullptr;
    // The first enabled item is the one measured; later ones are ignored.
    for (int i = 0; i < items.GetCount() && target == nullptr; ++i)
        if (items[i]->ParameterEnabled)
            target = items[i];
    if (target == nullptr)
        return;
    RefreshExpressions();
    double v = 0.0;
    if (target->HasValidTarget())
        v = plugin->GetAccessParameter(target->parameterIndex)->GetParameterEdited();
    v = target->ApplyExpression(v, false);
    double const a = target->Value.GetProcessing();
    double const b = target->MaxValue.GetProcessing();
    // Rescales between the item's two ends: with 0.2 and 0.7, a target at 0.45 reads 0.5. Swapped
    // ends invert the reading, and equal ends give 0 instead of a division by zero.
    v = b != a ? (v - a) / (b - a) : 0.0;
    v = std::isnan(v) ? 0.0 : (v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v));
    v = target->ApplyExpression(v, true);
    // Set directly, without Process: a meter writes no target, and its dependents are not run from
    // here.
    SetValueBoth(v);
    PostChange();
}

double NMultiParameter::GetValueAt(double x)
{
    if (Mode == NMultiParameterMode::kBanks || items.GetCount() == 0)
        return x;
    // The first item stands for the whole control. Its shaped value is stretched from 0 to 1 onto
    // -1 to 1 for the range mode, so a shaped 0.75 goes in as 0.5.
    NMultiParameterItem& first = *items[0];
    double const v = first.ApplyShape(x);
    return NRangeMode::GetValue(2.0 * v - 1.0, first.Value.GetEdited(), first.MaxValue.GetEdited(),
                                first.Range.GetEdited(), first.rangeMode, first.Invert ? 1 : 0);
}

bool NMultiParameter::Randomize(bool small)
{
    if (!GUIRandomizable)
        return false;
    double v;
    if (small)
    {
        // Shifts the value by at most 0.1 either way: from 0.95 the draw covers 0.85 to just under
        // 1.05, and the clamp ends it at 1.
        v = value.GetProcessing() - 0.1 + 0.2 * Draw();
        v = v > 1.0 ? 1.0 : (v < 0.0 ? 0.0 : v);
    }
    else
        v = Draw();
    SetValueBoth(v);
    Initialize();
    value.NotifyChanged(1, 0, 1);
    // Forced, so the new value reaches the targets at once even with a speed set. The value stays
    // changed even if this returns false.
    return Process(true, true);
}

bool NMultiParameter::IsMoving() const noexcept
{
    if (pendingWrite.load(std::memory_order_relaxed))
        return true;
    switch (Mode)
    {
    // A meter follows its target but moves none: it never cuts a block.
    case NMultiParameterMode::kMeter: return false;
    case NMultiParameterMode::kSwitch:
    case NMultiParameterMode::kTrigger:
    {
        // Same test as in RequiresPartStep, without its side effect: a switch that has yet to
        // start is reported but not started.
        bool const on = SwitchMoving ? SwitchDirection > 0.0 : SwitchPosition >= 0.5;
        return SwitchMoving || on != (value.GetProcessing() >= 0.5);
    }
    default: return std::fabs(SmoothedValue - value.GetProcessing()) >= 1e-10;
    }
}

bool NMultiParameter::NeedsBlockProcessing() const noexcept
{
    if (items.GetCount() == 0)
        return false;
    // Judges by the settings whether block calls can matter, where IsMoving judges the present
    // state. Normal and banks need them for smoothing and a switch for its transition; meters and
    // triggers fall to the default and need them in any case.
    switch (Mode)
    {
    case NMultiParameterMode::kNormal:
    case NMultiParameterMode::kBanks: return GetSpeed() > 1e-10;
    case NMultiParameterMode::kSwitch: return GetSwitchTime() > 1e-10;
    default: return true;
    }
}
