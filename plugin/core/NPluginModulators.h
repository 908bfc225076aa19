#pragma once

#include "base/core/NListT.h"
#include "plugin/core/NAudioPlugin.h"

class NXmlStore;

// What the core asks of a plug-in's modulators. The plug-in holds one only
// when it asked for modulators (CreateLFOs with a count above 0); the
// implementation, in plugin/modulators, owns the modulator list.
//
// Threads: Process and RestartOnPattern run on the audio thread (no
// allocation, no waiting); everything else on the main thread.
class NPluginModulators
{
public:
    using List = NListT<NAudioPlugin::NLFO, NItemType::Borrowed, 0, 0>;

    virtual ~NPluginModulators() = default;

    // The modulators in index order. Those the plug-in made are deleted with
    // the component; a caller that adds its own removes them first.
    virtual List& GetList() noexcept = 0;
    virtual int GetCount() const noexcept = 0;

    // The "LFOs" item: a settings pass over every "LFO"+i, then a parameters
    // pass; a missing item makes the modulator undefined. A failing
    // modulator ends its pass; the failure goes to the load errors.
    virtual void Store(NXmlStore& store) = 0;
    // Under the exclusive locks: every modulator's Initialize, and one pass
    // with no input that writes the targets.
    virtual void Setup() = 0;
    // Every enabled modulator's block.
    virtual void Process(float** in, int n, int channels) = 0;
    // The heartbeat: meters, shapes and the rebuilds the audio thread asked for.
    virtual void Update() = 0;
    // Some modulator is on and has targets.
    virtual bool AnyProcessing() const = 0;
    // Whether an enabled target of some modulator is the registered parameter.
    virtual bool IsTarget(int index) = 0;
    // The shares of UpdateParameterSet (true when a set changed),
    // DetectAssignable and the target association update.
    virtual bool UpdateParameterSets() = 0;
    virtual void DetectAssignable() = 0;
    virtual void UpdateParameterAssociations() = 0;
    // Every modulator's parameters to the host's automation list.
    virtual void AddAutomation() = 0;
    // The arpeggiator's pattern starts: the modulators that follow it restart.
    virtual void RestartOnPattern() noexcept = 0;
};
