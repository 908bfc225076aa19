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
    NXmlItem extracted;
    manager->LoadPresetXML(stored, extracted);
    // A packed preset keeps its own shared values inside its body; those win over its
    // folder's, as they do when the preset is loaded.
    if (stored.HasAttribute("compressed"))
        if (NPresetStoreBackend* backend = GetStoreBackend())
            backend->InheritSharedAttributes(stored, extracted);
    // Only a whole result reaches out: a body that does not unpack leaves it as it was.
    out = extracted;
}
