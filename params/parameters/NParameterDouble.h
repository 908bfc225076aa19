#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

#include "base/strings/NString.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/kernels/NArray.h"
#include "params/modulation/NModulationProcessor.h"
#include "params/parameters/NParameter.h"

class NModulationManager;
struct NVoiceInfo;

// Fraction of the range that x stands for, limited to 0..1. An empty range
// (or a NaN) gives 0 instead of dividing by zero. No allocation.
inline double NParameterRangeFraction(double x, double minimum, double maximum) noexcept
{
    double const range = maximum - minimum;
    if (range == 0.0 || std::isnan(range))
        return 0.0;
    double const f = (x - minimum) / range;
    if (!(f > 0.0))
        return 0.0;
    return f < 1.0 ? f : 1.0;
}

// x limited to [minimum, maximum]; the minimum wins for an inverted range.
template <class T>
inline T NParameterClamp(T x, T minimum, T maximum) noexcept
{
    if (x > maximum)
        x = maximum;
    if (x < minimum)
        x = minimum;
    return x;
}

// Saves or loads a modulation processor's settings in the child "MOD" + key
// of the store's item; the child is deleted when it ends without attributes
// and children. Nothing without a processor. Main thread; allocates.
void NParameterStoreModulation(NModulationProcessor* processor, NXmlStore& store, NStringT<60> const& key);

// Value types whose ratio is linear in the logarithm of the number and which
// keep the logarithms of their range.
template <class V>
concept NValueKeepsLogRange = requires(V const& v) {
    { v.lnMinimum } -> std::convertible_to<double>;
    { v.lnMaximum } -> std::convertible_to<double>;
};

// The continuous base: per-block ramp state, the visualised value and the
// owned modulation processor.
class NParameterDoubleBase : public NParameterWithGUI
{
public:
    NParameterDoubleBase() = default;

    // Three option bits (0x1, 0x2, 0x4) for the editors; SetD clears them.
    uint8_t optionBits = 0;
    // Deletes the modulation processor.
    ~NParameterDoubleBase() override;

    NModulationProcessor* GetModulationProcessor() override { return modulationProcessor; }
    // Audio thread; no allocation. The base is no gain: start 0, step 0, false.
    virtual bool ProcessGainParameter(int samples, double& start, double& step, double scale);

    // Main thread; allocates once. Creates the owned processor and sets Modulated.
    void EnableModulation(NModulationManager& manager);
    // Takes ownership of a processor made elsewhere (the first one only sticks).
    void AttachModulationProcessor(NModulationProcessor* processor);

    // Per-block state, written by the block preparation.
    uint8_t rampFlag = 0;
    uint8_t modulationActive = 0;
    uint8_t modulationConstant = 0;
    uint8_t blockConstant = 0;
    double blockStart = 0.0;
    double blockEnd = 0.0;
    double visualised = kNoVisualisedValue;
    NModulationProcessor* modulationProcessor = nullptr;
};

// A continuous parameter over the value type V, its processing value stored
// as T. V keeps the edited value (through its pointer `value`), the range,
// the default and the texts; the parameter keeps the processing value.
//
// Threads: SetParameterProcessing, the block preparation and the per-sample
// generation run on the audio thread and never allocate or lock.
// SetParameterEdited queues OnChange (event lock). Store and StoreValue run on
// the main thread under the owner's exclusive lock and allocate.
template <class V, class T = double>
class NParameterDoubleT : public NParameterDoubleBase
{
public:
    // The arguments build the value object (range, default).
    template <class... A>
    explicit NParameterDoubleT(A&&... args) : value(std::forward<A>(args)...)
    {
    }
    ~NParameterDoubleT() override = default;

    int GetParameterType() override { return NParameterKind::Continuous; }
    NValue* GetValue() override { return &value; }

    // A non-finite ratio is ignored, as host automation ignores it.
    void SetParameterProcessing(double ratio) override
    {
        if (!std::isfinite(ratio))
            return;
        *processing = T(NumberForRatio(ratio));
        processingChanged = true;
        NParameter::SetParameterProcessing(ratio);
    }
    bool SetParameterEdited(double ratio) override
    {
        if (!std::isfinite(ratio))
            return false;
        T const v = T(value.RatioToValue(ratio));
        value.changed = true;
        bool const isChanged = *value.value != v;
        if (isChanged)
            *value.value = v;
        value.EnsureRange();
        NParameter::SetParameterEdited(ratio);
        return isChanged;
    }
    double GetParameterProcessing() override
    {
        if (Maximum() == Minimum())
            return 0.0;
        return RatioForNumber(double(*processing));
    }
    double GetParameterEdited() override
    {
        if (Maximum() == Minimum())
            return 0.0;
        return value.ValueToRatio(double(*value.value));
    }
    void InitializeByEdited() override
    {
        *processing = *value.value;
        processingChanged = true;
        previous = *value.value;
    }
    void CopyValueToPrevious() override { previous = *value.value; }
    double GetParameterDefaultValue() override
    {
        if (Maximum() == Minimum())
            return 0.0;
        return RatioForNumber(double(value.defaultValue));
    }
    void EnsureRange() override
    {
        if (*value.value > value.maximum)
        {
            *value.value = value.maximum;
            value.changed = true;
        }
        if (*value.value < value.minimum)
        {
            *value.value = value.minimum;
            value.changed = true;
        }
    }
    NStringT<60> GetParameterValueText() override { return value.GetText_(); }
    NStringT<60> GetParameterValueTextFrom01(double ratio) override { return value.GetRatioText(ratio); }
    double ParseParameterValueText(NStringT<60> const& text) override { return value.ParseRatioText(text); }
    double GetValueVisualised() override { return visualised; }

    // The number written to documents and the number read from them.
    virtual double TransformToStore(double number) { return number; }
    virtual double TransformFromStore(double number) { return number; }

    void Store(NXmlStore& store, char groupRelative) override
    {
        if (IsStoreSkipped(store))
            return;
        NXmlItem* item = store.GetItem();
        if (store.IsLoading())
        {
            NStringAndHashT<24> const key(GetStorageIdentifier(store.UsesNewParameterIDs() ? 1 : 0, groupRelative));
            LoadNumber(ReadStoredNumber(*item, key, double(value.defaultValue)));
        }
        else if (groupRelative != 0 || !(std::fabs(double(*value.value) - double(value.defaultValue)) < 1e-10))
        {
            NStringAndHashT<24> const key(GetStorageIdentifier(1, groupRelative));
            item->SetAttribute(key, NVariant(TransformToStore(double(*value.value))));
        }
        if (modulationProcessor != nullptr)
            StoreModulation(store, GetStorageIdentifier(1, groupRelative));
    }

    // Saves or loads the modulation settings in the child "MOD" + key, which
    // is removed again when it ends empty. Main thread; allocates.
    void StoreModulation(NXmlStore& store, NStringT<60> const& key)
    {
        NParameterStoreModulation(modulationProcessor, store, key);
    }

    // Keyed storage under a name and default of the owner's choosing.
    void StoreValue(NXmlStore& store, NStringT<60> const& key, double defaultNumber)
    {
        NXmlItem* item = store.GetItem();
        NStringAndHashT<24> const attribute(key);
        if (store.IsLoading())
        {
            LoadNumber(ReadStoredNumber(*item, attribute, defaultNumber));
        }
        else if (!(std::fabs(double(*value.value) - defaultNumber) < 1e-10))
        {
            item->SetAttribute(attribute, NVariant(TransformToStore(double(*value.value))));
        }
    }
    // Keyed storage under the ID (the name when there is none) and the own default.
    void StoreValue(NXmlStore& store)
    {
        StoreValue(store, id.IsEmpty() ? NStringT<60>(name) : NStringT<60>(id), double(value.defaultValue));
    }

    // Set-up: binds to the owner, clears Discrete, processing and previous
    // take the default. Main thread; allocates.
    void SetD(NParameterOwner* plugin, NStringT<60> const& name_, NStringT<60> const& identifier, NStringT<60> const& help)
    {
        Initialize(plugin, name_, identifier, help);
        flags &= ~NParameterFlags::Discrete;
        optionBits &= uint8_t(~0x7u);
        previous = value.defaultValue;
        *processing = value.defaultValue;
        processingChanged = true;
    }

    // ---- per-sample ramps (audio thread; no allocation, no lock) ----

    // Once per block before the first read: fixes start and end and decides
    // what can move within the block. Consumes the previous value.
    void PrepareBlockRamp()
    {
        double const start = double(previous);
        double const end = double(*processing);
        previous = *processing;
        blockStart = start;
        blockEnd = end;
        bool const moving = std::fabs(start - end) >= 1e-10;
        rampFlag = moving ? 1 : 0;
        bool constant = true;
        NModulationProcessor* p = modulationProcessor;
        if (p == nullptr || !p->enabled)
        {
            modulationActive = 0;
        }
        else if (p->rowCount >= 1)
        {
            modulationActive = 1;
            constant = p->IsConstantAlways();
        }
        else
        {
            bool const drift = p->IsAnalogDriftEnabled();
            modulationActive = drift ? 1 : 0;
            constant = drift ? p->IsConstantAlways() : true;
        }
        modulationConstant = constant ? 1 : 0;
        blockConstant = (constant && !moving) ? 1 : 0;
    }

    // The value for the whole block at a sample offset.
    double GetDVoicedConstant(NVoiceInfo* voice, int offset)
    {
        NModulationProcessor* p = modulationProcessor;
        if (p == nullptr || modulationActive == 0)
            return double(*processing);
        double r = RatioForNumber(blockStart);
        double const m = p->GetModulationValue(voice, offset);
        if (p->domain == NModulationProcessor::kDomainLinearFrequency)
        {
            double f = std::exp(r * kLn1000 + kLn20) + m * 10000.0;
            f = NParameterClamp(f, 20.0, 20000.0);
            r = std::log(f) * kInvLn1000 + kMinusLn20OverLn1000;
        }
        else
        {
            r += m;
        }
        if (p->circular)
        {
            r = (r + 10.0) - std::floor(r + 10.0);
        }
        else
        {
            if (r > 1.0)
                r = 1.0;
            if (r < 0.0)
                r = 0.0;
        }
        return NumberForRatio(r);
    }

    // The number a host ratio stands for and the ratio a number stands at,
    // through the value type's curve: a log-scaled type maps through the
    // logarithms of its range, every other type linearly over its range.
    // Any thread; no allocation.
    double NumberForRatio(double ratio) const
    {
        if constexpr (NValueKeepsLogRange<V>)
            return double(value.RatioToValue(ratio));
        else
            return Minimum() + (Maximum() - Minimum()) * value.ConvertRatioBack(ratio);
    }
    double RatioForNumber(double number) const
    {
        if constexpr (NValueKeepsLogRange<V>)
        {
            double const r = value.ValueToRatio(number);
            return r < 1.0 ? r : 1.0;
        }
        else
        {
            return value.ConvertRatio(NParameterRangeFraction(number, Minimum(), Maximum()));
        }
    }

    // One value per sample: the block's ramp plus the modulation, mapped
    // through the curve and range. out holds count elements.
    void GetDVoicedModulated(NVoiceInfo* voice, int count, float* out) { GenerateVoiced(voice, count, out); }
    void GetDVoicedModulated(NVoiceInfo* voice, int count, double* out) { GenerateVoiced(voice, count, out); }

    double Minimum() const { return double(value.minimum); }
    double Maximum() const { return double(value.maximum); }
    double GetEdited() const { return double(*value.value); }
    double GetProcessing() const { return double(*processing); }

    static constexpr double kLn1000 = 6.907755278982137;
    static constexpr double kLn20 = 2.995732273553991;
    static constexpr double kInvLn1000 = 0.14476482730108395;
    static constexpr double kMinusLn20OverLn1000 = -0.4336766652213271;

    V value;
    T previous = T();
    T processingStorage = T();
    T* processing = &processingStorage;
    bool processingChanged = false;

protected:
    // The number an item stores under the key, the fallback when the key is
    // missing or holds no finite number (also after the store transform).
    double ReadStoredNumber(NXmlItem& item, NStringAndHashT<24> const& key, double fallback)
    {
        if (!item.HasAttribute(key))
            return fallback;
        double const stored = item.GetAttribute().GetDouble();
        if (!std::isfinite(stored))
            return fallback;
        double const x = TransformFromStore(stored);
        return std::isfinite(x) ? x : fallback;
    }

    // Shared tail of Store and StoreValue loading: clamp, then both values.
    void LoadNumber(double x)
    {
        T const v = NParameterClamp(T(x), value.minimum, value.maximum);
        *processing = v;
        processingChanged = true;
        value.changed = true;
        *value.value = v;
    }

private:
    template <class E>
    static void Fill(E* out, int count, double a)
    {
        E const v = E(a);
        for (int i = 0; i < count; ++i)
            out[i] = v;
    }
    static void Ramp(float* out, int count, double a, double step) { NArray_CopyIncreasing_Float(out, count, a, step); }
    static void Ramp(double* out, int count, double a, double step) { NArray_CopyIncreasing_Double(out, count, a, step); }

    template <class E>
    void GenerateVoiced(NVoiceInfo* voice, int count, E* out)
    {
        if (count < 1)
            return;
        double a = 0.0;
        double b = 0.0;
        double logMinimum = 0.0;
        double logRange = 0.0;
        if constexpr (NValueKeepsLogRange<V>)
        {
            logMinimum = double(value.lnMinimum);
            logRange = double(value.lnMaximum) - logMinimum;
            // No log scale over a non-positive or empty range: hold the value.
            if (!(Minimum() > 0.0) || !(logRange != 0.0) || !std::isfinite(logRange))
            {
                Fill(out, count, double(*processing));
                return;
            }
            a = (std::log(std::fmax(blockStart, Minimum())) - logMinimum) / logRange;
            b = (std::log(std::fmax(blockEnd, Minimum())) - logMinimum) / logRange;
        }
        else
        {
            a = value.ConvertRatio(NParameterRangeFraction(blockStart, Minimum(), Maximum()));
            b = value.ConvertRatio(NParameterRangeFraction(blockEnd, Minimum(), Maximum()));
        }
        double const step = (b - a) / count;
        NModulationProcessor* p = modulationProcessor;
        bool const active = modulationActive != 0 && p != nullptr;
        bool const flat = std::fabs(step) < 1e-10 || (active && rampFlag == 0);
        if (flat)
            Fill(out, count, a);
        else
            Ramp(out, count, a, step);
        if (active)
            p->GenerateModulation(voice, out, count);
        value.ConvertRatioBackArray(out, count);
        if constexpr (NValueKeepsLogRange<V>)
        {
            for (int i = 0; i < count; ++i)
                out[i] = E(std::exp(logMinimum + double(out[i]) * logRange));
        }
        else
        {
            MultiplyThenAdd(out, count, Maximum() - Minimum(), Minimum());
        }
    }
    static void MultiplyThenAdd(float* out, int count, double m, double a)
    {
        NArray_MultiplyThenAdd_Float(out, out, count, float(m), float(a));
    }
    static void MultiplyThenAdd(double* out, int count, double m, double a)
    {
        NArray_MultiplyThenAdd_Double(out, out, count, m, a);
    }
};

// The log-frequency families' wrapper; it adds no behaviour of its own.
template <class V>
class NParameterFrequency_GetSetLogT : public NParameterDoubleT<V, double>
{
public:
    using NParameterDoubleT<V, double>::NParameterDoubleT;
    ~NParameterFrequency_GetSetLogT() override = default;
};

// The linear-frequency families' wrapper over a parameter class; it adds no
// behaviour of its own.
template <class P>
class NParameterFrequency_GetSetT : public P
{
public:
    using P::P;
    ~NParameterFrequency_GetSetT() override = default;
};
