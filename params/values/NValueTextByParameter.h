#pragma once

#include <atomic>
#include <cstdint>

#include "params/values/NValueNumber.h"

class NParameter;
class NParameterTextProxy;
class NSynchronizer;

// A value whose ratio means the ratio of another parameter, the proxy, and
// which shows and reads its texts as the proxy does; without a proxy it is a
// percentage. Text operations hold the proxy lock while they use the proxy.
// A per-value busy flag ends every chain that comes back to this value (and
// concurrent requests for it): those get the empty text or ratio 0.
// Any thread that may take the proxy lock; texts allocate.
class NValueTextByParameter : public NValueNumber<double, double, 0, 0>
{
public:
    // 0..1 over its own number.
    NValueTextByParameter();
    ~NValueTextByParameter() override = default;

    NStringT<60> GetText_() const override;
    bool SetText_(NStringT<60> const& text) override;
    // Raises "Could not acquire lock." when the proxy lock cannot be entered.
    NStringT<60> GetRatioText(double ratio) const override;
    double ParseRatioText(NStringT<60> const& text) const override;

    // The parameter whose texts to borrow, or null.
    virtual NParameter* GetProxy() const;
    // The lock to hold while the proxy is used, or null.
    virtual NSynchronizer* GetCurrentProxyLock() const;

    // Holds the busy flag for one text operation of this value, if free;
    // releases it also when the operation throws.
    class BusyScope
    {
    public:
        explicit BusyScope(NValueTextByParameter const& value);
        ~BusyScope();
        BusyScope(BusyScope const&) = delete;
        BusyScope& operator=(BusyScope const&) = delete;
        bool IsHeld() const { return isHeld; }

    private:
        std::atomic<int32_t>& busy;
        bool isHeld;
    };

    // The text operations without the busy flag, for callers that hold it.
    NStringT<60> RatioTextHoldingBusy(double ratio) const;
    double ParseRatioTextHoldingBusy(NStringT<60> const& text) const;

    NSynchronizer* proxyLock = nullptr;

private:
    mutable std::atomic<int32_t> busy{0};
};

// The text-proxy value inside an NParameterTextProxy: proxy and lock come
// from that parameter.
class NValueParameterTextProxy : public NValueTextByParameter
{
public:
    explicit NValueParameterTextProxy(NParameterTextProxy* owningParameter) : owner(owningParameter) {}
    ~NValueParameterTextProxy() override = default;

    NParameter* GetProxy() const override;
    NSynchronizer* GetCurrentProxyLock() const override;

    NParameterTextProxy* owner;
};
