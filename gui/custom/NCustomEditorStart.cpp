#include "gui/custom/NCustomEditorStart.h"

#include <memory>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmapRepository.h"
#include "gui/custom/NCustomEditor.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "system/module/NMessageBox.h"

namespace
{
NCustomEditorWindowModuleFn windowModuleOf = nullptr;

class NGuiEditorHooks final : public NProductEditorHooks
{
public:
    NGuiEditorHooks() = default;
    virtual ~NGuiEditorHooks() = default;

    // The GUI start with the product's main colours: the module's first editor creates the
    // window system, the root control and the style; later ones find them. Raises the
    // start's NException after its fatal-error report.
    void InitMWindows(NAudioPlugin& plugin, NXmlItem& colours) override
    {
        if (windowModuleOf != nullptr)
        {
            NWindowsModule* const module = windowModuleOf(plugin);
            if (module == nullptr)
                throw NException(NStringT<60>(), NStringT<60>("The window system is not available."), 0);
            module->InitNWindows(&colours, nullptr, nullptr);
            return;
        }
        NPluginWindowLayer* const layer = NPluginWindowLayer::Get();
        if (layer == nullptr || !layer->InitializeNWindows(plugin))
            throw NException(NStringT<60>(), NStringT<60>("The window system is not available."), 0);
    }
    void LoadBitmapNIMG(NStringT<60> const& name, void const* data, int size) override
    {
        NGetBitmapRepository().LoadBitmapNIMG(name, data, size);
    }
    // A definition the editor cannot load (no background, a broken control) is the user's
    // to see: its message is shown, the half-built editor is deleted and the host gets no
    // editor, as for any editor that cannot be made.
    NControl* CreateCustomEditor(NControl& parent, NStringT<60> const& name, NAudioPlugin& plugin) override
    {
        auto editor = std::make_unique<NAudioPlugin::NCustomEditor>(parent, name, plugin, false);
        try
        {
            editor->Load(nullptr);
        }
        catch (NException const& e)
        {
            editor.reset();
            NShowMessageBox(e.message);
            return nullptr;
        }
        return editor.release();
    }
};
} // namespace

void NRegisterCustomEditorStart()
{
    static NGuiEditorHooks hooks;
    NProductEditorHooks::Register(&hooks);
}

void NSetCustomEditorWindowModule(NCustomEditorWindowModuleFn find) noexcept
{
    windowModuleOf = find;
}

void NDestroyEditorWindowContents(NControl& window)
{
    if (auto* editor = dynamic_cast<NAudioPlugin::NCustomEditor*>(&window))
        editor->DestroyContents();
    else
        window.DestroyControls(0);
}
