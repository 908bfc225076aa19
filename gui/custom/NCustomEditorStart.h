#pragma once

#include "gui/styles/NWindowsModule.h"
#include "plugin/product/NProductEditorHooks.h"

class NAudioPlugin;
class NControl;

// Registers the GUI layer's side of the product's editor start (the window
// system, the bitmap repository and the custom editor). Main thread, once at
// module start.
void NRegisterCustomEditorStart();

// Where the product's editor start finds the window module of this loaded library: the
// library's window layer sets it (starting what the window system needs and returning its
// module; null when there is none). Without it the start goes through the registered plug-in
// window layer, which knows no colours. Main thread.
// Deletes the child controls of a plug-in's editor window; the product's editor first
// forgets its placements and the macro controls their links to those controls. Main thread.
void NDestroyEditorWindowContents(NControl& window);

using NCustomEditorWindowModuleFn = NWindowsModule* (*)(NAudioPlugin& plugin);
void NSetCustomEditorWindowModule(NCustomEditorWindowModuleFn find) noexcept;
