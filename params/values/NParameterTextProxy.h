#pragma once

#include "params/parameters/NParameterDouble.h"
#include "params/values/NValueTextByParameter.h"

// A continuous parameter that stands for a position on another parameter's
// scale and shows and reads its texts as that parameter would. Derived
// classes say which parameter (GetProxy) and which lock guards that
// association (GetCurrentProxyLock). The text operations hold the lock
// (waiting, exclusive) and may run on any thread that may wait; they
// allocate and raise "Could not acquire lock." when the lock fails.
class NParameterTextProxy : public NParameterDoubleT<NValueParameterTextProxy, double>
{
public:
    NParameterTextProxy() : NParameterDoubleT(this) {}
    ~NParameterTextProxy() override = default;

    NStringT<60> GetParameterValueText() override;
    NStringT<60> GetParameterValueTextFrom01(double ratio) override;
    double ParseParameterValueText(NStringT<60> const& text) override;

    // The parameter whose texts to borrow, or null.
    virtual NParameter* GetProxy() const { return nullptr; }
    // The synchroniser that guards the association, or null.
    virtual NSynchronizer* GetCurrentProxyLock() const { return proxyLock; }

    NSynchronizer* proxyLock = nullptr;
};
