// Reading a menu bar from its layout element: one item per child "item", with a
// drop-down of its own when the child has "item" children. Main thread; allocates.

#include <memory>

#include "base/xml/NXmlItem.h"
#include "gui/menus/NMenu.h"
#include "gui/menus/NMenuBar.h"

void NMenuBar::LoadDefinition(NXmlItem& item)
{
    NControl::LoadDefinition(item);
    static NStringT<60> const kItem("item");
    NXmlItem::IteratorName child(item, kItem);
    while (++child)
    {
        NXmlItem& element = *child.GetCurrent();
        std::unique_ptr<NMenu> menu;
        if (element.GetExistingSubItem(kItem) != nullptr)
        {
            menu = std::make_unique<NMenu>(*this, NStringT<60>());
            menu->LoadDefinition(element);
        }
        NContent content;
        content.LoadDefinition(element);
        // The item owns the menu from here on; when it is refused, the pointer deletes it.
        AddItem(content, menu.get(), 1, 1);
        menu.release();
    }
}
