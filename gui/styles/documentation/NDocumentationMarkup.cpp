#include "gui/styles/documentation/NDocumentationMarkup.h"

namespace
{
struct TagRow
{
    char const* tag;
    char const* html;
};

// Applied in this order; every row finishes before the next one starts.
constexpr TagRow kTagTable[] = {
    {"<name>", "<span class=\"name\">"},
    {"</name>", "</span>"},
    {"<shortcut>", "<span class=\"shortcut\">"},
    {"</shortcut>", "</span>"},
    {"<shortcutnop>", "<span class=\"shortcutnop\">"},
    {"</shortcutnop>", "</span>"},
    {"<control>", "<span class=\"control\">"},
    {"</control>", "</span>"},
    {"<value>", "<span class=\"value\">"},
    {"</value>", "</span>"},
    {"<range>", "<span class=\"range\">"},
    {"</range>", "</span>"},
    {"<reference>", "<span class=\"reference\">"},
    {"</reference>", "</span>"},
    {"<symbol>", "<span class=\"symbol\">"},
    {"</symbol>", "</span>"},
    {"<example>", "<span class=\"example\">"},
    {"</example>", "</span>"},
    {"<cred>", "<span class=\"cred\">"},
    {"</cred>", "</span>"},
    {"<cblue>", "<span class=\"cblue\">"},
    {"</cblue>", "</span>"},
    {"<cgreen>", "<span class=\"cgreen\">"},
    {"</cgreen>", "</span>"},
    {"<module>", "<span class=\"module\">"},
    {"</module>", "</span>"},
    {"<p>", "<br />"},
    {"</p>", ""},
    {"<l1>", "<h3>"},
    {"</l1>", "</h3>"},
    {"<l2>", "<h2>"},
    {"</l2>", "</h2>"},
    {"<l3>", "<h2>"},
    {"</l3>", "</h2>"},
    {"<header1>", "<h3>"},
    {"</header1>", "</h3>"},
    {"<header2>", "<h2>"},
    {"</header2>", "</h2>"},
};

constexpr char kIconTag[] = "<img icon";
constexpr int kIconTagLength = int(sizeof(kIconTag)) - 1;
} // namespace

NStringT<60> ProcessDocumentationString(NStringT<60> const& text)
{
    NStringT<60> result(text);
    for (TagRow const& row : kTagTable)
        result.ReplaceAllT(NStringT<60>(row.tag), NStringT<60>(row.html), 0);
    return result;
}

void ReplaceImgWithThis(NStringT<60>& text)
{
    NStringT<60> const iconTag(kIconTag);
    NStringT<60> const closing(">");
    int from = 0;
    for (;;)
    {
        int const start = text.SearchT(iconTag, from);
        if (start < 0)
            return;
        int const end = text.SearchT(closing, start);
        // An unclosed tag: nothing after it can be closed either, so the rest stays as it is.
        if (end < 0)
            return;
        text.Delete(start, end - start + 1);

        int next = start;
        while (next < text.GetLength() && text[next] < 33)
            ++next;
        NChar const c = next < text.GetLength() ? text[next] : NChar(0);
        bool const sentenceStarts = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!sentenceStarts)
        {
            NStringT<60> joined = text.GetSubString(0, start);
            joined << "This" << text.GetSubString(start, text.GetLength() - start);
            text = joined;
        }
        // Nothing before the removed tag matched; a new tag can only have formed across the
        // join, so searching a tag's length back finds what a search from the start would.
        from = start > kIconTagLength ? start - kIconTagLength : 0;
    }
}
