#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

#include "base/core/NLockerT.h"
#include "params/access/NMultiParameter.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NAudioPluginBase.h"

// The grow request of a module whose audio storage follows its settings: a block that needs
// more than the storage holds raises it and goes on with what there is; the main thread serves
// it (heartbeat, parameter change) and grows under the module's exclusive locks.
class NStorageGrowth
{
public:
    // Audio thread: a plain flag, so the block never takes the event queue's lock.
    void Request() noexcept { queued.store(true, std::memory_order_release); }
    // Any thread: whether a request waits.
    bool Requested() const noexcept { return queued.load(std::memory_order_acquire); }
    // Main thread: whether a request waited; clears it.
    bool Take() noexcept { return queued.exchange(false, std::memory_order_acq_rel); }
    // Main thread (heartbeat): serves a waiting request with grow(true). Without memory
    // now the storage keeps what it holds and the next block asks again.
    template <class F>
    void Serve(F&& grow)
    {
        if (!Take())
            return;
        try
        {
            grow(true);
        }
        catch (std::bad_alloc const&)
        {
        }
    }

    // Main thread: runs grow while no block runs (the owner's processing and data locks held
    // exclusively, waiting). What grow throws passes on with both locks released.
    template <class F>
    static void Exclusive(NAudioPluginBase& owner, F&& grow)
    {
        NLockerT<0> processing(owner.processingLock, true, 1);
        owner.EnterDataLockExclusive();
        try
        {
            grow();
        }
        catch (...)
        {
            owner.ExitDataLockExclusive();
            throw;
        }
        owner.ExitDataLockExclusive();
    }

    // Main thread: whether a macro control or modulator of the owner or of a plug-in above it
    // drives the parameter; low and high receive the span of ratios (0..1) they can write
    // within a block, the whole range where a shape, an expression or a modulator decides.
    static bool Driven(NAudioPlugin& owner, NParameter& parameter, double& low, double& high)
    {
        low = 1.0;
        high = 0.0;
        for (NAudioPlugin* p = &owner; p != nullptr; p = p->GetParent())
        {
            int const index = p->GetParameterIndex(parameter);
            if (index < 0)
                continue;
            if (p->IsModulatorTarget(index))
            {
                low = 0.0;
                high = 1.0;
                return true;
            }
            for (int m = 0; m < p->multiParameters.GetCount(); ++m)
            {
                NMultiParameter const& mp = *p->multiParameters[m];
                for (int i = 0; i < mp.items.GetCount(); ++i)
                {
                    NMultiParameterItem const& item = *mp.items[i];
                    if (item.parameterIndex != index || !item.HasValidTarget() || !item.ParameterEnabled)
                        continue;
                    double a = 0.0, b = 1.0;
                    ItemSpan(mp, i, a, b);
                    low = std::min(low, a);
                    high = std::max(high, b);
                }
            }
        }
        return low <= high;
    }
    static bool Driven(NAudioPlugin& owner, NParameter& parameter)
    {
        double low = 0.0, high = 0.0;
        return Driven(owner, parameter, low, high);
    }

private:
    // The ratios item i of a macro control writes: its range over the control's travel, its
    // bank values in the bank and XY modes; 0..1 where a shape or an expression decides.
    static void ItemSpan(NMultiParameter const& mp, int i, double& a, double& b)
    {
        NMultiParameterItem const& item = *mp.items[i];
        a = 0.0;
        b = 1.0;
        if (item.ShapeEnabled || mp.Mode == NMultiParameterMode::kMeter)
            return;
        if (mp.Mode == NMultiParameterMode::kBanks)
        {
            if (!(mp.BankValuePower > 0.0))
                return;
            int const slots = std::min(mp.GetBankCount() + 1, NMultiParameterItem::kBankSlots);
            double lo = 1.0, hi = 0.0;
            for (int k = 0; k < slots; ++k)
            {
                lo = std::min(lo, item.BankValues[k]);
                hi = std::max(hi, item.BankValues[k]);
            }
            if (lo > hi)
                return;
            a = std::clamp(std::pow(std::clamp(lo, 0.0, 1.0), mp.BankValuePower), 0.0, 1.0);
            b = std::clamp(std::pow(std::clamp(hi, 0.0, 1.0), mp.BankValuePower), 0.0, 1.0);
            return;
        }
        if (item.ParameterExpressionEnabled)
            return;
        // The range is linear in the control, then clamped: its ends bound it.
        NParameterAccess const* first = i > 0 ? mp.items[0] : nullptr;
        double const x = item.ApplyRange(-1.0, first);
        double const y = item.ApplyRange(1.0, first);
        if (!(x == x) || !(y == y))
            return;
        a = std::min(x, y);
        b = std::max(x, y);
    }

    std::atomic<bool> queued{false};
};
