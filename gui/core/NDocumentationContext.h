#pragma once

// The state of one documentation run: where the HTML goes, the window picture the cut-outs
// come from, the windows and kinds of control already described. The caller creates the
// run (the generator above the core fills in the text rules); the control tree's walk
// reads and updates the fields. Main thread.

#include <cstdint>

#include "base/core/NHashMapBaseT.h"
#include "base/core/NListT.h"
#include "base/strings/NString.h"

class NBitmap;
class NStream;

class NDocumentationContext
{
public:
    NDocumentationContext() = default;
    NDocumentationContext(NDocumentationContext const&) = delete;
    NDocumentationContext& operator=(NDocumentationContext const&) = delete;
    virtual ~NDocumentationContext() = default;

    // True when the ID is already registered (letter case and diacritics ignored);
    // otherwise it is inserted at its sorted place and false is returned.
    bool AddWindowID(NStringT<60> const& id);

    // The help mark-up as HTML, and the inline icon tags replaced by "This" where a
    // sentence goes on after them. The generator's.
    virtual NStringT<60> ProcessDocumentationString(NStringT<60> const& text) const = 0;
    virtual void ReplaceImgWithThis(NStringT<60>& text) const = 0;

    // Sorted by NStringT<60>::CompareStrings.
    NListT<NStringT<60>, NItemType::Object, 0, 0> windowIDs;
    NStream* stream = nullptr;
    // The picture of the window being documented; null outside a window's documentation.
    NBitmap* screenshot = nullptr;
    NStringT<60> imagesFolder;
    // One HTML section per kind of control, by the kind's name.
    NHashMapStringT<NStringT<60>, NItemType::Value> controlTypes;
    int32_t nesting = 0;
    int32_t depth = 0;
    bool inSubWindow = false;
};

// The text between the first "<name>" and the first "</name>" of a help text; empty when
// either is missing or the end tag comes first.
NStringT<60> NGetDocumentationNameTag(NStringT<60> const& text);
