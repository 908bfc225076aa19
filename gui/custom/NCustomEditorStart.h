#pragma once

#include "plugin/product/NProductEditorHooks.h"

class NStyle;
class NWindowSystem;

// Least form of the module's window-system start until the styles and window
// code define it: the main colours of the last start are kept. Main thread.
struct NWindowsModule
{
    static void InitMWindows(NXmlItem* definition, NStyle* style, NWindowSystem* system);
    static NXmlItem* mainColours;
};

// Registers the GUI layer's side of the product's editor start (the window
// system, the bitmap repository and the custom editor). Main thread, once at
// module start.
void NRegisterCustomEditorStart();
