/*
 * Shows and reads a number through the texts of another parameter, or as a percentage when there
 * is none. An operation takes the value's busy flag, then the proxy lock, and only then asks for
 * the proxy. The parameter's own text methods hold the same flag as its value, so a chain of
 * proxies that returns to either one ends there.
 */
#include "params/values/NValueTextByParameter.h"

#include "base/core/NLockerT.h"
#include "base/strings/NLocale.h"
#include "params/values/NParameterTextProxy.h"

NValueTextByParameter::BusyScope::BusyScope(NValueTextByParameter const& value) : busy(value.busy)
{
    // One attempt without waiting: if the flag is already 1, isHeld becomes false and the current
    // holder keeps it.
    int32_t expected = 0;
    isHeld = busy.compare_exchange_strong(expected, 1);
}

NValueTextByParameter::BusyScope::~BusyScope()
{
    // A refused scope must not clear the flag, or it would free the one held further up the call
    // chain and let the chain go round again.
    if (isHeld)
    {
        int32_t expected = 1;
        busy.compare_exchange_strong(expected, 0);
    }
}

NValueTextByParameter::NValueTextByParameter() : NValueNumber(NTypeStorage<double, double>(), 0.0, 1.0) {}

NParameter* NValueTextByParameter::GetProxy() const
{
    return nullptr;
}

NSynchronizer* NValueTextByParameter::GetCurrentProxyLock() const
{
    return proxyLock;
}

NStringT<60> NValueTextByParameter::GetRatioText(double ratio) const
{
    BusyScope scope(*this);
    return scope.IsHeld() ? RatioTextHoldingBusy(ratio) : NStringT<60>();
}

double NValueTextByParameter::ParseRatioText(NStringT<60> const& text) const
{
    BusyScope scope(*this);
    return scope.IsHeld() ? ParseRatioTextHoldingBusy(text) : 0.0;
}

NStringT<60> NValueTextByParameter::RatioTextHoldingBusy(double ratio) const
{
    // The lock comes first, so the proxy cannot change between asking and use.
    NLockerT<1> lock(GetCurrentProxyLock(), true, 1);
    NParameter* const proxy = GetProxy();
    if (proxy != nullptr)
        return proxy->GetParameterValueTextFrom01(ratio);
    // Over the range 0..1, ratio 0.25 is the number 0.25 and reads as 25 percent.
    return Locale.PercentsToString(RatioToValue(ratio));
}

double NValueTextByParameter::ParseRatioTextHoldingBusy(NStringT<60> const& text) const
{
    NLockerT<1> lock(GetCurrentProxyLock(), true, 1);
    NParameter* const proxy = GetProxy();
    if (proxy != nullptr)
        return proxy->ParseParameterValueText(text);
    // The percentage becomes a number before it becomes a ratio: 25 gives 0.25, which is also
    // ratio 0.25 over 0..1.
    return ValueToRatio(NValueTextNumber(text) * 0.01);
}

NStringT<60> NValueTextByParameter::GetText_() const
{
    // An empty range has no width to divide by, so its ratio is taken as 0.
    return GetRatioText(minimum == maximum ? 0.0 : ValueToRatio(*value));
}

bool NValueTextByParameter::SetText_(NStringT<60> const& text)
{
    // ParseRatioText has released the flag and the lock by the time the number is stored.
    return StoreChecked(*this, RatioToValue(ParseRatioText(text)));
}

NParameter* NValueParameterTextProxy::GetProxy() const
{
    // Without an owner there is no proxy, and the texts fall back to percentages.
    return owner != nullptr ? owner->GetProxy() : nullptr;
}

NSynchronizer* NValueParameterTextProxy::GetCurrentProxyLock() const
{
    return owner != nullptr ? owner->GetCurrentProxyLock() : nullptr;
}

// The parameter's text operations hold their value's busy flag too: two
// text-proxy parameters naming each other would otherwise call each other
// without end.
NStringT<60> NParameterTextProxy::GetParameterValueText()
{
    // The flag comes before the lock, so a returning chain is turned away before it tries to enter
    // the lock again.
    NValueTextByParameter::BusyScope scope(value);
    if (!scope.IsHeld())
        return NStringT<60>();
    NLockerT<1> lock(GetCurrentProxyLock(), true, 1);
    NParameter* const proxy = GetProxy();
    // The proxy is given the edited ratio; the fallback below uses the value's own number.
    if (proxy != nullptr && proxy != this)
        return proxy->GetParameterValueTextFrom01(GetParameterEdited());
    // GetRatioText would find the flag taken by this scope and return an empty text, hence the
    // form that expects it to be held.
    return value.RatioTextHoldingBusy(value.minimum == value.maximum ? 0.0 : value.ValueToRatio(*value.value));
}

NStringT<60> NParameterTextProxy::GetParameterValueTextFrom01(double ratio)
{
    NValueTextByParameter::BusyScope scope(value);
    if (!scope.IsHeld())
        return NStringT<60>();
    NLockerT<1> lock(GetCurrentProxyLock(), true, 1);
    NParameter* const proxy = GetProxy();
    if (proxy != nullptr && proxy != this)
        return proxy->GetParameterValueTextFrom01(ratio);
    return value.RatioTextHoldingBusy(ratio);
}

double NParameterTextProxy::ParseParameterValueText(NStringT<60> const& text)
{
    NValueTextByParameter::BusyScope scope(value);
    if (!scope.IsHeld())
        return 0.0;
    NLockerT<1> lock(GetCurrentProxyLock(), true, 1);
    NParameter* const proxy = GetProxy();
    if (proxy != nullptr && proxy != this)
        return proxy->ParseParameterValueText(text);
    return value.ParseRatioTextHoldingBusy(text);
}
