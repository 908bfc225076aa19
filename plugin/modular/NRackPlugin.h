#pragma once

#include "plugin/modular/NAudioPluginModular.h"

template <class T>
class NModularPluginWithAllModulesT;

// The grid with the registry of every module kind. zeroLatency picks the
// zero-latency factories of the three basic grid kinds.
template <>
class NModularPluginWithAllModulesT<NAudioPluginModular> : public NAudioPluginModular
{
public:
    NModularPluginWithAllModulesT(NPluginCreateParams& params, bool zeroLatency);
    ~NModularPluginWithAllModulesT() override = default;

    // Main thread: the nine former names, the two settings-item names and
    // a descriptor of every kind NModuleKinds lists, in its order.
    static void FillRegistry(NAudioPluginModularBase& grid, bool zeroLatency);
};

// The generic modular product: a grid with side-chain input, macro controls
// and modulators of its own unless basic.
class NRackPlugin : public NModularPluginWithAllModulesT<NAudioPluginModular>
{
public:
    NRackPlugin(NPluginCreateParams& params, int lines);
    ~NRackPlugin() override = default;

    // As a module: the counts the product shares with its modules first.
    void InitializePluginFeatures() override;
    // "Input", and the side-chain name with two or more input buses.
    void FinalizePluginFeatures() override;

    NStringT<60> SideChainSourceName;
};

class NRackPluginBasic : public NRackPlugin
{
public:
    using NRackPlugin::NRackPlugin;
};

class NRack16PluginBasic : public NRackPlugin
{
public:
    using NRackPlugin::NRackPlugin;
};

class NRack32PluginBasic : public NRackPlugin
{
public:
    using NRackPlugin::NRackPlugin;
};

template <class T>
class NRackPluginWithCategorizerBase : public T
{
public:
    using T::T;
};

// The intermediate product class: six lines and the product's counts.
class NRack1Plugin : public NRackPluginWithCategorizerBase<NRackPlugin>
{
public:
    explicit NRack1Plugin(NPluginCreateParams& params);
    ~NRack1Plugin() override = default;
};

class NRackZeroLatencyPlugin : public NModularPluginWithAllModulesT<NAudioPluginModular>
{
public:
    NRackZeroLatencyPlugin(NPluginCreateParams& params, int lines);
    ~NRackZeroLatencyPlugin() override = default;
};

class NRackZeroLatencyPluginWithSideChain : public NRackZeroLatencyPlugin
{
public:
    NRackZeroLatencyPluginWithSideChain(NPluginCreateParams& params, int lines);
    ~NRackZeroLatencyPluginWithSideChain() override = default;
};

class NRackZeroLatencyPluginWithSideChainBasic : public NRackZeroLatencyPluginWithSideChain
{
public:
    using NRackZeroLatencyPluginWithSideChain::NRackZeroLatencyPluginWithSideChain;
};

class NRack16ZeroLatencyPluginBasic : public NRackZeroLatencyPluginWithSideChain
{
public:
    using NRackZeroLatencyPluginWithSideChain::NRackZeroLatencyPluginWithSideChain;
};

class NRack32ZeroLatencyPluginBasic : public NRackZeroLatencyPluginWithSideChain
{
public:
    using NRackZeroLatencyPluginWithSideChain::NRackZeroLatencyPluginWithSideChain;
};

NAudioPlugin& NRackPluginInterface(NPluginCreateParams& params);
NAudioPlugin& NRackPluginBasicInterface(NPluginCreateParams& params);
NAudioPlugin& NRack16PluginBasicInterface(NPluginCreateParams& params);
NAudioPlugin& NRack32PluginBasicInterface(NPluginCreateParams& params);
NAudioPlugin& NRackZeroLatencyPluginWithSideChainBasicInterface(NPluginCreateParams& params);
NAudioPlugin& NRack16ZeroLatencyPluginBasicInterface(NPluginCreateParams& params);
NAudioPlugin& NRack32ZeroLatencyPluginBasicInterface(NPluginCreateParams& params);

// The test host's lookup: the kind's factory through the registry's rules, as
// a top-level plug-in; null when no kind matches. Raises what the factory
// raises. Main thread.
NAudioPlugin* NCreateModuleByKind(NStringT<60> const& kind, NPluginCreateParams& params);
