/*
 * Supplies what the grid tests run on: small modules whose output is easy to compute, a grid that
 * creates them by name, sample buffers and text conversion. A test makes a grid with MakeTestGrid,
 * places modules with Put and then calls Start, after which audio or voices can be run through it.
 * The factories return references to objects made with new, so ownership passes to whoever calls
 * them.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "params/parameters/NParameterDouble.h"
#include "plugin/modular/NModuleFactories.h"
#include "plugin/modular/NModuleKind.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "plugin/modular/NRackPlugin.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/plugin/NTestModuleKinds.h"

inline NAudioPlugin& NTestGainFactory(NPluginCreateParams&) { return *new NTestGainModule(); }
inline NAudioPlugin& NTestLate64Factory(NPluginCreateParams&)
{
    auto* m = new NTestModule();
    m->latency = 64;
    return *m;
}
inline NAudioPlugin& NTestTagFactory(NPluginCreateParams&)
{
    auto* m = new NTestModule();
    m->tag = 0.5f;
    return *m;
}
// Serves both Sum and Mix, which differ only in the input count given at registration; the module
// made has two input buses in either case.
inline NAudioPlugin& NTestSumFactory(NPluginCreateParams&)
{
    auto* m = new NTestModule();
    m->sumInputs = true;
    m->inputBusCount = 2;
    return *m;
}
inline NAudioPlugin& NTestGenFactory(NPluginCreateParams&)
{
    auto* m = new NTestModule();
    m->tag = 1.0f;
    m->inputBusCount = 0;
    return *m;
}

// Declared ahead of the class because the constructor lists it as a kind, while its body creates
// an NTestGrid and needs the complete class.
NAudioPlugin& NTestGridFactory(NPluginCreateParams& params);

// A grid whose registry holds the test kinds, a nested grid kind and one
// kind whose module is not available.
class NTestGrid : public NAudioPluginModular
{
public:
    explicit NTestGrid(NPluginCreateParams& params, int lines = 6, int inputs = 1, int outputs = 1)
        : NAudioPluginModular(params)
    {
        InitializePluginID(NStringT<60>("NTestGrid"), NStringT<60>());
        SetBasic(true);
        LineCount = lines;
        inputBusCount = inputs;
        inputBusCountInUse = inputs;
        outputBusCount = outputs;
        // The name given here is the one that Put and stored documents use. Kinds may share a
        // factory and differ only in their counts, as Tag and Split do.
        auto add = [&](char const* name, NPluginFactory f, int in, int out) {
            Descriptors.push_back(std::make_unique<NPluginDescriptor>(NStringT<60>(name), NStringT<60>(),
                                                                      NStringT<60>(), NStringT<60>("Test"), f, in,
                                                                      out, false));
        };
        add("Gain", NTestGainFactory, 1, 1);
        add("Late64", NTestLate64Factory, 1, 1);
        add("Tag", NTestTagFactory, 1, 1);
        add("Sum", NTestSumFactory, 2, 1);
        add("Mix", NTestSumFactory, -1, 1);
        add("Split", NTestTagFactory, 1, -2);
        add("Gen", NTestGenFactory, 0, 1);
        add("Grid", NTestGridFactory, 2, 1);
        add("Delay", NDelayPluginBasicInterface, 1, 1);
        level.SetD(this, "Level", "Level", "A setting of the grid's own");
        InputSourceNames.emplace_back("Input");
        if (inputs >= 2)
            InputSourceNames.emplace_back("Sidechain");
    }
    // This body runs before the members are destroyed, so the modules are cleared while level
    // still exists.
    ~NTestGrid() override { Clear(); }

    // Dereferences the result of the lookup, so name must be a kind the constructor registered or
    // a test added to Descriptors.
    NPluginDescriptor& Kind(char const* name) { return *GetPluginDescriptorByID(NStringT<60>(name)); }
    NParameterDoubleT<NTestLinear> level{0.0, 1.0, 0.5};

    NModularSubPlugin* Put(int x, int y, char const* kind) { return PutPlugin(NVector2DT<int>(x, y), Kind(kind), 0); }
    // An unchecked cast: it fits cells holding the small test modules, Gain included, but not a
    // Grid or Delay cell.
    NTestModule& Module(NModularSubPlugin* cell) { return *static_cast<NTestModule*>(cell->Plugin); }
    // Set-up for stereo blocks of at most maxBlock samples; compiles.
    void Start(int maxBlock = 512, int channels = 2)
    {
        // Setup works from these fields, so they are set first. channelStride stays 2 whatever
        // channels is, matching the two slots per bus in NTestBuses.
        hostMaxBlockSize = maxBlock;
        channelCount = channels;
        channelStride = 2;
        Setup();
    }
};

inline NAudioPlugin& NTestGridFactory(NPluginCreateParams& params)
{
    auto* grid = new NTestGrid(params, 6, 2, 1);
    return *grid;
}

// Makes and initialises a test grid.
inline std::unique_ptr<NTestGrid> MakeTestGrid(int lines = 6, int inputs = 1, int outputs = 1)
{
    NPluginCreateParams params;
    auto grid = std::make_unique<NTestGrid>(params, lines, inputs, outputs);
    grid->InitializePlugin();
    return grid;
}

// Host buffers: buses x 2 channel slots of n samples.
// The module registry as the program starts, for the scope: registrations an earlier test made
// (creating a module through the test host registers every family) are taken and put back.
struct NUnregisteredModuleKinds
{
    NUnregisteredModuleKinds() : saved(NTakeModuleKindRegistrations()) {}
    ~NUnregisteredModuleKinds() { NRestoreModuleKindRegistrations(saved); }
    // A copy would put the same registrations back a second time when its own scope ends.
    NUnregisteredModuleKinds(NUnregisteredModuleKinds const&) = delete;
    NUnregisteredModuleKinds& operator=(NUnregisteredModuleKinds const&) = delete;
    NModuleKindRegistrations saved;
};

struct NTestBuses
{
    // Channel c of bus b is data[2 * b + c], so data[2] is the first channel of the second bus.
    // Samples start at zero.
    NTestBuses(int buses, int n) : data(size_t(buses) * 2, std::vector<float>(size_t(n), 0.0f))
    {
        // The pointers are taken once data has its final size. Resizing a channel later could
        // leave its pointer aimed at freed memory, and a copied object would still point into the
        // original's samples.
        for (auto& c : data)
            pointers.push_back(c.data());
    }
    float** Get() { return pointers.data(); }
    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
};

inline std::string NTestText(NStringT<60> const& s)
{
    NBuffer bytes = s.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

// Registers itself as the window layer for its lifetime and records the
// failures reported to it; there is no editor.
class NReportRecorder : public NPluginWindowLayer
{
public:
    NReportRecorder() { NPluginWindowLayer::Register(this); }
    // Registers nullptr and not an earlier layer, so when a recorder nested inside another one
    // ends, the outer one is no longer registered either.
    ~NReportRecorder() override { NPluginWindowLayer::Register(nullptr); }
    bool InitializeNWindows(NAudioPlugin&) override { return false; }
    NControl* GetRootControl(NAudioPlugin&) override { return nullptr; }
    bool HasPerModuleStyleSettings(NAudioPlugin&) override { return false; }
    void EnsureWindowFitsTheScreen(NControl&, bool, int, int) override {}
    bool CreateSystemWindow(NControl&, bool) override { return false; }
    bool HasSystemWindow(NControl&) override { return false; }
    void CloseEditorPopups(NAudioPlugin&) override {}
    void Hide(NControl&) override {}
    void SetSystemParent(NControl&, void*) override {}
    void DestroySystemWindow(NControl&) override {}
    void DestroyWindow(NControl*) override {}
    void InitializeWindow(NControl&) override {}
    void InvalidateWindow(NControl&) override {}
    void FitWindow(NControl&, bool) override {}
    void ShowText(NStringT<60> const&, NStringT<60> const&) override {}
    void ShowError(NStringT<60> const& text) override { errors.push_back(NTestText(text)); }
    void ShowHelp(NStringT<60> const&) override {}
    void ReportException(NStringT<60> const& text) override { reports.push_back(NTestText(text)); }
    void AttachWindowTimer(NAudioPlugin&, NControl&) override {}
    void DetachWindowTimer(NAudioPlugin&, NControl&) override {}
    void SetCloseModalWindowsOnDeactivation(bool) override {}
    void SetPluginKeyboardInput(bool) override {}
    std::vector<std::string> reports;
    std::vector<std::string> errors;
};
