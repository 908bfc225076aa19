// Custom presets: small files of the public macro values under the user's documents.

#include <optional>

#include "base/core/NException.h"
#include "base/core/NFileFilter.h"
#include "base/core/NLockerT.h"
#include "base/paths/NPathFormat.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "params/access/NMultiParameter.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/core/NEditorChange.h"
#include "plugin/product/NCustomPlugin.h"
#include "plugin/product/NUndoPause.h"
#include "plugin/product/NCustomPluginPresetPaths.h"
#include "system/files/NCompany.h"
#include "system/files/NFile.h"
#include "system/module/NMessageBox.h"

namespace
{
// Text keys for attributes go through NStringT first, so the whole file builds its hashed keys in
// one way.
NStringAndHashT<24> Key(char const* text)
{
    return NStringAndHashT<24>(NStringT<60>(text));
}

NStringT<60> const kExtension(".preset");
NStringT<60> const kInit("INIT");

[[noreturn]] void Fail(char const* message)
{
    throw NException(NStringT<60>(), NStringT<60>(message), 0);
}

// Takes more than the plain space: the controls 9 to 13 (tab to carriage return), the no-break and
// ideographic spaces, and the Unicode range that ends with the zero-width space 0x200B.
bool IsBlank(uint16_t c)
{
    return c == ' ' || (c >= 9 && c <= 13) || c == 0xA0 || c == 0x2007 || c == 0x202F || c == 0x3000 ||
           (c >= 0x2000 && c <= 0x200B);
}

// Removes blanks inside the text too, not just at its ends: "A B" becomes "AB".
NStringT<60> WithoutBlanks(NStringT<60> const& text)
{
    NStringT<60> out;
    for (int i = 0; i < text.GetLength(); ++i)
        if (!IsBlank(text[i]))
            out.AppendCharacters(text[i], 1);
    return out;
}

// The item name of a preset ID in a preset's "Presets" record.
NStringT<60> LettersOnly(NStringT<60> const& text)
{
    // Saving and loading both derive the item name here, so a change to this rule would leave the
    // records in existing preset files unfound. "Osc-A" gives "OscA".
    NStringT<60> out;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        uint16_t const c = text[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            out.AppendCharacters(text[i], 1);
    }
    return out;
}

bool Equal(NStringT<60> const& a, NStringT<60> const& b)
{
    return NStringT<60>::CompareStrings(a, 0, b, 0, 0x7fffffff) == 0;
}

// Expects an entry relative to the preset folder, with no leading '/': "Bass/Deep.preset" has a
// folder part, "Deep.preset" has none.
bool HasFolderPart(NStringT<60> const& path)
{
    for (int i = 0; i < path.GetLength(); ++i)
        if (path[i] == '/')
            return true;
    return false;
}
} // namespace

// ---- path safety ----

bool NCustomPresetPaths::IsSafePiece(NStringT<60> const& piece)
{
    int const n = piece.GetLength();
    if (n == 0)
        return false;
    // Just the exact names "." and ".." are refused here; ".hidden" or "..." are ordinary file
    // names and pass.
    if (piece[0] == '.' && (n == 1 || (n == 2 && piece[1] == '.')))
        return false;
    // '~' at the start would be taken for the home folder.
    if (piece[0] == '~')
        return false;
    // A separator would add a level to the path, and a NUL would end the name early wherever it is
    // read as a C string.
    for (int i = 0; i < n; ++i)
    {
        uint16_t const c = piece[i];
        if (c == 0 || c == '/' || c == '\\')
            return false;
    }
    return true;
}

bool NCustomPresetPaths::IsSafeFolder(NStringT<60> const& folder)
{
    if (folder.IsEmpty())
        return true;
    NStringT<60> piece;
    // Runs one step past the last character so that the end closes a piece just as '/' does.
    // "Bass/Deep" checks "Bass" at i = 4 and "Deep" at i = 9. A leading, trailing or doubled '/'
    // leaves an empty piece, which IsSafePiece refuses.
    for (int i = 0; i <= folder.GetLength(); ++i)
    {
        if (i == folder.GetLength() || folder[i] == '/')
        {
            if (!IsSafePiece(piece))
                return false;
            piece = NStringT<60>();
        }
        else
            piece.AppendCharacters(folder[i], 1);
    }
    return true;
}

bool NCustomPresetPaths::IsInside(NStringT<60> const& path, NStringT<60> const& base)
{
    NStringT<60> const p = NPathFormat<0>::GetCorrectPath(path);
    NStringT<60> b = NPathFormat<0>::GetCorrectPath(base);
    // Without the closing '/', a sibling such as "/x/Presets2" would count as lying below
    // "/x/Presets".
    b << "/";
    // The path must be strictly longer, so the base folder itself is not inside.
    return p.GetLength() > b.GetLength() && p.GetSubString(0, b.GetLength()).IsSameUnits(b);
}

// ---- the definition's switch ----

int NAudioPlugin::NCustomPluginData::IsShowPresetFolders() const
{
    auto& root = const_cast<NXmlItem&>(definition);
    // GetAttribute without a key reads the attribute HasAttribute has just found, so the two calls
    // belong together in this order. An absent attribute counts as 0.
    return root.HasAttribute(Key("presetfoldersshow")) ? root.GetAttribute().GetInt32() : 0;
}

// ---- folders and names ----

NStringT<60> NCustomPlugin::GetCustomPresetsPath(NStringT<60> const& id, char useShared)
{
    // Builds documents/company/product and, for a preset ID, a last level "@" plus the ID. Company
    // "A B", product "Synth" and ID "Osc" end in "AB/Synth/@Osc". Asking for the path also creates
    // the folder, so this is not a plain getter.
    NCustomPluginData& data = GetData();
    int const index = data.GetPresetIDIndex(id);
    NXmlItem& root = data.definition;
    // Blanks are taken out of the company only; the product name keeps its own. Changing either
    // rule, or the fallbacks NCompany and pluginID, would point to another folder and leave saved
    // presets behind.
    NStringT<60> company = WithoutBlanks(root.GetAttribute(Key("company"), NStringT<60>(NCompany)));
    NStringT<60> product = root.GetAttribute(Key("name"), pluginID);
    // The definition is ours, but a piece that climbs out would still misplace every file.
    if (!NCustomPresetPaths::IsSafePiece(company) || !NCustomPresetPaths::IsSafePiece(product))
        Fail("Invalid preset folder name.");
    NStringT<60> path =
        NFile::SystemPath::Get(useShared != 0 ? NFile::SystemPath::SharedDocuments : NFile::SystemPath::Documents);
    path = NPathFormat<0>::AppendPath(path, company);
    path = NPathFormat<0>::AppendPath(path, product);
    // The main set, with index 0 and an empty ID, lives directly in the product folder. The '@'
    // marks the folders of the other IDs, and CustomLoadPresetPrevNext relies on it to leave them
    // out of the main list.
    if (index > 0 || !id.IsEmpty())
    {
        NStringT<60> folder("@");
        folder << id;
        // With '@' in front the piece can be neither "." nor ".." nor start with '~', so what the
        // check still refuses here is a separator or a NUL in the ID.
        if (!NCustomPresetPaths::IsSafePiece(folder))
            Fail("Invalid preset folder name.");
        path = NPathFormat<0>::AppendPath(path, folder);
    }
    // The missing user folder is the sign of first use. Once it exists, this block is skipped and
    // later additions to the shared folder are not copied.
    if (useShared == 0 && !NFile::IsDirectory(path))
    {
        // First use: the factory presets of the shared folder are copied once.
        try
        {
            // The recursive call passes 1, which skips this block, so the recursion is one level
            // deep.
            NStringT<60> const sharedPath = GetCustomPresetsPath(id, 1);
            NFile::CreatePath(path);
            NFile::CreatePath(sharedPath);
            NStringList sharedEntries;
            NFile::GetFileList(1, 1, sharedPath, sharedPath, 0, sharedEntries, nullptr, nullptr);
            for (int i = 0; i < sharedEntries.GetCount(); ++i)
            {
                // Each entry is cut down to its file name, so the copies land directly in the user
                // folder.
                NStringT<60> const name = NPathFormat<0>::ExtractFileName(sharedEntries[i]);
                NFile::Copy(NPathFormat<0>::AppendPath(sharedPath, name), NPathFormat<0>::AppendPath(path, name));
            }
        }
        catch (NException const& e)
        {
            // A failed copy is shown to the user but not passed on: the caller still gets the
            // path, with whatever was copied before the failure.
            NShowMessageBox(e.message);
        }
    }
    // Outside the try block, so a folder that cannot be made raises to the caller.
    NFile::CreatePath(path);
    return path;
}

NStringT<60>& NCustomPlugin::GetCustomPresetName(NStringT<60> const& id)
{
    // Returns a reference into the selected slot's list: assigning to it renames the slot's
    // preset, as CustomLoadPresetPrevNext does.
    NCustomPluginData& data = GetData();
    int const index = data.GetPresetIDIndex(id);
    int const slot = data.selectedSlot == 1 ? 1 : 0;
    NStringList& names = data.presetNames[slot];
    NStringList& folders = data.presetFolders[slot];
    // Names and folders are parallel lists indexed by preset ID, so both lengths are checked
    // before either is read.
    if (index < 0 || index >= names.GetCount() || index >= folders.GetCount())
        Fail("Internal preset system failure.");
    // A host state may name any path: a name or folder that would leave the folder is
    // not a preset, so the slot shows "INIT".
    NStringT<60>& name = names[index];
    // An empty name is let through as it is, while GetCustomPresetFileName refuses one.
    if ((!name.IsEmpty() && !NCustomPresetPaths::IsSafePiece(name)) ||
        !NCustomPresetPaths::IsSafeFolder(folders[index]))
    {
        // Name and folder are reset as a pair; otherwise "INIT" would be looked up in the rejected
        // folder.
        name = kInit;
        folders[index] = NStringT<60>();
    }
    return name;
}

NStringT<60> NCustomPlugin::GetCustomPresetFileName(NStringT<60> const& folder, NStringT<60> const& name,
                                                    NStringT<60> const& id)
{
    // Both checks come before GetCustomPresetsPath, which may create folders and copy files, so a
    // bad name leaves the disk untouched.
    if (!NCustomPresetPaths::IsSafePiece(name))
        throw NException(NStringT<60>(), NStringT<60>::Format("Invalid preset name \"{0}\".").arg(name), 0);
    if (!NCustomPresetPaths::IsSafeFolder(folder))
        throw NException(NStringT<60>(), NStringT<60>::Format("Invalid preset folder name \"{0}\".").arg(folder), 0);
    NStringT<60> const base = GetCustomPresetsPath(id, 0);
    NStringT<60> path = base;
    if (!folder.IsEmpty())
        path = NPathFormat<0>::AppendPath(path, folder);
    // Folder "Bass" and name "Deep" give "Bass/Deep.preset" below the base.
    NStringT<60> file(name);
    file << kExtension;
    path = NPathFormat<0>::AppendPath(path, file);
    // The pieces were checked one by one; this checks the assembled path after normalising,
    // against the same base it was built from.
    if (!NCustomPresetPaths::IsInside(path, base))
        throw NException(NStringT<60>(), NStringT<60>::Format("Invalid preset name \"{0}\".").arg(name), 0);
    return path;
}

// ---- saving ----

void NCustomPlugin::CustomSavePreset(NXmlItem& item, NStringT<60> const& id)
{
    NCustomPluginData& data = GetData();
    int const index = data.GetPresetIDIndex(id);
    int const count = multiParameters.GetCount();
    NXmlStore store(&item, NXmlStore::kStoring);
    // The per-ID lists have no entry for the main set, so preset ID 1 uses entry 0. An ID without
    // an entry is saved like the main set below.
    if (index >= 1 && size_t(index - 1) < data.presetMultiParameters.size())
    {
        for (int32_t i : data.presetMultiParameters[size_t(index - 1)])
            if (i >= 0 && i < count)
                multiParameters[i]->SaveValue(item, 1);
        if (size_t(index - 1) < data.presetModules.size())
            CustomStoreModules(store, data.presetModules[size_t(index - 1)]);
        return;
    }
    int const publicCount = std::min(data.GetPublicMulti(), count);
    for (int i = 0; i < publicCount; ++i)
        multiParameters[i]->SaveValue(item, 1);
    CustomStoreModules(store, data.modulesToStore);
    // The main preset also records which preset each other ID has selected: the folder as the
    // item's value, the name as its attribute. CustomLoadPreset reads the same layout back.
    if (index == 0 && data.presetIDs.GetCount() >= 2)
    {
        int const slot = data.selectedSlot == 1 ? 1 : 0;
        NXmlItem* const presets = item.GetSubItem(NStringT<60>("Presets"));
        for (int k = 1; k < data.presetIDs.GetCount(); ++k)
        {
            if (k >= data.presetNames[slot].GetCount() || k >= data.presetFolders[slot].GetCount())
                break;
            NXmlItem* const child = presets->GetSubItem(LettersOnly(data.presetIDs[k]));
            child->value = NVariant(data.presetFolders[slot][k]);
            child->SetAttribute(Key("name"), NVariant(data.presetNames[slot][k]));
        }
    }
}

void NCustomPlugin::CustomSavePreset(NStringT<60> const& folder, NStringT<60> const& name, NStringT<60> const& id)
{
    NCustomPluginData& data = GetData();
    int const index = data.GetPresetIDIndex(id);
    NStringT<60> const path = GetCustomPresetFileName(folder, name, id);
    // The base folder was already made while the path was built; only a sub-folder can still be
    // missing.
    if (!folder.IsEmpty())
        NFile::CreatePath(NPathFormat<0>::ExtractPath(path));
    NXmlItem document;
    document.name = "preset";
    document.marks |= 1u;
    CustomSavePreset(document, id);
    // Written to a temporary file and renamed: a failed save keeps the old preset.
    document.SaveXML(path, 0);
    // The slot takes the new name only after SaveXML has returned, so a save that raises leaves
    // the old one showing.
    int const slot = data.selectedSlot == 1 ? 1 : 0;
    if (index < data.presetFolders[slot].GetCount() && index < data.presetNames[slot].GetCount())
    {
        data.presetFolders[slot][index] = folder;
        data.presetNames[slot][index] = name;
    }
}

// ---- loading ----

void NCustomPlugin::CustomLoadPreset(NXmlItem& item, NStringT<60> const& id)
{
    NCustomPluginData& data = GetData();
    int const index = data.GetPresetIDIndex(id);
    int const count = multiParameters.GetCount();
    int const slot = data.selectedSlot == 1 ? 1 : 0;
    std::vector<double>& slotValues = data.slotValues[slot];
    auto const load = [&](int i) {
        if (i < 0 || i >= count)
            return;
        NMultiParameter& m = *multiParameters[i];
        // A locked control, or one not stored in presets, keeps its old value in the slot. For the
        // others slotValues follows the control, since LoadArray stores those arrays in the host
        // state.
        bool const locked = m.GetLockFlagPointer() != nullptr && *m.GetLockFlagPointer() == 1;
        m.LoadValue(item, nullptr, 1);
        if (!locked && m.StorableInPresets && size_t(i) < slotValues.size())
            slotValues[size_t(i)] = m.GetQuantisedRatio();
    };

    // The host hears each changed value once, not every value SendAllAutomation offers.
    NEditorChange const change(*this);
    // Records the state before the load while steps are still allowed; the pause below holds them
    // back until its block ends.
    UndoStoreSettings(0);
    {
        // The module settings, values and the reset arrive as one change for the audio thread.
        NUndoPause const paused(*this);
        // Taken only when the preset resets the sound. It is declared after the pause, so it is
        // released first, and Panic below still runs under it.
        std::optional<NLockerT<0>> lock;
        if (data.resetOnPreset)
            lock.emplace(processingLock, true, 1);
        NXmlStore store(&item, 0);
        if (index >= 1 && size_t(index - 1) < data.presetMultiParameters.size())
        {
            if (size_t(index - 1) < data.presetModules.size())
                CustomStoreModules(store, data.presetModules[size_t(index - 1)]);
            for (int32_t i : data.presetMultiParameters[size_t(index - 1)])
                load(i);
        }
        else
        {
            CustomStoreModules(store, data.modulesToStore);
            int const publicCount = std::min(data.GetPublicMulti(), count);
            for (int i = 0; i < publicCount; ++i)
                load(i);
        }
        if (data.resetOnPreset)
            Panic();
    }
    // The history holds the state after each change: the loaded preset is the newest step,
    // so undo returns to the state before it.
    UndoStoreSettings(0);
    // Must stay after the block, so that the processing lock is no longer held by it when the
    // automation is sent.
    SendAllAutomation();
    if (GetParent() == nullptr)
        NotifyPresetChanged();
}

void NCustomPlugin::CustomLoadPreset(NStringT<60> const& id)
{
    NCustomPluginData& data = GetData();
    int const index = data.GetPresetIDIndex(id);
    // Has to come before the folder is read in the path call: it checks the index against both
    // lists and may reset both entries.
    NStringT<60> const name = GetCustomPresetName(id);
    int const slot = data.selectedSlot == 1 ? 1 : 0;
    NStringT<60> const path = GetCustomPresetFileName(data.presetFolders[slot][index], name, id);
    NXmlItem document;
    // A file that cannot be read raises here, before anything is applied.
    document.Load(path);
    document.marks |= 1u;
    CustomLoadPreset(document, id);
    if (index != 0 || data.presetIDs.GetCount() < 2)
        return;
    NXmlItem* const presets = document.GetExistingSubItem(NStringT<60>("Presets"));
    for (int k = 1; k < data.presetIDs.GetCount(); ++k)
    {
        if (k >= data.presetNames[slot].GetCount() || k >= data.presetFolders[slot].GetCount())
            break;
        // Without a record the slot falls back to "INIT" at the top level. Only names and folders
        // are restored here; the other IDs' preset files are not loaded.
        NXmlItem* const child =
            presets != nullptr ? presets->GetExistingSubItem(LettersOnly(data.presetIDs[k])) : nullptr;
        NStringT<60> folder = child != nullptr ? child->value.GetString() : NStringT<60>();
        NStringT<60> childName = child != nullptr ? child->GetAttribute(Key("name"), NStringT<60>()) : NStringT<60>();
        if (childName.IsEmpty())
            childName = kInit;
        // A preset file is untrusted: a record naming a path outside keeps the slot at "INIT".
        if (!NCustomPresetPaths::IsSafePiece(childName) || !NCustomPresetPaths::IsSafeFolder(folder))
        {
            folder = NStringT<60>();
            childName = kInit;
        }
        data.presetFolders[slot][k] = folder;
        data.presetNames[slot][k] = childName;
    }
}

void NCustomPlugin::CustomLoadPresetPrevNext(int step, NStringT<60> const& id)
{
    NCustomPluginData& data = GetData();
    int const index = data.GetPresetIDIndex(id);
    NStringT<60> const folder = GetCustomPresetsPath(id, 0);
    NStringList found;
    NFileFilter const presetFilter(NStringT<60>("preset"));
    NFile::GetFileList(0, 1, folder, folder, 1, found, &presetFilter, nullptr);

    // Files directly in the folder first, then those of sub-folders, each group in the
    // alphanumeric order (digit runs by value).
    NStringList top, deeper;
    for (int i = 0; i < found.GetCount(); ++i)
    {
        NStringT<60> entry = found[i];
        // Stripping leading '/' turns "/Bass/Deep.preset" into "Bass/Deep.preset", the form in
        // which the current preset is built for the comparison below.
        while (!entry.IsEmpty() && entry[0] == '/')
            entry.Delete(0, 1);
        if (entry.IsEmpty())
            continue;
        // Other IDs' folders and files with "@" are not this ID's presets.
        if (index == 0 && entry.SearchT(NStringT<60>("@"), 0) >= 0)
            continue;
        (HasFolderPart(entry) ? deeper : top).Add(entry);
    }
    top.SortAlphaNum();
    deeper.SortAlphaNum();
    NStringList list;
    for (int i = 0; i < top.GetCount(); ++i)
        list.Add(top[i]);
    for (int i = 0; i < deeper.GetCount(); ++i)
        list.Add(deeper[i]);
    int const n = list.GetCount();
    if (n == 0)
        return;

    int const slot = data.selectedSlot == 1 ? 1 : 0;
    // Both are references into the slot's lists, so the assignments further down change the
    // selected preset. GetCustomPresetName also checks the index before the folder list is read.
    NStringT<60>& name = GetCustomPresetName(id);
    NStringT<60>& currentFolder = data.presetFolders[slot][index];
    NStringT<60> current;
    if (!currentFolder.IsEmpty())
    {
        current << currentFolder;
        current << "/";
    }
    current << name;
    current << kExtension;
    int pos = -1;
    for (int i = 0; i < n && pos < 0; ++i)
        if (Equal(list[i], current))
            pos = i;
    // The added n keeps a negative remainder in range: with n = 5, pos = 0 and step = -1, -1 % 5
    // is -1 and the result is 4, the last entry. A current preset not in the list leads to the
    // first entry, whatever the step.
    int const next = pos < 0 ? 0 : ((pos + step) % n + n) % n;

    NStringT<60> const& entry = list[next];
    NStringT<60> newFolder = NPathFormat<0>::ExtractPath(entry);
    // A top-level entry must give an empty folder, because IsSafeFolder refuses "/".
    if (!HasFolderPart(entry) || Equal(newFolder, NStringT<60>("/")))
        newFolder = NStringT<60>();
    NStringT<60> const newName = NPathFormat<0>::ExtractFileNameNoExt(entry);

    // Real copies, not references, since the next lines overwrite the originals.
    NStringT<60> const oldFolder = currentFolder;
    NStringT<60> const oldName = name;
    // Set before loading because CustomLoadPreset finds its file through these two entries.
    currentFolder = newFolder;
    name = newName;
    try
    {
        CustomLoadPreset(id);
    }
    catch (...)
    {
        // A file that did not load leaves the current preset as it was.
        data.presetFolders[slot][index] = oldFolder;
        data.presetNames[slot][index] = oldName;
        throw;
    }
}
