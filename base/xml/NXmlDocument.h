#pragma once

#include "base/strings/NString.h"

class NStream;
class NXmlItem;

// Whole documents: loading in whichever of the five forms the data is
// (compressed or plain NBX, compressed or plain text XML, or a "$" line of
// Base64 holding any of them) and saving as compressed NBX, plain NBX or,
// while DisableNBX is set, text XML.
//
// Main thread or workers, one tree per thread; every call allocates. File
// saves never leave a half-written file: the new contents go to a temporary
// file in the same folder, renamed over the old file only when complete.
class NXmlDocument
{
public:
    // Non-zero turns every binary save into text XML. Read without a lock;
    // set only on the main thread while the GPU settings load.
    static char DisableNBX;

    // Replaces item by the document at the stream's position. Raises "Invalid
    // file contents." (256, or the text reader's message when the data starts
    // like text XML) for data in no known form, "Could not read the required
    // data from stream." (256) for no data at all.
    static void Load(NXmlItem& item, NStream& in);
    // Load from a file; the file stream's error (257) when it cannot be opened.
    static void Load(NXmlItem& item, NStringT<60> const& path);
    // Compressed (level 9) or plain NBX; text XML (indented, or compressed
    // minimal) while DisableNBX is set.
    static void SaveNBX(NXmlItem const& item, NStream& out, char compress);
    // The document is complete in memory before the file is touched.
    static void SaveNBX(NXmlItem const& item, NStringT<60> const& path, char compress);
    // Text XML: indented, or zlib-compressed minimal form when compress != 0.
    static void SaveXML(NXmlItem const& item, NStringT<60> const& path, char compress);
    // "$" and the Base64 of the compressed document as SaveNBX writes it.
    static NStringT<60> SaveBASE64(NXmlItem const& item);
};
