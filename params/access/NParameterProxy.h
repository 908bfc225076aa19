#pragma once

#include <atomic>
#include <cstdint>

#include "base/strings/NString.h"
#include "params/parameters/NParameter.h"

class NSynchronizer;

// A parameter that owns no value and forwards every operation to another
// parameter, its proxy. Value and text operations each hold a guard taken
// by compare-and-swap, so a chain of proxies that comes back to itself
// returns the neutral result at once instead of recursing or locking itself;
// a proxy lock that cannot be entered (or a missing proxy) gives the neutral
// result too. Threads: as the proxy's own operations; the proxy lock is
// entered exclusively, waiting unless AllowLockFail says otherwise, so
// audio-thread callers use proxies whose AllowLockFail is true.
class NParameterProxy : public NParameter
{
public:
    NParameterProxy() = default;
    ~NParameterProxy() override = default;

    void SetParameterProcessing(double ratio) override;
    bool SetParameterEdited(double ratio) override;
    double GetParameterProcessing() override;
    double GetParameterEdited() override;
    void InitializeByEdited() override;
    void CopyValueToPrevious() override;
    double GetParameterDefaultValue() override;
    void EnsureRange() override;
    int GenerateRandomSettingsSmart() override;
    bool SetGain(double gain) override;
    NStringT<60> GetParameterName(char) override { return name; }
    NStringT<60> GetParameterValueText() override;
    NStringT<60> GetParameterValueTextFrom01(double ratio) override;
    double ParseParameterValueText(NStringT<60> const& text) override;
    NStringT<60> GetParameterUnitsName() override;

    // The parameter to forward to, or null.
    virtual NParameter* GetProxy() { return nullptr; }
    virtual NSynchronizer* GetCurrentProxyLock() { return proxyLock; }
    virtual bool AllowLockFail() { return false; }

    std::atomic<int32_t> valueGuard{0};
    std::atomic<int32_t> textGuard{0};
    // Narrow: a proxy that makes its name (the range proxies) holds none.
    NStringT<4> name;
    NSynchronizer* proxyLock = nullptr;

private:
    // Runs f on the proxy inside the frame; neutral when the frame refuses.
    template <class R, class F>
    R Forward(std::atomic<int32_t>& guard, R neutral, R lockFailed, F const& f);
};
