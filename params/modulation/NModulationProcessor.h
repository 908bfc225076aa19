#pragma once

#include <cstdint>

class NModulationManager;
class NParameterDoubleBase;
class NParameterOwner;
class NVoiceInfo;
class NXmlStore;

// Least form of the per-parameter modulation processor that continuous
// parameters call; the modulation processing replaces it with the full class.
// Audio thread for the generation members (no allocation, no lock); main
// thread for Store.
class NModulationProcessor
{
public:
    NModulationProcessor(NModulationManager* manager_, NParameterDoubleBase* parameter_, NParameterOwner* plugin_) noexcept
        : manager(manager_), parameter(parameter_), plugin(plugin_)
    {
    }
    NModulationProcessor(NModulationProcessor const&) = delete;
    NModulationProcessor& operator=(NModulationProcessor const&) = delete;
    virtual ~NModulationProcessor() = default;

    // Whether the modulation cannot change within a block.
    virtual bool IsConstantAlways() { return true; }
    virtual bool IsAnalogDriftEnabled() { return false; }
    // The modulation (in ratio units) of a voice at a sample offset.
    virtual double GetModulationValue(NVoiceInfo*, int) { return 0.0; }
    // Adds the modulation to the ratios in place, then wraps (Circular) or limits them to 0..1.
    virtual void GenerateModulation(NVoiceInfo*, float*, int) {}
    virtual void GenerateModulation(NVoiceInfo*, double*, int) {}
    // Saves or loads the slots into the store's current item; nothing here.
    virtual void Store(NXmlStore&) {}

    // Domain 1: the ratio is read as 20 Hz .. 20 kHz on a log scale.
    static constexpr int kDomainLinearFrequency = 1;

    NModulationManager* manager;
    NParameterDoubleBase* parameter;
    NParameterOwner* plugin;
    bool enabled = true;
    int32_t rowCount = 0;
    int32_t domain = 0;
    bool circular = false;
};
