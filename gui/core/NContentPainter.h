#pragma once

// Measuring, painting and reading from layout XML of a content. The handle and its
// fields live with the values (params/values/NContent.h); what needs the drawer, the
// style or rich text is here. Main thread.

#include <memory>

#include "base/core/NRectT.h"
#include "base/core/NSet.h"
#include "base/core/NVector2DT.h"
#include "graphics/NColorOp.h"
#include "params/values/NContent.h"

class NBaseBitmap;
class NDrawer;
class NFont;

// What content asks of a rich-text document (gui/core/NContentSTMLDocument.h). The
// font is the content's own standard font, -1 included: the document resolves it.
class NContentSTML
{
public:
    virtual ~NContentSTML() = default;
    virtual NContentSTML* Clone() const = 0;
    virtual void Paint(NDrawer& drawer, NRectT<int> const& r, NStdFont::Enum font, NColor color) = 0;
    virtual int GetWidth(NDrawer& drawer, int height, NStdFont::Enum font) = 0;
    // Sums and maxima over the document's items.
    virtual int GetMinimalHeight(NDrawer& drawer, NStdFont::Enum font, int width, int* widthOut) = 0;
    virtual int GetTotallyMinimalHeight(NDrawer& drawer, NStdFont::Enum font) = 0;
    virtual int GetTotallyMinimalWidth(NDrawer& drawer, NStdFont::Enum font) = 0;
};

// The GUI's part of a content's data: the rich-text document (owned, copied with the
// data) and an image the content keeps alive (shared between copies).
class NContentGuiPayload final : public NContentPayload
{
public:
    NContentPayload* Clone() const override;

    std::unique_ptr<NContentSTML> stml;
    std::shared_ptr<NBaseBitmap> ownedImage;
};

class NContentPainter
{
public:
    static NBaseBitmap* GetBitmap(NContent const& content, NDrawer& drawer);
    static int GetBorderSizeX(NContentData const& data, NDrawer& drawer);
    static int GetBorderSizeY(NContentData const& data, NDrawer& drawer);
    // The gap between text and image: the spacing or the style's, whichever is larger.
    static int EffectiveSpacing(NContentData const& data, NDrawer& drawer, bool horizontal);
    // Alignment null: the content's own.
    static void Paint(NContent const& content, NDrawer& drawer, NRectT<int> const& r, NSet<char> const* alignment,
                      unsigned char alpha);
    static void PaintImage(NContentData const& data, NDrawer& drawer, NRectT<int> const& r, NBaseBitmap& image,
                           NSet<unsigned char> placement, unsigned char alpha, NColorOp::Enum op);
    static void GetSize(NContent const& content, NDrawer& drawer, int& width, int& height);
    static int GetWidth(NContent const& content, NDrawer& drawer, int height);
    static int GetHeight(NContent const& content, NDrawer& drawer, int width, int* widthOut);
    static int GetMinimalWidth(NContent const& content, NDrawer& drawer);
    static int GetMinimalHeight(NContent const& content, NDrawer& drawer);
    // The keys of a layout element.
    static void LoadDefinition(NContentData& data, NXmlItem& item);

    // The image's size on screen: standard units through the style when the image is
    // marked so, otherwise its pixels.
    static NVector2DT<int> DisplaySize(NBaseBitmap const& image, NDrawer& drawer);

    // Rich text: the document the "stml" key builds (null until rich text registers).
    using STMLFactory = NContentSTML* (*)(NStringT<60> const& markup, bool singleLine);
    static void SetSTMLFactory(STMLFactory factory) noexcept;
    // Takes ownership; the content becomes rich text.
    static void SetSTML(NContentData& data, NContentSTML* document);
    static NContentSTML* GetSTML(NContentData const& data) noexcept;
    // Keeps the image alive with the content's data.
    static void SetOwnedImage(NContentData& data, std::shared_ptr<NBaseBitmap> image);
};

// The start function calls it (tests too): the values' handle then reads layout keys
// through NContentPainter::LoadDefinition. Idempotent.
void NRegisterContentPainter();
