#include "gui/lists/NFileListBox.h"

#include "base/core/NException.h"
#include "base/core/NFileFilter.h"
#include "base/keywords/NControlKeywords.h"
#include "base/paths/NPathFormat.h"
#include "base/strings/NStringFormatter.h"
#include "base/strings/NStringList.h"
#include "base/xml/NEscapeConvertor.h"
#include "graphics/NFileIcons.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NListBox.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NLayout.h"
#include "gui/core/NSTML.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/widgets/NEditTextDialog.h"
#include "system/files/NFile.h"

namespace
{
// Text flags of the rows' and the messages' contents.
constexpr char kTextFlags = 8 | 16;
// The least row height that leaves room for an icon.
constexpr int kIconRowHeight = 18;

NChar AsciiLower(NChar c)
{
    return c >= 'A' && c <= 'Z' ? NChar(c + ('a' - 'A')) : c;
}

bool IsDigit(NChar c)
{
    return c >= '0' && c <= '9';
}

// The end of the digit run from i, and where its significant digits start.
int DigitRun(NStringT<60> const& s, int i, int& significant)
{
    int const n = s.GetLength();
    while (i < n && s[i] == NChar('0') && i + 1 < n && IsDigit(s[i + 1]))
        ++i;
    significant = i;
    while (i < n && IsDigit(s[i]))
        ++i;
    return i;
}

// Files first, then folders; inside each by show name.
struct RowOrder
{
    int operator()(NFileListBoxItem* const& a, NFileListBoxItem* const& b) const
    {
        int const kindA = a->IsFolder() ? 1 : 0;
        int const kindB = b->IsFolder() ? 1 : 0;
        if (kindA != kindB)
            return kindA - kindB;
        return NFileListBox::CompareNames(a->showName, b->showName);
    }
};

NContent MessageContent(NStringT<60> const& text)
{
    return NContent(text, NSet<char>(kTextFlags));
}

NContent STMLContent(NStringT<60> const& markup)
{
    auto* const document = new NSTML;
    NContent content(document);
    document->Load(markup);
    return content;
}
} // namespace

// ---- rows ----

NContent NFileListBoxItem::GetContent(NListBox&, NListItemState::Set)
{
    NBitmap* const image =
        icon != nullptr ? icon : (iconBitmap.width != 0 && iconBitmap.height != 0 ? &iconBitmap : nullptr);
    if (NContentData const* const d = shown.GetData(); d != nullptr && d->text.IsSameUnits(showName))
    {
        bool const hasImage = d->Has(NContentData::hasImage);
        bool same = !hasImage;
        if (image != nullptr)
            same = hasImage && d->imageKind == NContentData::kBitmap && d->image == image;
        else if (IsFolder())
            same = hasImage && d->imageKind == NContentData::kStdIcon && d->imageIndex == int32_t(NStdIcon::kDirectory);
        if (same)
            return shown;
    }
    // Modify copies a block a caller still holds; one this row holds alone is reused.
    NContentData& data = shown.Modify();
    data.ResetToText(showName, NSet<char>(kTextFlags));
    if (image != nullptr)
    {
        data.Set(*image);
        data.imagePlacement = NSet<unsigned char>(kTextFlags);
        data.alignment = NSet<char>(char(NAlignment::kLeftCenter));
    }
    else if (IsFolder())
        data.Set(NStdIcon::kDirectory);
    return shown;
}

int NFileListBoxItem::GetItemHeight(NListBox& list, int width, NListItemState::Set state)
{
    NContent const content = GetContent(list, state);
    NListMeasuringDrawer drawer(list);
    if (width < 1)
        return NContentPainter::GetMinimalHeight(content, drawer.Get());
    return NContentPainter::GetHeight(content, drawer.Get(), width, nullptr);
}

int NFileListBoxItem::Compare(NStringT<60> const& text) const
{
    // Names the user order puts together (take.wav, Take.wav) are still different files
    // here: the units decide between them.
    if (int const order = NFileListBox::CompareNames(name, text); order != 0)
        return order;
    int const n = name.GetLength() < text.GetLength() ? name.GetLength() : text.GetLength();
    for (int i = 0; i < n; ++i)
        if (name[i] != text[i])
            return int(name[i]) - int(text[i]);
    return name.GetLength() - text.GetLength();
}

int NFileListBoxItem::Compare(NListBoxItem const& other) const
{
    return Compare(other.GetItemID());
}

// ---- the list ----

NFileListBox::NFileListBox(NControl& parent_, NStringT<60> const& id_, char folders, char icons)
    : NListBoxWithListT(parent_, id_), listFolders(folders != 0 ? 1 : 0), showIcons(icons != 0 ? 1 : 0)
{
    SetFlag(NListBoxFlags::OwnsProvider, true);
    SetFlag(NListBoxFlags::ComputeColumnCount, true);
    if (showIcons != 0 && itemHeight <= kIconRowHeight - 1)
    {
        itemHeight = kIconRowHeight;
        if (NControl* const top = GetTopLevel(); top != nullptr && top->HasA(kFirstInitialized))
            Actualise();
    }
}

NFileListBox::~NFileListBox() = default;

void NFileListBox::ActualiseItemHeight()
{
    if (showIcons != 0 && itemHeight <= kIconRowHeight - 1)
        itemHeight = kIconRowHeight;
    NListBox::ActualiseItemHeight();
}

int NFileListBox::CompareNames(NStringT<60> const& a, NStringT<60> const& b)
{
    int const na = a.GetLength();
    int const nb = b.GetLength();
    int i = 0;
    int j = 0;
    while (i < na && j < nb)
    {
        if (IsDigit(a[i]) && IsDigit(b[j]))
        {
            int fromA = 0;
            int fromB = 0;
            int const endA = DigitRun(a, i, fromA);
            int const endB = DigitRun(b, j, fromB);
            // Without leading zeros the longer run is the larger number.
            if (endA - fromA != endB - fromB)
                return (endA - fromA) - (endB - fromB);
            for (int k = 0; k < endA - fromA; ++k)
                if (a[fromA + k] != b[fromB + k])
                    return int(a[fromA + k]) - int(b[fromB + k]);
            i = endA;
            j = endB;
            continue;
        }
        int const ca = int(AsciiLower(a[i].GetWithoutDiacritics()));
        int const cb = int(AsciiLower(b[j].GetWithoutDiacritics()));
        if (ca != cb)
            return ca - cb;
        ++i;
        ++j;
    }
    return (na - i) - (nb - j);
}

int NFileListBox::GetExtensionCount(NFileFilter const* filter)
{
    if (filter == nullptr)
        return 0;
    int total = 0;
    for (NFileType const* type : filter->types)
        total += type->extensions.GetCount();
    return total;
}

NStringT<60> NFileListBox::GetFirstExtension(NFileFilter const* filter)
{
    if (filter != nullptr)
        for (NFileType const* type : filter->types)
            if (type->extensions.GetCount() > 0)
                return type->extensions[0];
    return NStringT<60>();
}

NStringT<60> NFileListBox::AppendFilterExtension(NStringT<60> const& name, NFileFilter const* filter)
{
    if (GetExtensionCount(filter) != 1)
        return name;
    NStringT<60> const extension = GetFirstExtension(filter);
    // An empty extension would only add a lone ".".
    if (extension.IsEmpty())
        return name;
    int const tail = extension.GetLength() + 1;
    int const start = name.GetLength() - tail;
    bool endsWith = start >= 0 && name[start] == NChar('.');
    for (int i = 0; endsWith && i < extension.GetLength(); ++i)
        endsWith = AsciiLower(name[start + 1 + i]) == AsciiLower(extension[i]);
    if (endsWith)
        return name;
    NStringT<60> result = name;
    result << ".";
    result << extension;
    return result;
}

NStringT<60> NFileListBox::CheckEntryName(NStringT<60> const& text)
{
    bool bad = text.IsEmpty() || (text.GetLength() == 1 && text[0] == NChar('.')) ||
               (text.GetLength() == 2 && text[0] == NChar('.') && text[1] == NChar('.'));
    // "\" counts as a separator wherever paths are normalised.
    for (int i = 0; !bad && i < text.GetLength(); ++i)
        bad = text[i] == NChar('/') || text[i] == NChar('\\') || text[i] == NChar(0);
    if (!bad)
        return NStringT<60>();
    return NStringT<60>::Format(NStringT<60>("Invalid file name \"{0}\".")).arg(text).GetString();
}

NStringT<60> NFileListBox::GenerateShowName(NFileListBoxItem& item)
{
    if (!item.IsFolder() && filter != nullptr && GetExtensionCount(filter) == 1)
        return NPathFormat<0>::ExtractFileNameNoExt(item.name);
    return item.name;
}

void NFileListBox::SortItems()
{
    GetList().MergeSort(RowOrder());
}

void NFileListBox::SetPath(NStringT<60> const& folder, NFileFilter const* filter_)
{
    path = folder;
    filter = filter_;
    NFileListBoxList& list = GetList();
    list.Clear();
    NStringList names;
    if (listFolders != 0)
    {
        NFile::GetFileList(1, 0, path, path, 0, names, nullptr, nullptr);
        for (NStringT<60> const& name : names)
        {
            if (NFile::IsHidden(path, name))
                continue;
            auto* const row = new NFileListBoxItem(name, name, NFileListBoxItem::kFolder);
            list.Add(row);
            row->icon = NFileIcons::GetFileIcon(NPathFormat<0>::AppendPath(path, name));
        }
        names.Clear();
    }
    NFile::GetFileList(0, 1, path, path, 0, names, filter, nullptr);
    for (NStringT<60> const& name : names)
    {
        auto* const row = new NFileListBoxItem(name, name, 0);
        list.Add(row);
        row->showName = GenerateShowName(*row);
        if (showIcons != 0)
            row->icon = NFileIcons::GetFileIcon(NPathFormat<0>::AppendPath(path, name));
    }
    SortItems();
    Actualise();
}

NStringT<60> NFileListBox::GetSelectedFilePath() const
{
    NListBoxItem* const item = GetItem(GetSelected());
    auto const* const row = static_cast<NFileListBoxItem const*>(item);
    if (row == nullptr || row->IsFolder() || row->name.IsEmpty())
        return NStringT<60>();
    return NPathFormat<0>::AppendPath(path, row->name);
}

void NFileListBox::CreateButtons(NLayout* layout, char flat)
{
    if (layout == nullptr)
        layout = new NLayoutBottom(*this);
    auto* const rename =
        new NButton(*this, NStringT<60>("rename"), NContent("Rename", NSet<char>(kTextFlags)), NButton::ClickHandler());
    rename->OnClick.Add(this, static_cast<void (NFileListBox::*)(NOnClickParams&)>(&NFileListBox::OnFileRename));
    rename->SetShowBackground(flat != 0 ? 0 : 1);
    rename->SetA(NControl::kTabStop, false);
    layout->Add(*rename);
    auto* const remove =
        new NButton(*this, NStringT<60>("delete"), NContent("Delete", NSet<char>(kTextFlags)), NButton::ClickHandler());
    remove->OnClick.Add(this, static_cast<void (NFileListBox::*)(NOnClickParams&)>(&NFileListBox::OnFileDelete));
    remove->SetShowBackground(flat != 0 ? 0 : 1);
    remove->SetA(NControl::kTabStop, false);
    layout->Add(*remove);
}

bool NFileListBox::OnDeleteKey()
{
    OnFileDelete();
    return true;
}

void NFileListBox::OnFileDelete(NOnNotifyParams&)
{
    OnFileDelete();
}

void NFileListBox::OnFileDelete(NOnClickParams&)
{
    OnFileDelete();
}

void NFileListBox::OnFileDelete()
{
    int const index = GetSelected();
    auto* const row = static_cast<NFileListBoxItem*>(GetItem(index));
    // No current row: nothing to ask about.
    if (row == nullptr)
        return;
    // The path code reads "\" as a separator: such a name would reach another file.
    if (NStringT<60> const refusal = CheckEntryName(row->name); !refusal.IsEmpty())
    {
        NShowError(*this, MessageContent(refusal), NStringT<60>());
        return;
    }
    NStringT<60> const target = NPathFormat<0>::AppendPath(path, row->name);
    // Deleting a folder takes everything in it; this list only ever deletes files.
    if (row->IsFolder() || NFile::IsDirectory(target, 1))
    {
        NShowError(*this,
                   MessageContent(NStringT<60>::Format(NStringT<60>("Directory \"{0}\" cannot be deleted here."))
                                      .arg(target)
                                      .GetString()),
                   NStringT<60>());
        return;
    }
    NStringT<60> const folder = path;
    NStringT<60> const name = row->name;
    // The name is text inside the mark-up: "<" or "&" in it must not read as tags.
    NStringT<60> const question =
        NStringT<60>::Format(
            NStringT<60>("Are you sure you want to delete the file?<p><p singleline=1><cred>{0}</cred>"))
            .arg(NEscapeConvertor::ConvertToXML(row->showName))
            .GetString();
    if (!NShowYesNo(*this, STMLContent(question), 0, NStringT<60>()))
        return;
    // The modal loop may have reloaded the list: only the confirmed file of the same folder
    // is deleted, wherever its row is now.
    if (!path.IsSameUnits(folder))
        return;
    int const now = FindRow(name);
    if (now < 0 || GetList()[now]->IsFolder())
        return;
    try
    {
        NFile::DeleteFile(target);
        GetList().Delete(now, 0, 1);
        Actualise();
    }
    catch (NException const& e)
    {
        NShowError(*this, MessageContent(e.message), NStringT<60>());
    }
}

int NFileListBox::FindRow(NStringT<60> const& name)
{
    NFileListBoxList& list = GetList();
    for (int i = 0; i < list.GetCount(); ++i)
        if (list[i]->Compare(name) == 0)
            return i;
    return -1;
}

void NFileListBox::OnFileRename(NOnNotifyParams&)
{
    RenameCurrent();
}

void NFileListBox::OnFileRename(NOnClickParams&)
{
    RenameCurrent();
}

void NFileListBox::RenameCurrent()
{
    int const index = GetSelected();
    auto* const row = static_cast<NFileListBoxItem*>(GetItem(index));
    // A name the path code would split at "\" renames another file.
    if (row != nullptr)
        if (NStringT<60> const refusal = CheckEntryName(row->name); !refusal.IsEmpty())
        {
            NShowError(*this, MessageContent(refusal), NStringT<60>());
            return;
        }
    NStringT<60> const source = GetSelectedFilePath();
    NStringT<60> text = row != nullptr ? row->showName : NStringT<60>();
    NStringT<60> const prompt =
        NStringT<60>::Format(
            NStringT<60>(NFile::IsDirectory(source, 1) ? "Rename directory \"{0}\" to" : "Rename file \"{0}\" to"))
            .arg(text)
            .GetString();
    if (!NShowEditText(*this, prompt, text, 1, NCharFilter::All, 0))
        return;
    text.CutOffFromBeginningT(NStringT<60>::CutOffClassificators::Whitespace());
    text.CutOffFromEndT(NStringT<60>::CutOffClassificators::Whitespace());
    // One plain name: a separator or a dot step would move the file out of this folder.
    if (NStringT<60> const refusal = CheckEntryName(text); !refusal.IsEmpty())
    {
        NShowError(*this, MessageContent(refusal), NStringT<60>());
        return;
    }
    text = AppendFilterExtension(text, filter);
    NStringT<60> const target = NPathFormat<0>::AppendPath(path, text);
    try
    {
        // An empty path (a folder row, no row) would reach the system as the disk root.
        if (source.IsEmpty())
            throw NException(
                NStringT<60>("Rename"),
                NStringT<60>::Format(NStringT<60>("Could not rename file \"{0}\" to \"{1}\".")).arg(source).arg(target),
                0);
        NFile::Rename(source, target);
    }
    catch (NException const& e)
    {
        NShowError(*this, MessageContent(e.message), NStringT<60>());
        return;
    }
    if (row != nullptr)
    {
        row->name = text;
        row->showName = GenerateShowName(*row);
    }
    SortItems();
    NFileListBoxList& list = GetList();
    for (int i = 0; i < list.GetCount(); ++i)
        if (list[i]->Compare(text) == 0)
        {
            SetSelectedOnly(i, 0);
            break;
        }
    Actualise();
}
