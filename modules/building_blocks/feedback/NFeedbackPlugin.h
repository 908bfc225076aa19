#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "modules/building_blocks/feedback/NDelaySeparateRead.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterGain.h"
#include "params/parameters/NParameterInt.h"
#include "params/values/NValueRatio.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueStereo.h"
#include "params/values/NValueTime.h"
#include "plugin/core/NAudioPluginHostSync.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NStorageGrowth.h"

// Closes loops in the module grid: takes what other modules sent into its
// feedback channel, delays it by L samples (the loop's delay, exact while no
// block exceeds L), scales and optionally clips it, and adds its own input.
// Asks for blocks of at most min(L, 1024) samples.
class NFeedbackPlugin : public NAudioPlugin
{
public:
    static constexpr int kMaxRequestedBlock = 1024;
    static constexpr double kMaxDelaySeconds = 10.0;

    explicit NFeedbackPlugin(NPluginCreateParams& params);
    ~NFeedbackPlugin() override;

    void InitializePluginFeatures() override;
    // The tempo sync's note length, then with sync off the delay length.
    void AnyChangeNotify() override;
    // Main thread: the feedback channels, the rings reserved for the delay
    // the current settings give. Allocates.
    void SetupBasicPlugin() override;
    // The lines go.
    void ReleaseAudioStorage() override;
    int GetTailSamples() override { return delayLength; }
    int GetSilenceDetectionSamples() override { return delayLength; }
    // Audio thread; no allocation.
    void ProcessBasicPlugin(float** in, float** out, int n) override;

    // The delay length from tempo sync or Delay, limited to the Delay range
    // and to what the rings hold (a longer one asks the main thread to grow
    // them); stores it and requests the block limit. Audio or main thread.
    void UpdateDelayLength(bool withSync) noexcept;
    // The longest delay in samples at the current rate.
    int64_t MaxDelaySamples() const noexcept;
    // The length tempo sync (at state's tempo) or a Delay of seconds gives,
    // 1 to MaxDelaySamples. Any thread; no allocation.
    int64_t DelaySamples(bool withSync, NMIDIState const& state, double seconds) const noexcept;
    // The longest delay the rings hold now; 0 before set-up.
    int64_t ReservedDelaySamples() const noexcept;

    // Main-thread heartbeat: grows the rings a block asked for.
    void ProcessUpdate() override;
    // Main thread: grows the rings for the current settings, when they
    // need it, under the exclusive locks.
    void OnTimingChange(NOnNotifyParams& params);
    // Whether a block asked for a longer ring than there is. Any thread.
    bool GrowthRequested() const noexcept { return growth.Requested(); }

    NParameterIntT<NValueIntPlus1> channel{NTypeStorage<int, int>(0), 0, 15};
    NParameterDoubleT<NValueScalePowerT<NValueTimeMSWithSamples, 4>, double> delay{
        NTypeStorage<double, double>(0.01), 0.0, kMaxDelaySeconds};
    NParameterVolumeSqrT<NValueScalePowerT<NValueVolumeSqr, 2>> volume;
    NParameterVolumeSqrT<NValueScalePowerT<NValueVolumeSqr, 2>> inputVolume;
    NParameterBool clip;
    NParameterIntT<NValueNumber<int, int, 1, 0>> syncMul{NTypeStorage<int, int>(1), 1, 64};
    std::vector<NDelaySeparateRead<float>> lines;
    int32_t delayLength = 1024;
    // The block size the last set-up planned for.
    int32_t setupBlockSize = 0;
    NAudioPluginHostSync hostSync;

private:
    // The ring length that holds a delay of length samples and the records
    // a block brings beside it.
    int64_t RingRoom(int64_t length) const noexcept;
    // Main thread: rings for the current settings and, when requested, for
    // the longest length a block asked for.
    void GrowStorage(bool requested);
    NStorageGrowth growth;
    // The longest length a block asked for and could not take.
    std::atomic<int32_t> askedLength{0};
    // The last tempo a block saw, for main-thread reservations of synced
    // delays.
    std::atomic<double> lastTempo{0.0};
};

class NFeedbackPluginBasic : public NFeedbackPlugin
{
public:
    explicit NFeedbackPluginBasic(NPluginCreateParams& params) : NFeedbackPlugin(params) { SetBasic(true); }
    ~NFeedbackPluginBasic() override = default;
};

NAudioPlugin& NFeedbackPluginBasicInterface_Create(NPluginCreateParams& params);
