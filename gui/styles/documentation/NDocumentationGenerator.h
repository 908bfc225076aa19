#pragma once

// A documentation run: the HTML manual of windows with their cut-out pictures. Main
// thread; allocates and writes files.

#include "gui/core/NDocumentationContext.h"

class NControl;

class NDocumentationGenerator : public NDocumentationContext
{
public:
    NStringT<60> ProcessDocumentationString(NStringT<60> const& text) const override;
    void ReplaceImgWithThis(NStringT<60>& text) const override;

    // Both write to `stream`, which the caller sets first.
    // The document around the fragments: doctype, head with the title (plain text) and the
    // style sheet, the body's start. The first section heading is a level-1 heading.
    void BeginManual(NStringT<60> const& title);
    // A section listing the kinds of control met, sorted by name (none when no kind was
    // met), then the end of the document.
    void EndManual();

    // The manual of a shown window: "index.html" in the folder, its pictures in "images"
    // beside it (both folders made when missing): the window's tree, then what the window
    // forwards (ForwardGenerateDoc, once). The page is replaced only when complete.
    // Raises NException on a failure of the walk or the files.
    static void WriteManual(NControl& window, NStringT<60> const& folder);

    // The head's title for a window: the owning module's ID for a plug-in's editor, else
    // the caption, else the window's ID.
    static NStringT<60> GetManualTitle(NControl& window);
};
