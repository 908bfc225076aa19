#pragma once

// The rich-text mark-up: a document of paragraphs, objects and table rows,
// parsed from loose HTML-like text. All of it runs on the GUI main thread.

#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NListT.h"
#include "base/core/NRectT.h"
#include "base/core/NSet.h"
#include "base/core/NVector2DT.h"
#include "base/keywords/NControlKeywords.h"
#include "base/keywords/NStyleKeywords.h"
#include "base/strings/NString.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlReader.h"
#include "graphics/NRenderingDrawer.h"

class NAlphaMask;
class NBitmap;
class NDrawer;
class NSTML;

// The layout context every item operation gets; built on the caller's stack.
struct NSTMLState
{
    NSTML* document = nullptr;
    NDrawer* drawer = nullptr;
    NStdFont::Enum defaultFont = NStdFont::kNormal;
    NColor defaultColor;
};

// A width or height: absolute standard units, a percentage of the room, or a style metric.
struct NSTMLSize
{
    enum Kind : int32_t
    {
        kAbsolute = 0,
        kPercent = 1,
        kMetric = 2
    };

    // Allocates nothing.
    void ParseString(NStringT<60> const& text);

    int32_t kind = kAbsolute;
    int32_t value = 0;
    NStyleMetrics::Enum metric = NStyleMetrics::kXSpaceInNContent;
};

class NSTMLItem
{
public:
    NSTMLItem() noexcept = default;
    NSTMLItem(NSTMLItem const&) = default;
    NSTMLItem& operator=(NSTMLItem const&) = delete;
    virtual ~NSTMLItem() = default;

    // A deep copy the caller owns; none for the base.
    virtual NSTMLItem* Duplicate() const;
    virtual int Prepare(NSTMLState& state, NVector2DT<int> size);
    virtual int ComputeMinimalHeight(NSTMLState& state, int width, int& usedWidth);
    virtual int ComputeTotallyMinimalWidth(NSTMLState& state);
    virtual int ComputeTotallyMinimalHeight(NSTMLState& state);
    virtual void Paint(NSTMLState& state, NRectT<int> rect, char inverse);
    virtual bool IsPlastic();

    // invert, fillalpha and fill.
    void ProcessAttributes(NAttributeList& attributes);

    // Draws the item's frame and fill; returns the inverse-video flag for its contents.
    char InvertRect(NSTMLState& state, NRectT<int> rect, char inverse, int border, unsigned char borderAlpha);

    // Laid out by Prepare.
    int32_t height = 0;
    uint8_t invert = 0;
    uint8_t fillAlpha = 0;
    NColor fillColor{255, 255, 255, 0};
};

class NSTMLContainer : public NSTMLItem
{
public:
    NSTMLContainer() noexcept = default;
    NSTMLItem* Duplicate() const override;
    int Prepare(NSTMLState& state, NVector2DT<int> size) override;
    int ComputeMinimalHeight(NSTMLState& state, int width, int& usedWidth) override;
    int ComputeTotallyMinimalWidth(NSTMLState& state) override;
    int ComputeTotallyMinimalHeight(NSTMLState& state) override;
    void Paint(NSTMLState& state, NRectT<int> rect, char inverse) override;
    bool IsPlastic() override;

    NList<NSTMLItem, 0> items;

protected:
    NSTMLContainer(NSTMLContainer const& other);
};

class NSTMLObject : public NSTMLItem
{
public:
    NSTMLObject() noexcept = default;
    NSTMLItem* Duplicate() const override;
    int Prepare(NSTMLState& state, NVector2DT<int> size) override;
    int ComputeMinimalHeight(NSTMLState& state, int width, int& usedWidth) override;
    int ComputeTotallyMinimalWidth(NSTMLState& state) override;
    int ComputeTotallyMinimalHeight(NSTMLState& state) override;
    void Paint(NSTMLState& state, NRectT<int> rect, char inverse) override;
    bool IsPlastic() override;
    // The natural size; 1 by 1 here.
    virtual NVector2DT<int> GetObjectSize(NSTMLState& state);
    virtual void PaintObject(NSTMLState& state, NRectT<int> rect, char inverse);

    // width, height, align, valign.
    void ProcessAttributes(NAttributeList& attributes);

    NSTMLSize width;
    NSTMLSize height;
    NHorizontalObjectLayout::Enum align = NHorizontalObjectLayout::kLeft;
    NVerticalObjectLayout::Enum valign = NVerticalObjectLayout::kCenter;

protected:
    NSTMLObject(NSTMLObject const&) = default;
};

// A run of text in one style; a word with an object stands for it with the text " ".
class NSTMLWord
{
public:
    NSTMLWord() noexcept = default;
    NSTMLWord(NSTMLWord const& other);
    NSTMLWord& operator=(NSTMLWord const&) = delete;
    ~NSTMLWord();

    NSTMLObject* object = nullptr;
    NStringT<60> text;
    NStdFont::Enum font = NStdFont::Enum(-1);
    NStdColor::Enum stdColor = NStdColor::Enum(-1);
    NColor color;
    uint8_t alpha = 255;
    uint8_t inverse = 0;
};

class NSTMLParagraph : public NSTMLItem
{
public:
    // Hands the words' characters and objects to the text layout; built on the stack
    // for each pass.
    class NSTMLParagraphDataSource final : public NRenderingSource
    {
    public:
        NSTMLParagraphDataSource(NSTMLState& state, NSTMLParagraph& paragraph);

        bool IsFinished() override;
        bool IsCharacter() override;
        NFont* GetNextCharacter(NChar* out) override;
        NVector2DT<int> GetNextObjectSize() override;
        void SeekToCharacter(int position) override;
        // The current word's font, colour and inverse-video flag.
        void FillState();
        NSTMLWord* CurrentWord() const noexcept;

        NSTMLState& state;
        NSTMLParagraph& paragraph;
        int32_t position = 0;
        int32_t word = 0;
        NFont* font = nullptr;
        NColor color;
        uint8_t inverse = 0;
    };

    NSTMLParagraph() = default;
    NSTMLItem* Duplicate() const override;
    int Prepare(NSTMLState& state, NVector2DT<int> size) override;
    int ComputeMinimalHeight(NSTMLState& state, int width, int& usedWidth) override;
    int ComputeTotallyMinimalWidth(NSTMLState& state) override;
    int ComputeTotallyMinimalHeight(NSTMLState& state) override;
    void Paint(NSTMLState& state, NRectT<int> rect, char inverse) override;
    bool IsPlastic() override;

    // singleline, then the item's.
    void ProcessAttributes(NAttributeList& attributes);

    NList<NSTMLWord, 0> words;
    // Bits 0-1 the alignment (left, centre, right, justified), bit 4 single line.
    NSet<char> flags;

private:
    NSTMLParagraph(NSTMLParagraph const& other);
};

class NSTMLImage : public NSTMLObject
{
public:
    enum Kind : int32_t
    {
        kTable = 0,
        kStdIcon = 1,
        kStdBitmap = 2
    };

    NSTMLImage() noexcept = default;
    NSTMLItem* Duplicate() const override;
    void ProcessAttributes(NAttributeList& attributes);
    NVector2DT<int> GetObjectSize(NSTMLState& state) override;
    void PaintObject(NSTMLState& state, NRectT<int> rect, char inverse) override;

    int32_t kind = kTable;
    uint32_t value = 0;
};

class NSTMLLine : public NSTMLObject
{
public:
    NSTMLLine() noexcept;
    NSTMLItem* Duplicate() const override;
    void ProcessAttributes(NAttributeList& attributes);
    NVector2DT<int> GetObjectSize(NSTMLState& state) override;
    void PaintObject(NSTMLState& state, NRectT<int> rect, char inverse) override;

    int32_t thickness = 1;
    NStdColor::Enum color = NStdColor::kShape;
    uint8_t alpha = 200;
    int32_t hspace = 6;
    int32_t vspace = 6;
};

class NSTMLRectangle : public NSTMLObject
{
public:
    NSTMLRectangle() noexcept = default;
    NSTMLItem* Duplicate() const override;
    void ProcessAttributes(NAttributeList& attributes);
    NVector2DT<int> GetObjectSize(NSTMLState& state) override;
    void PaintObject(NSTMLState& state, NRectT<int> rect, char inverse) override;

    NColor color{255, 0, 0, 255};
    NColor borderColor;
};

class NSTMLIndicator : public NSTMLObject
{
public:
    NSTMLIndicator() noexcept = default;
    NSTMLItem* Duplicate() const override;
    void ProcessAttributes(NAttributeList& attributes);
    NVector2DT<int> GetObjectSize(NSTMLState& state) override;
    void PaintObject(NSTMLState& state, NRectT<int> rect, char inverse) override;

    NColor color{255, 0, 0, 255};
    NColor borderColor{0, 0, 0, 255};
    double value = 0.0;
    double min = 0.0;
    double max = 1.0;
    double middle = 0.0;
};

class NSTMLTableCell : public NSTMLContainer
{
public:
    NSTMLTableCell() noexcept = default;
    NSTMLItem* Duplicate() const override;
    int Prepare(NSTMLState& state, NVector2DT<int> size) override;
    int ComputeMinimalHeight(NSTMLState& state, int width, int& usedWidth) override;
    int ComputeTotallyMinimalWidth(NSTMLState& state) override;
    int ComputeTotallyMinimalHeight(NSTMLState& state) override;
    void Paint(NSTMLState& state, NRectT<int> rect, char inverse) override;
    // 2 x (padding + border) in pixels.
    int Inset(NSTMLState& state) const;
    // width, valign, padding, border, autosize, borderalpha, then the item's.
    void ProcessAttributes(NAttributeList& attributes);

    int32_t laidOutWidth = 0;
    NSTMLSize width{NSTMLSize::kPercent, 0, NStyleMetrics::kXSpaceInNContent};
    int16_t padding = 2;
    uint8_t borderAlpha = 255;
    int16_t border = 0;
    NVerticalObjectLayout::Enum valign = NVerticalObjectLayout::kTop;
    uint8_t autosize = 0;

private:
    NSTMLTableCell(NSTMLTableCell const& other) = default;
};

// Its items are table cells.
class NSTMLTableRow : public NSTMLContainer
{
public:
    NSTMLTableRow() noexcept = default;
    NSTMLItem* Duplicate() const override;
    void ProcessAttributes(NAttributeList& attributes);
    int Prepare(NSTMLState& state, NVector2DT<int> size) override;
    int ComputeMinimalHeight(NSTMLState& state, int width, int& usedWidth) override;
    int ComputeTotallyMinimalWidth(NSTMLState& state) override;
    int ComputeTotallyMinimalHeight(NSTMLState& state) override;
    void Paint(NSTMLState& state, NRectT<int> rect, char inverse) override;
    // The fixed cells' widths (stored in the cells); shares the rest among open cells.
    int GetConstantWidthCellSum(NSTMLState& state);

    NSTMLSize height;
    int16_t padding = 0;
    uint8_t borderAlpha = 255;
    int16_t border = 0;
    int16_t cellSpaces = 0;

private:
    NSTMLTableRow(NSTMLTableRow const& other) = default;
};

class NSTML : public NSTMLContainer, public NMLParser<NAttribute, NAttributeList>
{
public:
    // Nested tag-set replays deeper than this are ignored: a set that names
    // itself would otherwise recurse without end.
    static constexpr int kMaxReplayDepth = 16;
    // Tags replayed in one Load at most; sets that name each other several
    // times grow exponentially even within the depth limit.
    static constexpr int kMaxReplayedTags = 65536;
    // Rows open inside each other at most; deeper tr and li start tags are
    // ignored, so copying, layout and destruction stay within the stack.
    static constexpr int kMaxRowDepth = 64;
    static constexpr int kImageSlots = 64;

    struct TagSet
    {
        struct Tag
        {
            NStringT<60> name;
            NAttributeList attributes;
            char isEnd = 0;
        };
        NStringT<60> name;
        NList<Tag, 0> tags;
    };

    struct ImageSlot
    {
        int32_t key = -1;
        NBitmap* bitmap = nullptr;
        NAlphaMask* mask = nullptr;
    };

    NSTML();
    NSTML(NSTML const&) = delete;
    ~NSTML() override = default;

    // Main thread; allocates. Parses the mark-up and appends its items to those
    // already held. Malformed mark-up raises NException.
    void Load(NStringT<60> const& text);
    // The mark-up of a menu row: an icon cell (empty for icon -1), the text escaped for
    // XML (in bold when asked) and the second text, inserted as mark-up, dimmed below.
    static NStringT<60> GetMenuSTML(NStringT<60> text, NStringT<60> const& second, NStdIcon::Enum icon, char bold);
    // The mark-up of a one-text menu row: an icon cell (empty for icon -1) and the text
    // escaped for XML, opened in bold when asked; the bold run ends with the cell.
    static NStringT<60> GetMenuSTML(NStringT<60> text, NStdIcon::Enum icon, char bold);

    using NSTMLContainer::Paint;
    // Lays the document out in r (inclusive) and paints it. Font -1 means normal; a
    // colour of alpha 0 means the style's text colour. Main thread; allocates nothing.
    void Paint(NDrawer& drawer, NRectT<int> r, char inverse, NStdFont::Enum font, NColor color);
    // The narrowest width at which the document's minimal height fits the height.
    int GetWidth(NDrawer& drawer, int height, NStdFont::Enum font);

    char ProcessTag(NStringT<60> name, NAttributeList& attributes, char closing) override;
    char ProcessText(NStringT<60> text) override;

    void InitializeState();
    void CreateParagraph();
    void CreateParagraphWord();
    void CreateParagraphWord(NSTMLObject& object);
    void ProcessParagraph(NAttributeList& attributes, char closing);
    void ProcessTextStyle(NStdFont::Enum font, char closing);
    void ProcessTextColor(NStdColor::Enum stdColor, char closing, NColor color);
    void ProcessTextAlpha(NAttributeList& attributes, char closing);
    void ProcessTextHorizontalLayout(NSet<char> alignment, NAttributeList& attributes, char closing);
    void ProcessTableRow(NAttributeList& attributes, char closing);
    void ProcessTableCell(NAttributeList& attributes, char closing);
    void ProcessBullet(NAttributeList& attributes, char closing);

    ImageSlot images[kImageSlots];
    NStaticList<NStdFont::Enum, 0> fontStack;
    NStaticList<NStdColor::Enum, 0> stdColorStack;
    NStaticList<NColor, 0> colorStack;
    NStaticList<uint8_t, 0> alphaStack;
    int32_t inverseDepth = 0;
    NSTMLContainer* container = nullptr;
    NSTMLParagraph* paragraph = nullptr;
    NPointerList<NSTMLTableRow, 0> rowStack;
    uint8_t alignment = 0;
    uint8_t singleLine = 0;
    NList<TagSet, 0> tagSets;
    TagSet* recording = nullptr;

private:
    void ReplayTagSets(NStringT<60> const& name, char closing);
    void StyleChanged();
    void EndRow();

    int32_t replayDepth = 0;
    int32_t replayedTags = 0;
};
