#pragma once

#include <cstdint>

#include "audio/NMeters.h"
#include "base/core/NColor.h"
#include "base/events/NEventTarget.h"
#include "gui/analysis/NMeterTimeGraphs.h"
#include "gui/graphs/framework/NAxisRenderers.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/framework/NLineGraphHorizontal.h"

class NControl;
class NLayoutSwitch;
class NSelector;

// The container's GUI: a meters panel, a time-graph editor with the position marker and the
// four guide lines, a switch that shows one of them (or the disabled placeholder) and a mode
// control. Made by NBuildMetersGUI; tests are its only callers (no window of the product
// shows a meter container). Main thread.

// One view of an owner with the names of its objects.
struct NMetersViewEntry
{
    NMeters::NView* view = nullptr;
    NStringT<60> meterName;
    NStringT<60> timeGraphName;
    // Alpha 0: the view keeps the colour it has.
    NColor color{255, 255, 255, 0};
};

class NMetersGUI;

// The time-graph editor: before each paint every time graph copies its buffer for the width of
// the field and the marker moves to the container's static position.
class NMetersTimeGraphEditor : public NGraphEditor
{
public:
    NMetersTimeGraphEditor(NControl& parentControl, NStringT<60> const& controlId, NMetersGUI& owner);
    void Paint(NDrawer& drawer) override;
    // What Paint does before the graphs paint; the field must be laid out.
    void PrepareGraphs();

    NMetersGUI* gui;
};

// The top control of the container's GUI; tells the GUI when the tree goes first.
class NMetersTopControl : public NControl
{
public:
    NMetersTopControl(NControl& parentControl, NStringT<60> const& controlId, NMetersGUI& owner);
    ~NMetersTopControl() override;

    NMetersGUI* gui;
};

class NMetersGUI final : public NMeters::NGUI, public NEventTarget
{
public:
    explicit NMetersGUI(NMeters& owner) : meters(owner) {}
    ~NMetersGUI() override;
    NMetersGUI(NMetersGUI const&) = delete;
    NMetersGUI& operator=(NMetersGUI const&) = delete;

    void Invalidate() override;
    bool HasModeControl() const override { return modeControl != nullptr; }
    bool IsModeControlShown() override;
    void UpdateMode(NMeters& container) override;
    void ConfigureTimeGraphEditor(NMeters& container) override;
    NControl* GetMeterPanel() override;
    void PlaceMeter(NControl& panel, NControl& control) override;
    void RelayoutMetersPanel() override;
    bool GetReferenceColor(NColor& color) override;
    NGraphEditor* GetTimeGraphEditor() override { return editor; }

    // The mode control's choice: the display mode, then the container's mode switch.
    void OnModeSelected(NOnNotifyParams& params);
    // The control tree is gone; every reference is dropped.
    void ControlsGone();
    // The control the view switch shows now.
    NControl* ShownControl() const;

    NMeters& meters;
    NMetersTopControl* top = nullptr;
    NSelector* modeControl = nullptr;
    NControl* placeholder = nullptr;
    NControl* metersPanel = nullptr;
    // When set, meters are placed in it instead of the meters panel.
    NControl* alternativeParent = nullptr;
    NMetersTimeGraphEditor* editor = nullptr;
    NLayoutSwitch* viewSwitch = nullptr;
    // Enabled exactly when the container is.
    NControl* enabledControls[2] = {nullptr, nullptr};
    // Enabled only when the container is and time graphs are shown.
    NControlList timeGraphControls;
    NMeters::TimeGraphPosGraphType marker;
    NLineGraphHorizontal guides[NMeters::kGuides];
    NAxisRendererLevelGeneralized axes[2];
};

// Builds the GUI on the parent, sets the container's references and created, lets each view
// create and add its objects, applies a pending deferred item and returns the top control.
NControl* NBuildMetersGUI(NControl& parentControl, NMeters& meters, NMetersViewEntry const* views, int viewCount);
