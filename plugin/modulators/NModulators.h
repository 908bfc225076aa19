#pragma once

#include "plugin/core/NPluginModulators.h"

// The modulators a plug-in asked for, in index order: made here, deleted
// with the component.
class NModulators final : public NPluginModulators
{
public:
    explicit NModulators(NAudioPlugin& owner_) : owner(owner_) {}
    ~NModulators() override;
    NModulators(NModulators const&) = delete;
    NModulators& operator=(NModulators const&) = delete;

    // Appends count modulators of the owner, each with its sub-system and the
    // range slots of its first targets. Main thread.
    void Create(int count);

    List& GetList() noexcept override { return lfos; }
    int GetCount() const noexcept override { return lfos.GetCount(); }
    void Store(NXmlStore& store) override;
    void Setup() override;
    void Process(float** in, int n, int channels) override;
    void Update() override;
    bool AnyProcessing() const override;
    bool IsTarget(int index) override;
    bool UpdateParameterSets() override;
    void DetectAssignable() override;
    void UpdateParameterAssociations() override;
    void AddAutomation() override;
    void RestartOnPattern() noexcept override;

private:
    NAudioPlugin& owner;
    List lfos;
};
