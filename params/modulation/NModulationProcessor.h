#pragma once

#include <cstdint>

#include "base/keywords/NModuleKeywords.h"
#include "base/locks/NLock.h"
#include "base/strings/NString.h"
#include "dsp/generators/NEnvelope.h"
#include "params/modulation/NModulationManager.h"
#include "system/presets/NPresetBase.h"

class NModulationProcessorData;
class NParameterDoubleBase;
class NParameterOwner;
class NParameterWithGUI;
class NXmlStore;

// Adds the amounts of up to four rows of four slots (each reading a named
// source, shaped, weighted and combined by an operation) to one continuous
// parameter, scaled by Depth, with an optional per-voice analog drift.
//
// Threads: the evaluation members run on the audio thread inside a voice's
// processing, never allocate once set up (a slot's curve evaluator is made
// when the curve is) and never wait: a curve whose lock is busy is evaluated
// as it was last brought up to date. Store, the set-up members and
// AddParametersToPlugin run on the main thread under the plug-in's exclusive
// lock and allocate.
class NModulationProcessor : public NPresetBase
{
public:
    static constexpr int kRows = 4;
    static constexpr int kSlots = 4;
    static constexpr int kDomainLinearFrequency = NModulationProcessorDomain::kLinearFrequency;

    // Builds the 18 parameters named after the target: "<target> mod  - ".
    NModulationProcessor(NModulationManager* manager_, NParameterWithGUI* target_, NParameterOwner* plugin_);
    NModulationProcessor(NModulationProcessor const&) = delete;
    NModulationProcessor& operator=(NModulationProcessor const&) = delete;
    ~NModulationProcessor() override;

    // Main thread; allocates. A preset of the processor is its stored settings.
    bool SavePreset(NXmlItem& preset, int mode, NControl& control, char ask, NStringT<60> const& name) override;
    bool LoadPreset(NXmlItem& preset, NControl* control) override;

    // The amount for the voice at a sample position in the block.
    double GetModulationValue(NVoiceInfo* voice, int position);
    // A 0..1 ratio moved by the amount in the domain, then wrapped or clamped.
    double GetModulationValue(double value, NVoiceInfo* voice, int position);
    // n per-sample amounts into out (overwritten). n above the voice's
    // prepared block length reads its sources as switched off.
    void GenerateModulationValues(NVoiceInfo* voice, float* out, int n);
    // Adds the per-sample modulation to n ratios in place, then wraps or
    // clamps them to 0..1; nothing when neither a row nor drift is live.
    void GenerateModulation(NVoiceInfo* voice, float* values, int n);
    void GenerateModulation(NVoiceInfo* voice, double* values, int n);
    // The same for a voice passed by reference (E float or double); the
    // voice's description is only read.
    template <class E>
    void GenerateModulation(NVoiceInfo const& voice, E* values, int n)
    {
        GenerateModulation(const_cast<NVoiceInfo*>(&voice), values, n);
    }

    bool IsAnalogDriftEnabled() const;
    bool IsConstantAlways();
    // Main thread. The Analog drift value and default become x (clamped).
    void SetDefaultAnalogDrift(double x);

    // Main thread, under the plug-in's exclusive lock; allocates. Saves or
    // loads the settings into the store's current item. Raises "Could not
    // acquire lock." when a slot's curve lock cannot be taken.
    void Store(NXmlStore& store);

    // Main thread; allocates. Registers Depth, Analog drift and the 16 slot
    // amounts with the plug-in under the given section (defined with the
    // processor's data).
    template <class P>
    void AddParametersToPlugin(P& plugin, NStringT<60> const& group);

    // Rows in use and their slot counts; set-up and loading keep both 0..4.
    int GetRowCount() const { return rowCount; }
    int GetItemCount(int row) const { return row >= 0 && row < kRows ? itemCounts[row] : 0; }
    // Main thread. Sets the counts (clamped to 0..4) and clears what falls outside.
    void SetCounts(int rows, int const* items);

    NModulationManager* manager;
    NParameterWithGUI* target;
    NParameterOwner* plugin;
    NModulationProcessorData* data;
    bool enabled = true;
    bool circular = false;
    int32_t rowCount = 0;
    int32_t itemCounts[kRows] = {0, 0, 0, 0};
    bool transformationEnabled = false;
    NLock lock;
    NEnvelope transformation;
    NEnvelopeComputer* evaluator = nullptr;
    int32_t domain = NModulationProcessorDomain::kOff;

private:
    bool IsLive() const { return enabled && rowCount > 0; }
    double SlotValue(int row, int slot, NVoiceInfo& voice, int position, bool& off);
    double ApplyOutputCurve(double x);
    void AddDrift(NVoiceInfo& voice, float* out, int n);
    double DriftAt(NVoiceInfo& voice, int position);
    template <class E>
    void GenerateModulationT(NVoiceInfo* voice, E* values, int n);
};
