#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "plugin/modular/NAudioPluginWithFX.h"
#include "plugin/modular/NPluginDescriptor.h"

// Between the container and the grid: the registry of module kinds, the
// lookup of a kind by the identifier a document names, the structure
// generation and the fan-out of voice operations to every module.
class NAudioPluginModularBase : public NAudioPluginWithFX
{
public:
    // The voice record the core hands to voice operations: the generation it
    // was built for and, per processor, the offset of the module's sub-voice
    // counted from the start of the table.
    class NModularVoiceBase : public NVoiceData
    {
    public:
        NVoiceData* GetSubVoice(int index) const noexcept
        {
            return reinterpret_cast<NVoiceData*>(reinterpret_cast<uint8_t*>(ModuleDataTable)
                                                 + ModuleDataTable[index]);
        }

        int32_t Generation = 0;
        int32_t ModuleCount = 0;
        // Sub-voices actually built; only these are released or destroyed.
        int32_t BuiltCount = 0;
        int32_t* ModuleDataTable = nullptr;
    };

    using NameMap = std::vector<std::pair<NStringT<60>, NStringT<60>>>;

    explicit NAudioPluginModularBase(NPluginCreateParams& params);
    ~NAudioPluginModularBase() override;

    virtual int GetProcessorCount() { return int(SubPlugins.size()); }
    virtual NSubPlugin* GetProcessor(int index) { return SubPlugins[size_t(index)]; }
    virtual bool IsVoiceEnabledForModule(int, NVoiceInfo const&, NVoiceData*) { return true; }

    // Main thread: ID first, then Name or FullName; null when none.
    NPluginDescriptor* GetPluginDescriptorByID_(NStringT<60> const& id) const;
    // As above, then through the former names, at most as many steps as kinds.
    NPluginDescriptor* GetPluginDescriptorByID(NStringT<60> const& id) const;
    // Case-insensitive map lookup; null when absent.
    static NStringT<60> const* FindName(NameMap const& map, NStringT<60> const& key);

    // Audio thread; never waits for a module's outer lock, allocates nothing.
    int CreateVoice(NVoiceInfo const& info, NVoiceData* voice) override;
    void ReleaseVoice(NVoiceInfo const& info, NVoiceData* voice) override;
    void StopVoice(NVoiceInfo const& info, NVoiceData* voice) override;
    void RestartVoice(NVoiceInfo const& info, NVoiceData* voice) override;
    void KillVoice(NVoiceInfo const& info, NVoiceData* voice) override;
    bool CreateVoice_(NVoiceInfo const& info, NModularVoiceBase* voice, int index);
    void ProcessVoicesBefore(int n) override;

    // Immutable descriptors; grids built from the same kinds share them.
    std::vector<std::shared_ptr<NPluginDescriptor>> Descriptors;
    NameMap LegacyNames;
    NameMap SettingsItemNames;
    std::atomic<int32_t> StructureGeneration{0};

private:
    enum class VoiceOp
    {
        Release,
        Stop,
        Restart,
        Kill
    };
    void ForEachVoiceModule(NVoiceInfo const& info, NVoiceData* voice, VoiceOp op);
};

// Tries a module's processing lock shared, never waiting (the data lock's
// writers hold it exclusively); left on destruction. Leaving never ends the program: a failure is
// reported and ignored. Audio thread.
class NModuleSharedLock
{
public:
    explicit NModuleSharedLock(NAudioPlugin& module) noexcept;
    ~NModuleSharedLock();
    NModuleSharedLock(NModuleSharedLock const&) = delete;
    NModuleSharedLock& operator=(NModuleSharedLock const&) = delete;
    bool IsHeld() const noexcept { return held; }

private:
    NAudioPlugin* plugin;
    bool held = false;
};
