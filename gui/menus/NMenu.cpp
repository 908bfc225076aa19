/*
 * Builds the rows of popup menus and fills a menu from an XML definition. A text row is turned
 * into an STML document once, in the item's constructor, and painting and measuring then use the
 * stored content. LoadDefinition calls itself on a nested menu for an element that has items of
 * its own, which gives a tree owned through its items. NRegisterMenus hooks a one-item modal menu
 * into the control tree, and the window behaviour comes from NMenuT, instantiated here for
 * NMenuItemList.
 */
#include "gui/menus/NMenu.h"

#include <memory>

#include "base/keywords/NControlKeywords.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NContentSTMLDocument.h"
#include "gui/core/NControlHooks.h"
#include "gui/core/NSTML.h"
#include "gui/menus/NMenuTemplate.h"

namespace
{
NContent RowContent(NStringT<60> const& markup)
{
    // Held by the unique_ptr while the markup is loaded, so a throw there frees the document;
    // release then hands it to the content.
    auto document = std::make_unique<NSTML>();
    document->Load(markup);
    NContent content(document.release());
    content.Modify().SetBorderSize(0, 0);
    return content;
}

// "icon" absent: none; empty or naming no icon past the first: the first ("left").
NStdIcon::Enum DefinitionIcon(NXmlItem& element)
{
    static NStringAndHashT<24> const kIcon("icon");
    if (!element.HasAttribute(kIcon))
        return NStdIcon::Enum(-1);
    NStringT<60> const name = element.GetAttribute(kIcon, NStringT<60>());
    if (name.GetLength() == 0)
        return NStdIcon::Enum(0);
    NStdIcon::Enum const icon = NStdIcon::ParseString(name);
    return icon < 1 ? NStdIcon::Enum(0) : icon;
}
} // namespace

// ---- items ----

NMenuItem::NMenuItem(NStringT<60> const& text, NStdIcon::Enum icon, long long id_, char bold)
    : id(id_), content(RowContent(NSTML::GetMenuSTML(text, icon, bold)))
{
}

NMenuItem::NMenuItem(NStringT<60> const& text, NStringT<60> const& second, NStdIcon::Enum icon, long long id_)
    : id(id_), content(RowContent(NSTML::GetMenuSTML(text, second, icon, 0)))
{
}

NMenuItem::NMenuItem(NContent const& content_, long long id_) : id(id_), content(content_)
{
}

NMenuItem::~NMenuItem()
{
    if (ownsSubmenu)
        delete submenu;
}

NContent NMenuItem::GetContent(NListBox&, NListItemState::Set)
{
    return content;
}

int NMenuItem::GetItemHeight(NListBox& list, int, NListItemState::Set)
{
    NListMeasuringDrawer drawer(list);
    return NContentPainter::GetMinimalHeight(content, drawer.Get());
}

// ---- the ordinary menu ----

template class NMenuT<NMenuItemList>;

void NMenu::LoadDefinition(NXmlItem& definition)
{
    NMenuT::LoadDefinition(definition);
    static NStringAndHashT<24> const kText("text"), kId("id");
    NStringT<60> const itemName("item");
    NXmlItem::IteratorName element(definition, itemName);
    // The iterator starts before the first match, so it has to be advanced before GetCurrent is
    // used.
    while (++element)
    {
        NXmlItem& e = *element.GetCurrent();
        NStringT<60> const text = e.GetAttribute(kText, NStringT<60>());
        NStdIcon::Enum const icon = DefinitionIcon(e);
        // GetAttribute() names no attribute and relies on the HasAttribute(kId) call just before
        // it, so no other lookup may come between them. A row without "id" gets 0.
        long long const itemId = e.HasAttribute(kId) ? e.GetAttribute().GetInt32() : 0;
        auto* const item = new NMenuItem(text, icon, itemId, 0);
        // The list has the item before a nested definition is read, so a throw further down leaves
        // the rows read so far in the menu.
        GetList().Add(item);
        if (e.GetExistingSubItem(itemName) != nullptr)
        {
            // Owned by the item first, so a definition that raises below leaks nothing.
            auto* const sub = new NMenu(*this, NStringT<60>());
            item->submenu = sub;
            item->ownsSubmenu = true;
            sub->LoadDefinition(e);
        }
    }
}

void NMenu::AddSeparator()
{
    // Callers can ask for a separator before each group without checking whether the menu is still
    // empty.
    if (GetList().GetCount() == 0)
        return;
    NContent content = RowContent(NStringT<60>("<hline>"));
    content.Modify().alignment = NSet<char>(char(NAlignment::kLeftCenter));
    auto* const item = new NMenuItem(content, 0);
    item->separator = true;
    item->SetEnabled(0);
    GetList().Add(item);
}

// ---- the control tree's one-item menus ----

namespace
{
// The position goes unused, because DoModalForID opens the menu under the pointer. The menu can
// live on the stack since that call returns only after a choice or a dismissal.
bool RunOneItemMenu(NControl& control, NVector2DT<int>, NControlMenuItem const& entry)
{
    NMenu menu(control, NStringT<60>("PopupMenu"));
    menu.GetList().Add(new NMenuItem(entry.text, entry.secondText, entry.icon, entry.identifier));
    // A dismissed menu answers -1, so an entry's identifier must not be -1, or a dismissal would
    // count as a choice.
    return menu.DoModalForID() == entry.identifier;
}
} // namespace

void NRegisterMenus()
{
    NControlHooks::runPopupMenu = &RunOneItemMenu;
}
