#pragma once

#include "base/strings/NString.h"

class NAudioPlugin;
class NControl;
class NXmlItem;

// What the product's editor start needs of the window system, the bitmap
// repository and the custom editor, all above the engine. The GUI layer
// implements it and registers one instance; tests register a fake. Main thread.
class NProductEditorHooks
{
public:
    NProductEditorHooks() = default;
    NProductEditorHooks(NProductEditorHooks const&) = delete;
    NProductEditorHooks& operator=(NProductEditorHooks const&) = delete;

    // Registers the hooks (null removes them); the caller keeps them alive.
    static void Register(NProductEditorHooks* hooks) noexcept;
    static NProductEditorHooks* Get() noexcept;

    // Starts the window system with the main colours of the item (attributes
    // "MainColor0".."MainColor3"). Raises NException when it cannot.
    virtual void InitMWindows(NAudioPlugin& plugin, NXmlItem& colours) = 0;
    // Records an embedded image for loading on first use; the data stays
    // where it is. May raise NException.
    virtual void LoadBitmapNIMG(NStringT<60> const& name, void const* data, int size) = 0;
    // The product's editor under parent, built from the plug-in's own
    // definition; owned by the caller.
    virtual NControl* CreateCustomEditor(NControl& parent, NStringT<60> const& name, NAudioPlugin& plugin) = 0;

protected:
    ~NProductEditorHooks() = default;
};
