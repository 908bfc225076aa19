/*
 * Links a control value to one plug-in parameter, found by name, and computes the value that
 * parameter gets. Store loads or saves the link and, on loading, resolves the name to
 * parameterIndex and compiles the expression. TransferMacroControl passes a value through curve,
 * expression and range, while TransferModulator uses curve and range alone. An expression may read
 * other parameters and macro controls; RefreshReferences copies their values in and has to run
 * before the transfer that should see them. The compiled expression is shared between threads
 * under expressionLock.
 */
#include "params/access/NParameterAccess.h"

#include <cmath>
#include <memory>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "params/access/NRangeMode.h"

bool NParameterAccess::UpdateParameterAssociationUpdatesID = true;
bool NParameterAccessAutomationCompatibilityMode = false;

namespace {

// A flag is written only if it differs from its default, and a missing attribute loads as the
// default. Changing a default therefore changes the meaning of data already stored.
void StoreFlag(NXmlStore& store, char const* key, bool& flag, bool defaultValue)
{
    NXmlItem* item = store.GetItem();
    NStringAndHashT<24> const k{NStringT<60>(key)};
    // GetAttribute takes no key: it returns the attribute that HasAttribute has just found, so the
    // two calls must stay together in this order.
    if (store.IsLoading())
        flag = item->HasAttribute(k) ? item->GetAttribute().GetInt8() != 0 : defaultValue;
    else if (flag != defaultValue)
        item->SetAttribute(k, NVariant(int8_t(flag ? 1 : 0)));
}

NStringT<60> ReadText(NXmlItem* item, char const* key, NStringT<60> const& defaultText)
{
    NStringAndHashT<24> const k{NStringT<60>(key)};
    return item->HasAttribute(k) ? item->GetAttribute().GetString() : defaultText;
}

bool SameText(NStringT<60> const& a, NStringT<60> const& b)
{
    // The comparison covers only the length of a, so without the length test a text would equal
    // any longer one that starts with it.
    return a.GetLength() == b.GetLength() && NStringT<60>::CompareStringsCS(a, 0, b, 0, a.GetLength()) == 0;
}

bool IsDigit(NChar c) { return c >= '0' && c <= '9'; }

// The curve's own storage in the given sub-item.
void StoreShape(NEnvelope& curve, NXmlStore& outer, NXmlItem* sub)
{
    NXmlStore store(sub, outer.flags & (NXmlStore::kStoring | NXmlStore::kNewParameterIDs));
    curve.Store(store, 1);
}

} // namespace

// ---- text proxy over the plug-in's list ----

NParameter* NParameterTextProxy_FromAudioPlugin::GetProxy() const
{
    // The index is read through its pointer on each call, so the proxy follows the access when its
    // target changes. A missing plug-in or an index outside the list gives null.
    if (plugin == nullptr || index == nullptr)
        return nullptr;
    int const i = *index;
    if (i < 0 || i >= plugin->GetAccessParameterCount())
        return nullptr;
    return plugin->GetAccessParameter(i);
}

// ---- expression ----

NParameterAccess::NParameterExpression::NParameterExpression(NStringT<60> const& source)
{
    Parse(source);
}

NParameterAccess::NParameterExpression::~NParameterExpression()
{
    delete root;
}

// Leaves text alone; Parse sets it afterwards.
void NParameterAccess::NParameterExpression::ResetToDefault()
{
    delete root;
    root = nullptr;
    identity = true;
    parameters.Clear();
    references.Clear();
}

// Finds the references "pN" and "mpN", registers each as a variable and compiles the text. N
// counts from 1, so "mp12" becomes index 11 with isMultiParameter set, start at the 'm' and length
// 4.
void NParameterAccess::NParameterExpression::Parse(NStringT<60> const& source)
{
    NStringT<60> prepared(source);
    prepared.CutOffFromBeginningT(NStringT<60>::CutOffClassificators::Whitespace());
    prepared.CutOffFromEndT(NStringT<60>::CutOffClassificators::Whitespace());
    prepared.LowerCase();
    // A lone "x" needs no compiled form; identity lets Evaluate return its input directly.
    if (prepared.GetLength() == 1 && prepared[0] == 'x')
    {
        ResetToDefault();
        text = source;
        return;
    }
    parameters.Clear();
    references.Clear();
    x = 0.0;
    int const n = prepared.GetLength();
    for (int i = 0; i < n; ++i)
    {
        if (prepared[i] != 'p')
            continue;
        // At most four characters after the 'p' belong to the reference, a minus sign included,
        // which also keeps the number small enough for the index.
        int const limit = i + 5 < n ? i + 5 : n;
        int j = i + 1;
        bool negative = false;
        if (j < limit && prepared[j] == '-')
        {
            negative = true;
            ++j;
        }
        int digits = 0;
        long long number = 0;
        while (j < limit && IsDigit(prepared[j]))
        {
            number = number * 10 + (prepared[j] - '0');
            ++digits;
            ++j;
        }
        Reference r;
        // Without digits the index is -1, as for the 'p' in "exp". RefreshReferences gives such a
        // reference the value 0.
        r.index = digits > 0 ? int32_t((negative ? -number : number) - 1) : -1;
        r.isMultiParameter = (i > 0 && prepared[i - 1] == 'm') ? 1 : 0;
        r.start = r.isMultiParameter != 0 ? i - 1 : i;
        r.length = (r.isMultiParameter != 0 ? 2 : 1) + (j - i - 1);
        bool listed = false;
        // Repeated references share one entry and thus one variable: "p1 + p1" registers p1 once.
        for (int k = 0; k < references.GetCount() && !listed; ++k)
            listed = references[k].index == r.index && references[k].isMultiParameter == r.isMultiParameter;
        if (!listed)
            references.Add(r);
        i = j - 1;
    }
    // Variables are registered after the list of references is complete, because they hold the
    // addresses of its values and a later Add could move them.
    parameters.SetVariableCount(references.GetCount() + 1);
    parameters.AddVariable(NStringT<60>("x"), &x);
    for (int k = 0; k < references.GetCount(); ++k)
        parameters.AddVariable(prepared.GetSubString(references[k].start, references[k].length), &references[k].value);
    try
    {
        NExpressionT<double>::Item* compiled = NExpressionT<double>::Parse(prepared, parameters);
        // The former tree is deleted only once the new one exists; if Parse throws, ResetToDefault
        // frees it instead.
        delete root;
        root = compiled;
        identity = false;
    }
    catch (NException const&)
    {
        // A faulty text behaves as "x" and stays for editing.
        ResetToDefault();
    }
    text = source;
}

// Stores the input in a member before evaluating, so two calls must not overlap. ApplyExpression
// ensures this by holding expressionLock.
double NParameterAccess::NParameterExpression::Evaluate(double input)
{
    if (identity || root == nullptr)
        return input;
    x = input;
    return root->Get(parameters);
}

// ---- access ----

NParameterAccess::NParameterAccess(NParameterAccessHost* plugin_)
    : plugin(plugin_), Range(NTypeStorage<double, double>(1.0), 0.0, 1.0), ParameterExpression("x")
{
    Value.SetD(nullptr, NStringT<4>("Value"), NStringT<4>("Value"), NStringT<60>(""));
    // Both values get the address of parameterIndex, so their texts come from whichever parameter
    // the access currently targets. The access must not be moved in memory after this.
    Value.plugin = plugin;
    Value.index = &parameterIndex;
    MaxValue.value.defaultValue = 1.0;
    *MaxValue.value.value = 1.0;
    MaxValue.SetD(nullptr, NStringT<4>("MaxValue"), NStringT<4>("MaxValue"), NStringT<60>(""));
    MaxValue.plugin = plugin;
    MaxValue.index = &parameterIndex;
    Range.SetD(nullptr, NStringT<4>("Range"), NStringT<4>("Range"), NStringT<60>(""));
}

// Creates the curve and its evaluator together on first use, so curves cost nothing where they are
// not enabled. Both are built in locals first, so an exception leaves the members unset. Moving
// the unique_ptr does not move the envelope the evaluator was built on.
NEnvelope& NParameterAccess::MakeShape()
{
    if (shape)
        return *shape;
    auto made = std::make_unique<NEnvelope>();
    made->AddEnvelopePoints(0.0, 1.0);
    auto evaluator = std::make_unique<NEnvelopeComputer>(*made);
    shape = std::move(made);
    shapeEvaluator = evaluator.release();
    return *shape;
}

NParameterAccess::~NParameterAccess()
{
    delete expression;
    delete shapeEvaluator;
}

bool NParameterAccess::HasValidTarget() const
{
    return plugin != nullptr && parameterIndex >= 0 && parameterIndex < plugin->GetAccessParameterCount();
}

// Looks the name up again and sets parameterIndex. False means the name is empty, and the access
// is then disabled; true does not promise a target, so HasValidTarget must still be asked.
bool NParameterAccess::UpdateParameterAssociation()
{
    if (ParameterName.IsEmpty())
    {
        ParameterEnabled = false;
        parameterIndex = 0;
        return false;
    }
    if (plugin == nullptr)
    {
        parameterIndex = -1;
        return true;
    }
    NStringT<60> found;
    bool const update = UpdateParameterAssociationUpdatesID;
    parameterIndex = plugin->FindAccessTarget(ParameterName, update ? &found : nullptr);
    // With the static flag set, the stored name is replaced by the one the plug-in reports for the
    // target.
    if (update && parameterIndex >= 0 && !found.IsEmpty())
        ParameterName = found;
    return true;
}

void NParameterAccess::Store(NXmlStore& store, void*)
{
    NXmlItem* item = store.GetItem();
    bool const loading = store.IsLoading();
    StoreFlag(store, "ParameterEnabled", ParameterEnabled, true);
    if (loading)
    {
        ParameterName = ReadText(item, "ParameterName", NStringT<60>());
        // An entry without a parameter name ends loading here, and the members read further down
        // keep their present values.
        if (!UpdateParameterAssociation())
            return;
        Name = ReadText(item, "Name", NStringT<60>());
    }
    else
    {
        item->SetAttribute(NStringAndHashT<24>(NStringT<60>("ParameterName")), NVariant(ParameterName));
        if (!Name.IsEmpty())
            item->SetAttribute(NStringAndHashT<24>(NStringT<60>("Name")), NVariant(Name));
    }
    Value.StoreValue(store, NStringT<60>("Value"), 0.5);
    MaxValue.StoreValue(store, NStringT<60>("MaxValue"), 1.0);
    Range.StoreValue(store, NStringT<60>("Range"), 1.0);
    NStringAndHashT<24> const fullRange{NStringT<60>("FullRange")};
    if (loading)
        rangeMode = item->HasAttribute(fullRange) ? item->GetAttribute().GetInt32() : 0;
    else
        item->SetAttribute(fullRange, NVariant(int32_t(rangeMode)));
    StoreFlag(store, "Invert", Invert, false);
    StoreFlag(store, "UseFirstRange", UseFirstRange, false);
    StoreFlag(store, "ParameterExpressionEnabled", ParameterExpressionEnabled, false);
    StoreFlag(store, "ParameterExpressionPostProcess", ParameterExpressionPostProcess, false);
    if (loading)
        ParameterExpression = ReadText(item, "ParameterExpression", NStringT<60>("x"));
    else if (!SameText(ParameterExpression, NStringT<60>("x")))
        item->SetAttribute(NStringAndHashT<24>(NStringT<60>("ParameterExpression")), NVariant(ParameterExpression));
    if (loading)
    {
        if (item->HasSubItem(NStringT<60>("Shape")))
        {
            NXmlItem* sub = item->GetSubItem();
            StoreFlag(store, "ShapeEnabled", ShapeEnabled, false);
            if (ShapeEnabled)
            {
                NEnvelope& curve = MakeShape();
                StoreShape(curve, store, sub);
                // The evaluator must be set up again from the curve just loaded, or it would go on
                // using the earlier points.
                shapeEvaluator->Initialize(curve, 0, 1);
            }
        }
        // Compiled last, when the expression text has been read; false says that this thread does
        // not hold the lock.
        if (ParameterExpressionEnabled)
            ParseParameterExpression(ParameterExpression, false);
    }
    else if (ShapeEnabled)
    {
        StoreFlag(store, "ShapeEnabled", ShapeEnabled, false);
        StoreShape(MakeShape(), store, item->GetSubItem(NStringT<60>("Shape")));
    }
}

// The first argument is not read: the text compiled is the member ParameterExpression, which must
// be set before the call. lockHeld tells that the caller already owns expressionLock, as taking it
// twice would hang.
void NParameterAccess::ParseParameterExpression(NStringT<60> const&, bool lockHeld)
{
    // Compile outside the lock so the audio thread is never kept waiting;
    // only the swap happens under it.
    std::unique_ptr<NParameterExpression> made;
    // An unchanged text keeps its compiled form. This covers faulty texts too, since Parse stores
    // the source even when it fails.
    if (expression == nullptr || !SameText(expression->text, ParameterExpression))
        made.reset(new NParameterExpression(ParameterExpression));
    if (!made)
        return;
    // The locker only releases the lock at the end of the scope; taking it is the separate call
    // below. With null it does nothing, and the caller's lock stays held.
    NSpinLocker locked(lockHeld ? nullptr : &expressionLock);
    if (!lockHeld)
        NSpinLockLock(expressionLock);
    NParameterExpression* old = expression;
    expression = made.release();
    // Readers use the expression only while holding the lock, so nobody can still be evaluating
    // the old one.
    delete old;
}

// Adds or removes the dependent at each macro control that the expression reads, and at the target
// if that is itself a macro control. The set is worked out afresh from the present expression and
// name, so a removal has to come before either is changed.
void NParameterAccess::ManageDependency(int dependent, bool add)
{
    NSpinLockLock(expressionLock);
    NSpinLocker locked(&expressionLock);
    if (expression == nullptr || expression->identity || plugin == nullptr)
        return;
    int const macros = plugin->GetMacroControlCount();
    for (int k = 0; k < expression->references.GetCount(); ++k)
    {
        Reference const& r = expression->references[k];
        if (r.isMultiParameter != 0 && r.index >= 0 && r.index < macros)
            plugin->ManageMacroControlDependent(r.index, dependent, add);
    }
    int const target = plugin->FindAccessTarget(ParameterName, nullptr);
    // A target index below the number of macro controls is used directly as the macro control's
    // index.
    if (target >= 0 && target < macros)
        plugin->ManageMacroControlDependent(target, dependent, add);
}

double NParameterAccess::ApplyShape(double v)
{
    if (ShapeEnabled && shapeEvaluator != nullptr)
        return shapeEvaluator->Get(v);
    return v;
}

// Called once before and once after the range; ParameterExpressionPostProcess decides which of the
// two calls acts. The other returns v untouched, without even the clamp.
double NParameterAccess::ApplyExpression(double v, bool post)
{
    if (ParameterExpressionPostProcess != post)
        return v;
    // Tries the lock without waiting, so audio is not held up by a swap. If the lock is busy, this
    // call goes without the expression.
    if (ParameterExpressionEnabled && NSpinLockTry(expressionLock))
    {
        if (expression != nullptr && !expression->identity)
            v = expression->Evaluate(v);
        NSpinLockUnlock(expressionLock);
    }
    // Applied in the acting pass even when the expression is off or skipped. A NaN result becomes
    // 1, because fmin returns its other argument.
    return std::fmax(std::fmin(v, 1.0), 0.0);
}

// Takes c from -1 to 1. With UseFirstRange the limits, range and range mode come from the first
// access, but Invert remains this access's own.
double NParameterAccess::ApplyRange(double c, NParameterAccess const* first) const
{
    NParameterAccess const* source = (UseFirstRange && first != nullptr) ? first : this;
    return NRangeMode::GetValue(c, source->Value.GetEdited(), source->MaxValue.GetEdited(), source->Range.GetEdited(),
                                source->rangeMode, Invert ? 1 : 0);
}

double NParameterAccess::TransferMacroControl(double v, NParameterAccess const* first)
{
    v = ApplyShape(v);
    v = ApplyExpression(v, false);
    // The range works on -1 to 1, so a control value of 0.75 goes in as 0.5.
    v = ApplyRange(2.0 * v - 1.0, first);
    return ApplyExpression(v, true);
}

double NParameterAccess::TransferModulator(double c, NParameterAccess const* first)
{
    // The curve works on 0 to 1, so the modulator is scaled there and back: c = 0.5 is looked up
    // at 0.75, and a curve value of 0.6 returns as 0.2.
    if (ShapeEnabled)
        c = 2.0 * ApplyShape(c * 0.5 + 0.5) - 1.0;
    return ApplyRange(c, first);
}

// Fills the variables that the compiled expression reads. If the lock is busy it returns at once
// and the values of the previous refresh stay in use.
void NParameterAccess::RefreshReferences(NParameterAccess* const* set, int count)
{
    if (!ParameterEnabled || !ParameterExpressionEnabled || !NSpinLockTry(expressionLock))
        return;
    NSpinLocker locked(&expressionLock);
    if (expression == nullptr || expression->identity)
        return;
    int const macros = plugin != nullptr ? plugin->GetMacroControlCount() : 0;
    for (int k = 0; k < expression->references.GetCount(); ++k)
    {
        Reference& r = expression->references[k];
        // Cleared first, so a reference that is out of range or has no valid target reads as 0:
        // with two accesses in the set, "p3" has index 2 and gives 0.
        r.value = 0.0;
        if (r.isMultiParameter != 0)
        {
            if (r.index >= 0 && r.index < macros)
                r.value = plugin->GetMacroControlValue(r.index);
        }
        else if (r.index >= 0 && r.index < count && set[r.index] != nullptr && set[r.index]->HasValidTarget())
        {
            // A plain reference counts accesses in the set, not plug-in parameters: "p1" reads the
            // parameter targeted by the first access.
            r.value = plugin->GetAccessParameter(set[r.index]->parameterIndex)->GetParameterEdited();
        }
    }
}
