/*
 * Reads a folder tree from disk one level at a time and builds the content of its rows.
 * LoadSubItems lists a folder, AppendChild hooks each new node to its parent, and the children are
 * then sorted and linked again in their final order. Nodes hold names rather than full paths, so
 * GetPath climbs the parents and gives a useful answer only once a node has been attached. IsEmpty
 * can answer for a folder whose children have not been read by probing it and keeping the result
 * in loadFlags. Loading and probing open their listings the same way, with the shared gPlaces.
 */
#include "gui/lists/NDirectoryTreeDynamic.h"

#include <optional>

#include <sys/stat.h>

#include "base/core/NException.h"
#include "base/core/NVariant.h"
#include "base/keywords/NControlKeywords.h"
#include "base/paths/NPathFormat.h"
#include "base/strings/NStringList.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NFileIcons.h"
#include "gui/core/NControl.h"
#include "system/files/NFile.h"
#include "system/files/NFilePlaces.h"

namespace
{
// Borrowed, not owned. While it is null, OpenListing leaves the argument out and the iterator uses
// its default.
NFilePlaces const* gPlaces = nullptr;

char const* const kSettingsFileName = ".dirsettings";
// Settings are a few attributes; anything larger is not a settings file.
constexpr long long kMaxSettingsBytes = 64 * 1024;

// A pipe or a device named like the settings file would block the GUI thread when opened,
// and a huge file would be read whole for every folder listed: only a small regular file
// is read. One stat, as most folders have none.
bool IsSmallRegularFile(NStringT<60> const& path)
{
    // Held in a local so the bytes outlive the stat call. stat follows symbolic links, so a link
    // to a small regular file passes; a size of exactly 65536 bytes still does.
    NBuffer const bytes = path.GetUTF8(1);
    struct stat info;
    return ::stat(reinterpret_cast<char const*>(bytes.data), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_size <= kMaxSettingsBytes;
}
constexpr char kSingleLine = 16;
constexpr char kRowTextFlags = 8 | kSingleLine;

// The name is the whole root path, which GetContent shows when the control supplies no caption.
NFileDescriptor RootDescriptor(NStringT<60> const& rootPath, char priority)
{
    NFileDescriptor entry;
    entry.name = rootPath;
    entry.isDirectory = 1;
    entry.priority = priority;
    return entry;
}

// Opens the listing of one folder with the places the tree lists with.
void OpenListing(std::optional<NFile::Iterator>& listing, NStringT<60> const& path, char folders, char files)
{
    // The iterator is built in place in the caller's optional, since the two cases need different
    // constructor arguments.
    if (gPlaces != nullptr)
        listing.emplace(path, folders, files, nullptr, *gPlaces);
    else
        listing.emplace(path, folders, files, nullptr);
}

} // namespace

// ---- children ----

void NDirectoryTreeDynamic::Children::Delete(int index, char forgetOnly, char shrink)
{
    if (index < 0 || index >= GetCount())
        NThrowIndexOutOfRange();
    NDirectoryTreeDynamic* const child = (*this)[index];
    NDirectoryTreeDynamic* const before = child->previousSibling;
    NDirectoryTreeDynamic* const after = child->nextSibling;
    // Joins the neighbours: with A, B, C and B removed, A's next becomes C and C's previous
    // becomes A.
    if (before != nullptr)
        before->nextSibling = after;
    if (after != nullptr)
        after->previousSibling = before;
    // With forgetOnly the node lives on, so it must not keep pointing at its former siblings. This
    // has to come before Base::Delete, after which the child may be gone.
    child->previousSibling = nullptr;
    child->nextSibling = nullptr;
    Base::Delete(index, forgetOnly, shrink);
}

void NDirectoryTreeDynamic::Children::MergeSort()
{
    struct Order
    {
        int operator()(NDirectoryTreeDynamic* const& a, NDirectoryTreeDynamic* const& b) const
        {
            return CompareForSort(a, b);
        }
    };
    Base::MergeSort(Order());
}

// A lower priority comes first, whatever the kind or name. At equal priority a file "z" stands
// before a folder "a", and names decide only between two of a kind.
int NDirectoryTreeDynamic::CompareForSort(NDirectoryTreeDynamic const* a, NDirectoryTreeDynamic const* b)
{
    if (a->priority != b->priority)
        return a->priority < b->priority ? -1 : 1;
    bool const aFolder = a->isFolder != 0;
    bool const bFolder = b->isFolder != 0;
    if (aFolder != bFolder)
        return aFolder ? 1 : -1;
    return NStringList::ComparatorAlphaNum()(a->name, b->name);
}

// ---- building ----

NDirectoryTreeDynamic::NDirectoryTreeDynamic(NStringT<60> const& folderPath, char details, char includeFiles,
                                             NFileDescriptor& entry)
    : NDirectoryTreeBase(entry), options(uint8_t((includeFiles ? kIncludeFiles : 0) | (details ? kDetails : 0)))
{
    // Takes folderPath because parent is still null during construction, when GetPath would return
    // the empty rootPath.
    if (details)
        ReadDetails(folderPath);
}

// includeFiles and details stand in the opposite order to the other constructor; both are char, so
// swapped arguments would compile without an error.
NDirectoryTreeDynamic::NDirectoryTreeDynamic(NStringT<60> const& rootPath_, char includeFiles, char details,
                                             char priority_)
    : NDirectoryTreeBase(RootDescriptor(rootPath_, priority_)),
      options(uint8_t((includeFiles ? kIncludeFiles : 0) | (details ? kDetails : 0))),
      rootPath(rootPath_)
{
    // The root's row uses name, not displayName, and its path comes from rootPath, so it is not
    // treated as a listed place.
    displayName = NStringT<60>();
    isPlace = 0;
}

NDirectoryTreeDynamic::~NDirectoryTreeDynamic() = default;

void NDirectoryTreeDynamic::ReadDetails(NStringT<60> const& folderPath)
{
    NStringT<60> const path = NPathFormat<0>::AppendPath(folderPath, name);
    sharedIcon = NFileIcons::GetFileIcon(path);
    // The settings file is looked for first: most folders have none, and one stat
    // answers for those.
    NStringT<60> const settingsPath = NPathFormat<0>::AppendPath(path, NStringT<60>(kSettingsFileName));
    if (IsSmallRegularFile(settingsPath) && NFile::IsPathAccessible(path, 1))
        ReadSettings(settingsPath);
}

void NDirectoryTreeDynamic::ReadSettings(NStringT<60> const& path)
{
    try
    {
        NXmlItem settings;
        settings.Load(path);
        // GetAttribute takes no name: it yields what the HasAttribute call before it found, so the
        // two must stay together.
        if (settings.HasAttribute(NStringAndHashT<24>("font")))
        {
            NStringT<60> const value = settings.GetAttribute().GetString();
            int const index = value.IsEmpty() ? 0 : int(NStdFont::ParseString(value));
            // An empty value or an index below 1 becomes 0, while a missing attribute leaves -1.
            // GetContent tells them apart: 0 is set as a font, -1 is not.
            font = index < 1 ? 0 : index;
        }
        if (settings.HasAttribute(NStringAndHashT<24>("priority")))
        {
            // Read wide and clamped: the 8-bit getter reads stored numbers as flags.
            int64_t const value = settings.GetAttribute().GetInt64();
            // A stored 300 becomes 127; a bare cast to eight bits would turn it into 44.
            priority = char(value < -128 ? -128 : value > 127 ? 127 : value);
        }
    }
    catch (NException const&)
    {
        // A damaged file is ignored from the point where reading failed.
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>("SYSTEM EXCEPTION! Load directory settings"));
    }
}

// ---- listing ----

void NDirectoryTreeDynamic::AppendChild(NDirectoryTreeDynamic* child)
{
    // Takes ownership of the child, also on failure. The parent must be set before anything asks
    // the child for its path.
    child->parent = this;
    child->level = level + 1;
    NDirectoryTreeDynamic* const last = children.GetCount() > 0 ? children[children.GetCount() - 1] : nullptr;
    child->previousSibling = last;
    child->nextSibling = nullptr;
    try
    {
        children.Add(child);
    }
    catch (...)
    {
        // The list did not take the child, so it is freed here before the error goes on.
        delete child;
        throw;
    }
    // Linked only after Add has succeeded, so the previous sibling never points at a deleted node.
    if (last != nullptr)
        last->nextSibling = child;
}

// Rebuilds both links from the list order, because sorting moves the entries but leaves the links
// AppendChild made in listing order.
void NDirectoryTreeDynamic::LinkChildren()
{
    int const count = children.GetCount();
    for (int i = 0; i < count; ++i)
    {
        children[i]->previousSibling = i > 0 ? children[i - 1] : nullptr;
        children[i]->nextSibling = i + 1 < count ? children[i + 1] : nullptr;
    }
}

// Appends without clearing or testing kLoaded, so a second call would double the children.
// EnsureChildren guards against that by setting the flag first.
void NDirectoryTreeDynamic::LoadSubItems()
{
    if (!isFolder)
        return;
    try
    {
        NStringT<60> const path = GetPath();
        char const details = (options & kDetails) != 0;
        char const includeFiles = (options & kIncludeFiles) != 0;
        {
            std::optional<NFile::Iterator> listing;
            OpenListing(listing, path, 1, 0);
            NFileDescriptor entry;
            while (listing->GetNext(entry))
            {
                if (NFile::IsHidden(path, entry.name))
                    continue;
                AppendChild(new NDirectoryTreeDynamic(path, details, includeFiles, entry));
                // A fresh descriptor for each round, so no field of this entry carries over into
                // the next.
                entry = NFileDescriptor();
            }
        }
        if (includeFiles)
        {
            std::optional<NFile::Iterator> listing;
            OpenListing(listing, path, 0, 1);
            NFileDescriptor entry;
            while (listing->GetNext(entry))
            {
                AppendChild(new NDirectoryTreeDynamic(path, details, includeFiles, entry));
                entry = NFileDescriptor();
            }
        }
        // One sort covers both listings, which is how files, read second, come before folders of
        // the same priority.
        children.MergeSort();
        LinkChildren();
    }
    catch (NException const&)
    {
        // What was read stays, in listing order and linked in that order.
    }
}

// ---- paths ----

NStringT<60> NDirectoryTreeDynamic::GetPath() const
{
    // Names are put in front one by one up to the root: for x in data in srv under "/", the path
    // grows from "x" to "data/x", "srv/data/x" and "/srv/data/x".
    if (parent == nullptr)
        return rootPath;
    // A place the listing added under its whole path starts the path itself, so
    // it is found below any root, not only below "/".
    if (IsWholePath())
        return name;
    NStringT<60> path = name;
    NDirectoryTreeDynamic const* node = parent;
    for (; node->parent != nullptr; node = node->parent)
    {
        // A place named by its whole path ends the climb: "a" below the place "/mnt/disk" gives
        // "/mnt/disk/a", whatever the root is.
        if (node->IsWholePath())
            return NPathFormat<0>::AppendPath(node->name, path);
        path = NPathFormat<0>::AppendPath(node->name, path);
    }
    return NPathFormat<0>::AppendPath(node->rootPath, path);
}

// The slash test leaves out places listed under a plain name, which are joined to their parents
// like other folders.
bool NDirectoryTreeDynamic::IsWholePath() const noexcept
{
    return isPlace != 0 && name.GetLength() > 0 && name.GetCharacter(0) == NChar(uint16_t('/'));
}

NStringT<60> NDirectoryTreeDynamic::GetSubPath() const
{
    if (parent == nullptr)
        return NStringT<60>();
    NStringT<60> path = name;
    // Stops before the root, so its name stays out: under the root "/srv", the node for
    // "/srv/data/x" gives "data/x".
    for (NDirectoryTreeDynamic const* node = parent; node->parent != nullptr; node = node->parent)
        path = NPathFormat<0>::AppendPath(node->name, path);
    return path;
}

// ---- emptiness ----

char NDirectoryTreeDynamic::IsEmpty()
{
    // Loaded children are the best evidence and go before a remembered probe.
    if (loadFlags & kLoaded)
        return children.GetCount() == 0;
    if (loadFlags & kProbed)
        return (loadFlags & kProbedEmpty) != 0;
    if (!isFolder)
        return 0;
    uint8_t const unprobed = uint8_t(loadFlags & ~(kProbed | kProbedEmpty));
    try
    {
        NStringT<60> const path = GetPath();
        std::optional<NFile::Iterator> listing;
        OpenListing(listing, path, 1, 0);
        // Starts from "empty"; the first visible sub-folder reverses it and ends the reading, so a
        // large folder need not be listed to its end.
        loadFlags = uint8_t(unprobed | kProbed | kProbedEmpty);
        NFileDescriptor entry;
        while (listing->GetNext(entry))
        {
            if (!NFile::IsHidden(path, entry.name))
            {
                loadFlags = uint8_t(unprobed | kProbed);
                break;
            }
            entry = NFileDescriptor();
        }
    }
    catch (NException const&)
    {
        // A folder that cannot be read counts as probed and not empty, so it is not tried again at
        // each call.
        loadFlags = uint8_t(unprobed | kProbed);
    }
    return (loadFlags & kProbedEmpty) != 0;
}

// ---- row ----

NContent NDirectoryTreeDynamic::GetContent(NControl* control, NListItemState::Set)
{
    if (parent == nullptr)
    {
        if (auto* const caption = dynamic_cast<NDirectoryRootCaption*>(control))
            return caption->GetRootContent();
    }
    // The shared icon wins over the node's own, which counts only when both its sides are
    // non-zero.
    NBitmap* const picture = sharedIcon != nullptr                                 ? sharedIcon
                             : ownIcon.GetWidth() != 0 && ownIcon.GetHeight() != 0 ? &ownIcon
                                                                                   : nullptr;
    NStringT<60> const& text = parent == nullptr ? name : displayName;
    NContentData const* const cached = rowContent.GetData();
    // The picture is compared by address, so a bitmap changed in place does not cause a rebuild.
    if (cached != nullptr && cached->text.IsSameUnits(text) && int32_t(cached->font) == font &&
        cached->image == static_cast<void*>(picture))
        return rowContent;
    NContent content(text, NSet<char>(kRowTextFlags));
    NContentData& data = content.Modify();
    if (picture != nullptr)
        data.Set(*picture);
    if (font != -1)
        data.font = NStdFont::Enum(font);
    // Added after the picture and font are set, keeping the flags already there, so the row ends
    // up single-line.
    data.textFlags = NSet<char>(char(data.textFlags.GetValue() | kSingleLine));
    rowContent = content;
    return rowContent;
}

// ---- places ----

void NDirectoryTreeDynamic::SetPlaces(NFilePlaces const* places)
{
    // Affects listings opened from now on; children already read stay as they are.
    gPlaces = places;
}

NFilePlaces const* NDirectoryTreeDynamic::GetPlaces()
{
    return gPlaces;
}
