#pragma once

#include <memory>
#include <string>

#include "params/access/NMultiParameter.h"
#include "params/access/NRangeMode.h"
#include "params/parameters/NParameterDouble.h"
#include "params/values/NValueNumber.h"
#include "plugin/core/NAudioPlugin.h"
#include "tests/support/NStringTestUtil.h"

// A plug-in with eight plain 0..1 targets "T1" .. "T8" (all 0 at first,
// their points applied at their samples) and its four macro controls.
// Output channel c is its input times target c + 1.
class NMacroTestPlugin : public NAudioPlugin
{
public:
    class NUnit : public NValueNumber<double, double, 0, 0>
    {
    public:
        NUnit() : NValueNumber(NTypeStorage<double, double>(0.0), 0.0, 1.0) {}
    };

    NMacroTestPlugin()
    {
        InitializePluginID(NStringT<60>("Macro Test"), NStringT<60>());
        for (int i = 0; i < 8; ++i)
        {
            std::string const id = "T" + std::to_string(i + 1);
            targets[i].SetD(this, NStringT<4>(Text(id)), NStringT<4>(Text(id)), NStringT<60>(""));
            targets[i].SetFlag(NParameterFlags::SubBlockAutomation, true);
        }
    }
    ~NMacroTestPlugin() override { Clear(); }

    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        for (int c = 0; c < channelCount && c < 8; ++c)
        {
            double const g = targets[c].GetProcessing();
            for (int i = 0; i < n; ++i)
                out[c][i] = float(double(in[c][i]) * g);
        }
    }

    // Adds a target of a macro control: mode, bounds a and b, range r.
    NMultiParameterItem& AddTarget(NMultiParameter& mp, int target, int mode = NRangeMode::MinToMax, double a = 0.0,
                                   double b = 1.0, double r = 1.0)
    {
        return AddNamedTarget(mp, "T" + std::to_string(target + 1), mode, a, b, r);
    }
    // The same for any parameter of the plug-in, by its name.
    NMultiParameterItem& AddNamedTarget(NMultiParameter& mp, std::string const& name, int mode = NRangeMode::MinToMax,
                                        double a = 0.0, double b = 1.0, double r = 1.0)
    {
        auto* item = new NMultiParameterItem(this);
        item->ParameterName = Text(name);
        item->UpdateParameterAssociation();
        item->rangeMode = mode;
        *item->Value.value.value = a;
        *item->MaxValue.value.value = b;
        *item->Range.value.value = r;
        mp.items.Add(item);
        mp.PrepareParameters();
        return *item;
    }
    // A host or editor edit of a macro control's value: edited, then
    // processing (which applies it at once).
    static void Edit(NMultiParameter& mp, double ratio)
    {
        mp.value.SetParameterEdited(ratio);
        mp.value.SetParameterProcessing(ratio);
    }
    double Target(int i) { return targets[i].GetEdited(); }

    NParameterDoubleT<NUnit> targets[8];
};
