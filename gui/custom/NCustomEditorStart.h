#pragma once

#include "gui/styles/NWindowsModule.h"
#include "plugin/product/NProductEditorHooks.h"

// Registers the GUI layer's side of the product's editor start (the window
// system, the bitmap repository and the custom editor). Main thread, once at
// module start.
void NRegisterCustomEditorStart();
