#include "gui/styles/NBaseStylePresetManager.h"

#include <string>

#include "base/core/NException.h"

void NBaseStylePresetManager::SetStyleName(NStringT<60> const& name)
{
    std::string text = "StyleSettings_";
    for (int i = 0; i < name.GetLength(); ++i)
    {
        uint32_t const c = uint32_t(name.GetCharacter(i).value);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            text.push_back(char(c));
    }
    storeName = NStringT<60>(text.data());
}

void NBaseStylePresetManager::LoadXML()
{
    presetCount = 0;
}

void NBaseStylePresetManager::GetItemExtracted(int index, NXmlItem&)
{
    if (index < 0 || index >= presetCount)
        throw NException(NStringT<60>("NBaseStylePresetManager::GetItemExtracted"), NStringT<60>("Index out of range."),
                         0);
}
