// The folder tree's disk changes: creating, renaming and deleting folders, with the
// checks that keep typed names inside the tree and keep the places, the mount folders
// and the data folders out of reach of Rename and Delete.

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NBuffer.h"
#include "base/paths/NPathFormat.h"
#include "base/strings/NCharFilter.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NEscapeConvertor.h"
#include "gui/core/NSTML.h"
#include "gui/lists/NDirectoryTreeControl.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/basics/NButton.h"
#include "gui/widgets/NEditTextDialog.h"
#include "system/files/NFile.h"
#include "system/files/NFilePlaces.h"

namespace
{
using Node = NDirectoryTreeDynamic;
using Whitespace = NStringT<60>::CutOffClassificators::Whitespace;

NContent TextContent(NStringT<60> const& text)
{
    return NContent(text, NSet<char>(char(24)));
}

void ShowFailure(NControl& control, NException const& error)
{
    NShowError(control, TextContent(error.message), NStringT<60>());
}

void Trim(NStringT<60>& text)
{
    text.CutOffFromBeginningT(Whitespace());
    text.CutOffFromEndT(Whitespace());
}

bool IsSeparator(NChar c)
{
    // The path code turns "\" into "/", so both separate.
    return c == '/' || c == '\\';
}

// A typed folder name that stays below its folder: not empty, no NUL, not absolute,
// no empty, "." or ".." component; nested (with separators) only when allowed.
bool IsAcceptableName(NStringT<60> const& name, bool allowNested)
{
    int const length = name.GetLength();
    if (length == 0 || IsSeparator(name.GetCharacter(0)))
        return false;
    int start = 0;
    for (int i = 0; i <= length; ++i)
    {
        NChar const c = name.GetCharacter(i);
        if (i < length && c == 0)
            return false;
        if (i < length && !IsSeparator(c))
            continue;
        if (i < length && !allowNested)
            return false;
        int const count = i - start;
        bool const dots = (count == 1 && name.GetCharacter(start) == '.') ||
                          (count == 2 && name.GetCharacter(start) == '.' && name.GetCharacter(start + 1) == '.');
        if (count == 0 || dots)
            return false;
        start = i + 1;
    }
    return true;
}

void ShowInvalidName(NControl& control, NStringT<60> const& name)
{
    NShowError(control,
               NContent(NStringT<60>::Format("Invalid directory name \"{0}\".").arg(name), NSet<char>(char(24))),
               NStringT<60>());
}

// The resolved real path (links and "." steps gone) as UTF-8; the corrected path itself
// when it cannot be resolved (a folder that vanished).
std::string RealPath(NStringT<60> const& path)
{
    NBuffer const bytes = NPathFormat<0>::GetCorrectPath(path).GetUTF8(1);
    char const* const text = reinterpret_cast<char const*>(bytes.data);
    if (char* const resolved = ::realpath(text, nullptr))
    {
        std::string result(resolved);
        std::free(resolved);
        return result;
    }
    return std::string(text);
}

// Whether a is b or a folder above it.
bool Holds(std::string const& a, std::string const& b)
{
    if (a == "/")
        return true;
    return b.compare(0, a.size(), a) == 0 && (b.size() == a.size() || b[a.size()] == '/');
}

// The system folder's path, never creating it: a folder that does not exist needs no
// protection, so it answers "".
NStringT<60> SystemFolder(NFile::SystemPath::Enum index)
{
    NStringT<60> const path = NFile::SystemPath::Peek(index);
    return !path.IsEmpty() && NFile::Exists(path) ? path : NStringT<60>();
}

bool HasBackslash(NStringT<60> const& name)
{
    for (int i = 0; i < name.GetLength(); ++i)
        if (name.GetCharacter(i) == '\\')
            return true;
    return false;
}

bool IsSymbolicLink(NStringT<60> const& path)
{
    NBuffer const bytes = NPathFormat<0>::GetCorrectPath(path).GetUTF8(1);
    struct stat info = {};
    return ::lstat(reinterpret_cast<char const*>(bytes.data), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string Utf8Name(NStringT<60> const& name)
{
    NBuffer const bytes = name.GetUTF8(1);
    return std::string(reinterpret_cast<char const*>(bytes.data));
}

// Whether the node's path names the node itself: the path code reads "\" as "/", so a
// name holding one (in the node or a folder above it) may name another folder, and the
// resolved path of a folder that is no link must be its parent's plus its name.
bool PathNamesTheNode(NDirectoryTreeDynamic const& node, NDirectoryTreeDynamic const* root)
{
    for (NDirectoryTreeDynamic const* n = &node; n != nullptr && n != root; n = n->parent)
        if (n->isPlace == 0 && HasBackslash(n->name))
            return false;
    if (node.parent == nullptr || node.isPlace != 0 || IsSymbolicLink(node.GetPath()))
        return true;
    std::string const above = RealPath(node.parent->GetPath());
    std::string const expected = (above == "/" ? std::string() : above) + "/" + Utf8Name(node.name);
    return RealPath(node.GetPath()) == expected;
}

// The mount table of this process; empty when it cannot be read.
std::string ReadMountInfo()
{
    std::ifstream file("/proc/self/mountinfo", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void AddPlaces(NFilePlaces const& places, std::vector<std::string>& exact, std::vector<std::string>& mounts)
{
    for (NFilePlaces::Place const& place : places.rootPlaces)
        exact.push_back(RealPath(place.path));
    for (int i = 0; i < places.volumeFolders.GetCount(); ++i)
        mounts.push_back(RealPath(places.volumeFolders[i]));
    if (!places.homeFolder.IsEmpty())
        exact.push_back(RealPath(places.homeFolder));
}
} // namespace

bool NDirectoryTreeControl::CanRenameOrDelete(NDirectoryTreeDynamic const* node) const
{
    if (node == nullptr || node == root || node->parent == nullptr || node->isPlace != 0)
        return false;
    if (!PathNamesTheNode(*node, root))
        return false;
    std::string const real = RealPath(node->GetPath());
    if (real == "/" || real.empty())
        return false;
    // Folders that may be neither renamed nor deleted themselves.
    std::vector<std::string> exact;
    // Folders whose entries are mounted volumes.
    std::vector<std::string> mounts;
    // Folders that no folder above may lose.
    std::vector<std::string> held;
    for (int i = 0; i < standardPlacePaths.GetCount(); ++i)
        if (!standardPlacePaths[i].IsEmpty())
            exact.push_back(RealPath(standardPlacePaths[i]));
    for (NFile::SystemPath::Enum index :
         {NFile::SystemPath::Desktop2, NFile::SystemPath::Documents, NFile::SystemPath::Downloads})
    {
        NStringT<60> const folder = SystemFolder(index);
        if (!folder.IsEmpty())
            exact.push_back(RealPath(folder));
    }
    for (NFile::SystemPath::Enum index :
         {NFile::SystemPath::Home, NFile::SystemPath::UserData, NFile::SystemPath::SharedData})
    {
        NStringT<60> const folder = SystemFolder(index);
        if (!folder.IsEmpty())
            held.push_back(RealPath(folder));
    }
    AddPlaces(NFilePlaces::GetSystem(), exact, mounts);
    if (NFilePlaces const* const own = NDirectoryTreeDynamic::GetPlaces())
        AddPlaces(*own, exact, mounts);
    if (root != nullptr)
        exact.push_back(RealPath(root->GetPath()));
    for (std::string const& folder : exact)
        if (real == folder)
            return false;
    for (std::string const& folder : held)
        if (Holds(real, folder))
            return false;
    // A mount folder, each volume mounted in it and every folder that holds one.
    size_t const slash = real.rfind('/');
    std::string const above = slash == 0 ? std::string("/") : real.substr(0, slash);
    for (std::string const& mount : mounts)
        if (Holds(real, mount) || above == mount)
            return false;
    return true;
}

std::vector<std::string> NDirectoryTreeControl::ParseMountPoints(std::string const& mountinfo)
{
    std::vector<std::string> points;
    size_t line = 0;
    while (line < mountinfo.size())
    {
        size_t end = mountinfo.find('\n', line);
        if (end == std::string::npos)
            end = mountinfo.size();
        // Fields: id, parent id, major:minor, root, mount point, ...
        size_t field = line;
        for (int i = 0; i < 4 && field < end; ++i)
        {
            size_t const space = mountinfo.find(' ', field);
            field = space == std::string::npos || space >= end ? end : space + 1;
        }
        if (field < end)
        {
            size_t stop = mountinfo.find(' ', field);
            if (stop == std::string::npos || stop > end)
                stop = end;
            std::string point;
            for (size_t i = field; i < stop; ++i)
            {
                char const c = mountinfo[i];
                bool const octal = c == '\\' && i + 3 < stop && mountinfo[i + 1] >= '0' && mountinfo[i + 1] <= '3' &&
                                   mountinfo[i + 2] >= '0' && mountinfo[i + 2] <= '7' && mountinfo[i + 3] >= '0' &&
                                   mountinfo[i + 3] <= '7';
                if (octal)
                {
                    point += char(((mountinfo[i + 1] - '0') << 6) | ((mountinfo[i + 2] - '0') << 3) |
                                  (mountinfo[i + 3] - '0'));
                    i += 3;
                }
                else
                    point += c;
            }
            if (!point.empty())
                points.push_back(point);
        }
        line = end + 1;
    }
    return points;
}

bool NDirectoryTreeControl::HoldsMountPoint(std::string const& mountinfo, std::string const& folder)
{
    for (std::string const& point : ParseMountPoints(mountinfo))
        if (Holds(folder, point))
            return true;
    return false;
}

void NDirectoryTreeControl::ActualiseButtons()
{
    if (buttonsActual && buttonsSelection == selectedItem)
        return;
    buttonsActual = true;
    buttonsSelection = selectedItem;
    // Without the buttons nothing needs the folders' real paths.
    if (renameButton == nullptr && deleteButton == nullptr)
        return;
    char const allowed = CanRenameOrDelete(selectedItem) ? 1 : 0;
    for (NButton* button : {renameButton, deleteButton})
        if (button != nullptr && (button->IsEnabled() ? 1 : 0) != allowed)
            button->SetEnabled(allowed);
}

void NDirectoryTreeControl::OnDirectoryCreate(NOnClickParams&)
{
    NStringT<60> name;
    if (!NShowEditText(*this, NStringT<60>("Enter new directory name"), name, 1, NCharFilter::All, 0))
        return;
    Trim(name);
    if (!IsAcceptableName(name, true))
    {
        ShowInvalidName(*this, name);
        return;
    }
    Node* const parentNode = selectedItem != nullptr ? selectedItem : root;
    if (parentNode == nullptr)
        return;
    NStringT<60> const newPath = NPathFormat<0>::AppendPath(parentNode->GetPath(), name);
    try
    {
        NFile::CreatePath(newPath);
    }
    catch (NException const& error)
    {
        ShowFailure(*this, error);
    }
    Refresh(*parentNode);
    SetSelectedPath(newPath, 1);
    Actualise();
}

void NDirectoryTreeControl::OnDirectoryRename(NOnClickParams&)
{
    Node* const node = selectedItem;
    if (node == nullptr)
        return;
    if (!CanRenameOrDelete(node))
    {
        NShowError(*this, TextContent(NStringT<60>::Format("Directory '{0}' cannot be renamed.").arg(node->name)),
                   NStringT<60>());
        return;
    }
    NStringT<60> name = node->name;
    NStringT<60> const prompt = NStringT<60>::Format("Rename directory \"{0}\" to").arg(node->name);
    if (!NShowEditText(*this, prompt, name, 1, NCharFilter::All, 0) || selectedItem != node)
        return;
    Trim(name);
    if (!IsAcceptableName(name, false))
    {
        ShowInvalidName(*this, name);
        return;
    }
    NStringT<60> const oldPath = node->GetPath();
    NStringT<60> const newPath = NPathFormat<0>::AppendPath(node->parent->GetPath(), name);
    try
    {
        NFile::Rename(oldPath, newPath);
    }
    catch (NException const& error)
    {
        ShowFailure(*this, error);
        return;
    }
    node->name = name;
    node->displayName = name;
    buttonsActual = false;
    Actualise();
    RaiseSelect();
}

void NDirectoryTreeControl::OnDirectoryDelete(NOnClickParams&)
{
    Node* const node = selectedItem;
    if (node == nullptr)
        return;
    NStringT<60> const refusal = NStringT<60>::Format("Directory '{0}' cannot be deleted.").arg(node->name);
    if (!CanRenameOrDelete(node))
    {
        NShowError(*this, TextContent(refusal), NStringT<60>());
        return;
    }
    auto* const question = new NSTML;
    NContent const content(question);
    try
    {
        question->Load(
            NStringT<60>::Format("Are you sure you want to delete directory<p><p singleline=1><cred>{0}</cred>"
                                 "<p><p>and all subdirectories?")
                .arg(NEscapeConvertor::ConvertToXML(node->name)));
    }
    catch (NException const& error)
    {
        ShowFailure(*this, error);
        return;
    }
    if (!NShowYesNo(*this, content, 0, NStringT<60>()) || selectedItem != node)
        return;
    NStringT<60> const path = node->GetPath();
    // The last word before everything below the folder goes: never "/", the home or a
    // folder that holds a mounted drive.
    std::string const real = RealPath(path);
    if (real == "/" || real == RealPath(SystemFolder(NFile::SystemPath::Home)) || !CanRenameOrDelete(node) ||
        HoldsMountPoint(ReadMountInfo(), real))
    {
        NShowError(*this, TextContent(refusal), NStringT<60>());
        return;
    }
    try
    {
        NFile::Delete(path);
    }
    catch (NException const& error)
    {
        // Part of the tree may be gone: read the parent again, as create does.
        Node* const parentNode = node->parent;
        Refresh(*parentNode);
        SetSelectedPath(path, 0);
        Actualise();
        RaiseSelect();
        ShowFailure(*this, error);
        return;
    }
    DeleteItem(*node, 0);
    Actualise();
    RaiseSelect();
}
