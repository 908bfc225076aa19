#include "gui/custom/NCustomPresetName.h"

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NDrawer.h"
#include "gui/custom/NCustomKnobAttributes.h"
#include "gui/custom/NCustomPresetEditor.h"
#include "gui/menus/NMessageWindows.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/product/NCustomPlugin.h"

namespace
{
// Text alignment: centred both ways on one line.
constexpr char kCentred = 25;

// The modifier keys at the click. NControl::GetButtons answers only on the control that
// has the system window, so the question goes to the window this button lies in.
int ButtonsAt(NControl& control)
{
    NControl* c = &control;
    while (c != nullptr && !c->HasA(NControl::kHasSystemWindow))
        c = c->GetParent();
    return c != nullptr ? c->GetButtons() : control.GetButtons();
}
} // namespace

NAudioPlugin::NCustomPresetName::NCustomPresetName(NControl& parent_, NStringT<60> const& name_, NAudioPlugin& plugin_)
    : NCustomButton(parent_, name_, nullptr, 1), presetPlugin(plugin_)
{
    squareFrameDetectionAllowed = false;
}

NAudioPlugin::NCustomPresetName::~NCustomPresetName()
{
    // The window belongs to the editor this button is part of: it goes with the editor.
    try
    {
        DestroyCustomPresets(presetPlugin);
    }
    catch (...)
    {
    }
}

void NAudioPlugin::NCustomPresetName::LoadCustomDefinition(NXmlItem& item, NBitmapRepository* repository)
{
    NCustomButton::LoadCustomDefinition(item, repository);
    LoadFontDefinition(item);
    presetID = item.GetAttribute(NStringAndHashT<24>(NStringT<60>("presetid")), NStringT<60>());
}

void NAudioPlugin::NCustomPresetName::Click(NVector2DT<int> at)
{
    NCustomButton::Click(at);
    int const buttons = ButtonsAt(*this);
    if (!presetID.IsEmpty() && (buttons & 32) != 0)
    {
        try
        {
            auto* const product = dynamic_cast<NCustomPlugin*>(&presetPlugin);
            if (product != nullptr)
                product->CustomPerformRandom(presetID, (buttons & 16) != 0 ? 1 : 0);
        }
        catch (NException const& e)
        {
            NShowError(*this, NContent(e.message, NSet<char>()), NStringT<60>());
        }
        return;
    }
    ShowCustomPresets(*this, presetPlugin, presetID);
}

NStringT<60> NAudioPlugin::NCustomPresetName::GetShownText()
{
    auto* const product = dynamic_cast<NCustomPlugin*>(&presetPlugin);
    if (product == nullptr)
        return NStringT<60>();
    try
    {
        NCustomPluginData& data = product->GetData();
        // Asked first: a name from the host state that names no safe path turns to "INIT".
        NStringT<60> const name = product->GetCustomPresetName(presetID);
        int const index = data.GetPresetIDIndex(presetID);
        NStringT<60> text;
        NStringT<60> const& folder = data.presetFolders[data.selectedSlot == 1 ? 1 : 0][index];
        if (data.IsShowPresetFolders() != 0 && presetID.IsEmpty() && !folder.IsEmpty())
        {
            text << folder;
            text << " / ";
        }
        text << name;
        return text;
    }
    catch (NException const&)
    {
        return NStringT<60>();
    }
}

char NAudioPlugin::NCustomPresetName::PaintBackground(NDrawer& drawer)
{
    NCustomButton::PaintBackground(drawer);
    NStringT<60> text = GetShownText();
    if (text.IsEmpty())
        return 0;
    if (upperCase)
        text.UpperCase();
    UpdateFont(zoom);
    NVector2DT<int> const area = GetEffectiveSize();
    NRectT<int> const r(0, 0, customknob::Edge(area.x - 1LL), customknob::Edge(area.y - 1LL));
    drawer.AlignedTextOut(NCustomControlWithFont::font, r, text, NSet<char>(kCentred), textColor, NColorOp::AlphaBlend);
    return 0;
}
