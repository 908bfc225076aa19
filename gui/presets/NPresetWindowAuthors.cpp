// The count of presets per author named in their information.

#include <algorithm>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NHashMapBaseT.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NClipboard.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/presets/NPresetStoreItems.h"
#include "gui/presets/NPresetTreeControl.h"
#include "gui/presets/NPresetWindow.h"

namespace
{
// Walks the selected folder recursively and tallies its named presets by the author text found in
// each preset's information. The tally becomes one sorted line per author under two totals, which
// goes to the clipboard and then into a message window. The store is only read.
NStringAndHashT<24> const kInfo("info");

struct Author
{
    // As first met.
    NStringT<60> shown;
    int count = 0;
};

// The text after the first "Author: " (letter case ignored) up to the next line feed;
// false when the information names no author. Nothing is trimmed.
bool AuthorOf(NStringT<60> const& info, NStringT<60>& author)
{
    NStringT<60> const tag("Author: ");
    int const at = info.SearchT(tag, 0);
    if (at < 0)
        return false;
    // For "Author: Ann\nBass", at is 0, start is 8 and end stops at 11, which gives "Ann". Without
    // a line feed the name runs to the end of the text. A tag with nothing after it still returns
    // true, with an empty name.
    int const start = at + tag.GetLength();
    int end = start;
    while (end < info.GetLength() && info.GetCharacter(end).value != '\n')
        ++end;
    author = info.GetSubString(start, end - start);
    return true;
}
} // namespace

void NPresetManager::NPresetWindow::OnAuthorReport(NOnNotifyParams&)
{
    NXmlItem* const folder = SelectedFolder();
    if (folder == nullptr)
        return;
    try
    {
        int total = 0, undefined = 0;
        std::vector<Author> authors;
        // Keys without diacritics, so that the map's hash and its comparison agree on
        // names that differ only in accents or letter case.
        NHashMapStringT<int, NItemType::Value> byName;
        NXmlItem::IteratorRecursive it(*folder);
        while (++it)
        {
            NXmlItem const& item = *it.GetCurrent();
            if (!NPresetIsNamed(item, "preset"))
                continue;
            // Counted before the author is looked for, so total equals undefined plus the sum of
            // all author counts.
            ++total;
            NStringT<60> author;
            if (!AuthorOf(item.GetAttribute(kInfo, NStringT<60>()), author))
            {
                ++undefined;
                continue;
            }
            NStringT<60> key = author;
            key.RemoveDiacritics();
            // "José" followed by "jose" raises one entry to 2, listed under the first spelling,
            // "José".
            if (int const* const known = byName.Get(key))
            {
                ++authors[size_t(*known)].count;
                continue;
            }
            // Taken before push_back, so the size is the position the new entry will get.
            int index = int(authors.size());
            authors.push_back(Author{author, 1});
            byName.Add(key, &index);
        }
        std::vector<NStringT<60>> lines;
        lines.reserve(authors.size());
        for (Author const& a : authors)
        {
            NStringT<60> line = a.shown;
            line << NStringT<60>(": ")
                 << NStringT<60>(NStringT<60>::Format(NStringT<60>("{0}")).arg((long long)a.count).GetString());
            lines.push_back(line);
        }
        // The lines begin with the name, so the order follows names, not counts.
        std::stable_sort(lines.begin(), lines.end(), [](NStringT<60> const& a, NStringT<60> const& b) {
            return NStringT<60>::CompareStrings(a, 0, b, 0, 0x7fffffff) < 0;
        });
        NStringT<60> report = NStringT<60>::Format(NStringT<60>("Total: {0}\nUndefined: {1}\n"))
                                  .arg((long long)total)
                                  .arg((long long)undefined)
                                  .GetString();
        // The heading already ends in a line feed; this second one leaves a blank line before the
        // authors.
        report << NStringT<60>("\n");
        for (size_t i = 0; i < lines.size(); ++i)
        {
            if (i > 0)
                report << NStringT<60>("\n");
            report << lines[i];
        }
        NClipboard::Set(report);
        NShowInfo(*this, NContent(report, NSet<char>()), NStringT<60>());
    }
    catch (NException const& e)
    {
        NShowError(*this, NContent(e.message, NSet<char>()), NStringT<60>());
    }
}
