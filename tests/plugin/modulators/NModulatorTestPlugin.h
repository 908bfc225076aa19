#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/strings/NStringFormatter.h"
#include "params/parameters/NParameterDouble.h"
#include "params/values/NValueNumber.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/modulators/NLFO.h"

// A plug-in with plain 0..1 targets "T1", "T2", ... (default 0.5) and
// modulators: out = in × T1 + (T2 − 0.5), both as processing values.
class NModulatorTestPlugin : public NAudioPlugin
{
public:
    class NUnit : public NValueNumber<double, double, 0, 0>
    {
    public:
        NUnit() : NValueNumber(NTypeStorage<double, double>(0.5), 0.0, 1.0) {}
    };
    using Target = NParameterDoubleT<NUnit>;

    // inputs: the input bus count (0: no audio input, 2: with side chain).
    explicit NModulatorTestPlugin(int inputs = 1, int modulatorsAsked = 2, int targetCount = 8)
    {
        InitializePluginID(NStringT<60>("Modulator Test"), NStringT<60>());
        for (int i = 0; i < targetCount; ++i)
        {
            targets.push_back(std::make_unique<Target>());
            // Owned text: a plain char pointer would be kept as a literal.
            NStringT<60> const id = NStringFormatter{NStringT<60>("T{0}")}.arg((long long)(i + 1)).GetString();
            targets.back()->SetD(this, id, id, "Target");
        }
        inputBusCount = inputs;
        modulatorCount = modulatorsAsked;
        multiParameterCount = 0;
        keepsParameterOrder = true;
    }
    ~NModulatorTestPlugin() override { Clear(); }

    void ProcessBasicPlugin(float** in, float** out, int n) override
    {
        double const g = targets[0]->GetParameterProcessing();
        double const o = targets.size() > 1 ? targets[1]->GetParameterProcessing() - 0.5 : 0.0;
        for (int c = 0; c < channelCount; ++c)
            for (int i = 0; i < n; ++i)
                out[c][i] = float(double(in[c][i]) * g + o);
    }

    // A target of a modulator on "T<number>", its range 0..1 (MinToMax).
    NAudioPlugin::NLFOParameter& AddTarget(NAudioPlugin::NLFO& lfo, int number)
    {
        auto* t = new NAudioPlugin::NLFOParameter(this);
        t->ParameterName = NStringFormatter{NStringT<60>("T{0}")}.arg((long long)number).GetString();
        t->UpdateParameterAssociation();
        *t->Value.value.value = 0.0;
        *t->MaxValue.value.value = 1.0;
        lfo.items.Add(t);
        lfo.PrepareParameters();
        UpdateAnyLFOProcessing();
        return *t;
    }

    std::vector<std::unique_ptr<Target>> targets;
};
