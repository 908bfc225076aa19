// The faces available to the process: those compiled into the library, then a
// scan of the font folders, kept fast by a cache file; and the lookup of a face
// by name and styles.
#include <climits>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "base/core/NException.h"
#include "base/core/NFileFilter.h"
#include "base/core/NListSort.h"
#include "base/strings/NStringFormatter.h"
#include "base/strings/NStringList.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "graphics/NFont.h"
#include "system/files/NFile.h"
#include "system/module/NModule.h"

#include "NEmbeddedFontRobotoBold.h"
#include "NEmbeddedFontRobotoRegular.h"

namespace
{
// The largest int, passed as the length limit so that CompareStrings never stops short of the end
// of either text.
constexpr int kWholeText = 0x7fffffff;
char const* const kCacheFileName = "SystemFonts11all.cache";
char const* const kCacheRootName = "NSystemFontCacheAll";

// One order for names and paths. The sort in SystemFontOrder and the binary searches in FindSorted
// and GetSystemFontDescriptor all go through it; if one of them compared differently, a search
// could miss an entry that is in the list.
int CompareText(NStringT<60> const& a, NStringT<60> const& b)
{
    return NStringT<60>::CompareStrings(a, 0, b, 0, kWholeText);
}

// True for a style that the italic and bold flags already express, so SetFace leaves it out of the
// name. The whole style name has to match: "Bold" is plain, "Bold Italic" is not.
bool IsPlainStyleName(NStringT<60> const& styleName)
{
    char const* const plain[] = {"regular", "italic", "bold"};
    for (char const* name : plain)
    {
        NStringT<60> const text(name);
        if (styleName.GetLength() == text.GetLength() && CompareText(styleName, text) == 0)
            return true;
    }
    return false;
}

// Index of the text in the sorted list, or -1.
int FindSorted(NStringList const& list, NStringT<60> const& text)
{
    int low = 0;
    // An empty list gives high = -1, so the loop does not run and the result is -1.
    int high = list.GetCount() - 1;
    while (low <= high)
    {
        int const middle = low + (high - low) / 2;
        int const c = CompareText(list[middle], text);
        if (c == 0)
            return middle;
        if (c < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

// Callable from a catch handler: whatever the macro throws ends here, so the caller carries on
// with its next step.
void ReportFatal(char const* where)
{
    try
    {
        NFATALEXCEPTION(NStringT<60>(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>(where))));
    }
    catch (...)
    {
    }
}

// The folders the scan lists: the shared data folder's "Fonts", and only when
// that holds none, the machine's and the user's font folders.
void ListFontFiles(NStringList& files)
{
    NFileFilter const filter(NStringT<60>("ttf;otf"));
    NFile::GetFileList(0, 1, NStringT<60>(), NModule::GetDataPath_Global(NStringT<60>("Fonts")), 1, files, &filter,
                       nullptr);
    if (files.GetCount() != 0)
        return;
    // Stays in use when the system path cannot be had and Get throws an NException.
    NStringT<60> systemFolder("/usr/share/fonts");
    try
    {
        systemFolder = NFile::SystemPath::Get(NFile::SystemPath::Fonts);
    }
    catch (NException&)
    {
    }
    NStringT<60> const folders[] = {systemFolder, NStringT<60>("/usr/local/share/fonts"),
                                    NStringT<60>("~/.local/share/fonts"), NStringT<60>("~/.fonts")};
    for (NStringT<60> const& folder : folders)
    {
        // A fresh list for each folder, appended to the result. The order across folders does not
        // matter, since ReScanSystemFonts sorts the whole list before it is searched.
        NStringList found;
        NFile::GetFileList(0, 1, NStringT<60>(), folder, 1, found, &filter, nullptr);
        for (int i = 0; i < found.GetCount(); ++i)
            files.Add(found[i]);
    }
}

// Names the opened face into the descriptor and lists it; a face FreeType gives no usable
// names for leaves with its descriptor. The face is closed either way.
bool ListFace(FT_Face face, NFontDescriptor* descriptor)
{
    // Takes over both arguments. On true the descriptor is in SystemFonts and the caller may go on
    // using it; on false it is already deleted and must not be touched.
    try
    {
        descriptor->SetFace(face);
    }
    catch (NException&)
    {
        FT_Done_Face(face);
        delete descriptor;
        return false;
    }
    catch (...)
    {
        // The same clean-up for any other exception, which then travels up to ReScanSystemFonts
        // and ends the scan there.
        FT_Done_Face(face);
        delete descriptor;
        throw;
    }
    // SetFace has read the names and style flags by now, and nothing in the descriptor refers to
    // the FreeType face.
    FT_Done_Face(face);
    NFont::SystemFonts.Add(descriptor);
    return true;
}

// Borrowed bytes and their count. The count is wider than the int in the descriptor, so
// AddEmbeddedFaces checks its range before narrowing it.
struct EmbeddedFace
{
    unsigned char const* data;
    long long size;
};

// The editor's text faces (resources/fonts): text draws on a machine that has
// none of them installed.
EmbeddedFace const kEmbeddedFaces[] = {
    {NEmbeddedFontRobotoRegular, NEmbeddedFontRobotoRegularSize},
    {NEmbeddedFontRobotoBold, NEmbeddedFontRobotoBoldSize},
};

// Names each embedded face through FreeType, which checks the bytes as it
// would a file's; a face it refuses stays out of the list.
void AddEmbeddedFaces()
{
    for (EmbeddedFace const& embedded : kEmbeddedFaces)
    {
        // Without a FreeType library nothing can be opened, and a size above INT_MAX would not fit
        // dataSize.
        if (NFont::Library == nullptr || embedded.size <= 0 || embedded.size > INT_MAX)
            continue;
        FT_Face face = nullptr;
        // FreeType reads straight from this memory without copying it, so the bytes have to
        // outlive the face; they are compiled in and do.
        if (FT_New_Memory_Face(NFont::Library, embedded.data, static_cast<FT_Long>(embedded.size), 0, &face) != 0)
            continue;
        NFontDescriptor* descriptor = new NFontDescriptor();
        // The path is left unset here: a non-null data pointer is what marks an embedded face, and
        // SystemFontOrder tests it.
        descriptor->data = embedded.data;
        descriptor->dataSize = static_cast<int>(embedded.size);
        // The result can be ignored, because ListFace has already freed a refused descriptor.
        ListFace(face, descriptor);
    }
}

// Validates the cache's items against the files: known faces go to the list
// and their paths leave the file list; items of files no longer found leave
// the document.
void TakeCachedFaces(NXmlItem& document, NStringList& files)
{
    // Needs the files sorted, as FindSorted halves the range. With files a, b, c and cached items
    // a and x, item x is deleted, a is listed from the cache, and b and c stay behind for
    // AddNewFaces. The match is by path alone; no font file is opened.
    NStringT<60> const itemName("Font");
    NXmlItem* item = document.children.first;
    while (item != nullptr)
    {
        // Read before the item may be deleted, since its next pointer is gone afterwards.
        NXmlItem* const following = item->next;
        if (NXmlItem::NamesMatch(item->name, itemName))
        {
            int const index = FindSorted(files, item->GetAttribute(NStringAndHashT<24>("Path"), NStringT<60>()));
            if (index < 0)
                item->Delete();
            else
            {
                NFontDescriptor* const descriptor = new NFontDescriptor();
                NFont::SystemFonts.Add(descriptor);
                // Opened without kStoring, so Store reads the attributes into the descriptor.
                NXmlStore store(item, 0);
                descriptor->Store(store);
                // Removing one entry keeps the rest sorted for the next search, and keeps
                // AddNewFaces from opening this file again.
                files.Delete(index);
            }
        }
        item = following;
    }
}

// Opens each new file with FreeType and appends its first face to the list
// and the document. True when something was added.
bool AddNewFaces(NXmlItem& document, NStringList const& files)
{
    bool changed = false;
    for (int i = 0; i < files.GetCount(); ++i)
    {
        NStringT<60> const& path = files[i];
        // Held in a local because FT_New_Face is given a pointer into this buffer.
        NBuffer const pathBytes = path.GetUTF8(1);
        // Counts attempts, so a file that then fails to open is included. Relaxed order is enough
        // for a count that guards no other data.
        NFont::ScanOpenedFiles.fetch_add(1, std::memory_order_relaxed);
        FT_Face face = nullptr;
        if (NFont::Library == nullptr ||
            FT_New_Face(NFont::Library, reinterpret_cast<char const*>(pathBytes.data), 0, &face) != 0)
            continue;
        NFontDescriptor* descriptor = new NFontDescriptor();
        descriptor->path = path;
        // A refused file gets no item in the document, so the next scan tries it again.
        if (!ListFace(face, descriptor))
            continue;
        NXmlItem* const item = document.GetSubItem(NStringT<60>("Font"), NStringT<60>("Path"), NVariant(path));
        NXmlStore store(item, NXmlStore::kStoring);
        descriptor->Store(store);
        changed = true;
    }
    return changed;
}

// Name first, as the binary search by name requires, then upright before italic, then regular
// before bold. Four faces of one name therefore stand as regular, bold, italic, bold italic, and
// the first of a run is the plainest one present.
struct SystemFontOrder
{
    int operator()(NFontDescriptor* const& a, NFontDescriptor* const& b) const
    {
        if (int const c = CompareText(a->faceName, b->faceName))
            return c;
        if (a->italic != b->italic)
            return a->italic ? 1 : -1;
        if (a->bold != b->bold)
            return a->bold ? 1 : -1;
        // The library's own face wins over an installed one of the same name.
        if ((a->data != nullptr) != (b->data != nullptr))
            return a->data != nullptr ? -1 : 1;
        return 0;
    }
};
} // namespace

void NFontDescriptor::SetFace(FT_Face face)
{
    // Checked before any member is written, so a refused face leaves the descriptor as it was.
    if (face == nullptr || face->family_name == nullptr || face->family_name[0] == 0)
        throw NException(NStringT<60>(), NStringT<60>("Invalid font family name."), 0);
    NStringT<60> name(face->family_name);
    if (face->style_name != nullptr && face->style_name[0] != 0)
    {
        NStringT<60> const styleName(face->style_name);
        if (!IsPlainStyleName(styleName))
        {
            // Family "Roboto" with style "Bold" keeps the name "Roboto" and sets the bold flag;
            // with style "Light" it becomes "Roboto Light", a name of its own.
            name << NStringT<60>(" ");
            name << styleName;
        }
    }
    faceName = name;
    italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}

// One method for both directions, chosen by the store's mode. The data pointer and size are not
// written; embedded faces are added anew at each scan and do not pass through the cache.
void NFontDescriptor::Store(NXmlStore& store)
{
    NXmlItem* const item = store.GetItem();
    NStringAndHashT<24> const pathKey("Path");
    NStringAndHashT<24> const faceKey("Face");
    NStringAndHashT<24> const italicKey("I");
    NStringAndHashT<24> const boldKey("B");
    if (store.IsStoring())
    {
        item->SetAttribute(pathKey, NVariant(path));
        item->SetAttribute(faceKey, NVariant(faceName));
        // The flags are written only when set; reading takes a missing attribute as false.
        if (italic)
            item->SetAttribute(italicKey, NVariant(int8_t(1)));
        if (bold)
            item->SetAttribute(boldKey, NVariant(int8_t(1)));
        return;
    }
    // A missing path or face name leaves the member as it is.
    if (item->HasAttribute(pathKey))
        path = item->GetAttribute(pathKey, path);
    if (item->HasAttribute(faceKey))
        faceName = item->GetAttribute(faceKey, faceName);
    italic = item->HasAttribute(italicKey) && item->GetExistingAttribute(italicKey).GetInt8() != 0;
    bold = item->HasAttribute(boldKey) && item->GetExistingAttribute(boldKey).GetInt8() != 0;
}

void NFont::ScanSystemFonts()
{
    if (SystemFontsScanned)
        return;
    // Set before the scan, so a scan that fails is not repeated at every later lookup.
    // ReScanSystemFonts neither reads nor sets this flag.
    SystemFontsScanned = true;
    ReScanSystemFonts();
}

void NFont::ReScanSystemFonts()
{
    try
    {
        SystemFonts.Clear(0, 1);
        // Before the folders are read, so these faces are listed even if reading the folders
        // throws.
        AddEmbeddedFaces();
        NStringList files;
        ListFontFiles(files);
        // TakeCachedFaces searches this list by halving and needs it sorted.
        files.MergeSort();

        NStringT<60> const cachePath = NModule::GetDataPath_File_User_RootLevel(NStringT<60>(kCacheFileName), 0);
        NXmlItem document;
        document.name = NStringT<60>(kCacheRootName);
        // A cache that cannot be read does not stop the scan: paths still in the list are opened
        // by AddNewFaces instead.
        try
        {
            document.Load(cachePath);
            TakeCachedFaces(document, files);
        }
        catch (NException&)
        {
        }
        catch (...)
        {
            ReportFatal("Load font cache");
        }

        // Saved only when a face was added. Items that were merely dropped do not cause a write.
        if (AddNewFaces(document, files))
        {
            try
            {
                // Set again so that the saved root has this name whatever Load left there.
                document.name = NStringT<60>(kCacheRootName);
                document.SaveNBX(cachePath, 0);
            }
            catch (NException&)
            {
            }
            catch (...)
            {
                ReportFatal("Save font cache");
            }
        }
        // Embedded, cached and new faces were appended in turn; the lookup by name works only once
        // they are sorted together. A failed save has been caught above and does not prevent this.
        SystemFonts.MergeSort(SystemFontOrder());
    }
    catch (NException&)
    {
    }
    catch (...)
    {
        ReportFatal("NFont::ReScanSystemFonts");
    }
}

// Finds the run of faces with this name, then the one whose bold and italic both match. Throws
// when the name is unknown, or when no style matches and anyStyle is 0; out is written only on
// success.
void NFont::GetSystemFontDescriptor(NStringT<60> const& name, char bold, char italic, char anyStyle,
                                    NFontDescriptor& out)
{
    ScanSystemFonts();
    int low = 0;
    int high = SystemFonts.GetCount() - 1;
    int found = -1;
    while (low <= high)
    {
        int const middle = low + (high - low) / 2;
        int const c = CompareText(SystemFonts[middle]->faceName, name);
        if (c == 0)
        {
            found = middle;
            break;
        }
        if (c < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    if (found < 0)
        throw NException(NStringT<60>(), NStringT<60>::Format("Font {0} was not found in the system.").arg(name), 0);
    // The search may land anywhere in a run of equal names. With A, B, B, B, B, C it hits index 2
    // first, and this steps back to 1, the start of the run.
    while (found > 0 && CompareText(SystemFonts[found - 1]->faceName, name) == 0)
        --found;
    NFontDescriptor const* chosen = nullptr;
    // Goes forward from the start of the run, so of two faces with the same name and styles the
    // embedded one, sorted first, is taken.
    for (int i = found; i < SystemFonts.GetCount() && CompareText(SystemFonts[i]->faceName, name) == 0; ++i)
    {
        if (SystemFonts[i]->bold == (bold != 0) && SystemFonts[i]->italic == (italic != 0))
        {
            chosen = SystemFonts[i];
            break;
        }
    }
    if (chosen == nullptr)
    {
        if (!anyStyle)
            throw NException(
                NStringT<60>(),
                NStringT<60>::Format("Font {0} was not found in the system with correct styles.").arg(name), 0);
        // The first of the run: an upright face if there is one, and regular before bold.
        chosen = SystemFonts[found];
    }
    out.path = chosen->path;
    out.faceName = chosen->faceName;
    out.italic = chosen->italic;
    out.bold = chosen->bold;
    out.data = chosen->data;
    out.dataSize = chosen->dataSize;
}
