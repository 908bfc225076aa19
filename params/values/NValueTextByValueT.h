#pragma once

#include "base/core/NLockerT.h"
#include "params/parameters/NParameterDouble.h"
#include "params/values/NValueTime.h"

// A value whose texts may come from another value object, the proxy (a
// value of another parameter, named by the owning module). The texts hold
// the proxy lock (waiting, exclusive) while they use the proxy and raise
// "Could not acquire lock." when it fails. Texts allocate.
template <class V>
class NValueTextByValueT : public V
{
public:
    using V::V;
    ~NValueTextByValueT() override = default;

    NStringT<60> GetText_() const override { return GetRatioText(this->GetRatio()); }
    bool SetText_(NStringT<60> const& text) override
    {
        return this->StoreNumber(this->RatioToValue(ParseRatioText(text)));
    }
    NStringT<60> GetRatioText(double ratio) const override
    {
        NLockerT<1> lock(GetCurrentProxyLock(), true, 1);
        NValue const* const proxy = GetProxy();
        return proxy != nullptr ? proxy->GetRatioText(ratio) : V::GetRatioText(ratio);
    }
    double ParseRatioText(NStringT<60> const& text) const override
    {
        NLockerT<1> lock(GetCurrentProxyLock(), true, 1);
        NValue const* const proxy = GetProxy();
        return proxy != nullptr ? proxy->ParseRatioText(text) : V::ParseRatioText(text);
    }

    // The value whose texts to borrow, or null.
    virtual NValue const* GetProxy() const { return nullptr; }
    virtual NSynchronizer* GetCurrentProxyLock() const { return proxyLock; }

    NSynchronizer* proxyLock = nullptr;
};

template <class V>
class NParameterTextByValueT;

// The text-by-value value inside an NParameterTextByValueT: proxy and lock
// come from that parameter.
template <class V>
class NValueParameterTextByValueT : public NValueTextByValueT<V>
{
public:
    explicit NValueParameterTextByValueT(NParameterTextByValueT<V>* owningParameter) : owner(owningParameter) {}
    ~NValueParameterTextByValueT() override = default;

    NValue const* GetProxy() const override { return owner != nullptr ? owner->GetProxy() : nullptr; }
    NSynchronizer* GetCurrentProxyLock() const override
    {
        return owner != nullptr ? owner->GetCurrentProxyLock() : nullptr;
    }

    NParameterTextByValueT<V>* owner;
};

// A continuous parameter over a text-by-value value. The owning module sets
// proxy and proxyLock (under that lock) to lend another parameter's texts.
template <class V>
class NParameterTextByValueT : public NParameterDoubleT<NValueParameterTextByValueT<V>, double>
{
    using Base = NParameterDoubleT<NValueParameterTextByValueT<V>, double>;

public:
    NParameterTextByValueT() : Base(this) {}
    ~NParameterTextByValueT() override = default;

    // The proxy is given ratios in all three operations, the edited ratio here.
    NStringT<60> GetParameterValueText() override
    {
        NLockerT<1> lock(GetCurrentProxyLock(), true, 1);
        NValue const* const p = GetProxy();
        return p != nullptr ? p->GetRatioText(this->GetParameterEdited()) : this->value.V::GetText_();
    }
    NStringT<60> GetParameterValueTextFrom01(double ratio) override
    {
        NLockerT<1> lock(GetCurrentProxyLock(), true, 1);
        NValue const* const p = GetProxy();
        return p != nullptr ? p->GetRatioText(ratio) : this->value.V::GetRatioText(ratio);
    }
    double ParseParameterValueText(NStringT<60> const& text) override
    {
        NLockerT<1> lock(GetCurrentProxyLock(), true, 1);
        NValue const* const p = GetProxy();
        return p != nullptr ? p->ParseRatioText(text) : this->value.V::ParseRatioText(text);
    }

    virtual NValue const* GetProxy() const { return proxy; }
    virtual NSynchronizer* GetCurrentProxyLock() const { return proxyLock; }

    NValue const* proxy = nullptr;
    NSynchronizer* proxyLock = nullptr;
};
