#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/events/NEventTarget.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterGain.h"
#include "params/values/NValueGain.h"
#include "params/values/NValueStereo.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "plugin/modular/NPluginDescriptor.h"

// A plug-in that owns an ordered list of complete sub-plug-ins, forwards the
// lifecycle to them, names them uniquely and publishes their meters.
// Main thread unless a member says otherwise.
class NAudioPluginWithFX : public NAudioPlugin
{
public:
    static constexpr uint8_t FXOptionSubParameters = 1u << 0;
    static constexpr uint8_t FXOptionForwardLatency = 1u << 1;
    static constexpr uint8_t FXOptionMeters = 1u << 2;

    // The wrapper of one owned sub-plug-in.
    // The channels a meter measured last and their peak, kept while nothing
    // writes them: the next meter of the same channels and length (the input
    // of the module after the one measured) takes the peak instead of
    // reading the samples again. Whoever writes a buffer forgets it first.
    struct NMeterPeakMemo : ScannedPeak
    {
        // The meters' readings of the peak, once a meter took them: the
        // square root always, the dB reading once one needed its logarithm.
        bool readings = false;
        bool decibelsKnown = false;
        double root = 0.0;
        double decibels = 0.0;
        void Forget() noexcept { count = 0; }
    };

    class NSubPlugin : public NEventTarget
    {
    public:
        // Creates the sub-plug-in through the factory and, with addToList,
        // appends the wrapper to the owner's list. A raising factory undoes
        // the wrapper and lets the exception pass.
        NSubPlugin(NAudioPluginWithFX& owner, NStringT<60> const& kindName, NStringT<60> const& fullName,
                   NStringT<60> const& storedName, NPluginFactory factory, bool addToList);
        // The sub-plug-in's DestroyPlugin first; a failure there is reported
        // and does not stop the destruction.
        ~NSubPlugin() override;

        void Create(NAudioPluginWithFX& owner, NStringT<60> const& kindName, NStringT<60> const& fullName,
                    NStringT<60> const& storedName, NPluginFactory factory, bool addToList);
        virtual void Setup();
        virtual void AddParameters(NAudioPluginWithFX& owner, NStringT<60> const& section);
        virtual bool IsRelevantForSleepOnSilence() { return true; }
        virtual void OnRename();
        void OnRenameHandler(NOnNotifyParams& params);
        void Store(NXmlStore& store);

        // Audio thread, no allocation: peak meters of one block. With a memo,
        // channels it holds take its peak and the peak measured is kept.
        // Inline: the grid calls one or the other 24 times a block.
        void ProcessMetersSrc(float** channels, int n, int channelCount, NMeterPeakMemo* memo = nullptr) noexcept
        {
            UpdateMeters(false, channels, n, channelCount, memo);
        }
        void ProcessMetersDst(float** channels, int n, int channelCount, NMeterPeakMemo* memo = nullptr) noexcept
        {
            UpdateMeters(true, channels, n, channelCount, memo);
        }
        // Audio thread: the reported gain factor (1 = none) and detector level.
        void UpdateGainReduction(double gain, int n) noexcept;
        void UpdateLevelDetector(double level, int n) noexcept;

        NAudioPluginWithFX* Owner = nullptr;
        NAudioPlugin* Plugin = nullptr;
        NStringT<60> KindName;
        NStringT<60> FullName;
        NStringT<60> StoredName;
        bool Renamed = false;
        NParameterBool EnabledParameter;
        NParameterVolumeSqrT<NValueVolumeSqr> MeterIn;
        NParameterVolumeSqrT<NValueVolumeSqr> MeterOut;
        NParameterVolumeSqrT<NValueVolumeSqr> MeterLevelDetector;
        NParameterGainT<NValueGainCO> MeterInDB;
        NParameterGainT<NValueGainCO> MeterOutDB;
        NParameterGainT<NValueGainCO> MeterGainReduction;

    private:
        // The last peak a dB meter took the logarithm of (at least 1e-10;
        // -1 none yet) and its reading.
        struct NMeterLogRef
        {
            double peak = -1.0;
            double decibels = 0.0;
        };
        // The output meters, or the input meters.
        void UpdateMeters(bool output, float** channels, int n, int channelCount, NMeterPeakMemo* memo) noexcept;
        NMeterLogRef MeterInLog;
        NMeterLogRef MeterOutLog;
        // The module's decay factor to the power of the last block's length.
        double meterDecayBase = 0.0;
        double meterDecayPower = 1.0;
        int32_t meterDecaySamples = -1;
    };

    explicit NAudioPluginWithFX(NPluginCreateParams& params);
    ~NAudioPluginWithFX() override;

    void DestroyPlugin() override;
    void GetAudioPluginList(NPointerList<NAudioPlugin, 0>& list) override;
    void Setup_Locked() override;
    // Our own set-up and the sub-plugins', again while their limits move ours.
    void SetupWithSubPlugins();
    // Unreachable: the sub-plug-ins take the rates and stay unset too.
    void SetupWithoutStorage() override;
    void ReleaseAudioStorage() override;
    void DisableNeedReportLatency() override;
    void UpdateMaxBlockSize() override;
    int GetSilenceDetectionSamples() override;
    bool IsFinishedReady() override;
    void PerformDetectSleepOnSilenceAvailable() override;
    void ProcessUpdate() override;
    void ProcessSpace(int) override {}
    void DestroyVoices() override;
    void AddParameters() override;
    bool IsParameterAttached(NParameter& parameter) override;
    void DetectAssignable() override;
    bool UpdateParameterSet() override;
    void UpdateParameterSetRecursive() override;
    void LoadUpdate() override;
    void LoadUpdateGUI() override;
    void GetMissingFileList(NStringList& list) override;
    int RelocateMissingFiles() override;
    virtual void Setup_AfterSubPlugins() {}

    // Audio thread: a sub-plug-in's gain-reduction curves and level-detector
    // signal, found through the reporter's index.
    void ProcessGainReport(NAudioPlugin& reporter, float** channels, int n, int reportedChannels) override;
    void ProcessLevelDetectorReport(NAudioPlugin& reporter, float** channels, int n, int reportedChannels) override;

    // base + " " + the lowest n from 1 that no wrapper's full name has
    // (letter case and diacritics ignored).
    NStringT<60> GetUniqueSubPluginFullName(NStringT<60> const& base) const;
    // Removes the wrapper at index, destroying it unless keep is set.
    // "Index out of range." outside the list.
    void Delete(int index, bool keep, bool shrink);

    // Case- and diacritics-insensitive equality of names.
    static bool SameName(NStringT<60> const& a, NStringT<60> const& b);

    std::vector<NSubPlugin*> SubPlugins;
    uint8_t FXOptions = FXOptionSubParameters | FXOptionForwardLatency;

protected:
    void DeleteAllSubPlugins() noexcept;
};
