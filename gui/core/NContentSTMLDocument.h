#pragma once

// Rich text shown as content: the content owns one document and copies it with its
// data. Main thread.

#include <memory>

#include "gui/core/NContentPainter.h"
#include "gui/core/NSTML.h"

class NContentSTMLDocument final : public NContentSTML
{
public:
    // Takes ownership; null gives a document without items.
    explicit NContentSTMLDocument(NSTML* document);

    // A new document built from this one's items (parse state and image table stay behind).
    NContentSTML* Clone() const override;
    // Colour of alpha 0: the document uses its own colours over the style's text colour.
    void Paint(NDrawer& drawer, NRectT<int> const& r, NStdFont::Enum font, NColor color) override;
    int GetWidth(NDrawer& drawer, int height, NStdFont::Enum font) override;
    int GetMinimalHeight(NDrawer& drawer, NStdFont::Enum font, int width, int* widthOut) override;
    int GetTotallyMinimalHeight(NDrawer& drawer, NStdFont::Enum font) override;
    int GetTotallyMinimalWidth(NDrawer& drawer, NStdFont::Enum font) override;

    NSTML& GetDocument() noexcept { return *document; }

    // The "stml" layout key: a new document, single line when asked, loaded from the
    // mark-up. A mark-up error raises NException and leaves nothing behind.
    static NContentSTML* Create(NStringT<60> const& markup, bool singleLine);

private:
    NSTMLState MeasuringState(NDrawer& drawer, NStdFont::Enum font);

    std::unique_ptr<NSTML> document;
};
