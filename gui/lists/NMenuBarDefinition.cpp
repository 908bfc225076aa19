// Reading a menu bar from its layout element: one item per child "item", with a
// drop-down of its own when the child has "item" children. Main thread; allocates.

#include <memory>
#include <type_traits>

#include "base/keywords/NControlKeywords.h"
#include "base/xml/NXmlItem.h"
#include "gui/lists/NMenu.h"
#include "gui/lists/NMenuBar.h"

namespace
{
NStringT<60> const kItem("item");

// Whether the menu class reads its rows from a definition itself; until it does, the
// rows are read here by the same rules, so a bar never loses its drop-downs' items.
template <class M>
constexpr bool kMenuReadsItsRows = !std::is_same_v<decltype(&M::LoadDefinition), decltype(&NListBox::LoadDefinition)>;

template <class M>
void ReadRows(M& menu, NXmlItem& element)
{
    if constexpr (!kMenuReadsItsRows<M>)
    {
        static NStringAndHashT<24> const kText("text"), kIcon("icon"), kId("id");
        NXmlItem::IteratorName row(element, kItem);
        while (++row)
        {
            NXmlItem& e = *row.GetCurrent();
            NStringT<60> const text = e.GetAttribute(kText, NStringT<60>());
            // Absent: no icon; empty or unknown: the first icon.
            NStdIcon::Enum icon = NStdIcon::Enum(-1);
            if (e.HasAttribute(kIcon))
            {
                icon = NStdIcon::ParseString(e.GetAttribute().GetString());
                if (icon < 1)
                    icon = NStdIcon::Enum(0);
            }
            int64_t const id = e.HasAttribute(kId) ? int64_t(e.GetAttribute().GetInt32()) : 0;
            auto item = std::make_unique<NMenuItem>(text, NStringT<60>(), icon, id);
            if (e.GetExistingSubItem(kItem) != nullptr)
            {
                auto sub = std::make_unique<M>(menu, NStringT<60>());
                sub->LoadDefinition(e);
                ReadRows(*sub, e);
                item->submenu = sub.release();
                item->ownsSubmenu = true;
            }
            menu.GetList().Add(item.release());
        }
    }
}
} // namespace

void NMenuBar::LoadDefinition(NXmlItem& item)
{
    NControl::LoadDefinition(item);
    NXmlItem::IteratorName child(item, kItem);
    while (++child)
    {
        NXmlItem& element = *child.GetCurrent();
        std::unique_ptr<NMenu> menu;
        if (element.GetExistingSubItem(kItem) != nullptr)
        {
            menu = std::make_unique<NMenu>(*this, NStringT<60>());
            menu->LoadDefinition(element);
            ReadRows(*menu, element);
        }
        NContent content;
        content.LoadDefinition(element);
        AddItem(content, menu.get(), 1, 1);
        menu.release();
    }
}
