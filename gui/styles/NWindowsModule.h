#pragma once

// The window module: the hidden desktop control every window hangs below, the style
// of windows without one of their own, the current popup, the window that must stay
// active, and the help requests of its windows.

#include <memory>

#include "gui/core/NWindowManager.h"
#include "gui/styles/NPlainStyle.h"

class NControl;
class NStyle;
class NWindowSystem;
class NXmlItem;

// Main thread.
struct NWindowsModule : NWindowsModuleCore
{
    // Makes the desktop control; the plain style is the default style.
    NWindowsModule();
    ~NWindowsModule() override;
    NWindowsModule(NWindowsModule const&) = delete;
    NWindowsModule& operator=(NWindowsModule const&) = delete;

    NStyle* GetDefaultStyle() override { return defaultStyle; }
    // Shows the help document for the control in an information window captioned
    // "Help"; nothing when no help is found. Runs modally; allocates.
    void DoHelp(NControl& control, int reason) override;

    // The window-system start of the product's editor: keeps a copy of the main colours.
    static void InitMWindows(NXmlItem* definition, NStyle* style, NWindowSystem* system);
    static NXmlItem* mainColours;

    NPlainStyle plainStyle;
    // Not owned; the plain style unless another is set.
    NStyle* defaultStyle = &plainStyle;

private:
    std::unique_ptr<NControl> desktopControl;
};
