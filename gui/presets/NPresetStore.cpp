#include "gui/presets/NPresetStore.h"
#include "gui/presets/NPresetStoreItems.h"

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"

bool NPresetIsNamed(NXmlItem const& item, char const* itemName)
{
    return NXmlItem::NamesMatch(item.name, NStringT<60>(itemName));
}

bool NPresetSameText(NStringT<60> const& a, NStringT<60> const& b) noexcept
{
    int const length = a.GetLength();
    if (length != b.GetLength())
        return false;
    for (int i = 0; i < length; ++i)
        if (a.GetCharacter(i) != b.GetCharacter(i))
            return false;
    return true;
}

NPresetStore& NPresetStore::Instance()
{
    static NPresetStore store;
    return store;
}

void NPresetStore::Register()
{
    NPresetManager::RegisterStoreBackend(&Instance());
}

int NPresetStore::NestingDepth(NXmlItem const& tree)
{
    int deepest = 0, level = 0;
    NXmlItem const* x = &tree;
    for (;;)
    {
        if (x->children.first != nullptr)
        {
            x = x->children.first;
            if (++level > deepest)
                deepest = level;
            continue;
        }
        while (x != &tree && x->next == nullptr)
        {
            x = x->parent;
            --level;
        }
        if (x == &tree)
            return deepest;
        x = x->next;
    }
}

void NPresetStore::CheckNestingDepth(NXmlItem const& destination, int levelsBelow)
{
    int level = levelsBelow;
    for (NXmlItem const* p = &destination; p->parent != nullptr; p = p->parent)
        ++level;
    if (level > NXmlItem::kMaxNBXDepth)
        throw NException(NStringT<60>(), NStringT<60>("The presets are nested too deeply to be stored."), 0);
}

void NPresetStore::OnInitialize(NPresetManager&)
{
}

void NPresetStore::OnDestroy(NPresetManager& manager)
{
    DestroyWindow(manager);
}
