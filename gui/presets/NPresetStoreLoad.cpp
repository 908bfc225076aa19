// Loading, stepping, random choice, adding, replacing and the clipboard: the operations that
// move settings between an owner and its preset tree, and the preset base's two defaults
// (naming a new preset, a preset's list entry). Main thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "base/core/NException.h"
#include "base/core/NRandT.h"
#include "base/streams/NMemoryStream.h"
#include "base/strings/NCharFilter.h"
#include "base/strings/NStringFormatter.h"
#include "base/strings/NStringList.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NRenderingDrawer.h"
#include "gui/core/NClipboard.h"
#include "gui/core/NControl.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/presets/NPresetStore.h"
#include "gui/presets/NPresetStoreItems.h"
#include "gui/widgets/NEditTextDialog.h"
#include "params/values/NContent.h"

namespace
{
NStringAndHashT<24> const kName("name");
NStringAndHashT<24> const kInfo("info");
NStringAndHashT<24> const kCompressed("compressed");
NStringAndHashT<24> const kFolderName("Name");
NStringAndHashT<24> const kExchangeIndex("ExchangeIndex");
NStringT<60> const kPresetItem("preset");
NStringT<60> const kFolderItem("Directory");

[[noreturn]] void Raise(char const* message)
{
    throw NException(NStringT<60>(), NStringT<60>(message), 0);
}

void ReportUnexpected(char const* function)
{
    NFATALEXCEPTION(NStringT<60>(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>(function))));
}

NXmlItem& RootOf(NXmlItem& item) noexcept
{
    NXmlItem* root = &item;
    while (root->parent != nullptr)
        root = root->parent;
    return *root;
}

// Sets the preset mark on a document root for as long as it lives and puts back what the
// root had, so the store's own root keeps its mark after a preset inside it was loaded.
class PresetMark
{
public:
    explicit PresetMark(NXmlItem& root_) noexcept : root(root_), had(uint8_t(root_.marks & kPresetDocumentMark))
    {
        root.marks = uint8_t(root.marks | kPresetDocumentMark);
    }
    ~PresetMark() { root.marks = uint8_t((root.marks & ~kPresetDocumentMark) | had); }
    PresetMark(PresetMark const&) = delete;
    PresetMark& operator=(PresetMark const&) = delete;

private:
    NXmlItem& root;
    uint8_t had;
};

bool IsPacked(NXmlItem& preset)
{
    return preset.HasAttribute(kCompressed);
}

// The packed body is a whole document in any stored form; a body that does not inflate or
// parse raises and leaves out untouched.
void Unpack(NXmlItem& preset, NXmlItem& out)
{
    NMemoryStream body;
    preset.GetValue(body, 1);
    NXmlItem loaded;
    loaded.Load(body);
    out = loaded;
}

void AppendChild(NXmlItem& parent, NXmlItem* child) noexcept
{
    parent.children.Append(child);
    child->parent = &parent;
}

bool IsBlank(NStringT<60> const& text) noexcept
{
    for (int i = 0; i < text.GetLength(); ++i)
    {
        uint32_t const c = text.GetCharacter(i).value;
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v')
            return false;
    }
    return true;
}

NXmlItem& AppendPreset(NXmlItem& folder)
{
    auto* const preset = new NXmlItem();
    preset->name = kPresetItem;
    AppendChild(folder, preset);
    return *preset;
}

// A new item the owner saw fail leaves the tree again, so a half-written preset cannot
// reach the file.
void Remove(NXmlItem& item) noexcept
{
    item.Delete();
}

NXmlItem& FindOrAddFolder(NXmlItem& parent, NStringT<60> const& folderName)
{
    for (NXmlItem* child = parent.children.first; child != nullptr; child = child->next)
        if (NXmlItem::NamesMatch(child->name, kFolderItem) &&
            NPresetSameText(child->GetAttribute(kFolderName, NStringT<60>()), folderName))
            return *child;
    auto* const folder = new NXmlItem();
    folder->name = kFolderItem;
    folder->SetAttribute(kFolderName, NVariant(folderName));
    AppendChild(parent, folder);
    return *folder;
}

// Pieces of "A/B/C": the empty piece before a leading slash or between two slashes stays,
// the one after a trailing slash does not, and an empty text has none.
NStringList SplitPath(NStringT<60> const& path)
{
    NStringList pieces;
    int start = 0;
    for (int i = 0; i < path.GetLength(); ++i)
        if (path.GetCharacter(i).value == '/')
        {
            pieces.Add(path.GetSubString(start, i - start));
            start = i + 1;
        }
    if (start < path.GetLength())
        pieces.Add(path.GetSubString(start, path.GetLength() - start));
    return pieces;
}

NStringAndHashT<24> SharedKey(int k)
{
    return NStringAndHashT<24>(NStringT<60>(NStringT<60>::Format("SharedAttribute{0}").arg((long long)k)));
}

// Re-lays out the manager's control after its owner took new settings.
void AfterLoaded(NPresetManager& manager)
{
    manager.OnPresetLoaded.ExecuteImmediately(NOnNotifyParams(manager.Control, 0));
    if (manager.Control != nullptr)
    {
        manager.Control->DetectMinimalSize();
        manager.Control->Initialize();
    }
}

void SetCurrent(NPresetManager& manager, NXmlItem& preset, NPointerList<NXmlItem, 0>& list)
{
    manager.CurrentState->CurrentPresetID = manager.GetPresetID(preset, list);
    manager.CurrentState->CurrentPresetName = preset.GetAttribute(kName, NStringT<60>());
}

// The navigation list without the randomiser's folders, after the file was looked at.
void NavigationList(NPresetManager& manager, NPointerList<NXmlItem, 0>& list, char hideSpecial)
{
    manager.LoadXML();
    manager.GetPresetList(manager.Root, list, hideSpecial);
}

// Loads a preset of the navigation list and makes it the current one, closing the window. A
// preset that cannot be read still becomes current and its error goes on, so the next step gets
// past it; only a random choice that loaded announces itself.
void LoadAsCurrent(NPresetStore& store, NPresetManager& manager, NXmlItem& preset, NPointerList<NXmlItem, 0>& list,
                   NControl* control, bool random)
{
    try
    {
        store.LoadPreset(manager, preset, control);
    }
    catch (NException const&)
    {
        SetCurrent(manager, preset, list);
        manager.UpdatePresetName();
        store.DestroyWindow(manager);
        throw;
    }
    SetCurrent(manager, preset, list);
    manager.UpdatePresetName();
    if (random)
        manager.OnRandomPresetSelected.ExecuteImmediately(NOnNotifyParams(&manager, 0));
    store.DestroyWindow(manager);
}
} // namespace

void NPresetStore::FillPresetContent(NXmlItem& preset, NContent& content, NControl&)
{
    NStringT<60> text = preset.GetAttribute(kName, NStringT<60>());
    if (text.IsEmpty())
        text = NStringT<60>("Unnamed preset");
    content = NContent(text, NSet<char>(char(NTextFlags::Middle | NTextFlags::SingleLine)));
}

bool NPresetStore::AskPresetName(NXmlItem& preset, int index, NControl& parent, NStringT<60> const& name)
{
    NStringT<60> entered = name;
    if (entered.IsEmpty())
        entered = NStringT<60>(NStringT<60>::Format("Preset {0}").arg((long long)index + 1));
    NStringT<60> info = preset.GetAttribute(kInfo, NStringT<60>());
    for (;;)
    {
        if (!NShowEditTextAndInfo(parent, NStringT<60>("Enter the name of the new preset"), entered,
                                  NStringT<60>("Information"), info, 1, NCharFilter::All, 0))
            return false;
        if (entered.IsEmpty())
            continue;
        if (!NPresetHasTilde(entered))
            break;
        NShowError(parent, NContent(NStringT<60>(kPresetTildeRefused), NSet<char>()), NStringT<60>());
    }
    preset.SetAttribute(kName, NVariant(entered));
    preset.SetAttribute(kInfo, NVariant(info));
    return true;
}

bool NPresetStore::LoadPreset(NPresetManager& manager, NXmlItem& preset, NControl* control)
{
    if (!manager.IsBound() || manager.Owner == nullptr)
        return false;
    NXmlItem unpacked;
    NXmlItem* loaded = &preset;
    if (IsPacked(preset))
    {
        Unpack(preset, unpacked);
        InheritSharedAttributes(preset, unpacked);
        loaded = &unpacked;
    }
    bool result = false;
    {
        PresetMark const mark(RootOf(*loaded));
        try
        {
            result = manager.Owner->LoadPreset(*loaded, control);
        }
        catch (NException const&)
        {
            result = false;
        }
    }
    if (result)
        AfterLoaded(manager);
    return result;
}

bool NPresetStore::LoadNextPreset(NPresetManager& manager, NControl* control, int step)
{
    if (!manager.IsBound())
        return false;
    NPointerList<NXmlItem, 0> list;
    NavigationList(manager, list, 1);
    int64_t const count = list.GetCount();
    if (count == 0)
        return false;
    int64_t current = manager.GetPresetIndexByID(manager.Root, list, manager.CurrentState->CurrentPresetID);
    // Without a current preset, going back starts behind the end: -1 is the last preset.
    if (current < 0 && step < 0)
        current = count;
    int64_t n = current + step;
    if (n < 0)
        n = n + 100 * count > 0 ? n + 100 * count : 0;
    n %= count;
    LoadAsCurrent(*this, manager, *list[int(n)], list, control, false);
    return true;
}

bool NPresetStore::SelectRandomPreset(NPresetManager& manager, NControl* control)
{
    if (!manager.IsBound())
        return false;
    NPointerList<NXmlItem, 0> list;
    NavigationList(manager, list, 1);
    uint32_t const count = uint32_t(list.GetCount());
    if (count == 0)
        return false;
    NStringT<60> const current = manager.CurrentState->CurrentPresetID;
    uint32_t i = 0;
    for (int draw = 0; draw < 10; ++draw)
    {
        i = NRandT<NRandBase, unsigned int>::Global.Get() % count;
        if (NStringT<60>::CompareStrings(manager.GetPresetID(*list[int(i)], list), 0, current, 0, 0x7fffffff) != 0)
            break;
    }
    LoadAsCurrent(*this, manager, *list[int(i)], list, control, true);
    return true;
}

void NPresetStore::AddPreset(NPresetManager& manager, NControl& control, NStringT<60> const& name)
{
    if (!manager.IsBound() || manager.Owner == nullptr)
        return;
    manager.LoadXML();
    // The naming dialog is modal: anything may reload the tree meanwhile, so the owner writes
    // into an item of its own, which joins the tree only once named. A cancelled name leaves
    // nothing behind.
    std::unique_ptr<NXmlItem> preset(new NXmlItem());
    preset->name = kPresetItem;
    if (!manager.Owner->SavePreset(*preset, 0, control, 0, name))
        return;
    AppendChild(manager.Root, preset.release());
    manager.SaveXML();
}

void NPresetStore::AddNamedPreset(NPresetManager& manager, NControl& control, NStringT<60> const& name, char withPath,
                                  char save)
{
    if (!manager.IsBound() || manager.Owner == nullptr)
        return;
    manager.LoadXML();
    NStringList pieces;
    if (withPath != 0)
    {
        pieces = SplitPath(name);
        if (pieces.GetCount() == 0)
            Raise("Cannot create a preset without any name.");
    }
    else
        pieces.Add(name);
    // Checked before anything is created, so a refused name leaves no folder behind.
    for (int i = 0; i < pieces.GetCount(); ++i)
        if (NPresetHasTilde(pieces[i]))
            Raise(kPresetTildeRefused);
    // The preset lies one level below its last folder.
    CheckNestingDepth(manager.Root, pieces.GetCount());
    NXmlItem* folder = &manager.Root;
    for (int i = 0; i + 1 < pieces.GetCount(); ++i)
        folder = &FindOrAddFolder(*folder, pieces[i]);
    NStringT<60> const presetName = pieces[pieces.GetCount() - 1];
    NXmlItem& preset = AppendPreset(*folder);
    bool saved = false;
    try
    {
        saved = manager.Owner->SavePreset(preset, 0, control, 1, presetName);
    }
    catch (...)
    {
        Remove(preset);
        throw;
    }
    if (!saved)
        return;
    preset.SetAttribute(kName, NVariant(presetName));
    if (save != 0)
        manager.SaveXML();
}

bool NPresetStore::ReplaceCurrentPreset(NPresetManager& manager, NControl* control, char sentenceCase)
{
    if (!manager.IsBound() || manager.Owner == nullptr)
        return false;
    NPointerList<NXmlItem, 0> list;
    NavigationList(manager, list, 0);
    if (list.GetCount() == 0)
        return false;
    int const i = manager.GetPresetIndexByID(manager.Root, list, manager.CurrentState->CurrentPresetID);
    if (i < 0)
        Raise("No preset is selected.");
    NXmlItem& stored = *list[i];
    // The owner writes into a fresh item with the preset's outer attributes; the stored
    // preset changes only when the owner succeeded, so a failing owner cannot empty it.
    NXmlItem fresh;
    fresh.name = stored.name;
    for (NAttribute* a = stored.attributes.first; a != nullptr; a = a->next)
        if (a->name.Compare(kCompressed) != 0)
            fresh.SetAttribute(a->name, a->value);
    // Packing leaves the integer 0 outside in place of the exchange index; the real one is
    // inside the body. A body that does not unpack keeps the outer one.
    if (IsPacked(stored) && fresh.HasAttribute(kExchangeIndex))
    {
        NXmlItem body;
        bool unpacked = true;
        try
        {
            Unpack(stored, body);
        }
        catch (NException const&)
        {
            unpacked = false;
        }
        if (unpacked && body.HasAttribute(kExchangeIndex))
            fresh.SetAttribute(kExchangeIndex, body.GetAttribute());
    }
    bool saved = false;
    {
        PresetMark const mark(fresh);
        // The control only parents dialogs, which a no-dialog save never opens.
        NControl* parent = control != nullptr ? control : manager.Control;
        std::optional<NControl> none;
        if (parent == nullptr)
            parent = &none.emplace();
        saved = manager.Owner->SavePreset(fresh, list.GetCount(), *parent, 1, NStringT<60>());
    }
    if (!saved)
        return false;
    if (sentenceCase != 0 && fresh.HasAttribute(kName))
        fresh.SetAttribute(kName, NVariant(fresh.GetAttribute(kName, NStringT<60>()).GetSentence()));
    stored = fresh;
    manager.SaveXML();
    return true;
}

bool NPresetStore::ClipboardCopy(NPresetManager& manager, NControl& control)
{
    if (!manager.IsBound() || manager.Owner == nullptr)
        return false;
    try
    {
        NXmlItem item;
        item.name = manager.FileBaseName;
        manager.Owner->SavePreset(item, 0, control, 1, NStringT<60>());
        // Option (Alt) held: readable text; otherwise the compact "$" form.
        bool const readable = (control.GetButtons() & 32) != 0;
        NClipboard::Set(item, readable ? 0 : 1);
        return true;
    }
    catch (NException const&)
    {
        return false;
    }
    catch (...)
    {
        ReportUnexpected("NPresetManager::ClipboardCopy");
        return false;
    }
}

bool NPresetStore::ClipboardPaste(NPresetManager& manager, NControl& control)
{
    if (!manager.IsBound() || manager.Owner == nullptr)
        return false;
    try
    {
        // An empty document would reach the owner as all defaults, wiping its settings.
        NStringT<60> const text = NClipboard::Get();
        if (IsBlank(text))
            return false;
        NBuffer const bytes = text.GetUTF8(0);
        NMemoryStream stream;
        stream.Write(bytes.data, bytes.size);
        stream.Seek(0, NStream::FromBeginning);
        NXmlItem item;
        item.Load(stream);
        if (item.attributes.count == 0 && item.children.count == 0 && item.value.IsEmpty())
            return false;
        if (!manager.Owner->LoadPreset(item, &control))
            return false;
        AfterLoaded(manager);
        return true;
    }
    catch (NException const&)
    {
        return false;
    }
    catch (...)
    {
        ReportUnexpected("NPresetManager::ClipboardPaste");
        return false;
    }
}

// The shared attributes a packed preset receives when loaded: as CopySharedAttributes from the
// preset and its folder, except that a value the body itself carries stays, since a preset's
// own value wins over its folder's and a packed preset keeps its own only inside the body.
void NPresetStore::InheritSharedAttributes(NXmlItem& preset, NXmlItem& body)
{
    for (int k = 0; k < 100; ++k)
    {
        NStringAndHashT<24> const key = SharedKey(k);
        if (body.HasAttribute(key))
            continue;
        if (preset.HasAttribute(key))
            body.SetAttribute(key, preset.GetAttribute());
        else if (preset.parent != nullptr && preset.parent->HasAttribute(key))
            body.SetAttribute(key, preset.parent->GetAttribute());
        else
            return;
    }
}

void NPresetStore::CopySharedAttributes(NXmlItem& source, NXmlItem& target)
{
    for (int k = 0; k < 100; ++k)
    {
        NStringAndHashT<24> const key = SharedKey(k);
        if (source.HasAttribute(key))
            target.SetAttribute(key, source.GetAttribute());
        else if (source.parent != nullptr && source.parent->HasAttribute(key))
            target.SetAttribute(key, source.parent->GetAttribute());
        else
            return;
    }
}

void NPresetStore::LoadPresetXML(NXmlItem& preset, NXmlItem& out)
{
    if (IsPacked(preset))
        Unpack(preset, out);
    else
        out = preset;
}

void NPresetStore::OnCreatePreset(NPresetManager& manager, NOnNotifyParams& params)
{
    if (!manager.IsBound())
        return;
    NControl* const sender = params.GetControl() != nullptr ? params.GetControl() : manager.Control;
    if (sender == nullptr)
        return;
    try
    {
        NStringT<60> const name = manager.GenerateRandomName();
        manager.AddNamedPreset(*sender, name, 0, 1);
    }
    catch (NException const& e)
    {
        NShowError(*sender, NContent(e.message, NSet<char>()), NStringT<60>());
    }
}
