#include "gui/custom/NCustomEditorStart.h"

#include <memory>

#include "base/xml/NXmlItem.h"
#include "graphics/NBitmapRepository.h"
#include "gui/custom/NCustomEditor.h"

namespace
{
class NGuiEditorHooks final : public NProductEditorHooks
{
public:
    NGuiEditorHooks() = default;
    virtual ~NGuiEditorHooks() = default;

    void InitMWindows(NAudioPlugin&, NXmlItem& colours) override { NWindowsModule::InitMWindows(&colours, nullptr, nullptr); }
    void LoadBitmapNIMG(NStringT<60> const& name, void const* data, int size) override
    {
        NGetBitmapRepository().LoadBitmapNIMG(name, data, size);
    }
    NControl* CreateCustomEditor(NControl& parent, NStringT<60> const& name, NAudioPlugin& plugin) override
    {
        auto editor = std::make_unique<NAudioPlugin::NCustomEditor>(parent, name, plugin, false);
        editor->Load(nullptr);
        return editor.release();
    }
};
} // namespace

void NRegisterCustomEditorStart()
{
    static NGuiEditorHooks hooks;
    NProductEditorHooks::Register(&hooks);
}
