/*
 * Each override either logs its call in a public counter or list or gives a fixed answer, so a
 * test drives the container and then reads what it asked for. FakeServices hands out the fake
 * meters and time graphs, and it is in force from its constructor to its destructor.
 */
#pragma once

// Fakes of the editor's half for the meter container's tests: a GUI, a meter, a time graph
// and the services that make them, registered for the life of a fixture.
#include <string>
#include <vector>

#include "audio/NMeters.h"
#include "tests/support/NStringTestUtil.h"

namespace meterstest
{
class FakeGUI final : public NMeters::NGUI
{
public:
    void Invalidate() override { ++invalidated; }
    bool HasModeControl() const override { return modeControl; }
    bool IsModeControlShown() override { return shown; }
    void UpdateMode(NMeters&) override { ++modeUpdates; }
    void ConfigureTimeGraphEditor(NMeters&) override { ++editorConfigured; }
    NControl* GetMeterPanel() override { return nullptr; }
    void PlaceMeter(NControl&, NControl&) override {}
    void RelayoutMetersPanel() override { ++relayouts; }
    bool GetReferenceColor(NColor&) override { return false; }
    NGraphEditor* GetTimeGraphEditor() override { return nullptr; }

    // Tests set these two to choose what the GUI reports. By default there is no mode control, yet
    // it counts as shown when asked.
    bool modeControl = false;
    bool shown = true;
    int invalidated = 0;
    int modeUpdates = 0;
    int editorConfigured = 0;
    int relayouts = 0;
};

class FakeMeter final : public NMeters::NMeter
{
public:
    using NMeter::NMeter;
    void InitializeGUI() override { ++guiInitialized; }
    NControl* CreateMeter(NControl&) override { return nullptr; }
    void Update() override { ++updates; }
    int guiInitialized = 0;
    int updates = 0;
};

class FakeTimeGraph final : public NMeters::NTimeGraph
{
public:
    using NTimeGraph::NTimeGraph;
    void InitializeGUI() override { ++guiInitialized; }
    void CreateTimeGraphs(NGraphEditor*) override {}
    void Update() override { ++updates; }
    int guiInitialized = 0;
    int updates = 0;
};

struct MenuItem
{
    std::string text, text2;
    int icon = 0;
    int id = 0;
};

class FakeServices final : public NMetersGUIServices
{
public:
    // The initializer reads Get() before the body registers this object, so previous holds the
    // services in force until now. Nested instances must therefore be destroyed in reverse order,
    // or a dead one could be registered again.
    FakeServices() : previous(Get()) { Register(this); }
    ~FakeServices() override { Register(previous); }
    // A copy's destructor would register previous a second time, while the first object still
    // expects to be in force.
    FakeServices(FakeServices const&) = delete;
    FakeServices& operator=(FakeServices const&) = delete;

    NMeters::NMeter* CreateMeter(MeterKind kind, NStringT<60> const& name) override
    {
        // The kind is logged before the object is made. The fake keeps no pointer to the new
        // object and never deletes it.
        meterKinds.push_back(kind);
        return new FakeMeter(name);
    }
    NMeters::NTimeGraph* CreateTimeGraph(TimeGraphKind kind, NStringT<60> const& name) override
    {
        timeGraphKinds.push_back(kind);
        return new FakeTimeGraph(name);
    }
    void AddMenuItem(NMenu&, NStringT<60> const& text, NStringT<60> const& text2, int icon, int id) override
    {
        items.push_back({Utf8(text), Utf8(text2), icon, id});
    }
    // The engine never looks inside a menu: a stand-in address is enough to follow it.
    void ShowMenu(NMeters::NView& view, NControl&) override
    {
        ++menusShown;
        // Clearing first leaves only the latest menu's entries in items, while menusShown keeps
        // adding up.
        items.clear();
        view.menu = reinterpret_cast<NMenu*>(&menuStandIn);
        view.AddMenuItems(*view.menu);
    }
    void DeleteMenu(NMenu*) override { ++menusDeleted; }

    NMetersGUIServices* previous;
    std::vector<int> meterKinds, timeGraphKinds;
    std::vector<MenuItem> items;
    alignas(16) unsigned char menuStandIn[64] = {};
    int menusShown = 0;
    int menusDeleted = 0;
};
} // namespace meterstest
