/*
 * Stands in for the window system in tests by keeping its whole state in public fields. A test
 * sets geometry, DPI factors and the hit control, the layer hands them back when queried, and
 * selected actions add a text entry to one ordered log. Queries, empty overrides and the creation
 * or destruction of the system window leave no entry. The plug-in class returns the layer's own
 * control as its editor, so both work on the same object, and the binding helper ties a control to
 * a parameter.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/core/NControl.h"
#include "params/parameters/NParameter.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "tests/support/NFacePluginSupport.h"

// A window system without windows: the editor window is a plain control
// whose sizes, DPI factors and hit test the test sets; every call the faces
// make is written down.
class NHeadlessWindowLayer : public NPluginWindowLayer
{
public:
    // Registration lasts as long as the object. The destructor registers nullptr rather than an
    // earlier layer, so lifetimes of two layers should not overlap.
    NHeadlessWindowLayer() { Register(this); }
    ~NHeadlessWindowLayer() override { Register(nullptr); }

    bool InitializeNWindows(NAudioPlugin&) override { return available; }
    NControl* GetRootControl(NAudioPlugin&) override { return &root; }
    bool HasPerModuleStyleSettings(NAudioPlugin&) override { return false; }
    void EnsureWindowFitsTheScreen(NControl&, bool, int, int) override {}
    bool CreateSystemWindow(NControl&, bool) override
    {
        systemWindow = true;
        return true;
    }
    bool HasSystemWindow(NControl&) override { return systemWindow; }
    void CloseEditorPopups(NAudioPlugin&) override {}
    void Hide(NControl&) override { calls.push_back("Hide"); }
    void SetSystemParent(NControl&, void* parent) override
    {
        parentView = parent;
        calls.push_back(parent == nullptr ? "Detach" : "Attach");
    }
    void DestroySystemWindow(NControl&) override { systemWindow = false; }
    // The editor window is a member of this layer, so deleting the control here would be invalid.
    void DestroyWindow(NControl*) override {}
    void InitializeWindow(NControl&) override {}
    void InvalidateWindow(NControl&) override { calls.push_back("Invalidate"); }
    void FitWindow(NControl&, bool now) override { calls.push_back(now ? "Fit now" : "Fit"); }
    void ShowText(NStringT<60> const&, NStringT<60> const&) override {}
    void ShowError(NStringT<60> const&) override {}
    void ShowHelp(NStringT<60> const&) override { calls.push_back("Help"); }
    void ReportException(NStringT<60> const&) override { calls.push_back("Exception"); }
    void AttachWindowTimer(NAudioPlugin&, NControl&) override {}
    void DetachWindowTimer(NAudioPlugin&, NControl&) override {}
    void SetCloseModalWindowsOnDeactivation(bool) override {}
    void SetPluginKeyboardInput(bool) override {}

    NPluginWindowGeometry GetWindowGeometry(NControl&) override { return geometry; }
    // The window reacts to a new size as the real one does: it tells the host.
    void SetWindowSize(NControl&, int w, int h) override
    {
        // Size and log entry are stored before the callback runs, so a callback that asks for the
        // geometry gets the new size, and calls it makes are logged after this one.
        geometry.width = w;
        geometry.height = h;
        calls.push_back("SetSize " + std::to_string(w) + "x" + std::to_string(h));
        if (onResize)
            onResize(w, h);
    }
    void ModifyResize(NControl&, int& w, int& h) override
    {
        calls.push_back("ModifyResize " + std::to_string(w) + "x" + std::to_string(h));
        // Rounds up to a multiple of 10 by integer division: 201 gives 210 / 10 * 10 = 210, while
        // 200 stays 200. The log keeps the size as requested, and geometry is unchanged.
        w = (w + 9) / 10 * 10;
        h = (h + 9) / 10 * 10;
    }
    void Show(NControl&) override { calls.push_back("Show"); }
    NParameterControl* ControlDirectlyAtPos(NControl&, int, int) override { return hit; }
    double GetDPIFactor(NControl&) override { return windowFactor; }
    double GetDPIFactorOfCurrentScreen(NControl&) override { return screenFactor; }
    double GetMainDPIFactor() override { return mainFactor; }
    bool RightClickDefault() override { return rightClickDefault; }

    NControl root;
    NControl window;
    NPluginWindowGeometry geometry;
    double windowFactor = 1.0;
    double screenFactor = 1.0;
    double mainFactor = 1.0;
    bool rightClickDefault = false;
    bool available = true;
    bool systemWindow = false;
    void* parentView = nullptr;
    NParameterControl* hit = nullptr;
    std::function<void(int, int)> onResize;
    std::vector<std::string> calls;
};

// The face plug-in with an editor window in the headless layer.
class NEditorFacePlugin : public NFacePlugin
{
public:
    // Only a reference is kept, so the layer must outlive the plug-in.
    explicit NEditorFacePlugin(NHeadlessWindowLayer& windows) : layer(windows) {}
    NControl* CreatePluginWindowObject(NControl&, NStringT<60> const&) override { return &layer.window; }
    NHeadlessWindowLayer& layer;
};

// Binds a control to a parameter as the editor's loader does.
inline void NBindControl(NParameterControl& control, NParameter& parameter)
{
    control.tags.slots[0].tag = NParameter::kControlTag;
    control.tags.slots[0].kind = 0;
    // The slot holds the parameter's address as an integer, so the parameter must stay alive and
    // unmoved while the binding is used.
    control.tags.slots[0].value = static_cast<int64_t>(reinterpret_cast<intptr_t>(&parameter));
}
