// The quick pop-up of the presets button, the lister's list entries and the preset window's
// toggle. The window's own contents come with the window; here it is created, shown and closed.

#include "base/core/NException.h"
#include "gui/core/NControl.h"
#include "gui/menus/NMenu.h"
#include "gui/presets/NPresetStore.h"
#include "gui/presets/NPresetStoreItems.h"
#include "gui/presets/NPresetWindow.h"

namespace
{
// The root menu lists no more than this, so that it opens quickly on large collections.
constexpr int kRootMenuPresets = 100;
constexpr int64_t kAddID = 100000;
constexpr int64_t kPresetsID = 100001;
constexpr int64_t kEditID = 100002;

bool IsShown(NControl& window)
{
    return window.IsVisible() && window.size.x > 0 && window.size.y > 0;
}
} // namespace

void NPresetStore::GetTopLevelContents(NPresetManager& manager, NControl& control, NStaticListC<NContent, 0>& contents,
                                       int maximum)
{
    bool const needsData = manager.Owner != nullptr && manager.Owner->IsPresetContentNeedData();
    for (NXmlItem* c = manager.Root.children.first; c != nullptr && contents.GetCount() < maximum; c = c->next)
    {
        if (!NPresetIsNamed(*c, "preset"))
            continue;
        NContent content;
        NXmlItem unpacked;
        NXmlItem* from = c;
        // Unpacked only when the entry is drawn from the data; the shared attributes stay
        // out, as the entry shows the preset's own settings.
        if (needsData && c->HasAttribute("compressed"))
        {
            LoadPresetXML(*c, unpacked);
            from = &unpacked;
        }
        if (manager.Owner != nullptr)
            manager.Owner->GetPresetContent(*from, content, control);
        else
            FillPresetContent(*from, content, control);
        contents.Add(content);
    }
}

int NPresetStore::ShowRootMenu(NPresetManager& manager, NControl& control, char withEdit)
{
    if (!manager.IsBound())
        return 0;
    manager.LoadXML();
    NStaticListC<NContent, 0> contents;
    NPresetManager::Lister(manager).GetContents(control, contents, kRootMenuPresets);

    NMenu menu(control, NStringT<60>("PresetsMenu"));
    for (int i = 0; i < contents.GetCount(); ++i)
        menu.GetList().Add(new NMenuItem(contents[i], i));
    menu.GetList().Add(new NMenuItem(NStringT<60>("Add"), NStringT<60>("Creates a new preset using current settings."),
                                     NStdIcon::kAdd, kAddID));
    menu.GetList().Add(new NMenuItem(NStringT<60>("Presets"), NStringT<60>("Displays a full presets window."),
                                     NStdIcon::kPresets, kPresetsID));
    if (withEdit)
        menu.GetList().Add(new NMenuItem(NStringT<60>("Edit"), NStringT<60>("Displays an editor for current settings."),
                                         NStdIcon::kPencil, kEditID));

    int64_t const chosen = menu.DoModalForID();
    if (chosen < 0)
        return 0;
    if (chosen < kAddID)
    {
        // The tree may have been re-read while the menu ran: the index is looked up again, and
        // one that no longer designates a preset raises like any lister index.
        manager.LoadPreset(*NPresetManager::Lister(manager).GetItemRaw(int(chosen)), &control);
        return 0;
    }
    if (chosen == kAddID)
    {
        manager.AddPreset(control, NStringT<60>());
        return 0;
    }
    if (chosen == kPresetsID)
        return 1;
    if (chosen == kEditID)
        return -1;
    return 0;
}

void NPresetStore::ShowPresetWindow(NPresetManager& manager, NControl& control, char modal)
{
    if (manager.Window != nullptr && IsShown(*manager.Window))
    {
        DestroyWindow(manager);
        return;
    }
    auto* const window = new NPresetManager::NPresetWindow(manager, control);
    DestroyWindow(manager);
    manager.Window = window;
    NControl* const top = control.GetTopLevel();
    if (modal || (top != nullptr && top->HasA(NControl::kModal)))
        window->ShowModal();
    else
        window->Show();
}

void NPresetStore::DestroyWindow(NPresetManager& manager)
{
    NPresetManager::NPresetWindow* const window = manager.Window;
    manager.Window = nullptr;
    delete window;
}
