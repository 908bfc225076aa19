#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "system/presets/NPresetManager.h"

NXmlItem* NPresetManager::Lister::GetItemRaw(int index)
{
    // A negative index designates no preset: callers pass stored numbers and expect the
    // message, never an item.
    if (index >= 0)
    {
        int n = 0;
        for (NXmlItem* c = manager->Root.children.first; c != nullptr; c = c->next)
            if (NXmlItem::NamesMatch(c->name, NStringT<60>("preset")) && n++ == index)
                return c;
    }
    throw NException(NStringT<60>(), NStringT<60>("Preset hasn't been found."), 0);
}

void NPresetManager::Lister::GetItemExtracted(int index, NXmlItem& out)
{
    NXmlItem& stored = *GetItemRaw(index);
    manager->LoadPresetXML(stored, out);
    if (stored.HasAttribute("compressed"))
        manager->CopySharedAttributes(stored, out);
}
