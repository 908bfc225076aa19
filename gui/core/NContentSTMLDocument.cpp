/*
 * Answers a content's questions about rich text from one owned NSTML document. Painting and width
 * go straight to the document, while the other measures visit its items with a fresh NSTMLState:
 * heights add up and the largest width counts. Wherever a document changes hands, the old owner
 * lets go only once the new one holds it.
 */
#include "gui/core/NContentSTMLDocument.h"

#include <algorithm>

#include "graphics/NDrawer.h"

NContentSTMLDocument::NContentSTMLDocument(NSTML* d) : document(d != nullptr ? d : new NSTML())
{
}

NContentSTML* NContentSTMLDocument::Clone() const
{
    // Copies field by field, so a setting added to NSTML is missing from copies until it is added
    // here.
    auto copy = std::make_unique<NSTML>();
    NSTML const& from = *document;
    copy->height = from.height;
    copy->invert = from.invert;
    copy->fillAlpha = from.fillAlpha;
    copy->fillColor = from.fillColor;
    copy->singleLine = from.singleLine;
    for (NSTMLItem const* item : from.items)
    {
        // An item whose Duplicate gives null is left out. The child is released after Add, so a
        // failing Add still deletes it.
        std::unique_ptr<NSTMLItem> child(item->Duplicate());
        if (child)
        {
            copy->items.Add(child.get());
            child.release();
        }
    }
    return new NContentSTMLDocument(copy.release());
}

NSTMLState NContentSTMLDocument::MeasuringState(NDrawer& drawer, NStdFont::Enum font)
{
    NSTMLState state;
    state.document = document.get();
    state.drawer = &drawer;
    // A content uses -1 for no font of its own; measuring needs a real one and falls back to font
    // 0.
    state.defaultFont = int(font) == -1 ? NStdFont::Enum(0) : font;
    state.defaultColor = drawer.GetColor(NStdColor::Enum(0));
    return state;
}

void NContentSTMLDocument::Paint(NDrawer& drawer, NRectT<int> const& r, NStdFont::Enum font, NColor color)
{
    document->Paint(drawer, r, 0, font, color);
}

int NContentSTMLDocument::GetWidth(NDrawer& drawer, int height, NStdFont::Enum font)
{
    return document->GetWidth(drawer, height, font);
}

// Two items 20 and 30 high that use widths of 80 and 50 give a height of 50 and a width of 80.
// widthOut may be null.
int NContentSTMLDocument::GetMinimalHeight(NDrawer& drawer, NStdFont::Enum font, int width, int* widthOut)
{
    NSTMLState state = MeasuringState(drawer, font);
    int height = 0, widest = 0;
    for (NSTMLItem* item : document->items)
    {
        int used = 0;
        height += item->ComputeMinimalHeight(state, width, used);
        widest = std::max(widest, used);
    }
    if (widthOut != nullptr)
        *widthOut = widest;
    return height;
}

int NContentSTMLDocument::GetTotallyMinimalHeight(NDrawer& drawer, NStdFont::Enum font)
{
    NSTMLState state = MeasuringState(drawer, font);
    int height = 0;
    for (NSTMLItem* item : document->items)
        height += item->ComputeTotallyMinimalHeight(state);
    return height;
}

int NContentSTMLDocument::GetTotallyMinimalWidth(NDrawer& drawer, NStdFont::Enum font)
{
    NSTMLState state = MeasuringState(drawer, font);
    int width = 0;
    for (NSTMLItem* item : document->items)
        width = std::max(width, item->ComputeTotallyMinimalWidth(state));
    return width;
}

NContentSTML* NContentSTMLDocument::Create(NStringT<60> const& markup, bool singleLine)
{
    auto document = std::make_unique<NSTML>();
    document->singleLine = uint8_t(singleLine ? 1 : 0);
    document->Load(markup);
    return new NContentSTMLDocument(document.release());
}

// Declared with the values, which may not see the document; defined where it lives.
NContent::NContent(NSTML* document)
{
    // Owns the document from the first step, so it is deleted if creating the wrapper raises.
    std::unique_ptr<NSTML> owned(document);
    auto rich = std::make_unique<NContentSTMLDocument>(owned.get());
    owned.release();
    // Should this raise, the handle's base releases the new block and rich the document.
    NContentPainter::SetSTML(Fresh(*this), rich.get());
    rich.release();
}
