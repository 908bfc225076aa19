/*
 * Passes value and text operations on to the parameter that GetProxy finds at the moment of the
 * call, so the target may change between calls. Each method goes through Forward, which takes a
 * guard, then the proxy lock if there is one, resolves the target and runs the operation on it.
 * Value operations share valueGuard and text operations share textGuard, so a text call can run
 * during a value call, but two of the same kind cannot overlap. The two setters also update the
 * proxy's own NParameter state, after the target's.
 */
#include "params/access/NParameterProxy.h"

#include "base/core/NSynchronizer.h"

template <class R, class F>
R NParameterProxy::Forward(std::atomic<int32_t>& guard, R neutral, R lockFailed, F const& f)
{
    int32_t expected = 0;
    // The guard does not record its thread, so a proxy chain leading back here and a simultaneous
    // call from another thread both get neutral at once instead of recursing or waiting.
    if (!guard.compare_exchange_strong(expected, 1))
        return neutral;
    // Also the result when the lock was entered but there is no target.
    R result = lockFailed;
    NSynchronizer* lock = GetCurrentProxyLock();
    bool entered = true;
    if (lock != nullptr)
        entered = lock->Enter(!AllowLockFail(), 1, false);
    if (entered)
    {
        // Resolved under the lock, so the pointer is used before the lock is released.
        NParameter* proxy = GetProxy();
        if (proxy != nullptr)
        {
            try
            {
                result = f(*proxy);
            }
            catch (...)
            {
                // An exception from the operation must free lock and guard; a guard left at 1
                // would make every later call return neutral.
                if (lock != nullptr)
                    lock->Exit(1);
                guard.store(0);
                throw;
            }
        }
        if (lock != nullptr)
            lock->Exit(1);
    }
    guard.store(0);
    return result;
}

void NParameterProxy::SetParameterProcessing(double ratio)
{
    bool const forwarded = Forward(valueGuard, false, false, [ratio](NParameter& p) {
        p.SetParameterProcessing(ratio);
        return true;
    });
    // Runs after Forward has released valueGuard; inside it, reading this proxy back would give
    // 0.0.
    if (forwarded)
        NParameter::SetParameterProcessing(ratio);
}

bool NParameterProxy::SetParameterEdited(double ratio)
{
    bool const changed =
        Forward(valueGuard, false, false, [ratio](NParameter& p) { return p.SetParameterEdited(ratio); });
    // A target that reports no change leaves the proxy's own state untouched too.
    if (!changed)
        return false;
    NParameter::SetParameterEdited(ratio);
    return true;
}

double NParameterProxy::GetParameterProcessing()
{
    return Forward(valueGuard, 0.0, 0.0, [](NParameter& p) { return p.GetParameterProcessing(); });
}

double NParameterProxy::GetParameterEdited()
{
    return Forward(valueGuard, 0.0, 0.0, [](NParameter& p) { return p.GetParameterEdited(); });
}

void NParameterProxy::InitializeByEdited()
{
    Forward(valueGuard, 0, 0, [](NParameter& p) {
        p.InitializeByEdited();
        return 0;
    });
}

void NParameterProxy::CopyValueToPrevious()
{
    Forward(valueGuard, 0, 0, [](NParameter& p) {
        p.CopyValueToPrevious();
        return 0;
    });
}

double NParameterProxy::GetParameterDefaultValue()
{
    // Without a target or the lock the default is 0.5, but 0.0 when valueGuard is taken.
    return Forward(valueGuard, 0.0, 0.5, [](NParameter& p) { return p.GetParameterDefaultValue(); });
}

void NParameterProxy::EnsureRange()
{
    Forward(valueGuard, 0, 0, [](NParameter& p) {
        p.EnsureRange();
        return 0;
    });
}

int NParameterProxy::GenerateRandomSettingsSmart()
{
    return Forward(valueGuard, 0, 0, [](NParameter& p) { return p.GenerateRandomSettingsSmart(); });
}

bool NParameterProxy::SetGain(double gain)
{
    return Forward(valueGuard, false, false, [gain](NParameter& p) { return p.SetGain(gain); });
}

NStringT<60> NParameterProxy::GetParameterValueText()
{
    return Forward(textGuard, NStringT<60>(), NStringT<60>(), [](NParameter& p) { return p.GetParameterValueText(); });
}

NStringT<60> NParameterProxy::GetParameterValueTextFrom01(double ratio)
{
    return Forward(textGuard, NStringT<60>(), NStringT<60>(),
                   [ratio](NParameter& p) { return p.GetParameterValueTextFrom01(ratio); });
}

double NParameterProxy::ParseParameterValueText(NStringT<60> const& text)
{
    return Forward(textGuard, 0.0, 0.0, [&text](NParameter& p) { return p.ParseParameterValueText(text); });
}

NStringT<60> NParameterProxy::GetParameterUnitsName()
{
    return Forward(textGuard, NStringT<60>(), NStringT<60>(), [](NParameter& p) { return p.GetParameterUnitsName(); });
}
