#pragma once

#include <cstdint>

#include "base/strings/NString.h"
#include "base/xml/NXmlItem.h"

class NStream;
class NWordParser;

// General mark-up parser: walks the input with a word parser, recognises tags,
// attributes, text, comments, CDATA sections, declarations and processing
// instructions, and hands each tag and each run of text to the two virtual
// operations. A parse runs to completion on the caller's thread; it allocates.
template <class A, class L>
class NMLParser
{
public:
    virtual ~NMLParser() = default;

    // A start tag (closing 0) or an end tag (closing 1) with its pending
    // attributes, which it may take; nonzero ends the parse.
    virtual char ProcessTag(NStringT<60> name, L& attributes, char closing) = 0;
    // A run of text between tags or of a CDATA section; nonzero ends the parse.
    virtual char ProcessText(NStringT<60> text) = 0;

    // True when the parse ended normally (an operation asked to stop, or the
    // input ended after at least one mark-up construct). Malformed mark-up
    // raises NException "Invalid file contents. ..." (256).
    bool Process(NWordParser& parser);
};

// Builds an item tree from the parser's calls.
class NXMLParser : public NMLParser<NAttribute, NAttributeList>
{
public:
    // Levels of children below the document's element; deeper input is
    // rejected, as the binary reader does, so no later tree walk runs away.
    static constexpr int kMaxDepth = 256;

    explicit NXMLParser(NXmlItem* root_) noexcept : root(root_) {}
    ~NXMLParser() override = default;

    char ProcessTag(NStringT<60> name, NAttributeList& attributes, char closing) override;
    char ProcessText(NStringT<60> text) override;

    NXmlItem* root = nullptr;
    NXmlItem* current = nullptr;
    int32_t depth = 0;          // levels of children below root that are open
    bool hasElement = false;    // the document's element was opened
};
