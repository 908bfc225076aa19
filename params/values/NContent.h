#pragma once

#include <atomic>
#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NRefCountedObject.h"
#include "base/core/NSet.h"
#include "base/keywords/NControlKeywords.h"
#include "base/keywords/NStyleKeywords.h"
#include "base/strings/NString.h"

class NAlphaMask;
class NBitmap;
class NVariant;
class NSTML;
class NStringFormatter;
class NXmlItem;

// Where a content's text stands beside its image.
struct NSide
{
    enum Enum : int32_t
    {
        kLeft = 0,
        kRight = 1,
        kTop = 2,
        kBottom = 3,
    };
};

// What the GUI keeps in a content beyond plain fields (a rich-text document, an image
// the content owns). params/ only copies and deletes it, so values never see the GUI.
class NContentPayload
{
public:
    virtual ~NContentPayload() = default;
    virtual NContentPayload* Clone() const = 0;
};

// The fields every copy of a content shares. Measuring, painting and reading from
// layout XML live with the GUI, which reads and sets these fields.
class NContentData
{
public:
    enum Flags : uint16_t
    {
        hasText = 1,
        hasImage = 2,
        isSTML = 4,
        borderXSet = 8,
        borderYSet = 16,
    };
    enum ImageKind : int32_t
    {
        kBitmap = 0,
        kAlphaMask = 1,
        kStdIcon = 2,
        kStdBitmap = 3,
    };

    NContentData() = default;
    NContentData(NContentData const& other);
    NContentData& operator=(NContentData const&) = delete;
    virtual ~NContentData();

    // Colour and alignment come from construction and stay.
    void SetDefaults();
    void Set(NStringT<60> const& value);
    void Set(NBitmap& bitmap);
    void Set(NAlphaMask& mask, NStdColor::Enum color);
    void Set(NStdIcon::Enum icon);
    void Set(NStdBitmap::Enum bitmap);
    void SetBorderSize(int x, int y);
    // Takes ownership; replaces (and deletes) the previous payload.
    void SetPayload(NContentPayload* p);
    // Becomes what a new content of that text and those text flags holds, in place, so a
    // control refreshing its own copy allocates nothing for a text that fits inline.
    void ResetToText(NStringT<60> const& value, NSet<char> newTextFlags);
    // Takes every field of other; allocates only to clone other's payload.
    void CopyFrom(NContentData const& other);

    bool Has(Flags f) const noexcept { return (flags.GetValue() & f) != 0; }
    void SetFlag(Flags f) noexcept { flags = NSet<uint16_t>(uint16_t(flags.GetValue() | f)); }

    NSet<uint16_t> flags;
    NStringT<60> text;
    NSet<char> textFlags{char(8)};
    uint8_t opacity = 255;
    NStdColor::Enum textColor = NStdColor::kText;
    NColor color{255, 255, 255, 255};
    NStdFont::Enum font = NStdFont::Enum(-1);
    NSet<unsigned char> imagePlacement;
    uint8_t imageOpacity = 255;
    NStdColor::Enum imageColor = NStdColor::kShape;
    int32_t imageKind = kBitmap;
    // Kinds 0 and 1 (referenced, not owned); kinds 2 and 3 keep their index.
    void* image = nullptr;
    int32_t imageIndex = 0;
    NSide::Enum side = NSide::kRight;
    int32_t spacing = 0;
    int16_t borderX = 0;
    int16_t borderY = 0;
    NSet<char> alignment{char(NAlignment::kLeftTop)};
    NContentPayload* payload = nullptr;
};

// What a control shows of a value: a handle sharing one data block between its copies
// (atomic count), copied on the first change. Value objects use text flags 24.
class NContent : public NRefCountedObject<NContentData>
{
public:
    NContent() noexcept = default;
    NContent(NStringT<60> const& contentText, NSet<char> textFlags);
    NContent(NStringFormatter const& formatter, NSet<char> textFlags);
    NContent(char const* contentText, NSet<char> textFlags);
    NContent(NBitmap& bitmap, NSet<unsigned char> placement);
    NContent(NAlphaMask& mask, NStdColor::Enum color, NSet<unsigned char> placement);
    NContent(NStdIcon::Enum icon, NSet<unsigned char> placement);
    NContent(char const* contentText, NStdIcon::Enum icon, NSide::Enum side);
    NContent(NStringT<60> const& contentText, NStdIcon::Enum icon, NSide::Enum side);
    NContent(char const* contentText, NAlphaMask& mask, NStdColor::Enum color, NSide::Enum side);
    // The variant's value as text, with the text flags.
    NContent(NVariant const& value, NSet<char> textFlags);
    // A standard bitmap with the placement flags.
    NContent(NStdBitmap::Enum bitmap, NSet<unsigned char> placement);
    // Rich text; the content takes ownership of the document. Defined with the GUI, where
    // the document lives.
    explicit NContent(NSTML* document);

    NStringT<60> GetText() const;
    NSet<char> GetFlags() const;

    void SetTextValue(NStringT<60> const& value);
    // Reads the layout keys through the reader the GUI registers (nothing without one).
    void LoadDefinition(NXmlItem& item);

    // " # " (a marker of menus and value lists) is shown as one blank.
    static void ProcessText(NStringT<60>& text);

    using DefinitionReader = void (*)(NContentData& data, NXmlItem& item);
    static void SetDefinitionReader(DefinitionReader reader) noexcept;

private:
    static NContentData& Fresh(NContent& c) { return c.NewData(); }
};
