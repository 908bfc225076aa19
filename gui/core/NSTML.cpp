/*
 * Turns mark-up into a tree of items. Load resets the parse state and hands the text to the base
 * parser, which reports back through ProcessTag and ProcessText. Two pointers say where content
 * goes: container, the document or a table cell, and paragraph, the open paragraph in it; with a
 * null container content is dropped, with a null paragraph the next text opens one. Style tags
 * push and pop stacks whose tops are copied into new words. Unknown tag names are looked up among
 * the recorded tag sets and replayed through ProcessTag.
 */
#include "gui/core/NSTML.h"

#include "base/keywords/NKeywordResolver.h"
#include "base/xml/NEscapeConvertor.h"
#include "base/xml/NWordParser.h"
#include "gui/core/NSTMLNumbers.h"

namespace
{
// The values index TagNames and ProcessTag switches on them, so a new tag must take the same place
// in both lists.
enum Tag : int
{
    kB,
    kI,
    kS,
    kL1,
    kL2,
    kL3,
    kL4,
    kNormal,
    kCd,
    kCred,
    kCgreen,
    kCblue,
    kCi,
    kC,
    kAlpha,
    kLeft,
    kCenter,
    kRight,
    kJustify,
    kP,
    kHeader1,
    kHeader2,
    kTr,
    kTd,
    kImg,
    kHline,
    kRectangle,
    kIndicator,
    kLi,
    kSpacer,
    kTagCount
};

// An entry too few still compiles and leaves a null name at the end of the table.
char const* const TagNames[kTagCount] = {
    "b",       "i",       "s",  "l1", "l2",    "l3",    "l4",        "normal",    "cd",      "cred",
    "cgreen",  "cblue",   "ci", "c",  "alpha", "left",  "center",    "right",     "justify", "p",
    "header1", "header2", "tr", "td", "img",   "hline", "rectangle", "indicator", "li",      "spacer",
};

int FindTag(NStringT<60> const& name)
{
    static NKeywordResolver<kTagCount, 2, int> resolver(TagNames);
    return resolver.Get(name);
}

bool Named(NAttribute const& a, char const* name)
{
    return NXmlItem::NamesMatch(NStringT<60>(a.name.GetString()), NStringT<60>(name));
}

// Keeps the bottom entry that InitializeState pushes, so surplus end tags remove nothing and
// CreateParagraphWord can read the last entry unchecked.
template <class T>
void Pop(NStaticList<T, 0>& stack)
{
    if (stack.GetCount() > 1)
        stack.Delete(stack.GetCount() - 1);
}
} // namespace

NSTML::NSTML()
{
    InitializeState();
}

void NSTML::Load(NStringT<60> const& text)
{
    InitializeState();
    // Reset here because an exception in the middle of a replay skips the decrement in
    // ReplayTagSets; the allowance of replayed tags also starts afresh with each Load.
    replayDepth = 0;
    replayedTags = 0;
    NWordParser parser;
    parser.line = text;
    Process(parser);
}

void NSTML::InitializeState()
{
    fontStack.Clear();
    fontStack.Add(NStdFont::Enum(-1));
    stdColorStack.Clear();
    stdColorStack.Add(NStdColor::Enum(-1));
    colorStack.Clear();
    colorStack.Add(NColor());
    alphaStack.Clear();
    alphaStack.Add(uint8_t(255));
    inverseDepth = 0;
    container = this;
    paragraph = nullptr;
    recording = nullptr;
    alignment = 0;
    tagSets.Clear();
}

// Needs a container. The flags join the alignment in bits 0-1 with 16 for a single line: centred
// and single gives 1 | 16 = 17.
void NSTML::CreateParagraph()
{
    NSTMLParagraph* const p = new NSTMLParagraph;
    container->items.Add(p);
    p->flags = NSet<char>(char(alignment | (singleLine != 0 ? 16 : 0)));
    p->words.Add(new NSTMLWord);
    // Set before the call below, which would otherwise find no paragraph and call back here
    // without end.
    paragraph = p;
    CreateParagraphWord();
}

void NSTML::CreateParagraphWord()
{
    if (paragraph == nullptr)
        CreateParagraph();
    NSTMLWord* word = paragraph->words[paragraph->words.GetCount() - 1];
    // An empty last word is restyled, not followed by another, so b and then i with no text
    // between them leave one word.
    if (!word->text.IsEmpty())
    {
        word = new NSTMLWord;
        paragraph->words.Add(word);
    }
    word->font = fontStack[fontStack.GetCount() - 1];
    word->stdColor = stdColorStack[stdColorStack.GetCount() - 1];
    word->color = colorStack[colorStack.GetCount() - 1];
    word->alpha = alphaStack[alphaStack.GetCount() - 1];
    word->inverse = inverseDepth > 0 ? 1 : 0;
}

void NSTML::CreateParagraphWord(NSTMLObject& object)
{
    CreateParagraphWord();
    NSTMLWord* const word = paragraph->words[paragraph->words.GetCount() - 1];
    // The blank marks the word as used, so the last call adds a fresh one: a, an image and b
    // become three words.
    word->text = NStringT<60>(" ");
    word->object = &object;
    CreateParagraphWord();
}

// With a container but no paragraph this opens one. Without a container the stacks have still
// changed, and the next word made reads them.
void NSTML::StyleChanged()
{
    if (container != nullptr)
        CreateParagraphWord();
}

// A start tag opens a new paragraph even when the current one is empty, which the headers use for
// their gaps; an end tag only forgets the current one.
void NSTML::ProcessParagraph(NAttributeList& attributes, char closing)
{
    if (closing != 0)
    {
        paragraph = nullptr;
        return;
    }
    if (container == nullptr)
        return;
    CreateParagraph();
    paragraph->ProcessAttributes(attributes);
}

// An end tag removes the top entry whatever font it names: b, i, then the end of b takes off the
// italic and leaves bold.
void NSTML::ProcessTextStyle(NStdFont::Enum font, char closing)
{
    if (closing == 0)
        fontStack.Add(font);
    else
        Pop(fontStack);
    StyleChanged();
}

void NSTML::ProcessTextColor(NStdColor::Enum stdColor, char closing, NColor color)
{
    if (closing == 0)
    {
        stdColorStack.Add(stdColor);
        colorStack.Add(color);
    }
    else
    {
        Pop(stdColorStack);
        Pop(colorStack);
    }
    StyleChanged();
}

void NSTML::ProcessTextAlpha(NAttributeList& attributes, char closing)
{
    if (closing != 0)
        Pop(alphaStack);
    else
    {
        // A tag without a value pushes 255 too, so its end tag finds an entry of its own to
        // remove.
        uint8_t alpha = 255;
        for (NAttribute* a = attributes.first; a != nullptr; a = a->next)
            if (Named(*a, "value"))
            {
                alpha = uint8_t(NSTMLNumbers::Decimal(a->value.GetString()));
                break;
            }
        alphaStack.Add(alpha);
    }
    StyleChanged();
}

void NSTML::ProcessTextHorizontalLayout(NSet<char> layout, NAttributeList& attributes, char closing)
{
    // Set first, since CreateParagraph copies it into the flags. An end tag does not bring the old
    // value back: after the end of center, later paragraphs stay centred until another alignment
    // tag.
    if (closing == 0)
        alignment = uint8_t(layout.GetValue());
    ProcessParagraph(attributes, closing);
}

void NSTML::ProcessTableRow(NAttributeList& attributes, char closing)
{
    if (closing != 0)
    {
        if (rowStack.GetCount() > 0)
            EndRow();
        return;
    }
    // Between a row's start and its first cell there is nowhere to put a row.
    if (container == nullptr || rowStack.GetCount() >= kMaxRowDepth)
        return;
    NSTMLTableRow* const row = new NSTMLTableRow;
    container->items.Add(row);
    rowStack.Add(row);
    row->ProcessAttributes(attributes);
    container = nullptr;
    paragraph = nullptr;
}

// Callers check that a row is open. Content goes on in the enclosing row's last cell, the one this
// row was put in, or in the document itself when no row is left.
void NSTML::EndRow()
{
    rowStack.Delete(rowStack.GetCount() - 1);
    if (rowStack.GetCount() == 0)
        container = this;
    else
    {
        NSTMLTableRow* const top = rowStack[rowStack.GetCount() - 1];
        int const cells = top->items.GetCount();
        container = cells > 0 ? static_cast<NSTMLContainer*>(top->items[cells - 1]) : nullptr;
    }
    paragraph = nullptr;
}

// A cell may start without the end of the one before. Its end tag stops content until the next
// cell starts, and cells outside a row are ignored.
void NSTML::ProcessTableCell(NAttributeList& attributes, char closing)
{
    if (rowStack.GetCount() == 0)
        return;
    NSTMLTableRow* const row = rowStack[rowStack.GetCount() - 1];
    if (closing != 0)
    {
        if (row->items.GetCount() > 0)
        {
            container = nullptr;
            paragraph = nullptr;
        }
        return;
    }
    NSTMLTableCell* const cell = new NSTMLTableCell;
    row->items.Add(cell);
    cell->ProcessAttributes(attributes);
    container = cell;
    paragraph = nullptr;
}

// Builds a list item as a row of two cells, bullet and text, and makes the text cell the
// container. The end tag closes the innermost row; an item left open takes the next one into its
// text cell.
void NSTML::ProcessBullet(NAttributeList& attributes, char closing)
{
    if (closing != 0)
    {
        // A stray end tag is misplaced mark-up like any other, not a reason to drop the text.
        if (rowStack.GetCount() > 0)
            EndRow();
        return;
    }
    if (container == nullptr || rowStack.GetCount() >= kMaxRowDepth)
        return;
    int size = 2;
    for (NAttribute* a = attributes.first; a != nullptr; a = a->next)
        if (Named(*a, "size"))
            size = NSTMLNumbers::Decimal(a->value.GetString());

    NSTMLTableRow* const row = new NSTMLTableRow;
    container->items.Add(row);
    rowStack.Add(row);
    NSTMLTableCell* const bulletCell = new NSTMLTableCell;
    row->items.Add(bulletCell);
    bulletCell->autosize = 1;
    bulletCell->valign = NVerticalObjectLayout::kCenter;
    NSTMLImage* const bullet = new NSTMLImage;
    bulletCell->items.Add(bullet);
    bullet->kind = NSTMLImage::kStdIcon;
    // Sizes 1 and 2 pick their own bullets, any other number the third; without a size it is 2.
    bullet->value = uint32_t(size == 1 ? NStdIcon::kBullet1 : size == 2 ? NStdIcon::kBullet2 : NStdIcon::kBullet3);
    NSTMLTableCell* const textCell = new NSTMLTableCell;
    row->items.Add(textCell);
    container = textCell;
    paragraph = nullptr;
}

// A start tag plays the set as recorded. An end tag plays it backwards, turning start tags into
// end tags and leaving out recorded end tags: a set of b and i opens b, i and closes i, b, so the
// stacks unwind in order.
void NSTML::ReplayTagSets(NStringT<60> const& name, char closing)
{
    if (replayDepth >= kMaxReplayDepth)
        return;
    ++replayDepth;
    for (int s = 0; s < tagSets.GetCount(); ++s)
    {
        TagSet* const set = tagSets[s];
        if (!NXmlItem::NamesMatch(set->name, name))
            continue;
        int const count = set->tags.GetCount();
        for (int k = 0; k < count && replayedTags < kMaxReplayedTags; ++k)
        {
            TagSet::Tag* const tag = set->tags[closing == 0 ? k : count - 1 - k];
            if (closing != 0 && tag->isEnd != 0)
                continue;
            ++replayedTags;
            ProcessTag(tag->name, tag->attributes, closing == 0 ? tag->isEnd : char(1));
        }
    }
    --replayDepth;
}

char NSTML::ProcessTag(NStringT<60> name, NAttributeList& attributes, char closing)
{
    static NStringT<60> const tagSetName("tagset");
    // Tested ahead of the recording check: otherwise the end tag would be stored like the others
    // and the recording could not stop.
    if (NXmlItem::NamesMatch(name, tagSetName))
    {
        if (closing != 0)
        {
            recording = nullptr;
            return 0;
        }
        TagSet* const set = new TagSet;
        for (NAttribute* a = attributes.first; a != nullptr; a = a->next)
            if (Named(*a, "name"))
                set->name = a->value.GetString();
        tagSets.Add(set);
        recording = set;
        return 0;
    }
    if (recording != nullptr)
    {
        TagSet::Tag* const tag = new TagSet::Tag;
        recording->tags.Add(tag);
        tag->name = name;
        tag->attributes = attributes;
        tag->isEnd = closing;
        return 0;
    }

    // Built-in names win, so a set named like one of them is not replayed; ReplayTagSets gets the
    // names FindTag does not know.
    switch (FindTag(name))
    {
    case kB: ProcessTextStyle(NStdFont::kBold, closing); break;
    case kI: ProcessTextStyle(NStdFont::kItalic, closing); break;
    case kS: ProcessTextStyle(NStdFont::kSmall, closing); break;
    case kL1: ProcessTextStyle(NStdFont::kLarge1, closing); break;
    case kL2: ProcessTextStyle(NStdFont::kLarge2, closing); break;
    case kL3: ProcessTextStyle(NStdFont::kLarge3, closing); break;
    case kL4: ProcessTextStyle(NStdFont::kLarge4, closing); break;
    case kNormal: ProcessTextStyle(NStdFont::kNormal, closing); break;
    case kCd: ProcessTextColor(NStdColor::kText, closing, NColor()); break;
    case kCred: ProcessTextColor(NStdColor::kRed, closing, NColor()); break;
    case kCgreen: ProcessTextColor(NStdColor::kGreen, closing, NColor()); break;
    case kCblue: ProcessTextColor(NStdColor::kBlue, closing, NColor()); break;
    case kCi:
        inverseDepth += closing == 0 ? 1 : -1;
        StyleChanged();
        break;
    case kC:
        for (NAttribute* a = attributes.first; a != nullptr; a = a->next)
            if (Named(*a, "color"))
                ProcessTextColor(NStdColor::kText, closing, NColor::ParseString(a->value.GetString()));
        break;
    case kAlpha: ProcessTextAlpha(attributes, closing); break;
    case kLeft: ProcessTextHorizontalLayout(NSet<char>(0), attributes, closing); break;
    case kCenter: ProcessTextHorizontalLayout(NSet<char>(1), attributes, closing); break;
    case kRight: ProcessTextHorizontalLayout(NSet<char>(2), attributes, closing); break;
    case kJustify: ProcessTextHorizontalLayout(NSet<char>(3), attributes, closing); break;
    case kP: ProcessParagraph(attributes, closing); break;
    case kHeader1:
    case kHeader2:
    {
        NStdFont::Enum const font = FindTag(name) == kHeader1 ? NStdFont::kLarge1 : NStdFont::kLarge2;
        // Opens two paragraphs, the first staying empty as a gap; with no paragraph open there is
        // no gap. The font is pushed after this gap and popped before the closing one, so both
        // gaps keep the surrounding font.
        if (closing == 0 && paragraph != nullptr)
        {
            ProcessParagraph(attributes, 0);
            ProcessParagraph(attributes, 0);
        }
        ProcessTextStyle(font, closing);
        if (closing != 0 && container != nullptr)
        {
            ProcessParagraph(attributes, 0);
            ProcessParagraph(attributes, 0);
        }
        break;
    }
    case kTr: ProcessTableRow(attributes, closing); break;
    case kTd: ProcessTableCell(attributes, closing); break;
    case kImg:
        if (closing == 0 && container != nullptr)
        {
            NSTMLImage* const image = new NSTMLImage;
            CreateParagraphWord(*image);
            image->ProcessAttributes(attributes);
        }
        break;
    case kHline:
        if (closing == 0 && container != nullptr)
        {
            NSTMLLine* const line = new NSTMLLine;
            container->items.Add(line);
            line->ProcessAttributes(attributes);
            // Text after the line must open a paragraph of its own; the old one lies above the
            // line.
            paragraph = nullptr;
        }
        break;
    case kRectangle:
        if (closing == 0 && container != nullptr)
        {
            NSTMLRectangle* const rectangle = new NSTMLRectangle;
            container->items.Add(rectangle);
            rectangle->ProcessAttributes(attributes);
        }
        break;
    case kIndicator:
        if (closing == 0 && container != nullptr)
        {
            NSTMLIndicator* const indicator = new NSTMLIndicator;
            container->items.Add(indicator);
            indicator->ProcessAttributes(attributes);
        }
        break;
    case kLi: ProcessBullet(attributes, closing); break;
    case kSpacer: ProcessText(NStringT<60>(" ")); break;
    default: ReplayTagSets(name, closing); break;
    }
    return 0;
}

char NSTML::ProcessText(NStringT<60> text)
{
    if (container == nullptr)
        return 0;
    if (paragraph == nullptr)
        CreateParagraph();
    NSTMLWord* const word = paragraph->words[paragraph->words.GetCount() - 1];
    // Only a paragraph's first text loses its leading characters below 33, blanks and control
    // characters: two blanks and Hi give Hi. Once the paragraph holds text, blanks are kept, so
    // words in different styles stay apart.
    if (paragraph->words.GetCount() == 1 && word->text.IsEmpty())
    {
        int skip = 0;
        while (skip < text.GetLength() && uint32_t(text.GetCharacter(skip)) < 33)
            ++skip;
        if (skip > 0)
            text = text.GetSubString(skip, text.GetLength() - skip);
    }
    word->text << text;
    return 0;
}

NStringT<60> NSTML::GetMenuSTML(NStringT<60> text, NStringT<60> const& second, NStdIcon::Enum icon, char bold)
{
    // Escaped before the bold tags go round it, or they would be escaped too and show as text.
    text = NEscapeConvertor::ConvertToXML(text);
    if (bold != 0)
    {
        NStringT<60> wrapped("<b>");
        wrapped << text << "</b>";
        text = wrapped;
    }
    NStringT<60> cell;
    if (icon >= 0 && icon < NStdIcon::KeywordCount)
        cell << "<img icon=" << NStdIcon::Names[icon] << " align=center valign=center>";
    NStringT<60> out("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
                     "padding=3><center>");
    out << cell << "</center></td><td valign=center autosize=1><left><b>" << text << "</b><p><alpha value=128>"
        << second << "</td></tr>";
    return out;
}

NStringT<60> NSTML::GetMenuSTML(NStringT<60> text, NStdIcon::Enum icon, char bold)
{
    NStringT<60> out("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
                     "padding=3><center>");
    if (icon >= 0 && icon < NStdIcon::KeywordCount)
        out << "<img icon=" << NStdIcon::Names[icon] << " align=center valign=center>";
    out << "</center></td><td valign=center><left>";
    if (bold != 0)
        out << "<b>";
    out << NEscapeConvertor::ConvertToXML(text) << "</td></tr>";
    return out;
}
