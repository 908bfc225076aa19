#pragma once

#include <vector>

#include "modules/modulation/base/NModulationPluginBase.h"

// A minimal effect on the modulation base: every output channel is the LFO
// itself (channel c read 0.3 cycle later per channel), through the
// constant-rate generator, or the rate-buffer form when rateBuffer is set.
// The channel offset is no binary fraction, as the modules' offsets are not.
// B is the base over either tempo-sync class.
template <class B>
class NModulationTestPluginT : public B
{
public:
    using NVoiceBase = typename B::NVoiceBase;
    static constexpr double kChannelOffset = 0.3;

    explicit NModulationTestPluginT(NPluginCreateParams& params, bool voiced = false) : B(params)
    {
        this->InitializePluginID(NStringT<60>("Modulation Test"), NStringT<60>());
        this->perVoiceMode = voiced;
        this->modulationEnabled = voiced;
        this->multiParameterCount = 0;
        this->keepsParameterOrder = true;
    }
    ~NModulationTestPluginT() override { this->Clear(); }

    void InitializePluginFeatures() override
    {
        B::InitializePluginFeatures();
        this->CreateParameterRate(0.01, 20.0, 1.0);
        this->CreateParameterVoicePhase();
        this->CreateParameterShapeOverride();
        this->Sync.InitParameters(this);
        this->InitializeModulationPlugin();
        this->CreateShapeParameters();
        this->ShapeCollapsible = true;
    }
    void SetupBasicPlugin() override
    {
        B::SetupBasicPlugin();
        global.LFOPhase = 0.0;
        global.PhaseStep = 0.0;
        global.CrossFade.Initialize(this->channelCount, fadeLength);
        scratch.assign(size_t(this->maxBlockSize > 0 ? this->maxBlockSize : 1), 0.0);
        rates.assign(scratch.size(), 0.0);
    }
    void ProcessBasicPlugin(float** /*in*/, float** out, int n) override
    {
        this->ProcessVoicesBefore(n);
        this->PrepareShapeOverride(n);
        this->ModulationBeforeProcessingNSG(global, n);
        for (int c = 0; c < this->channelCount; ++c)
        {
            double const offset = kChannelOffset * c;
            if (rateBuffer)
            {
                double phase = global.LFOPhase + offset;
                for (int i = 0; i < n; ++i)
                    rates[size_t(i)] = this->Rate.GetProcessing();
                this->template ModulationGeneratorProcess<float>(global, c, phase, rates.data(), out[c], n);
            }
            else
            {
                this->template ModulationGeneratorProcess<float>(global, c, global.LFOPhase + offset, global.PhaseStep,
                                                                 out[c], n);
            }
        }
        this->ProcessSpace(n);
    }
    NVoiceBase& GetGlobalVoice() override { return global; }

    NVoiceBase global;
    double fadeLength = 480.0;
    bool rateBuffer = false;
    std::vector<double> scratch;
    std::vector<double> rates;
};

using NModulationTestPlugin = NModulationTestPluginT<NModulationPluginBase>;
using NModulationTestPluginSimple = NModulationTestPluginT<NModulationPluginBaseSimple>;
